#pragma once
// Small shared services that the login, the main window and other subsystems call: the
// reminder to reindex the database and the access code of the sensitive overview screens.
// What is shown to the user is returned as a message number; the caller shows it
// (core/ui/message_boxes.h).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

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
