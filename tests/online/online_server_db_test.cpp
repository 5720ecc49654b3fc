// The portal's HTTP server on a free loopback port, called the way front-ends call it: paths and
// methods, the log-in and its token, refusals by size, depth, rate and right, the request log
// with its secrets masked, broken and slow clients, and TLS.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "online/caller_keys.h"
#include "online/internet_log.h"
#include "online/json_protocol.h"
#include "online/method_registry.h"
#include "online/nutrition_methods.h"
#include "online/online_server.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// What call() brings back. raw holds the bytes as received, which the photo test needs, and body
// is the same bytes read as UTF-8. A status of 0 means that no HTTP reply arrived.
struct Reply {
    int status = 0;
    QString body;
    QByteArray raw;
    QString contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// A long reply written in pieces: 160 pieces of 64 KiB, each of one letter.
const int kPieces = 160;
// 160 pieces of 65,536 letters make a reply of 10,485,760 bytes.
const int kPieceChars = 64 * 1024;
// The letter follows from the piece's index: 0 gives a, 19 gives t, 25 gives z and 26 gives a
// again. A piece lost or out of place therefore changes the text as a whole.
QString longPiece(int i) { return QString(kPieceChars, QChar('a' + i % 26)); }
// What the caller of the long reply has received so far, and whether bytes had reached it before
// the method wrote its last piece (they cannot when the server gathers the reply whole).
std::atomic<qint64> gReceived{0};
// These globals are atomic because the methods run on the server's worker threads while the test's
// thread reads or sets the same values. They outlive a single test, so a test resets them or
// compares with the value before.
std::atomic<bool> gSawBytesBeforeTheEnd{false};
std::atomic<int> gNutritionCalls{0};

// The password is in upper case while the stored one is "secret", so each test that logs in with
// this body also relies on the password's case being ignored.
const QString kLogin = R"({"method":"login","username":"jan","password":"SECRET","id":"7"})";

// Holds a server with test methods in its registry and an HTTP client to call it. The usual order
// in a test is to set ws(), call startServer(), then login() and post(), and to read the log after
// flushLog().
class OnlineServerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base class ends just the base's SetUp, so without this return the inserts
        // would go on with no database prepared for them.
        if (IsSkipped()) return;
        // The tests count on these two members: 42 is jan, who also has an e-mail address to log
        // in with, and 43 is piet, the other member whose data jan's token must not open.
        execSql(d(), "INSERT INTO Members (Number, UserName, EMail, Password) VALUES (?, ?, ?, ?)",
                {42, "jan", "jan@club.example", SecretStore::installation().protect("secret")});
        execSql(d(), "INSERT INTO Members (Number, UserName, Password) VALUES (?, ?, ?)",
                {43, "piet", SecretStore::installation().protect("other")});
    }
    void TearDown() override {
        // The server goes first because it works on data_, which the base class set up and clears
        // away after this.
        server_.reset();
        DataTest::TearDown();
    }

    // The standard methods with fakes of the portal's methods that need a log-in.
    static MethodRegistry registry() {
        // Starts from the program's own methods, so login and the service id are the real ones,
        // and adds small methods whose replies show what the server handed to them.
        MethodRegistry r = StandardMethods();
        // The reply gives the member number taken from the token and a count read through the
        // worker's database, so it proves both at once.
        r.add(PathFamily::Reserv, "req_echo", "6", [](MethodContext& ctx) {
            const QVariant members = scalar(ctx.data.database(), "SELECT COUNT(*) FROM Members");
            return EnvelopeHead("6") + ReplyField("\"client\" :", QString::number(ctx.clientId)) +
                   ReplyField("\"members\" :", members.toString()) + EnvelopeTail("0", ctx.request.id());
        });
        // Reports the current user and the settings as the worker's thread sees them, which may
        // differ from those of the test's thread.
        r.add(PathFamily::Reserv, "req_whoami", "6", [](MethodContext& ctx) {
            return EnvelopeHead("6") + ReplyField("\"user\" :", QString::number(CurrentUser().Number)) +
                   ReplyField("\"stat\" :", ws().InternetStatistics ? "on" : "off") + EnvelopeTail("0", ctx.request.id());
        });
        // The return type is spelled out because a body that only throws would be deduced as void
        // and not fit a method that returns text.
        r.add(PathFamily::Reserv, "req_throw", "3", [](MethodContext&) -> QString {
            throw std::runtime_error("the disk is on fire");
        });
        r.add(PathFamily::Statistics, "req_stat_echo", "7", [](MethodContext& ctx) {
            return EnvelopeHead("7") + EnvelopeTail("0", ctx.request.id());
        });
        r.add(PathFamily::Federation, "req_fed_echo", "21", [](MethodContext& ctx) {
            return EnvelopeHead("21") + EnvelopeTail("0", ctx.request.id());
        });
        // The nutrition service's client_info, counting the calls that reach it.
        r.add(PathFamily::Menues, "client_info", kJsonClientInfo, [](MethodContext& ctx) {
            ++gNutritionCalls;
            return MenuesClientInfo(ctx);
        });
        r.addStream(PathFamily::Reserv, "req_long", "30", [](MethodContext&, const ReplyWriter& write) {
            for (int i = 0; i < kPieces; ++i) {
                if (i == kPieces - 1) {
                    // Wait (bounded) for the caller to see the first pieces before the last is written.
                    for (int waited = 0; gReceived == 0 && waited < 10000; waited += 5)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    // The flag is set before the last piece is written. If the server gathered the
                    // whole reply first, gReceived would stay 0 through the 10 seconds of waiting
                    // and the flag would end up false.
                    gSawBytesBeforeTheEnd = gReceived > 0;
                }
                // A false from write means that the reply has been given up, so the method stops
                // and makes no further pieces.
                if (!write(longPiece(i))) return;
            }
        });
        // Fails after 20 pieces, a to t, have been handed over, so the caller already has a good
        // status and part of the body.
        r.addStream(PathFamily::Reserv, "req_cut", "30", [](MethodContext&, const ReplyWriter& write) {
            for (int i = 0; i < 20; ++i) write(longPiece(i));
            throw std::runtime_error("the connection to the database is lost");
        });
        // The query names a table that does not exist, so the method fails before it has written
        // anything.
        r.addStream(PathFamily::Reserv, "req_early", "30", [](MethodContext& ctx, const ReplyWriter&) {
            scalar(ctx.data.database(), "SELECT nothing FROM nowhere");
        });
        return r;
    }

    // A second call within a test replaces the server by a new one, which starts with the settings
    // as they are at that moment. Tests use this after changing a key or a switch.
    void startServer(const ServerLimits& limits = {}, ServerBinding binding = {}) {
        server_ = std::make_unique<OnlineServer>(*data_, registry(), limits);
        // Port 0 lets the system choose, whatever binding was passed in. The real number is read
        // from the server's binding() afterwards, as url() does.
        binding.port = 0;
        QString error;
        ASSERT_TRUE(server_->start(binding, &error)) << error.toStdString();
        ASSERT_TRUE(server_->active());
        ASSERT_GT(server_->binding().port, 0);
    }

    QUrl url(const QString& path, const QString& scheme = "http") const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server_->binding().port).arg(path));
    }

    // Sends one request with a verb of choice and runs an event loop until the reply has finished.
    Reply call(const QByteArray& verb, const QString& path, const QByteArray& body = {}, const QString& token = {},
               const QString& scheme = "http", const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url(path, scheme));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // These come after the JSON content type, so a Content-Type among them replaces it; the
        // photo test sends its form data that way.
        for (const auto& h : headers) request.setRawHeader(h.first, h.second);
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (sslConfig_) request.setSslConfiguration(*sslConfig_);
        QNetworkReply* reply = nam_.sendCustomRequest(request, verb, body);
        // Just the listed certificate errors are let through; a different one still fails the
        // request.
        if (!expectedSslErrors_.isEmpty()) reply->ignoreSslErrors(expectedSslErrors_);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the loop after 10 seconds even if no reply finished. The status is then 0 and the
        // comparison in the test fails, where otherwise the run would hang.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // readAll() empties the reply, so the text is made from the saved bytes and not by a
        // second read.
        out.raw = reply->readAll();
        out.body = QString::fromUtf8(out.raw);
        out.error = reply->error();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        reply->deleteLater();
        return out;
    }
    Reply post(const QString& path, const QString& body, const QString& token = {}) {
        return call("POST", path, body.toUtf8(), token);
    }

    // Logs in as jan and returns the token of 43 characters. When the log-in fails the test is
    // marked as failed and the result is empty.
    QString login() {
        const Reply r = post("/reserv", kLogin);
        const QRegularExpressionMatch m = QRegularExpression(R"re("token" :"([A-Za-z0-9_-]{43})")re").match(r.body);
        EXPECT_TRUE(m.hasMatch()) << r.body.toStdString();
        return m.captured(1);
    }

    int logRows() {
        // Rows are written behind the answer, so the log is flushed before counting; otherwise a
        // row of the request just made could be missed. Tests without a server count the table as
        // it stands.
        if (server_) server_->flushLog();
        return scalar(d(), "SELECT COUNT(*) FROM InternetLog").toInt();
    }

    std::unique_ptr<OnlineServer> server_;
    QNetworkAccessManager nam_;
    std::optional<QSslConfiguration> sslConfig_;
    QList<QSslError> expectedSslErrors_;
};

// Checks that the text parses, which matters because the replies are put together from pieces of
// text and compared as such.
bool isJson(const QString& text) {
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// The answer to raw bytes written on a socket of its own (empty when the server just closes it).
QByteArray rawExchange(quint16 port, const QByteArray& bytes, int waitMs = 3000) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    // This text does not begin with "HTTP/1.1", so the callers' checks fail and print it.
    if (!socket.waitForConnected(3000)) return "no connection";
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    // Reads in steps of at most 200 ms until the server closes the connection or waitMs is over. A
    // connection that the server keeps open therefore costs the full waitMs.
    while (t.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(200)) answer += socket.readAll();
    }
    // Takes what arrived together with the close, after the loop had already seen the state
    // change.
    answer += socket.readAll();
    return answer;
}

}  // namespace

TEST_P(OnlineServerTest, PathsAndMethods) {
    startServer();
    struct Case {
        const char* what;
        QByteArray verb;
        QString path;
        QString body;
        int status;
        QString reply;
        // Tells whether the request must leave a row in the log.
        bool logged;
    };
    // There is no space after the colon of json_code here, unlike in most other replies. The
    // bodies are compared letter for letter, so the spacing is part of what is tested.
    const QString unopened = R"({"result" :{"json_code":"103"},"error" : "401","id" : "1"})";
    // The portal's path must match in case, so /RESERV is an unknown request. Unknown methods and
    // paths are answered with status 200 and a plain text. Requests without a method, with a
    // refused verb or with a body that is not JSON leave no row, and neither does the cross-domain
    // file.
    const Case cases[] = {
        {"the root", "POST", "/", R"({"method":"login","id":"1"})", 200, "Unknown request", true},
        {"the portal's path in upper case", "POST", "/RESERV", R"({"method":"login"})", 200, "Unknown request", true},
        {"no method", "POST", "/reserv", R"({"id":"1"})", 200, "Unknown command", false},
        {"an empty body", "POST", "/reserv", "", 200, "Unknown command", false},
        {"an unknown method", "POST", "/reserv", R"({"method":"req_nothing"})", 200, "Unknown command", true},
        {"a portal method on another path", "POST", "/menues", R"({"method":"login"})", 200, "Unknown command", true},
        {"statistics while they are off", "POST", "/stat", R"({"method":"visits"})", 200, "Unknown request", true},
        {"a nutrition method without key or token, path in any case", "POST", "/menues", R"({"method":"GET_MENUE","id":"1"})", 401,
         unopened, true},
        {"no cross-domain file", "POST", "/Crossdomain.xml", "{}", 200, "", false},
        {"GET on the portal", "GET", "/reserv", "", 405, R"({"result" :{"json_code" :""},"error" : "405","id" : ""})", false},
        {"DELETE", "DELETE", "/reserv", "", 405, R"({"result" :{"json_code" :""},"error" : "405","id" : ""})", false},
        {"not JSON", "POST", "/reserv", "method=login", 400, R"({"result" :{"json_code" :""},"error" : "400","id" : ""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken anew for each case, since the earlier ones added rows to the same
        // table.
        const int before = logRows();
        const Reply r = call(c.verb, c.path, c.body.toUtf8());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.reply);
        EXPECT_TRUE(r.contentType.startsWith("text/html")) << r.contentType.toStdString();
        EXPECT_EQ(logRows(), before + (c.logged ? 1 : 0));
    }
    // Taking the count sets it back to 0, as the second call shows. All 12 cases are counted, the
    // refused ones and those without a log row too.
    EXPECT_EQ(server_->takeRequestCount(), int(std::size(cases)));
    EXPECT_EQ(server_->takeRequestCount(), 0);
    QStringList served;
    // Connected after the table of cases, so served holds the method of the one request that
    // follows.
    QObject::connect(server_.get(), &OnlineServer::requestServed, [&](const QString& method) { served << method; });
    // "LOGIN" is the log-in whatever its case; the log holds the path as received.
    EXPECT_TRUE(post("/reserv", R"({"method":"LOGIN","username":"jan","password":"secret","id":"2"})").body.contains("\"client_id\" :\"42\""));
    QCoreApplication::processEvents();
    EXPECT_EQ(served, QStringList{"LOGIN"}) << "the window hears of each answered method";
    server_->flushLog();
    // The filter tells the cases apart: the table above already left rows with the method "login",
    // yet a single "LOGIN" is found.
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_, "LOGIN");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, "/reserv");

    // The cross-domain file from the program folder, every line ended by CR LF; GET may read it.
    QFile file(data_->AppDir + "crossdomain.xml");
    // The server is already running and answered this path with nothing a moment ago, so the file
    // is looked up when it is asked for and not just at the start.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<cross-domain-policy>\n<allow-access-from domain=\"*\"/>\n</cross-domain-policy>\n");
    file.close();
    // The file was written with plain LF, so the CR before each line end was added by the server.
    const QString policy = "<cross-domain-policy>\r\n<allow-access-from domain=\"*\"/>\r\n</cross-domain-policy>\r\n";
    EXPECT_EQ(call("GET", "/CROSSDOMAIN.XML").body, policy);
    EXPECT_EQ(post("/crossdomain.xml", "").body, policy);
}

TEST_P(OnlineServerTest, StatisticsPathsFollowTheirSwitch) {
    // The switch and the key's hash are set before the start, because a running server's workers
    // do not see later changes to ws().
    ws().InternetStatistics = true;
    const QString club = NewCallerKey();
    ws().StatisticsKeyHash = CallerKeyHash(club);
    startServer();
    // The three paths lead to the same methods, and the method's name is found whatever its case.
    for (const char* path : {"/stat", "/mailing", "/payments"})
        EXPECT_EQ(post(path, R"({"method":"Req_Stat_Echo","id":"3"})", club).body,
                  R"({"result" :{"json_code" :"7"},"error" : "0","id" : "3"})") << path;
    // The path itself is matched in its exact case: /Stat is unknown although the statistics are
    // on.
    EXPECT_EQ(post("/Stat", R"({"method":"visits"})").body, "Unknown request");
}

TEST_P(OnlineServerTest, LoginAndToken) {
    startServer();
    const Reply ok = post("/reserv", kLogin);
    EXPECT_EQ(ok.status, 200);
    static const QRegularExpression shape(
        R"(^\{"result" :\{"json_code" :"0","client_id" :"42","token" :"[A-Za-z0-9_-]{43}"\},"error" : "0","id" : "7"\}$)");
    EXPECT_TRUE(shape.match(ok.body).hasMatch()) << ok.body.toStdString();
    EXPECT_TRUE(isJson(ok.body));
    // A wrong password and a missing one get the same reply, which does not say what was wrong.
    const QString wrong = R"({"result" :{"json_code" :"0","client_id" :""},"error" : "1","id" : "7"})";
    EXPECT_EQ(post("/reserv", R"({"method":"login","username":"jan","password":"nope","id":"7"})").body, wrong);
    EXPECT_EQ(post("/reserv", R"({"method":"login","username":"jan","id":"7"})").body, wrong);
    // A name with "@" is the e-mail address; form-encoded bodies read the same.
    EXPECT_TRUE(post("/reserv", "data=%7B%22method%22%3A%22login%22%2C%22username%22%3A%22jan%40club.example%22%2C"
                                "%22password%22%3A%22secret%22%7D")
                    .body.contains("\"client_id\" :\"42\""));

    // Two log-ins of the same member give two different tokens, and the first one is still used in
    // the cases below, so a later log-in does not end an earlier one.
    const QString token = login();
    const QString t43 = login();
    EXPECT_NE(token, t43);
    struct Case {
        const char* what;
        QString body, token;
        int status;
        QString reply;
    };
    // 401 means that no valid token came with the request, 403 that the token is good but the body
    // names another number. The number is also found inside a nested object and under a name in
    // upper case. "abc" is no number to compare, so the method runs, and it still gets 42 from the
    // token.
    const Case cases[] = {
        {"no token", R"({"method":"req_echo","id":"8"})", "", 401, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "401","id" : "8"})"},
        {"an unknown token", R"({"method":"req_echo","id":"8"})", QString(43, 'A'), 401, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "401","id" : "8"})"},
        {"another member", R"({"method":"req_echo","client_id":"43","id":"8"})", token, 403, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "403","id" : "8"})"},
        {"another member, nested", R"({"method":"req_echo","x":{"CLIENT_ID":43},"id":"8"})", token, 403, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "403","id" : "8"})"},
        {"a number below 0", R"({"method":"req_echo","client_id":"-42","id":"8"})", token, 403, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "403","id" : "8"})"},
        {"a number that is no number is the method's to answer", R"({"method":"req_echo","client_id":"abc","id":"8"})", token, 200, R"({"result" :{"json_code" :"6","client" :"42","members" :"2"},"error" : "0","id" : "8"})"},
        {"his own number", R"({"method":"req_echo","client_id":"42","id":"8"})", token, 200, R"({"result" :{"json_code" :"6","client" :"42","members" :"2"},"error" : "0","id" : "8"})"},
        {"no number", R"({"method":"REQ_ECHO","id":"8"})", token, 200, R"({"result" :{"json_code" :"6","client" :"42","members" :"2"},"error" : "0","id" : "8"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = post("/reserv", c.body, c.token);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.reply);
        EXPECT_TRUE(isJson(r.body));
    }
}

TEST_P(OnlineServerTest, WorkersHaveTheirOwnSettingsAndUser) {
    // A value the workers could not have by themselves: if they shared the desk's user, req_whoami
    // would answer 5.
    CurrentUser().Number = 5;
    startServer();
    // Settings saved at the window after the start do not reach the workers.
    ws().InternetStatistics = true;
    const QString token = login();
    // The user is 0 and the statistics are off, so the worker has its own user and the settings as
    // they were when the server started.
    EXPECT_EQ(post("/reserv", R"({"method":"req_whoami","id":"1"})", token).body,
              R"({"result" :{"json_code" :"6","user" :"0","stat" :"off"},"error" : "0","id" : "1"})");
    EXPECT_EQ(post("/stat", R"({"method":"visits"})").body, "Unknown request");
    // Serving the requests did not change the user of the test's thread either.
    EXPECT_EQ(CurrentUser().Number, 5);
}

TEST_P(OnlineServerTest, LogMasksSecretsAndKeepsFailures) {
    startServer();
    const QString token = login();
    // The name session_token merely contains the word token, and its value must be masked as well.
    post("/reserv", R"({"method":"req_echo","id":"9","session_token":"abc"})", token);
    const Reply failed = post("/reserv", R"({"method":"req_throw","id":"10"})", token);
    // The exception's text, "the disk is on fire", must not reach the caller, who gets a fixed
    // answer.
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Internal error");

    server_->flushLog();
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_);
    // One row for each of the three requests, in the order in which they were made.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].method, "login");
    EXPECT_EQ(rows[1].method, "req_echo");
    EXPECT_EQ(rows[2].method, "req_throw");
    // Masking replaces the value alone; the rest of the request is kept letter for letter, so
    // staff can still see who asked for what.
    EXPECT_EQ(rows[0].request, R"({"method":"login","username":"jan","password":"******","id":"7"})");
    EXPECT_EQ(rows[0].response, R"({"result" :{"json_code" :"0","client_id" :"42","token" :"******"},"error" : "0","id" : "7"})");
    EXPECT_TRUE(rows[1].request.contains(R"("session_token":"******")"));
    // What failed stays in the program's log: staff reading the request log see the answer sent.
    EXPECT_EQ(rows[2].response, "Internal error");
    for (const InternetLogRow& row : rows) {
        EXPECT_FALSE(row.request.contains(token) || row.response.contains(token));
        EXPECT_FALSE(row.request.contains("SECRET") || row.request.contains("Bearer"));
        EXPECT_TRUE(row.date.isValid());
    }
    EXPECT_EQ(InternetLogMethods(*data_), QStringList({"login", "req_echo", "req_throw"}));
    EXPECT_EQ(ReadInternetLog(*data_, "req_echo").size(), 1u);

    // A stopped server leaves no connection of its workers behind.
    server_->stop();
    for (const QString& name : QSqlDatabase::connectionNames()) EXPECT_FALSE(name.contains("-worker-")) << name.toStdString();
}

TEST_P(OnlineServerTest, FailedLoginsAndRequestRate) {
    ServerLimits limits;
    // With room for 1000 requests the general rate cannot be what refuses, so the 429 below must
    // come from the failed log-ins.
    limits.requestBurst = 1000;
    startServer(limits);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(post("/reserv", R"({"method":"login","username":"jan","password":"x","id":"1"})").body.contains("\"error\" : \"1\""));
    // The password is right this time. After five failures the user name is held back whatever
    // password is sent.
    const Reply refused = post("/reserv", kLogin);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, R"({"result" :{"json_code" :"0","client_id" :""},"error" : "429","id" : "7"})");

    // Another member's log-in through the same front-end still goes: the front-end on this
    // computer is every member's address, so only the user name counts its failures.
    EXPECT_TRUE(post("/reserv", R"({"method":"login","username":"piet","password":"x","id":"1"})").body.contains("\"error\" : \"1\""));

    limits.requestBurst = 3;
    // At 0.01 a second it takes 100 seconds to earn one request back, so within the test the burst
    // of 3 is all a caller has.
    limits.requestsPerSecond = 0.01;
    startServer(limits);
    // Behind a reverse proxy on this computer each caller's address counts on its own.
    const QList<QPair<QByteArray, QByteArray>> caller{{"X-Real-IP", "10.0.0.8"}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call("POST", "/reserv", R"({"method":"none"})", {}, "http", caller).status, 200);
    // The fourth request from this address. It carries no token, and the reply is 429 and not 401,
    // so the rate is checked before the token. It still has the method's json_code and the id, so
    // the body was read by then.
    const Reply throttled = call("POST", "/reserv", R"({"method":"req_echo","id":"4"})", {}, "http", caller);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.body, R"({"result" :{"json_code" :"6","client_id" :""},"error" : "429","id" : "4"})");
    EXPECT_EQ(call("POST", "/reserv", R"({"method":"none"})", {}, "http", {{"X-Real-IP", "10.0.0.9"}}).status, 200);
    // The front-end itself is never throttled by address.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(post("/reserv", R"({"method":"none"})").status, 200);
}

TEST_P(OnlineServerTest, SizeAndDepthLimits) {
    startServer();
    const int before = logRows();
    // The body is proper JSON and its size alone is at fault, so the 413 cannot be a refusal of
    // its form.
    QString big = R"({"method":"login","pad":")" + QString(17000, 'x') + "\"}";
    const Reply large = post("/reserv", big);
    EXPECT_EQ(large.status, 413);
    EXPECT_TRUE(isJson(large.body));
    QString deep = R"({"method":"login","a":)";
    // The outer object and nine inner ones make ten levels, closed by the ten braces added next.
    // The text is well formed, so the 400 is for its depth.
    for (int i = 0; i < 9; ++i) deep += R"({"b":)";
    deep += "1" + QString(10, '}');
    const Reply tooDeep = post("/reserv", deep);
    EXPECT_EQ(tooDeep.status, 400);
    EXPECT_EQ(logRows(), before) << "no handler ran and nothing was logged";
}

TEST_P(OnlineServerTest, BrokenAndSlowClients) {
    startServer();
    const quint16 port = quint16(server_->binding().port);
    // The length is passed along because the data begins with a zero byte, where a plain C string
    // would end.
    const QByteArray garbage = rawExchange(port, QByteArray("\x00\xff\x13garbage\r\n\r\n", 15));
    EXPECT_TRUE(garbage.isEmpty() || garbage.startsWith("HTTP/1.1 400")) << garbage.constData();
    // The header announces 10,000,000 bytes and just 1,000 follow. The answer must come from the
    // announced length, without waiting for the rest.
    const QByteArray oversize = rawExchange(
        port, "POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" + QByteArray(1000, 'x'));
    EXPECT_TRUE(oversize.startsWith("HTTP/1.1 413")) << oversize.left(300).toStdString();

    // A client that writes half a request and waits holds one worker; another is served at once.
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(slow.waitForConnected(3000));
    // 60 bytes are announced and 10 sent, so the server is left waiting for the other 50.
    slow.write("POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n\r\n{\"method\":");
    slow.waitForBytesWritten(1000);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(post("/reserv", R"({"id":"1"})").body, "Unknown command");
    EXPECT_LT(t.elapsed(), 2000);
    // The slow client is still connected, so the other request was served beside it and not
    // because the slow one had been dropped.
    EXPECT_EQ(slow.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(server_->active());
}

TEST_P(OnlineServerTest, BindingRules) {
    // A second server next to the fixture's, so that two of them can compete for one port.
    OnlineServer server(*data_, registry(), ServerLimits());
    QString error;
    ServerBinding open;
    // Listening on all addresses is refused with this binding, and the message has to name
    // loopback so that the reader knows what is accepted.
    open.address = "0.0.0.0";
    open.port = 0;
    EXPECT_FALSE(server.start(open, &error));
    EXPECT_TRUE(error.contains("loopback")) << error.toStdString();
    EXPECT_FALSE(server.active());

    // A port already taken.
    startServer();
    ServerBinding taken;
    taken.port = server_->binding().port;
    EXPECT_FALSE(server.start(taken, &error));
    EXPECT_FALSE(server.active());
    server_->stop();
    EXPECT_FALSE(server_->active());
    // The same server and binding now succeed, so the port was the sole obstacle, and a failed
    // start leaves the object fit for another try.
    EXPECT_TRUE(server.start(taken, &error)) << error.toStdString();
    EXPECT_EQ(server.takeRequestCount(), 0);
}

TEST_P(OnlineServerTest, Tls) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    ServerBinding binding;
    binding.certificateFile = cert;
    binding.keyFile = key;
    // The key is made readable for group and others, and the start must be refused for that with a
    // message that names the mode 0600.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        OnlineServer server(*data_, registry(), ServerLimits());
        QString error;
        binding.port = 0;
        EXPECT_FALSE(server.start(binding, &error));
        EXPECT_TRUE(error.contains("0600")) << error.toStdString();
    }
    // With the owner's rights alone the same key is accepted, so the refusal above was about the
    // rights and not the key's content.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    startServer({}, binding);

    const QList<QSslCertificate> certs = QSslCertificate::fromPath(cert);
    ASSERT_EQ(certs.size(), 1);
    // The expected error is tied to this very certificate; a self-signed one from elsewhere would
    // still be refused.
    expectedSslErrors_ = {QSslError(QSslError::SelfSignedCertificate, certs[0])};
    const Reply r = call("POST", "/reserv", kLogin.toUtf8(), {}, "https");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("\"client_id\" :\"42\"")) << r.body.toStdString();
    // Plain HTTP on the TLS port gets no reply.
    EXPECT_NE(call("POST", "/reserv", kLogin.toUtf8()).status, 200);
}

TEST_P(OnlineServerTest, PurgeKeepsOneMonth) {
    // A month back from 31 March 2024 is 29 February, because there is no 31 February and 2024 is
    // a leap year. This date tests the end of the month and the limit itself together.
    const QDate today(2024, 3, 31);
    const QString ins = "INSERT INTO InternetLog (Date, Path, method, request, response) VALUES (?, '/reserv', 'login', '', '')";
    execSql(d(), ins, {QDateTime(QDate(2024, 2, 29), QTime(0, 0))});       // exactly one month back: stays
    execSql(d(), ins, {QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59))});  // older: goes
    execSql(d(), ins, {QDateTime(today, QTime(8, 0))});
    EXPECT_EQ(PurgeInternetLog(*data_, today), 1);
    EXPECT_EQ(logRows(), 2);
    // From 15 April the limit is 15 March: the row of 29 February goes and the one of 31 March
    // stays.
    EXPECT_EQ(PurgeInternetLog(*data_, QDate(2024, 4, 15)), 1);
    EXPECT_EQ(logRows(), 1);
}

TEST_P(OnlineServerTest, CallerKeysOpenOnlyTheirOwnPaths) {
    // Two keys for two groups of paths. Both hashes are set, so a refusal below means that the
    // wrong key was used and not that none had been made.
    const QString club = NewCallerKey(), federation = NewCallerKey();
    ws().InternetStatistics = true;
    ws().StatisticsKeyHash = CallerKeyHash(club);
    ws().FederationKeyHash = CallerKeyHash(federation);
    startServer();
    const QString token = login();
    const QString stat = R"({"method":"req_stat_echo","id":"3"})";
    const QString fed = R"({"method":"req_fed_echo","id":"4"})";
    const QString pvl = R"({"method":"GET_PVL_ID","id":"5"})";
    const QString statOk = R"({"result" :{"json_code" :"7"},"error" : "0","id" : "3"})";
    const QString stat401 = R"({"result" :{"json_code" :"7"},"error" : "401","id" : "3"})";
    const QString fedOk = R"({"result" :{"json_code" :"21"},"error" : "0","id" : "4"})";
    // The federation's refusal names its field error_code where the other replies have error.
    const QString fed401 = R"({"result" :{"json_code" :"21"},"error_code" : "401","id" : "4"})";
    const QString pvlOk = R"({"result" :{"json_code" :"20","pvl_id":"1000"},"error" : "0","id" : "5"})";
    const QString pvl401 = R"({"result" :{"json_code" :"20"},"error" : "401","id" : "5"})";
    struct Case {
        const char* what;
        QString path, body, key;
        int status;
        QString reply;
    };
    // Each key is tried on its own paths and on the others', and a member's token on both. The
    // club's key opens /stat, /payments and /service but neither the federation's path nor the
    // portal, where a log-in's token is needed.
    const Case cases[] = {
        {"the club's key", "/stat", stat, club, 200, statOk},
        {"the club's key on another of its paths", "/payments", stat, club, 200, statOk},
        {"no key", "/mailing", stat, "", 401, stat401},
        {"a wrong key", "/stat", stat, NewCallerKey(), 401, stat401},
        {"the federation's key on the club's path", "/stat", stat, federation, 401, stat401},
        {"a member's token", "/stat", stat, token, 401, stat401},
        {"the service id with the club's key", "/service", pvl, club, 200, pvlOk},
        {"the service id without it", "/SERVICE", pvl, "", 401, pvl401},
        {"the federation's key", "/FEDERATION", fed, federation, 200, fedOk},
        {"the club's key on the federation's path", "/FEDERATION", fed, club, 401, fed401},
        {"a member's token on the federation's path", "/FEDERATION", fed, token, 401, fed401},
        {"the club's key on the portal", "/reserv", R"({"method":"req_echo","id":"8"})", club, 401,
         R"({"result" :{"json_code" :"6","client_id" :""},"error" : "401","id" : "8"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = post(c.path, c.body, c.key);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.reply);
        EXPECT_TRUE(isJson(r.body));
    }
    // The service id's reply as a front-end reads it.
    const QJsonObject reply = QJsonDocument::fromJson(post("/SERVICE", pvl, club).body.toUtf8()).object();
    EXPECT_EQ(reply["result"].toObject()["pvl_id"].toString(), "1000");
    EXPECT_EQ(reply["error"].toString(), "0");

    // Every refusal is logged, and no key is.
    server_->flushLog();
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_);
    // Eight of the cases above expect a 401, and each one must have left a row with that answer.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const InternetLogRow& r) { return r.response.contains("\"401\""); }), 8);
    // Refused and accepted requests are searched alike, and the token counts as a secret just as
    // the two keys do.
    for (const InternetLogRow& row : rows)
        for (const QString& secret : {club, federation, token})
            EXPECT_FALSE(row.request.contains(secret) || row.response.contains(secret)) << row.request.toStdString();

    // No key made yet opens nothing; with the statistics off their paths are not served at all.
    ws().StatisticsKeyHash.clear();
    startServer();
    // The key that worked before is now refused, because no hash is stored to compare it with, and
    // a caller without a key gets the same answer.
    EXPECT_EQ(post("/stat", stat, club).status, 401);
    EXPECT_EQ(post("/stat", stat, "").status, 401);
    ws().StatisticsKeyHash = CallerKeyHash(club);
    ws().InternetStatistics = false;
    startServer();
    EXPECT_EQ(post("/stat", stat, club).body, "Unknown request");
    EXPECT_EQ(post("/stat", stat).body, "Unknown request");
    // The service id does not depend on the statistics switch; the club's key is enough for it.
    EXPECT_EQ(post("/SERVICE", pvl, club).body, pvlOk);
}

// The nutrition service: a member's token opens his own data only, the club's key every member's,
// and only the club's key registers or finds members.
TEST_P(OnlineServerTest, NutritionMethodsNeedTheClubsKeyOrTheMembersOwnToken) {
    const QString club = NewCallerKey();
    ws().StatisticsKeyHash = CallerKeyHash(club);
    startServer();
    const QString token = login();  // member 42
    const QString info42 = R"({"method":"client_info","unique_id":"42","id":"8"})";
    const QString info43 = R"({"method":"client_info","unique_id":"43","id":"8"})";
    // The %1 is filled with the error code of each case, as the replies differ in nothing else.
    const QString refused = R"({"result" :{"json_code" :"105","client_id" :""},"error" : "%1","id" : "8"})";
    const QString add = R"({"method":"add_client","name":"Piet","lastname":"Boer","birthdate":"1990-02-01","id":"9"})";
    const QString addRefused = R"({"result" :{"json_code":"101","unique_id":""},"error" : "%1","id" : "9"})";
    const QString find = R"({"method":"find_client","client_name":"Piet","client_lastname":"Boer","client_sex":"M","id":"9"})";
    struct Case {
        const char* what;
        QString body, key;
        int status;
        QString reply;  // empty: the method's own answer
        // Tells whether the request must get as far as the method itself.
        bool reached;
    };
    // The token case without a number reaches the method, which answers with its own error 3 and
    // status 200. The refusals must be given before the method runs. With a club's key in force,
    // registering without any key or token gives 401 and with a member's token 403.
    const Case cases[] = {
        {"his own number with his token", info42, token, 200, "", true},
        {"no number with his token: the method's own error", R"({"method":"client_info","id":"8"})", token, 200, refused.arg("3"), true},
        {"another member's number with his token", info43, token, 403, refused.arg("403"), false},
        {"no token and no key", info42, "", 401, refused.arg("401"), false},
        {"an unknown token", info42, QString(43, 'A'), 401, refused.arg("401"), false},
        {"the club's key, any member", info43, club, 200, "", true},
        {"registering with a member's token", add, token, 403, addRefused.arg("403"), false},
        {"registering without anything", add, "", 401, addRefused.arg("401"), false},
        {"finding with a member's token", find, token, 403,
         R"({"result" :{"json_code" :"106","unique_id" :""},"error" : "403","id" : "9"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on from one engine and test to the next, so the difference is checked
        // and not the value.
        const int before = gNutritionCalls;
        const Reply r = post("/MENUES", c.body, c.key);
        EXPECT_EQ(r.status, c.status);
        if (!c.reply.isEmpty()) EXPECT_EQ(r.body, c.reply);
        EXPECT_TRUE(isJson(r.body)) << r.body.toStdString();
        EXPECT_EQ(gNutritionCalls - before, c.reached ? 1 : 0);
    }
    EXPECT_EQ(QJsonDocument::fromJson(post("/MENUES", info42, token).body.toUtf8()).object()["result"].toObject()["active"].toString(),
              "0");
    // Counted after the refused attempts, so the one member more can come from nothing but the
    // request with the club's key.
    const int members = scalar(d(), "SELECT COUNT(*) FROM Members").toInt();
    const Reply added = post("/MENUES", add, club);
    EXPECT_EQ(added.status, 200);
    const QString number = QJsonDocument::fromJson(added.body.toUtf8()).object()["result"].toObject()["unique_id"].toString();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), members + 1) << added.body.toStdString();
    // Finding by name and last name must give the very number that registering returned.
    EXPECT_EQ(post("/MENUES", find, club).body,
              QString(R"({"result" :{"json_code" :"106","unique_id" : "%1"},"error" : "0","id" : "9"})").arg(number));

    // While the club has made no key nobody registers or finds members; a member still reads his own.
    ws().StatisticsKeyHash.clear();
    startServer();
    const QString again = login();
    // Once no key has been made the answer is 403 for everybody, with the former key, with none or
    // with a member's token. Above, a caller with nothing at all got 401.
    EXPECT_EQ(post("/MENUES", add, club).status, 403);
    EXPECT_EQ(post("/MENUES", add, "").status, 403);
    EXPECT_EQ(post("/MENUES", find, again).status, 403);
    EXPECT_EQ(post("/MENUES", info42, again).status, 200);
    EXPECT_EQ(post("/MENUES", info43, again).status, 403);
    // The count still shows the one member added before, so the refused requests stored nothing.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), members + 1);
}

TEST_P(OnlineServerTest, ALongReplyGoesInPieces) {
    startServer();
    const QString token = login();
    // Set back before the request is sent: the test runs once for each engine, and a value left
    // from the run before would let the method think that the caller had already received
    // something.
    gReceived = 0;
    gSawBytesBeforeTheEnd = false;
    // The request is made here and not through call(), because that reads the body at the end,
    // while this test has to notice the first bytes as they arrive.
    QNetworkRequest request(url("/reserv"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    QNetworkReply* reply = nam_.post(request, QByteArray(R"({"method":"req_long","id":"1"})"));
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        body += reply->readAll();
        // This releases req_long, which waits before its last piece until the value is no longer
        // 0.
        gReceived = body.size();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    body += reply->readAll();
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_TRUE(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    reply->deleteLater();
    QByteArray expected;
    for (int i = 0; i < kPieces; ++i) expected += longPiece(i).toLatin1();
    ASSERT_EQ(body.size(), expected.size());
    // Compared inside EXPECT_TRUE, so a difference does not print 10 MiB of letters twice.
    EXPECT_TRUE(body == expected);
    EXPECT_TRUE(gSawBytesBeforeTheEnd) << "the caller had nothing before the last piece: the reply was held whole";

    // The log keeps the head of the reply, marked as cut.
    server_->flushLog();
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_, "req_long");
    ASSERT_EQ(rows.size(), 1u);
    // The first 4,000 characters are all a, since the first piece alone has 65,536 of them.
    EXPECT_EQ(rows[0].response, QString(4000, 'a') + " ...");
}

TEST_P(OnlineServerTest, AStreamedMethodThatFails) {
    startServer();
    const QString token = login();
    // Before its first piece: the plain answer of a failure.
    const Reply early = post("/reserv", R"({"method":"req_early","id":"1"})", token);
    // Nothing had been sent yet, so the server could still answer in the same way as for a method
    // that is not streamed.
    EXPECT_EQ(early.body, "Internal error");
    // After pieces were sent: the connection is cut before the chunk that ends the reply, so the
    // caller cannot take the part for the whole.
    const QByteArray body = R"({"method":"req_cut","id":"2"})";
    // A raw socket is used to see the bytes as they are sent; the HTTP client would take the
    // chunks apart and hide whether the last one came.
    const QByteArray cut = rawExchange(quint16(server_->binding().port),
                                       "POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                       "Authorization: Bearer " + token.toLatin1() + "\r\nContent-Length: " +
                                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(cut.startsWith("HTTP/1.1 200")) << cut.left(200).toStdString();
    EXPECT_TRUE(cut.contains("Transfer-Encoding: chunked"));
    // Piece 19, a run of the letter t, is the last one written before the exception, so what was
    // handed over before the failure did reach the caller.
    EXPECT_TRUE(cut.contains(longPiece(19).toLatin1().left(100)));
    // A chunked reply is complete when a chunk of length 0 closes it, and this ending must be
    // absent.
    EXPECT_FALSE(cut.endsWith("\r\n0\r\n\r\n")) << "the reply was ended as if whole";
    server_->flushLog();
    for (const char* method : {"req_early", "req_cut"}) {
        const std::vector<InternetLogRow> rows = ReadInternetLog(*data_, method);
        ASSERT_EQ(rows.size(), 1u) << method;
        // The log gives the failure even for req_cut, whose caller saw a status of 200 and twenty
        // pieces.
        EXPECT_EQ(rows[0].response, "Internal error");
    }
    // The server goes on serving after both failures.
    EXPECT_TRUE(post("/reserv", R"({"method":"req_echo","id":"3"})", token).body.contains("\"error\" : \"0\""));
}

// A reply not taken up within its time is cut like a failed one: a slow reader cannot hold a
// worker and its connection for ever.
TEST_P(OnlineServerTest, AStreamedReplyPastItsTimeIsCut) {
    ServerLimits limits;
    // With 0 seconds the time is up as soon as the reply begins, so the test need not play a slow
    // reader.
    limits.streamSeconds = 0;
    startServer(limits);
    const QString token = login();
    const QByteArray body = R"({"method":"req_long","id":"2"})";
    const QByteArray cut = rawExchange(quint16(server_->binding().port),
                                       "POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                       "Authorization: Bearer " + token.toLatin1() + "\r\nContent-Length: " +
                                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(cut.startsWith("HTTP/1.1 200")) << cut.left(200).toStdString();
    EXPECT_FALSE(cut.endsWith("\r\n0\r\n\r\n")) << "the reply was ended as if whole";
    // Cutting the reply ended one connection and not the server.
    EXPECT_TRUE(server_->active());
}

TEST_P(OnlineServerTest, MemberPhotos) {
    const QString club = NewCallerKey();
    ws().StatisticsKeyHash = CallerKeyHash(club);
    const QDir app(data_->AppDir);
    ASSERT_TRUE(QDir().mkpath(data_->PhotosDir + "a"));
    auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    static const char jpegBytes[] = "\xff\xd8\xff\xe0\0\x10JFIF\0photo of 188";
    // The data holds zero bytes, so its length comes from the array, less the zero that ends the
    // literal.
    const QByteArray jpeg(jpegBytes, sizeof jpegBytes - 1);
    write(data_->PhotosDir + "188.jpg", jpeg);
    write(data_->PhotosDir + "190.BMP", "BM bitmap");
    write(data_->PhotosDir + "notes.txt", "not a photo");
    write(data_->PhotosDir + "a/b.jpg", "in a folder");
    write(app.filePath("x.jpg"), "outside the photos");
    // A link with an ordinary photo name that leads out of the photo folder. It must not be
    // followed, although the name itself has nothing wrong with it.
    ASSERT_TRUE(QFile::link(app.filePath("x.jpg"), data_->PhotosDir + "out.jpg"));
    startServer();

    // Asks for a photo with the name either in the query or in the form. The key goes in as a
    // header and the token argument stays empty, so there is just one Authorization header.
    auto photo = [&](const QByteArray& verb, const QString& query, const QByteArray& form, const QString& key) {
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/x-www-form-urlencoded"}};
        if (!key.isEmpty()) headers.append({"Authorization", "Bearer " + key.toLatin1()});
        return call(verb, "/GIVEPHOTO" + query, form, {}, "http", headers);
    };
    const Reply get = photo("GET", "?filename=188.jpg", {}, club);
    EXPECT_EQ(get.status, 200);
    EXPECT_TRUE(get.raw == jpeg);
    EXPECT_EQ(get.contentType, "image/jpeg");
    // The field is spelled FileName here and FILENAME further down: its case does not matter.
    const Reply posted = photo("POST", "", "FileName=188.jpg", club);
    EXPECT_TRUE(posted.raw == jpeg);
    EXPECT_EQ(posted.contentType, "image/jpeg");
    const Reply bitmap = photo("GET", "?FILENAME=190.BMP", {}, club);
    EXPECT_EQ(bitmap.raw, "BM bitmap");
    EXPECT_EQ(bitmap.contentType, "image/bmp");
    // A photo kept from an older installation under another case is found all the same.
    const Reply otherCase = photo("GET", "?filename=190.bmp", {}, club);
    EXPECT_EQ(otherCase.raw, "BM bitmap");

    // The names cover a missing name, folders, a backslash, a drive letter, the link, another file
    // type and wildcards. "18%3F.jpg" decodes to "18?.jpg", which as a pattern would match 188.jpg
    // and so must be taken literally.
    for (const char* name : {"", "../x.jpg", "a/b.jpg", "a%5Cb.jpg", "C:x.jpg", "out.jpg", "notes.txt", "missing.jpg", "..jpg", "%2A.jpg", "18%3F.jpg"}) {
        SCOPED_TRACE(name);
        for (const QByteArray verb : {QByteArray("GET"), QByteArray("POST")}) {
            const Reply r = verb == "GET" ? photo(verb, QString("?filename=") + name, {}, club)
                                          : photo(verb, "", QByteArray("filename=") + name, club);
            // A name that is refused and a photo that does not exist look the same to the caller:
            // status 200 and an empty body.
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.raw.isEmpty()) << r.raw.toStdString();
        }
    }
    // The photo exists, so the 401 is for the key alone, missing in the first round and unknown in
    // the second.
    for (const QString& key : {QString(), NewCallerKey()}) {
        const Reply refused = photo("GET", "?filename=188.jpg", {}, key);
        EXPECT_EQ(refused.status, 401);
        EXPECT_TRUE(refused.raw.isEmpty());
    }

    // The log names the photo and its size, never its bytes.
    server_->flushLog();
    // The path takes no method from the caller; the log files these requests under the name photo.
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_, "photo");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].path, "/GIVEPHOTO");
    EXPECT_TRUE(rows[0].request.contains("188.jpg"));
    // The test photo has 23 bytes, so the log reads "<23 bytes>".
    EXPECT_EQ(rows[0].response, QString("<%1 bytes>").arg(jpeg.size()));
}

// The tests above are written with TEST_P and run only through this line, which gives them the
// database engines to run on.
VELDESK_INSTANTIATE_ENGINES(OnlineServerTest);
