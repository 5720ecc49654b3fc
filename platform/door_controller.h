#pragma once
// The serial door controller with its own card reader: its frames, and a driver that keeps the
// line open, configures the controller, opens the door and polls it for a waiting card.
//
// Every frame is STX (02), the bus address low byte then high byte, a command letter and its
// data. The line echoes every byte; a frame counts as sent only when its full echo came back,
// and only then is the reply read.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSerialPort;
class QTimer;

namespace vd {

namespace doorframes {
QByteArray status(int address);                 // "a"; reply: 1 byte, bit 7 = a card is waiting
QByteArray mode(int address, quint8 mode);      // "M" + mode; reply: 1 byte
QByteArray open(int address);                   // "O" 00; reply: 1 byte
QByteArray parameters(int address);             // "P" + 15 data bytes + their XOR; reply: 1 byte
QByteArray readCard(int address);               // "e"; reply: 12 bytes
inline constexpr int kCardReplySize = 12;
// The card number of a card reply: byte 9 + 256 x byte 10 when byte 0 is not 0 and bytes 5 to 8
// are the site code; 0 otherwise.
int cardNumberOf(const QByteArray& reply, const QByteArray& siteCode);
// The site code from its setting, 8 hex digits (blanks allowed); empty when it is not that.
QByteArray parseSiteCode(const QString& text);
}  // namespace doorframes

struct DoorControllerConfig {
    QString device;           // the serial device of the controller's COM port
    int address = 1;          // bus address, 16 bits
    QByteArray siteCode;      // four bytes every card of the installation carries
    int gapMs = 200;          // a read ends when the line is silent this long
    int openRepeatMs = 250;   // the open frame is sent twice, this far apart
    int pollMs = 750;
};

// Lives on one thread (the one it was created on or moved to); all calls on that thread.
class DoorController : public QObject {
    Q_OBJECT
public:
    explicit DoorController(DoorControllerConfig config, QObject* parent = nullptr);
    ~DoorController() override;

    // Each is one exchange; false when the port could not be opened, the echo was short or the
    // reply byte did not come.
    bool sendParameters();
    bool sendMode(quint8 mode);
    // The open frame twice, `openRepeatMs` apart; whether the last reply byte came.
    bool sendOpenCommand();
    // The status byte; nothing when the frame was not sent or no reply came.
    std::optional<quint8> pollStatus();
    // -1 when the port fails or no card is waiting; else the card number, 0 when the card reply
    // (asked up to three times) carries no card or not the site code.
    int readCardNumber();

    // One tick of the card poll. No card waiting: the waiting card is forgotten and noCard() is
    // emitted. A card already handled: nothing until the controller has reported no card. A new
    // card: it is read and cardWaiting(number) is emitted, number <= 0 when not identified.
    // A tick that comes while one runs is dropped.
    void pollOnce();

public slots:
    // Start-up: the parameters frame and mode 2; with `poll` the card poll starts.
    void start(bool poll);
    void stopPolling();
    // The door opens (the open frame twice); a failure is reported through failed().
    void openDoor();

signals:
    void cardWaiting(int cardNumber);
    void noCard();
    void failed(const QString& what);

private:
    bool preparePort();
    void dropPort();
    bool sendFrame(const QByteArray& frame);
    std::optional<quint8> exchangeByte(const QByteArray& frame);

    DoorControllerConfig config_;
    QSerialPort* port_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    bool pollBusy_ = false;
    bool tickBusy_ = false;
    bool cardHandled_ = false;
    bool portFailureSaid_ = false;
};

}  // namespace vd
