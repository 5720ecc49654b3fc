#include "desk/club_day_visits.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<ClubDayVisit> ListClubDayVisits(const TData& data, int clubTs, const QDate& day) {
    std::vector<ClubDayVisit> out;
    // InscrID holds the type of the visit's inscription (SubscrID is the inscription itself).
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT V.ClientID, V.VisitDate, V.Checkin, V.InscrID, T.Name, V.ResID, R.Name "
                                         "FROM Visits V LEFT JOIN InscrTypes T ON T.ID = V.InscrID "
                                         "LEFT JOIN Resourses R ON R.ID = V.ResID "
                                         "WHERE V.VisitDate = ? AND V.ClubTs = ? ORDER BY V.Checkin, V.ID"),
                          {day, clubTs});
    while (q.next()) {
        ClubDayVisit v;
        v.clientId = q.value(0);
        v.visitDate = q.value(1).toDate();
        v.checkin = q.value(2).toTime();
        v.inscrTypeId = q.value(3);
        v.inscrTypeName = q.value(4).toString();
        v.resourceId = q.value(5);
        v.resourceName = q.value(6).toString();
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace vd
