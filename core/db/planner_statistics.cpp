#include "core/db/planner_statistics.h"

#include "core/db/db_log.h"
#include "core/db/sql.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vd {

namespace {
const QString kInfo = QStringLiteral("SchemaInfo");
const QString kDay = QStringLiteral("statistics_day");     // Julian day of the last gathering
const QString kMaxAge = QStringLiteral("statistics_days");  // the club's limit, in days

QVariant readInfo(const QSqlDatabase& db, const Dialect& d, const QString& name) {
    return scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(d.ident(QStringLiteral("Value")), d.ident(kInfo), d.ident(QStringLiteral("Name"))),
                  {name});
}

void recordDay(const QSqlDatabase& db, const Dialect& d, const QDate& today) {
    execSql(db, d.upsert(kInfo, {QStringLiteral("Name"), QStringLiteral("Value")}, {QStringLiteral("Name")}),
            {kDay, int(today.toJulianDay())});
}

// A name from the database's own catalogue as an SQLite identifier.
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// SQLite reads every row of each index it analyses: a sample (analysis_limit) records the rows
// it read as the rows per key, so a flag or a type with hundreds of thousands of rows each
// looks as narrow as a client's number and the planner starts from it.
void analyzeFully(const QSqlDatabase& db, const QString& what = QString()) {
    execSql(db, QStringLiteral("PRAGMA analysis_limit = 0"));
    execSql(db, what.isEmpty() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE ") + quoted(what));
}

// The row count each table had when SQLite last analysed it (the first number of its
// sqlite_stat1 rows), and the indexes it has statistics for.
struct Gathered {
    QHash<QString, qint64> rows;  // by lower-case table name
    QSet<QString> indexes;        // lower-case index names
};

Gathered gatheredStatistics(const QSqlDatabase& db) {
    Gathered g;
    if (!scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'")).isValid()) return g;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT tbl, idx, stat FROM sqlite_stat1"));
    while (q.next()) {
        const QString table = q.value(0).toString().toLower();
        const qint64 rows = q.value(2).toString().section(QLatin1Char(' '), 0, 0).toLongLong();
        g.rows[table] = std::max(g.rows.value(table), rows);
        if (!q.value(1).isNull()) g.indexes.insert(q.value(1).toString().toLower());
    }
    return g;
}
}  // namespace

QStringList tablesWithStaleStatistics(const QSqlDatabase& db) {
    const Gathered gathered = gatheredStatistics(db);
    struct Table {
        QString name;
        QStringList indexes;
    };
    std::vector<Table> tables;
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT m.name, i.name FROM sqlite_master m LEFT JOIN sqlite_master i "
                                                 "ON i.type = 'index' AND i.tbl_name = m.name "
                                                 "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.name"));
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (tables.empty() || tables.back().name != name) tables.push_back({name, {}});
            if (!q.value(1).isNull()) tables.back().indexes << q.value(1).toString().toLower();
        }
    }
    QStringList stale;
    for (const Table& t : tables) {
        // An empty table has nothing to tell the planner (SQLite records no statistics for it).
        const qint64 rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + quoted(t.name)).toLongLong();
        if (rows == 0) continue;
        const auto recorded = gathered.rows.constFind(t.name.toLower());
        bool missing = recorded == gathered.rows.constEnd();
        for (const QString& ix : t.indexes) missing = missing || !gathered.indexes.contains(ix);
        // Grown or shrunk by more than a tenth since: the rows per key no longer hold.
        const bool moved = !missing && std::abs(rows - *recorded) * 10 > std::max(rows, *recorded);
        if (missing || moved) stale << t.name;
    }
    return stale;
}

void gatherPlannerStatistics(const QSqlDatabase& db, const Dialect& d, const QDate& today) {
    if (d.isPostgres()) execSql(db, QStringLiteral("ANALYZE"));
    else analyzeFully(db);
    recordDay(db, d, today);
}

namespace {
QDate dayOf(const QVariant& v) { return v.isValid() && !v.isNull() ? QDate::fromJulianDay(v.toLongLong()) : QDate(); }
}  // namespace

QDate plannerStatisticsDay(const QSqlDatabase& db, const Dialect& d) { return dayOf(readInfo(db, d, kDay)); }

bool refreshPlannerStatistics(const QSqlDatabase& db, const Dialect& d, const SchemaReport& report, const QDate& today,
                              const QHash<QString, QVariant>* info) {
    try {
        if (d.isPostgres()) {
            // PostgreSQL keeps its statistics itself as rows change (autovacuum); only the rows an
            // upgrade's steps moved in bulk are analysed at once (a new database has none).
            if (report.stepsRun == 0 || report.storedVersion == 0) return false;
            gatherPlannerStatistics(db, d, today);
            qCInfo(lcDb) << "planner statistics gathered after the data steps";
            return true;
        }
        const bool changed = report.storedVersion == 0 || report.tablesCreated > 0 || report.columnsAdded > 0 ||
                             report.indexesCreated > 0 || report.indexesDropped > 0 || report.stepsRun > 0;
        bool due = changed;
        if (!due) {
            const QVariant day = info ? info->value(kDay) : readInfo(db, d, kDay);
            const QDate last = dayOf(day);
            const QVariant limit = info ? info->value(kMaxAge) : readInfo(db, d, kMaxAge);
            const int maxAge = limit.isValid() && !limit.isNull() ? limit.toInt() : kDefaultStatisticsDays;
            due = !last.isValid() || last.daysTo(today) > maxAge || last > today;
        }
        if (!due) return false;
        const QStringList stale = tablesWithStaleStatistics(db);
        for (const QString& table : stale) analyzeFully(db, table);
        recordDay(db, d, today);
        qCInfo(lcDb).noquote() << "planner statistics gathered of" << stale.size() << "tables";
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
        // The tables optimize picks (an index without statistics, rows grown many times) are
        // read whole, as at start: never a sample whose counts would stand in the statistics.
        execSql(db, QStringLiteral("PRAGMA analysis_limit = 0"));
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
