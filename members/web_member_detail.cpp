#include "members/web_member_detail.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::optional<WebMemberDetail> ReadWebMemberDetail(const TData& data, int number) {
    if (number <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, ClubTS, Name, Interjection, Lastname, Sex, Address, ZipCode, City, Phone, "
                                         "UserName, EMail, Points FROM Members WHERE Number = ?"),
                          {number});
    if (!q.next()) return std::nullopt;
    WebMemberDetail m;
    m.number = q.value(0).toInt();
    m.clubTs = q.value(1);
    m.name = q.value(2).toString();
    m.interjection = q.value(3).toString();
    m.lastName = q.value(4).toString();
    m.sex = q.value(5);
    m.address = q.value(6).toString();
    m.zipCode = q.value(7).toString();
    m.city = q.value(8).toString();
    m.phone = q.value(9).toString();
    m.userName = q.value(10).toString();
    m.email = q.value(11).toString();
    m.points = q.value(12);
    return m;
}

}  // namespace vd
