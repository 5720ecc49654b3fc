#include "platform/door_controller.h"

#include "platform/serial_exchange.h"

#include <QSerialPort>
#include <QThread>
#include <QTimer>

namespace vd {

namespace doorframes {
namespace {
QByteArray head(int address, char command) {
    QByteArray f;
    f.append(char(0x02));
    f.append(char(address & 0xFF));
    f.append(char((address >> 8) & 0xFF));
    f.append(command);
    return f;
}
}  // namespace

QByteArray status(int address) { return head(address, 'a'); }
QByteArray mode(int address, quint8 m) { return head(address, 'M') + char(m); }
QByteArray open(int address) { return head(address, 'O') + char(0); }
QByteArray readCard(int address) { return head(address, 'e'); }

QByteArray parameters(int address) {
    QByteArray data(15, char(0));
    data[0] = char(address & 0xFF);
    data[1] = char((address >> 8) & 0xFF);
    data[4] = char(0x02);
    data[7] = char(0x03);
    char check = 0;
    for (char c : data) check = char(check ^ c);
    return head(address, 'P') + data + check;
}

int cardNumberOf(const QByteArray& reply, const QByteArray& siteCode) {
    if (reply.size() < 11 || reply.at(0) == 0 || siteCode.size() != 4) return 0;
    if (reply.mid(5, 4) != siteCode) return 0;
    return quint8(reply.at(9)) + 256 * quint8(reply.at(10));
}

QByteArray parseSiteCode(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 8) return {};
    for (QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return {};
    return QByteArray::fromHex(digits.toLatin1());
}
}  // namespace doorframes

DoorController::DoorController(DoorControllerConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), port_(new QSerialPort(this)), pollTimer_(new QTimer(this)) {
    pollTimer_->setInterval(config_.pollMs);
    connect(pollTimer_, &QTimer::timeout, this, &DoorController::pollOnce);
}

DoorController::~DoorController() = default;

// The port stays open between commands; it is opened again only after it failed.
bool DoorController::preparePort() {
    if (config_.device.isEmpty()) return false;
    // A device that went away (an adapter pulled out) is opened afresh.
    if (port_->isOpen() && port_->error() == QSerialPort::ResourceError) port_->close();
    if (!port_->isOpen()) {
        port_->clearError();
        port_->setPortName(config_.device);
        if (!port_->open(QIODevice::ReadWrite)) {
            // Said once, not at every poll, until the port opens again.
            if (!portFailureSaid_)
                emit failed(QStringLiteral("door controller port %1: %2").arg(config_.device, port_->errorString()));
            portFailureSaid_ = true;
            return false;
        }
        portFailureSaid_ = false;
        port_->setBaudRate(4800);
        port_->setDataBits(QSerialPort::Data8);
        port_->setParity(QSerialPort::NoParity);
        port_->setStopBits(QSerialPort::OneStop);
        // No XON/XOFF: frames and card replies are binary, and a 11 or 13 byte in them (an
        // address or card number) would be taken as flow control and lost.
        port_->setFlowControl(QSerialPort::NoFlowControl);
    }
    port_->clear();
    return true;
}

void DoorController::dropPort() {
    if (port_->isOpen()) port_->close();
}

bool DoorController::sendFrame(const QByteArray& frame) {
    if (!serial::writeAll(*port_, frame)) {
        dropPort();
        return false;
    }
    // The echo's bytes are counted, not compared.
    return serial::readUpTo(*port_, int(frame.size()), config_.gapMs).size() == frame.size();
}

std::optional<quint8> DoorController::exchangeByte(const QByteArray& frame) {
    if (!preparePort() || !sendFrame(frame)) return std::nullopt;
    const QByteArray reply = serial::readUpTo(*port_, 1, config_.gapMs);
    if (reply.isEmpty()) return std::nullopt;
    return quint8(reply.at(0));
}

bool DoorController::sendParameters() { return exchangeByte(doorframes::parameters(config_.address)).has_value(); }
bool DoorController::sendMode(quint8 mode) { return exchangeByte(doorframes::mode(config_.address, mode)).has_value(); }

bool DoorController::sendOpenCommand() {
    bool replied = false;
    for (int i = 0; i < 2; ++i) {
        if (i == 1) QThread::msleep(config_.openRepeatMs);
        replied = exchangeByte(doorframes::open(config_.address)).has_value();
    }
    return replied;
}

std::optional<quint8> DoorController::pollStatus() {
    if (pollBusy_) return std::nullopt;
    pollBusy_ = true;
    const std::optional<quint8> status = exchangeByte(doorframes::status(config_.address));
    pollBusy_ = false;
    return status;
}

int DoorController::readCardNumber() {
    const std::optional<quint8> status = pollStatus();
    if (!status || !(*status & 0x80)) return -1;
    QByteArray reply;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!preparePort()) return -1;
        if (!sendFrame(doorframes::readCard(config_.address))) continue;
        reply = serial::readUpTo(*port_, doorframes::kCardReplySize, config_.gapMs);
        if (!reply.isEmpty() && reply.at(0) != 0) break;
    }
    return doorframes::cardNumberOf(reply, config_.siteCode);
}

void DoorController::pollOnce() {
    if (tickBusy_) return;
    tickBusy_ = true;
    const std::optional<quint8> status = pollStatus();
    if (!status || !(*status & 0x80)) {
        cardHandled_ = false;
        tickBusy_ = false;
        emit noCard();
        return;
    }
    if (cardHandled_) {
        tickBusy_ = false;
        return;
    }
    cardHandled_ = true;
    const int number = readCardNumber();
    tickBusy_ = false;
    emit cardWaiting(number);
}

void DoorController::start(bool poll) {
    if (!sendParameters()) emit failed(QStringLiteral("door controller: the parameters were not accepted"));
    if (!sendMode(2)) emit failed(QStringLiteral("door controller: the mode was not accepted"));
    if (poll) pollTimer_->start();
}

void DoorController::stopPolling() { pollTimer_->stop(); }

void DoorController::openDoor() {
    if (!sendOpenCommand()) emit failed(QStringLiteral("door controller: the open command got no reply"));
}

}  // namespace vd
