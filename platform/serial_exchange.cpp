/*
 * Writes and reads bytes on an open QSerialPort with blocking waits, so no event loop is needed.
 * The reads return whatever came, and the caller judges by length or terminator whether it is
 * complete.
 */
#include "platform/serial_exchange.h"

#include <QElapsedTimer>
#include <QSerialPort>

namespace vd::serial {

bool writeAll(QSerialPort& port, const QByteArray& frame, int timeoutMs) {
    if (port.write(frame) != frame.size()) return false;
    // The timeout holds for each wait, not for the frame as a whole.
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(timeoutMs)) return false;
    return true;
}

bool writeSingly(QSerialPort& port, const QByteArray& frame, int timeoutMs) {
    for (char byte : frame)
        if (!writeAll(port, QByteArray(1, byte), timeoutMs)) return false;
    return true;
}

QByteArray readUpTo(QSerialPort& port, int count, int gapMs) {
    QByteArray got;
    while (got.size() < count) {
        // The gap starts anew after each arrival: with 200 ms, bytes that come 150 ms apart are
        // all read, however long that takes.
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(gapMs)) break;
        got += port.read(count - got.size());
    }
    return got;
}

QByteArray readLine(QSerialPort& port, char terminator, int timeoutMs, qsizetype maxBytes) {
    // The whole answer has `timeoutMs`: a line that keeps sending bytes without the terminator
    // (noise) ends the read as surely as a silent one.
    QElapsedTimer clock;
    clock.start();
    QByteArray got;
    while (!got.endsWith(terminator) && got.size() < maxBytes) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) break;
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(int(left))) break;
        char c;
        // Taken one by one, so that bytes after the terminator stay in the port for the next read.
        while (got.size() < maxBytes && port.getChar(&c)) {
            got += c;
            if (c == terminator) break;
        }
    }
    return got;
}

}  // namespace vd::serial
