#include "members/linked_documents.h"

#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "members/company_store.h"
#include "members/member_store.h"
#include "platform/document_opener.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace vd {

namespace {

const QString kDocGroups = QStringLiteral("DocGroups");
const QString kDocsList = QStringLiteral("DocsList");

QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString ownName(const QString& path) {
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// `name` inside `folder`, or empty when it is no plain name.
QString pathIn(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !IsPlainFileName(name)) return QString();
    return withSlash(folder) + name;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

// The template's contents merged for the member, in the template's own encoding.
QByteArray mergedTemplate(const TData& data, const QByteArray& source, int memberNumber) {
    const QString text = decodeTextFile(source);
    MergeContext context;
    context.memberNumber = memberNumber;
    const TagTable tags = TagTable::read(data);
    const bool rtf = IsRtfText(text);
    const QString merged = ReplaceTemplatePlaceholders(tags, text, [&](int tag) -> std::optional<QString> {
        std::optional<QString> v = TagValue(data, tag, context);
        if (v && rtf) *v = RtfEscapeText(*v);
        return v;
    });
    return isUtf8(source) ? merged.toUtf8() : toCp1252(merged);
}

// Puts `bytes` at `target` as a new file (mode 0600, never over a file that is there).
bool writeNewFile(const QString& target, const QByteArray& bytes) {
    const QString temp = temporaryNameFor(target);
    if (!writeFileAtomically(temp, bytes)) return false;
    const bool placed = copyToNewPrivateFile(temp, target);
    QFile::remove(temp);
    return placed;
}

// The template file of a group, checked to be a regular file (no link) of a linkable type.
QString groupTemplateFile(const TData& data, int groupId, const QString& name) {
    if (!IsLinkableDocumentType(name)) return QString();
    const QString path = pathIn(DocGroupFolder(data, groupId), name);
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return QString();
    return path;
}

template <typename Add>
LinkedDocumentMade linkGroupDocument(TData& data, int ownerNumber, const QString& folder, int groupId,
                                     const QString& templateName, bool mayMerge, Add add) {
    LinkedDocumentMade made;
    if (ownerNumber <= 0) {
        made.message = kMsgSaveOwnerFirst;
        return made;
    }
    made.message = kMsgLinkedDocNotMade;
    const QString source = groupTemplateFile(data, groupId, templateName);
    if (source.isEmpty() || !makePrivateFolders(folder)) return made;
    QByteArray merged;
    bool merge = false;
    if (mayMerge && MergesTemplate(templateName)) {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) return made;
        const QByteArray bytes = f.readAll();
        // A binary file whose name merely holds the letters is copied as it is: reading it as
        // text would change its bytes.
        merge = !bytes.contains('\0');
        if (merge) merged = mergedTemplate(data, bytes, ownerNumber);
    }
    QString placed;
    try {
        made.ids = add([&](int ids) -> QString {
            const QString name = LinkedDocumentName(ownerNumber, ids, templateName);
            const QString target = pathIn(folder, name);
            if (target.isEmpty()) return QString();
            if (!(merge ? writeNewFile(target, merged) : copyToNewPrivateFile(source, target))) return QString();
            placed = target;
            return name;
        });
    } catch (...) {
        // The row went with the transaction; the file goes too.
        if (!placed.isEmpty()) QFile::remove(placed);
        throw;
    }
    if (made.ids == 0) return made;
    made.message = 0;
    made.fileName = ownName(placed);
    made.merged = merge;
    return made;
}

}  // namespace

std::vector<DocGroup> DocGroups(const TData& data) {
    std::vector<DocGroup> out;
    for (const QVariantMap& r : selectRows(data, kDocGroups, QString(), {}, QStringLiteral("Name, ID")))
        out.push_back({valueOf(r, QStringLiteral("ID")).toInt(), valueOf(r, QStringLiteral("Name")).toString()});
    return out;
}

QStringList GroupTemplates(const TData& data, int groupId) {
    QStringList out;
    for (const QVariantMap& r : selectRows(data, kDocsList, QStringLiteral("GroupID = ?"), {groupId}, QStringLiteral("Name")))
        out << valueOf(r, QStringLiteral("Name")).toString();
    return out;
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool IsLinkableDocumentType(const QString& fileName) {
    static const QStringList kinds = {
        "txt", "rtf", "doc", "docx", "odt",                              // texts and word-processor documents
        "xls", "xlsx", "ods", "csv",                                     // spreadsheets
        "pdf",                                                           // PDF
        "png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp"};      // pictures
    const QString name = fileName.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    return kinds.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

QString DocGroupsFolder(const TData& data) { return withSlash(data.AppDir) + QStringLiteral("LinkedDocsGroups/"); }

QString DocGroupFolder(const TData& data, int groupId) { return DocGroupsFolder(data) + QString::number(groupId) + QLatin1Char('/'); }

int SaveDocGroup(TData& data, int id, const QString& name, const QSqlDatabase& connection) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return 0;
    const bool own = !connection.isValid();
    const QSqlDatabase db = own ? data.database() : connection;
    if (id != 0) {
        const int rows = updateRows(data, kDocGroups, {{QStringLiteral("Name"), trimmed}}, QStringLiteral("ID = ?"), {id}, db);
        if (rows == 0) return 0;
        if (own) data.notifyChanged(kDocGroups);
        return id;
    }
    Transaction tx(db);
    // The ID names the group's folder: a desk making a group at the same time waits here until
    // this one's row is stored, and then takes the next.
    claimInTransaction(db, QStringLiteral("DocGroups:new"));
    QSqlQuery q = execSql(db, QStringLiteral("SELECT MAX(ID) FROM DocGroups"));
    const int next = (q.next() ? q.value(0).toInt() : 0) + 1;
    insertRow(data, kDocGroups, {{QStringLiteral("ID"), next}, {QStringLiteral("Name"), trimmed}}, db);
    tx.commit();
    if (own) data.notifyChanged(kDocGroups);
    makePrivateFolders(DocGroupFolder(data, next));
    return next;
}

bool DeleteDocGroup(TData& data, int groupId) {
    {
        Transaction tx(data.database());
        if (selectRows(data, kDocGroups, QStringLiteral("ID = ?"), {groupId}).empty()) return false;
        deleteRows(data, kDocsList, QStringLiteral("GroupID = ?"), {groupId});
        deleteRows(data, kDocGroups, QStringLiteral("ID = ?"), {groupId});
        tx.commit();
    }
    data.notifyChanged(kDocsList);
    data.notifyChanged(kDocGroups);
    // A link in place of the folder goes alone: what it points at is not the group's.
    const QString folder = DocGroupFolder(data, groupId);
    const QFileInfo info(folder.chopped(1));
    if (info.isSymLink()) QFile::remove(info.filePath());
    else if (info.isDir()) QDir(folder).removeRecursively();
    return true;
}

TemplateAdded AddGroupTemplate(TData& data, int groupId, const QString& chosenFile) {
    TemplateAdded out;
    out.message = kMsgTemplateNotAdded;
    const QString name = ownName(chosenFile);
    const QFileInfo chosen(chosenFile);
    if (!IsPlainFileName(name) || !IsLinkableDocumentType(name) || !chosen.isFile()) return out;
    if (selectRows(data, kDocGroups, QStringLiteral("ID = ?"), {groupId}).empty()) return out;
    if (!selectRows(data, kDocsList, QStringLiteral("GroupID = ? AND Name = ?"), {groupId, name}).empty()) return out;
    const QString folder = DocGroupFolder(data, groupId);
    if (!makePrivateFolders(folder)) return out;
    const QString target = folder + name;
    // The copy first: a template is listed only when its file is there.
    if (!copyToNewPrivateFile(chosenFile, target)) return out;
    try {
        insertRow(data, kDocsList, {{QStringLiteral("GroupID"), groupId}, {QStringLiteral("Name"), name}});
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    data.notifyChanged(kDocsList);
    out.added = true;
    out.message = 0;
    out.name = name;
    return out;
}

bool DeleteGroupTemplate(TData& data, int groupId, const QString& name) {
    if (selectRows(data, kDocsList, QStringLiteral("GroupID = ? AND Name = ?"), {groupId, name}).empty()) return false;
    const QString path = pathIn(DocGroupFolder(data, groupId), name);
    if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    deleteRows(data, kDocsList, QStringLiteral("GroupID = ? AND Name = ?"), {groupId, name});
    data.notifyChanged(kDocsList);
    return true;
}

QString LinkedDocumentName(int ownerNumber, int ids, const QString& templateName) {
    return QStringLiteral("%1_%2_%3").arg(ownerNumber).arg(ids).arg(ownName(templateName));
}

bool MergesTemplate(const QString& templateName) { return templateName.contains(QLatin1String("rtf"), Qt::CaseInsensitive); }

LinkedDocumentMade LinkMemberGroupDocument(TData& data, int memberNumber, int groupId, const QString& templateName,
                                           const QDate& today) {
    return linkGroupDocument(data, memberNumber, data.LinkedDocsDir, groupId, templateName, true,
                             [&](const std::function<QString(int)>& place) {
                                 return MemberStore(data).addDocument(memberNumber, today, place, groupId);
                             });
}

LinkedDocumentMade LinkCompanyGroupDocument(TData& data, int companyNumber, int groupId, const QString& templateName,
                                            const QDate& today) {
    return linkGroupDocument(data, companyNumber, data.LinkedDocsCompDir, groupId, templateName, false,
                             [&](const std::function<QString(int)>& place) {
                                 return CompanyStore(data).addDocument(companyNumber, today, groupId, place);
                             });
}

std::vector<CompanyDocument> CompanyDocuments(const TData& data, int companyNumber) {
    std::vector<CompanyDocument> out;
    for (const QVariantMap& r : CompanyStore(const_cast<TData&>(data)).documents(companyNumber))
        out.push_back({valueOf(r, QStringLiteral("IDs")).toInt(), valueOf(r, QStringLiteral("LinkDate")).toDate(),
                       valueOf(r, QStringLiteral("fname")).toString(), valueOf(r, QStringLiteral("GroupID")).toInt()});
    return out;
}

QString CompanyDocumentPath(const TData& data, const QString& storedName) { return pathIn(data.LinkedDocsCompDir, storedName); }

bool DeleteCompanyDocument(TData& data, int companyNumber, int ids) {
    const std::optional<QString> name = CompanyStore(data).deleteDocument(companyNumber, ids);
    if (!name) return false;
    const QString path = CompanyDocumentPath(data, *name);
    if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    return true;
}

std::vector<LinkedDocumentRow> LinkedDocumentRows(const TData& data, DocumentOwner owner, int number) {
    const bool member = owner == DocumentOwner::Member;
    const QString sql = QStringLiteral("SELECT d.IDs, d.LinkDate, g.Name, d.fname FROM %1 d LEFT JOIN DocGroups g ON g.ID = d.GroupID "
                                       "WHERE d.%2 = ? ORDER BY d.LinkDate DESC, d.IDs DESC")
                            .arg(member ? QStringLiteral("Docs") : QStringLiteral("DocsComp"),
                                 member ? QStringLiteral("CliID") : QStringLiteral("IDComp"));
    std::vector<LinkedDocumentRow> out;
    QSqlQuery q = execSql(data.database(), sql, {number});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

QString LinkedDocumentsFolder(const TData& data, DocumentOwner owner) {
    return owner == DocumentOwner::Member ? data.LinkedDocsDir : data.LinkedDocsCompDir;
}

LinkedDocumentMade LinkGroupDocument(TData& data, DocumentOwner owner, int number, int groupId, const QString& templateName,
                                     const QDate& today) {
    return owner == DocumentOwner::Member ? LinkMemberGroupDocument(data, number, groupId, templateName, today)
                                          : LinkCompanyGroupDocument(data, number, groupId, templateName, today);
}

bool DeleteLinkedDocument(TData& data, DocumentOwner owner, int number, int ids) {
    if (owner == DocumentOwner::Company) return DeleteCompanyDocument(data, number, ids);
    const auto rows = selectRows(data, QStringLiteral("Docs"), QStringLiteral("IDs = ? AND CliID = ?"), {ids, number});
    if (rows.empty() || !MemberStore(data).deleteDocument(number, ids)) return false;
    const QString path = pathIn(data.LinkedDocsDir, valueOf(rows.front(), QStringLiteral("fname")).toString());
    if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    return true;
}

int OpenLinkedDocument(const QString& folder, const QString& storedName, DocumentOpener& opener) {
    const QString path = pathIn(folder, storedName);
    if (path.isEmpty() || !IsLinkableDocumentType(storedName)) return kMsgLinkedDocRefused;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return kMsgLinkedDocMissing;
    // Only the folder's own files: a link may point anywhere. A file that can be run, or whose
    // contents are a program, a script or a desktop entry under a document's name, is not handed
    // to the desktop, which may pick its program by the contents.
    if (info.isSymLink() || !info.isFile()) return kMsgLinkedDocRefused;
    if (info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) return kMsgLinkedDocRefused;
    const QMimeType content = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const char* kind : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
                             "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
                             "application/x-msdownload", "application/x-object"})
        if (content.inherits(QString::fromLatin1(kind))) return kMsgLinkedDocRefused;
    opener.open(info.absoluteFilePath());
    return 0;
}

}  // namespace vd
