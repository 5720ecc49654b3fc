#pragma once
// The statistics the query planners choose indexes by. Without them SQLite picks among the
// indexes of a table blind, and on a club's history it often takes one that hardly narrows the
// rows (the booked flag of the instalments instead of their client). PostgreSQL gathers its own
// in the background (autovacuum, its defaults); here it is asked after a reindex, after the
// upgrade's data steps moved rows and after a bulk load (the chain generator).
//
// SQLite's are gathered from every row (no analysis_limit sample: a sample records the rows it
// read as the rows per key, and a type with 350,000 rows each looks like a client's number):
// after the schema was created or changed and at start when the last gathering is older than the
// club allows (SchemaInfo statistics_days, 7 days when not set), of the tables that changed since
// (tablesWithStaleStatistics); of every table after a reindex; and, as SQLite advises, with
// PRAGMA optimize when the club connection closes.
#include "core/db/dialect.h"
#include "core/db/schema_builder.h"

#include <QDate>
#include <QStringList>
#include <QSqlDatabase>

namespace vd {

// Days the statistics may age before a start gathers them again, unless the club sets
// SchemaInfo.statistics_days.
constexpr int kDefaultStatisticsDays = 7;

// Gathers the statistics of every table now and records the day (SchemaInfo statistics_day).
// Throws DbError.
void gatherPlannerStatistics(const QSqlDatabase& db, const Dialect& dialect, const QDate& today = QDate::currentDate());

// The day the statistics were last gathered; invalid when never.
QDate plannerStatisticsDay(const QSqlDatabase& db, const Dialect& dialect);

// SQLite: the tables with rows whose statistics are missing (a new table or index) or whose row
// count moved by more than a tenth since they were gathered.
QStringList tablesWithStaleStatistics(const QSqlDatabase& db);

// At start, after the schema was brought up to date. SQLite: when the schema changed now or the
// statistics are missing or older than the club allows, those of the stale tables are gathered.
// PostgreSQL: when data steps ran. A failure is logged and the start goes on. True when they
// were gathered. `info`, when given, holds the SchemaInfo rows as read at this start (listSchema),
// so they are not read again.
bool refreshPlannerStatistics(const QSqlDatabase& db, const Dialect& dialect, const SchemaReport& report,
                              const QDate& today = QDate::currentDate(), const QHash<QString, QVariant>* info = nullptr);

// Before the club connection closes: SQLite's PRAGMA optimize, which gathers the statistics of
// the tables this connection's queries found without them or grown a lot. A failure is logged.
void optimizeBeforeClose(const QSqlDatabase& db, const Dialect& dialect);

}  // namespace vd
