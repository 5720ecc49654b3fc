#pragma once
// Small shared services that the login, the main window and other subsystems call: the
// reminder to reindex the database, the payment method of the token system, the visit-detail
// row, and the access code of the sensitive overview screens. What is shown to the user is
// returned as a message number; the caller shows it (core/ui/message_boxes.h).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace vd {

class IniFile;
class TData;

// The calendar difference from `from` to `to` in whole years, months and days: a month counts
// once its day of the month has been reached, a year once its month and day have.
struct CalendarSpan {
    int years = 0;
    int months = 0;
    int days = 0;
};
CalendarSpan calendarDifference(const QDate& from, const QDate& to);

// The reindex reminder: message 310 when the last reindex is more than two days, or at least
// a month, old; 0 when it is recent enough. A database that was never reindexed is reminded.
constexpr int kReindexReminderMessage = 310;
int reindexReminderMessage(const QDateTime& lastReindex, const QDateTime& now);

// The token system's payment method (Type 7). With `useTokenSystem` on and no such method, a
// row is added (named by caption 1818, taken from main, closes the pay screen, no ticket, no
// points) and its ID returned, so that the caller can show the payment-method editor on it.
// Nothing when the system is off or a method exists.
constexpr int kTokenPayMethodType = 7;
std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem);

// Appends one event row of the visit `visitId`: the time of day, the event type, and the
// inscription and reservation only when they are above 0. Throws DbError when the visit does
// not exist or the row cannot be written.
int AddVisitDetail(TData& data, int visitId, int subscrId, int vType, int resId,
                   const QTime& now = QTime::currentTime());

// The overview access code. The counters table keeps it masked (IDS.ANr = code XOR the mask);
// an empty ANr means the default code, derived from the club's registration number, which an
// installation may replace by the setting "OverviewCode" (section "Settings").
constexpr int kOverviewCodeMask = 0x5A3C;
int maskOverviewCode(int code);
int unmaskOverviewCode(int stored);
int defaultOverviewCode(int registrationNumber);
// The code the overview screens ask for.
int overviewAccessCode(TData& data, const IniFile& ini);
// True when `typed` (the main window's user box; a text that is not a number counts as 0) is
// the overview access code. Never throws: a database error refuses.
bool CheckOverviewAccessCode(TData& data, const QString& typed);
bool CheckOverviewAccessCode(TData& data, const IniFile& ini, const QString& typed);

}  // namespace vd
