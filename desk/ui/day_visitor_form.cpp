/*
 * Runs two day-visitor dialogs: one finds a guest by phone, shows what he owes, starts the payment
 * of a booking line and saves his details, the other has staff pick a day ticket. A search sets
 * Found and foundId_ together, and the due amount, the pay key, the reservation overview and the
 * save work from that pair. Database work goes through guarded with a message number, and where
 * its result is tested, false ends the step with the form still open. The id, name, phone and
 * quantity for the opener are filled just before accept, so they count only after OK.
 */
#include "desk/ui/day_visitor_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/settings/workstation_settings.h"
#include "desk/day_visitors.h"
#include "ledger/pos_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgNotAvailable = 501;
constexpr int kMsgDayVisitorNoLineToPay = 6363;

// OK (the default, caption 29) and Cancel (caption 31) at the end of the button row.
void addOkCancel(QDialog* dialog, QHBoxLayout* buttons, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(GetCaption(29), dialog);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    cancel = new QPushButton(GetCaption(31), dialog);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
}
}  // namespace

// The quantity row is hidden but keeps the constructor's text "1", so OK still gives Quantity 1.
// The form is returned without being shown; a non-empty phone is searched first, so a known
// visitor is already filled in when the caller shows it.
TfrmDayVisitor* TfrmDayVisitor::CreateForPhone(TData& data, QWidget* owner, const QString& phone) {
    auto* form = new TfrmDayVisitor(data, owner);
    form->lbQTY->hide();
    form->edQTY->hide();
    if (!phone.isEmpty()) {
        form->edPhone->setText(phone);
        form->bbSearchClick();
    }
    return form;
}

// The quantity goes in as text and is read back by bbOKClick, so staff can still change it before
// OK.
TfrmDayVisitor* TfrmDayVisitor::CreateWithQuantity(TData& data, QWidget* owner, int qty, const QString& phone) {
    auto* form = new TfrmDayVisitor(data, owner);
    form->edQTY->setText(QString::number(qty));
    if (!phone.isEmpty()) {
        form->edPhone->setText(phone);
        form->bbSearchClick();
    }
    return form;
}

TfrmDayVisitor::TfrmDayVisitor(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmDayVisitor"));
    setWindowTitle(GetCaption(443));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds one labelled input row and returns just the edit. The label is reachable by its object
    // name alone, so those names must stay unique in the form.
    auto edit = [this, form](const char* name, const char* label, int caption, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        auto* l = new QLabel(GetCaption(caption), this);
        l->setObjectName(QLatin1String(label));
        form->addRow(l, e);
        return e;
    };
    edPhone = edit("edPhone", "lbPhone", 51, 24);
    bbSearch = new QPushButton(GetCaption(28), this);
    bbSearch->setObjectName(QStringLiteral("bbSearch"));
    form->addRow(QString(), bbSearch);
    edName = edit("edName", "lbName", 1, 32);
    edLastName = edit("edLastName", "lbLastName", 3, 32);
    edAddress = edit("edAddress", "lbAddr", 48, 40);
    edCity = edit("edCity", "lbCity", 50, 24);
    edZip = edit("edZip", "lbZip", 49, 10);
    edQTY = edit("edQTY", "lbQTY", 139, 4);
    edQTY->setText(QStringLiteral("1"));
    // CreateForPhone hides this label together with its edit, so the form keeps a pointer to it.
    lbQTY = findChild<QLabel*>(QStringLiteral("lbQTY"));
    LbDueMoney = new QLabel(this);
    LbDueMoney->setObjectName(QStringLiteral("LbDueMoney"));
    auto* lbDue = new QLabel(GetCaption(1033), this);
    lbDue->setObjectName(QStringLiteral("lbDue"));
    form->addRow(lbDue, LbDueMoney);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, int caption) {
        auto* b = new QPushButton(GetCaption(caption), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    fcbPay = button("fcbPay", 140);
    fcbPay->hide();  // until an amount is due
    sbOverviewRes = button("sbOverviewRes", 493);
    btAppoint = button("btAppoint", 1879);
    buttons->addStretch();
    addOkCancel(this, buttons, bbOK, bbCancel);
    root->addLayout(buttons);
    connect(bbSearch, &QPushButton::clicked, this, &TfrmDayVisitor::bbSearchClick);
    connect(bbOK, &QPushButton::clicked, this, &TfrmDayVisitor::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fcbPay, &QPushButton::clicked, this, &TfrmDayVisitor::fcbPayClick);
    connect(sbOverviewRes, &QPushButton::clicked, this, [this] {
        // Without a found visitor there is no id to show, so the key does nothing.
        if (!Found) return;
        const auto& show = data_.hooks().get<DayVisitorFormHooks>().showReservations;
        if (show)
            show(data_, this, foundId_);
        else
            ShowInfoMessage(kMsgNotAvailable);
    });
    // The visitor's appointments are a screen of its own, not here yet.
    connect(btAppoint, &QPushButton::clicked, this, [this] {
        if (Found) ShowInfoMessage(kMsgNotAvailable);
    });
    edPhone->installEventFilter(this);
}

// The old result is wiped before the phone is checked or looked up, so no path out of a search
// leaves the previous visitor's id or address beside another phone. The typed phone itself stays,
// ready for entering a new visitor.
void TfrmDayVisitor::bbSearchClick() {
    Found = false;
    foundId_ = 0;
    LbDueMoney->clear();
    for (QLineEdit* e : {edName, edLastName, edAddress, edCity, edZip}) e->clear();
    if (edPhone->text().trimmed().isEmpty()) return;
    std::optional<DayVisitorRecord> v;
    // A failed read and an unknown phone both stop here with Found false; a later OK then saves
    // under id 0.
    if (!guarded([&] { v = FindDayVisitorByPhone(data_, edPhone->text()); }, kMsgReadFailed, lcDb()) || !v) return;
    Found = true;
    foundId_ = v->id;
    edPhone->setText(v->phone);
    edName->setText(v->name);
    edLastName->setText(v->lastName);
    edAddress->setText(v->address);
    edCity->setText(v->city);
    edZip->setText(v->zip);
    showDue();
}

// The pay key's visibility changes only for a visitor found: a later search without a match
// leaves it as it was.
void TfrmDayVisitor::showDue() {
    Money due;
    // When the read fails, label and key stay as they are: the label is blank after a search, or
    // still holds the earlier amount after a payment.
    if (!guarded([&] { due = DayVisitorDue(data_, foundId_); }, kMsgReadFailed, lcDb())) return;
    LbDueMoney->setText(FormatMoney(due));
    fcbPay->setVisible(DayVisitorDueIsPayable(due));
}

// Ownership of the line is checked at each press, because a new search can change the visitor
// while bookingLine_ stays the same. That line is 0 until the opener calls setBookingLine.
void TfrmDayVisitor::fcbPayClick() {
    if (!Found) return;
    bool his = false;
    if (!guarded([&] { his = IsDayVisitorLine(data_, bookingLine_, foundId_); }, kMsgReadFailed, lcDb())) return;
    if (!his) {
        // Only a booking line of this visitor is paid here; the key says so instead of doing nothing.
        ShowInfoMessage(kMsgDayVisitorNoLineToPay);
        return;
    }
    const auto& payLine = data_.hooks().get<PosDialogHooks>().payReservationLine;
    if (!payLine) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    // The outcome is not tested: the due amount is read again either way, so the label follows the
    // stored data and not an assumed payment.
    guarded([&] { payLine(data_, this, bookingLine_, true); }, kMsgSaveFailed, lcDb());
    showDue();
}

void TfrmDayVisitor::bbOKClick() {
    DayVisitorSave saved;
    // If a search found id 57 and staff corrected the city, the record carries 57 with the new
    // text; with no visitor found it carries 0.
    const DayVisitorRecord v{Found ? foundId_ : 0, edPhone->text(), edName->text(), edLastName->text(),
                             edAddress->text(), edCity->text(), edZip->text()};
    if (!guarded([&] { saved = SaveDayVisitor(data_, v); }, kMsgSaveFailed, lcDb())) return;
    // A non-zero message is a refusal: the form stays open at the last name and the opener's
    // fields are not filled.
    if (saved.message != 0) {
        ShowInfoMessage(saved.message);
        edLastName->setFocus();
        return;
    }
    DayVisitorID = saved.id;
    FullName = edLastName->text() + QLatin1Char(' ') + edName->text();
    PhoneText = edPhone->text();
    bool ok = false;
    // Text that is not a whole number counts as one person: "3" gives 3, while an empty field or
    // "2x" gives 1.
    const int qty = edQTY->text().trimmed().toInt(&ok);
    Quantity = ok ? qty : 1;
    accept();
}

// Return in a dialog presses its default button, here OK, which would save and close. In the phone
// field the key is taken first and starts the search; returning true keeps it from reaching the
// dialog.
bool TfrmDayVisitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edPhone && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bbSearchClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Offers the day tickets for the moment `now` and the ComeBefore setting, read once here; the list
// is not refreshed while the dialog is open.
TfrmdayVis1::TfrmdayVis1(TData& data, bool showMulti, QWidget* owner, const QDateTime& now)
    : QDialog(owner), showMulti_(showMulti) {
    setObjectName(QStringLiteral("frmdayVis1"));
    setWindowTitle(GetCaption(443));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dblcInscr = new QComboBox(this);
    dblcInscr->setObjectName(QStringLiteral("dblcInscr"));
    auto* LbInscr = new QLabel(GetCaption(41), this);
    LbInscr->setObjectName(QStringLiteral("LbInscr"));
    LbInscr->setBuddy(dblcInscr);
    form->addRow(LbInscr, dblcInscr);
    cbMulti = new QCheckBox(GetCaption(591), this);
    cbMulti->setObjectName(QStringLiteral("cbMulti"));
    cbMulti->setVisible(showMulti);
    form->addRow(QString(), cbMulti);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addOkCancel(this, buttons, bbOK, bbCancel);
    root->addLayout(buttons);
    std::vector<DayTicketType> types;
    // After a failed read the dialog still opens with an empty list, and OK then keeps refusing
    // because nothing can be chosen.
    guarded([&] { types = OfferedDayTickets(data, ws().ComeBefore, now); }, kMsgReadFailed, lcDb());
    for (const DayTicketType& t : types) dblcInscr->addItem(t.name, t.id);
    // Qt selects the first item added to an empty combo box by itself. Without this reset OK would
    // accept that ticket though nobody picked it.
    dblcInscr->setCurrentIndex(-1);  // nothing chosen yet
    connect(bbOK, &QPushButton::clicked, this, &TfrmdayVis1::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(dblcInscr, cbMulti);
    setTabOrder(cbMulti, bbOK);
    setTabOrder(bbOK, bbCancel);
    dblcInscr->setFocus();
}

// The id travels as the item's data, so the list's order and names do not matter to the caller.
int TfrmdayVis1::keyValue() const {
    const QVariant id = dblcInscr->currentData();
    return dblcInscr->currentIndex() >= 0 && id.isValid() ? id.toInt() : -1;
}

// Both conditions are needed so that a hidden box can never report a group.
bool TfrmdayVis1::multi() const { return showMulti_ && cbMulti->isChecked(); }

void TfrmdayVis1::bbOKClick() {
    if (keyValue() == -1) {
        ShowInfoMessage(kMsgDayTicketNotChosen);
        dblcInscr->setFocus();
        return;
    }
    accept();
}

}  // namespace vd
