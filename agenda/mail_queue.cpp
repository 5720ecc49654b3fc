#include "agenda/mail_queue.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace q = tbl::mailqueue;

namespace {

// The queue's one insert, its text made once per engine: a run queues thousands of rows, and
// making the statement from the table's declaration for each would cost as much as the insert.
QString enqueueSql(const Dialect& d) {
    const QStringList columns = {QString(q::email),    QString(q::Subject),  QString(q::Body),  QString(q::Fname),
                                 QString(q::parsed),   QString(q::attachment), QString(q::MemberNo), QString(q::DocID),
                                 QString(q::SendState), QString(q::Tries)};
    QStringList names, marks;
    for (const QString& c : columns) {
        names << d.ident(c);
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("INSERT INTO mailqueue (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (d.isPostgres()) sql += QStringLiteral(" RETURNING ") + d.ident(QString(q::ID));
    return sql;
}

const QString& withoutNul(const QString& text, const char* column) {
    CheckStorableText(text, QLatin1String(column));
    return text;
}

}  // namespace

int EnqueueMail(TData& data, const QueuedMail& mail) {
    static const QString sqliteSql = enqueueSql(Dialect(Engine::SQLite));
    static const QString postgresSql = enqueueSql(Dialect(Engine::PostgreSQL));
    const bool postgres = data.dialect().isPostgres();
    Transaction tx(data.database());
    const QVariantList values = {withoutNul(mail.email, "email"),
                                 withoutNul(mail.subject.left(128), "Subject"),
                                 withoutNul(mail.body, "Body"),
                                 withoutNul(mail.fname, "Fname"),
                                 mail.parsed,
                                 mail.parsed ? withoutNul(mail.attachment, "attachment") : QString(),
                                 mail.member,
                                 mail.document,
                                 int(MailSendState::Waiting),
                                 0};
    QSqlQuery insert = execSql(data.database(), postgres ? postgresSql : sqliteSql, values);
    const int id = postgres ? (insert.next() ? insert.value(0).toInt() : 0) : insert.lastInsertId().toInt();
    data.notifyChanged(QString(q::TABLE));
    tx.commit();
    return id;
}

}  // namespace vd

// ---- The sender's claims and marks ----
// A row goes Waiting -> Claimed (by one sender, conditional on still waiting) -> Sent, Failed,
// Uncertain, or back to Waiting for a later run. Every change after the claim is conditional on
// the claim being the caller's, so a sender that lost its row never overwrites another's mark.

namespace vd {

namespace {
QueuedMail mailOf(const QSqlQuery& r) {
    QueuedMail m;
    m.email = r.value(1).toString();
    m.subject = r.value(2).toString();
    m.body = r.value(3).toString();
    m.fname = r.value(4).toString();
    m.parsed = r.value(5).toBool();
    m.attachment = r.value(6).toString();
    m.member = r.value(7).toInt();
    m.document = r.value(8).toInt();
    return m;
}
}  // namespace

std::vector<int> WaitingMailRows(const TData&, int afterId, int limit, const QSqlDatabase& connection) {
    std::vector<int> ids;
    QSqlQuery r = execSql(connection,
                          QStringLiteral("SELECT ID FROM mailqueue WHERE SendState = ? AND ID > ? ORDER BY ID LIMIT ?"),
                          {int(MailSendState::Waiting), afterId, std::max(0, limit)});
    while (r.next()) ids.push_back(r.value(0).toInt());
    return ids;
}

std::optional<QueueRow> ReadQueueRow(const TData&, int id, const QSqlDatabase& connection) {
    QSqlQuery r = execSql(connection,
                          QStringLiteral("SELECT ID, email, Subject, Body, Fname, parsed, attachment, MemberNo, DocID, "
                                         "SendState, Tries, ClaimedBy, LastAnswer FROM mailqueue WHERE ID = ?"),
                          {id});
    if (!r.next()) return std::nullopt;
    QueueRow row;
    row.id = r.value(0).toInt();
    row.mail = mailOf(r);
    row.state = MailSendState(r.value(9).toInt());
    row.tries = r.value(10).toInt();
    row.claimedBy = r.value(11).toString();
    row.lastAnswer = r.value(12).toString();
    return row;
}

bool ClaimQueuedMail(TData& data, int id, const QString& claimer, const QDateTime& at, const QSqlDatabase& connection) {
    Transaction tx(connection);
    QSqlQuery q = execSql(connection,
                          QStringLiteral("UPDATE mailqueue SET SendState = ?, ClaimedBy = ?, ClaimedAt = ? WHERE ID = ? AND SendState = ?"),
                          {int(MailSendState::Claimed), claimer.left(80), at, id, int(MailSendState::Waiting)});
    const bool mine = q.numRowsAffected() == 1;
    tx.commit();  // a row another sender holds leaves the caller's transaction as it is
    return mine;
}

bool FinishQueuedMail(TData& data, int id, const QString& claimer, MailSendState state, const QString& answer,
                      const QDateTime& at, const QSqlDatabase& connection) {
    Transaction tx(connection);
    // Back to waiting clears the claim; every other end keeps who claimed it and when.
    const QString sql = state == MailSendState::Waiting
        ? QStringLiteral("UPDATE mailqueue SET SendState = ?, LastAnswer = ?, Tries = COALESCE(Tries, 0) + 1, SentAt = ?, "
                         "ClaimedBy = NULL, ClaimedAt = NULL WHERE ID = ? AND SendState = ? AND ClaimedBy = ?")
        : QStringLiteral("UPDATE mailqueue SET SendState = ?, LastAnswer = ?, Tries = COALESCE(Tries, 0) + 1, SentAt = ? "
                         "WHERE ID = ? AND SendState = ? AND ClaimedBy = ?");
    QSqlQuery q = execSql(connection, sql,
                          {int(state), answer.left(255),
                           state == MailSendState::Sent ? QVariant(at) : QVariant(QMetaType(QMetaType::QDateTime)), id,
                           int(MailSendState::Claimed), claimer.left(80)});
    const bool mine = q.numRowsAffected() == 1;
    tx.commit();  // a row another sender holds leaves the caller's transaction as it is
    return mine;
}

bool OtherMailOfDocumentSent(const TData&, int document, int id, const QSqlDatabase& connection) {
    return scalar(connection, QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE DocID = ? AND SendState = ? AND ID <> ?"),
                  {document, int(MailSendState::Sent), id})
               .toInt() > 0;
}

int MarkAbandonedMailClaims(TData& data, const QDateTime& claimedBefore, const QSqlDatabase& connection) {
    Transaction tx(connection);
    QSqlQuery q = execSql(connection,
                          QStringLiteral("UPDATE mailqueue SET SendState = ?, LastAnswer = ? WHERE SendState = ? AND ClaimedAt < ?"),
                          {int(MailSendState::Uncertain),
                           QStringLiteral("the sender ended before the server's answer was recorded: not sent again"),
                           int(MailSendState::Claimed), claimedBefore});
    const int n = q.numRowsAffected();
    tx.commit();
    return n;
}

}  // namespace vd
