#pragma once
// A day's bookings by client name, and the members who did not show up for their bookings a
// number of times since a date, with the punishment of one of them: his future bookings
// cancelled, his counted no-shows marked as dealt with (Refunded).
#include "reservations/booking_cancel.h"
#include "reservations/cancel_giveback.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <vector>

namespace vd {

class TData;
struct TUser;

// One booking line of the day list.
struct DayBookingRow {
    int id = 0;
    QTime startTime;
    QString cliName;
    QString resName;  // the resource's name
    int qtyBooked = 0;
    QDate bookDate;
};

// The booking lines of `day` by client name (letter case ignored), then start, client groups'
// lines left out; with `racketGroup` above 0 only lines of resources of that racket group (a line
// whose resource is gone is then not shown).
std::vector<DayBookingRow> ReadDayBookings(const TData& data, const QDate& day, int racketGroup);

// Where the day list's search moves to: the first row whose client name is at or after `text`
// in upper case (rows in the order ReadDayBookings gives them); -1 for an empty text or when
// every name comes before it.
int FindDayBookingRow(const std::vector<DayBookingRow>& rows, const QString& text);

// The first day the no-show page counts from when it opens: three months before today, the same
// day of the month or the month's last day.
QDate DefaultNoShowsFrom(const QDate& today);

// A no-show: a member's own line (client type 0, member number above 0) of a day from `from` up
// to the day before `today`, never confirmed (ExtStatus vsNOTCONFIRMED) or closed as not done
// (vsNOTDONE), not cancelled, not checked in (a line that came never counts, whatever its session
// state says) and not marked Refunded.
struct NoShowRow {
    int id = 0;
    int cliNum = 0;
    QString cliName;
    QDate resDate;
    QTime startTime;
    QString activity;  // the resource's name
    int count = 0;     // the member's no-shows since `from`
};

struct NoShowsStatement {
    QString sql;
    QVariantList params;
};
// The one statement of the no-show list: the no-shows of the members who have at least
// `minTimes` of them, by client name, day and start, each with his count, in one pass over the
// lines of the range.
NoShowsStatement NoShowsQuery(const QDate& from, const QDate& today, int minTimes);
// Its rows; nothing for `minTimes` 0 or less.
std::vector<NoShowRow> ReadNoShows(const TData& data, const QDate& from, const QDate& today, int minTimes);

// Where the no-show list's search moves to: the first row whose client name starts with the
// trimmed `text`, letter case ignored; -1 when none does or the text is empty.
int FindNoShowRow(const std::vector<NoShowRow>& rows, const QString& text);

inline constexpr int kMsgConfirmPunishNoShows = 323;
inline constexpr int kMsgNoShowsPunished = 324;  // %1 bookings cancelled, %2 from which day
inline constexpr int kMsgNoRightPunishNoShows = 7015;

struct PunishNoShowsHooks {
    // Asked (kMsgConfirmPunishNoShows) before anything is read or written; true goes on.
    std::function<bool()> confirm;
    // Told the outcome (kMsgNoShowsPunished's text) after the commit.
    std::function<void(const QString& text)> tell;
    // Told that the user lacks the right (kMsgNoRightPunishNoShows).
    std::function<void(int message)> refuse;
    GiveBackHooks giveBack = standardGiveBackHooks();
};

struct PunishNoShowsResult {
    bool done = false;       // the user had the right and said yes
    int futureBookings = 0;  // K: his bookings after today that were not cancelled
    int cancelled = 0;
    int marked = 0;          // no-shows marked Refunded
};

// Punishes the member `cliNum` for his no-shows since `from`: with the right and a yes, every
// booking line of his after today's date that is not cancelled is cancelled in time through
// CancelSecondPlayers (what it borrowed given back, the slot recounted, second players freed, the
// line kept as cancelled, cancel type 0); today's bookings stay. His edit log gets the outcome
// text (message 324 with the number and tomorrow's date) when he is a stored member, and, when
// any booking was cancelled, his no-shows counted since `from` are marked Refunded. All in one
// transaction; the outcome is told after it. A number that is no stored member still has his
// bookings cancelled: telling "K cancelled" and marking his no-shows while cancelling nothing
// would report as done what was not.
PunishNoShowsResult PunishNoShows(TData& data, int cliNum, const QDate& from, const QDateTime& now, const PunishNoShowsHooks& hooks,
                                  const TUser& user);

}  // namespace vd
