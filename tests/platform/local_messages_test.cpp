// Messages between the desk program and the support agent over local sockets.
#include "platform/local_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vd;

namespace {

template <typename Condition>
bool waitFor(Condition done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

TEST(LocalMessages, RoundTripOfTheKnownMessages) {
    QTemporaryDir runtime;
    LocalMessageServer server;
    ASSERT_TRUE(server.listen(runtime.path(), kDeskEndpoint));
    QStringList received;
    QObject::connect(&server, &LocalMessageServer::messageReceived, [&](const QString& m) { received << m; });

    EXPECT_TRUE(sendLocalMessage(runtime.path(), kDeskEndpoint, WM_CLOSE_VELM));
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), "WM_CLOSE_VELM");

    // A name that is not a message is not even sent; lines of a raw peer that are not messages
    // are dropped.
    EXPECT_FALSE(sendLocalMessage(runtime.path(), kDeskEndpoint, "FORMAT_DISK"));
    QLocalSocket raw;
    raw.connectToServer(server.socketPath());
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write("hello\nWM_SHOW_SUPPORT\n");
    raw.flush();
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received.last(), "WM_SHOW_SUPPORT");
    raw.disconnectFromServer();

    // Nobody listens on the support agent's endpoint.
    EXPECT_FALSE(sendLocalMessage(runtime.path(), kSupportEndpoint, WM_CLOSE_SUPPORT, 200));
}

TEST(LocalMessages, TheSocketsLieInAPrivateFolder) {
    QTemporaryDir runtime;
    LocalMessageServer server;
    ASSERT_TRUE(server.listen(runtime.path(), kSupportEndpoint));
    const QFileInfo folder(QFileInfo(server.socketPath()).absolutePath());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(server.socketPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is for its user alone";

    // A second copy cannot take the endpoint while the first listens.
    LocalMessageServer second;
    EXPECT_FALSE(second.listen(runtime.path(), kSupportEndpoint));
    server.close();
    EXPECT_TRUE(second.listen(runtime.path(), kSupportEndpoint));
}

TEST(LocalMessages, AFolderThatOthersMayEnterIsNotUsed) {
    QTemporaryDir runtime;
    const QString folder = localMessageFolder(runtime.path());
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_TRUE(localMessageFolder(runtime.path()).isEmpty());
    LocalMessageServer server;
    EXPECT_FALSE(server.listen(runtime.path(), kDeskEndpoint));
    EXPECT_FALSE(sendLocalMessage(runtime.path(), kDeskEndpoint, WM_CLOSE_VELM, 200));
}

TEST(LocalMessages, PeerUserOfAConnectedSocket) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_EQ(peerUserId(fds[0]), long(::getuid()));
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(peerUserId(-1), -1);
}
