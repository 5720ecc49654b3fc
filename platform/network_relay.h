#pragma once
// Network relay modules: one UDP datagram "{CO|module|line|vvv}" per output, vvv the value in
// decimal padded to three digits (000 off, n on for n seconds). After each datagram one answer
// from the module's own address and port is awaited (up to 500 ms) and discarded; datagrams of
// other senders do not count as its answer. The waits run on a worker thread of their own, one
// send after another in the order asked, so the caller's thread never blocks.
#include <QByteArray>
#include <QString>
#include <future>
#include <memory>
#include <vector>

class QThreadPool;

namespace vd {

QByteArray relayCommand(const QString& module, int line, int value);

struct RelayDatagram {
    QString host;
    quint16 port = 0;
    QByteArray command;
};

class NetworkRelay {
public:
    explicit NetworkRelay(int answerMs = 500);
    ~NetworkRelay();  // waits for the sends already asked
    NetworkRelay(const NetworkRelay&) = delete;
    NetworkRelay& operator=(const NetworkRelay&) = delete;

    // Sends the datagrams in order; the result is false when any could not be sent or got no
    // answer (the others are sent all the same).
    std::future<bool> send(std::vector<RelayDatagram> datagrams);
    void waitForIdle();

private:
    int answerMs_;
    std::unique_ptr<QThreadPool> pool_;
};

}  // namespace vd
