#pragma once
// The body-composition scale on a serial port (setting TanitaPort: 0 none, 1..8 COM1..COM8).
// A nutrition test hands the scale the member's sex, age and length with its start commands;
// the scale answers with text that the scale window collects. The line is 4800 baud, 8 data
// bits, no parity, 1 stop bit, no handshake. The commands leave one at a time with a pause
// after each, paced by a timer, so the window never waits on the line.
#include "core/texts/messages.h"
#include "platform/device_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace vd {

constexpr int kMsgScalePortNotSet = 7290;     // no scale port (TanitaPort not 1..8); nothing sent
constexpr int kMsgScalePortNotOpened = 7291;  // %1: COM number, %2: device, %3: the system's reason
constexpr int kMsgScaleNotSent = 7292;        // %1: COM number, %2: device, %3: the system's reason
constexpr int kCaptionScaleWindow = 6695;

constexpr int kScaleBaudRate = 4800;
constexpr int kScaleCommandPauseMs = 100;
constexpr int kScalePortCount = 8;

// The start sequence, in order, each command ended by CR LF: start byte 1E; "D1" with 1 for a
// man (Sex 0) and 2 for anyone else; "D20"; "D0001,0"; "D4" with the age in whole years, a
// one-digit age after a blank; "D3" with "00" before the length in cm; "G1"; "D?".
std::vector<QByteArray> TanitaCommands(int sex, int age, int lengthCm);

// The scale's line settings.
SerialLine tanitaLine();

// One scale port: opened when the commands are sent, closed by close() or when the object
// goes. What arrives goes to the receiver as it comes; while no receiver is set (no window
// shows the scale's text) it is dropped.
class TanitaScale : public QObject {
    Q_OBJECT
public:
    // Opens the serial device of a port with the scale's line; empty: SerialDevicePort.
    using LinkFactory = std::function<std::unique_ptr<SerialLink>(const QString& device, const SerialLine& line)>;

    // `port` is the TanitaPort value; `deviceOfPort` gives the serial device of COM n (empty:
    // the workstation's, WorkstationSettings::comPortDevice).
    explicit TanitaScale(int port, LinkFactory makeLink = {}, std::function<QString(int)> deviceOfPort = {},
                         QObject* parent = nullptr);
    ~TanitaScale() override;

    int port() const { return port_; }
    QString device() const;

    // Opens the port when it is closed and starts sending `commands`: the first goes at once,
    // each next one a pause after the one before, and sent() follows the pause after the last.
    // A sequence still going is restarted from its first command. Returns 0, or
    // kMsgScalePortNotSet / kMsgScalePortNotOpened with nothing sent (messagePlan tells why).
    int SendTanitaCommands(const std::vector<QByteArray>& commands);
    bool sending() const { return sending_; }
    void close();
    bool isOpen() const;

    void setReceiver(std::function<void(const QByteArray&)> receiver);

    // The error box of a message number, naming the port, its device and the system's reason.
    MessageBoxPlan messagePlan(int number) const;

signals:
    // The last command and its pause are done.
    void sent();
    // A command was refused on the way (kMsgScaleNotSent); the rest is not sent.
    void failed(int message);
    // Bytes arrived while a receiver was set (after they were handed to it).
    void replyArrived();

private:
    void sendNext();
    void onBytes(const QByteArray& bytes);

    int port_;
    LinkFactory makeLink_;
    std::function<QString(int)> deviceOfPort_;
    std::unique_ptr<SerialLink> link_;
    std::function<void(const QByteArray&)> receiver_;
    std::vector<QByteArray> commands_;
    size_t next_ = 0;
    bool sending_ = false;
    QTimer pause_;
    QString reason_;
};

}  // namespace vd
