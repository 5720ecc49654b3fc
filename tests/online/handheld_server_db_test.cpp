// The handheld order server: the frame's commands from request to exact reply, the login and its
// lock, and the server on a free loopback port driven by a socket client (split, doubled and cut
// off requests, a login per connection, LOGOUT, the log file, the port that cannot be opened, and
// ALIVE answered while a print job runs).
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/handheld_log.h"
#include "online/handheld_server.h"
#include "platform/password_hash.h"
#include "tests/support/handheld_client.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

class HandheldServerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password) VALUES (?, ?, ?, ?)", {4, "W1", "Wim", hashPassword("secret")});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password) VALUES (?, ?, ?, ?)", {5, "w2", "Wendy", hashPassword("other")});
        // An older row with its password in the clear.
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password) VALUES (?, ?, ?, ?)", {6, "old", "Olaf", "plain"});
    }
    void TearDown() override {
        server_.reset();
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    HandheldServer& startServer() {
        server_ = std::make_unique<HandheldServer>(*data_, ws(), logDir_.filePath("log.txt"));
        QString error;
        EXPECT_TRUE(server_->start(0, &error, QStringLiteral("127.0.0.1"))) << error.toStdString();
        return *server_;
    }
    std::unique_ptr<HandheldTestClient> connect() {
        auto c = std::make_unique<HandheldTestClient>();
        EXPECT_TRUE(c->connectTo(quint16(server_->port())));
        return c;
    }

    QTemporaryDir logDir_;
    std::unique_ptr<HandheldServer> server_;
};

QString fields(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// Takes CAP_NET_BIND_SERVICE out of the calling thread's effective rights (a no-op for a user
// who never had it).
bool dropBindRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    caps[CAP_NET_BIND_SERVICE / 32].effective &= ~(1u << (CAP_NET_BIND_SERVICE % 32));
    return ::syscall(SYS_capset, &header, caps) == 0;
}

}  // namespace

TEST_P(HandheldServerTest, FrameCommandsBeforeAndAfterALogin) {
    HandheldTestContext ctx(*data_);
    HandheldClient client;
    client.RemoteAddress = QStringLiteral("10.0.0.9");
    struct Step {
        const char* request;
        const char* reply;
    } steps[] = {
        {"ALIVE", "YES"},
        {"alive", ""},
        {"HELLO", ""},
        {"", ""},
        {"GETPOSLIST", "Please log in"},
        {"STATUS", "Please log in"},
        {"TABLEPLUS 7 0 \x02" "1;12;1;3.50", "Please log in"},
        {"LOGOUT", "Please log in"},
        {"LOGIN", "LOGINFAILED"},             // no user name: never "already logged in"
        {"LOGIN W1", "LOGINFAILED"},          // no password
        {"LOGIN W1 wrong", "LOGINFAILED"},
        {"LOGIN w1 SECRET", "LOGGEDIN"},      // name and password without regard to case
        {"LOGIN W1 secret", "ALREADYLOGGEDIN"},
        {"ALIVE", "YES"},
        {"STATUS", ""},                       // neither flag is ever set
        {"LOGIN w2 wrong", "LOGINFAILED"},    // the earlier login stays
        {"LOGIN W1 secret ", "ALREADYLOGGEDIN"},
        {"LOGIN w2 other", "LOGGEDIN"},       // another user switches the connection
        {"LOGIN old PLAIN", "LOGGEDIN"},
    };
    for (const Step& s : steps) {
        const int before = client.UserNumber;
        const QString reply = ctx.execute(client, s.request);
        EXPECT_EQ(reply, QString::fromLatin1(s.reply)) << s.request;
        if (reply == QLatin1String("LOGINFAILED") || reply == QLatin1String("ALREADYLOGGEDIN")) {
            EXPECT_EQ(client.UserNumber, before) << s.request;
        }
    }
    EXPECT_EQ(client.UserName, QStringLiteral("old"));
    EXPECT_EQ(client.UserNumber, 6);
    // The clear-text password was replaced by its hash at that login.
    EXPECT_TRUE(isPasswordHash(scalar(d(), "SELECT Password FROM Users WHERE Number = 6").toString()));
    // Replies reach the wire with their 03; the empty ones not at all.
    EXPECT_EQ(ctx.wire.first(), QByteArray("YES\x03"));
    EXPECT_FALSE(ctx.wire.contains(QByteArray("\x03")));
    // GETUSERLIST is one of the three words that need no login.
    HandheldClient fresh;
    EXPECT_NE(ctx.execute(fresh, "GETUSERLIST"), QStringLiteral("Please log in"));
    // The log names the users and never a password.
    const QString log = fields(ctx.logLines);
    EXPECT_TRUE(log.contains("W1 login failed (incorrect password)")) << log.toStdString();
    EXPECT_TRUE(log.contains("w1 logged in"));
    EXPECT_TRUE(log.contains("W1 login failed (already logged in)"));
    EXPECT_FALSE(log.contains("secret", Qt::CaseInsensitive));
}

TEST_P(HandheldServerTest, AStoredTextNeverEndsAReplyEarly) {
    // A user name holding the end mark: the user list gives it with a blank in its place, so the
    // reply has exactly one 03, the last byte.
    execSql(d(), "UPDATE Users SET UserName = ? WHERE Number = 5", {QStringLiteral("w\x03" "2")});
    HandheldTestContext ctx(*data_);
    HandheldClient client;
    const QString reply = ctx.execute(client, "GETUSERLIST");
    EXPECT_FALSE(reply.contains(QLatin1Char('\x03')));
    ASSERT_FALSE(ctx.wire.isEmpty());
    EXPECT_EQ(ctx.wire.last().count('\x03'), 1);
    EXPECT_TRUE(ctx.wire.last().endsWith('\x03'));
}

TEST_P(HandheldServerTest, LogoutEndsTheLoginAndTheConnection) {
    HandheldTestContext ctx(*data_);
    HandheldClient client;
    ASSERT_EQ(ctx.execute(client, "LOGIN W1 secret"), QStringLiteral("LOGGEDIN"));
    client.lastReadTable.tableId = 7;
    EXPECT_EQ(ctx.execute(client, "LOGOUT"), QStringLiteral("LOGGEDOUT"));
    EXPECT_TRUE(ctx.closeRequested);
    EXPECT_FALSE(client.loggedIn());
    EXPECT_EQ(client.UserNumber, 0);
    EXPECT_EQ(client.lastReadTable.tableId, 0);
}

TEST_P(HandheldServerTest, GetProductListTakesItsPointOfSaleOnlyWhenItIsANumber) {
    HandheldTestContext ctx(*data_);
    HandheldClient client = HandheldTestContext::loggedIn("W1", 4, 3);
    EXPECT_EQ(ctx.execute(client, "GETPRODUCTLIST abc"), QString());
    EXPECT_EQ(client.Pos, 3);
    EXPECT_TRUE(fields(ctx.logLines).contains("GETPRODUCTLIST")) << fields(ctx.logLines).toStdString();
    ctx.execute(client, "GETPRODUCTLIST 2");
    EXPECT_EQ(client.Pos, 2);
}

TEST_P(HandheldServerTest, FiveFailedLoginsLockTheAddress) {
    HandheldTestContext ctx(*data_);
    HandheldClient a;
    a.RemoteAddress = QStringLiteral("10.0.0.5");
    HandheldClient b;
    b.RemoteAddress = QStringLiteral("10.0.0.6");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx.execute(a, "LOGIN W1 guess"), QStringLiteral("LOGINFAILED"));
    // A good login before the fifth failure clears the count.
    ASSERT_EQ(ctx.execute(a, "LOGIN W1 secret"), QStringLiteral("LOGGEDIN"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ctx.execute(a, "LOGIN w2 guess"), QStringLiteral("LOGINFAILED"));
    // Locked: even the right password is refused, and the earlier login stays.
    EXPECT_EQ(ctx.execute(a, "LOGIN w2 other"), QStringLiteral("LOGINFAILED"));
    EXPECT_EQ(a.UserNumber, 4);
    EXPECT_TRUE(fields(ctx.logLines).contains("locked"));
    // Another address is not.
    EXPECT_EQ(ctx.execute(b, "LOGIN w2 other"), QStringLiteral("LOGGEDIN"));

    // The lock's clock: failures older than the window do not count; the lock ends.
    HandheldLoginGuard guard(5, 900, 900);
    const QDateTime t0 = QDateTime::currentDateTime();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(guard.failed("x", t0.addSecs(i)));
    EXPECT_FALSE(guard.failed("x", t0.addSecs(900)));  // the first has gone out of the window
    EXPECT_FALSE(guard.locked("x", t0.addSecs(900)));
    EXPECT_TRUE(guard.failed("x", t0.addSecs(900)));
    EXPECT_TRUE(guard.locked("x", t0.addSecs(900 + 899)));
    EXPECT_FALSE(guard.locked("x", t0.addSecs(900 + 900)));
}

TEST_P(HandheldServerTest, RequestsOverARealSocket) {
    startServer();
    auto h = connect();
    EXPECT_EQ(h->request("ALIVE"), QByteArray("YES"));
    // Split over writes.
    h->write("LOG");
    QThread::msleep(20);
    h->write("IN W1 sec");
    QThread::msleep(20);
    h->write("ret\x03");
    EXPECT_EQ(h->reply(), QByteArray("LOGGEDIN"));
    // Two requests in one write: two replies.
    h->write("ALIVE\x03STATUS\r\nALIVE\n");
    EXPECT_EQ(h->reply(), QByteArray("YES"));
    EXPECT_EQ(h->reply(), QByteArray("YES"));
    // No end mark: 100 ms of silence ends it.
    h->write("ALIVE");
    EXPECT_EQ(h->reply(), QByteArray("YES"));
    // Unknown words, lower case and STATUS get nothing.
    h->write("alive\x03" "FOO\x03" "STATUS\x03" "ALIVE\x03");
    EXPECT_EQ(h->reply(), QByteArray("YES"));
    EXPECT_EQ(h->unread(), QByteArray());
}

TEST_P(HandheldServerTest, TheLoginBelongsToItsConnection) {
    startServer();
    auto first = connect();
    ASSERT_EQ(first->request("LOGIN W1 secret"), QByteArray("LOGGEDIN"));
    // A second handheld from the same address is not logged in.
    auto second = connect();
    EXPECT_EQ(second->request("GETPOSLIST"), QByteArray("Please log in"));
    // A handheld that drops its connection and comes back logs in again.
    first->abort();
    auto again = connect();
    EXPECT_EQ(again->request("GETPOSLIST"), QByteArray("Please log in"));
    // LOGOUT answers and closes; a new connection is answered again.
    ASSERT_EQ(again->request("LOGIN w2 other"), QByteArray("LOGGEDIN"));
    EXPECT_EQ(again->request("LOGOUT"), QByteArray("LOGGEDOUT"));
    EXPECT_TRUE(again->waitClosed());
    auto next = connect();
    EXPECT_EQ(next->request("ALIVE"), QByteArray("YES"));
    EXPECT_EQ(next->request("GETPOSLIST"), QByteArray("Please log in"));
}

TEST_P(HandheldServerTest, ARequestCutOffOrTooLongNeverRuns) {
    startServer();
    {
        auto h = connect();
        h->write("LOGIN W1 secret");  // no end mark, and the connection is lost at once
        h->abort();
    }
    QElapsedTimer t;
    t.start();
    while (server_->connectionCount() > 0 && t.elapsed() < 3000) QThread::msleep(10);
    QThread::msleep(200);  // past the silence that would have ended it
    EXPECT_FALSE(fields(server_->log().lines()).contains("W1 logged in")) << fields(server_->log().lines()).toStdString();

    auto h = connect();
    h->write(QByteArray(20 * 1024, 'A'));
    h->write("LOGIN W1 secret\x03" "ALIVE\x03");
    // The too-long request is dropped whole with what followed it up to its end; then ALIVE.
    EXPECT_EQ(h->reply(), QByteArray("YES")) << fields(server_->log().lines()).toStdString();
    EXPECT_EQ(h->request("GETPOSLIST"), QByteArray("Please log in"));
}

TEST_P(HandheldServerTest, AConnectionResetWhileItsCommandRunsEndsOnlyThatConnection) {
    startServer();
    {
        // The test's connection holds the users, so the LOGIN waits until the handheld is gone.
        Transaction hold(d());
        if (GetParam() == Engine::PostgreSQL) execSql(d(), "LOCK TABLE Users IN ACCESS EXCLUSIVE MODE");
        else execSql(d(), "UPDATE Users SET Name = Name WHERE Number = 4");
        auto h = connect();
        h->write("LOGIN W1 secret\x03" "ALIVE\x03" "ALIVE\x03");
        QThread::msleep(300);  // read by the server, which waits in the LOGIN
        // Out of range at once: the connection is reset, not closed.
        const linger reset{1, 0};
        ::setsockopt(int(h->socket().socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        h->abort();
        QThread::msleep(100);
    }  // the LOGIN goes on and answers a connection that is gone
    QElapsedTimer t;
    t.start();
    while (server_->connectionCount() > 0 && t.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(server_->connectionCount(), 0);
    // The server goes on serving the others.
    auto next = connect();
    EXPECT_EQ(next->request("ALIVE"), QByteArray("YES"));
    EXPECT_EQ(next->request("GETPOSLIST"), QByteArray("Please log in"));
}

TEST_P(HandheldServerTest, TheLogIsWrittenAsItGoesForTheUserAlone) {
    const QString path = logDir_.filePath("log.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous run\n");
    }
    startServer();
    auto h = connect();
    ASSERT_EQ(h->request("LOGIN W1 secret"), QByteArray("LOGGEDIN"));
    // A password cut by a pause: its rest arrives as a request of its own and is not shown.
    h->write("LOGIN W1 sec");
    QThread::msleep(250);
    EXPECT_EQ(h->reply(), QByteArray("ALREADYLOGGEDIN"));
    h->write("ret\x03");
    // Control bytes a handheld sent are shown by their number, never written as they are.
    EXPECT_EQ(h->request(QByteArray("ALIVE \x1b[2J\x00", 11)), QByteArray("YES"));
    // Read while the server runs: nothing waits for the end of the program.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QLatin1Char('['))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] Server started"))) << lines.first().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" : LOGIN W1 ******"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Client connected : 127.0.0.1")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    EXPECT_FALSE(text.contains(QStringLiteral(" : ret"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" : (no command, 3 characters)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" : ALIVE <1b>[2J<00>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\x1b')));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The previous run's log was moved aside, not written over.
    QFile previous(logDir_.filePath("log.1.txt"));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("the previous run\n"));

    // A log grown past its limit goes on in a new file; the oldest is dropped.
    HandheldServerLog small(logDir_.filePath("small.txt"), 100, 2);
    for (int i = 0; i < 12; ++i) small.add(QStringLiteral("line %1 of some length").arg(i));
    EXPECT_TRUE(QFile::exists(logDir_.filePath("small.1.txt")));
    EXPECT_TRUE(QFile::exists(logDir_.filePath("small.2.txt")));
    EXPECT_FALSE(QFile::exists(logDir_.filePath("small.3.txt")));
    QFile current(logDir_.filePath("small.txt"));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_TRUE(current.readAll().contains("line 11 of"));
}

TEST_P(HandheldServerTest, APortThatCannotBeOpenedIsTriedAgain) {
    // Held by another program at start.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const int port = other.serverPort();
    HandheldServer server(*data_, ws(), QString());
    QString error;
    EXPECT_FALSE(server.start(port, &error, QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(server.listening());
    EXPECT_EQ(HandheldLabelText(server.port(), server.listening()), QStringLiteral("PDA module on. Port =%1 not connected").arg(port));
    EXPECT_TRUE(fields(server.log().lines()).contains(QStringLiteral("cannot listen on port %1").arg(port)));
    EXPECT_FALSE(fields(server.log().lines()).contains(QStringLiteral("Server started")));
    // The retry after the port came free.
    other.close();
    EXPECT_TRUE(server.listen());
    EXPECT_EQ(HandheldLabelText(server.port(), server.listening()), QStringLiteral("PDA module on. Port =%1").arg(port));
    HandheldTestClient h;
    ASSERT_TRUE(h.connectTo(quint16(port)));
    EXPECT_EQ(h.request("ALIVE"), QByteArray("YES"));
}

TEST_P(HandheldServerTest, TheStandardPortNeedsTheRightToBindIt) {
    // Port 12 is below 1024: without CAP_NET_BIND_SERVICE the server is not connected, and the
    // log says why. The right is taken away from one thread only (capabilities are a thread's
    // own on Linux); the server's threads, started from it, inherit that.
    QString label;
    QString log;
    bool dropped = false;
    std::thread desk([&] {
        dropped = dropBindRight();
        if (!dropped) return;
        HandheldServer server(*data_, ws(), QString());
        server.start(12, nullptr, QStringLiteral("127.0.0.1"));
        label = HandheldLabelText(server.port(), server.listening());
        log = fields(server.log().lines());
    });
    desk.join();
    if (!dropped) GTEST_SKIP() << "the thread's capabilities cannot be changed here";
    if (label == QLatin1String("PDA module on. Port =12")) GTEST_SKIP() << "this system lets anybody bind port 12";
    EXPECT_EQ(label, QStringLiteral("PDA module on. Port =12 not connected"));
    EXPECT_TRUE(log.contains(QStringLiteral("CAP_NET_BIND_SERVICE"))) << log.toStdString();
}

TEST_P(HandheldServerTest, PrintingRunsBesideTheCommandsWithItsOwnConnection) {
    HandheldServer& server = startServer();
    auto h = connect();
    std::atomic<int> done{0};
    std::atomic<bool> ownThread{false};
    std::atomic<int> users{0};
    QThread* main = QThread::currentThread();
    server.print([&](TData& data) {
        ownThread = QThread::currentThread() != main;
        users = scalar(data.database(), "SELECT COUNT(*) FROM Users").toInt();
        QThread::msleep(600);  // a slow printer
        done = 1;
    });
    server.print([&](TData&) { done = done == 1 ? 2 : -1; });  // in order
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(h->request("ALIVE"), QByteArray("YES"));
    EXPECT_LT(t.elapsed(), 500);  // not held up by the print
    EXPECT_EQ(done.load(), 0);
    server.waitForPrints();
    EXPECT_EQ(done.load(), 2);
    EXPECT_TRUE(ownThread.load());
    EXPECT_EQ(users.load(), 3);
    // A failing job is logged; the worker goes on.
    server.print([](TData&) { throw std::runtime_error("paper out"); });
    server.print([&](TData&) { done = 3; });
    server.waitForPrints();
    EXPECT_EQ(done.load(), 3);
    EXPECT_TRUE(fields(server.log().lines()).contains("paper out"));
}

TEST_P(HandheldServerTest, ACommandSeesAConnectionLostWhileItRuns) {
    // What connectionOpen() asks on the server: no event loop runs in between.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    HandheldTestClient h;
    ASSERT_TRUE(h.connectTo(listener.serverPort()));
    ASSERT_TRUE(listener.waitForNewConnection(3000));
    QTcpSocket* served = listener.nextPendingConnection();
    ASSERT_NE(served, nullptr);
    EXPECT_TRUE(HandheldPeerConnected(served));
    h.write("ALIVE\x03");  // bytes waiting: still there
    QThread::msleep(50);
    EXPECT_TRUE(HandheldPeerConnected(served));
    // The server reads what came before it runs the command.
    ASSERT_TRUE(served->waitForReadyRead(1000));
    EXPECT_EQ(served->readAll(), QByteArray("ALIVE\x03"));
    EXPECT_TRUE(HandheldPeerConnected(served));
    h.socket().disconnectFromHost();
    h.socket().waitForDisconnected(1000);
    QThread::msleep(50);
    EXPECT_FALSE(HandheldPeerConnected(served));
    EXPECT_FALSE(HandheldPeerConnected(nullptr));
}

TEST_P(HandheldServerTest, TheProvisionalBillsStartEmpty) {
    execSql(data_->scratch(), "INSERT INTO OTemp (PersNo, Booked) VALUES (1, ?)", {true});
    execSql(data_->scratch(), "INSERT INTO OListTemp (OrderNo, ProductName) VALUES (1, 'Cola')");
    startServer();
    EXPECT_EQ(scalar(data_->scratch(), "SELECT COUNT(*) FROM OTemp").toInt(), 0);
    EXPECT_EQ(scalar(data_->scratch(), "SELECT COUNT(*) FROM OListTemp").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(HandheldServerTest);
