#pragma once
// The port a small output device is written to: a serial line (pole display, serial cash drawer)
// or a printer port's device file (a drawer on the printer port). Those devices only write, so
// the port only opens, clears, writes and closes. A device that also answers (the body-composition
// scale) takes a SerialLink: the same port, whose received bytes come to a receiver on the event
// loop as they arrive, never by a blocking read. RecordingDevicePort stands in for the hardware
// in tests, records every byte in the order it was written and hands the receiver what a test
// feeds it.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class QSerialPort;

namespace vd {

// The line of a serial port: 8 data bits, 1 stop bit, no flow control always.
struct SerialLine {
    enum class Parity { None, Even };
    int baudRate = 9600;
    Parity parity = Parity::None;
    bool requestToSend = true;
    bool dataTerminalReady = true;
    bool operator==(const SerialLine&) const = default;
};

class DevicePort {
public:
    virtual ~DevicePort();
    // True when the port is open afterwards (also when it already was).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Drops what waits in the input and output buffers.
    virtual void clearBuffers() = 0;
    // False when the port refused the bytes (not open, or the write failed).
    virtual bool write(const QByteArray& bytes) = 0;
    virtual QString errorString() const = 0;
};

// A port that also reads: what arrives goes to the receiver, on the thread's event loop, in
// pieces as the line delivers them. Without a receiver the bytes are read and dropped.
class SerialLink : public DevicePort {
public:
    using Receiver = std::function<void(const QByteArray&)>;
    virtual void setReceiver(Receiver receiver) = 0;
};

// A serial line on a device such as /dev/ttyS0, opened by open() with its line settings.
// Or a port another part of the program opened and keeps (borrowed): open() then only tells
// whether it is still open, and close() leaves it alone; a borrowed port deleted by its owner
// counts as closed, and its received bytes stay with its owner (the receiver gets none).
class SerialDevicePort : public SerialLink {
public:
    SerialDevicePort(QString device, SerialLine line);
    explicit SerialDevicePort(QSerialPort* borrowed);
    ~SerialDevicePort() override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    void clearBuffers() override;
    bool write(const QByteArray& bytes) override;
    QString errorString() const override;
    void setReceiver(Receiver receiver) override;

private:
    QString device_;
    SerialLine line_;
    std::unique_ptr<QSerialPort> owned_;
    QPointer<QSerialPort> port_;
    QString error_;
    Receiver receiver_;
};

// A printer port's device file (/dev/lp0 ...), opened for writing without truncation.
class PrinterPortFile : public DevicePort {
public:
    explicit PrinterPortFile(QString device);
    ~PrinterPortFile() override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    void clearBuffers() override {}
    bool write(const QByteArray& bytes) override;
    QString errorString() const override;

private:
    std::unique_ptr<QFile> file_;
    QString error_;
};

// The test stand-in: keeps every write (and how often the port was opened and cleared); can be
// told to refuse opening or to refuse writes after a number of them. receive() plays bytes
// arriving on the line: the receiver gets them while the port is open.
class RecordingDevicePort : public SerialLink {
public:
    struct Event {
        enum class Kind { Open, Clear, Write, Close };
        Kind kind;
        QByteArray bytes;  // Write only
    };
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void clearBuffers() override;
    bool write(const QByteArray& bytes) override;
    QString errorString() const override;
    void setReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }
    void receive(const QByteArray& bytes);

    // Every byte written, in order.
    QByteArray written() const;
    int writeCount() const;
    std::vector<Event> events;
    bool refuseOpen = false;
    int refuseWritesAfter = -1;  // -1: never

private:
    bool open_ = false;
    Receiver receiver_;
};

}  // namespace vd
