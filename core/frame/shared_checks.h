#pragma once
// Small shared services that the login, the main window and other subsystems call: the
// reminder to reindex the database and the access code of the sensitive overview screens.
// What is shown to the user is returned as a message number; the caller shows it
// (core/ui/message_boxes.h).
#include <QDate>
#include <QDateTime>
#include <QString>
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

// The overview access code. The settings store it as a salted one-way hash (IDS.ANrHash);
// older data kept it masked (IDS.ANr = code XOR the mask), which still opens until the next
// save of the settings replaces it. Neither stored means the default code: the setting "OverviewCode" (section "Settings") when
// the workstation has one, else the code derived from the club's registration number by the
// installation's rule.
constexpr int kOverviewCodeMask = 0x5A3C;
int maskOverviewCode(int code);
int unmaskOverviewCode(int stored);

// The rule of the default code: registration number × factor + offset, modulo the modulus.
// Its values are settings of the installation: section "OverviewCode" of the workstation's ini
// file (keys Factor, Offset, Modulus), each key falling back to the defaults shipped as
// overview_code.ini in the program's data folder. Without a modulus above 0 there is no rule.
struct OverviewCodeRule {
    qint64 factor = 0;
    qint64 offset = 0;
    qint64 modulus = 0;

    static OverviewCodeRule load(const IniFile& workstation, const IniFile& shippedDefaults);
    // From the workstation's ini file and the shipped defaults.
    static OverviewCodeRule installation();
    bool valid() const { return modulus > 0; }
    std::optional<int> codeFor(int registrationNumber) const;
};
// The default code of a registration number by the installation's rule; -1 without a rule.
int defaultOverviewCode(int registrationNumber);
// The code the overview screens ask for; nothing when there is neither a stored code, nor a
// setting, nor a rule (then no typed number opens them).
std::optional<int> overviewAccessCode(TData& data, const IniFile& ini);
// True when `typed` (the main window's user box; a text that is not a number counts as 0) is
// the overview access code. Never throws: a database error refuses.
bool CheckOverviewAccessCode(TData& data, const QString& typed);
bool CheckOverviewAccessCode(TData& data, const IniFile& ini, const QString& typed);

}  // namespace vd
