#pragma once
// Series booking: one client (a member, a client group with a line per member, or a day
// visitor) on weekly start times of one resource over a period, and taking such bookings away
// again. The series is checked occurrence by occurrence first (blocked, no room, a holiday);
// then every occurrence is written in a transaction of its own through BookClient and its
// claim, so one another desk filled after the check is refused and listed, never overbooked, and
// a client group's occurrence is booked whole or not at all.
#include "reservations/member_booking.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgQuantityEmpty = 14;
inline constexpr int kMsgSeriesCounts = 93;        // %1 possible, %2 not possible
inline constexpr int kMsgSeriesBooked = 94;        // %1 occurrences booked
inline constexpr int kMsgSeriesConfirmUnbook = 106;
inline constexpr int kMsgSeriesWaitingList = 320;  // put the others on the waiting list?
inline constexpr int kMsgSeriesUnbookWaiting = 325;
inline constexpr int kMsgSeriesOutsideActivity = 351;
inline constexpr int kMsgSeriesOccurrenceFailed = 7060;  // %1 the error
inline constexpr int kMsgSeriesUnbookingsDone = 7061;    // %1 unbookings
inline constexpr int kMsgSeriesStopped = 7190;           // not booked: the series was stopped before it

// The resource as the series reads it.
struct SeriesResource {
    int id = 0;
    QString name;
    int bookGroup = 0;
    std::optional<int> maxQty;  // empty: no limit
    bool resComplete = false;
    bool isActivity = false;
    QDate startDate, endDate;   // an activity's period
    QTime start, end;           // opening hours
    int tickSeconds = 0;        // the booking group's slot length
};
std::optional<SeriesResource> ReadSeriesResource(const TData& data, int resId);

// The resources the window offers: active and visible, an activity only while it has not
// ended, in name order; with `bookGroup` only that booking group's, with `onlyResId` that one.
// An activity is shown when the period meets its own dates, named with them and the short
// names of its weekdays (captions 957 to 963).
struct SeriesResourceChoice {
    int id = 0;
    QString text;
};
std::vector<SeriesResourceChoice> ListSeriesResources(const TData& data, const QDate& from, const QDate& to, const QDate& today,
                                                      int bookGroup = 0, int onlyResId = 0);

// The start times of the grid per weekday (0 the first day of the ISO week .. 6 Sunday), in
// column order.
using WeekTimes = std::array<std::vector<QTime>, 7>;
// A resource's start times: from its opening by its slot length while before its closing minus
// ten seconds, none in a break (from its start to a second before its end).
std::vector<QTime> OfferedStartTimes(const QTime& open, const QTime& close, int tickSeconds, const std::vector<ResourceBreak>& breaks);
// The grid of a resource: an activity's schedule rows by weekday, else the offered times on
// every weekday.
WeekTimes SeriesGridTimes(const TData& data, const SeriesResource& res);

struct SeriesOccurrence {
    QDate date;
    QTime start;
    bool operator==(const SeriesOccurrence&) const = default;
};
// "dd.MM.yyyy hh:mm", as the lists show an occurrence.
QString OccurrenceText(const SeriesOccurrence& o);

// The occurrences of the selected times from `from` to `to`: by date, then in column order; an
// activity's only within its period. Walked by calendar date, so a change to or from summer time
// neither loses nor doubles a day and every occurrence keeps its clock time.
std::vector<SeriesOccurrence> ExpandSeries(const SeriesResource& res, const QDate& from, const QDate& to, const WeekTimes& selected);
// A renewal's series: one weekday at one start time.
std::vector<SeriesOccurrence> ExpandRenewalSeries(const SeriesResource& res, const QDate& from, const QDate& to, int weekday,
                                                  const QTime& start);

// Whether `quantity` places fit on the occurrence: never on a blocked slot; within the
// resource's MaxQty beside the places taken (an empty MaxQty: no limit). A hint: the claim in
// the writing decides.
bool CanBookOccurrence(const TData& data, const SeriesResource& res, int quantity, const SeriesOccurrence& o);

// The quantity typed: 0 when it is empty or no number.
int SeriesQuantity(const QString& text);

struct SeriesCheck {
    std::vector<SeriesOccurrence> possible;
    std::vector<SeriesOccurrence> notPossible;  // full, blocked or a holiday
    std::vector<SeriesOccurrence> holidays;     // those of notPossible on a holiday
    // The occurrences of `possible` on which the check found no slot: one is tried by making it
    // first (found after all when another desk made it since).
    std::set<std::pair<QDate, QTime>> withoutSlot;
    // The slots the check found for `possible`, as it read them.
    std::map<std::pair<QDate, QTime>, AtomRow> found;
};
// Tests every occurrence; a renewal's holidays are left out altogether. `holidaysOf`: the
// holidays of a period as the caller keeps them; nothing: read here.
SeriesCheck CheckSeries(const TData& data, const SeriesResource& res, int quantity, const std::vector<SeriesOccurrence>& occurrences,
                        bool renewal = false, const std::function<std::set<QDate>(const QDate&, const QDate&)>& holidaysOf = {});

// Whom the series books.
struct SeriesClient {
    int kind = 0;          // 0 member, 1 client group, 2 day visitor
    int memberNumber = 0;
    int groupId = 0;
    HeldDayVisitor visitor;
};

// What the window holds when a button is pressed.
struct SeriesRequest {
    int resId = 0;
    SeriesClient client;
    QString quantityText;
    QDate from, to;
    WeekTimes selected;
    // Opened for an inscription: its contract reservations are written with the occurrences and
    // the quantity follows the resource.
    bool contractMode = false;
    int contractInscriptionId = 0;
    // A renewal: one weekday at one time, nothing asked (its 320 comes answered) and no list.
    bool renewal = false;
    int renewWeekday = 0;
    QTime renewStart;
    bool renewalWaitingList = false;  // 320 as the renewal asked it beforehand
};

// The window's boxes.
struct SeriesUi {
    std::function<void(int message, const QStringList& args)> tell;
    std::function<bool(int message, const QStringList& args)> ask;  // Yes; no hook: No
    // The list of occurrences not booked; true for book anyway (offered with `showAnyway`).
    std::function<bool(const QStringList& items, bool showAnyway)> showNotBooked;
    // Before each occurrence is written (done of total): false stops the series there, the
    // occurrences written so far kept and the others listed as not booked (7190). No hook: it
    // runs to the end.
    std::function<bool(int done, int total)> progress;
};

struct SeriesRefusal {
    SeriesOccurrence occurrence;
    int message = 0;
    QStringList args;
};
struct SeriesRunResult {
    int stopMessage = 0;   // the refusal that stopped the run before anything was written
    bool went = false;     // the writing ran
    SeriesCheck check;
    std::vector<int> lineIds;        // the lines booked (a group's: its group lines)
    std::vector<SeriesRefusal> refused;  // occurrences refused while writing, listed
    int waiting = 0;       // waiting-list entries made
    bool cancelled = false;  // stopped through the progress hook
};

// The check button: 14, the member's age and gender limits (a client group's: the first refusal's
// message, then the list of the members refused), 351, then 93 and the list without book
// anyway. Nothing is written.
SeriesRunResult CheckSeriesRun(TData& data, const SeriesRequest& request, const SeriesUi& ui, const QDate& today);

// The book button: 371 for a member with open no-show penalties or unpaid reservations (through
// `hooks.addNoShowPenalties`), the checks of the check button, 93 and the list with book anyway
// (closing it stops), 320 asked once before anything is written (Yes: the occurrences that
// cannot be booked go on the waiting list, and so do those another desk fills before they are
// written), then 168 once when an occurrence would book a member without inscription (Yes books
// them all, No leaves those unwritten and listed). Then every occurrence in a transaction of its
// own, in which nothing is asked: the slot made when missing, the line through BookClient with
// its claim (a member's line takes the quantity typed), price, inscription and client rules, a
// contract's reservation with it; a refusal (103 among them) or an error leaves that occurrence
// unwritten and listed. A client group's occurrence is booked whole or not at all; a member who
// has his own line on the slot keeps it. 94 with the occurrences booked, then the list of those
// refused.
SeriesRunResult BookSeriesRun(TData& data, const SeriesRequest& request, const SeriesUi& ui, const MemberBookingHooks& hooks,
                              const QDateTime& now);

// Unbooking one occurrence; true when something was taken away. A member's line is cancelled
// with what it borrowed given back and its places counted again once; a day visitor's line (the
// one of his number, else of his name) is deleted with its give-back and recount; a client
// group's lines that are not cancelled, the group's and its members', are deleted with their
// give-back (a cancelled line stays) and the places counted again.
bool UnbookClientOccurrence(TData& data, const SeriesResource& res, const SeriesClient& client, const SeriesOccurrence& o,
                            const QDateTime& now);
bool UnbookGroupOccurrence(TData& data, const SeriesResource& res, int groupId, const SeriesOccurrence& o);
bool UnbookWaitingEntry(TData& data, const SeriesResource& res, const SeriesClient& client, const SeriesOccurrence& o);

// The unbook button: 106; every selected occurrence of the period, untested; "%1 unbookings
// done"; for a single client 325 and the waiting-list entries likewise. The unbookings made.
int UnbookSeriesRun(TData& data, const SeriesRequest& request, const SeriesUi& ui, const QDateTime& now);

}  // namespace vd
