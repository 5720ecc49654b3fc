/*
 * Reads a member's booking lines with one joined query and copies each row into a plain struct,
 * after refusing arguments that cannot match anything.
 */
#include "resources/member_booking_list.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<MemberBookingListLine> ListMemberBookingLines(const TData& data, int memberNumber, const QDate& from,
                                                         const QDate& until) {
    std::vector<MemberBookingListLine> out;
    if (memberNumber <= 0 || !from.isValid() || !until.isValid() || until < from) return out;
    constexpr int kMemberClient = 0;
    // A line whose Status is NULL needs its own test, since NULL <> ? is not true in SQL and would
    // drop it. D.ID comes last in the order so that lines with the same date and start keep a
    // fixed order.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID, D.ResID, R.Name, D.resDate, D.StartTime, D.QtyBooked FROM ReservDetails D "
                                         "JOIN Resourses R ON R.ID = D.ResID "
                                         "WHERE D.CliType = ? AND D.CliNum = ? AND D.resDate >= ? AND D.resDate <= ? "
                                         "AND (D.Status IS NULL OR D.Status <> ?) ORDER BY D.resDate, D.StartTime, D.ID"),
                          {kMemberClient, memberNumber, from, until, srCANCELED});
    while (q.next()) {
        MemberBookingListLine l;
        l.lineId = q.value(0).toInt();
        l.resourceId = q.value(1).toInt();
        l.resourceName = q.value(2).toString();
        l.resDate = q.value(3).toDate();
        l.startTime = q.value(4).toTime();
        // A NULL count stays an empty optional, so it can be told from a stored 0.
        if (!q.value(5).isNull()) l.qtyBooked = q.value(5).toInt();
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace vd
