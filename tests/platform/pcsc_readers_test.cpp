// The PC/SC readers through pcsc-lite against a smart-card service of the test's own: first
// none listening on the socket (an empty list), then a throw-away pcscd with the virtual reader
// of vsmartcard-vpcd, in which the test puts a 2 KB memory card of its own for the memory-card
// reader (openPcscReader). pcscd always serves its fixed socket, so it runs in a mount namespace of
// its own in which a temporary folder stands for that socket's folder; the client is pointed
// at the socket in that folder (PCSCLITE_CSOCK_NAME). Where no mount namespace can be made (a
// chroot whose root is no mount point) but the test runs as root and no service owns the fixed
// socket, the service runs on that socket itself and its folder is removed again if the test
// made it. The client library reads the socket's name once per process, so both halves run in
// one test.
#include "platform/chip_card.h"
#include "platform/pcsc_readers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace vd;

namespace {
const char* const kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

// A 2 KB memory card in the virtual reader: it connects to the reader's port as vpcd expects
// (each message a 2-byte big-endian length, then the bytes; one byte is a power or ATR request)
// and answers the storage-card commands READ BINARY (FF B0) and UPDATE BINARY (FF D6).
class VirtualMemoryCard {
public:
    explicit VirtualMemoryCard(quint16 port) : memory_(2048, '\0') {
        for (int i = 0; i < memory_.size(); ++i) memory_[i] = char(i * 7);
        thread_ = std::thread([this, port] { run(port); });
    }
    ~VirtualMemoryCard() { remove(); }
    // Takes the card out: the connection ends.
    void remove() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int commands() const { return commands_; }
    bool connected() const { return connected_; }
    QByteArray memory() const {
        std::lock_guard lock(mutex_);
        return memory_;
    }

private:
    bool readAll(int fd, char* to, size_t n) {
        size_t got = 0;
        while (got < n && !stop_) {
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
    QByteArray answer(const QByteArray& apdu) {
        ++commands_;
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
    void run(quint16 port) {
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
        connected_ = true;
        while (!stop_) {
            char head[2];
            if (!readAll(fd, head, 2)) break;
            const int n = (quint8(head[0]) << 8) | quint8(head[1]);
            QByteArray message(n, '\0');
            if (!readAll(fd, message.data(), size_t(n))) break;
            if (n == 1) {
                if (message[0] == 4) send(fd, QByteArray::fromHex("3B00"));  // the ATR; power changes need no answer
            } else {
                send(fd, answer(message));
            }
        }
        ::close(fd);
        connected_ = false;
    }
    mutable std::mutex mutex_;
    QByteArray memory_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> commands_{0};
    std::thread thread_;
};

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
}  // namespace

TEST(PcscReaders, NoServiceListsNothingAndAThrowAwayServiceListsItsVirtualReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString runDir = dir.filePath(QStringLiteral("run")), confDir = dir.filePath(QStringLiteral("conf"));
    ASSERT_TRUE(QDir().mkpath(runDir) && QDir().mkpath(confDir));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString fixedDir = QStringLiteral("/run/pcscd");
    const bool inNamespace = !unshare.isEmpty() && QProcess::execute(unshare, {QStringLiteral("-m"), QStringLiteral("true")}) == 0;
    const bool onFixedSocket = !inNamespace && geteuid() == 0 && !QFileInfo::exists(fixedDir + QStringLiteral("/pcscd.comm"));
    const QString socket = (onFixedSocket ? fixedDir : runDir) + QStringLiteral("/pcscd.comm");
    qputenv("PCSCLITE_CSOCK_NAME", socket.toLocal8Bit());

    // Nobody serves the socket: an empty list.
    EXPECT_TRUE(ListPcscReaders().isEmpty());

    const QString pcscd = QStandardPaths::findExecutable(QStringLiteral("pcscd"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (pcscd.isEmpty() || !QFileInfo::exists(QString::fromLatin1(kDriver)))
        GTEST_SKIP() << "pcscd or the vpcd driver is missing (packages pcscd, vsmartcard-vpcd)";
    if (!inNamespace && !onFixedSocket)
        GTEST_SKIP() << "no mount namespace can be made here, and the fixed socket is another's or needs root";
    const quint16 port = freePort();
    QFile conf(confDir + QStringLiteral("/vpcd"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\nDEVICENAME /dev/null:%1\nLIBPATH %2\nCHANNELID %1\n")
                   .arg(port)
                   .arg(QString::fromLatin1(kDriver))
                   .toLocal8Bit());
    conf.close();

    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    const bool madeFixedDir = onFixedSocket && !QFileInfo::exists(fixedDir);
    struct RemoveMadeDir {
        bool made;
        QString dir;
        ~RemoveMadeDir() {
            if (made) QDir(dir).removeRecursively();
        }
    } removeMade{madeFixedDir, fixedDir};
    if (onFixedSocket) {
        ASSERT_TRUE(QDir().mkpath(fixedDir));
        service.start(pcscd, {QStringLiteral("-f"), QStringLiteral("-c"), confDir});
    } else {
        service.start(unshare, {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                // Where the service's folder is missing, a scratch /run of the namespace's own holds it.
                                QStringLiteral("{ mount --bind \"$0\" /run/pcscd 2>/dev/null || mount --bind \"$0\" /var/run/pcscd 2>/dev/null || "
                                               "{ mount -t tmpfs tmpfs /run && mkdir -p /run/pcscd && mount --bind \"$0\" /run/pcscd; }; } "
                                               "&& exec \"$1\" -f -c \"$2\""),
                                runDir, pcscd, confDir});
    }
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(socket) && service.state() != QProcess::NotRunning && t.elapsed() < 10000) QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        service.kill();
        service.waitForFinished(2000);
        GTEST_SKIP() << "pcscd could not be started in a namespace of its own here: " << service.readAll().toStdString();
    }
    // The virtual reader shows once the service has loaded its driver, which takes longer on a
    // loaded machine (a sanitizer build beside it): wait up to 20 s.
    QStringList readers;
    for (int i = 0; i < 400 && readers.isEmpty(); ++i) {
        readers = ListPcscReaders();
        if (readers.isEmpty()) QThread::msleep(50);
    }
    struct EndService {
        QProcess& p;
        ~EndService() {
            if (p.state() == QProcess::NotRunning) return;
            p.terminate();
            if (!p.waitForFinished(5000)) p.kill();
            p.waitForFinished(2000);
        }
    } endService{service};
    ASSERT_FALSE(readers.isEmpty());
    EXPECT_TRUE(readers.front().startsWith(QStringLiteral("Virtual PCD"))) << readers.join(',').toStdString();

    // A reader the service does not know opens nothing and says why.
    int error = 0;
    EXPECT_EQ(openPcscReader(QStringLiteral("No such reader"), &error), nullptr);
    EXPECT_NE(error, 0);
    std::unique_ptr<ChipCardReader> reader = openPcscReader(readers.front(), &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_TRUE(reader->isPcsc());
    EXPECT_FALSE(reader->cardPresent());  // no card yet
    EXPECT_FALSE(reader->read(0, 16));
    EXPECT_EQ(reader->lastError(), kCardMissing);

    {
        VirtualMemoryCard card(port);
        bool present = false;
        for (int i = 0; i < 200 && !present; ++i) {
            present = reader->cardPresent();
            if (!present) QThread::msleep(50);
        }
        ASSERT_TRUE(present);
        // The last 16 bytes may be read; one byte further is refused before the card is asked.
        const std::optional<QByteArray> tail = reader->read(2032, 16);
        ASSERT_TRUE(tail);
        EXPECT_EQ(*tail, card.memory().mid(2032, 16));
        EXPECT_EQ(reader->lastError(), kCardNoError);
        const int asked = card.commands();
        EXPECT_FALSE(reader->read(2033, 16));
        EXPECT_EQ(reader->lastError(), kCardReadError);
        EXPECT_FALSE(reader->write(2033, QByteArray(16, 'x')));
        EXPECT_EQ(reader->lastError(), kCardReadError);
        EXPECT_EQ(card.commands(), asked);
        // A write of more than one command's worth and the read back of the whole card.
        const QByteArray text = QByteArray("Ann Peeters ").repeated(20);
        EXPECT_TRUE(reader->write(1000, text));
        EXPECT_EQ(card.memory().mid(1000, text.size()), text);
        const std::optional<QByteArray> whole = reader->read(0, 2048);
        ASSERT_TRUE(whole);
        EXPECT_EQ(*whole, card.memory());
        reader->shutdown();
        card.remove();
    }
    // The card gone: no card, error 2.
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !reader->cardPresent();
        if (!gone) QThread::msleep(50);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(reader->read(0, 16));
    EXPECT_EQ(reader->lastError(), kCardMissing);
    reader.reset();

    service.terminate();
    if (!service.waitForFinished(5000)) service.kill();
    service.waitForFinished(2000);
    // The service gone again: nothing listed.
    EXPECT_TRUE(ListPcscReaders().isEmpty());
}
