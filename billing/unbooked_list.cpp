#include "billing/unbooked_list.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

std::vector<UnbookedPaymentRow> ListUnbookedPayments(const TData& data, int memberNumber) {
    std::vector<UnbookedPaymentRow> rows;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ub.ID, ub.Name, ub.TDate, ub.Amount, ub.UDate, ub.UTime, u.Name, ub.CommentStr "
                                         "FROM UnBook ub LEFT JOIN Users u ON u.Number = ub.UserID "
                                         "WHERE ub.CliID = ? ORDER BY ub.UDate, ub.UTime, ub.ID"),
                          {memberNumber});
    while (q.next()) {
        UnbookedPaymentRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.tDate = q.value(2).toDate();
        r.amount = Money::fromVariant(q.value(3));
        r.uDate = q.value(4).toDate();
        r.uTime = q.value(5).toTime();
        r.userName = q.value(6).toString();
        r.commentStr = q.value(7).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace vd
