#include "tests/support/finger_server_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vd::test {

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

FingerServerPeer::FingerServerPeer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            if (client_) client_->deleteLater();
            client_ = s;
            ++connections;
            pending_.clear();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                pending_ += s->readAll();
                qsizetype end;
                while ((end = pending_.indexOf('}')) >= 0) {
                    const QByteArray frame = pending_.left(end + 1);
                    pending_.remove(0, end + 1);
                    frames << frame;
                    if (reply) {
                        const QByteArray answer = reply(frame);
                        if (!answer.isEmpty()) s->write(answer);
                    }
                }
            });
        }
    });
}

bool FingerServerPeer::waitForClient(int ms) {
    return waitUntil([this] { return hasClient(); }, ms);
}

bool FingerServerPeer::waitForNewClient(int connectionsBefore, int ms) {
    return waitUntil([this, connectionsBefore] { return connections > connectionsBefore && hasClient(); }, ms);
}

bool FingerServerPeer::waitForFrames(int count, int ms) {
    return waitUntil([this, count] { return frames.size() >= count; }, ms);
}

void FingerServerPeer::send(const QByteArray& bytes) {
    if (!client_) return;
    client_->write(bytes);
    client_->flush();
    client_->waitForBytesWritten(1000);
}

void FingerServerPeer::sendSplit(const QByteArray& bytes, int at) {
    send(bytes.left(at));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    send(bytes.mid(at));
}

void FingerServerPeer::dropClient() {
    if (client_) client_->abort();
}

}  // namespace vd::test
