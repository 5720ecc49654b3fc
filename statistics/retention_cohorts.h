#pragma once
// The members who joined in a month (their first inscription started in it) followed over time:
// how many of them still hold an inscription 3 .. 36 months later and today (RetMemb), and, looking
// back from a month, how many of the members who joined 3 .. 36 months earlier hold one on its
// first day (Retention). Holding one on a day: an inscription with StartDate <= day <= EndDate,
// whatever its status or visits.
//
// Each computation reads a fixed few statements whatever the number of members or cohorts: the
// members of every cohort it needs with their inscriptions, read once, then counted in memory.
#include "statistics/retention_common.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Each returns the rows of its scratch table, or nothing when `progress` answered false.
// Throws DbError. Runs on any thread: reads through data.database().
std::optional<ScratchRows> ComputeRetMemb(TData& data, const RetentionPeriod& period, const QDate& today,
                                          const RetentionProgress& progress = {});
std::optional<ScratchRows> ComputeRetention(TData& data, const RetentionPeriod& period, const RetentionProgress& progress = {});

enum class CohortList { All, Stopped, Continuing };
// RetMemb row (year, month), column "New", "m3".."m36", "Now" (today) or "NewInvalid" (the month
// itself). Stopped and Continuing need a day: on "New" (or an unknown column) they list nobody.
std::vector<int> RetMembMembers(TData& data, int year, int month, const QString& column, CohortList list, const QDate& today);
// Retention row (year, month), column "m3".."m36": the cohort k months before.
std::vector<int> RetentionMembers(TData& data, int year, int month, const QString& column, CohortList list);

// The months k a cohort column stands for ("m3" -> 3 .. "m36" -> 36); 0 for any other column.
int CohortColumnMonths(const QString& column);

}  // namespace vd
