#pragma once
// A stand-in for the fingerprint server on loopback TCP, on the test's own thread (its events
// run while the test waits): it takes one client, records the frames it sends (cut at "}") and
// writes back whatever the test gives it, whole, cut in two reads or several frames in one.
// `reply` answers a received frame (an enrolment window with "!FOUND"/"!EXIST", for instance).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace vd::test {

class FingerServerPeer : public QObject {
public:
    FingerServerPeer();
    quint16 port() const { return server_.serverPort(); }
    bool hasClient() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Runs the event loop until a client connected / `count` frames arrived; false on timeout.
    bool waitForClient(int ms = 3000);
    // Until a client connected after `connectionsBefore` connections.
    bool waitForNewClient(int connectionsBefore, int ms = 3000);
    bool waitForFrames(int count, int ms = 3000);
    // Writes to the client and waits until the bytes left.
    void send(const QByteArray& bytes);
    // The bytes in two writes, cut after `at` bytes, with the event loop running in between.
    void sendSplit(const QByteArray& bytes, int at);
    // Drops the client's connection.
    void dropClient();

    QList<QByteArray> frames;  // every frame received, in order
    int connections = 0;       // the clients taken so far
    std::function<QByteArray(const QByteArray& frame)> reply;

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray pending_;
};

// Runs the event loop until `done` holds or `ms` passed; whether it holds.
bool waitUntil(const std::function<bool()>& done, int ms = 3000);

}  // namespace vd::test
