#pragma once
// Serial relay boards of eight outputs (FA F5 frames): a board is set by two frames, "FA F5
// address 04 03 value xor" answered by 13 bytes and "FA F5 address 04 04 value xor" answered by 7;
// bit n-1 of the value is output n, xor the XOR of the address, 04, the step and the value. Only
// the answers' lengths are examined. The line runs at 9600 Bd, 8N1, no flow control, DTR and RTS
// on. The ports stay open between exchanges (a board's port is opened once and kept while it
// answers), and all calls are made on the one thread that owns the object.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSerialPort;

namespace vd {

inline constexpr int kRelayBoardFirstAnswer = 13;
inline constexpr int kRelayBoardSecondAnswer = 7;

// Frame 1 (step 3) or frame 2 (step 4) for the board at `address`.
QByteArray relayBoardFrame(quint8 address, quint8 step, quint8 value);

class RelayBoardPorts {
public:
    // `deviceOfPort` names the serial device of a COM port number (1..16).
    explicit RelayBoardPorts(std::function<QString(int comPort)> deviceOfPort, int silenceMs = 200);
    ~RelayBoardPorts();
    RelayBoardPorts(const RelayBoardPorts&) = delete;
    RelayBoardPorts& operator=(const RelayBoardPorts&) = delete;

    // One exchange with the board: both frames, each answer read after `bitDelayMs` until the line
    // fell silent. False when the port cannot be opened or an answer has the wrong length (the
    // second frame is then not sent, and the port is closed so the next exchange opens it anew).
    bool exchange(int comPort, quint8 address, quint8 value, int bitDelayMs);
    // How often a port was opened (a kept port is opened once).
    int opens() const { return opens_; }
    void closeAll();

private:
    QSerialPort* portFor(int comPort);
    void drop(int comPort);
    std::function<QString(int)> deviceOfPort_;
    int silenceMs_;
    int opens_ = 0;
    std::map<int, std::unique_ptr<QSerialPort>> ports_;
};

}  // namespace vd
