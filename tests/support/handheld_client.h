#pragma once
// A handheld on a real socket, for the server's tests: writes bytes as they are given (split,
// doubled, cut off) and reads replies up to byte 03 or a time-out. Blocking; used from the test's
// thread while the server runs on its own.
#include "online/handheld_protocol.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <optional>

namespace vd::test {

class HandheldTestClient {
public:
    bool connectTo(quint16 port, int ms = 3000) {
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        return socket_.waitForConnected(ms);
    }
    // Writes the bytes as they stand (no 03 added).
    void write(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.waitForBytesWritten(1000);
    }
    // One request ended by 03, then its reply.
    std::optional<QByteArray> request(const QByteArray& text, int ms = 3000) {
        write(text + online::kHandheldEnd);
        return reply(ms);
    }
    // The next reply without its 03; nothing when none came within `ms`.
    std::optional<QByteArray> reply(int ms = 3000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const qsizetype end = buffer_.indexOf(online::kHandheldEnd);
            if (end >= 0) {
                QByteArray r = buffer_.left(end);
                buffer_.remove(0, end + 1);
                return r;
            }
            const qint64 left = ms - t.elapsed();
            if (left <= 0) return std::nullopt;
            if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(int(left))) {
                if (socket_.state() != QAbstractSocket::ConnectedState) {
                    buffer_ += socket_.readAll();
                    if (buffer_.indexOf(online::kHandheldEnd) < 0) return std::nullopt;
                }
                continue;
            }
            buffer_ += socket_.readAll();
        }
    }
    // True once the server closed the connection within `ms`.
    bool waitClosed(int ms = 3000) {
        if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (socket_.bytesAvailable()) buffer_ += socket_.readAll();
            if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
            socket_.waitForReadyRead(50);
            if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
        }
        return socket_.state() == QAbstractSocket::UnconnectedState;
    }
    // Drops the connection at once (a handheld out of range).
    void abort() { socket_.abort(); }
    QTcpSocket& socket() { return socket_; }
    // What has arrived and was not taken as a reply.
    QByteArray unread() const { return buffer_; }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};

}  // namespace vd::test
