#include "reservations/ui/multi_slot_dialog.h"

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
#include "reservations/booking_cancel.h"

#include <QApplication>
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

// The late-cancel question, asked with the ordinary cursor while the command's hourglass waits.
bool askLateCharge() {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto back = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return ConfirmMessage(kMsgConfirmLateCancel) == mrYes;
}

constexpr int kCapSearch = 28, kCapNumber = 451, kCapGo = 452, kCapClose = 92, kCapDayVisitor = 443, kCapAddMember = 500;
constexpr int kCapCancelMember = 1544, kCapCancelVisitor = 1545, kCapBlock = 495, kCapUnblock = 1546, kCapDone = 918;

QPushButton* button(QWidget* parent, const char* name, const QString& text, QBoxLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

// The hourglass for the length of a command, restored however it ends.
auto waitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

}  // namespace

TfrmMulticell::TfrmMulticell(TData& data, int resId, const QDate& date, const QString& resourceName, const QString& dateText,
                             const QStringList& slotTimes, QWidget* owner)
    : QDialog(owner), data_(data), resId_(resId), date_(date), clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("frmMulticell"));
    setWindowTitle(resourceName + QStringLiteral(": ") + dateText);
    auto* root = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    edName->setStyleSheet(QStringLiteral("QLineEdit { color: red; font-weight: bold; border: 2px solid red; border-radius: 6px; }"));
    header->addWidget(edName, 1);
    sbSearch = button(this, "sbSearch", QStringLiteral("..."), header);
    sbSearch->setToolTip(GetCaption(kCapSearch));
    auto* lbNumQSearch = new QLabel(GetCaption(kCapNumber), this);
    lbNumQSearch->setObjectName(QStringLiteral("lbNumQSearch"));
    header->addWidget(lbNumQSearch);
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    lbNumQSearch->setBuddy(edNumQsearch);
    header->addWidget(edNumQsearch);
    btGo = button(this, "btGo", GetCaption(kCapGo), header);
    root->addLayout(header);

    auto* panels = new QHBoxLayout;
    auto* clients = new QVBoxLayout;
    auto* clientButtons = new QHBoxLayout;
    bbAddCli1 = button(this, "bbAddCli1", GetCaption(kCapAddMember), clientButtons);
    btDayVis1 = button(this, "btDayVis1", QStringLiteral("+") + GetCaption(kCapDayVisitor), clientButtons);
    clients->addLayout(clientButtons);
    lbCli = new QListWidget(this);
    lbCli->setObjectName(QStringLiteral("lbCli"));
    clients->addWidget(lbCli);
    panels->addLayout(clients, 1);

    auto* middle = new QVBoxLayout;
    btBlock = new QPushButton(GetCaption(kCapBlock), this);
    btBlock->setObjectName(QStringLiteral("btBlock"));
    middle->addWidget(btBlock);
    btUnblock = new QPushButton(GetCaption(kCapUnblock), this);
    btUnblock->setObjectName(QStringLiteral("btUnblock"));
    middle->addWidget(btUnblock);
    middle->addStretch();
    panels->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* deleteButtons = new QHBoxLayout;
    bbdel1 = button(this, "bbdel1", QStringLiteral("-"), deleteButtons);
    bbdel1->setToolTip(GetCaption(kCapCancelMember));
    bbDel3 = button(this, "bbDel3", QStringLiteral("-") + GetCaption(kCapDayVisitor), deleteButtons);
    bbDel3->setToolTip(GetCaption(kCapCancelVisitor));
    right->addLayout(deleteButtons);
    cb = new QListWidget(this);
    cb->setObjectName(QStringLiteral("cb"));
    for (const QString& text : slotTimes) {
        auto* item = new QListWidgetItem(text, cb);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    if (cb->count() > 0) cb->setCurrentRow(0);
    right->addWidget(cb);
    panels->addLayout(right);
    root->addLayout(panels, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(kCapClose), bottom);
    root->addLayout(bottom);

    connect(sbSearch, &QPushButton::clicked, this, [this] { sbSearchClick(); });
    connect(btGo, &QPushButton::clicked, this, [this] { btGoClick(); });
    connect(edNumQsearch, &QLineEdit::returnPressed, this, [this] { btGoClick(); });
    connect(bbAddCli1, &QPushButton::clicked, this, [this] { bbAddCli1Click(); });
    connect(btDayVis1, &QPushButton::clicked, this, [this] { btDayVis1Click(); });
    connect(bbdel1, &QPushButton::clicked, this, [this] { bbdel1Click(); });
    connect(bbDel3, &QPushButton::clicked, this, [this] { bbDel3Click(); });
    connect(btBlock, &QPushButton::clicked, this, [this] { btBlockClick(true); });
    connect(btUnblock, &QPushButton::clicked, this, [this] { btBlockClick(false); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the number box searches; it must not close the dialog through a default button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    // The keyboard walks the header, the client commands, the slots and their commands.
    setTabOrder(edNumQsearch, btGo);
    setTabOrder(btGo, sbSearch);
    setTabOrder(sbSearch, cb);
    setTabOrder(cb, bbAddCli1);
    setTabOrder(bbAddCli1, btDayVis1);
    setTabOrder(btDayVis1, bbdel1);
    setTabOrder(bbdel1, bbDel3);
    setTabOrder(bbDel3, btBlock);
    setTabOrder(btBlock, btUnblock);
    setTabOrder(btUnblock, lbCli);
    setTabOrder(lbCli, bbClose);
    setBookingHooks(standardMemberBookingHooks());
    ApplyLanguageCharset(this);
}

void TfrmMulticell::setBookingHooks(MemberBookingHooks hooks) {
    hooks_ = std::move(hooks);
    if (!hooks_.confirm) hooks_.confirm = [](int message, const QStringList&) { return ConfirmMessage(message) == mrYes; };
}

void TfrmMulticell::setCurrentMember(MemberContext* member) {
    member_ = member;
    showName();
    if (member) connect(member, &MemberContext::currentChanged, this, [this] { showName(); });
}

void TfrmMulticell::showName() {
    const int number = member_ ? member_->current() : 0;
    edName->setText(number > 0 ? BookingMemberName(data_, number) : QString());
}

std::vector<QTime> TfrmMulticell::tickedStarts() const {
    std::vector<QTime> starts;
    for (int i = 0; i < cb->count(); ++i) {
        const QListWidgetItem* item = cb->item(i);
        if (item->checkState() != Qt::Checked) continue;
        const QTime start = QTime::fromString(item->text().trimmed(), QStringLiteral("hh:mm"));
        if (start.isValid()) starts.push_back(start);
    }
    return starts;
}

SlotRun TfrmMulticell::run() const { return {resId_, date_, tickedStarts()}; }

void TfrmMulticell::addClientName(const QString& name) {
    if (name.isEmpty() || !lbCli->findItems(name, Qt::MatchExactly).isEmpty()) return;
    lbCli->addItem(name);
}

void TfrmMulticell::showLeftOut(const std::vector<SlotRefusal>& refused) {
    if (refused.empty()) return;
    MessageBoxPlan plan = planInfoMessage(kMsgSlotsLeftOut);
    plan.text = SlotRefusalsText(refused);
    ShowMessagePlan(plan);
}

void TfrmMulticell::sbSearchClick() {
    ChooseCurrentMember(data_, this, member_);
}

void TfrmMulticell::btGoClick() {
    QuickSearchCurrentMember(data_, member_, edNumQsearch->text());
}

// What a booking run did: the command's stop, else the client named and the slots left out.
void TfrmMulticell::showBooked(const SlotRunOutcome& o) {
    if (o.message != 0) {
        ShowInfoMessage(o.message);
        return;
    }
    if (!o.lineIds.empty()) changed_ = true;
    addClientName(o.clientName);
    showLeftOut(o.refused);
}

void TfrmMulticell::bbAddCli1Click() {
    if (busy_) return;
    busy_ = true;
    const auto free = qScopeGuard([this] { busy_ = false; });
    const int member = member_ ? member_->current() : 0;
    if (member <= 0) return;
    SlotRunOutcome o;
    {
        const auto restore = waitCursor();
        if (!guarded([&] { o = BookMemberInSlots(data_, run(), member, hooks_, clock_()); }, kMsgSaveFailed, lcDb())) return;
    }
    showBooked(o);
}

bool TfrmMulticell::askVisitor(const QString& phone, HeldDayVisitor& into) {
    if (askDayVisitor_) return askDayVisitor_(phone, into);
    std::unique_ptr<TfrmDayVisitor> form(TfrmDayVisitor::CreateWithQuantity(data_, this, 1, phone));
    if (form->exec() != QDialog::Accepted) return false;
    into = {form->DayVisitorID, form->FullName, form->PhoneText, form->Quantity};
    return true;
}

void TfrmMulticell::btDayVis1Click() {
    if (busy_) return;
    busy_ = true;
    const auto free = qScopeGuard([this] {
        busy_ = false;
        dayVisitor_.number = 0;  // the next form starts without a preset phone
    });
    if (SlotRunTooFarAhead(date_, clock_().date())) {
        ShowInfoMessage(kMsgTooFarAhead);
        return;
    }
    HeldDayVisitor v;
    if (!askVisitor(dayVisitor_.number > 0 ? dayVisitor_.phone : QString(), v)) return;
    dayVisitor_ = v;
    SlotRunOutcome o;
    {
        const auto restore = waitCursor();
        if (!guarded([&] { o = BookDayVisitorInSlots(data_, run(), v, hooks_, clock_()); }, kMsgSaveFailed, lcDb())) return;
    }
    showBooked(o);
}

void TfrmMulticell::bbdel1Click() {
    if (busy_) return;
    busy_ = true;
    const auto free = qScopeGuard([this] { busy_ = false; });
    const int member = member_ ? member_->current() : 0;
    if (member <= 0) return;
    SlotRunOutcome o;
    {
        const auto restore = waitCursor();
        if (!guarded([&] { o = CancelClientInSlots(data_, run(), 0, member, askLateCharge, clock_()); }, kMsgSaveFailed, lcBookingCancel()))
            return;
    }
    if (!o.lineIds.empty()) changed_ = true;
    showLeftOut(o.refused);
}

void TfrmMulticell::bbDel3Click() {
    if (busy_) return;
    busy_ = true;
    const auto free = qScopeGuard([this] { busy_ = false; });
    HeldDayVisitor v;
    if (!askVisitor(QString(), v)) return;
    // Kept: a following day-visitor booking presets this visitor's phone.
    dayVisitor_ = v;
    if (v.number <= 0) {
        showLeftOut([&] {
            std::vector<SlotRefusal> none;
            for (const QTime& s : tickedStarts()) none.push_back({{}, s, kMsgNoBookingInSlot, {}});
            return none;
        }());
        return;
    }
    SlotRunOutcome o;
    {
        const auto restore = waitCursor();
        if (!guarded([&] { o = CancelClientInSlots(data_, run(), rtDAYVISITOR, v.number, askLateCharge, clock_()); }, kMsgSaveFailed,
                     lcBookingCancel()))
            return;
    }
    if (!o.lineIds.empty()) changed_ = true;
    showLeftOut(o.refused);
}

void TfrmMulticell::btBlockClick(bool block) {
    if (busy_) return;
    busy_ = true;
    const auto free = qScopeGuard([this] { busy_ = false; });
    std::vector<SlotRefusal> refused;
    bool done = false;
    {
        const auto restore = waitCursor();
        done = guarded([&] { refused = BlockSlots(data_, run(), block, clock_().date()); }, kMsgSaveFailed, lcDb());
    }
    if (!done) return;
    changed_ = true;
    showLeftOut(refused);
    MessageBoxPlan plan;  // a caption shown as a plain box
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = GetCaption(kCapDone);
    ShowMessagePlan(plan);
}

}  // namespace vd
