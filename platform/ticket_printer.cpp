/*
 * Sends the bytes of one ticket to a device file, a print program or a serial port, and picks the
 * kind from the text of a setting. Each printJob here returns false with lastError_ filled when it
 * fails and clears the text when it succeeds, so the text belongs to the latest job. The device
 * file is opened and the print program started anew for each job, while the serial port stays open
 * between jobs. The caller is blocked while the bytes are handed over.
 */
#include "platform/ticket_printer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vd {

TicketPrinter::~TicketPrinter() = default;

bool DeviceTicketPrinter::printJob(const QByteArray& bytes) {
    // A device file exists already; never create a plain file of that name.
    if (!QFile::exists(path_)) {
        lastError_ = QStringLiteral("no such device");
        return false;
    }
    const QByteArray path = QFile::encodeName(path_);
    // Without O_NONBLOCK a full device would hold the caller inside write() and the timeout below
    // could not act. O_CLOEXEC keeps the descriptor out of child programs such as the print
    // program.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    bool ok = true;
    bool polled = false;  // the last write met a full buffer right after poll() said there was room
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n > 0) {
            data += n;
            left -= n;
            // The limit counts from the last accepted byte, so a long ticket on a slow printer may
            // take longer than writeTimeoutMs_ in total.
            sinceProgress.restart();
            polled = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The device's buffer is full: wait for room, but not for ever. A driver that cannot
            // be polled says "room" at once; it is asked again after a short pause, not in a spin.
            const qint64 remaining = writeTimeoutMs_ - sinceProgress.elapsed();
            if (remaining <= 0) {
                lastError_ = QStringLiteral("the printer took no bytes for %1 s").arg(writeTimeoutMs_ / 1000.0);
                ok = false;
                break;
            }
            if (polled) QThread::msleep(5);
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, int(remaining));
            // A wait that ran out (r is 0) or was interrupted by a signal is no error here: the
            // loop tries to write once more, and the check of the remaining time ends the job.
            if ((r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) {
                lastError_ = QStringLiteral("the printer is gone");
                ok = false;
                break;
            }
            polled = r > 0;
            continue;
        }
        // A write that returns 0 sets no errno, so EIO supplies the text for it.
        lastError_ = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
        ok = false;
        break;
    }
    ::close(fd);
    // False does not mean that nothing was printed: bytes accepted before the failure stay with
    // the printer.
    if (ok) lastError_.clear();
    return ok;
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
    // End of input tells the program that the job is complete; without it the program would go on
    // reading until the wait below gives up.
    lp.closeWriteChannel();
    // Success means that the program ended normally with code 0, that is, the print system took
    // the job, not that the paper is out.
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        lastError_ = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        // The program's own message is preferred; after a timeout or a crash there may be none,
        // and QProcess describes the failure instead.
        if (lastError_.isEmpty()) lastError_ = lp.errorString();
        return false;
    }
    lastError_.clear();
    return true;
}

SerialTicketPrinter::SerialTicketPrinter(QString device, SerialLine line) : device_(std::move(device)), line_(line) {}

SerialTicketPrinter::~SerialTicketPrinter() {
    if (port_ && port_->isOpen()) port_->close();
}

bool SerialTicketPrinter::printJob(const QByteArray& bytes) {
    if (!port_) port_ = std::make_unique<QSerialPort>(device_);
    if (!port_->isOpen()) {
        if (!port_->open(QIODevice::ReadWrite)) {
            lastError_ = port_->errorString();
            return false;
        }
        const bool set = port_->setBaudRate(line_.baudRate) && port_->setDataBits(QSerialPort::Data8) &&
                         port_->setStopBits(QSerialPort::OneStop) && port_->setFlowControl(QSerialPort::NoFlowControl) &&
                         port_->setParity(line_.parity == SerialLine::Parity::Even ? QSerialPort::EvenParity
                                                                                  : QSerialPort::NoParity);
        // Closing on a refused setting makes the next job open and set up the port again, instead
        // of finding it open and printing with a half-set line.
        if (!set) {
            lastError_ = port_->errorString();
            port_->close();
            return false;
        }
        port_->setRequestToSend(line_.requestToSend);
        port_->setDataTerminalReady(line_.dataTerminalReady);
    }
    // This write merely fills QSerialPort's buffer; the loop below sends it out.
    if (port_->write(bytes) != bytes.size()) {
        lastError_ = port_->errorString();
        return false;
    }
    // About ten bits a byte at the line's speed, and some slack for a printer that is busy.
    const int budgetMs = int(qint64(bytes.size()) * 10 * 1000 / qMax(line_.baudRate, 300)) + 3000;
    // For 960 bytes at 9600 baud the budget is 1000 + 3000 = 4000 ms, granted to each wait, not to
    // the whole job. The floor of 300 baud keeps the division from meeting zero.
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(budgetMs)) {
            lastError_ = port_->errorString();
            return false;
        }
    }
    lastError_.clear();
    return true;
}

std::unique_ptr<TicketPrinter> makeTicketPrinter(const QString& setting, const TicketPrinterPorts& ports) {
    const QString name = setting.trimmed();
    if (name.isEmpty()) return nullptr;
    // "com3:" matches and gives port 3. "COM100" has too many digits, so it falls through and is
    // taken as the name of a print queue.
    static const QRegularExpression portName(QStringLiteral("^(COM|LPT)([0-9]{1,2}):?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = portName.match(name); m.hasMatch()) {
        const int n = m.captured(2).toInt();
        // "COM0" has the form of a port but names none; it yields no printer rather than a queue
        // of that name.
        if (n < 1) return nullptr;
        if (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
            const QString device = ports.comDevice ? ports.comDevice(n) : QStringLiteral("/dev/ttyS%1").arg(n - 1);
            return std::make_unique<SerialTicketPrinter>(device, ports.serialLine);
        }
        const QString device =
            ports.printerPortDevice ? ports.printerPortDevice(n) : QStringLiteral("/dev/lp%1").arg(n - 1);
        return std::make_unique<DeviceTicketPrinter>(device);
    }
    if (name.startsWith(QLatin1Char('/'))) return std::make_unique<DeviceTicketPrinter>(name);
    return std::make_unique<QueueTicketPrinter>(name);
}

}  // namespace vd
