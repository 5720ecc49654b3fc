/*
 * Builds mail groups, stores their documents and attachment files, and keeps the records that say
 * who has been mailed what. A group is filled from agenda tasks, a member selection or a list of
 * numbers; a mailing run then reads its member rows and marks them handled, which also completes
 * the task behind a row. Writes run inside a Transaction that must reach commit() to count:
 * leaving early by return or exception undoes the database work. Files cannot be rolled back, so
 * deletes touch the folder after the commit, while a save copies its file before it. Names of
 * stored files pass through MailAttachmentPath before a file is opened or removed.
 */
#include "agenda/mail_groups.h"
#include "agenda/mail_runs.h"
#include "agenda/mail_selection.h"

#include "agenda/generated_tasks.h"
#include "members/member_fields.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include "core/texts/captions.h"
#include "platform/document_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <set>
#include <vector>

namespace vd {

namespace mg = tbl::mailgroups;
namespace mm = tbl::mailgrmembers;
namespace md = tbl::maildocs;
namespace mmd = tbl::mailmembdoc;

// Both dates follow the program's default locale, so the same period can be named differently on
// two workstations. A period of one day shows its date twice, on both sides of the dash.
QString AgendaMailGroupName(const QDate& from, const QDate& to) {
    const QLocale locale;
    return locale.toString(from, QLocale::ShortFormat) + QStringLiteral(" - ") + locale.toString(to, QLocale::ShortFormat);
}

// Works in three steps inside one transaction: lock the period's open tasks, select those that are
// e-mail steps and in no group yet, then write the group and its member rows. An exception on the
// way leaves neither a group nor part of its members.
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
    // This must run after the locking select. A desk that had to wait there now sees the member
    // rows committed by the first desk, and NOT EXISTS drops those tasks. Done may be NULL on an
    // open task, hence the double test.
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
    // The result is read to its end before the first insert, because the query itself looks at
    // mailgrmembers, the table that is filled next.
    std::vector<std::pair<int, int>> tasks;  // task, client
    while (q.next()) tasks.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    out.groupId = insertRow(data, mg::TABLE,
                            {{QString(mg::Name), AgendaMailGroupName(from, to)}, {QString(mg::date), now}, {QString(mg::UserID), user}})
                      .toInt();
    // Status is not set on the new rows. MarkMailMemberHandled accepts NULL as well as any value
    // other than 1 as unhandled, so they count as open.
    for (const auto& [task, client] : tasks)
        insertRow(data, mm::TABLE, {{QString(mm::Group), out.groupId}, {QString(mm::ClientID), client}, {QString(mm::TaskID), task}});
    out.members = int(tasks.size());
    data.notifyChanged(QString(mg::TABLE));
    // The member table is announced only when rows went into it; the group's own table has changed
    // in either case, since a group is written even for a period without tasks.
    if (out.members > 0) data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return out;
}

// Handled rows are returned too, with their status, so a caller that wants the open ones must test
// m.status. The inner join leaves out rows whose member no longer exists. `printAll` and `sort`
// have no effect in e-mail mode.
std::vector<MailRunMember> ReadMailRunMembers(const TData& data, int group, MailRunMode mode, bool printAll, MailSort sort) {
    const Dialect& d = data.dialect();
    // The reading loop below takes the columns by position, 0 to 13, so a column added or moved
    // here must be moved there as well.
    QString sql = QStringLiteral(
        "SELECT M.Number, M.Name, M.Sex, M.City, M.BirthDate, M.LastName, M.ZipCode, M.Address, M.Address2, M.Interjection, "
        "M.EMail, MGM.TaskID, MGM.Status, MGM.ID FROM Members M JOIN mailgrmembers MGM ON M.Number = MGM.ClientID "
        "WHERE MGM.%1 = ?").arg(d.ident(QStringLiteral("Group")));
    if (mode == MailRunMode::Email) {
        // COALESCE makes a NULL address and an empty one equal, so both are left out of the e-mail
        // run.
        sql += QStringLiteral(" AND COALESCE(M.EMail, '') <> ''");
    } else {
        // Members with an address are left to the e-mail run, members without a whole postal
        // address left out, unless every member is asked for.
        if (!printAll)
            sql += QStringLiteral(" AND COALESCE(M.EMail, '') = '' AND COALESCE(M.ZipCode, '') <> '' AND COALESCE(M.Address, '') <> '' "
                                  "AND COALESCE(M.City, '') <> ''");
        // The row ID comes last in both orders, so members with equal names or addresses keep the
        // same sequence from one run to the next.
        sql += sort == MailSort::LastName ? QStringLiteral(" ORDER BY M.LastName, MGM.ID")
                                          : QStringLiteral(" ORDER BY M.ZipCode, M.Address, M.BirthDate, MGM.ID");
    }
    // ORDER BY has to follow every WHERE condition, so it is appended once the filters are
    // complete.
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
        // A NULL TaskID reads as 0, which stands for a row without a task; rows added from a
        // selection or a member list are of that kind.
        m.taskId = q.value(11).toInt();
        m.status = q.value(12).toInt();
        m.rowId = q.value(13).toInt();
        m.fullName = MemberFullNameField(m.name, m.interjection, m.lastName);
        out.push_back(std::move(m));
    }
    return out;
}

// Tests for more than zero, not for exactly one, as a pair may be stored twice. The answer is a
// snapshot that another desk can overtake; RecordMailDocumentSent is what decides who may send.
bool MailDocumentSent(const TData& data, int document, int member) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = ? AND DocID = ?"), {member, document})
               .toInt() > 0;
}

// True means that this call wrote the pair. False means it was there already, so the caller has to
// leave the member out for this document.
bool RecordMailDocumentSent(TData& data, int document, int member) {
    // mailmembdoc has no unique key (older data may hold a pair twice): the claim is the insert
    // that writes only while the pair is absent, behind a lock on the member's pairs, so that two
    // desks never both find it absent.
    Transaction tx(data.database());
    // The claim names the member but not the document, so two desks recording different documents
    // for one member also take turns. It must come before the insert, whose NOT EXISTS test relies
    // on it.
    claimInTransaction(data, QStringLiteral("mailmembdoc of %1").arg(member));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("INSERT INTO mailmembdoc (ClientID, DocID) SELECT ?, ? WHERE NOT EXISTS "
                                         "(SELECT 1 FROM mailmembdoc WHERE ClientID = ? AND DocID = ?)"),
                          {member, document, member, document});
    // The insert selects at most one row: 1 affected row means the pair was absent and is now
    // written, 0 that it was found.
    const bool written = q.numRowsAffected() == 1;
    if (written) data.notifyChanged(QString(mmd::TABLE));
    tx.commit();
    return written;
}

// The form for callers working on the program's own connection; the sender passes its own
// connection to the longer form further down.
void MarkMailDocument(TData& data, int document, int bit) { MarkMailDocument(data, document, bit, data.database()); }

// The test for an unhandled row and the marking are one UPDATE, so of two desks handling the same
// row one gets true and the other false. The winner also completes the row's task.
bool MarkMailMemberHandled(TData& data, int rowId) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE mailgrmembers SET Status = 1 WHERE ID = ? AND (Status IS NULL OR Status <> 1)"), {rowId});
    // Nothing was changed at this point, so leaving without a commit loses nothing. It covers a
    // row handled earlier as well as a row that has been deleted.
    if (q.numRowsAffected() != 1) return false;
    const int task = scalar(data.database(), QStringLiteral("SELECT TaskID FROM mailgrmembers WHERE ID = ?"), {rowId}).toInt();
    // Done before the commit: if completing the task throws, the handled mark is not committed
    // either, and the row stays open for another attempt.
    if (task > 0) SetGeneratedTaskDone(data, task, true);
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The mailing screen's groups, documents and member rows. Attachment files live in the MailDocs
// folder under "<document ID>_<file name>"; only plain names of document and picture types are
// written there, opened or removed, so that a stored name can never reach outside the folder.

namespace {

// GROUP is a reserved word in SQL, so the column name has to be quoted in the way of the database
// in use wherever it enters a statement.
QString groupColumn(const TData& data) { return data.dialect().ident(QStringLiteral("Group")); }

// A NULL UserID becomes 0, the value for a general group, which matches the two forms that
// ReadMailGroups looks for.
MailGroup groupFromRow(const QVariantMap& row) {
    MailGroup g;
    g.id = valueOf(row, QString(mg::ID)).toInt();
    g.name = valueOf(row, QString(mg::Name)).toString();
    g.date = valueOf(row, QString(mg::date)).toDateTime();
    g.comment = valueOf(row, QString(mg::Comment)).toString();
    g.userId = valueOf(row, QString(mg::UserID)).toInt();
    g.showOnline = valueOf(row, QString(mg::ShowOnline)).toBool();
    return g;
}

// NULL columns turn into empty texts, false and 0, so a document whose Status was never filled
// reads as neither e-mailed nor printed.
MailDocument documentFromRow(const QVariantMap& row) {
    MailDocument doc;
    doc.id = valueOf(row, QString(md::ID)).toInt();
    doc.group = valueOf(row, QString(md::Group)).toInt();
    doc.subject = valueOf(row, QString(md::Subject)).toString();
    doc.body = valueOf(row, QString(md::Body)).toString();
    doc.attachment = valueOf(row, QString(md::attachment)).toString();
    doc.printBody = valueOf(row, QString(md::printBody)).toBool();
    doc.printAttachment = valueOf(row, QString(md::printAttachment)).toBool();
    doc.stopSending = valueOf(row, QString(md::StopSending)).toBool();
    doc.status = valueOf(row, QString(md::Status)).toInt();
    doc.date = valueOf(row, QString(md::Date)).toDateTime();
    return doc;
}

// A file name with no folder part, no way up and no control characters.
bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name.size() > 200 || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.startsWith(QLatin1Char('.')))
        return false;
    // Both slashes are refused on every platform, and the colon too, which on Windows separates a
    // drive or a stream name. Dots inside a name are harmless without a separator, so "a..pdf"
    // passes.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Only the part after the last dot counts, in lower case: "Letter.PDF" is accepted as pdf,
// "letter.pdf.exe" is judged as exe and refused, and a name without a dot has no type and is
// refused.
bool hasAllowedType(const QString& name) { return MailAttachmentTypes().contains(QFileInfo(name).suffix().toLower()); }

// Removes the attachment file when it is one of the folder's; a missing file is no error.
void removeAttachmentFile(const QString& folder, const QString& attachment) {
    // An empty path comes back for a document without attachment as well as for a name that fails
    // the checks, and in both cases nothing is removed. The result of the removal is not reported.
    const QString path = MailAttachmentPath(folder, attachment);
    if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace

std::vector<MailGroup> ReadMailGroups(const TData& data, int user) {
    // General groups may carry NULL or 0 as their user, and `UserID = ?` would miss the NULL ones.
    // That form has no placeholder, so its parameter list must stay empty.
    const QString where = user == 0 ? QStringLiteral("UserID IS NULL OR UserID = 0") : QStringLiteral("UserID = ?");
    const QVariantList params = user == 0 ? QVariantList{} : QVariantList{user};
    std::vector<MailGroup> out;
    for (const QVariantMap& row : selectRows(data, mg::TABLE, where, params, QStringLiteral("Name, ID"))) out.push_back(groupFromRow(row));
    return out;
}

std::optional<MailGroup> ReadMailGroup(const TData& data, int id) {
    const auto rows = selectRows(data, mg::TABLE, QStringLiteral("ID = ?"), {id});
    if (rows.empty()) return std::nullopt;
    return groupFromRow(rows.front());
}

// The caller's group is changed too: it receives the date when it had none, and the new ID when it
// was inserted. The name is cut to 80 characters in the stored row, not in `group`.
int SaveMailGroup(TData& data, MailGroup& group, const QDateTime& now) {
    if (!group.date.isValid()) group.date = now;
    const QVariantMap values{{QString(mg::Name), group.name.left(80)},
                             {QString(mg::date), group.date},
                             {QString(mg::Comment), group.comment},
                             {QString(mg::UserID), group.userId},
                             {QString(mg::ShowOnline), group.showOnline}};
    Transaction tx(data.database());
    if (group.id == 0) group.id = insertRow(data, mg::TABLE, values).toInt();
    else updateRows(data, mg::TABLE, values, QStringLiteral("ID = ?"), {group.id});
    data.notifyChanged(QString(mg::TABLE));
    tx.commit();
    return group.id;
}

void DeleteMailGroup(TData& data, int group, const QString& mailDocsFolder) {
    const QString byGroup = groupColumn(data) + QStringLiteral(" = ?");
    QStringList files;
    {
        Transaction tx(data.database());
        // The file names have to be collected before the documents are deleted, as the rows are
        // the only place they are read from. The list lives outside the block so that it outlasts
        // the transaction.
        for (const QVariantMap& row : selectRows(data, md::TABLE, byGroup, {group}))
            files << valueOf(row, QString(md::attachment)).toString();
        deleteRows(data, md::TABLE, byGroup, {group});
        // The tasks behind the member rows are not touched. One that is still open is in no group
        // afterwards, so MailGroupFromAgendaTasks can gather it again.
        deleteRows(data, mm::TABLE, byGroup, {group});
        deleteRows(data, mg::TABLE, QStringLiteral("ID = ?"), {group});
        data.notifyChanged(QString(md::TABLE));
        data.notifyChanged(QString(mm::TABLE));
        data.notifyChanged(QString(mg::TABLE));
        tx.commit();
    }
    // Only once the rows are gone: a failed delete keeps every document with its file.
    for (const QString& file : files) removeAttachmentFile(mailDocsFolder, file);
}

bool DeleteEmptyMailGroup(TData& data, int group) {
    const QString byGroup = groupColumn(data) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    // Inside the subqueries the quoted column belongs to the subquery's own table. The group is
    // bound three times: for the ID, for the members and for the documents.
    const bool gone = deleteRows(data, mg::TABLE,
                                 QStringLiteral("ID = ? AND NOT EXISTS (SELECT 1 FROM mailgrmembers WHERE %1) "
                                                "AND NOT EXISTS (SELECT 1 FROM maildocs WHERE %1)")
                                     .arg(byGroup),
                                 {group, group, group}) > 0;
    if (gone) data.notifyChanged(QString(mg::TABLE));
    tx.commit();
    return gone;
}

std::vector<MailDocument> ReadMailDocuments(const TData& data, int group) {
    std::vector<MailDocument> out;
    for (const QVariantMap& row : selectRows(data, md::TABLE, groupColumn(data) + QStringLiteral(" = ?"), {group}, QStringLiteral("Date, ID")))
        out.push_back(documentFromRow(row));
    return out;
}

std::optional<MailDocument> ReadMailDocument(const TData& data, int id) {
    const auto rows = selectRows(data, md::TABLE, QStringLiteral("ID = ?"), {id});
    if (rows.empty()) return std::nullopt;
    return documentFromRow(rows.front());
}

// Compares the whole value, not single bits: 0 and any value with a further bit set give an empty
// text.
QString MailDocumentStatusText(int status) {
    switch (status) {
        case kMailDocEmailed: return GetCaption(1310);
        case kMailDocPrinted: return GetCaption(1311);
        case kMailDocEmailed | kMailDocPrinted: return GetCaption(1310) + QLatin1Char('+') + GetCaption(1311);
        default: return {};
    }
}

const QStringList& MailAttachmentTypes() {
    // Entries must be in lower case, because hasAllowedType lowers the suffix before it looks
    // here. The list is static, so the returned reference stays valid.
    static const QStringList types{QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("doc"),  QStringLiteral("docx"),
                                   QStringLiteral("odt"), QStringLiteral("txt"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("png")};
    return types;
}

// For document 12 and "/home/x/Report.PDF" the folder is dropped and the answer is
// "12_Report.PDF"; the case of the name is kept. An ID of 0 or less gives an empty name, since the
// prefix is what keeps equal file names of different documents apart.
QString MailAttachmentName(int documentId, const QString& sourceFile) {
    const QString name = QFileInfo(sourceFile).fileName();
    if (documentId <= 0 || !isPlainFileName(name) || !hasAllowedType(name)) return {};
    return QString::number(documentId) + QLatin1Char('_') + name;
}

QString MailAttachmentPath(const QString& mailDocsFolder, const QString& attachment) {
    if (mailDocsFolder.isEmpty() || !isPlainFileName(attachment) || !hasAllowedType(attachment)) return {};
    const QFileInfo info(QDir(mailDocsFolder).filePath(attachment));
    // isFile() follows links, so a link to an existing file passes here; where it leads is tested
    // next.
    if (!info.isFile()) return {};
    // A link in the folder that points out of it is no document of the folder.
    const QString folder = QFileInfo(mailDocsFolder).canonicalFilePath();
    // Both sides are resolved through links before they are compared, so a MailDocs folder that is
    // itself reached by a link still matches. The file must lie directly in the folder: one
    // resolved into a subfolder is refused as well.
    if (folder.isEmpty() || QFileInfo(info.canonicalFilePath()).absolutePath() != folder) return {};
    return info.absoluteFilePath();
}

// Works on a copy of the document and hands it back after the commit, so a refused or failed save
// leaves the caller's values as they were. Refusals come back in `message`, database failures as
// exceptions.
MailDocumentSave SaveMailDocument(TData& data, MailDocument& document, const QString& sourceFile, const QString& mailDocsFolder,
                                  const QDateTime& now) {
    MailDocumentSave out;
    const bool attach = !sourceFile.isEmpty();
    // The name is checked before anything is written (the ID in it is only a stand-in here).
    if (attach && MailAttachmentName(1, sourceFile).isEmpty()) {
        out.message = kMsgMailAttachmentType;
        return out;
    }
    // Tested before the transaction opens, so a chosen file that has disappeared costs no database
    // work.
    if (attach && !QFileInfo(sourceFile).isFile()) {
        out.message = kMsgMailAttachmentNotCopied;
        return out;
    }
    MailDocument stored = document;
    if (!stored.date.isValid()) stored.date = now;
    // Status is not among these values: an update must not overwrite the e-mailed and printed
    // bits, which MarkMailDocument may have set since the document was read.
    QVariantMap values{{QString(md::Group), stored.group},
                       {QString(md::Subject), stored.subject.left(255)},
                       {QString(md::Body), stored.body},
                       {QString(md::printBody), stored.printBody},
                       {QString(md::printAttachment), stored.printAttachment},
                       {QString(md::StopSending), stored.stopSending},
                       {QString(md::Date), stored.date}};
    // With a new file the column is left out here and written further down, because the stored
    // name contains the ID, which a new document does not have yet.
    if (!attach) values.insert(QString(md::attachment), stored.attachment);
    QString copied;  // the file this save put into the folder
    {
        Transaction tx(data.database());
        if (stored.id == 0) {
            values.insert(QString(md::Status), 0);
            stored.id = insertRow(data, md::TABLE, values).toInt();
            stored.status = 0;
        } else if (updateRows(data, md::TABLE, values, QStringLiteral("ID = ?"), {stored.id}) != 1) {
            // No row matched, so the document was deleted after it was read. Throwing keeps the
            // save from reporting success for text that is stored nowhere.
            throw DbError(QStringLiteral("mail document %1 is gone").arg(stored.id));
        }
        if (attach) {
            // Now that the ID is known: the file first, then the row's name of it. A file of that
            // name already in the folder is kept as it is.
            stored.attachment = MailAttachmentName(stored.id, sourceFile);
            if (!QDir().mkpath(mailDocsFolder)) {
                out.message = kMsgMailAttachmentNotCopied;
                return out;  // rolled back
            }
            const QString target = QDir(mailDocsFolder).filePath(stored.attachment);
            if (!QFileInfo::exists(target)) {
                if (!QFile::copy(sourceFile, target)) {
                    out.message = kMsgMailAttachmentNotCopied;
                    return out;  // rolled back
                }
                // Remembered only when this call made the file. A file that was already in the
                // folder leaves `copied` empty and so survives a failed commit.
                copied = target;
            }
            updateRows(data, md::TABLE, {{QString(md::attachment), stored.attachment}}, QStringLiteral("ID = ?"), {stored.id});
        }
        data.notifyChanged(QString(md::TABLE));
        try {
            tx.commit();
        } catch (...) {
            // The rollback does not reach the folder, so the fresh copy is removed by hand before
            // the exception goes on to the caller.
            if (!copied.isEmpty()) QFile::remove(copied);
            throw;
        }
    }
    document = stored;
    out.id = stored.id;
    return out;
}

void DeleteMailDocument(TData& data, int document, const QString& mailDocsFolder) {
    QString file;
    {
        Transaction tx(data.database());
        const auto rows = selectRows(data, md::TABLE, QStringLiteral("ID = ?"), {document});
        // A document that is already gone ends the call here, with no notification and no file
        // removed.
        if (rows.empty()) return;
        file = valueOf(rows.front(), QString(md::attachment)).toString();
        deleteRows(data, md::TABLE, QStringLiteral("ID = ?"), {document});
        data.notifyChanged(QString(md::TABLE));
        tx.commit();
    }
    // Runs after the commit, so a delete that fails in the database leaves the document with its
    // file.
    removeAttachmentFile(mailDocsFolder, file);
}

bool OpenMailAttachment(const QString& mailDocsFolder, const QString& attachment, DocumentOpener& opener) {
    const QString path = MailAttachmentPath(mailDocsFolder, attachment);
    // The opener is not called when the path is empty, so a missing file and a refusal by the
    // desktop both end in false.
    return !path.isEmpty() && opener.open(path);
}

// The outer joins keep a row in the list even when its member, task, inscription or inscription
// type is gone; the tests in the loop then fill just the fields whose source still exists.
std::vector<MailMemberRow> ReadMailMemberRows(const TData& data, int group, int user) {
    // The follow-up step's description by a sub-select: a plan may hold a step number twice.
    QSqlQuery q = execSql(
        data.database(),
        QStringLiteral("SELECT MGM.ID, MGM.ClientID, MGM.TaskID, MGM.Status, M.Number, M.Interjection, M.Lastname, M.Name, "
                       "M.Address, M.Address2, M.ZipCode, M.City, M.IDMethod, M.Phone, M.Phone1, M.EMail, "
                       "T.ID, I.ID, I.StartDate, IT.ID, IT.Name, "
                       "(SELECT MIN(F.Descr) FROM InsTypeFollowUps F WHERE F.IType = T.IType AND F.Nr = T.FollowID) "
                       "FROM mailgrmembers MGM LEFT JOIN Members M ON M.Number = MGM.ClientID "
                       "LEFT JOIN GeneratedTasks T ON T.ID = MGM.TaskID "
                       "LEFT JOIN Inscriptions I ON I.ID = T.InscrID "
                       "LEFT JOIN InscrTypes IT ON IT.ID = T.IType "
                       "WHERE MGM.%1 = ? ORDER BY MGM.ClientID, MGM.ID")
            .arg(groupColumn(data)),
        {group});
    std::vector<MailMemberRow> out;
    while (q.next()) {
        MailMemberRow r;
        r.id = q.value(0).toInt();
        r.group = group;
        r.clientId = q.value(1).toInt();
        r.taskId = q.value(2).toInt();
        r.status = q.value(3).toInt();
        // Members.Number is NULL only when the join found no member. The row then keeps its IDs
        // and status, and can still be shown and deleted.
        if (!q.value(4).isNull()) {
            r.interjection = q.value(5).toString();
            r.lastName = q.value(6).toString();
            r.name = q.value(7).toString();
            // Trimming comes before the first name is added: "van", "Dam" and "Jan" give "van Dam
            // Jan", and without an interjection the leading blank goes, giving "Dam Jan".
            r.cliName = (r.interjection + QLatin1Char(' ') + r.lastName).trimmed() + QLatin1Char(' ') + r.name;
            r.address = q.value(8).toString() + QLatin1Char(' ') + q.value(9).toString();
            r.zip = q.value(10).toString();
            r.city = q.value(11).toString();
            r.idMethod = q.value(12);
            r.phone = q.value(13).toString();
            r.phone1 = q.value(14).toString();
            r.email = q.value(15).toString();
            // A staff user's groups also show the row's task; a task that is gone shows nothing.
            if (user != 0 && !q.value(16).isNull()) {
                if (!q.value(17).isNull()) {
                    if (!q.value(19).isNull()) {
                        r.insType = q.value(20).toString();
                        r.followup = q.value(21).toString();
                    }
                    r.startDate = q.value(18).toDate();
                }
                // Depends on the task alone, so the box is shown even when the inscription behind
                // the task is gone.
                r.statusStr = r.status == 1 ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

void DeleteMailMemberRow(TData& data, int rowId) {
    Transaction tx(data.database());
    // Removes the membership, not the task. If that task is still open, it counts as ungrouped and
    // a later MailGroupFromAgendaTasks can take it up.
    deleteRows(data, mm::TABLE, QStringLiteral("ID = ?"), {rowId});
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
}

// ---- the letter run's undo of a refused print job ----

void ReopenMailMemberRow(TData& data, int rowId, bool reopenTask) {
    Transaction tx(data.database());
    // The reverse of MarkMailMemberHandled. The Status = 1 condition leaves a row alone that is
    // not marked as handled, and 0 makes it open for the next run.
    execSql(data.database(), QStringLiteral("UPDATE mailgrmembers SET Status = 0 WHERE ID = ? AND Status = 1"), {rowId});
    const int task = scalar(data.database(), QStringLiteral("SELECT TaskID FROM mailgrmembers WHERE ID = ?"), {rowId}).toInt();
    // Completing a row also completes its task, so undoing may have to reopen it; the caller
    // decides with `reopenTask`. Rows without a task give 0 and are passed over.
    if (reopenTask && task > 0) SetGeneratedTaskDone(data, task, false);
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
}

// ---- The member selection's result into a group ----
int AddSelectionToMailGroup(TData& data, int group, const MailSelection& selection, const QDate& today, const QTime& now) {
    const Dialect& d = data.dialect();
    // Built before the transaction starts, so the claim on the group is not held while the
    // conditions are put together.
    const MailSelectionStatement st = BuildMailSelection(d, selection, today, now);
    Transaction tx(data.database());
    // The group's member rows are claimed first: two desks adding to one group at once take
    // turns, and the second finds the first one's rows and adds none of them again.
    claimInTransaction(data, QStringLiteral("mailgrmembers of group %1").arg(group));
    // Checked after the claim. A group deleted in the meantime gets no member rows, which would
    // otherwise belong to nothing.
    if (!scalar(data.database(), QStringLiteral("SELECT ID FROM mailgroups WHERE ID = ?"), {group}).isValid()) return 0;
    const QString column = d.ident(QString(mm::Group));
    // Both texts go in with one arg() call, so a percent sign followed by a digit inside the
    // selection's condition is not taken for a place marker. The parameters follow the order of
    // the question marks: the group, the selection's own values, the group again.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("INSERT INTO mailgrmembers (%1, ClientID) SELECT ?, m.Number FROM Members m WHERE %2 "
                                         "AND NOT EXISTS (SELECT 1 FROM mailgrmembers x WHERE x.%1 = ? AND x.ClientID = m.Number)")
                              .arg(column, st.where),
                          QVariantList{group} + st.params + QVariantList{group});
    const int added = q.numRowsAffected();
    if (added > 0) data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return added;
}

int AddMembersToMailGroup(TData& data, int group, const std::vector<int>& members) {
    if (members.empty()) return 0;
    Transaction tx(data.database());
    // The same claim text as in AddSelectionToMailGroup, so adding by selection and adding by list
    // wait for each other too. The text must stay equal in both places.
    claimInTransaction(data, QStringLiteral("mailgrmembers of group %1").arg(group));
    if (!scalar(data.database(), QStringLiteral("SELECT ID FROM mailgroups WHERE ID = ?"), {group}).isValid()) return 0;
    std::set<int> present;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ClientID FROM mailgrmembers WHERE %1 = ?").arg(groupColumn(data)),
                          {group});
    while (q.next()) present.insert(q.value(0).toInt());
    std::vector<QVariantMap> rows;
    // `present` starts with the group's members and grows with each accepted one, so a single test
    // catches both kinds of duplicate. With 5 in the group and {5, 7, 7} asked for, one row for 7
    // is written and the answer is 1.
    for (const int member : members)
        if (present.insert(member).second) rows.push_back({{QString(mm::Group), group}, {QString(mm::ClientID), member}});
    if (rows.empty()) return 0;
    insertRows(data, mm::TABLE, rows);
    data.notifyChanged(QString(mm::TABLE));
    tx.commit();
    return int(rows.size());
}

}  // namespace vd

// ---- The mail sender's mark of a document, on the sender's own connection ----
namespace vd {

void MarkMailDocument(TData& data, int document, int bit, const QSqlDatabase& connection) {
    // One statement, so that a letter run and the sender at once each keep the other's bit.
    Transaction tx(connection);
    // The OR is done by the database on the current value: a stored 1 with bit 2 becomes 3.
    // COALESCE is needed because NULL combined with a bit stays NULL, and the mark would be lost.
    execSql(connection, QStringLiteral("UPDATE maildocs SET Status = COALESCE(Status, 0) | ? WHERE ID = ?"), {bit, document});
    data.notifyChanged(QString(md::TABLE));
    tx.commit();
}

// Takes back what RecordMailDocumentSent wrote, so that these members can get the document again.
// All rows of a pair go, including doubles, and either all the members are released or none. The
// document's own status bits stay as they are.
void ForgetMailDocumentSent(TData& data, int document, const std::vector<int>& members) {
    if (members.empty()) return;
    Transaction tx(data.database());
    for (const int member : members)
        execSql(data.database(), QStringLiteral("DELETE FROM mailmembdoc WHERE ClientID = ? AND DocID = ?"), {member, document});
    data.notifyChanged(QString(mmd::TABLE));
    tx.commit();
}

}  // namespace vd
