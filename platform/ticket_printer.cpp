#include "platform/ticket_printer.h"

#include <QFile>
#include <QProcess>

namespace vd {

TicketPrinter::~TicketPrinter() = default;

bool DeviceTicketPrinter::printJob(const QByteArray& bytes) {
    QFile device(path_);
    // A device file exists already; never create a plain file of that name.
    if (!device.exists() || !device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        lastError_ = device.exists() ? device.errorString() : QStringLiteral("no such device");
        return false;
    }
    if (device.write(bytes) != bytes.size()) {
        lastError_ = device.errorString();
        return false;
    }
    lastError_.clear();
    return true;
}

QStringList QueueTicketPrinter::arguments() const {
    return {QStringLiteral("-d"), queue_, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-s")};
}

bool QueueTicketPrinter::printJob(const QByteArray& bytes) {
    QProcess lp;
    lp.start(program_, arguments());
    if (!lp.waitForStarted(5000)) {
        lastError_ = lp.errorString();
        return false;
    }
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        lastError_ = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (lastError_.isEmpty()) lastError_ = lp.errorString();
        return false;
    }
    lastError_.clear();
    return true;
}

std::unique_ptr<TicketPrinter> makeTicketPrinter(const QString& setting) {
    const QString name = setting.trimmed();
    if (name.isEmpty()) return nullptr;
    if (name.startsWith(QLatin1Char('/'))) return std::make_unique<DeviceTicketPrinter>(name);
    return std::make_unique<QueueTicketPrinter>(name);
}

}  // namespace vd
