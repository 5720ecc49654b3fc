#pragma once
// How long the members have been members: the holders of a usable inscription on a month's first
// day put into classes by the whole months since their first start (in total and per inscription
// type), and how long the inscriptions in force on that day run (in total and per type).
//
// Each computation reads a fixed few statements for the whole period (the inscriptions of the
// clients who hold one in it, the type names) and counts every month in memory.
#include "statistics/retention_common.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Each returns the rows of its scratch table, or nothing when `progress` answered false.
// Throws DbError. Runs on any thread: reads through data.database().
std::optional<ScratchRows> ComputeValidTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress = {});
// table: "ValidInsMonth" or "ValidMonthIns"
std::optional<ScratchRows> ComputeValidPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                    const RetentionProgress& progress = {});
// The average length in days of the inscriptions in force on each month's first day: their days
// summed and divided by their number, rounded to cents; 0 for a month without one.
std::optional<ScratchRows> ComputeAvgTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress = {});
// table: "AVGInsMonth" or "AVGMonthlns" (lower-case l): one row per type, member and month
std::optional<ScratchRows> ComputeAvgPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                  const QDate& today, const RetentionProgress& progress = {});
// The window's display of a stored AVG per-type table (q1 / q2): Tot (average span in whole days), Month, Year,
// SubscrID, MonthStr, Inscription, grouped by type and month, read from `scratch`.
ScratchRows ReadAvgPerInscrType(const QSqlDatabase& scratch, const QString& table);
// ValidTotal row: column "m3".."m24"; monthStart = the row month's first day.
std::vector<int> ValidTotalMembers(TData& data, const QDate& monthStart, const QString& column);

// Whole calendar months from a to b, the rule of Dialect::monthsBetween: a month is whole once b's
// day of the month reaches a's; negative when b lies before a.
int WholeMonthsBetween(const QDate& a, const QDate& b);
// The duration class column of a ValidTotal or per-type row ("m3" .. "m24") for a class of
// DurationClass; -1 for an unknown column in DurationColumnClass.
QString DurationColumn(int durationClass);
int DurationColumnClass(const QString& column);

}  // namespace vd
