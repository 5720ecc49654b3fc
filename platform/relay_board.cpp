#include "platform/relay_board.h"

#include "platform/serial_exchange.h"

#include <QSerialPort>
#include <QThread>

namespace vd {

QByteArray relayBoardFrame(quint8 address, quint8 step, quint8 value) {
    QByteArray frame;
    frame.append(char(0xFA)).append(char(0xF5)).append(char(address)).append(char(0x04)).append(char(step)).append(char(value));
    frame.append(char(address ^ 0x04 ^ step ^ value));
    return frame;
}

RelayBoardPorts::RelayBoardPorts(std::function<QString(int)> deviceOfPort, int silenceMs)
    : deviceOfPort_(std::move(deviceOfPort)), silenceMs_(silenceMs) {}

RelayBoardPorts::~RelayBoardPorts() { closeAll(); }

void RelayBoardPorts::closeAll() { ports_.clear(); }

void RelayBoardPorts::drop(int comPort) { ports_.erase(comPort); }

QSerialPort* RelayBoardPorts::portFor(int comPort) {
    if (auto it = ports_.find(comPort); it != ports_.end() && it->second->isOpen()) return it->second.get();
    drop(comPort);
    const QString device = deviceOfPort_ ? deviceOfPort_(comPort) : QString();
    if (device.isEmpty()) return nullptr;
    auto port = std::make_unique<QSerialPort>(device);
    ++opens_;
    if (!port->open(QIODevice::ReadWrite)) return nullptr;
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    QSerialPort* raw = port.get();
    ports_[comPort] = std::move(port);
    return raw;
}

bool RelayBoardPorts::exchange(int comPort, quint8 address, quint8 value, int bitDelayMs) {
    if (comPort <= 0) return false;
    QSerialPort* port = portFor(comPort);
    if (!port) return false;
    const std::pair<quint8, int> steps[] = {{3, kRelayBoardFirstAnswer}, {4, kRelayBoardSecondAnswer}};
    for (const auto& [step, answerLength] : steps) {
        port->clear(QSerialPort::AllDirections);
        if (!serial::writeSingly(*port, relayBoardFrame(address, step, value))) {
            drop(comPort);
            return false;
        }
        if (bitDelayMs > 0) QThread::msleep(ulong(bitDelayMs));
        const QByteArray answer = serial::readUpTo(*port, 4096, silenceMs_);
        if (answer.size() != answerLength) {
            drop(comPort);
            return false;
        }
    }
    return true;
}

}  // namespace vd
