#pragma once
// The booking dialog's visit action: the client of a booking line checked in at the desk. The
// line moves to "came", the visit is registered on the inscription the booking uses (not
// counted when the booking paid for it in advance or a fitness check-in just counted it), the
// activity's visits on the inscription rise, and a member's or day visitor's booking is then
// confirmed or its session started, with the booking's loyalty points.
#include "core/base/money.h"
#include "desk/inscription_visits.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace vd {

class TData;

// A booking line as a check-in reads it.
struct CheckinLine {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    int cliType = 0;
    int cliNum = 0;
    int status = 0;
    int extStatus = 0;
    int subscrId = 0;
    int inscrType = 0;
    int resType = 0;
    int borrVisits = 0;
    int qty = 0;
    int qtyCame = 0;  // the persons recorded as come by its check-in
    std::optional<int> cancelType;
    Money borrMoney;
    Money borrCC;
    QString cliName;
    QDate resDate;
    QTime startTime;
};
// The line as stored now; nothing when it is gone.
std::optional<CheckinLine> ReadCheckinLine(const TData& data, int lineId);
// The line's check-in is done: it came (3 or 4), or, booked (5), its persons were recorded as come.
bool CheckinLineCame(const CheckinLine& line);

// The status a check-in gives a line of `status` in session state `extStatus`: reserved lines
// come (0 -> 3, 1 -> 4) when not confirmed yet or not come (0 or 5); a line that came or is
// booked keeps its status; nothing when the line cannot be checked in (cancelled, replaced, or
// its session confirmed, started or done).
std::optional<int> BookingVisitStatus(int status, int extStatus);

struct BookingVisitHooks {
    InscriptionVisitHooks visit;        // the registration on the inscription (messages, limits)
    std::optional<bool> secondaryGate;  // this check-in point is no main gate; empty: as set up
    bool checkinFormOpen = false;       // the desk's check-in form is open
    // The line's reservation ticket.
    std::function<void(TData&, int lineId)> printLineTicket;
    // What a VIP or a joinee is given back of what the booking borrowed.
    std::function<void(TData&, int lineId)> refundVIPBorrowing;
    // The booking confirmed for a session still to come; the session of a slot that has begun
    // started at once.
    std::function<void(TData&, int lineId, const QDateTime& now)> confirmArrival;
    std::function<void(TData&, int lineId, const QDateTime& now)> startLateArrival;
    // The loyalty points of the booking.
    std::function<void(TData&, int lineId)> addReservationPoints;
};
// The program's own steps where `hooks` leaves them empty.
BookingVisitHooks standardBookingVisitHooks(BookingVisitHooks hooks = {});

struct BookingVisitResult {
    bool checkedIn = false;        // the line's status was written
    bool claimed = false;          // this call claimed the line's check-in (its visit is this call's)
    int status = 0;                // the line's status afterwards
    bool visitRegistered = false;  // a visit was registered on the inscription
    bool sessionSteps = false;     // the booking was confirmed or its session started
    bool refused = false;          // the registration refused the visit: nothing changed
    int refusalMessage = 0;        // the message it showed, 0 none
};

// Checks the line in, in one transaction. The check-in of a line not come yet is claimed once
// (ClaimBookingLineCheckIn): of two desks checking it in at once, the one whose claim holds
// registers the visit, the other writes nothing and gets checkedIn false. A line that came
// already gets no second visit; checked in again, it is held with its partner line until the
// commit, so of two desks only the first refunds and confirms it (the other finds it confirmed
// and gets checkedIn false). A visit the inscription refuses leaves everything as it was
// (and, inside a caller's transaction, makes that transaction roll back).
BookingVisitResult AddBookingVisit(TData& data, int lineId, const BookingVisitHooks& hooks = {},
                                   const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
