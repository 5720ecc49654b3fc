#include "core/frame/shared_checks.h"

#include "core/base/app_paths.h"
#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <exception>

namespace vd {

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

int reindexReminderMessage(const QDateTime& lastReindex, const QDateTime& now) {
    if (!lastReindex.isValid()) return kReindexReminderMessage;
    const CalendarSpan s = calendarDifference(lastReindex.date(), now.date());
    return (s.days > 2 || s.months > 0 || s.years > 0) ? kReindexReminderMessage : 0;
}

std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem) {
    if (!useTokenSystem) return std::nullopt;
    QSqlDatabase db = data.database();
    if (scalar(db, QStringLiteral("SELECT ID FROM PaymentMethods WHERE Type = ?"), {kTokenPayMethodType}).isValid())
        return std::nullopt;
    // The stored name is the caption's text itself, without a caption-debugging prefix.
    const QString name = lookupText(TextTable::Captions, 1818, currentLanguage()).value_or(QString());
    namespace pm = tbl::PaymentMethods;
    const QVariant id = insertRow(data, pm::TABLE,
                                  {{pm::Type, kTokenPayMethodType}, {pm::Name, name}, {pm::SubsFromMain, true},
                                   {pm::deleted, false}, {pm::ClosePayScreen, true}, {pm::PrintTicket, false},
                                   {pm::GivePoints, false}});
    data.notifyChanged(pm::TABLE);
    return id.toInt();
}

int AddVisitDetail(TData& data, int visitId, int subscrId, int vType, int resId, const QTime& now) {
    QSqlDatabase db = data.database();
    if (visitId <= 0 || !scalar(db, QStringLiteral("SELECT ID FROM Visits WHERE ID = ?"), {visitId}).isValid())
        throw DbError(QStringLiteral("There is no visit %1 for the visit detail.").arg(visitId));
    const QVariant nullInt{QMetaType(QMetaType::Int)};
    namespace vdt = tbl::VisitDetails;
    const int id = insertRow(data, vdt::TABLE,
                             {{vdt::VisitID, visitId}, {vdt::VTime, now}, {vdt::VType, vType},
                              {vdt::SubscrID, subscrId > 0 ? QVariant(subscrId) : nullInt},
                              {vdt::ResID, resId > 0 ? QVariant(resId) : nullInt}})
                       .toInt();
    data.notifyChanged(vdt::TABLE);
    return id;
}

int maskOverviewCode(int code) { return code ^ kOverviewCodeMask; }
int unmaskOverviewCode(int stored) { return stored ^ kOverviewCodeMask; }

int defaultOverviewCode(int registrationNumber) {
    const qint64 n = qAbs(qint64(registrationNumber));
    return int((n * 37 + 4711) % 100000);
}

int overviewAccessCode(TData& data, const IniFile& ini) {
    const QVariant stored = scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT ANr FROM IDS"), 1));
    if (stored.isValid() && !stored.isNull()) return unmaskOverviewCode(stored.toInt());
    if (const auto setting = ini.value(QStringLiteral("Settings"), QStringLiteral("OverviewCode"))) {
        if (const auto code = parseIniInteger(setting->trimmed())) return *code;
    }
    return defaultOverviewCode(data.registrationRowId());
}

bool CheckOverviewAccessCode(TData& data, const IniFile& ini, const QString& typed) {
    bool ok = false;
    int number = typed.trimmed().toInt(&ok);
    if (!ok) number = 0;
    try {
        return number == overviewAccessCode(data, ini);
    } catch (const std::exception&) {
        return false;
    }
}

bool CheckOverviewAccessCode(TData& data, const QString& typed) {
    return CheckOverviewAccessCode(data, IniFile::load(iniFilePath()), typed);
}

}  // namespace vd
