#include "reservations/ui/booking_line_actions.h"

#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/db/hook_registry.h"
#include "core/frame/member_context.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/self_checkin_form.h"
#include "ledger/pos_dialogs.h"
#include "memberships/reductions.h"
#include "reservations/member_booking.h"
#include "reservations/booking_visit.h"
#include "reservations/reservation_payment.h"
#include "reservations/ui/reservation_ticket_printer.h"

#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vd {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

void RunQuickSearchOnEnter(QLineEdit* numberBox, std::function<void()> search) {
    numberBox->installEventFilter(new EnterFilter(numberBox, std::move(search)));
}

void PayBookingLine(TData& data, QWidget* owner, int lineId, MemberContext* member) {
    BookingLinePayPlan plan;
    if (!guarded([&] { plan = PlanBookingLinePay(data, lineId); }, kMsgReadFailed, lcDb())) return;
    if (plan.makeCurrentMember > 0 && member && member->current() != plan.makeCurrentMember) member->setCurrent(plan.makeCurrentMember);
    if (!plan.pay) return;
    const auto& payLine = data.hooks().get<PosDialogHooks>().payReservationLine;
    if (!payLine) {
        ShowInfoMessage(501);  // the payment screen is not part of this version
        return;
    }
    bool paid = false;
    guarded([&] { paid = payLine(data, owner, lineId, plan.force); }, kMsgSaveFailed, lcDb());
    if (paid && plan.force) guarded([&] { LeaveGuestTableOfPaidLine(data, lineId); }, kMsgSaveFailed, lcDb());
}

void RegisterBookingLineVisit(TData& data, QWidget* owner, int lineId) {
    BookingVisitHooks hooks;
    hooks.visit.showInfo = [](int message) { ShowInfoMessage(message); };
    hooks.checkinFormOpen = TfrmCheckin::instance() != nullptr;
    hooks.printLineTicket = [owner](TData& d, int line) { PrintLineTicket(d, line, QDateTime::currentDateTime(), owner); };
    guarded([&] { AddBookingVisit(data, lineId, standardBookingVisitHooks(hooks)); }, kMsgSaveFailed, lcDb());
}

void PrintBookingLineTicket(const TData& data, QWidget* owner, int lineId, int resId) {
    guarded([&] {
        const SlotResource res = ReadSlotResource(data, resId);
        if (res.id <= 0 || GetBookGroupName(data, res.bookGroup).isEmpty()) return;
        PrintLineTicket(data, lineId, QDateTime::currentDateTime(), owner);
    }, kMsgReadFailed, lcDb());
}

}  // namespace vd
