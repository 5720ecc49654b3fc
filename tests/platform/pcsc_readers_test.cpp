// The PC/SC readers through pcsc-lite against a smart-card service of the test's own: first
// none listening on the socket (an empty list), then a throw-away pcscd with the virtual reader
// of vsmartcard-vpcd. pcscd always serves its fixed socket, so it runs in a mount namespace of
// its own in which a temporary folder stands for that socket's folder; the client is pointed
// at the socket in that folder (PCSCLITE_CSOCK_NAME). Where no mount namespace can be made (a
// chroot whose root is no mount point) but the test runs as root and no service owns the fixed
// socket, the service runs on that socket itself and its folder is removed again if the test
// made it. The client library reads the socket's name once per process, so both halves run in
// one test.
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

#include <unistd.h>

using namespace vd;

namespace {
const char* const kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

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
                                QStringLiteral("mount --bind \"$0\" /run/pcscd 2>/dev/null || mount --bind \"$0\" /var/run/pcscd && exec \"$1\" -f -c \"$2\""),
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
    service.terminate();
    if (!service.waitForFinished(5000)) service.kill();
    service.waitForFinished(2000);
    ASSERT_FALSE(readers.isEmpty());
    EXPECT_TRUE(readers.front().startsWith(QStringLiteral("Virtual PCD"))) << readers.join(',').toStdString();
    // The service gone again: nothing listed.
    EXPECT_TRUE(ListPcscReaders().isEmpty());
}
