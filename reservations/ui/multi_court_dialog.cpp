/*
 * Applies one command to a whole set of planner cells of one date: booking or cancelling a member
 * or day visitor, blocking, unblocking, or setting a status. The handlers refuse to start while
 * busy_ is set, then make one guarded call with date_ and cells_ under the wait cursor. Bookings
 * and cancellations return a MultiCourtResult, which showResult turns into at most one box. The
 * member commands act on the member given by setCurrentMember and do nothing without one.
 * dayVisitor_ carries a visitor from a cancellation to the next booking.
 */
#include "reservations/ui/multi_court_dialog.h"

#include "core/base/busy_flag.h"
#include "core/db/db_log.h"
#include "core/frame/member_context.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/day_visitor_form.h"
#include "members/member_lookups.h"
#include "members/members_log.h"
#include "members/ui/member_search_form.h"
#include "reservations/planner_cell_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace vd {

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text, QBoxLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

// The hourglass while a command runs, restored also after an error.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so every set needs exactly one restore. Tying the pair
    // to a scope also covers the early returns of the handlers.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// The date and the cells are fixed for the life of the dialog. A failed read of the cell texts or
// of the statuses still leaves a dialog that opens, with the list concerned empty.
TfrmMulticellSquash::TfrmMulticellSquash(TData& data, const QDate& date, std::vector<CourtCellRef> cells, QWidget* owner)
    : QDialog(owner), data_(data), date_(date), cells_(std::move(cells)) {
    setObjectName(QStringLiteral("frmMulticellSquash"));
    setWindowTitle(date_.toString(QStringLiteral("dd.MM.yyyy")));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    // The field only mirrors the current member. It takes neither typing nor focus; the number
    // field and the search button are the ways to change the member from here.
    edName->setReadOnly(true);
    edName->setFocusPolicy(Qt::NoFocus);
    edName->setStyleSheet(QStringLiteral("QLineEdit { color: red; font-weight: bold; border: 2px solid red; border-radius: 6px; }"));
    top->addWidget(edName, 1);
    sbSearch = button(this, "sbSearch", QStringLiteral("..."), top);
    sbSearch->setToolTip(GetCaption(28));
    lbNumQSearch = new QLabel(GetCaption(451), this);
    lbNumQSearch->setObjectName(QStringLiteral("lbNumQSearch"));
    top->addWidget(lbNumQSearch);
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    lbNumQSearch->setBuddy(edNumQsearch);
    top->addWidget(edNumQsearch);
    btGo = button(this, "btGo", GetCaption(452), top);
    root->addLayout(top);

    auto* centre = new QHBoxLayout;
    auto* client = new QVBoxLayout;
    auto* clientButtons = new QHBoxLayout;
    bbAddCli1 = button(this, "bbAddCli1", GetCaption(500), clientButtons);
    btDayVis1 = button(this, "btDayVis1", QStringLiteral("+") + GetCaption(443), clientButtons);
    client->addLayout(clientButtons);
    lbCli = new QListWidget(this);
    lbCli->setObjectName(QStringLiteral("lbCli"));
    client->addWidget(lbCli);
    centre->addLayout(client);

    auto* middle = new QVBoxLayout;
    btBlock = button(this, "btBlock", GetCaption(495), middle);
    btUnblock = button(this, "btUnblock", GetCaption(1546), middle);
    middle->addStretch();
    centre->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* deletes = new QHBoxLayout;
    bbdel1 = button(this, "bbdel1", QStringLiteral("-"), deletes);
    bbdel1->setToolTip(GetCaption(1544));
    bbDel3 = button(this, "bbDel3", QStringLiteral("-") + GetCaption(443), deletes);
    bbDel3->setToolTip(GetCaption(1545));
    right->addLayout(deletes);
    cb = new QListWidget(this);
    cb->setObjectName(QStringLiteral("cb"));
    right->addWidget(cb);
    centre->addLayout(right);
    root->addLayout(centre, 1);

    auto* bottom = new QHBoxLayout;
    lbStatus = new QLabel(GetCaption(86), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    bottom->addWidget(lbStatus);
    dbcbstatus = new QComboBox(this);
    dbcbstatus->setObjectName(QStringLiteral("dbcbstatus"));
    lbStatus->setBuddy(dbcbstatus);
    bottom->addWidget(dbcbstatus, 1);
    btClear = button(this, "btClear", QStringLiteral("x"), bottom);
    btClear->setToolTip(GetCaption(502));
    btSetStatus = button(this, "btSetStatus", GetCaption(1409), bottom);
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);

    // Every command works on all the cells: the list only shows them.
    guarded([&] { cellTexts_ = MultiCourtCellTexts(data_, cells_); }, kMsgReadFailed, lcDb());
    // The texts serve for display and for naming cells in showResult. If they could not be read,
    // the commands still work, since they use cells_.
    for (const QString& text : cellTexts_) {
        auto* item = new QListWidgetItem(text, cb);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    std::vector<StatusChoice> statuses;
    guarded([&] { statuses = ReservationStatusChoices(data_); }, kMsgReadFailed, lcDb());
    // The id travels as the entry's data, and btSetStatusClick reads it back from there instead of
    // relying on the position.
    for (const StatusChoice& s : statuses) dbcbstatus->addItem(s.name, s.id);
    // A combo box selects its first entry as soon as one is added. Without this reset, the status
    // button would set that status although nobody chose it.
    dbcbstatus->setCurrentIndex(-1);

    MultiCourtHooks hooks;
    hooks.booking = standardMemberBookingHooks();
    // Goes through setHooks and not straight into hooks_, because that is where the missing
    // confirm hook gets its default.
    setHooks(std::move(hooks));

    connect(sbSearch, &QPushButton::clicked, this, &TfrmMulticellSquash::sbSearchClick);
    connect(btGo, &QPushButton::clicked, this, &TfrmMulticellSquash::btGoClick);
    connect(bbAddCli1, &QPushButton::clicked, this, &TfrmMulticellSquash::bbAddCli1Click);
    connect(btDayVis1, &QPushButton::clicked, this, &TfrmMulticellSquash::btDayVis1Click);
    connect(bbdel1, &QPushButton::clicked, this, &TfrmMulticellSquash::bbdel1Click);
    connect(bbDel3, &QPushButton::clicked, this, &TfrmMulticellSquash::bbDel3Click);
    connect(btBlock, &QPushButton::clicked, this, [this] { btBlockClick(true); });
    connect(btUnblock, &QPushButton::clicked, this, [this] { btBlockClick(false); });
    connect(btSetStatus, &QPushButton::clicked, this, &TfrmMulticellSquash::btSetStatusClick);
    connect(btClear, &QPushButton::clicked, this, &TfrmMulticellSquash::btClearClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    edNumQsearch->installEventFilter(this);

    // The tab order starts at the number field and differs from the order of creation, so a new
    // control has to be linked in here by hand. The focus still begins on the button that adds a
    // member.
    setTabOrder(edNumQsearch, btGo);
    setTabOrder(btGo, sbSearch);
    setTabOrder(sbSearch, bbAddCli1);
    setTabOrder(bbAddCli1, btDayVis1);
    setTabOrder(btDayVis1, lbCli);
    setTabOrder(lbCli, btBlock);
    setTabOrder(btBlock, btUnblock);
    setTabOrder(btUnblock, bbdel1);
    setTabOrder(bbdel1, bbDel3);
    setTabOrder(bbDel3, cb);
    setTabOrder(cb, dbcbstatus);
    setTabOrder(dbcbstatus, btClear);
    setTabOrder(btClear, btSetStatus);
    setTabOrder(btSetStatus, bbClose);
    bbAddCli1->setFocus();
    ApplyLanguageCharset(this);
}

// The dialog stores the pointer without taking ownership, and currentMember() reads through it at
// each command, so the context must outlive its use here. Null is allowed: the name is emptied and
// the member commands do nothing.
void TfrmMulticellSquash::setCurrentMember(MemberContext* member) {
    member_ = member;
    auto show = [this](int number) { edName->setText(number > 0 ? BookingMemberName(data_, number) : QString()); };
    // The signal reports only later changes, so the present member is shown once by hand.
    show(currentMember());
    if (member) connect(member, &MemberContext::currentChanged, this, show);
}

void TfrmMulticellSquash::setHooks(MultiCourtHooks hooks) {
    hooks_ = std::move(hooks);
    // Only an empty confirm hook is filled in; the booking hooks are taken as they come. The
    // default asks by message number and counts nothing but mrYes as agreement.
    if (!hooks_.confirm) hooks_.confirm = [](int message, const QStringList&) { return ConfirmMessage(message) == mrYes; };
}

// 0 stands for no member, which the commands catch with their test for numbers not above 0.
int TfrmMulticellSquash::currentMember() const { return member_ ? member_->current() : 0; }

bool TfrmMulticellSquash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edNumQsearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter start the search. Swallowing the key matters: passed on,
        // it would reach the dialog, which presses its default button on Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btGoClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMulticellSquash::sbSearchClick() {
    // The name field is not set here; it follows through the currentChanged connection made in
    // setCurrentMember.
    ChooseCurrentMember(data_, this, member_);
}

void TfrmMulticellSquash::btGoClick() {
    QuickSearchCurrentMember(data_, member_, edNumQsearch->text());
}

void TfrmMulticellSquash::showResult(const MultiCourtResult& r) {
    // A stop message concerns the whole command, so it is shown alone and the outcomes of the
    // cells are not listed.
    if (r.stopMessage != 0) {
        ShowInfoMessage(r.stopMessage);
        return;
    }
    QStringList lines;
    for (const CourtCellOutcome& c : r.cells) {
        // 0 means there is nothing to tell about this cell. If only the third of three cells has a
        // message, the box holds one line; if none has, no box appears.
        if (c.message == 0) continue;
        QString text = GetMessageText(c.message);
        for (const QString& a : c.args) text = text.arg(a);
        // The outcome names its cell by index into cellTexts_. The range test is needed because
        // that list is empty when the texts could not be read; the line then starts at the colon.
        const QString cell = c.cell >= 0 && c.cell < cellTexts_.size() ? cellTexts_[c.cell] : QString();
        lines << cell + QStringLiteral(": ") + text;
    }
    if (lines.isEmpty()) return;
    MessageBoxPlan plan = planInfoMessage(kMsgCellsNotDone);
    plan.text += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    ShowMessagePlan(plan);
}

// Called by the two booking commands. Names add up over successive commands while the dialog is
// open, and a result without a name leaves the list alone.
void TfrmMulticellSquash::addName(const MultiCourtResult& r) {
    if (!r.addedName.isEmpty()) lbCli->addItem(r.addedName);
}

void TfrmMulticellSquash::bbAddCli1Click() {
    if (busy_) return;
    // Held until the method returns, the result box included. A box runs its own event loop, and a
    // click delivered during it finds busy_ set and is dropped.
    const BusyFlag busy(busy_);
    const int member = currentMember();
    if (member <= 0) return;
    MultiCourtResult r;
    {
        // The inner scope ends the hourglass before showResult opens a box the user has to answer.
        const WaitCursor wait;
        if (!guarded([&] { r = BookMemberInCells(data_, date_, cells_, member, hooks_); }, kMsgSaveFailed, lcDb())) return;
    }
    addName(r);
    showResult(r);
}

// Writes `into` only when the form is accepted, so after a cancel the caller's value is unchanged.
// An empty phone presets nothing.
bool TfrmMulticellSquash::askDayVisitor(const QString& phone, HeldDayVisitor& into) {
    // The form has this dialog as parent, but the pointer destroys it at return and does not leave
    // one hidden form behind per call. Its fields are therefore copied out first.
    std::unique_ptr<TfrmDayVisitor> form(TfrmDayVisitor::CreateWithQuantity(data_, this, 1, phone));
    if (form->exec() != QDialog::Accepted) return false;
    // The values are assigned by position, so their order must match the members of
    // HeldDayVisitor.
    into = {form->DayVisitorID, form->FullName, form->PhoneText, form->Quantity};
    return true;
}

void TfrmMulticellSquash::btDayVis1Click() {
    if (busy_) return;
    const BusyFlag busy(busy_);
    // The visitor is chosen for this command only; a cancel's choice presets his phone.
    const auto forget = qScopeGuard([this] { dayVisitor_.number = 0; });
    // The date test first, before the form is shown.
    if (const int stop = MultiCourtDateTest(date_, QDateTime::currentDateTime())) {
        ShowInfoMessage(stop);
        return;
    }
    HeldDayVisitor v;
    if (!askDayVisitor(dayVisitor_.number > 0 ? dayVisitor_.phone : QString(), v)) return;
    dayVisitor_ = v;
    MultiCourtResult r;
    {
        const WaitCursor wait;
        // On a failed booking the handler ends here, so no name is added and no result is shown.
        if (!guarded([&] { r = BookDayVisitorInCells(data_, date_, cells_, v, hooks_); }, kMsgSaveFailed, lcDb())) return;
    }
    addName(r);
    showResult(r);
}

void TfrmMulticellSquash::bbdel1Click() {
    if (busy_) return;
    const BusyFlag busy(busy_);
    const int member = currentMember();
    if (member <= 0) return;
    MultiCourtResult r;
    {
        const WaitCursor wait;
        if (!guarded([&] { r = CancelMemberInCells(data_, date_, cells_, member, hooks_); }, kMsgSaveFailed, lcDb())) return;
    }
    // Shows the result without addName, which belongs to the bookings.
    showResult(r);
}

void TfrmMulticellSquash::bbDel3Click() {
    if (busy_) return;
    const BusyFlag busy(busy_);
    HeldDayVisitor v;
    // The form starts without a phone even if a visitor is still held from an earlier
    // cancellation.
    if (!askDayVisitor(QString(), v)) return;
    // Kept: the next "+day visitor" presets his phone.
    dayVisitor_ = v;
    // The visitor is already stored at this point, so his phone is preset next time even if the
    // cancellation below fails.
    MultiCourtResult r;
    {
        const WaitCursor wait;
        if (!guarded([&] { r = CancelDayVisitorInCells(data_, date_, cells_, v.number, hooks_); }, kMsgSaveFailed, lcDb())) return;
    }
    showResult(r);
}

// Serves both buttons, true for blocking and false for unblocking. BlockCells hands back no
// outcome per cell, so the user sees either the error or one confirmation for the whole set.
void TfrmMulticellSquash::btBlockClick(bool block) {
    if (busy_) return;
    const BusyFlag busy(busy_);
    bool ok = false;
    {
        const WaitCursor wait;
        ok = guarded([&] { BlockCells(data_, date_, cells_, block); }, kMsgSaveFailed, lcDb());
    }
    if (!ok) return;
    // The confirmation is a caption and not a numbered message, so the plan is filled in by hand
    // and not by planInfoMessage.
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = GetCaption(kCaptionCellsDone);
    ShowMessagePlan(plan);
}

void TfrmMulticellSquash::btSetStatusClick() {
    if (busy_) return;
    const BusyFlag busy(busy_);
    const QVariant id = dbcbstatus->currentIndex() >= 0 ? dbcbstatus->currentData() : QVariant();
    // No selection becomes an empty optional, which stays distinct from a status with id 0: index
    // -1 gives nullopt, while a chosen entry with id 5 gives 5.
    const std::optional<int> status = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
    const WaitCursor wait;
    // Success is silent here; only a failure brings a message.
    guarded([&] { SetCellsReservationStatus(data_, date_, cells_, status); }, kMsgSaveFailed, lcDb());
}

// Empties the choice on screen only; the cells change when the status button is pressed
// afterwards.
void TfrmMulticellSquash::btClearClick() { dbcbstatus->setCurrentIndex(-1); }

}  // namespace vd
