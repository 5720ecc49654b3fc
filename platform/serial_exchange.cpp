#include "platform/serial_exchange.h"

#include <QElapsedTimer>
#include <QSerialPort>

namespace vd::serial {

bool writeAll(QSerialPort& port, const QByteArray& frame, int timeoutMs) {
    if (port.write(frame) != frame.size()) return false;
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(timeoutMs)) return false;
    return true;
}

QByteArray readUpTo(QSerialPort& port, int count, int gapMs) {
    QByteArray got;
    while (got.size() < count) {
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(gapMs)) break;
        got += port.read(count - got.size());
    }
    return got;
}

QByteArray readLine(QSerialPort& port, char terminator, int timeoutMs) {
    QByteArray got;
    while (!got.endsWith(terminator)) {
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(timeoutMs)) break;
        char c;
        while (port.getChar(&c)) {
            got += c;
            if (c == terminator) break;
        }
    }
    return got;
}

}  // namespace vd::serial
