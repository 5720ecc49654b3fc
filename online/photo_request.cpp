#include "online/photo_request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vd::online {

namespace {

// The content type of a photo's name; empty for a kind of file that is not served.
QByteArray contentTypeOf(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QByteArrayLiteral("image/jpeg");
    if (suffix == QLatin1String("bmp")) return QByteArrayLiteral("image/bmp");
    return {};
}

bool plainName(const QString& name) {
    if (name.isEmpty()) return false;
    for (const char* part : {"/", "\\", ":", ".."})
        if (name.contains(QLatin1String(part))) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20) return false;
    return true;
}

}  // namespace

PhotoReply ReadPhoto(const QString& photosDir, const QString& fileName) {
    PhotoReply out;
    if (!plainName(fileName)) return out;
    const QByteArray type = contentTypeOf(fileName);
    if (type.isEmpty()) return out;
    const QString folder = QFileInfo(photosDir).canonicalFilePath();
    if (folder.isEmpty()) return out;
    // Photos brought over from an older installation keep names whose case differs from the
    // one asked ("188.JPG" for "188.jpg"): a name missing as written is looked up without case,
    // a name that wildcards would widen never.
    QString name = fileName;
    if (!QFileInfo::exists(QDir(folder).filePath(name)) && !name.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]")))) {
        const QStringList found = QDir(folder).entryList({name}, QDir::Files);
        if (found.size() == 1) name = found.first();
    }
    // The file the name leads to, links followed: it must be a file of the folder itself.
    const QFileInfo target(QDir(folder).filePath(name));
    const QString real = target.canonicalFilePath();
    if (real.isEmpty() || QFileInfo(real).absolutePath() != folder) return out;
    if (!QFileInfo(real).isFile()) return out;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) return out;
    out.bytes = file.readAll();
    out.contentType = type;
    out.found = true;
    return out;
}

}  // namespace vd::online
