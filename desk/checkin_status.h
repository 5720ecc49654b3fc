#pragma once
// The check-in decision: may an identified member pass this workstation's entrance now, and
// why not. Its code goes to the gate pass registration, which writes the visit and opens the
// entrance; a refusal code is shown by the check-in screen as a message.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vd {

class TData;

// Check codes shared by the decision, the gate pass registration and the check-in screen. A
// negative code admits on a booking: minus the booking line's ID.
namespace checkin {
constexpr int Admitted = 0;
constexpr int NoMemberFound = 1;
constexpr int NoValidInscription = 2;
constexpr int OutsideSchedule = 3;
constexpr int WeekLimitReached = 6;
constexpr int MonthLimitReached = 7;
constexpr int PassedAgainTooSoon = 8;
constexpr int MoneyDue = 9;
constexpr int OtherPointOfSale = 10;
constexpr int InStopPeriod = 11;
constexpr int GateNoValidInscription = 13;
constexpr int GateGroupNotAllowed = 14;
constexpr int GateVisitsUsedUp = 15;
constexpr int GateNoTimeSlot = 16;
constexpr int GateSlotFull = 17;
constexpr int MembershipRequired = 18;
constexpr int CheckoutAccepted = 19;
constexpr int GateNotEntitled = 21;
constexpr int AgeRefused = 22;
constexpr int Blocked = 23;
constexpr int CheckoutRefused = 24;
constexpr int GenderRefused = 25;
}  // namespace checkin

// The decision and what it chose to admit on.
struct CheckinStatus {
    int code = checkin::Admitted;
    // Admitted on the main-gate road: the inscription the visit counts on, and its ClientID (a
    // company's client number when it is one of the company's inscriptions). 0 otherwise.
    int inscriptionId = 0;
    int inscriptionClientId = 0;
    // Admitted on a booking: its line (the code is minus it), and whether a secondary gate wrote
    // it for this pass (a pass refused after that takes it back).
    int bookingLineId = 0;
    bool bookingWritten = false;
};

// Decides a pass of member `clientId`. A non-empty barcode limits the main gate to the
// inscription with that barcode. In the check-out direction only a stop period that waits for
// the next check-in is ended and the overdue dues are asked. The first failing test gives its
// code: blocking message (23), booking of the moment (admits), secondary gate (its re-entry
// and its activity admission, gate_activity.h: admits on a booking line or refuses with 13, 16,
// 17, 14, 15, 21, 22, 25, 9, 6 or 7), inscription (2), membership (18), weekly (6: no inscription
// passes its weekly limit) and monthly (7: none passes both limits) limits, weekly schedule (3),
// stop period (11), overdue dues (9). An admitted visit counts on an inscription that passes both
// limits, one with a visit of each limit left first; the schedule moves it only to another such one.
CheckinStatus GetCheckinStatus(TData& data, int clientId, const QString& barcode, bool checkout,
                               const QDateTime& now = QDateTime::currentDateTime());

// This workstation's entrance is not a main gate: its IP turngate is a secondary one, or its
// point of sale exists and is not marked as a main gate.
bool IsSecondaryGate(const TData& data);
// The entrance IPTurngateIn is a network relay whose row says it is not the main gate (an empty
// flag or a missing row: it is).
bool IsSecondaryIPTurngate(const TData& data);

// The member's bookings on the inscription still to come this week (after `today`, up to the
// week's Sunday), neither cancelled, replaced nor confirmed yet: they already use the weekly
// allowance.
int CountFutureBookingsThisWeek(const TData& data, int memberNumber, int inscriptionId, const QDate& today);

}  // namespace vd
