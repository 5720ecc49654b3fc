#include "agenda/mail_groups.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QLocale>
#include <vector>

namespace vd {

namespace mg = tbl::mailgroups;
namespace mm = tbl::mailgrmembers;

QString AgendaMailGroupName(const QDate& from, const QDate& to) {
    const QLocale locale;
    return locale.toString(from, QLocale::ShortFormat) + QStringLiteral(" - ") + locale.toString(to, QLocale::ShortFormat);
}

AgendaMailGroup MailGroupFromAgendaTasks(TData& data, int user, const QDate& from, const QDate& to, const QDateTime& now) {
    const Dialect& sql = data.dialect();
    const QString date = sql.ident(tbl::GeneratedTasks::Date);
    AgendaMailGroup out;
    Transaction tx(data.database());
    // The period's open tasks stay held until the commit: a second desk gathering them waits, and
    // then finds them in this group.
    execSql(data.database(),
            QStringLiteral("SELECT ID FROM GeneratedTasks WHERE UserID = ? AND %1 >= ? AND %1 <= ? AND (Done IS NULL OR Done = ?)")
                    .arg(date) +
                sql.lockRows(),
            {user, from, to, false});
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT T.ID, T.ClientID FROM GeneratedTasks T "
                                         "JOIN Inscriptions I ON I.ID = T.InscrID "
                                         "JOIN InscrTypes IT ON IT.ID = T.IType "
                                         "JOIN InsTypeFollowUps F ON F.IType = T.IType AND F.Nr = T.FollowID "
                                         "WHERE T.UserID = ? AND T.%1 >= ? AND T.%1 <= ? AND (T.Done IS NULL OR T.Done = ?) "
                                         "AND F.TaskType = 1 "
                                         "AND NOT EXISTS (SELECT 1 FROM mailgrmembers M WHERE M.TaskID = T.ID) "
                                         "ORDER BY T.%1, T.ID")
                              .arg(date),
                          {user, from, to, false});
    std::vector<std::pair<int, int>> tasks;  // task, client
    while (q.next()) tasks.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    out.groupId = insertRow(data, mg::TABLE,
                            {{QString(mg::Name), AgendaMailGroupName(from, to)}, {QString(mg::date), now}, {QString(mg::UserID), user}})
                      .toInt();
    for (const auto& [task, client] : tasks)
        insertRow(data, mm::TABLE, {{QString(mm::Group), out.groupId}, {QString(mm::ClientID), client}, {QString(mm::TaskID), task}});
    out.members = int(tasks.size());
    data.notifyChanged(QString(mg::TABLE));
    if (out.members > 0) data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return out;
}

}  // namespace vd
