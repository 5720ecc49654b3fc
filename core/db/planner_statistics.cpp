#include "core/db/planner_statistics.h"

#include "core/db/db_log.h"
#include "core/db/sql.h"

namespace vd {

namespace {
const QString kInfo = QStringLiteral("SchemaInfo");
const QString kDay = QStringLiteral("statistics_day");     // Julian day of the last gathering
const QString kMaxAge = QStringLiteral("statistics_days");  // the club's limit, in days

// Rows SQLite reads of each index: enough to tell an index that narrows to a client's rows from
// a flag with two values, and quick on millions of rows.
constexpr int kSqliteAnalysisLimit = 1000;

QVariant readInfo(const QSqlDatabase& db, const Dialect& d, const QString& name) {
    return scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(d.ident(QStringLiteral("Value")), d.ident(kInfo), d.ident(QStringLiteral("Name"))),
                  {name});
}
}  // namespace

void gatherPlannerStatistics(const QSqlDatabase& db, const Dialect& d, const QDate& today) {
    if (!d.isPostgres()) execSql(db, QStringLiteral("PRAGMA analysis_limit = %1").arg(kSqliteAnalysisLimit));
    execSql(db, QStringLiteral("ANALYZE"));
    execSql(db, d.upsert(kInfo, {QStringLiteral("Name"), QStringLiteral("Value")}, {QStringLiteral("Name")}),
            {kDay, int(today.toJulianDay())});
}

QDate plannerStatisticsDay(const QSqlDatabase& db, const Dialect& d) {
    const QVariant v = readInfo(db, d, kDay);
    return v.isValid() && !v.isNull() ? QDate::fromJulianDay(v.toLongLong()) : QDate();
}

bool refreshPlannerStatistics(const QSqlDatabase& db, const Dialect& d, const SchemaReport& report, const QDate& today) {
    // PostgreSQL keeps its statistics itself as rows change.
    if (d.isPostgres()) return false;
    try {
        const bool changed = report.storedVersion == 0 || report.tablesCreated > 0 || report.columnsAdded > 0 ||
                             report.indexesCreated > 0 || report.indexesDropped > 0 || report.stepsRun > 0;
        bool due = changed;
        if (!due) {
            const QDate last = plannerStatisticsDay(db, d);
            const QVariant limit = readInfo(db, d, kMaxAge);
            const int maxAge = limit.isValid() && !limit.isNull() ? limit.toInt() : kDefaultStatisticsDays;
            due = !last.isValid() || last.daysTo(today) > maxAge || last > today;
        }
        if (!due) return false;
        gatherPlannerStatistics(db, d, today);
        qCInfo(lcDb) << "planner statistics gathered";
        return true;
    } catch (const DbError& e) {
        // Old statistics only make queries slower; the start goes on.
        qCWarning(lcDb).noquote() << "the planner statistics could not be gathered:" << e.logText();
        return false;
    }
}

void optimizeBeforeClose(const QSqlDatabase& db, const Dialect& d) {
    if (d.isPostgres() || !db.isOpen()) return;
    try {
        execSql(db, QStringLiteral("PRAGMA analysis_limit = %1").arg(kSqliteAnalysisLimit));
        execSql(db, QStringLiteral("PRAGMA optimize"));
    } catch (const DbError& e) {
        // Another workstation writing just now holds the lock; the next close optimises.
        if (e.nativeCode() == QLatin1String("5")) {
            qCInfo(lcDb) << "PRAGMA optimize left for a later close: another connection is writing";
            return;
        }
        qCWarning(lcDb).noquote() << "PRAGMA optimize failed at close:" << e.logText();
    }
}

}  // namespace vd
