#include "platform/network_relay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThreadPool>
#include <QUdpSocket>

namespace vd {

QByteArray relayCommand(const QString& module, int line, int value) {
    return "{CO|" + module.toLatin1() + "|" + QByteArray::number(line) + "|" +
           QByteArray::number(value).rightJustified(3, '0') + "}";
}

namespace {
bool sendOne(QUdpSocket& socket, const RelayDatagram& d, int answerMs) {
    const QHostAddress address(d.host);
    if (address.isNull()) return false;
    // What waits from before belongs to an earlier send.
    if (socket.state() == QAbstractSocket::BoundState)
        while (socket.hasPendingDatagrams()) socket.receiveDatagram();
    if (socket.writeDatagram(d.command, address, d.port) != d.command.size()) return false;
    // Only the module asked answers for it: a datagram from any other sender is dropped and the
    // wait goes on until the answer time is used up.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram answer = socket.receiveDatagram();
            if (answer.senderPort() == d.port && answer.senderAddress().isEqual(address, QHostAddress::TolerantConversion))
                return true;
        }
        const qint64 left = answerMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left))) return false;
    }
}
}  // namespace

NetworkRelay::NetworkRelay(int answerMs) : answerMs_(answerMs), pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(1);  // one worker keeps the datagrams in the order asked
}

NetworkRelay::~NetworkRelay() { pool_->waitForDone(); }

std::future<bool> NetworkRelay::send(std::vector<RelayDatagram> datagrams) {
    auto task = std::make_shared<std::packaged_task<bool()>>([datagrams = std::move(datagrams), ms = answerMs_] {
        QUdpSocket socket;
        bool ok = !datagrams.empty();
        for (const RelayDatagram& d : datagrams) ok = sendOne(socket, d, ms) && ok;
        return ok;
    });
    std::future<bool> result = task->get_future();
    pool_->start([task] { (*task)(); });
    return result;
}

void NetworkRelay::waitForIdle() { pool_->waitForDone(); }

}  // namespace vd
