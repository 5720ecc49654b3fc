#pragma once
// The combined coin and note acceptor of the sun-bed kiosk: enabled on a COM port with the value
// of each of its six coin and four note channels, read for what was inserted, disabled.
//
// SerialCoinAcceptor speaks this program's own small framing on the serial line (9600 baud,
// 8 data bits, no parity, 1 stop bit), for a maker's driver to replace. Every frame, either way:
//   STX (02), a command letter, the payload length N, N payload bytes, a check byte that makes
//   the sum of the letter, the length, the payload and itself 0 modulo 256.
// The program sends:
//   'E' N=20  enable: the ten channel values in cents, each 16 bits big-endian, coins 1 to 6
//             then notes 1 to 4; the acceptors start accepting;
//   'P' N=0   poll: what was inserted since the previous poll;
//   'D' N=0   disable: the acceptors stop accepting.
// The acceptor answers:
//   'A' N=1   acknowledgement of 'E' or 'D' (the payload is the letter acknowledged);
//   'V' N=2   answer to 'P': the cents inserted since the previous poll, 16 bits big-endian,
//             0 when nothing was.
// A frame with a wrong check byte, an unknown letter or a wrong length is dropped; the reader
// looks for the next STX.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QSerialPort;

namespace vd {

// The value in cents of each channel.
struct CoinChannels {
    std::array<int, 6> coins{5, 10, 20, 50, 100, 200};
    std::array<int, 4> notes{500, 1000, 2000, 5000};
    bool operator==(const CoinChannels&) const = default;
};

class CoinAcceptor {
public:
    virtual ~CoinAcceptor();
    // Opens the device of COM port `port` and has the acceptors accept with these channel
    // values; false (and errorString) when the device cannot be opened or written.
    virtual bool enable(int port, const CoinChannels& channels) = 0;
    // Never waits: the cents inserted since the previous read, 0 when nothing new, -1 when the
    // device did not answer (not enabled, or no answer since the previous read).
    virtual int read() = 0;
    // Stops accepting and closes the device; nothing when it is not enabled.
    virtual void disable() = 0;
    virtual QString errorString() const = 0;
};

namespace coinframes {
QByteArray frame(char command, const QByteArray& payload = {});
QByteArray enable(const CoinChannels& channels);
QByteArray poll();
QByteArray disable();
// The complete frames at the front of `buffer`, taken out of it; bytes that start no valid
// frame are dropped, an incomplete frame at the end stays for the next bytes.
struct Frame {
    char command = 0;
    QByteArray payload;
};
std::vector<Frame> takeFrames(QByteArray& buffer);
}  // namespace coinframes

// The acceptor on a serial line. `deviceOfPort` maps the COM number to its device (the
// workstation's "Ports" section).
class SerialCoinAcceptor : public CoinAcceptor {
public:
    explicit SerialCoinAcceptor(std::function<QString(int port)> deviceOfPort);
    ~SerialCoinAcceptor() override;
    bool enable(int port, const CoinChannels& channels) override;
    int read() override;
    void disable() override;
    QString errorString() const override { return error_; }

private:
    std::function<QString(int)> deviceOfPort_;
    std::unique_ptr<QSerialPort> port_;
    QByteArray pending_;
    QString error_;
};

// A stand-in for tests: each read returns the next scripted value (-1 for a read the device
// does not answer), 0 when the script is used up; enable fails while told to.
class ScriptedCoinAcceptor : public CoinAcceptor {
public:
    bool enable(int port, const CoinChannels& channels) override;
    int read() override;
    void disable() override { enabled_ = false; ++disables_; }
    QString errorString() const override { return failEnable_ ? QStringLiteral("no acceptor on this port") : QString(); }

    void script(std::vector<int> reads) { reads_.insert(reads_.end(), reads.begin(), reads.end()); }
    void setFailEnable(bool fail) { failEnable_ = fail; }
    bool enabled() const { return enabled_; }
    int lastPort() const { return port_; }
    CoinChannels lastChannels() const { return channels_; }
    int reads() const { return readCount_; }
    int disables() const { return disables_; }

private:
    std::vector<int> reads_;
    bool failEnable_ = false;
    bool enabled_ = false;
    int port_ = 0;
    CoinChannels channels_;
    int readCount_ = 0;
    int disables_ = 0;
};

}  // namespace vd
