#pragma once
// Golden files: the exact bytes a file format is expected to produce, kept under tests/ beside
// the test. Run a test with VELDESK_UPDATE_GOLDEN=1 to write what the code produces now into the
// golden file (then read the diff before committing it).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vd::test {

// The golden file `path` (relative to tests/); with VELDESK_UPDATE_GOLDEN set, `actual` is
// written there first, so the comparison holds and the file shows the change.
inline QByteArray goldenFile(const QString& path, const QByteArray& actual) {
    const QString full = QStringLiteral(VELDESK_SOURCE_DIR "/tests/") + path;
    if (qEnvironmentVariableIntValue("VELDESK_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(full).path());
        QFile out(full);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(actual);
    }
    QFile f(full);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file " + path.toUtf8());
}

}  // namespace vd::test
