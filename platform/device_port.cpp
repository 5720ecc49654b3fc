#include "platform/device_port.h"

#include <QFile>
#include <QSerialPort>

namespace vd {

DevicePort::~DevicePort() = default;

// ----------------------------------------------------------------------------------------------
// SerialDevicePort

SerialDevicePort::SerialDevicePort(QString device, SerialLine line) : device_(std::move(device)), line_(line) {}

SerialDevicePort::SerialDevicePort(QSerialPort* borrowed) : port_(borrowed) {}

SerialDevicePort::~SerialDevicePort() { close(); }

bool SerialDevicePort::open() {
    if (!owned_ && !device_.isEmpty()) {
        owned_ = std::make_unique<QSerialPort>(device_);
        port_ = owned_.get();
        QObject::connect(owned_.get(), &QSerialPort::readyRead, owned_.get(), [this] {
            const QByteArray bytes = owned_->readAll();
            if (receiver_ && !bytes.isEmpty()) receiver_(bytes);
        });
    }
    if (!port_) {
        error_ = QStringLiteral("no port");
        return false;
    }
    if (port_->isOpen()) return true;
    if (!owned_) {
        error_ = QStringLiteral("the port is closed");
        return false;
    }
    if (!owned_->open(QIODevice::ReadWrite)) {
        error_ = owned_->errorString();
        return false;
    }
    owned_->setBaudRate(line_.baudRate);
    owned_->setDataBits(QSerialPort::Data8);
    owned_->setStopBits(QSerialPort::OneStop);
    owned_->setFlowControl(QSerialPort::NoFlowControl);
    owned_->setParity(line_.parity == SerialLine::Parity::Even ? QSerialPort::EvenParity : QSerialPort::NoParity);
    owned_->setRequestToSend(line_.requestToSend);
    owned_->setDataTerminalReady(line_.dataTerminalReady);
    return true;
}

void SerialDevicePort::close() {
    if (owned_ && owned_->isOpen()) {
        // What is still in the write buffer goes out before the line closes.
        owned_->waitForBytesWritten(200);
        owned_->close();
    }
}

bool SerialDevicePort::isOpen() const { return port_ && port_->isOpen(); }

void SerialDevicePort::clearBuffers() {
    if (isOpen()) port_->clear(QSerialPort::AllDirections);
}

bool SerialDevicePort::write(const QByteArray& bytes) {
    if (!isOpen()) {
        error_ = QStringLiteral("the port is closed");
        return false;
    }
    if (port_->write(bytes) != bytes.size()) {
        error_ = port_->errorString();
        return false;
    }
    port_->flush();  // without waiting: the event loop writes the rest
    return true;
}

QString SerialDevicePort::errorString() const { return error_; }

void SerialDevicePort::setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

// ----------------------------------------------------------------------------------------------
// PrinterPortFile

PrinterPortFile::PrinterPortFile(QString device) : file_(std::make_unique<QFile>(std::move(device))) {}

PrinterPortFile::~PrinterPortFile() { close(); }

bool PrinterPortFile::open() {
    if (file_->isOpen()) return true;
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error_ = file_->errorString();
        return false;
    }
    return true;
}

void PrinterPortFile::close() {
    if (file_->isOpen()) file_->close();
}

bool PrinterPortFile::isOpen() const { return file_->isOpen(); }

bool PrinterPortFile::write(const QByteArray& bytes) {
    if (!file_->isOpen() || file_->write(bytes) != bytes.size() || !file_->flush()) {
        error_ = file_->isOpen() ? file_->errorString() : QStringLiteral("the port is closed");
        return false;
    }
    return true;
}

QString PrinterPortFile::errorString() const { return error_; }

// ----------------------------------------------------------------------------------------------
// RecordingDevicePort

bool RecordingDevicePort::open() {
    if (refuseOpen) return false;
    if (!open_) events.push_back({Event::Kind::Open, {}});
    open_ = true;
    return true;
}

void RecordingDevicePort::close() {
    if (open_) events.push_back({Event::Kind::Close, {}});
    open_ = false;
}

void RecordingDevicePort::clearBuffers() {
    if (open_) events.push_back({Event::Kind::Clear, {}});
}

bool RecordingDevicePort::write(const QByteArray& bytes) {
    if (!open_ || (refuseWritesAfter >= 0 && writeCount() >= refuseWritesAfter)) return false;
    events.push_back({Event::Kind::Write, bytes});
    return true;
}

void RecordingDevicePort::receive(const QByteArray& bytes) {
    if (open_ && receiver_) receiver_(bytes);
}

QString RecordingDevicePort::errorString() const { return refuseOpen ? QStringLiteral("refused") : QString(); }

QByteArray RecordingDevicePort::written() const {
    QByteArray all;
    for (const Event& e : events)
        if (e.kind == Event::Kind::Write) all += e.bytes;
    return all;
}

int RecordingDevicePort::writeCount() const {
    int n = 0;
    for (const Event& e : events) n += e.kind == Event::Kind::Write;
    return n;
}

}  // namespace vd
