#pragma once
// The serial ports of the desk's identification readers (swipe readers, barcode scanner, the
// serial code readers, the TGym key reader and writer, the request-and-answer transponder
// reader, the pole display) with the FEIG key reader and the iButton adapter. Each port's data
// goes through its own buffer to the dispatch (desk/reader_dispatch.h).
#include "desk/reader_codes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;

namespace vd {

class FeigReader;
class OneWireAdapter;
class ReaderDispatch;

struct ReaderPortSettings {
    std::array<int, 4> SwipePort{-1, -1, -1, -1};
    int Barcodeport = -1;
    int TransponderSerPort = -1;
    int TransponderSerPort2 = -1;
    int TechnogymPort = -1;
    int DisplayPort = -1;
    int TransponderPort = -1;
    int TransReaderBr = 2;
    bool Megalock = true;
    bool SwipeAsKey = false;
    int DallasChipPort = -1;
    int DallasPortType = 5;
    // The device of COM port n (1..16): the workstation's (WorkstationSettings::comPortDevice)
    // unless told otherwise.
    std::function<QString(int)> portName;
    static ReaderPortSettings workstation();
};

// Asks the transponder reader on `device` for its identity (TransponderIdentityRequest) at
// `baudRate`, 8 data bits, even parity, as the reader talks; its answer, at most 5 bytes read
// within `timeoutMs` (empty when the port cannot be opened or nothing came).
QByteArray AskTransponderIdentity(const QString& device, int baudRate, int timeoutMs = 300);

// Speed of the transponder reader by TransReaderBr: 0 = 2400 ... 4 = 38400 baud (9600 else).
int transponderBaudRate(int setting);

class ReaderPorts : public QObject {
    Q_OBJECT
public:
    ReaderPorts(ReaderDispatch& dispatch, ReaderPortSettings settings, QObject* parent = nullptr);
    ~ReaderPorts() override;

    // (Re)opens every configured port, then (Megalock) the FEIG reader on TransponderPort. The
    // transponder timer's port is closed: its next poll opens it with the settings of now.
    void OpenReaderPorts();
    // Releases the FEIG reader (program end).
    void DeleteTransponderReader();

    // One key or card read at the desk; 0 when none. With SwipeAsKey the please-swipe dialog
    // gives it (`askForSwipe`); else the FEIG reader (Megalock) or the serial transponder
    // reader. A missing reader calls `noReader` ("no reader found").
    std::int64_t ReadTransponderKey();
    const MegalockKey& lastMegalockKey() const { return megalock_; }
    // The key at the desk without waiting for the reader (the transponder timer's read): the
    // FEIG reader's poll (Megalock), else the code of the serial transponder reader's last
    // answer, its next exchange sent at once and answered while the screens go on. 0 when no key
    // answered; never the please-swipe dialog (SwipeAsKey), never the "no reader" notice.
    std::int64_t PollTransponderKey();
    // Forgets the serial transponder reader's exchange under way and the code of its last answer
    // (a tick that did not read); answers still on their way are dropped when they come.
    void DropTransponderPoll();

    // One tick of the iButton poll (timer TimerDallas, every second once OpenReaderPorts found
    // an adapter and DallasChipPort is set).
    void TimerDallasTimer();
    bool buttonPresent() const { return buttonPresent_; }

    void setFeigReader(FeigReader* reader) { feig_ = reader; }
    void setOneWire(OneWireAdapter* adapter) { oneWire_ = adapter; }
    std::function<std::int64_t()> askForSwipe;
    std::function<void()> noReader;
    std::function<void(QSerialPort*)> showPoleDisplayWelcome;
    // The key writer's flag: a write waits for its status frame.
    bool writePending = false;
    // Sends the write frame of `key` to the TGym reader's station (the one that sent the last
    // frame) on its port, and sets writePending. False, sending nothing, without an open port.
    bool writeTGymKey(const QByteArray& key);
    // Whether the key writer's port (CommTGym) is open, asked before a key write changes a code.
    bool tgymPortOpen() const;

    QSerialPort* port(const QString& component) const;
    // The settings read again (after the port settings were saved); OpenReaderPorts uses them.
    void setSettings(ReaderPortSettings settings);
    // The devices this program holds open now: its reader ports and the FEIG reader's. A probe
    // of the machine's ports counts them as present, since it cannot open them itself.
    QStringList heldDevices() const;
    // Closes the reader port on `device`, if one is open there (the next use opens it again).
    void releaseDevice(const QString& device);

private:
    QSerialPort* openPort(const QString& component, int comPort);
    void closePort(const QString& component);
    QByteArray transponderRequest(const QByteArray& request, int answerBytes);
    std::int64_t feigKey(bool logEmpty);

    ReaderDispatch& dispatch_;
    ReaderPortSettings settings_;
    std::vector<QSerialPort*> ports_;
    FeigReader* feig_ = nullptr;
    bool feigOpen_ = false;
    OneWireAdapter* oneWire_ = nullptr;
    MegalockKey megalock_;
    TransponderPoll poll_;
    int reopenWait_ = 0;  // ticks before a transponder port that failed to open is tried again
    bool buttonPresent_ = false;
    int buttonMissCount_ = 0;
    QTimer* timerDallas_ = nullptr;
};

}  // namespace vd
