#pragma once
// A throw-away smart-card service for the tests: pcscd with the virtual reader of
// vsmartcard-vpcd, and virtual cards that speak the reader's protocol (each message a 2-byte
// big-endian length, then the bytes; a one-byte message is a power or ATR request).
//
// pcscd always serves its fixed socket, so it runs in a mount namespace of its own in which a
// folder of the test process's stands for that socket's folder; the client is pointed at the
// socket in that folder (PCSCLITE_CSOCK_NAME). Where no mount namespace can be made (a chroot
// whose root is no mount point) but the test runs as root, the service runs on the fixed socket
// itself, one test process at a time (the one holding a lock file beside it, and only while no
// other service owns the socket); the process's socket name then links to the fixed socket, and
// the fixed socket's folder is removed again if the test made it. The client library reads the
// socket's name once per process, so every test of a process uses the one name chosen by
// pointClientAtTestSocket(), which the test runner calls before any test; the folder behind it is
// made when a test first starts the service and removed by removeTestSocketFolder() at the end.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace vd::test {

// Points the client library at the process's test socket (once; later calls change nothing).
// Nothing is made on disk until a test starts the service.
void pointClientAtTestSocket();
// Removes the process's folder of the service, if a test made it (the test runner's end).
void removeTestSocketFolder();

class PcscTestService {
public:
    PcscTestService() = default;
    ~PcscTestService();
    PcscTestService(const PcscTestService&) = delete;
    PcscTestService& operator=(const PcscTestService&) = delete;
    // Starts the service with one virtual reader and waits until it lists it. Empty when it
    // runs; else why it cannot run here (a test skips on it).
    QString start();
    void stop();
    quint16 cardPort() const { return port_; }
    QStringList readers() const { return readers_; }

private:
    QProcess service_;
    quint16 port_ = 0;
    QStringList readers_;
    void stopService();
    void releaseLock();
    QString confDir_;
    QString madeFixedDir_;
    int lockFd_ = -1;  // the fixed socket's lock file, held while this service may serve it
};

// A card in the virtual reader: connects to the reader's port and answers each command with
// answer(); remove() takes it out (the connection ends).
class VirtualCard {
public:
    virtual ~VirtualCard();
    void insert(quint16 port);
    void remove();
    int commands() const { return commands_; }

protected:
    virtual QByteArray answer(const QByteArray& apdu) = 0;
    std::atomic<int> commands_{0};

private:
    void run(quint16 port);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A 2 KB memory card: READ BINARY (FF B0) and UPDATE BINARY (FF D6) by byte offset.
class VirtualMemoryCard : public VirtualCard {
public:
    VirtualMemoryCard();
    ~VirtualMemoryCard() override { remove(); }
    QByteArray memory() const;

protected:
    QByteArray answer(const QByteArray& apdu) override;

private:
    mutable std::mutex mutex_;
    QByteArray memory_;
};

// A card of files selected by path from the master file (SELECT FILE 00 A4 08 0C, the path of
// file identifiers) and read with READ BINARY (00 B0, offset in P1 P2, at most Le bytes): a
// read past the end answers 6B 00, one that reaches the end early gives what is left with 62 82.
// A file may be made to take the card out at its n-th read.
class VirtualFileCard : public VirtualCard {
public:
    explicit VirtualFileCard(std::map<QByteArray, QByteArray> files) : files_(std::move(files)) {}
    ~VirtualFileCard() override { remove(); }
    // The card stops answering (as if taken out) at the `read`-th READ BINARY of file `path`.
    void failAtRead(const QByteArray& path, int read) {
        failPath_ = path;
        failRead_ = read;
    }

protected:
    QByteArray answer(const QByteArray& apdu) override;

private:
    std::map<QByteArray, QByteArray> files_;
    QByteArray selected_;
    bool hasSelection_ = false;
    QByteArray failPath_;
    int failRead_ = 0;
    int reads_ = 0;
};

}  // namespace vd::test
