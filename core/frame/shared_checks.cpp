/*
 * Works out message numbers and access decisions for its callers and shows nothing itself. The
 * reindex reminder rests on a calendar difference. The access check goes through its sources in a
 * fixed order: the stored hash, the masked code in IDS, the workstation's setting, then a code
 * computed from the registration number. A later source counts only when the earlier ones gave
 * nothing, and an exception on the way ends in refusal.
 */
#include "core/frame/shared_checks.h"

#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/db/error_log.h"
#include "core/db/number_series.h"
#include "core/users/users.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/frame/frame_log.h"

#include <exception>

namespace vd {

// Counts months first, then days: 31 January to 1 March 2023 starts as 2 months, but that lands on
// 31 March, past the end, so 1 month remains, and 28 February to 1 March adds 1 day. An invalid or
// reversed pair gives an all-zero span.
CalendarSpan calendarDifference(const QDate& from, const QDate& to) {
    CalendarSpan s;
    if (!from.isValid() || !to.isValid() || to < from) return s;
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // The last month counts only once its day of the month has been reached.
    if (from.addMonths(months) > to) --months;
    s.years = months / 12;
    s.months = months % 12;
    s.days = int(from.addMonths(months).daysTo(to));
    return s;
}

// Compares dates without the time of day: from 10 May, 12 May still gives 0 and 13 May gives 310.
// A last reindex in the future yields a zero span, hence no reminder.
int reindexReminderMessage(const QDateTime& lastReindex, const QDateTime& now) {
    if (!lastReindex.isValid()) return kReindexReminderMessage;
    const CalendarSpan s = calendarDifference(lastReindex.date(), now.date());
    return (s.days > 2 || s.months > 0 || s.years > 0) ? kReindexReminderMessage : 0;
}

// XOR with the same mask undoes itself, so both directions share one formula: 1234 becomes 24302,
// and 24302 becomes 1234 again.
int maskOverviewCode(int code) { return code ^ kOverviewCodeMask; }
int unmaskOverviewCode(int stored) { return stored ^ kOverviewCodeMask; }

OverviewCodeRule OverviewCodeRule::load(const IniFile& workstation, const IniFile& shippedDefaults) {
    const QString section = QStringLiteral("OverviewCode");
    auto number = [&](const char* key) -> qint64 {
        const QString k = QString::fromLatin1(key);
        // A key present in the workstation's file wins even when its text is not a number; it then
        // counts as 0.
        const std::optional<QString> text = workstation.value(section, k) ? workstation.value(section, k)
                                                                            : shippedDefaults.value(section, k);
        bool ok = false;
        const qint64 n = text ? text->trimmed().toLongLong(&ok) : 0;
        return ok ? n : 0;
    };
    OverviewCodeRule rule;
    rule.factor = number("Factor");
    rule.offset = number("Offset");
    rule.modulus = number("Modulus");
    return rule;
}

OverviewCodeRule OverviewCodeRule::installation() {
    return load(IniFile::load(iniFilePath()), IniFile::load(shippedDataFolder() + QStringLiteral("overview_code.ini")));
}

std::optional<int> OverviewCodeRule::codeFor(int registrationNumber) const {
    // Settings past these sizes could overflow the arithmetic; such a rule is no rule.
    constexpr qint64 kLimit = qint64(1) << 30;
    if (!valid() || modulus > kLimit || qAbs(factor) > kLimit || qAbs(offset) > kLimit) return std::nullopt;
    const qint64 n = qAbs(qint64(registrationNumber));
    // The remainder takes the sign of the left side: (12 × 7 - 100) % 50 is -16, and adding the
    // modulus gives 34.
    const qint64 code = (n * factor + offset) % modulus;
    return int(code < 0 ? code + modulus : code);
}

int defaultOverviewCode(int registrationNumber) {
    return OverviewCodeRule::installation().codeFor(registrationNumber).value_or(-1);
}

std::optional<int> overviewAccessCode(TData& data, const IniFile& ini) {
    const QVariant stored = scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT ANr FROM IDS"), 1));
    if (stored.isValid() && !stored.isNull()) return unmaskOverviewCode(stored.toInt());
    if (const auto setting = ini.value(QStringLiteral("Settings"), QStringLiteral("OverviewCode"))) {
        // A setting that is not an integer falls through to the rule.
        if (const auto code = parseIniInteger(setting->trimmed())) return *code;
    }
    const OverviewCodeRule rule = OverviewCodeRule::load(ini, IniFile::load(shippedDataFolder() + QStringLiteral("overview_code.ini")));
    const std::optional<int> code = rule.codeFor(data.registrationRowId());
    if (!code) qCWarning(lcFrame).noquote() << "no overview access code is stored and the installation sets no rule for one";
    return code;
}

bool CheckOverviewAccessCode(TData& data, const IniFile& ini, const QString& typed) {
    bool ok = false;
    int number = typed.trimmed().toInt(&ok);
    if (!ok) number = 0;
    try {
        // A code stored by the settings is kept only as its salted hash.
        const StoredOverviewCode stored = ReadOverviewCode(data.database());
        // Hashing the parsed number instead of the typed text makes 0042 equal to 42. Once a hash
        // exists, the masked code is not consulted.
        if (!stored.hash.isEmpty()) return matchPassword(stored.hash, QString::number(number)) == PasswordMatch::Hash;
        return number == overviewAccessCode(data, ini);
    } catch (const std::exception& e) {
        // Without the stored code nobody is let in.
        logError(e, lcFrame(), QStringLiteral("the overview access code could not be read"));
        return false;
    }
}

bool CheckOverviewAccessCode(TData& data, const QString& typed) {
    return CheckOverviewAccessCode(data, IniFile::load(iniFilePath()), typed);
}

}  // namespace vd
