#include "tests/support/pcsc_service.h"

#include "platform/pcsc_readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDebug>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vd::test {

namespace {
const char* const kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";
const QString kFixedDir = QStringLiteral("/run/pcscd");
const QString kFixedSocket = kFixedDir + QStringLiteral("/pcscd.comm");
const QString kFixedLock = QStringLiteral("/run/veldesk-tests-pcscd.lock");

// The process's folder (`<program>_tests-<pid>-<random>` in the temporary folder) is only named
// when the run starts, so that the client library, which reads the socket's name once, is bound
// to it before any test asks for a reader; the folder is made, and the way the service can run
// here probed, only when a test first starts the service, and removed by the runner's end.
struct SocketChoice {
    QString dir;
    bool made = false;
    bool probed = false;
    bool inNamespace = false;
    // What the client is pointed at. In the service's namespace the folder's run/ stands for the
    // fixed socket's folder; on the fixed socket itself run/pcscd.comm links to that socket.
    QString runDir() const { return dir + QStringLiteral("/run"); }
    QString socket() const { return runDir() + QStringLiteral("/pcscd.comm"); }
};

SocketChoice& choice() {
    static SocketChoice c = [] {
        SocketChoice s;
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        s.dir = QDir::tempPath() + QLatin1Char('/') + (program.isEmpty() ? QStringLiteral("veldesk_tests") : program) +
                QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        qputenv("PCSCLITE_CSOCK_NAME", s.socket().toLocal8Bit());
        return s;
    }();
    return c;
}

// Makes the process's folder and finds how the service can run here; empty when done, else why not.
QString prepare(SocketChoice& c) {
    if (!c.made) {
        // Made by this process alone (never one that happens to be there already), private to it.
        if (::mkdir(QFile::encodeName(c.dir).constData(), 0700) != 0 || !QDir().mkpath(c.runDir()))
            return QStringLiteral("the test's folder %1 cannot be made").arg(c.dir);
        c.made = true;
    }
    if (!c.probed) {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        c.inNamespace = qEnvironmentVariableIsEmpty("VELDESK_TEST_PCSC_NO_NAMESPACE") && !unshare.isEmpty() &&
                        QProcess::execute(unshare, {QStringLiteral("-m"), QStringLiteral("true")}) == 0;
        c.probed = true;
    }
    return QString();
}

// A port nobody listens on or keeps in use: bound without address reuse, unlike a Qt server.
quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool readAll(int fd, char* to, size_t n, const std::atomic<bool>& stop) {
    size_t got = 0;
    while (got < n && !stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t r = ::read(fd, to + got, n - got);
        if (r <= 0) return false;
        got += size_t(r);
    }
    return got == n;
}

void send(int fd, const QByteArray& bytes) {
    const char head[2] = {char(bytes.size() >> 8), char(bytes.size() & 0xFF)};
    const QByteArray out = QByteArray(head, 2) + bytes;
    (void)!::write(fd, out.constData(), size_t(out.size()));
}
}  // namespace

void pointClientAtTestSocket() { choice(); }

void removeTestSocketFolder() {
    SocketChoice& c = choice();
    if (c.made) QDir(c.dir).removeRecursively();
    c.made = false;
}

PcscTestService::~PcscTestService() { stop(); }

QString PcscTestService::start() {
    SocketChoice& c = choice();
    const QString pcscd = QStandardPaths::findExecutable(QStringLiteral("pcscd"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (pcscd.isEmpty() || !QFileInfo::exists(QString::fromLatin1(kDriver)))
        return QStringLiteral("pcscd or the vpcd driver is missing (packages pcscd, vsmartcard-vpcd)");
    const QString unready = prepare(c);
    if (!unready.isEmpty()) return unready;
    const bool onFixedSocket = !c.inNamespace;
    if (onFixedSocket) {
        if (geteuid() != 0) return QStringLiteral("no mount namespace can be made here, and the fixed socket needs root");
        // Test processes run side by side: one at a time serves the fixed socket, the one that
        // holds the lock (the lock goes with the process, should it end half-way).
        stop();
        QDir().mkpath(QFileInfo(kFixedLock).path());
        lockFd_ = ::open(QFile::encodeName(kFixedLock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            releaseLock();
            return QStringLiteral("no mount namespace can be made here, and another test process serves the fixed socket");
        }
        if (QFileInfo(kFixedSocket).exists() || QFileInfo(kFixedSocket).isSymLink()) {
            releaseLock();
            return QStringLiteral("no mount namespace can be made here, and the fixed socket is another service's");
        }
        // The client reads the socket's name once, perhaps before this test: its own name links here.
        QFile::remove(c.socket());
        if (!QFile::link(kFixedSocket, c.socket())) {
            releaseLock();
            return QStringLiteral("the link to the fixed socket cannot be made");
        }
    }
    // The reader's port is free when chosen, yet another program may take it before the
    // service's driver listens there (the driver then serves no reader): a few tries.
    QString said;
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        confDir_ = c.dir + QStringLiteral("/conf%1").arg(port_);
        QDir().mkpath(confDir_);
        QFile conf(confDir_ + QStringLiteral("/vpcd"));
        if (!conf.open(QIODevice::WriteOnly)) return QStringLiteral("the reader's configuration cannot be written");
        conf.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\nDEVICENAME /dev/null:%1\nLIBPATH %2\nCHANNELID %1\n")
                       .arg(port_)
                       .arg(QString::fromLatin1(kDriver))
                       .toLocal8Bit());
        conf.close();
        if (!onFixedSocket) QFile::remove(c.socket());
        service_.setProcessChannelMode(QProcess::MergedChannels);
        if (onFixedSocket) {
            if (!QFileInfo::exists(kFixedDir)) madeFixedDir_ = kFixedDir;
            QDir().mkpath(kFixedDir);
            service_.start(pcscd, {QStringLiteral("-f"), QStringLiteral("-c"), confDir_});
        } else {
            service_.start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
                           {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                            // Where the service's folder is missing, a scratch /run of the namespace's own holds it.
                            QStringLiteral("{ mount --bind \"$0\" /run/pcscd 2>/dev/null || mount --bind \"$0\" /var/run/pcscd 2>/dev/null || "
                                           "{ mount -t tmpfs tmpfs /run && mkdir -p /run/pcscd && mount --bind \"$0\" /run/pcscd; }; } "
                                           "&& exec \"$1\" -f -c \"$2\""),
                            c.runDir(), pcscd, confDir_});
        }
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(c.socket()) && service_.state() != QProcess::NotRunning && t.elapsed() < 10000) QThread::msleep(50);
        if (!QFileInfo::exists(c.socket())) {
            said = QString::fromLocal8Bit(service_.readAll());
            stop();
            return QStringLiteral("pcscd could not be started here: ") + said;
        }
        // The virtual reader shows once the service has loaded its driver, which takes longer
        // on a loaded machine (a sanitizer build beside it): wait up to 10 s.
        readers_.clear();
        for (int i = 0; i < 200 && readers_.isEmpty(); ++i) {
            readers_ = ListPcscReaders();
            if (readers_.isEmpty()) QThread::msleep(50);
        }
        if (!readers_.isEmpty()) return QString();
        said = QString::fromLocal8Bit(service_.readAll());
        qWarning().noquote() << "the test's pcscd listed no reader on port" << port_ << ", trying again:" << said;
        stopService();  // the fixed socket's lock is kept for the next try
    }
    stop();
    return QString();  // the caller finds no reader and says so
}

void PcscTestService::stop() {
    stopService();
    releaseLock();
}

void PcscTestService::stopService() {
    if (service_.state() != QProcess::NotRunning) {
        service_.terminate();
        if (!service_.waitForFinished(5000)) service_.kill();
        service_.waitForFinished(2000);
    }
    if (!madeFixedDir_.isEmpty()) QDir(madeFixedDir_).removeRecursively();
    madeFixedDir_.clear();
}

void PcscTestService::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing it lets the lock go
    lockFd_ = -1;
}

VirtualCard::~VirtualCard() = default;

void VirtualCard::insert(quint16 port) {
    remove();
    stop_ = false;
    thread_ = std::thread([this, port] { run(port); });
}

void VirtualCard::remove() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void VirtualCard::run(quint16 port) {
    int fd = -1;
    while (!stop_ && fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
            QThread::msleep(50);
        }
    }
    if (fd < 0) return;
    while (!stop_) {
        char head[2];
        if (!readAll(fd, head, 2, stop_)) break;
        const int n = (quint8(head[0]) << 8) | quint8(head[1]);
        QByteArray message(n, '\0');
        if (!readAll(fd, message.data(), size_t(n), stop_)) break;
        if (n == 1) {
            if (message[0] == 4) send(fd, QByteArray::fromHex("3B00"));  // the ATR; power changes need no answer
            continue;
        }
        ++commands_;
        const QByteArray reply = answer(message);
        if (reply.isEmpty()) break;  // taken out in the middle of the command
        send(fd, reply);
    }
    ::close(fd);
}

VirtualMemoryCard::VirtualMemoryCard() : memory_(2048, '\0') {
    for (int i = 0; i < memory_.size(); ++i) memory_[i] = char(i * 7);
}

QByteArray VirtualMemoryCard::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

QByteArray VirtualMemoryCard::answer(const QByteArray& apdu) {
    if (apdu.size() < 5 || quint8(apdu[0]) != 0xFF) return QByteArray::fromHex("6E00");
    const int at = (quint8(apdu[2]) << 8) | quint8(apdu[3]);
    const int n = quint8(apdu[4]);
    std::lock_guard lock(mutex_);
    if (quint8(apdu[1]) == 0xB0 && at + n <= memory_.size()) return memory_.mid(at, n) + QByteArray::fromHex("9000");
    if (quint8(apdu[1]) == 0xD6 && apdu.size() == 5 + n && at + n <= memory_.size()) {
        memory_.replace(at, n, apdu.mid(5));
        return QByteArray::fromHex("9000");
    }
    return QByteArray::fromHex("6B00");
}

QByteArray VirtualFileCard::answer(const QByteArray& apdu) {
    if (apdu.size() < 4 || apdu[0] != 0) return QByteArray::fromHex("6E00");
    const quint8 ins = quint8(apdu[1]);
    if (ins == 0xA4) {
        // By path from the master file; the path is a row of two-byte file identifiers.
        if (apdu.size() < 5 || quint8(apdu[2]) != 0x08 || apdu.size() != 5 + quint8(apdu[4])) return QByteArray::fromHex("6A86");
        const QByteArray path = apdu.mid(5);
        if (files_.count(path) == 0) {
            hasSelection_ = false;
            return QByteArray::fromHex("6A82");
        }
        selected_ = path;
        hasSelection_ = true;
        reads_ = 0;
        return QByteArray::fromHex("9000");
    }
    if (ins == 0xB0) {
        if (!hasSelection_) return QByteArray::fromHex("6986");
        if (selected_ == failPath_ && ++reads_ == failRead_) return QByteArray();
        const QByteArray& file = files_[selected_];
        const int at = (quint8(apdu[2]) << 8) | quint8(apdu[3]);
        const int want = apdu.size() > 4 ? (quint8(apdu[4]) == 0 ? 256 : quint8(apdu[4])) : 256;
        if (at >= file.size()) return QByteArray::fromHex("6B00");
        const QByteArray piece = file.mid(at, want);
        return piece + (piece.size() < want ? QByteArray::fromHex("6282") : QByteArray::fromHex("9000"));
    }
    return QByteArray::fromHex("6D00");
}

}  // namespace vd::test
