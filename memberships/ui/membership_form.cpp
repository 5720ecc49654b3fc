/*
 * Builds the membership form, fills it from a row in memory and hands the edited row to
 * SaveMembership. That row, row_, is the centre: showRow writes it to the controls, readEdits
 * takes the typed fields back, and the date pickers change it directly. Choosing a type runs
 * readEdits, ApplyMembershipType and showRow in that order, so typed text is in the row before the
 * controls are filled again. Next to it loadedRow_ keeps the membership as it was read, and the
 * save gets both. The form can be driven without being shown, by calling the same slots that the
 * buttons use.
 */
#include "memberships/ui/membership_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/num_edit.h"
#include "core/ui/set_date_form.h"
#include "core/users/rights.h"
#include "memberships/membership_store.h"
#include "memberships/ui/type_forms_common.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace vd {

namespace {

// The company list checks this same right by number before it opens the form to edit, so the two
// must stay equal.
constexpr int kRightEditMembership = 35;
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

QString dateText(const QDate& d) { return d.isValid() ? d.toString(kDateFormat) : QString(); }
QString moneyText(Money m) { return FormatMoney(m); }
QString optText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// Empty text, text that is not a whole number and a number too large for int all give no value
// rather than 0. So " 12 " gives 12, while "12x" and "" give nothing.
std::optional<int> optOf(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
// Text that cannot be read as a number counts as zero, so a cleared amount is saved as 0.
Money moneyOf(const QString& text) { return Money::fromDouble(parseDecimalNumber(text.trimmed()).value_or(0.0)); }

}  // namespace

// The constructor only builds the controls; the row, the access rules and loaded_ are set here.
// The caller must delete the returned form unless `owner` does so as its parent.
Tfrmmembership* Tfrmmembership::CreateMembership(TData& data, QWidget* owner, bool isNew, bool forCompany, int clientId,
                                                 int membershipId) {
    auto* f = new Tfrmmembership(data, owner, isNew, forCompany);
    if (isNew) {
        f->row_ = NewMembershipDraft(clientId);
    } else if (const auto m = readMembership(data, membershipId)) {
        // Two copies are needed: row_ changes with the user's edits, while loadedRow_ stays as
        // read and goes along with the save.
        f->loadedRow_ = *m;
        f->row_ = *m;
        f->oldEndDate_ = m->EndDate;
    }
    f->showRow();
    const bool mayEdit = HasRight(kRightEditMembership);
    // These fields and the date buttons below follow the right alone, for a new membership as well
    // as an existing one.
    for (QLineEdit* e : {f->DBEdit1, f->DBEdit2, f->DBEdRest}) e->setReadOnly(!mayEdit);
    for (QToolButton* b : {f->sbEnd, f->sbExpDate, f->sbStartPay}) b->setEnabled(mayEdit);
    // Price, VAT and first amount need both the right and a new membership. For an existing one
    // `mayEdit && isNew` is false even with the right, so they stay read-only.
    for (QLineEdit* e : {f->DBPriceInclVat, f->DBVat, f->DBEdit3}) e->setReadOnly(!(mayEdit && isNew));
    f->DBLCBInsTypes->setEnabled(isNew);
    f->cbPayment->setEnabled(isNew);
    // A membership that is not saved yet has no hand-out rows, so the product list is left out.
    f->pnProd->setVisible(!isNew);
    // Set last. Until then DBLCBInsTypesClick returns at once and DBPriceInclVatChange marks
    // nothing, so filling the form is not taken for an edit.
    f->loaded_ = true;
    return f;
}

Tfrmmembership::Tfrmmembership(TData& data, QWidget* owner, bool isNew, bool forCompany)
    : QDialog(owner), data_(data), isNew_(isNew), forCompany_(forCompany) {
    setObjectName(QStringLiteral("frmmembership"));
    build();
    ApplyLanguageCharset(this);
}

void Tfrmmembership::build() {
    setWindowTitle(GetCaption(397));
    auto dateRow = [this](const char* editName, const char* buttonName, QLineEdit*& edit, QToolButton*& button) {
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(editName));
        // Dates cannot be typed. They change only through pickDate, which updates the row and the
        // text together, so readEdits need not parse them.
        edit->setReadOnly(true);
        button = new QToolButton(box);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("..."));
        h->addWidget(edit);
        h->addWidget(button);
        return box;
    };
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Amounts and percentages take only what can belong to a number with decimals.
    auto amount = [this](const char* name) {
        auto* e = new TNumEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setRealType(true);
        return e;
    };
    DBLCBInsTypes = new QComboBox(this);
    DBLCBInsTypes->setObjectName(QStringLiteral("DBLCBInsTypes"));
    // The empty first entry with key 0 stands for no type. setChosenType falls back to it, and the
    // start and end date buttons do nothing while it is chosen.
    DBLCBInsTypes->addItem(QString(), 0);
    for (const MembershipTypeRecord& t : readMembershipTypes(data_, isNew_)) DBLCBInsTypes->addItem(t.Name, t.ID);
    if (!isNew_) {
        // An existing membership shows its type even when it is no longer sold.
        for (const MembershipTypeRecord& t : readMembershipTypes(data_, false))
            if (DBLCBInsTypes->findData(t.ID) < 0) DBLCBInsTypes->addItem(t.Name, t.ID);
    }
    cbPayment = new QComboBox(this);
    cbPayment->setObjectName(QStringLiteral("cbPayment"));
    // The position in this list is what showRow matches with PaymentPeriods and what the save
    // receives, so the order of the entries carries meaning. The first entry is 0 and the last is
    // 3.
    cbPayment->addItems({GetCaption(1140), GetCaption(1141), GetCaption(142), QStringLiteral("Comfort card")});
    // Adding entries to an empty combo box selects the first one. Clearing that keeps a payment
    // choice from being made without the user.
    cbPayment->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(397), DBLCBInsTypes);
    form->addRow(GetCaption(170), cbPayment);
    form->addRow(GetCaption(405), dateRow("DBStartInsc", "sbStartDate", DBStartInsc, sbStartDate));
    form->addRow(GetCaption(404), dateRow("DBEndInsc", "sbEnd", DBEndInsc, sbEnd));
    form->addRow(GetCaption(16), dateRow("DBEndAbo", "sbExpDate", DBEndAbo, sbExpDate));
    form->addRow(GetCaption(313), dateRow("DBSTARTPAY", "sbStartPay", DBSTARTPAY, sbStartPay));
    form->addRow(GetCaption(196), DBEdit1 = line("DBEdit1"));
    DBCBRestart = new QCheckBox(GetCaption(272), this);
    DBCBRestart->setObjectName(QStringLiteral("DBCBRestart"));
    lbRestarted = new QLabel(GetCaption(669), this);
    lbRestarted->setObjectName(QStringLiteral("lbRestarted"));
    auto* restart = new QHBoxLayout;
    restart->addWidget(DBCBRestart);
    restart->addWidget(lbRestarted);
    form->addRow(QString(), restart);
    lbOrigPrice = new QLabel(GetCaption(1282), this);
    DBEdRest = amount("DBEdRest");
    form->addRow(lbOrigPrice, DBEdRest);
    form->addRow(GetCaption(148), DBPriceInclVat = amount("DBPriceInclVat"));
    form->addRow(GetCaption(118), DBVat = amount("DBVat"));
    form->addRow(GetCaption(1120), DBEdit3 = amount("DBEdit3"));
    form->addRow(GetCaption(517), DBEdit2 = line("DBEdit2"));
    cbCaution = new QCheckBox(GetCaption(788), this);
    cbCaution->setObjectName(QStringLiteral("cbCaution"));
    form->addRow(QString(), cbCaution);
    DBMemo2 = new QPlainTextEdit(this);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setMaximumHeight(70);
    form->addRow(DBMemo2);

    pnProd = new QWidget(this);
    pnProd->setObjectName(QStringLiteral("pnProd"));
    auto* prodLay = new QVBoxLayout(pnProd);
    prodLay->setContentsMargins(0, 0, 0, 0);
    prodLay->addWidget(new QLabel(GetCaption(145), pnProd));
    DBGridProd = new QTableWidget(0, 3, pnProd);
    DBGridProd->setObjectName(QStringLiteral("DBGridProd"));
    DBGridProd->setHorizontalHeaderLabels({GetCaption(143), GetCaption(172), GetCaption(86)});
    DBGridProd->horizontalHeader()->setStretchLastSection(true);
    DBGridProd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridProd->verticalHeader()->hide();
    pnProd->setMinimumWidth(340);
    prodLay->addWidget(DBGridProd);

    btOk = new QPushButton(isNew_ ? GetCaption(33) : GetCaption(29), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(bbCancel);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addWidget(pnProd, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(columns);
    lay->addLayout(buttons);

    // The activated signal comes only from a choice by the user. Code that calls setChosenType
    // must therefore call DBLCBInsTypesClick itself to have the type applied.
    connect(DBLCBInsTypes, qOverload<int>(&QComboBox::activated), this, [this](int) { DBLCBInsTypesClick(); });
    connect(btOk, &QPushButton::clicked, this, &Tfrmmembership::btOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &Tfrmmembership::bbCancelClick);
    connect(sbStartDate, &QToolButton::clicked, this, &Tfrmmembership::sbStartDateClick);
    connect(sbEnd, &QToolButton::clicked, this, &Tfrmmembership::sbEndClick);
    connect(sbExpDate, &QToolButton::clicked, this, &Tfrmmembership::sbExpDateClick);
    connect(sbStartPay, &QToolButton::clicked, this, &Tfrmmembership::sbStartPayClick);
    connect(DBCBRestart, &QCheckBox::toggled, this, &Tfrmmembership::DBCBRestartClick);
    // The textEdited signal fires for typing but not for setText, so a price filled in from the
    // type does not set priceChanged_.
    connect(DBPriceInclVat, &QLineEdit::textEdited, this, &Tfrmmembership::DBPriceInclVatChange);

    // Each call places the second control after the first, so the calls must run in this order to
    // form one chain. For the dates it names the buttons, since the edits beside them are
    // read-only.
    setTabOrder(DBLCBInsTypes, cbPayment);
    setTabOrder(cbPayment, sbStartDate);
    setTabOrder(sbStartDate, sbEnd);
    setTabOrder(sbEnd, sbExpDate);
    setTabOrder(sbExpDate, sbStartPay);
    setTabOrder(sbStartPay, DBEdit1);
    setTabOrder(DBEdit1, DBCBRestart);
    setTabOrder(DBCBRestart, DBEdRest);
    setTabOrder(DBEdRest, DBPriceInclVat);
    setTabOrder(DBPriceInclVat, DBVat);
    setTabOrder(DBVat, DBEdit3);
    setTabOrder(DBEdit3, DBEdit2);
    setTabOrder(DBEdit2, cbCaution);
    setTabOrder(cbCaution, DBMemo2);
    setTabOrder(DBMemo2, btOk);
    setTabOrder(btOk, bbCancel);
}

int Tfrmmembership::chosenType() const { return DBLCBInsTypes->currentData().toInt(); }

// Only moves the list. An unknown key shows the empty entry, and row_ is not touched.
void Tfrmmembership::setChosenType(int typeId) {
    const int at = DBLCBInsTypes->findData(typeId);
    DBLCBInsTypes->setCurrentIndex(at < 0 ? 0 : at);
}

void Tfrmmembership::showRow() {
    // The old value is put back at the end rather than true, because CreateMembership calls this
    // before the form counts as loaded.
    const bool wasLoaded = loaded_;
    loaded_ = false;
    // For a new membership the type, payment choice and deposit box are left alone, since the
    // user's choice in them is not in row_ in this form. For an existing one they are set again
    // from the row.
    if (!isNew_) {
        setChosenType(row_.MShipID);
        // A stored value outside the known choices, such as -1, leaves the box without a choice
        // instead of showing a wrong one.
        cbPayment->setCurrentIndex(row_.PaymentPeriods >= 0 && row_.PaymentPeriods < kPaymentChoiceCount ? row_.PaymentPeriods : -1);
        cbCaution->setChecked(row_.Caution == 1);
    }
    DBStartInsc->setText(dateText(row_.StartDate));
    DBEndInsc->setText(dateText(row_.EndDate));
    DBEndAbo->setText(dateText(row_.ExpirDate));
    DBSTARTPAY->setText(dateText(row_.StartPayDate));
    DBEdit1->setText(optText(row_.MaxVisits));
    DBCBRestart->setChecked(row_.Restart);
    lbRestarted->setVisible(row_.Restarted);
    DBPriceInclVat->setText(moneyText(row_.PriceInclVat));
    DBVat->setText(formatDecimalNumber(row_.VATPercent));
    DBEdit3->setText(moneyText(row_.AmountInclVat1));
    DBEdit2->setText(optText(row_.Locker));
    DBEdRest->setText(row_.OrigPrice ? moneyText(*row_.OrigPrice) : QString());
    DBMemo2->setPlainText(row_.Memo);
    // Called directly because toggled does not fire when the check mark stays the same. A first
    // row without renewal would otherwise leave the original price fields visible.
    DBCBRestartClick();
    // showRow can run again after a type is applied, so the old rows go first; otherwise each
    // hand-out would appear twice.
    DBGridProd->setRowCount(0);
    if (!isNew_) {
        for (const HandOutRecord& h : readHandOuts(data_, row_.ID)) {
            const int r = DBGridProd->rowCount();
            DBGridProd->insertRow(r);
            DBGridProd->setItem(r, 0, new QTableWidgetItem(h.ProdName));
            DBGridProd->setItem(r, 1, new QTableWidgetItem(dateText(h.GivDate)));
            DBGridProd->setItem(r, 2, new QTableWidgetItem(GetCaption(h.Given ? 408 : 407)));
        }
    }
    loaded_ = wasLoaded;
}

// Takes over only what is typed or ticked in these fields. The dates are already in row_, and
// btOKClick reads the payment choice and the deposit box straight from their controls.
void Tfrmmembership::readEdits() {
    row_.MaxVisits = optOf(DBEdit1->text());
    row_.Restart = DBCBRestart->isChecked();
    row_.PriceInclVat = moneyOf(DBPriceInclVat->text());
    row_.VATPercent = parseDecimalNumber(DBVat->text().trimmed()).value_or(0.0);
    row_.AmountInclVat1 = moneyOf(DBEdit3->text());
    row_.Locker = optOf(DBEdit2->text());
    // Here an empty field means no original price, while "0" means an original price of zero. The
    // other amounts do not make that difference.
    row_.OrigPrice = DBEdRest->text().trimmed().isEmpty() ? std::nullopt : std::optional<Money>(moneyOf(DBEdRest->text()));
    row_.Memo = DBMemo2->toPlainText();
}

void Tfrmmembership::DBLCBInsTypesClick() {
    if (!loaded_) return;
    const auto type = readMembershipType(data_, chosenType());
    // An unknown type, or for a new membership one that is not active, leaves the row and the
    // fields as they were.
    if (!type || (isNew_ && !type->Active)) return;
    // showRow below rewrites the fields from row_, so anything typed, such as a memo or locker
    // number, would be lost without this step.
    readEdits();
    const int item = ApplyMembershipType(row_, *type);
    // Keeps the end date that goes with the applied type. If sbEndClick later changes
    // row_.EndDate, this value stays, so the save receives both the earlier and the chosen date.
    oldEndDate_ = row_.EndDate;
    // For a new membership this choice stands, because showRow skips the box. For an existing one
    // showRow then sets the box from PaymentPeriods.
    cbPayment->setCurrentIndex(item);
    showRow();
}

void Tfrmmembership::DBPriceInclVatChange() {
    if (loaded_) priceChanged_ = true;
}

// The original price and its label are shown only while renewal is ticked. Hiding them does not
// clear the text, so readEdits still takes it.
void Tfrmmembership::DBCBRestartClick() {
    lbOrigPrice->setVisible(DBCBRestart->isChecked());
    DBEdRest->setVisible(DBCBRestart->isChecked());
}

// Lets the date form change `value` and the text beside it in one step. Returns true only when
// that form has handed back a day, so closing it without a choice leaves both as they were.
bool Tfrmmembership::pickDate(QLineEdit* edit, QDate& value) {
    bool picked = false;
    // The callbacks hold references to locals and to the caller's date. That works because the
    // form is deleted before this function returns, so it must not be kept longer.
    std::unique_ptr<TfrmSetDate> form(TfrmSetDate::CreateForField(this, {[&value] { return value; },
                                                                         [&](const QDate& day) {
                                                                             value = day;
                                                                             edit->setText(dateText(value));
                                                                             picked = true;
                                                                         }}));
    runTypeDialog(*form);
    return picked;
}

void Tfrmmembership::sbStartDateClick() {
    if (chosenType() == 0) return;
    readEdits();
    // A new start date applies the type again, so the fields that ApplyMembershipType sets are
    // filled anew. Without a picked date nothing is applied.
    if (pickDate(DBStartInsc, row_.StartDate)) DBLCBInsTypesClick();
}

void Tfrmmembership::sbEndClick() {
    if (chosenType() == 0) return;
    pickDate(DBEndInsc, row_.EndDate);
}

void Tfrmmembership::sbExpDateClick() { pickDate(DBEndAbo, row_.ExpirDate); }
void Tfrmmembership::sbStartPayClick() { pickDate(DBSTARTPAY, row_.StartPayDate); }

void Tfrmmembership::btOKClick() {
    // Callers that sell without a window skip this step. For a shown form, waiting events are
    // handled before the fields are read.
    if (isVisible()) {
        DBLCBInsTypes->setFocus();
        QApplication::processEvents();
    }
    readEdits();
    MembershipSave save;
    save.isNew = isNew_;
    save.loaded = loadedRow_;
    save.edited = row_;
    save.paymentItem = cbPayment->currentIndex();
    save.caution = cbCaution->isChecked();
    save.priceChanged = priceChanged_;
    save.oldEndDate = oldEndDate_;
    save.pointsPurchaseIns = ws().pointsPurchaseIns;
    // Only a saved result closes the form as accepted and sets savedId_, which otherwise stays 0.
    // A caller without a window can tell from that whether the sale went through.
    const MembershipSaveResult r = SaveMembership(data_, save);
    switch (r.status) {
    case MembershipSaveStatus::NoPaymentChoice:
        ShowInfoMessage(222);
        cbPayment->setFocus();
        return;
    case MembershipSaveStatus::Conflict:
        ShowInfoMessage(3450);
        // The stored row replaces loadedRow_ only. The form stays open with the user's edits, and
        // the next OK sends them along with the row as it is stored now.
        if (const auto stored = readMembership(data_, loadedRow_.ID)) loadedRow_ = *stored;
        return;
    // The membership no longer exists, so there is nothing left to save to and the form closes as
    // cancelled.
    case MembershipSaveStatus::Gone:
        ShowInfoMessage(3453);
        reject();
        return;
    case MembershipSaveStatus::Saved:
        savedId_ = r.id;
        accept();
        return;
    }
}

void Tfrmmembership::bbCancelClick() { reject(); }

}  // namespace vd
