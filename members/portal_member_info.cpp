#include "members/portal_member_info.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::optional<PortalMemberInfo> ReadPortalMemberInfo(const TData& data, int number) {
    if (number <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, Name, Interjection, Lastname, Sex, EMail, Points, Amount, Minutes "
                                         "FROM Members WHERE Number = ?"),
                          {number});
    if (!q.next()) return std::nullopt;
    PortalMemberInfo m;
    m.number = q.value(0).toInt();
    m.name = q.value(1).toString();
    m.interjection = q.value(2).toString();
    m.lastName = q.value(3).toString();
    m.sex = q.value(4);
    m.email = q.value(5).toString();
    m.points = q.value(6).isNull() ? QString() : QString::number(q.value(6).toLongLong());
    m.amount = Money::fromVariant(q.value(7));
    m.minutes = Money::fromVariant(q.value(8));
    return m;
}

}  // namespace vd
