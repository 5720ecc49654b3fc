/*
 * Drives the relays of a DCON module by sending the whole output mask in each write and turning
 * the exchange into a result code. A pulse sets a relay's bit in the shared mask, writes it and
 * starts a single-shot timer, whose end clears the bits and writes again. Each write opens, sets
 * up and closes the port itself and blocks the calling thread meanwhile. A failure is returned and
 * also emitted as failed(); the pulse runs on regardless.
 */
#include "platform/relay_module.h"

#include "platform/serial_exchange.h"

#include <QSerialPort>
#include <QTimer>

namespace vd {

namespace dcon {
QString errorText(int code) {
    switch (code) {
    case kNoError: return QStringLiteral("No Error");
    case kPortError: return QStringLiteral("Port Error");
    case kWriteError: return QStringLiteral("Write Error");
    case kTimeOut: return QStringLiteral("Time Out");
    case kChecksumError: return QStringLiteral("Checksum Error");
    case kModuleError: return QStringLiteral("Module Error");
    default: return QStringLiteral("Unknown Error");
    }
}

// The text "@0103" sums to 0x104, whose low byte gives "04"; the padding keeps a small sum at two
// digits.
QByteArray checksumOf(const QByteArray& text) {
    unsigned sum = 0;
    for (char c : text) sum += quint8(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

QByteArray digitalOut(int address, int value, bool checksum) {
    QByteArray cmd = "@" + QByteArray::number(address & 0xFF, 16).rightJustified(2, '0').toUpper() +
                     QByteArray::number(value & 0xFF, 16).rightJustified(2, '0').toUpper();
    if (checksum) cmd += checksumOf(cmd);
    return cmd + '\r';
}
}  // namespace dcon

RelayModule::RelayModule(RelayModuleConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), pulseTimer_(new QTimer(this)) {
    pulseTimer_->setSingleShot(true);
    pulseTimer_->setInterval(config_.pulseSeconds * 1000);
    connect(pulseTimer_, &QTimer::timeout, this, &RelayModule::endPulse);
}

RelayModule::~RelayModule() {
    if (pulseTimer_->isActive()) {
        pulseTimer_->stop();
        endPulse();
    }
}

bool RelayModule::pulseRunning() const { return pulseTimer_->isActive(); }

int RelayModule::writeRelayOutputs(int mask) {
    QSerialPort port;
    port.setPortName(config_.device);
    if (config_.device.isEmpty() || !port.open(QIODevice::ReadWrite)) {
        emit failed(QStringLiteral("OPEN_COM Error Code:%1 %2").arg(dcon::kPortError).arg(dcon::errorText(dcon::kPortError)));
        return dcon::kPortError;
    }
    port.setBaudRate(config_.baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Input left from an earlier exchange is dropped, or it could be read as the answer to this
    // command.
    port.clear();
    int code = dcon::kNoError;
    if (!serial::writeAll(port, dcon::digitalOut(config_.address, mask, config_.checksum), config_.timeoutMs)) {
        code = dcon::kWriteError;
    } else {
        const QByteArray answer = serial::readLine(port, '\r', config_.timeoutMs, dcon::kMaxAnswer);
        if (!answer.endsWith('\r')) {
            code = dcon::kTimeOut;
        } else if (!answer.startsWith('>')) {
            code = dcon::kModuleError;
        } else if (config_.checksum) {
            // The last three bytes are the checksum and CR: in ">3E" plus CR the body is ">",
            // whose one byte, 0x3E, is the sum. An answer too short for that fails on the size
            // test, before any comparison.
            const QByteArray body = answer.left(answer.size() - 3);
            if (answer.size() < 4 || dcon::checksumOf(body) != answer.mid(answer.size() - 3, 2)) code = dcon::kChecksumError;
        }
    }
    port.close();
    if (code != dcon::kNoError)
        emit failed(QStringLiteral("DigitalOut() error !!! The Error Code:%1 %2").arg(code).arg(dcon::errorText(code)));
    return code;
}

void RelayModule::pulse(int relay) {
    // A failed write keeps the bit in the mask, so the end of the pulse clears it.
    mask_ |= bitOf(relay);
    writeRelayOutputs(mask_);
    // Starting a running timer restarts it. With the default relays, an exit pulse during an entry
    // pulse writes mask 3, and both go off together one interval after the second.
    pulseTimer_->start();
}

void RelayModule::pulseEntry() { pulse(config_.entryRelay); }
void RelayModule::pulseExit() { pulse(config_.exitRelay); }

void RelayModule::endPulse() {
    mask_ &= ~(bitOf(config_.entryRelay) | bitOf(config_.exitRelay));
    writeRelayOutputs(mask_);
}

}  // namespace vd
