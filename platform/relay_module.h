#pragma once
// The ICP DAS I-7060 relay module (four relays) on a serial line, spoken to in DCON text
// commands: "@AA" + the output value as two hex digits (+ checksum) + CR, answered ">" + CR
// when the module took it. The port is opened and closed around every write.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

namespace vd {

namespace dcon {
// Result codes of a module write.
inline constexpr int kNoError = 0;
inline constexpr int kPortError = 1;
inline constexpr int kWriteError = 2;
inline constexpr int kTimeOut = 3;
inline constexpr int kChecksumError = 4;
inline constexpr int kModuleError = 5;
QString errorText(int code);
// An answer is ">" or "?AA", a checksum and CR: anything longer without its CR is noise.
inline constexpr int kMaxAnswer = 16;
// The digital-output command for the module at `address` (two hex digits, the low byte).
QByteArray digitalOut(int address, int value, bool checksum);
// The checksum of a DCON text: the sum of its bytes, modulo 256, as two upper-case hex digits.
QByteArray checksumOf(const QByteArray& text);
}  // namespace dcon

struct RelayModuleConfig {
    QString device;
    qint32 baudRate = 115200;
    int address = 1;
    bool checksum = false;
    int timeoutMs = 1000;
    int entryRelay = 0;   // 0..3 = relays 1..4
    int exitRelay = 1;
    int pulseSeconds = 1;
};

// Lives on one thread; all calls on that thread.
class RelayModule : public QObject {
    Q_OBJECT
public:
    explicit RelayModule(RelayModuleConfig config, QObject* parent = nullptr);
    // A pulse still running is ended, so no relay is left on.
    ~RelayModule() override;

    // Opens the port, writes the output value, reads the answer, closes the port; a code above.
    int writeRelayOutputs(int mask);
    int outputMask() const { return mask_; }
    bool pulseRunning() const;

public slots:
    // Sets the relay's bit, writes the mask and starts the pulse; at its end both relays' bits
    // are cleared and the mask written again.
    void pulseEntry();
    void pulseExit();

signals:
    void failed(const QString& what);

private:
    void pulse(int relay);
    void endPulse();
    int bitOf(int relay) const { return (relay >= 0 && relay <= 3) ? (1 << relay) : 0; }

    RelayModuleConfig config_;
    int mask_ = 0;
    QTimer* pulseTimer_ = nullptr;
};

}  // namespace vd
