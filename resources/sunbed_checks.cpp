#include "resources/sunbed_checks.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
QVariant benchValue(const TData& data, int sunbedId, const QString& column) {
    const auto rows = selectRows(data, tbl::Sunbenches::TABLE, QStringLiteral("IDS = ?"), {sunbedId});
    return rows.empty() ? QVariant() : valueOf(rows.front(), column);
}
}  // namespace

int GetTanningMinutesKELVO(const TData& data, int memberNumber, int sunbedId) {
    const auto tanning = selectRows(data, tbl::Tanning::TABLE, QStringLiteral("PersNo = ?"), {memberNumber});
    if (tanning.empty()) return 0;
    const QVariantMap& t = tanning.front();
    for (int i = 1; i <= 8; ++i) {
        const QVariant id = valueOf(t, QStringLiteral("ID%1").arg(i));
        if (!id.isNull() && id.toInt() == sunbedId) return valueOf(t, QStringLiteral("Min%1").arg(i)).toInt();
    }
    const int skin = valueOf(t, QString(tbl::Tanning::SkinType)).toInt();
    if (skin < 1 || skin > 4) return 0;
    return benchValue(data, sunbedId, QStringLiteral("T%1").arg(skin)).toInt();
}

int GetSunbedActivationTime(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::ActivationTime)).toInt();
}

int GetSunbedCoolDownTime(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::CoolDownTime)).toInt();
}

bool IsSunbedInUse(const TData& data, int resId, const QDateTime& now) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ? AND StartTime <= ? AND EndOfSession > ?"),
        {resId, now.date(), srCANCELED, now.time(), now.time()});
    return n.toInt() > 0;
}

bool HasTanningBookingOnDate(const TData& data, int memberNumber, const QDate& day) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ?"),
        {memberNumber, day, srCANCELED});
    return n.toInt() > 0;
}

bool IsTanningWeekLimitReachedKELVO(const TData& data, int memberNumber, const QDate& day) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND Tanning = true AND Status <> ? "
                       "AND WeekNr = ? AND Year = ?"),
        {memberNumber, srCANCELED, day.weekNumber(), day.year()});
    const QVariant max = scalar(data.database(), QStringLiteral("SELECT MaxVisits FROM Tanning WHERE PersNo = ?"),
                                {memberNumber});
    return n.toInt() >= max.toInt();
}

int GetTanningMinutes(const TData& data, int memberNumber, int sunbedId) {
    return GetTanningMinutesKELVO(data, memberNumber, sunbedId);
}

bool IsTanningWeekLimitReached(const TData& data, int memberNumber, const QDate& day) {
    return IsTanningWeekLimitReachedKELVO(data, memberNumber, day);
}

bool IsSunbedBusyAfter(const TData& data, int resId, const QDate& day, const QTime& afterTime) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ? AND EndOfSession > ?"),
        {resId, day, srCANCELED, afterTime});
    return n.toInt() > 0;
}

QString GetSunbedName(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::Name)).toString();
}

QTime GetNextFullMinute(const QTime& now) {
    const QTime whole(now.hour(), now.minute());
    return whole.addSecs(60);
}

}  // namespace vd
