#include "agenda/mail_groups.h"
#include "agenda/mail_runs.h"

#include "agenda/generated_tasks.h"
#include "members/member_fields.h"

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
namespace md = tbl::maildocs;
namespace mmd = tbl::mailmembdoc;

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

std::vector<MailRunMember> ReadMailRunMembers(const TData& data, int group, MailRunMode mode, bool printAll, MailSort sort) {
    const Dialect& d = data.dialect();
    QString sql = QStringLiteral(
        "SELECT M.Number, M.Name, M.Sex, M.City, M.BirthDate, M.LastName, M.ZipCode, M.Address, M.Address2, M.Interjection, "
        "M.EMail, MGM.TaskID, MGM.Status, MGM.ID FROM Members M JOIN mailgrmembers MGM ON M.Number = MGM.ClientID "
        "WHERE MGM.%1 = ?").arg(d.ident(QStringLiteral("Group")));
    if (mode == MailRunMode::Email) {
        sql += QStringLiteral(" AND COALESCE(M.EMail, '') <> ''");
    } else {
        // Members with an address are left to the e-mail run, members without a whole postal
        // address left out, unless every member is asked for.
        if (!printAll)
            sql += QStringLiteral(" AND COALESCE(M.EMail, '') = '' AND COALESCE(M.ZipCode, '') <> '' AND COALESCE(M.Address, '') <> '' "
                                  "AND COALESCE(M.City, '') <> ''");
        sql += sort == MailSort::LastName ? QStringLiteral(" ORDER BY M.LastName, MGM.ID")
                                          : QStringLiteral(" ORDER BY M.ZipCode, M.Address, M.BirthDate, MGM.ID");
    }
    if (mode == MailRunMode::Email) sql += QStringLiteral(" ORDER BY MGM.ID");
    std::vector<MailRunMember> out;
    QSqlQuery q = execSql(data.database(), sql, {group});
    while (q.next()) {
        MailRunMember m;
        m.number = q.value(0).toInt();
        m.name = q.value(1).toString();
        m.sex = q.value(2).toString();
        m.city = q.value(3).toString();
        m.birthDate = q.value(4).toDate();
        m.lastName = q.value(5).toString();
        m.zipCode = q.value(6).toString();
        m.address = q.value(7).toString();
        m.address2 = q.value(8).toString();
        m.interjection = q.value(9).toString();
        m.email = q.value(10).toString();
        m.taskId = q.value(11).toInt();
        m.status = q.value(12).toInt();
        m.rowId = q.value(13).toInt();
        m.fullName = MemberFullNameField(m.name, m.interjection, m.lastName);
        out.push_back(std::move(m));
    }
    return out;
}

bool MailDocumentSent(const TData& data, int document, int member) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = ? AND DocID = ?"), {member, document})
               .toInt() > 0;
}

bool RecordMailDocumentSent(TData& data, int document, int member) {
    // mailmembdoc has no unique key (older data may hold a pair twice): the claim is the insert
    // that writes only while the pair is absent, behind a lock on the member's pairs, so that two
    // desks never both find it absent.
    Transaction tx(data.database());
    claimInTransaction(data, QStringLiteral("mailmembdoc of %1").arg(member));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("INSERT INTO mailmembdoc (ClientID, DocID) SELECT ?, ? WHERE NOT EXISTS "
                                         "(SELECT 1 FROM mailmembdoc WHERE ClientID = ? AND DocID = ?)"),
                          {member, document, member, document});
    const bool written = q.numRowsAffected() == 1;
    if (written) data.notifyChanged(QString(mmd::TABLE));
    tx.commit();
    return written;
}

void MarkMailDocument(TData& data, int document, int bit) {
    // One statement, so that a letter run and an e-mail run at once each keep the other's bit.
    Transaction tx(data.database());
    execSql(data.database(), QStringLiteral("UPDATE maildocs SET Status = COALESCE(Status, 0) | ? WHERE ID = ?"), {bit, document});
    data.notifyChanged(QString(md::TABLE));
    tx.commit();
}

bool MarkMailMemberHandled(TData& data, int rowId) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE mailgrmembers SET Status = 1 WHERE ID = ? AND (Status IS NULL OR Status <> 1)"), {rowId});
    if (q.numRowsAffected() != 1) return false;
    const int task = scalar(data.database(), QStringLiteral("SELECT TaskID FROM mailgrmembers WHERE ID = ?"), {rowId}).toInt();
    if (task > 0) SetGeneratedTaskDone(data, task, true);
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return true;
}

// ---- the letter run's undo of a refused print job ----

void ReopenMailMemberRow(TData& data, int rowId, bool reopenTask) {
    Transaction tx(data.database());
    execSql(data.database(), QStringLiteral("UPDATE mailgrmembers SET Status = 0 WHERE ID = ? AND Status = 1"), {rowId});
    const int task = scalar(data.database(), QStringLiteral("SELECT TaskID FROM mailgrmembers WHERE ID = ?"), {rowId}).toInt();
    if (reopenTask && task > 0) SetGeneratedTaskDone(data, task, false);
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
}

void ForgetMailDocumentSent(TData& data, int document, const std::vector<int>& members) {
    if (members.empty()) return;
    Transaction tx(data.database());
    for (const int member : members)
        execSql(data.database(), QStringLiteral("DELETE FROM mailmembdoc WHERE ClientID = ? AND DocID = ?"), {member, document});
    data.notifyChanged(QString(mmd::TABLE));
    tx.commit();
}

}  // namespace vd
