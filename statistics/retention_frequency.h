#pragma once
// How often the members train and how long they stay away: the weekly visit frequency of every
// month of a period (in total, per inscription type, per booking group and per activity), the
// days since the last visit before each month, and the members who came in one period and not in
// another; and the members behind each count.
//
// Each computation reads the club database through a fixed number of grouped statements, however
// many members, months or visits there are, and counts the classes here; every read of the visits
// goes through one of their indexes.
#include "statistics/retention_common.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Each returns the rows of its scratch table (StoreScratchRows stores them), or nothing when
// `progress` answered false (Cancel). Throws DbError. Runs on any thread: it reads through
// data.database().

// FreQTot: per month the members in each weekly-frequency class and their whole percentages
// (empty when nobody came).
std::optional<ScratchRows> ComputeFreqTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress = {});
// table: "FreqInsMonth" or "FreqMonthIns" (same rows; FreqMonthIns keeps names up to 80, the other cuts at 40)
std::optional<ScratchRows> ComputeFreqPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                   const RetentionProgress& progress = {});
// FreqActMonthGroup and FreqActMonth: the members' booking lines up to `today` per booking group
// or per activity and month.
std::optional<ScratchRows> ComputeFreqPerActivityGroup(TData& data, const RetentionPeriod& period, const QDate& today,
                                                       const RetentionProgress& progress = {});
std::optional<ScratchRows> ComputeFreqPerActivity(TData& data, const RetentionPeriod& period, const QDate& today,
                                                  const RetentionProgress& progress = {});
// NotCome: per month the members valid on its first day, by the days since their last visit
// before it, and those who never came.
std::optional<ScratchRows> ComputeNotCome(TData& data, const RetentionPeriod& period, const RetentionProgress& progress = {});

struct AbsencePeriods {
    QDate hadFrom, hadUntil;      // DTPHadFrom, DTPhadUntil: the members came then
    QDate noFrom, noUntil;        // DTPNofrom, DTPNoUntil: and not then
    bool excludeStopPeriods = false;  // chbExcludeSP
    bool excludeInvalid = false;      // chbExclInvalid
};
// The members who came in the one period and not in the other (one condition for both).
int CountAbsentMembers(TData& data, const AbsencePeriods& periods, const QDate& today);   // qperiods' cnt
std::vector<int> AbsentMembers(TData& data, const AbsencePeriods& periods, const QDate& today);

// Member lists behind a count (member numbers, ascending, each once), for the row's month:
// FreQTot: column "w1", "w12", "w23" or "w3".
std::vector<int> FreqTotalMembers(TData& data, int year, int month, const QString& column);
// NotCome: column "Valid", "w1", "w12", "w23", "w3" or "novisits"; monthStart = first day of the row's month.
std::vector<int> NotComeMembers(TData& data, const QDate& monthStart, const QString& column);

}  // namespace vd
