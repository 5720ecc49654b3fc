#include "resources/sunbenches.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/messages.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd {

namespace sb = tbl::Sunbenches;

namespace {

// A name of the folder itself: no folder part, nothing that climbs out of it.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QLatin1Char(':'));
}

// The chosen file's own name, whichever separator the path came with.
QString ownName(const QString& path) {
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The picture stored in the folder for the chosen file: its own name when the folder holds the
// chosen file itself or no file of that name, else the first free "<stem>_<n>.<suffix>". The
// copy is made without ever writing over a file. Empty, with `reason`, when it could not be made.
QString storePicture(const QString& folder, const QString& chosen, bool* copied, QString* reason) {
    *copied = false;
    const int maxLength = 128;  // Picture's size
    QString name = ownName(chosen);
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString stem = info.suffix().isEmpty() ? name : name.left(name.size() - suffix.size());
    if (name.size() > maxLength) {
        stem = stem.left(std::max<qsizetype>(1, maxLength - suffix.size() - 6));
        name = stem + suffix;
    }
    for (int n = 1; n < 10000; ++n) {
        if (n > 1) name = stem.left(maxLength - suffix.size() - 1 - QString::number(n).size()) + QLatin1Char('_') + QString::number(n) + suffix;
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target)) {
            if (sameFile(target, chosen)) return name;  // chosen from the folder itself
            continue;                                    // another picture of that name: kept
        }
        QString why;
        if (copyToNewPrivateFile(chosen, target, &why)) {
            *copied = true;
            return name;
        }
        if (!QFileInfo::exists(target)) {  // not a race with another desk: the copy itself failed
            if (reason) *reason = why;
            return {};
        }
    }
    if (reason) *reason = folder;
    return {};
}

}  // namespace

std::vector<SunbenchEntry> SunbenchList(const TData& data) {
    std::vector<SunbenchEntry> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IDS, Name FROM Sunbenches ORDER BY Name, IDS"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::optional<QVariantMap> SunbenchRow(const TData& data, int ids) {
    const auto rows = selectRows(data, sb::TABLE, QStringLiteral("IDS = ?"), {ids});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString SunbenchPictureFolder(const TData& data) { return QDir(data.AppDir).filePath(QStringLiteral("Activities")); }

bool EnsureSunbenchPictureFolder(const TData& data) { return makePrivateFolders(SunbenchPictureFolder(data)); }

QString SunbenchPicturePath(const TData& data, const QString& picture) {
    if (!isPlainFileName(picture)) return {};
    return QDir(SunbenchPictureFolder(data)).filePath(picture);
}

std::optional<int> ParseCoolDownTime(const QString& typed) {
    bool ok = false;
    const int minutes = typed.trimmed().toInt(&ok);
    if (!ok || minutes <= 0) return std::nullopt;
    return minutes;
}

SunbenchSave SaveSunbench(TData& data, int ids, const QVariantMap& loaded, QVariantMap edited, const QString& typedCoolDown,
                          const SunbenchPictureChange& picture) {
    SunbenchSave out;
    out.outcome.id = ids;
    const std::optional<int> coolDown = ParseCoolDownTime(typedCoolDown);
    if (!coolDown) {
        out.outcome.message = kMsgSunbenchFieldRequired;
        return out;
    }
    setValueOf(edited, QString(sb::CoolDownTime), *coolDown);
    for (auto it = edited.begin(); it != edited.end();) {
        if (it.key().compare(QString(sb::IDS), Qt::CaseInsensitive) == 0) it = edited.erase(it);
        else ++it;
    }

    // The picture first: the row names only a file that is in the folder.
    QString copiedPath;
    const QVariant typedPicture = valueOf(edited, QString(sb::Picture));
    out.picture = (typedPicture.isValid() ? typedPicture : valueOf(loaded, QString(sb::Picture))).toString();
    if (picture.changed) {
        out.picture.clear();
        if (!picture.chosenPath.isEmpty()) {
            const QString folder = SunbenchPictureFolder(data);
            QString why;
            bool copied = false;
            if (!makePrivateFolders(folder, &why) || (out.picture = storePicture(folder, picture.chosenPath, &copied, &why)).isEmpty()) {
                out.outcome.message = kMsgSunbenchPictureNotCopied;
                out.reason = why;
                return out;
            }
            if (copied) copiedPath = QDir(folder).filePath(out.picture);
        }
        setValueOf(edited, QString(sb::Picture), out.picture);
    }
    // A save that does not go through leaves no copy behind.
    struct CopyGuard {
        QString path;
        bool keep = false;
        ~CopyGuard() {
            if (!keep && !path.isEmpty()) QFile::remove(path);
        }
    } guard{copiedPath};

    Transaction tx(data.database());
    if (ids <= 0) {
        out.outcome.id = insertRow(data, sb::TABLE, edited).toInt();
    } else {
        const EditedRowWrite w = writeEditedRow(data, sb::TABLE, loaded, edited, QStringLiteral("IDS = ?"), {ids});
        if (!w.found) {
            out.outcome.message = kMsgRowGone;
            return out;
        }
        if (!w.conflicts.empty()) {
            for (const ColumnConflict& c : w.conflicts) out.conflicts << c.column;
            out.outcome.message = kMsgSunbenchChanged;
            return out;
        }
    }
    data.notifyChanged(QString(sb::TABLE));
    tx.commit();
    guard.keep = true;
    return out;
}

namespace {

const QString kTanningNames = QStringLiteral("ID1 = ? OR ID2 = ? OR ID3 = ? OR ID4 = ? OR ID5 = ? OR ID6 = ? OR ID7 = ? OR ID8 = ?");

QVariantList eightTimes(int ids) { return QVariantList(8, ids); }

}  // namespace

SaveOutcome DeleteSunbench(TData& data, int ids) {
    Transaction tx(data.database());
    // The bench's row stays locked until the delete commits, so the counts and the delete see one state.
    if (!lockStoredRow(data, sb::TABLE, QStringLiteral("IDS = ?"), {ids})) return {ids, 0};
    const int resources = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Resourses WHERE SB = ?"), {ids}).toInt();
    const int tanning = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Tanning WHERE ") + kTanningNames, eightTimes(ids)).toInt();
    if (resources > 0 || tanning > 0) return {ids, kMsgSunbenchInUse};
    deleteRows(data, sb::TABLE, QStringLiteral("IDS = ?"), {ids});
    data.notifyChanged(QString(sb::TABLE));
    tx.commit();
    return {ids, 0};
}

QString SunbenchInUseText(const TData& data, int ids) {
    const int resources = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Resourses WHERE SB = ?"), {ids}).toInt();
    const int tanning = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Tanning WHERE ") + kTanningNames, eightTimes(ids)).toInt();
    return GetMessageText(kMsgSunbenchInUse).arg(resources).arg(tanning);
}

}  // namespace vd
