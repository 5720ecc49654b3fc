// The portal's HTTP server on a free loopback port, called the way front-ends call it: paths and
// methods, the log-in and its token, refusals by size, depth, rate and right, the request log
// with its secrets masked, broken and slow clients, and TLS.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "online/internet_log.h"
#include "online/json_protocol.h"
#include "online/method_registry.h"
#include "online/online_server.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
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

#include <stdexcept>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

struct Reply {
    int status = 0;
    QString body;
    QString contentType;
};

const QString kLogin = R"({"method":"login","username":"jan","password":"SECRET","id":"7"})";

class OnlineServerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, UserName, EMail, Password) VALUES (?, ?, ?, ?)",
                {42, "jan", "jan@club.example", SecretStore::installation().protect("secret")});
        execSql(d(), "INSERT INTO Members (Number, UserName, Password) VALUES (?, ?, ?)",
                {43, "piet", SecretStore::installation().protect("other")});
    }
    void TearDown() override {
        server_.reset();
        DataTest::TearDown();
    }

    // The standard methods with fakes of the portal's methods that need a log-in.
    static MethodRegistry registry() {
        MethodRegistry r = StandardMethods();
        r.add(PathFamily::Reserv, "req_echo", "6", [](MethodContext& ctx) {
            const QVariant members = scalar(ctx.data.database(), "SELECT COUNT(*) FROM Members");
            return EnvelopeHead("6") + ReplyField("\"client\" :", QString::number(ctx.clientId)) +
                   ReplyField("\"members\" :", members.toString()) + EnvelopeTail("0", ctx.request.id());
        });
        r.add(PathFamily::Reserv, "req_whoami", "6", [](MethodContext& ctx) {
            return EnvelopeHead("6") + ReplyField("\"user\" :", QString::number(CurrentUser().Number)) +
                   ReplyField("\"stat\" :", ws().InternetStatistics ? "on" : "off") + EnvelopeTail("0", ctx.request.id());
        });
        r.add(PathFamily::Reserv, "req_throw", "3", [](MethodContext&) -> QString {
            throw std::runtime_error("the disk is on fire");
        });
        return r;
    }

    void startServer(const ServerLimits& limits = {}, ServerBinding binding = {}) {
        server_ = std::make_unique<OnlineServer>(*data_, registry(), limits);
        binding.port = 0;
        QString error;
        ASSERT_TRUE(server_->start(binding, &error)) << error.toStdString();
        ASSERT_TRUE(server_->active());
        ASSERT_GT(server_->binding().port, 0);
    }

    QUrl url(const QString& path, const QString& scheme = "http") const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server_->binding().port).arg(path));
    }

    Reply call(const QByteArray& verb, const QString& path, const QByteArray& body = {}, const QString& token = {},
               const QString& scheme = "http", const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url(path, scheme));
        for (const auto& h : headers) request.setRawHeader(h.first, h.second);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (sslConfig_) request.setSslConfiguration(*sslConfig_);
        QNetworkReply* reply = nam_.sendCustomRequest(request, verb, body);
        if (!expectedSslErrors_.isEmpty()) reply->ignoreSslErrors(expectedSslErrors_);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = QString::fromUtf8(reply->readAll());
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        reply->deleteLater();
        return out;
    }
    Reply post(const QString& path, const QString& body, const QString& token = {}) {
        return call("POST", path, body.toUtf8(), token);
    }

    QString login() {
        const Reply r = post("/reserv", kLogin);
        const QRegularExpressionMatch m = QRegularExpression(R"re("token" :"([A-Za-z0-9_-]{43})")re").match(r.body);
        EXPECT_TRUE(m.hasMatch()) << r.body.toStdString();
        return m.captured(1);
    }

    int logRows() {
        if (server_) server_->flushLog();
        return scalar(d(), "SELECT COUNT(*) FROM InternetLog").toInt();
    }

    std::unique_ptr<OnlineServer> server_;
    QNetworkAccessManager nam_;
    std::optional<QSslConfiguration> sslConfig_;
    QList<QSslError> expectedSslErrors_;
};

bool isJson(const QString& text) {
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// The answer to raw bytes written on a socket of its own (empty when the server just closes it).
QByteArray rawExchange(quint16 port, const QByteArray& bytes, int waitMs = 3000) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    if (!socket.waitForConnected(3000)) return "no connection";
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(200)) answer += socket.readAll();
    }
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
        bool logged;
    };
    const QString pending = R"({"result" :{"json_code" :"103"},"error" : "501","id" : "1"})";
    const Case cases[] = {
        {"the root", "POST", "/", R"({"method":"login","id":"1"})", 200, "Unknown request", true},
        {"the portal's path in upper case", "POST", "/RESERV", R"({"method":"login"})", 200, "Unknown request", true},
        {"no method", "POST", "/reserv", R"({"id":"1"})", 200, "Unknown command", false},
        {"an empty body", "POST", "/reserv", "", 200, "Unknown command", false},
        {"an unknown method", "POST", "/reserv", R"({"method":"req_nothing"})", 200, "Unknown command", true},
        {"a portal method on another path", "POST", "/menues", R"({"method":"login"})", 200, "Unknown command", true},
        {"statistics while they are off", "POST", "/stat", R"({"method":"visits"})", 200, "Unknown request", true},
        {"a pending method, path in any case", "POST", "/menues", R"({"method":"GET_MENUE","id":"1"})", 200, pending, true},
        {"no cross-domain file", "POST", "/Crossdomain.xml", "{}", 200, "", false},
        {"GET on the portal", "GET", "/reserv", "", 405, R"({"result" :{"json_code" :""},"error" : "405","id" : ""})", false},
        {"DELETE", "DELETE", "/reserv", "", 405, R"({"result" :{"json_code" :""},"error" : "405","id" : ""})", false},
        {"not JSON", "POST", "/reserv", "method=login", 400, R"({"result" :{"json_code" :""},"error" : "400","id" : ""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = logRows();
        const Reply r = call(c.verb, c.path, c.body.toUtf8());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.reply);
        EXPECT_TRUE(r.contentType.startsWith("text/html")) << r.contentType.toStdString();
        EXPECT_EQ(logRows(), before + (c.logged ? 1 : 0));
    }
    EXPECT_EQ(server_->takeRequestCount(), int(std::size(cases)));
    EXPECT_EQ(server_->takeRequestCount(), 0);
    QStringList served;
    QObject::connect(server_.get(), &OnlineServer::requestServed, [&](const QString& method) { served << method; });
    // "LOGIN" is the log-in whatever its case; the log holds the path as received.
    EXPECT_TRUE(post("/reserv", R"({"method":"LOGIN","username":"jan","password":"secret","id":"2"})").body.contains("\"client_id\" :\"42\""));
    QCoreApplication::processEvents();
    EXPECT_EQ(served, QStringList{"LOGIN"}) << "the window hears of each answered method";
    server_->flushLog();
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_, "LOGIN");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, "/reserv");

    // The cross-domain file from the program folder, every line ended by CR LF; GET may read it.
    QFile file(data_->AppDir + "crossdomain.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<cross-domain-policy>\n<allow-access-from domain=\"*\"/>\n</cross-domain-policy>\n");
    file.close();
    const QString policy = "<cross-domain-policy>\r\n<allow-access-from domain=\"*\"/>\r\n</cross-domain-policy>\r\n";
    EXPECT_EQ(call("GET", "/CROSSDOMAIN.XML").body, policy);
    EXPECT_EQ(post("/crossdomain.xml", "").body, policy);
}

TEST_P(OnlineServerTest, StatisticsPathsFollowTheirSwitch) {
    ws().InternetStatistics = true;
    startServer();
    for (const char* path : {"/stat", "/mailing", "/payments"})
        EXPECT_EQ(post(path, R"({"method":"Visits","id":"3"})").body,
                  R"({"result" :{"json_code" :"7"},"error" : "3","id" : "3"})") << path;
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
    const QString wrong = R"({"result" :{"json_code" :"0","client_id" :""},"error" : "1","id" : "7"})";
    EXPECT_EQ(post("/reserv", R"({"method":"login","username":"jan","password":"nope","id":"7"})").body, wrong);
    EXPECT_EQ(post("/reserv", R"({"method":"login","username":"jan","id":"7"})").body, wrong);
    // A name with "@" is the e-mail address; form-encoded bodies read the same.
    EXPECT_TRUE(post("/reserv", "data=%7B%22method%22%3A%22login%22%2C%22username%22%3A%22jan%40club.example%22%2C"
                                "%22password%22%3A%22secret%22%7D")
                    .body.contains("\"client_id\" :\"42\""));

    const QString token = login();
    const QString t43 = login();
    EXPECT_NE(token, t43);
    struct Case {
        const char* what;
        QString body, token;
        int status;
        QString reply;
    };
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
    CurrentUser().Number = 5;
    startServer();
    // Settings saved at the window after the start do not reach the workers.
    ws().InternetStatistics = true;
    const QString token = login();
    EXPECT_EQ(post("/reserv", R"({"method":"req_whoami","id":"1"})", token).body,
              R"({"result" :{"json_code" :"6","user" :"0","stat" :"off"},"error" : "0","id" : "1"})");
    EXPECT_EQ(post("/stat", R"({"method":"visits"})").body, "Unknown request");
    EXPECT_EQ(CurrentUser().Number, 5);
}

TEST_P(OnlineServerTest, LogMasksSecretsAndKeepsFailures) {
    startServer();
    const QString token = login();
    post("/reserv", R"({"method":"req_echo","id":"9","session_token":"abc"})", token);
    const Reply failed = post("/reserv", R"({"method":"req_throw","id":"10"})", token);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Internal error");

    server_->flushLog();
    const std::vector<InternetLogRow> rows = ReadInternetLog(*data_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].method, "login");
    EXPECT_EQ(rows[1].method, "req_echo");
    EXPECT_EQ(rows[2].method, "req_throw");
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
    limits.requestBurst = 1000;
    startServer(limits);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(post("/reserv", R"({"method":"login","username":"jan","password":"x","id":"1"})").body.contains("\"error\" : \"1\""));
    const Reply refused = post("/reserv", kLogin);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, R"({"result" :{"json_code" :"0","client_id" :""},"error" : "429","id" : "7"})");

    // Another member's log-in through the same front-end still goes: the front-end on this
    // computer is every member's address, so only the user name counts its failures.
    EXPECT_TRUE(post("/reserv", R"({"method":"login","username":"piet","password":"x","id":"1"})").body.contains("\"error\" : \"1\""));

    limits.requestBurst = 3;
    limits.requestsPerSecond = 0.01;
    startServer(limits);
    // Behind a reverse proxy on this computer each caller's address counts on its own.
    const QList<QPair<QByteArray, QByteArray>> caller{{"X-Real-IP", "10.0.0.8"}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call("POST", "/reserv", R"({"method":"none"})", {}, "http", caller).status, 200);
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
    QString big = R"({"method":"login","pad":")" + QString(17000, 'x') + "\"}";
    const Reply large = post("/reserv", big);
    EXPECT_EQ(large.status, 413);
    EXPECT_TRUE(isJson(large.body));
    QString deep = R"({"method":"login","a":)";
    for (int i = 0; i < 9; ++i) deep += R"({"b":)";
    deep += "1" + QString(10, '}');
    const Reply tooDeep = post("/reserv", deep);
    EXPECT_EQ(tooDeep.status, 400);
    EXPECT_EQ(logRows(), before) << "no handler ran and nothing was logged";
}

TEST_P(OnlineServerTest, BrokenAndSlowClients) {
    startServer();
    const quint16 port = quint16(server_->binding().port);
    const QByteArray garbage = rawExchange(port, QByteArray("\x00\xff\x13garbage\r\n\r\n", 15));
    EXPECT_TRUE(garbage.isEmpty() || garbage.startsWith("HTTP/1.1 400")) << garbage.constData();
    const QByteArray oversize = rawExchange(
        port, "POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" + QByteArray(1000, 'x'));
    EXPECT_TRUE(oversize.startsWith("HTTP/1.1 413")) << oversize.left(300).toStdString();

    // A client that writes half a request and waits holds one worker; another is served at once.
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(slow.waitForConnected(3000));
    slow.write("POST /reserv HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n\r\n{\"method\":");
    slow.waitForBytesWritten(1000);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(post("/reserv", R"({"id":"1"})").body, "Unknown command");
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(slow.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(server_->active());
}

TEST_P(OnlineServerTest, BindingRules) {
    OnlineServer server(*data_, registry(), ServerLimits());
    QString error;
    ServerBinding open;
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
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        OnlineServer server(*data_, registry(), ServerLimits());
        QString error;
        binding.port = 0;
        EXPECT_FALSE(server.start(binding, &error));
        EXPECT_TRUE(error.contains("0600")) << error.toStdString();
    }
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    startServer({}, binding);

    const QList<QSslCertificate> certs = QSslCertificate::fromPath(cert);
    ASSERT_EQ(certs.size(), 1);
    expectedSslErrors_ = {QSslError(QSslError::SelfSignedCertificate, certs[0])};
    const Reply r = call("POST", "/reserv", kLogin.toUtf8(), {}, "https");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("\"client_id\" :\"42\"")) << r.body.toStdString();
    // Plain HTTP on the TLS port gets no reply.
    EXPECT_NE(call("POST", "/reserv", kLogin.toUtf8()).status, 200);
}

TEST_P(OnlineServerTest, PurgeKeepsOneMonth) {
    const QDate today(2024, 3, 31);
    const QString ins = "INSERT INTO InternetLog (Date, Path, method, request, response) VALUES (?, '/reserv', 'login', '', '')";
    execSql(d(), ins, {QDateTime(QDate(2024, 2, 29), QTime(0, 0))});       // exactly one month back: stays
    execSql(d(), ins, {QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59))});  // older: goes
    execSql(d(), ins, {QDateTime(today, QTime(8, 0))});
    EXPECT_EQ(PurgeInternetLog(*data_, today), 1);
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(PurgeInternetLog(*data_, QDate(2024, 4, 15)), 1);
    EXPECT_EQ(logRows(), 1);
}

VELDESK_INSTANTIATE_ENGINES(OnlineServerTest);
