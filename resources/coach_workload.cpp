/*
 * Two plain reads for a coach's day: the users marked as coach, and the slots of one of them.
 */
#include "resources/coach_workload.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

namespace vd {

std::vector<CoachChoice> ReadCoaches(const TData& data) {
    std::vector<CoachChoice> out;
    // Number settles the order of equal names; `booked` is not worked out here and stays 0.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, Name FROM Users WHERE Coach = ? ORDER BY Name, Number"), {true});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), 0});
    return out;
}

std::vector<CoachWorkloadRow> ReadCoachWorkload(const TData& data, int coach, const QDate& day) {
    std::vector<CoachWorkloadRow> out;
    if (coach == 0) return out;
    // The inner join leaves out a slot whose ResID matches no resource; slots with the same start
    // follow their ID.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ID, R.StartTime, R.EndTime, Re.Name FROM Reservations R JOIN Resourses Re ON Re.ID = R.ResID "
                                         "WHERE R.resDate = ? AND R.UserID = ? ORDER BY R.StartTime, R.ID"),
                          {day, coach});
    while (q.next()) out.push_back({q.value(0).toInt(), storedTime(q.value(1)), storedTime(q.value(2)), q.value(3).toString()});
    return out;
}

}  // namespace vd
