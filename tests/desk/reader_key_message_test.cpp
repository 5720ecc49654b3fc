// The key-reader program's key number reaches the desk only through the private local-messages
// folder, and from there the screens in the order of the key message.
#include "desk/reader_dispatch.h"
#include "platform/local_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

namespace {

TEST(ReaderKeyMessage, KeyNumberThroughTheLocalFolder) {
    QTemporaryDir runtime;
    LocalMessageServer server;
    ASSERT_TRUE(server.listen(runtime.path(), kDeskEndpoint));
    QStringList got;
    ReaderScreens screens;
    screens.checkinByCode = {[] { return true; }, [&](int c, int e) { got << QStringLiteral("checkin %1/%2").arg(c).arg(e); }};
    screens.cashRegisterByCode = {[] { return true; }, [&](std::int64_t c) { got << QStringLiteral("cash %1").arg(c); }};
    ReaderDispatch dispatch(screens, {}, {});
    QObject::connect(&server, &LocalMessageServer::keyNumberReceived, [&](qint64 n) { dispatch.keyMessage(n); });
    QStringList names;
    QObject::connect(&server, &LocalMessageServer::messageReceived, [&](const QString& n) { names << n; });

    EXPECT_TRUE(sendLocalKeyNumber(runtime.path(), kDeskEndpoint, 4242));
    EXPECT_FALSE(sendLocalKeyNumber(runtime.path(), kDeskEndpoint, -1));
    // Lines that only look like a key are dropped.
    QLocalSocket raw;
    raw.connectToServer(server.socketPath());
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write("WM_TGYM_KEY\nWM_TGYM_KEY 12x\nWM_TGYM_KEY -5\nWM_TGYM_KEY 7\n");
    raw.flush();
    QDeadlineTimer deadline(3000);
    while (got.size() < 4 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(got, (QStringList{"checkin 4242/1", "cash 4242", "checkin 7/1", "cash 7"}));
    EXPECT_TRUE(names.isEmpty());
}

}  // namespace
