#pragma once
// The ticket printer of a workstation as a byte sink: a job is the ESC/POS bytes of one ticket.
// The printer is a device file (a USB or parallel printer, "/dev/usb/lp0") or a queue of the
// print system that takes raw jobs ("lp -d <queue> -o raw"); tests use the recording printer.
#include "platform/device_port.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace vd {

class TicketPrinter {
public:
    virtual ~TicketPrinter();
    // Sends one job; false (with lastError set) when the printer did not take it.
    virtual bool printJob(const QByteArray& bytes) = 0;
    QString lastError() const { return lastError_; }

protected:
    QString lastError_;
};

// Prints nothing; keeps every job, in order.
class RecordingTicketPrinter : public TicketPrinter {
public:
    bool printJob(const QByteArray& bytes) override {
        jobs.append(bytes);
        return true;
    }
    QList<QByteArray> jobs;
};

// Writes each job to a device file, opened for every job (the printer may be switched off in
// between). A printer that stops taking bytes (offline, out of paper, a pipe nobody reads) fails
// the job once `writeTimeoutMs` pass without progress, instead of holding its caller for ever.
class DeviceTicketPrinter : public TicketPrinter {
public:
    explicit DeviceTicketPrinter(QString devicePath, int writeTimeoutMs = 30000)
        : path_(std::move(devicePath)), writeTimeoutMs_(writeTimeoutMs) {}
    bool printJob(const QByteArray& bytes) override;
    QString devicePath() const { return path_; }

private:
    QString path_;
    int writeTimeoutMs_;
};

// Hands each job to the print system's queue as a raw job: the program "lp" with its arguments
// as a list, the job on its standard input.
class QueueTicketPrinter : public TicketPrinter {
public:
    explicit QueueTicketPrinter(QString queue, QString program = QStringLiteral("lp"))
        : queue_(std::move(queue)), program_(std::move(program)) {}
    bool printJob(const QByteArray& bytes) override;
    QString queue() const { return queue_; }
    // The arguments given to the program for one job.
    QStringList arguments() const;

private:
    QString queue_;
    QString program_;
};

// A printer on a serial line (8 data bits, 1 stop bit, no flow control, the line's speed and
// parity). The port opens with the first job and stays open, with its line settings, until the
// printer is destroyed; each job waits until its bytes have left the program.
class SerialTicketPrinter : public TicketPrinter {
public:
    SerialTicketPrinter(QString device, SerialLine line);
    ~SerialTicketPrinter() override;
    bool printJob(const QByteArray& bytes) override;
    QString devicePath() const { return device_; }
    SerialLine line() const { return line_; }

private:
    QString device_;
    SerialLine line_;
    std::unique_ptr<QSerialPort> port_;
};

// How the port names of a setting map to devices, and the line of a serial printer.
struct TicketPrinterPorts {
    std::function<QString(int)> comDevice;          // COMn; unset: /dev/ttyS(n-1)
    std::function<QString(int)> printerPortDevice;  // LPTn; unset: /dev/lp(n-1)
    SerialLine serialLine;
};

// The printer a workstation setting names: "COMn" a serial printer on that port, "LPTn" the
// printer port's device file, a path (starting with '/') a device file, any other name a print
// queue; empty: none (nullptr).
std::unique_ptr<TicketPrinter> makeTicketPrinter(const QString& setting, const TicketPrinterPorts& ports = {});

}  // namespace vd
