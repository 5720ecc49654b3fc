/*
 * Reads groups, memberships and members with one joined query and folds the flat rows into nested
 * groups. The inner joins drop a group without a matching member.
 */
#include "agenda/online_mail_groups.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

namespace vd {

std::vector<OnlineMailGroup> ListOnlineMailGroups(const TData& data, int group) {
    std::vector<OnlineMailGroup> out;
    const Dialect& d = data.dialect();
    // The column name Group is an SQL keyword and has to be quoted by the dialect. arg() fills %1
    // and leaves the '%@%' pattern alone, as no digit follows its percent signs.
    QString sql = QStringLiteral("SELECT G.ID, G.Name, M.EMail, M.Name, M.Lastname, M.Interjection FROM mailgroups G "
                                 "JOIN mailgrmembers GM ON GM.%1 = G.ID JOIN Members M ON M.Number = GM.ClientID "
                                 "WHERE G.ShowOnline = ? AND M.EMail LIKE '%@%'")
                      .arg(d.ident(QStringLiteral("Group")));
    QVariantList params{true};
    if (group > 0) {
        sql += QStringLiteral(" AND G.ID = ?");
        params.append(group);
    }
    sql += QStringLiteral(" ORDER BY G.Name, G.ID, GM.ClientID, GM.ID");
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        const int id = q.value(0).toInt();
        // A new group starts when the ID differs from the last one, which works because the rows
        // are sorted by G.ID within a name. Two groups with the same name stay apart.
        if (out.empty() || out.back().id != id) out.push_back({id, q.value(1).toString(), {}});
        out.back().members.push_back({q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    return out;
}

}  // namespace vd
