/*
 * Lists, files and deletes a member's documents and turns a stored name into a path. Filing ties a
 * file and a database row together: the store hands a new key to a callback, which builds the
 * name, copies the file and returns the name for the row. An empty name from the callback means
 * that no copy was made.
 */
#include "desk/member_documents.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "members/member_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd {

QString memberDocumentName(int memberNumber, int ids, const QString& chosenFile) {
    // The chosen file may come with either kind of separator (a path typed on another system).
    QString own = chosenFile;
    // Without a separator both searches give -1, so the cut starts at 0 and the name stays whole;
    // "C:\tmp/a.rtf" gives "a.rtf".
    own = own.mid(std::max(own.lastIndexOf(QLatin1Char('/')), own.lastIndexOf(QLatin1Char('\\'))) + 1);
    // The file name goes in last, so a "%1" within it is not taken for a placeholder. Member 12,
    // key 7 and "a.rtf" give "12_7_a.rtf".
    return QStringLiteral("%1_%2_%3").arg(memberNumber).arg(ids).arg(own);
}

std::vector<MemberDocument> memberDocuments(const TData& data, int memberNumber) {
    std::vector<MemberDocument> out;
    // Documents of the same date are ordered by key, the higher first.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT IDs, LinkDate, fname FROM Docs WHERE CliID = ? ORDER BY LinkDate DESC, IDs DESC"),
                          {memberNumber});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString()});
    return out;
}

QString memberDocumentPath(const TData& data, const QString& storedName) {
    if (storedName.isEmpty() || storedName.contains(QLatin1Char('/')) || storedName.contains(QLatin1Char('\\')) ||
        storedName.contains(QLatin1Char(':')) || storedName == QLatin1String(".") || storedName == QLatin1String(".."))
        return QString();
    QString folder = data.LinkedDocsDir;
    // Without a configured folder there is no path, which addMemberDocument treats as a failed
    // copy.
    if (folder.isEmpty()) return QString();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + storedName;
}

DocumentAdded addMemberDocument(TData& data, int memberNumber, const QString& chosenFile, const QDate& today) {
    DocumentAdded result;
    if (!QFileInfo(chosenFile).isFile()) {
        result.copyFailed = true;
        return result;
    }
    QDir().mkpath(data.LinkedDocsDir);
    QString copied;
    MemberStore store(data);
    try {
        result.ids = store.addDocument(memberNumber, today, [&](int ids) -> QString {
            const QString name = memberDocumentName(memberNumber, ids, chosenFile);
            const QString target = memberDocumentPath(data, name);
            // QFile::copy never writes over an existing file.
            if (target.isEmpty() || QFileInfo::exists(target) || !QFile::copy(chosenFile, target)) return QString();
            // Set after the copy has succeeded, so the handler below cannot remove a file that
            // stood there before.
            copied = target;
            result.fileName = name;
            return name;
        });
    } catch (...) {
        // The row went with the transaction; the copy goes too.
        if (!copied.isEmpty()) QFile::remove(copied);
        throw;
    }
    if (result.ids == 0) {
        result.copyFailed = true;
        result.fileName.clear();
    }
    return result;
}

bool deleteMemberDocument(TData& data, int memberNumber, int ids) { return MemberStore(data).deleteDocument(memberNumber, ids); }

bool IsLetterDocument(const QString& fileName) {
    const QString name = fileName.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

}  // namespace vd
