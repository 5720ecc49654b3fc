#pragma once
// The statistics the query planners choose indexes by. Without them SQLite picks among the
// indexes of a table blind, and on a club's history it often takes one that hardly narrows the
// rows (the booked flag of the instalments instead of their client). PostgreSQL gathers its own
// in the background (autovacuum); here it is asked only after a reindex and an upgrade.
//
// When they are gathered: after the schema was created or changed, after a reindex, at start
// when the last gathering is older than the club allows (SchemaInfo statistics_days, 7 days when
// not set), and, as SQLite advises, with PRAGMA optimize when the club connection closes.
#include "core/db/dialect.h"
#include "core/db/schema_builder.h"

#include <QDate>
#include <QSqlDatabase>

namespace vd {

// Days the statistics may age before a start gathers them again, unless the club sets
// SchemaInfo.statistics_days.
constexpr int kDefaultStatisticsDays = 7;

// Gathers the statistics now and records the day (SchemaInfo statistics_day). SQLite reads a
// bounded sample of each index, so a chain's database takes seconds. Throws DbError.
void gatherPlannerStatistics(const QSqlDatabase& db, const Dialect& dialect, const QDate& today = QDate::currentDate());

// The day the statistics were last gathered; invalid when never.
QDate plannerStatisticsDay(const QSqlDatabase& db, const Dialect& dialect);

// At start, after the schema was brought up to date: gathers them when the schema changed now or
// (SQLite) when they are missing or older than the club allows. A failure is logged and the
// start goes on. True when they were gathered.
bool refreshPlannerStatistics(const QSqlDatabase& db, const Dialect& dialect, const SchemaReport& report,
                              const QDate& today = QDate::currentDate());

// Before the club connection closes: SQLite's PRAGMA optimize, which gathers the statistics of
// the tables this connection's queries found without them or grown a lot. A failure is logged.
void optimizeBeforeClose(const QSqlDatabase& db, const Dialect& dialect);

}  // namespace vd
