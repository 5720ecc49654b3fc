#include "tests/support/device_simulators.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vd::test {

PtyDevice::PtyDevice() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    slaveName_ = QString::fromLocal8Bit(name);
}

PtyDevice::~PtyDevice() {
    stopReading();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

PtyDevice::Line PtyDevice::line() const {
    Line l;
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) return l;
    switch (cfgetospeed(&t)) {
    case B1200: l.baudRate = 1200; break;
    case B2400: l.baudRate = 2400; break;
    case B4800: l.baudRate = 4800; break;
    case B9600: l.baudRate = 9600; break;
    case B19200: l.baudRate = 19200; break;
    case B38400: l.baudRate = 38400; break;
    case B57600: l.baudRate = 57600; break;
    case B115200: l.baudRate = 115200; break;
    default: l.baudRate = -1; break;
    }
    const tcflag_t size = t.c_cflag & CSIZE;
    l.dataBits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    l.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    l.parity = (t.c_cflag & PARENB) != 0;
    l.hardwareHandshake = (t.c_cflag & CRTSCTS) != 0;
    l.softwareHandshake = (t.c_iflag & (IXON | IXOFF)) != 0;
    return l;
}

void PtyDevice::startReading() {
    if (master_ < 0) return;
    reader_ = std::thread([this] {
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) onBytes(QByteArray(buf, int(n)));
        }
    });
}

void PtyDevice::stopReading() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

void PtyDevice::writeBack(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return;
        done += n;
    }
}

bool PtyDevice::writeIfRoom(const QByteArray& bytes, int waitMs) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLOUT)) return false;
    return ::write(master_, bytes.constData(), size_t(bytes.size())) > 0;
}

void TransponderReaderSimulator::onBytes(const QByteArray& bytes) {
    in_ += bytes;
    // Each request's first byte is its length.
    while (!in_.isEmpty() && in_.size() >= static_cast<unsigned char>(in_.at(0))) {
        const int length = std::max(1, static_cast<int>(static_cast<unsigned char>(in_.at(0))));
        const QByteArray frame = in_.left(length);
        in_.remove(0, length);
        const std::int64_t key = key_;
        // Every answer ends with the XOR of the bytes before it, as the requests do.
        const auto withChecksum = [](QByteArray answer) {
            char x = 0;
            for (char c : answer) x = char(x ^ c);
            return answer + x;
        };
        if (frame == QByteArray::fromHex("060001000205")) {
            writeBack(withChecksum(QByteArray::fromHex(key ? "05000100" : "05000101")));
        } else if (frame == QByteArray::fromHex("04000206")) {
            QByteArray answer = QByteArray::fromHex("0D0002000000000000000000");
            if (!key) answer[3] = 1;
            for (int i = 0; i < 5; ++i) answer[7 + i] = char((key >> (8 * (4 - i))) & 0xFF);
            answer = withChecksum(answer);
            // A line that garbles a byte: the code's last byte changes, its checksum stays.
            if (garble_) answer[11] = char(answer.at(11) ^ 0x10);
            writeBack(answer);
        }
    }
}

BodyScaleSimulator::BodyScaleSimulator() : startMs_(QDateTime::currentMSecsSinceEpoch()) { startReading(); }
BodyScaleSimulator::~BodyScaleSimulator() { stopReading(); }

void BodyScaleSimulator::setReply(const QByteArray& reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
}

std::vector<BodyScaleSimulator::Frame> BodyScaleSimulator::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

void BodyScaleSimulator::onBytes(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    pending_ += bytes;
    qsizetype end;
    while ((end = pending_.indexOf("\r\n")) >= 0) {
        const QByteArray frame = pending_.left(end + 2);
        pending_.remove(0, end + 2);
        frames_.push_back({frame, QDateTime::currentMSecsSinceEpoch() - startMs_});
        if (frame == "D?\r\n" && !reply_.isEmpty()) writeIfRoom(reply_, 500);
    }
}

DoorControllerSimulator::DoorControllerSimulator() : startMs_(QDateTime::currentMSecsSinceEpoch()) { startReading(); }
DoorControllerSimulator::~DoorControllerSimulator() { stopReading(); }

void DoorControllerSimulator::putCard(const QByteArray& reply) {
    std::lock_guard lock(mutex_);
    card_ = reply;
}

void DoorControllerSimulator::takeCard() {
    std::lock_guard lock(mutex_);
    card_.clear();
}

std::vector<DoorControllerSimulator::Frame> DoorControllerSimulator::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

int DoorControllerSimulator::count(char command) const {
    int n = 0;
    for (const Frame& f : frames()) n += f.bytes.at(3) == command;
    return n;
}

void DoorControllerSimulator::onBytes(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    for (char c : bytes) {
        pending_ += c;
        if (pending_.at(0) != char(0x02)) {
            pending_.clear();
            writeBack(QByteArray(1, c));
            continue;
        }
        int length = 0;
        if (pending_.size() >= 4) {
            switch (pending_.at(3)) {
            case 'a': case 'e': length = 4; break;
            case 'M': case 'O': length = 5; break;
            case 'P': length = 20; break;
            default: length = int(pending_.size()); break;
            }
        }
        const bool complete = length > 0 && pending_.size() == length;
        if (!(complete && echoShort_)) writeBack(QByteArray(1, c));
        if (!complete) continue;
        frames_.push_back({pending_, QDateTime::currentMSecsSinceEpoch() - startMs_});
        const char command = pending_.at(3);
        pending_.clear();
        if (echoShort_) continue;  // a controller that lost the frame does not answer either
        switch (command) {
        case 'a': writeBack(QByteArray(1, card_.isEmpty() ? char(0x00) : char(0x80))); break;
        case 'e': writeBack(card_.isEmpty() ? QByteArray(12, char(0)) : card_); break;
        case 'M': case 'O': case 'P': writeBack(QByteArray(1, char(0x06))); break;
        default: break;
        }
    }
}

CoinAcceptorSimulator::CoinAcceptorSimulator() { startReading(); }
CoinAcceptorSimulator::~CoinAcceptorSimulator() { stopReading(); }

int CoinAcceptorSimulator::polls() const {
    std::lock_guard lock(mutex_);
    return int(std::count(commands_.begin(), commands_.end(), 'P'));
}

std::vector<char> CoinAcceptorSimulator::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<int> CoinAcceptorSimulator::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

namespace {
QByteArray coinFrame(char letter, const QByteArray& payload) {
    QByteArray f;
    f.append(char(0x02));
    f.append(letter);
    f.append(char(payload.size()));
    f.append(payload);
    unsigned sum = 0;
    for (qsizetype i = 1; i < f.size(); ++i) sum += quint8(f.at(i));
    f.append(char((256 - (sum & 0xFF)) & 0xFF));
    return f;
}
}  // namespace

void CoinAcceptorSimulator::onBytes(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    pending_ += bytes;
    for (;;) {
        const qsizetype stx = pending_.indexOf(char(0x02));
        if (stx < 0) {
            if (!pending_.isEmpty()) ++bad_;
            pending_.clear();
            return;
        }
        if (stx > 0) ++bad_;
        pending_.remove(0, stx);
        if (pending_.size() < 3) return;
        const int length = quint8(pending_.at(2));
        if (pending_.size() < 4 + length) return;
        unsigned sum = 0;
        for (int i = 1; i < 4 + length; ++i) sum += quint8(pending_.at(i));
        const char letter = pending_.at(1);
        const QByteArray payload = pending_.mid(3, length);
        pending_.remove(0, 4 + length);
        const bool known = (letter == 'E' && length == 20) || ((letter == 'P' || letter == 'D') && length == 0);
        if ((sum & 0xFF) != 0 || !known) {
            ++bad_;
            continue;
        }
        commands_.push_back(letter);
        if (letter == 'E') {
            channels_.clear();
            for (int i = 0; i < 10; ++i) channels_.push_back((quint8(payload.at(2 * i)) << 8) | quint8(payload.at(2 * i + 1)));
        }
        if (silent_) continue;
        if (letter == 'P') {
            const int cents = inserted_.exchange(0);
            writeBack(coinFrame('V', QByteArray(1, char((cents >> 8) & 0xFF)) + char(cents & 0xFF)));
        } else {
            writeBack(coinFrame('A', QByteArray(1, letter)));
        }
        ++answers_;
    }
}

namespace {
QByteArray sumOf(const QByteArray& text) {
    unsigned sum = 0;
    for (char c : text) sum += quint8(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}
}  // namespace

RelayModuleSimulator::RelayModuleSimulator(bool checksum) : checksum_(checksum) { startReading(); }
RelayModuleSimulator::~RelayModuleSimulator() {
    noiseStop_ = true;
    if (noise_.joinable()) noise_.join();
    stopReading();
}

void RelayModuleSimulator::startNoise() {
    if (noise_.joinable()) return;
    noise_ = std::thread([this] {
        const QByteArray bytes(32, 'x');
        while (!noiseStop_) {
            writeIfRoom(bytes, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

std::vector<QByteArray> RelayModuleSimulator::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<int> RelayModuleSimulator::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

void RelayModuleSimulator::onBytes(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    pending_ += bytes;
    qsizetype end;
    while ((end = pending_.indexOf('\r')) >= 0) {
        QByteArray command = pending_.left(end);
        pending_.remove(0, end + 1);
        commands_.push_back(command);
        bool valid = true;
        if (checksum_) {
            valid = command.size() > 2 && sumOf(command.left(command.size() - 2)) == command.right(2);
            command.chop(2);
        }
        bool isHex = false;
        const int value = command.mid(3).toInt(&isHex, 16);
        valid = valid && command.size() == 5 && command.startsWith('@') && isHex;
        if (valid) outputs_.push_back(value);
        if (silent_) continue;
        QByteArray answer = valid ? QByteArray(">") : "?" + command.mid(1, 2);
        if (checksum_) answer += sumOf(answer);
        writeBack(answer + '\r');
    }
}

RelayBoardSimulator::RelayBoardSimulator() { startReading(); }

RelayBoardSimulator::~RelayBoardSimulator() { stopReading(); }

std::vector<QByteArray> RelayBoardSimulator::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

void RelayBoardSimulator::onBytes(const QByteArray& bytes) {
    std::vector<QByteArray> answers;
    {
        std::lock_guard lock(mutex_);
        pending_ += bytes;
        for (;;) {
            const qsizetype start = pending_.indexOf(char(0xFA));
            if (start < 0) {
                pending_.clear();
                break;
            }
            pending_.remove(0, start);
            if (pending_.size() < 7) break;
            const QByteArray frame = pending_.left(7);
            pending_.remove(0, 7);
            frames_.push_back(frame);
            const int length = quint8(frame[4]) == 3 ? firstAnswer_.load() : 7;
            answers.push_back(QByteArray(length, char(0x55)));
        }
    }
    for (const QByteArray& a : answers) writeBack(a);
}

UdpRelayPeer::UdpRelayPeer() {
    std::promise<quint16> bound;
    std::future<quint16> port = bound.get_future();
    thread_ = std::thread([this, &bound] {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        QUdpSocket stray;
        stray.bind(QHostAddress::LocalHost, 0);
        bound.set_value(socket.localPort());
        while (!stop_) {
            if (!socket.waitForReadyRead(20)) continue;
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                {
                    std::lock_guard lock(mutex_);
                    datagrams_.push_back(d.data());
                }
                if (silent_) continue;
                QUdpSocket& from = otherPort_ ? stray : socket;
                from.writeDatagram(QByteArray("OK"), d.senderAddress(), quint16(d.senderPort()));
            }
        }
    });
    port_ = port.get();
}

UdpRelayPeer::~UdpRelayPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<QByteArray> UdpRelayPeer::datagrams() const {
    std::lock_guard lock(mutex_);
    return datagrams_;
}

}  // namespace vd::test
