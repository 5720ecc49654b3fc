#pragma once
// A zip archive of a few small files, stored without compression: what the agent packs its
// reports into. Its own writer, since the zip library the program knows cannot share a process
// with the spreadsheet writer the agent links.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace vd::support {

struct ZipMember {
    QString name;  // a plain file name, stored as UTF-8
    QByteArray bytes;
};

// The CRC-32 of the bytes (the polynomial of zip and PNG).
quint32 Crc32(const QByteArray& bytes);
// The archive of the members in their order, each stamped with `modified` (local time, to the
// two seconds a zip holds; before 1980 stamped 1 January 1980) and marked 0600 for Unix.
QByteArray StoredZip(const std::vector<ZipMember>& members, const QDateTime& modified);

}  // namespace vd::support
