#pragma once
// Byte exchanges on a serial line whose far end echoes what it is sent: the frame counts as sent
// only when as many bytes came back, and a read ends when the bytes asked for arrived or the line
// fell silent for the gap time. Shared by the door controller and the relay module.
#include <QByteArray>

class QSerialPort;

namespace vd::serial {

// Writes `frame` and waits until it left the port; false when the port refused it.
bool writeAll(QSerialPort& port, const QByteArray& frame, int timeoutMs = 1000);
// Writes `frame` one byte at a time, each waited out before the next (devices that take their
// frames byte by byte); false when the port refused a byte.
bool writeSingly(QSerialPort& port, const QByteArray& frame, int timeoutMs = 1000);
// Up to `count` bytes; fewer when no byte arrived for `gapMs`.
QByteArray readUpTo(QSerialPort& port, int count, int gapMs);
// Bytes up to and including `terminator`; what came when the terminator did not arrive within
// `timeoutMs` in all, or within the first `maxBytes`.
QByteArray readLine(QSerialPort& port, char terminator, int timeoutMs, qsizetype maxBytes);

}  // namespace vd::serial
