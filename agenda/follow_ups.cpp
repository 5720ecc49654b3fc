/*
 * Reads and writes follow-ups and their linked documents through the shared row helpers, and
 * builds the query for the open tasks. Nothing is kept between calls: what lasts is in the tables
 * Relations and DocsRel and in the copies under LinkedDocsRelDir. A DocsRel row names its file,
 * and FollowUpDocumentPath turns that name into a path for adding, opening and deleting alike.
 * Where a row and a file change together, the file is copied before the commit and removed after
 * it, so a transaction that fails does not cost a stored row its file.
 */
#include "agenda/follow_ups.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "platform/document_opener.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace vd {

namespace rel = tbl::Relations;
namespace docs = tbl::DocsRel;

namespace {
// A company and a member may share a number: the kind tells whose follow-ups they are.
std::vector<QVariantMap> clientFollowUps(const TData& data, int clientKind, int clientNumber) {
    // The descending ID settles the order of follow-ups planned for the same day: of IDs 8 and 12,
    // 12 comes first.
    return selectRows(data, rel::TABLE, QStringLiteral("IDComp = ? AND CliType = ?"), {clientNumber, clientKind},
                      QStringLiteral("PlanStDate DESC, ID DESC"));
}
}  // namespace

std::vector<QVariantMap> CompanyFollowUps(const TData& data, int companyNumber) {
    return clientFollowUps(data, kFollowUpCompany, companyNumber);
}

std::vector<QVariantMap> MemberFollowUps(const TData& data, int memberNumber) {
    return clientFollowUps(data, kFollowUpMember, memberNumber);
}

bool DeleteFollowUp(TData& data, int id) {
    // Its documents go with it: their rows in the same transaction, their files once that is
    // committed (a file removed before a rollback could not be had back).
    Transaction tx(data.database());
    // Read before the deletes: the file names are needed after the commit, when the rows that held
    // them are gone.
    const std::vector<QVariantMap> documents = selectRows(data, docs::TABLE, QStringLiteral("RelID = ?"), {id});
    const int rows = deleteRows(data, rel::TABLE, QStringLiteral("ID = ?"), {id});
    if (rows == 0) return false;
    if (!documents.empty()) deleteRows(data, docs::TABLE, QStringLiteral("RelID = ?"), {id});
    tx.commit();
    data.notifyChanged(rel::TABLE);
    if (!documents.empty()) data.notifyChanged(docs::TABLE);
    for (const QVariantMap& d : documents) {
        // A stored name that is not a plain file name gives an empty path, and then no file is
        // touched. The isFile test also passes over a file that is already gone.
        const QString path = FollowUpDocumentPath(data, valueOf(d, docs::fname.toString()).toString());
        if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    }
    return true;
}

int UnlinkFollowUpsOfAgendaItem(TData& data, int agendaId) {
    // AgendaID 0 means not linked, so a call with 0 would match the follow-ups that have no
    // appointment and rewrite them for nothing.
    if (agendaId <= 0) return 0;
    const int rows = updateRows(data, rel::TABLE, {{rel::AgendaID.toString(), 0}}, QStringLiteral("AgendaID = ?"), {agendaId});
    if (rows > 0) data.notifyChanged(rel::TABLE);
    return rows;
}

bool SetFollowUpDone(TData& data, int id, bool done) {
    const int rows = updateRows(data, rel::TABLE, {{rel::bDone.toString(), done}}, QStringLiteral("ID = ?"), {id});
    if (rows > 0) data.notifyChanged(rel::TABLE);
    return rows > 0;
}

std::optional<LinkedFollowUp> LinkFollowUpToAgenda(TData& data, int id, int user, int agendaId) {
    // The user is part of the condition, so another user's follow-up gives the same empty result
    // as a missing one. The column name User goes through the dialect because it is a reserved
    // word in some databases.
    const std::optional<QVariantMap> stored =
        lockStoredRow(data, rel::TABLE, QStringLiteral("ID = ? AND %1 = ?").arg(data.dialect().ident(rel::User)), {id, user});
    if (!stored) return std::nullopt;
    LinkedFollowUp out;
    out.client = valueOf(*stored, rel::IDComp.toString()).toInt();
    out.cliType = valueOf(*stored, rel::CliType.toString()).toInt();
    // Taken from the row as it was before the update below: a follow-up moved from appointment 7
    // to 9 is stored with 9 and returned with 7. One already on 9 is not written again and returns
    // 9.
    out.previousAgendaId = valueOf(*stored, rel::AgendaID.toString()).toInt();
    if (out.previousAgendaId != agendaId)
        updateRows(data, rel::TABLE, {{rel::AgendaID.toString(), agendaId}}, QStringLiteral("ID = ?"), {id});
    data.notifyChanged(rel::TABLE);
    return out;
}

// --- the editor ----------------------------------------------------------------------------

bool FollowUpEditable(FollowUpMode mode) { return mode == FollowUpMode::New || mode == FollowUpMode::Edit; }

QVariantMap NewFollowUpRow(int clientKind, int clientNumber, const QDateTime& now) {
    // Taken from the same moment as Created, so a form opened around midnight cannot get a
    // creation time and planned dates of different days.
    const QDate today = now.date();
    return {{rel::IDComp.toString(), clientNumber},
            {rel::CliType.toString(), clientKind},
            {rel::bUrgent.toString(), false},
            {rel::bDone.toString(), false},
            {rel::Created.toString(), now},
            {rel::PlanStDate.toString(), today},
            {rel::PlanExpDate.toString(), today},
            {rel::FollowDate.toString(), today},
            {rel::RelType.toString(), QString()}};
}

// The ID alone would find the row; kind and number are asked as well so that an ID belonging to
// another client yields nothing.
std::optional<QVariantMap> FindClientFollowUp(const TData& data, int id, int clientKind, int clientNumber) {
    const std::vector<QVariantMap> rows =
        selectRows(data, rel::TABLE, QStringLiteral("ID = ? AND CliType = ? AND IDComp = ?"), {id, clientKind, clientNumber});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The result tells the outcomes apart: a view gives saved false with message 0, a vanished row
// message 5386, a clash message 530 with the columns named. The edited row comes by value, so the
// corrections made here do not show in the caller's copy.
FollowUpSave SaveFollowUp(TData& data, FollowUpMode mode, int clientKind, const QVariantMap& loaded, QVariantMap edited) {
    FollowUpSave out;
    if (!FollowUpEditable(mode)) return out;  // a view never writes
    const QDate start = valueOf(edited, rel::PlanStDate.toString()).toDate();
    const QDate expiry = valueOf(edited, rel::PlanExpDate.toString()).toDate();
    // A start of 10 May with an expiry of 3 May is stored with both on 10 May. If either date is
    // missing, both stay as they were entered.
    if (start.isValid() && expiry.isValid() && start > expiry) setValueOf(edited, rel::PlanExpDate.toString(), start);
    setValueOf(edited, rel::CliType.toString(), clientKind);

    Transaction tx(data.database());
    if (mode == FollowUpMode::New) {
        // The new row's ID comes from the insert, so one carried in the map is dropped first. Map
        // keys are case-sensitive and column names are not, hence the comparison in any letter
        // case. The erase returns the next entry, so the iterator advances only when nothing was
        // erased.
        for (auto it = edited.begin(); it != edited.end();) {
            if (it.key().compare(rel::ID.toString(), Qt::CaseInsensitive) == 0) it = edited.erase(it);
            else ++it;
        }
        out.id = insertRow(data, rel::TABLE, edited).toInt();
    } else {
        // The ID is that of the row as loaded, so a changed ID in the edited map cannot direct the
        // write to another follow-up.
        out.id = valueOf(loaded, rel::ID.toString()).toInt();
        const EditedRowWrite w = writeEditedRow(data, rel::TABLE, loaded, edited, QStringLiteral("ID = ?"), {out.id});
        if (!w.found) {
            out.message = kMsgFollowUpGone;
            return out;
        }
        if (!w.conflicts.empty()) {
            // Returning here leaves the transaction uncommitted.
            for (const ColumnConflict& c : w.conflicts) out.conflicts << c.column;
            out.message = kMsgFollowUpConflict;
            return out;
        }
    }
    data.notifyChanged(rel::TABLE);
    tx.commit();
    out.saved = true;
    return out;
}

// --- linked documents ----------------------------------------------------------------------

QString FollowUpDocumentName(int followUpId, int ids, const QString& chosenFile) {
    // The chosen file may come with either kind of separator (a path typed on another system).
    const QString own = chosenFile.mid(std::max(chosenFile.lastIndexOf(QLatin1Char('/')), chosenFile.lastIndexOf(QLatin1Char('\\'))) + 1);
    // With neither separator both searches give -1, so the name starts at 0 and is kept whole. The
    // file's name must be the last argument: put in earlier, a "%2" or "%3" inside it would be
    // taken for a placeholder by the next call.
    return QStringLiteral("%1_%2_%3").arg(followUpId).arg(ids).arg(own);
}

std::vector<FollowUpDocument> FollowUpDocuments(const TData& data, int followUpId) {
    std::vector<FollowUpDocument> out;
    for (const QVariantMap& r : selectRows(data, docs::TABLE, QStringLiteral("RelID = ?"), {followUpId}, QStringLiteral("IDs")))
        out.push_back({valueOf(r, docs::IDs.toString()).toInt(), valueOf(r, docs::LinkDate.toString()).toDate(),
                       valueOf(r, docs::fname.toString()).toString()});
    return out;
}

QString FollowUpDocumentPath(const TData& data, const QString& storedName) {
    // Adding, opening and deleting all rely on this test to stay inside the folder.
    // "12_3_offer.pdf" passes; "../offer.pdf" and "C:offer.pdf" give an empty path, which callers
    // must check before they use it.
    if (storedName.isEmpty() || storedName.contains(QLatin1Char('/')) || storedName.contains(QLatin1Char('\\')) ||
        storedName.contains(QLatin1Char(':')) || storedName.contains(QChar(0)) || storedName == QLatin1String(".") ||
        storedName == QLatin1String(".."))
        return QString();
    QString folder = data.LinkedDocsRelDir;
    // Without this an unset folder would turn "12_3_offer.pdf" into "/12_3_offer.pdf", a file in
    // the root folder.
    if (folder.isEmpty()) return QString();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + storedName;
}

// The stored name contains the row's IDs, which exists only after the insert. So the row is
// inserted without a name, the file is copied under the name built from IDs, and the name is then
// written to the row. Expected failures return ids 0; a database error is thrown on to the caller.
FollowUpDocumentAdded AddFollowUpDocument(TData& data, int followUpId, const QString& chosenFile, const QDate& today) {
    FollowUpDocumentAdded result;
    if (!QFileInfo(chosenFile).isFile()) return result;
    if (!makePrivateFolders(data.LinkedDocsRelDir)) return result;
    QString copied;
    try {
        // Declared inside the try block, so that on an exception the transaction has already ended
        // when the handler removes the copy.
        Transaction tx(data.database());
        if (selectRows(data, rel::TABLE, QStringLiteral("ID = ?"), {followUpId}).empty()) return result;
        const int ids = insertRow(data, docs::TABLE,
                                  {{docs::LinkDate.toString(), today}, {docs::RelID.toString(), followUpId}})
                            .toInt();
        const QString name = FollowUpDocumentName(followUpId, ids, chosenFile);
        // A chosen name may hold a colon on some systems; the path is then empty and nothing is
        // linked.
        const QString target = FollowUpDocumentPath(data, name);
        // The copy first: when it cannot be made the row goes with the transaction.
        if (target.isEmpty() || !copyToNewPrivateFile(chosenFile, target)) return result;
        // Set only once the copy is made, so the handler below removes a file this call created
        // and not one that was already there.
        copied = target;
        updateRows(data, docs::TABLE, {{docs::fname.toString(), name}}, QStringLiteral("IDs = ?"), {ids});
        data.notifyChanged(docs::TABLE);
        tx.commit();
        result.ids = ids;
        result.fileName = name;
    } catch (...) {
        // The row went with the transaction; the copy goes too.
        if (!copied.isEmpty()) QFile::remove(copied);
        throw;
    }
    return result;
}

bool IsOpenableFollowUpDocument(const QString& fileName) {
    static const QStringList kinds = {
        // texts and word-processor documents
        "txt", "rtf", "doc", "docx", "odt",
        // spreadsheets
        "xls", "xlsx", "ods", "csv",
        // PDF
        "pdf",
        // pictures
        "png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp"};
    const QString name = fileName.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Refuses a name without a dot (-1) and one whose only dot comes first, such as ".pdf" (0).
    // Only the last extension counts: "offer.pdf.exe" is an exe, and "offer." has an empty one
    // that is not in the list.
    if (dot <= 0) return false;
    return kinds.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

int OpenFollowUpDocument(const TData& data, const QString& storedName, DocumentOpener& opener) {
    const QString path = FollowUpDocumentPath(data, storedName);
    if (path.isEmpty() || !IsOpenableFollowUpDocument(storedName)) return kMsgFollowUpDocRefused;
    const QFileInfo info(path);
    // QFileInfo::exists follows links and is false for a link whose target is gone. The second
    // test keeps such a link from being reported as missing; it is refused below.
    if (!info.exists() && !info.isSymLink()) return kMsgFollowUpDocMissing;
    // Only the folder's own files: a link may point anywhere. A file that can be run, or whose
    // contents are a program, a script or a desktop entry under a document's name, is not handed
    // to the desktop, which may pick its program by the contents.
    if (info.isSymLink() || !info.isFile()) return kMsgFollowUpDocRefused;
    if (info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) return kMsgFollowUpDocRefused;
    // MatchContent ignores the name, so a shell script stored as "12_3_offer.pdf" is seen as a
    // script. The inherits test also catches types derived from the listed ones.
    const QMimeType content = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const char* kind : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
                             "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
                             "application/x-msdownload", "application/x-object"})
        if (content.inherits(QString::fromLatin1(kind))) return kMsgFollowUpDocRefused;
    // An absolute path, so that it does not depend on the working directory of the program that
    // opens it.
    opener.open(info.absoluteFilePath());
    return 0;
}

bool DeleteFollowUpDocument(TData& data, int followUpId, int ids) {
    Transaction tx(data.database());
    // Both numbers must match, so a document's IDs given with the wrong follow-up deletes nothing.
    // The row is kept in memory because its file name is used after the commit.
    const std::vector<QVariantMap> rows = selectRows(data, docs::TABLE, QStringLiteral("RelID = ? AND IDs = ?"), {followUpId, ids});
    if (rows.empty()) return false;
    deleteRows(data, docs::TABLE, QStringLiteral("IDs = ?"), {ids});
    data.notifyChanged(docs::TABLE);
    tx.commit();
    const QString path = FollowUpDocumentPath(data, valueOf(rows.front(), docs::fname.toString()).toString());
    if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    return true;
}

// --- open tasks ----------------------------------------------------------------------------

bool TasksAllUsersBoxShown(int accessLevel) { return accessLevel >= 3; }

std::vector<OpenTask> OpenTasks(const TData& data, int clientKind, const QDate& today, int userNumber, int accessLevel,
                                bool allUsers) {
    const QString user = data.dialect().ident(QStringLiteral("User"));
    // The client kind stands in the join conditions, so company 5 and member 5 are not mixed up.
    // Left joins keep a task whose user or client is no longer stored. A bDone of NULL counts as
    // not done, while a NULL expiry fails the comparison and leaves the task out. The columns are
    // read by position below, so a change to this list must be made there too.
    QString sql = QStringLiteral(
                      "SELECT r.ID, r.IDComp, r.PlanStDate, r.PlanExpDate, r.RelType, r.Subject, r.InOut, r.Created, "
                      "u.UserName, c.Company, m.IDMethod, m.Name, m.Lastname "
                      "FROM Relations r "
                      "LEFT JOIN Users u ON u.Number = r.%1 "
                      "LEFT JOIN Companies c ON r.CliType = 0 AND c.Number = r.IDComp "
                      "LEFT JOIN Members m ON r.CliType = 1 AND m.Number = r.IDComp "
                      "WHERE r.CliType = ? AND (r.bDone IS NULL OR r.bDone = ?) AND r.PlanExpDate <= ?")
                      .arg(user);
    // In the order of the question marks; the user's number is added together with its own
    // condition.
    QVariantList params{clientKind, false, today};
    // The box is not offered below level 3: such a user sees his own tasks whatever is asked.
    if (!(allUsers && TasksAllUsersBoxShown(accessLevel))) {
        sql += QStringLiteral(" AND r.%1 = ?").arg(user);
        params << userNumber;
    }
    sql += QStringLiteral(" ORDER BY r.ID");
    std::vector<OpenTask> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        OpenTask t;
        t.id = q.value(0).toInt();
        t.clientNumber = q.value(1).toInt();
        t.PlanStDate = q.value(2).toDate();
        t.PlanExpDate = q.value(3).toDate();
        t.RelType = q.value(4).toString();
        t.Subject = q.value(5).toString();
        t.inOut = q.value(6).toInt();
        t.Created = q.value(7).toDateTime();
        t.Username = q.value(8).toString();
        // A company's number comes from the task itself and is shown even when no company row was
        // joined. When a member's IDMethod and name are both NULL, both texts stay empty.
        if (clientKind == kFollowUpCompany) {
            t.CliID = QString::number(t.clientNumber);
            t.CliName = q.value(9).toString();
        } else if (!q.value(10).isNull() || !q.value(11).isNull()) {
            // A NULL would convert to 0 and show as a real ID, so it becomes an empty text.
            t.CliID = q.value(10).isNull() ? QString() : QString::number(q.value(10).toInt());
            t.CliName = q.value(11).toString() + QLatin1Char(' ') + q.value(12).toString();
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace vd
