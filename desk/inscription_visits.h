#pragma once
// A visit counted on one of the member's inscriptions by the kiosk, the manual desk, the cash
// register's check-in, the booking check-in and the staff's add-visit dialog: the counters, the
// weekly and monthly limits, the question before a second visit of the day, and the merge into
// the member's running fitness visit.
#include "desk/visit_rows.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

namespace vd {

class TData;

// Messages of a registration
inline constexpr int kMsgSecondVisitToday = 81;
inline constexpr int kMsgWeekLimitReached = 74;
inline constexpr int kMsgMonthLimitReached = 91;
inline constexpr int kMsgInscriptionNotValidToday = 3650;

struct InscriptionVisitHooks {
    VisitHooks visit;
    std::function<bool(int message)> confirm;   // a yes/no question by number; empty: yes
    std::function<void(int message)> showInfo;  // a message by number
    bool checkinScreenOpen = false;  // the self check-in screen counts NoVisFit visits
    bool kioskOpen = false;          // the reservation kiosk: refusals are not shown here (the kiosk shows them)
    int userId = 0;                  // the logged-in user, for staff registrations
};

struct InscriptionVisit {
    int memberNumber = 0;
    int inscriptionId = 0;
    bool datesOnly = false;   // only the dates count (no bonus days, no weekly or monthly limits)
    int visitType = 0;        // Visits.VisitType
    int resId = 0;            // the booking's resource, 0 none
    QDate visitDate = QDate::currentDate();
    bool askRepeat = false;   // ask before a second visit of the day
    bool noCount = false;     // register without counting on the inscription
    QDateTime now = QDateTime::currentDateTime();
    // The member's newest visit of the day (LatestVisitOfDay, 0 none) when the caller decided on
    // this one. Given, and a visit of his written since, that desk or gate took the pass: nothing
    // is written or counted, and `takenBy` names that visit.
    std::optional<int> visitSeen;
};

struct InscriptionVisitResult {
    bool registered = false;     // a visit row was written or updated
    int message = 0;             // the refusal, 0 none
    std::optional<int> visitId;  // the row written or merged into
    bool merged = false;
    bool counted = false;
    std::optional<int> takenBy;  // the visit another desk or gate wrote since the caller decided
};

// Counts the visit and writes (or merges) its visit row with its detail, in one transaction that
// claims the member's visits (ClaimMemberVisits) before it locks the inscription.
// An inscription not valid on the day (before its start, past its end and bonus days, its visits
// used up) is refused with message 3650 and nothing is written.
InscriptionVisitResult RegisterInscriptionVisit(TData& data, const InscriptionVisit& visit, const InscriptionVisitHooks& hooks = {});

// A visit counted on one of the member's memberships (the manual desk's check-in on the
// membership list): the membership must have started, not ended and have visits left; VisitsDone
// grows (by NoVisFit while the self check-in screen is open); the visit row takes the membership
// type's name and no visit detail. The same rules as above for the fitness merge, noCount and the
// refusal with message 3650, in one transaction.
struct MembershipVisit {
    int memberNumber = 0;
    int membershipId = 0;
    int visitType = 0;
    QDate visitDate = QDate::currentDate();
    bool noCount = false;
    QDateTime now = QDateTime::currentDateTime();
    std::optional<int> visitSeen;  // as for an inscription
};
InscriptionVisitResult RegisterMembershipVisit(TData& data, const MembershipVisit& visit, const InscriptionVisitHooks& hooks = {});

// The visit row of a kiosk booking made without inscription (visit type 2), merged into the
// member's running visit within SubtractFromFitness hours, with its detail; the row's ID.
int AddVisitRecord(TData& data, int memberNumber, int resId, const QDate& visitDate, const VisitHooks& hooks = {},
                   const QDateTime& now = QDateTime::currentDateTime());

// The member's bookings on the inscription in the ISO week of `now` still to come: later days,
// or today outside the window of the booking checked in now (its start within ComeAfter minutes
// before and ComeBefore minutes after now); cancelled and replaced ones and those confirmed or
// started already left out.
int CountWeeklyBookingsOfInscription(const TData& data, int memberNumber, int inscriptionId,
                                     const QDateTime& now = QDateTime::currentDateTime());

// The resource takes no club-card credit, or does not exist.
bool ResourceRefusesClubCard(const TData& data, int resourceId);

}  // namespace vd
