#include "members/member_photo.h"

#include "core/db/data_module.h"
#include "members/member_store.h"
#include "platform/image_source.h"
#include "platform/private_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace vd {

namespace {
constexpr int kJpegQuality = 90;

bool writePhoto(TData& data, MemberStore& store, int number, const QByteArray& bytes, QString* reason) {
    if (number <= 0) return false;
    QDir().mkpath(data.PhotosDir);
    if (!writeFileAtomically(MemberPhotoTarget(data, number), bytes, reason)) return false;
    return store.setPhotoStored(number);
}
}  // namespace

QString MemberPhotoTarget(const TData& data, int number) { return data.PhotosDir + QString::number(number) + QStringLiteral(".jpg"); }

QString MemberPhotoFile(const TData& data, int number) {
    for (const char* ext : {".jpg", ".bmp"}) {
        const QString file = data.PhotosDir + QString::number(number) + QLatin1String(ext);
        if (QFile::exists(file)) return file;
    }
    return QString();
}

bool StoreMemberPhotoFile(TData& data, MemberStore& store, int number, const QString& source, QString* reason) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason) *reason = in.errorString();
        return false;
    }
    return writePhoto(data, store, number, in.readAll(), reason);
}

bool StoreMemberPhoto(TData& data, MemberStore& store, int number, const QImage& picture, QString* reason) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "JPG", kJpegQuality)) {
        if (reason) *reason = QStringLiteral("the picture could not be written as JPEG");
        return false;
    }
    return writePhoto(data, store, number, bytes, reason);
}

bool AcquireMemberPhoto(TData& data, MemberStore& store, ImageSource* source, int number, QString* reason) {
    if (!source) return false;
    const std::optional<QByteArray> encoded = source->acquire(reason);
    if (!encoded) return false;
    const QImage picture = QImage::fromData(*encoded);
    if (picture.isNull()) {
        if (reason) *reason = QStringLiteral("the device gave no picture that can be read");
        return false;
    }
    return StoreMemberPhoto(data, store, number, picture, reason);
}

}  // namespace vd
