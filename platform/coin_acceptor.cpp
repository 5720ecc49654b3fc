#include "platform/coin_acceptor.h"

#include <QSerialPort>
#include <algorithm>

namespace vd {

CoinAcceptor::~CoinAcceptor() = default;

namespace coinframes {
namespace {
quint8 checkOf(char command, const QByteArray& payload) {
    unsigned sum = quint8(command) + quint8(payload.size());
    for (char c : payload) sum += quint8(c);
    return quint8((256 - (sum & 0xFF)) & 0xFF);
}

// The payload length each letter carries; -1 for a letter that is not part of the framing.
int lengthOf(char command) {
    switch (command) {
    case 'E': return 20;
    case 'P': case 'D': return 0;
    case 'A': return 1;
    case 'V': return 2;
    default: return -1;
    }
}
}  // namespace

QByteArray frame(char command, const QByteArray& payload) {
    QByteArray f;
    f.append(char(0x02));
    f.append(command);
    f.append(char(payload.size()));
    f.append(payload);
    f.append(char(checkOf(command, payload)));
    return f;
}

QByteArray enable(const CoinChannels& channels) {
    QByteArray payload;
    auto put = [&payload](int cents) {
        const int v = std::clamp(cents, 0, 0xFFFF);
        payload.append(char((v >> 8) & 0xFF));
        payload.append(char(v & 0xFF));
    };
    for (int c : channels.coins) put(c);
    for (int n : channels.notes) put(n);
    return frame('E', payload);
}

QByteArray poll() { return frame('P'); }
QByteArray disable() { return frame('D'); }

std::vector<Frame> takeFrames(QByteArray& buffer) {
    std::vector<Frame> out;
    for (;;) {
        const qsizetype stx = buffer.indexOf(char(0x02));
        if (stx < 0) {
            buffer.clear();
            return out;
        }
        buffer.remove(0, stx);
        if (buffer.size() < 3) return out;
        const char command = buffer.at(1);
        const int length = quint8(buffer.at(2));
        if (lengthOf(command) != length) {
            buffer.remove(0, 1);  // not a frame's start: look for the next STX
            continue;
        }
        if (buffer.size() < 4 + length) return out;
        const QByteArray payload = buffer.mid(3, length);
        if (quint8(buffer.at(3 + length)) != checkOf(command, payload)) {
            buffer.remove(0, 1);
            continue;
        }
        out.push_back({command, payload});
        buffer.remove(0, 4 + length);
    }
}
}  // namespace coinframes

SerialCoinAcceptor::SerialCoinAcceptor(std::function<QString(int)> deviceOfPort) : deviceOfPort_(std::move(deviceOfPort)) {}

SerialCoinAcceptor::~SerialCoinAcceptor() { disable(); }

bool SerialCoinAcceptor::enable(int port, const CoinChannels& channels) {
    disable();
    const QString device = deviceOfPort_ ? deviceOfPort_(port) : QString();
    if (device.isEmpty()) {
        error_ = QStringLiteral("COM%1 has no device").arg(port);
        return false;
    }
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1: %2").arg(device, port_->errorString());
        port_.reset();
        return false;
    }
    port_->setBaudRate(9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    port_->clear();
    pending_.clear();
    const QByteArray f = coinframes::enable(channels);
    if (port_->write(f) != f.size()) {
        error_ = QStringLiteral("%1: %2").arg(device, port_->errorString());
        port_.reset();
        return false;
    }
    // Hands the frame to the line without waiting for it to leave.
    port_->waitForBytesWritten(0);
    error_.clear();
    return true;
}

int SerialCoinAcceptor::read() {
    if (!port_ || !port_->isOpen()) return -1;
    // Takes what the line holds now; waits for nothing, so a silent acceptor costs no time.
    while (port_->waitForReadyRead(0)) {
    }
    pending_ += port_->readAll();
    bool answered = false;
    int cents = 0;
    for (const coinframes::Frame& f : coinframes::takeFrames(pending_)) {
        answered = true;
        if (f.command == 'V') cents += (quint8(f.payload.at(0)) << 8) | quint8(f.payload.at(1));
    }
    const QByteArray p = coinframes::poll();
    if (port_->write(p) == p.size()) port_->waitForBytesWritten(0);
    if (!answered) return -1;
    return std::min(cents, 0x7FFF);
}

void SerialCoinAcceptor::disable() {
    if (!port_) return;
    if (port_->isOpen()) {
        port_->write(coinframes::disable());
        port_->waitForBytesWritten(50);
        port_->close();
    }
    port_.reset();
    pending_.clear();
}

bool ScriptedCoinAcceptor::enable(int port, const CoinChannels& channels) {
    port_ = port;
    channels_ = channels;
    enabled_ = !failEnable_;
    return enabled_;
}

int ScriptedCoinAcceptor::read() {
    ++readCount_;
    if (!enabled_) return -1;
    if (reads_.empty()) return 0;
    const int v = reads_.front();
    reads_.erase(reads_.begin());
    return v;
}

}  // namespace vd
