#pragma once
// What the booking dialog and its agenda twin do with the selected booking line: pay it and
// check its client in. Shared by both windows, which refill their lists afterwards.
#include <functional>

class QLineEdit;
class QWidget;

namespace vd {

class MemberContext;
class TData;

// The pay key: a member's line makes him the current member; the line goes to the register's
// payment screen when it is due (a day visitor's always), 501 without that screen. The payment
// writes the line's Trans; a day visitor who paid here no longer owes it on his guest table.
void PayBookingLine(TData& data, QWidget* owner, int lineId, MemberContext* member);
// The visit action: the client of the line checked in, what it tells shown by number, the
// line's ticket printed when the check-in asks for it.
void RegisterBookingLineVisit(TData& data, QWidget* owner, int lineId);
// bbPrint: the ticket of the line, when its resource `resId` and that resource's booking group
// exist.
void PrintBookingLineTicket(const TData& data, QWidget* owner, int lineId, int resId);
// Enter in the member number box runs `search` (btGo) and nothing else: the dialog's default
// button does not see the key as well.
void RunQuickSearchOnEnter(QLineEdit* numberBox, std::function<void()> search);

}  // namespace vd
