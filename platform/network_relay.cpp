#include "platform/network_relay.h"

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
    if (socket.writeDatagram(d.command, address, d.port) != d.command.size()) return false;
    if (!socket.waitForReadyRead(answerMs)) return false;
    while (socket.hasPendingDatagrams()) socket.receiveDatagram();
    return true;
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
