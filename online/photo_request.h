#pragma once
// A member photo for the club's pages: one file of the photo folder named by the caller. Only a
// plain name of a JPEG or bitmap file that lies in that folder itself is served; anything else
// (a path, a drive, a parent reference, a link that leads out, another kind of file) gets an
// empty answer, as a missing photo does.
#include <QByteArray>
#include <QString>

namespace vd::online {

struct PhotoReply {
    bool found = false;
    QByteArray bytes;
    QByteArray contentType;  // "image/jpeg" or "image/bmp" when found
};

// The photo `fileName` of the folder `photosDir`.
PhotoReply ReadPhoto(const QString& photosDir, const QString& fileName);

}  // namespace vd::online
