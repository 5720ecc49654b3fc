#pragma once
// A member's stop periods (freezes): their save by one of five methods, their end when the
// member comes back, their delete, and which of them the member page lists. Every save, end and
// delete is one transaction, and each records what it changed (StopPeriodChanges), so that an
// end or a delete undoes exactly that: a booked or paid row is never changed back, a row the stop
// never moved is never moved back.
#include "core/base/money.h"
#include "memberships/inscription_rules.h"

#include <QDate>
#include <optional>

namespace vd {

class TData;

inline constexpr int kMsgStopNoReason = 14;             // also: the months field is empty
inline constexpr int kMsgStopNoMethod = 119;
inline constexpr int kMsgStopNeedsMonthInscription = 294;
inline constexpr int kMsgConfirmDeleteStop = 124;
inline constexpr int kMsgLogStopEntered = 213;
inline constexpr int kMsgLogStopDeleted = 214;
inline constexpr int kMsgStopOverlaps = 5440;
inline constexpr int kMsgStopAllowanceUsedUp = 5441;     // nothing was recorded
inline constexpr int kMsgStopShortened = 5442;           // %1: the days left
inline constexpr int kMsgStopChangedElsewhere = 5443;
inline constexpr int kMsgStopEndsBeforeStart = 5444;
inline constexpr int kMsgStopRenewalKept = 5500;         // %1: the inscription a fixed-price stop renewed

// How a stop acts (StopPeriods.Method).
enum StopMethod : int {
    kStopShift = 0,       // the inscriptions holding its first day are extended by its days
    kStopXMonths = 1,     // the next N open instalments are waived
    kStopRecalc = 2,      // the instalments lose the value of the stopped days
    kStopFixedPrice = 3,  // one instalment per 30 stopped days is charged at the stop price
    kStopShiftPay = 4,    // extended as a shift, and the open instalments move N months later
};

// What the club's settings say to the stops.
struct StopPeriodSettings {
    int countryCode = 0;            // 13: a shift extends only the first inscription
    Money stopperPrice;             // price of one stopped month (fixed price)
    int maxStopDaysPerYear = 0;     // fixed price: most days credited per calendar year; 0 no cap
    PaymentDaySettings paymentDays;
};
// The settings as the workstation and the club's registration hold them now.
StopPeriodSettings StopPeriodSettingsOf(TData& data);

struct StopPeriodRequest {
    int member = 0;
    int reason = 0;                // Returns.ID of group 3; 0: none chosen
    int method = -1;               // StopMethod; -1: none chosen
    QDate from;
    QDate until;                   // the last stopped day (ignored while the stop waits for the check-in)
    bool onCheckin = false;        // open until the next check-in (methods 0, 1 and 2 only)
    std::optional<int> months;     // methods 1 and 4: N; none while the field is empty
    int currentInscription = 0;    // the inscription the page shows, for a member with none valid today
    QDate today = QDate::currentDate();
};

struct StopPeriodSaveResult {
    int message = 0;               // a refusal: nothing was written and the form stays open
    int stopId = 0;                // the stop recorded; 0 when none was
    int days = 0;                  // days stopped (a shift after the inscription's allowance)
    int notice = 0;                // kMsgStopShortened / kMsgStopAllowanceUsedUp: tell after the save
    int bookingsCancelled = 0;
};

// Saves a new stop of the member in one transaction. The member is claimed (his row locked)
// before the checks that count his stops: the inscription's stop allowance (MaxStop, shift stops)
// and the refusal of a stop overlapping another one.
StopPeriodSaveResult SaveStopPeriod(TData& data, const StopPeriodRequest& request, const StopPeriodSettings& settings);

struct StopPeriodDeleteResult {
    bool deleted = false;          // false: it was gone already (another desk deleted it)
    int notice = 0;                // kMsgStopRenewalKept: tell after the delete
    int keptInscription = 0;       // the renewal the notice names
    explicit operator bool() const { return deleted; }
};
// Deletes the stop and undoes what it recorded, in one transaction, with the edit-log line. An
// inscription a fixed-price stop renewed goes again (through the inscription's own delete, the
// old one no longer marked renewed) while nothing has been paid, booked, invoiced, visited or
// booked on it and it was not renewed in turn; otherwise it stays and the result says so. An
// inscription that follows one the stop extended, starting on the day after the extended end
// (a renewal made since), moves back with it, its open rows too.
StopPeriodDeleteResult DeleteStopPeriod(TData& data, int stopId);

// Ends the member's stop period that waits for his next check-in, as a check-in would: its last
// stopped day is the one before `day` (so that he may come in on `day`), or `day` itself when it
// began on that day, and it waits no longer. The end claims the stop (it still waits) in its own
// update, and only the desk that claimed it settles it: a shift stop extends the inscriptions
// that hold its first day by its days, at most by what the stop allowance (MaxStop) of the
// inscription holding that day has left, counted under the member's claim (the record keeps the
// real last day); a recalc stop gives back its waived instalments but the value of the stopped
// days, less what rows paid or booked meanwhile keep of it. False when he has none (or another
// desk ended it first).
bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day = QDate::currentDate());
// Ends the member's stop period that holds him on `day` (one waiting for his check-in, or one
// whose last day is not before `day`, the latest begun) with the same last day as above. A shift
// or recalc stop with a last day ended early takes back what its lost days had given
// (inscription days, the recalc value), so its effect stays in step with its record; a fixed-price
// or x-months stop only gets its new last day and keeps its credited days and waived rows.
// False when he has none.
bool EndActiveStopPeriod(TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// Whether the member page lists a stop period from `dateFrom` to `dateUntil` on `today`. Old,
// closed stops of earlier years drop out of the list: one is hidden when it began and ended in a
// year before today's, more than 90 days have passed since its first day and more than 60 since
// its last (each counted with both days, today's included). `showAll` (the page's show-all box
// ticked, or the stop-period editor open) lists every stop, and one without an end (`dateUntil`
// empty) is always listed. A stop without a first day counts as begun long ago.
bool IsStopPeriodListed(const QDate& dateFrom, const QDate& dateUntil, const QDate& today, bool showAll);

// One stop as the page lists it.
struct StopPeriodListRow {
    int ID = 0;
    QDate DateFrom;
    QDate DateUntil;
    bool OnCheckin = false;
    int Method = 0;
    std::optional<int> SkipPayments;
    int DaysForReduction = 0;
    int StopReason = 0;
    int days() const;  // both days counted; 0 while open
};
// The member's stops by first day (then in the order they were made), those IsStopPeriodListed lists.
std::vector<StopPeriodListRow> ListedStopPeriods(const TData& data, int memberNumber, const QDate& today, bool showAll);

}  // namespace vd
