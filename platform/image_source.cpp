#include "platform/image_source.h"

#include <QProcess>
#include <QStandardPaths>

namespace vd {

std::optional<QByteArray> SimulatedImageSource::acquire(QString* reason) {
    ++acquisitions_;
    if (!picture_ && reason) *reason = reason_;
    return picture_;
}

std::optional<QByteArray> SaneImageSource::acquire(QString* reason) {
    QStringList arguments;
    if (!device_.isEmpty()) arguments << QStringLiteral("--device-name=") + device_;
    arguments << QStringLiteral("--format=png");
    QProcess p;
    p.start(program_, arguments);
    if (!p.waitForStarted(5000)) {
        if (reason) *reason = p.errorString();
        return std::nullopt;
    }
    if (!p.waitForFinished(timeoutMs_)) {
        p.kill();
        p.waitForFinished(2000);
        if (reason) *reason = QStringLiteral("the device did not answer in time");
        return std::nullopt;
    }
    const QByteArray picture = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || picture.isEmpty()) {
        if (reason) *reason = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    return picture;
}

namespace {
std::unique_ptr<ImageSource>& installed() {
    static std::unique_ptr<ImageSource> source;
    return source;
}
bool& looked() {
    static bool done = false;
    return done;
}
}  // namespace

ImageSource* PhotoSource() {
    if (!installed() && !looked()) {
        looked() = true;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
        if (!program.isEmpty()) installed() = std::make_unique<SaneImageSource>(program);
    }
    return installed().get();
}

void setPhotoSource(std::unique_ptr<ImageSource> source) {
    looked() = true;
    installed() = std::move(source);
}

}  // namespace vd
