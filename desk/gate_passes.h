#pragma once
// A pass of a member at an entrance, an exit gate or the self check-in screen, after the
// check-in decision gave its code: the visit, the re-entry, the check-out or the booking
// check-in it leaves behind, and the passes shown at the gates (TgPasses, kept for the day).
#include "core/base/money.h"
#include "desk/visit_rows.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

namespace vd {

class TData;
class DoorOpener;

// Result codes of ProcessGateVisit besides the decision's own
inline constexpr int kCheckAdmitted = 0;
inline constexpr int kCheckReentryTooSoon = 8;
inline constexpr int kCheckDues = 9;
inline constexpr int kCheckOtherPos = 10;
// The booking the decision admitted on is gone, cancelled or replaced, or could not be checked
// in: the pass is refused with "Entry refused." (message 130).
inline constexpr int kCheckBookingGone = 12;
inline constexpr int kCheckCheckout = 19;
inline constexpr int kCheckCheckoutTooSoon = 24;

// Gate numbers of the gate-pass rows
inline constexpr int kTurngateKiosk = -1000;

// What the gate asks of other subsystems; each may be left empty (then: no overdue dues, a
// main gate, no relink, the booking is not checked in, no points).
struct GateHooks {
    // 0, or 9 when the member has overdue direct debits or instalments (at check-out: atExit).
    std::function<int(const TData&, int memberNumber, bool atExit)> hasOverdueDues;
    // The entrance of this station is a secondary network relay gate.
    std::function<bool(const TData&)> isSecondaryIPTurngate;
    // The inscription that entitles the member to a booking of the group on the day; 0 none.
    std::function<int(TData&, int memberNumber, int bookGroup, const QDate& day)> findInscriptionForBooking;
    // The member came for the booking line (its visit row and status); false when the line was
    // not checked in (gone, cancelled, its visit refused): the pass is refused then.
    std::function<bool(TData&, int bookingLineId)> checkinReservation;
    // The loyalty points of the booking line.
    std::function<void(TData&, int bookingLineId)> addReservationPoints;
    VisitHooks visit;
};

// The hooks with this program's booking check-in (silent, as at a gate) and the points of the
// booking; the entitlement and the dues tests stay as given.
GateHooks standardGateHooks(GateHooks hooks = {});

// One pass. Code is the check-in decision's: 0 admitted, minus a booking line's ID for an entry
// on that booking, above 0 a refusal. inscriptionId is the inscription the decision admitted on.
struct GatePass {
    int memberNumber = 0;
    int code = 0;
    bool checkout = false;
    std::optional<int> inscriptionId;
    QDateTime now = QDateTime::currentDateTime();
};

// Registers the pass in one transaction and opens the exit (through `door`, when given) after
// it committed (after the caller's, when it runs inside one). The final code: a refusal passed on
// unchanged, minus the booking line, 0, 8, 9, 10, 12, 19 or 24. A refusal writes and opens
// nothing. An entry on a booking holds the booking line from its check to the commit, so that a
// cancel or delete of another desk waits; a line found gone, cancelled or replaced refuses 12.
int ProcessGateVisit(TData& data, const GatePass& pass, const GateHooks& hooks = {}, DoorOpener* door = nullptr);

// The member's open basket payments (booked with the basket method, still open); without
// includeToday only those of days before `today`.
// What blocks an entry when BlockCheckin is on: the club-card debt (less today's club-card
// payments where set up), the bookings due (`withReservations`), the basket's items of earlier
// days (unless UseProdDueOnCheckoutOnly), and with AdvDue the memberships due and 9.00 for an
// overdue item (`hasOverdueDues`; empty: HasOverdueDues). It blocks above 0.0001.
Money EntryDuesTotal(const TData& data, int memberNumber, const QDate& today, bool withReservations,
                     const std::function<int(const TData&, int, bool)>& hasOverdueDues = {});
Money GetOverdueBasketDue(const TData& data, int memberNumber, bool includeToday, const QDate& today = QDate::currentDate());

// Whether a check-out may open the exit at this station: always, unless the entrance is a
// secondary network relay gate; then only when a resource behind that gate has a time slot today.
bool ExitGateMayOpen(const TData& data, const GateHooks& hooks, const QDate& today = QDate::currentDate());

// Appends a gate-pass row; its ID.
struct GatePassRow {
    QDate Visitdate;
    QTime VisTime;
    int Turngate = 0;
    QString Birthdate;
    QString CliName;
    int VisType = 0;
    int ClientID = 0;
    int CliIDMethod = 0;
    QString Reason;
    std::optional<Money> DueOnCheckin;
};
int addGatePass(TData& data, const GatePassRow& row);

// Deletes the passes of other days than `today` and those without a day, so that a gate
// screen opened today shows only today's. The number of passes deleted.
int clearPassesOfEarlierDays(TData& data, const QDate& today);

}  // namespace vd
