// PostForm against servers of the test's own on loopback: a TLS server with a certificate made
// by openssl (not trusted by the system, trusted when the test passes it), a plain HTTP server
// that must never be reached, and a socket that takes the connection and never answers.
#include "online/support_requests.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace vd::online;

namespace {

constexpr char kAnswer[] = R"({"result":{"error":"0","computer_id":"55"},"id":"1"})";

// What a server received.
struct Received {
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::string contentType;
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size();
    }
};

// A server on a free loopback port, answering every POST with kAnswer and recording its body.
class RecordingServer {
public:
    explicit RecordingServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(received.mutex);
                received.bodies.push_back(req.body);
                received.contentType = req.get_header_value("Content-Type");
            }
            res.set_content(kAnswer, "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingServer() {
        server_->stop();
        thread_.join();
    }
    int port() const { return port_; }
    Received received;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

class SupportPostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir_->filePath("key.pem"), "-out",
                                  dir_->filePath("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"});
        openssl.waitForFinished(60000);
        made_ = openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(made_) << "openssl made no certificate";
        tls_ = std::make_unique<RecordingServer>(std::make_unique<httplib::SSLServer>(
            dir_->filePath("cert.pem").toLocal8Bit().constData(), dir_->filePath("key.pem").toLocal8Bit().constData()));
    }
    QString url(const char* scheme, int port) const { return QStringLiteral("%1://127.0.0.1:%2/support").arg(scheme).arg(port); }
    // The test's certificate as the only one trusted; every check stays on.
    static PostOptions trusted() {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(dir_->filePath("cert.pem")));
        PostOptions o;
        o.ssl = ssl;
        return o;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline bool made_ = false;
    std::unique_ptr<RecordingServer> tls_;
};

}  // namespace

TEST_F(SupportPostTest, AnUntrustedCertificateGetsNothing) {
    EXPECT_EQ(PostForm(url("https", tls_->port()), SupportBody("x")), "");
    EXPECT_EQ(tls_->received.count(), 0u);
}

TEST_F(SupportPostTest, TheBodyArrivesFormDecoded) {
    const QString request = GetCommandListRequest("123", "\"7\"");
    // A text whose Base64 holds "+" and "/", so the blanks show on the wire.
    const QString support = SupportBody(request + ">>>?");
    ASSERT_TRUE(support.contains('+'));
    EXPECT_EQ(PostForm(url("https", tls_->port()), support, trusted()), kAnswer);

    PortalClub club;
    club.name = "A&B 50%+";
    const QString portal = PortalBody(PostClubRequest(club, "\"2\""));
    EXPECT_EQ(PostForm(url("https", tls_->port()), portal, trusted()), kAnswer);

    std::lock_guard<std::mutex> lock(tls_->received.mutex);
    ASSERT_EQ(tls_->received.bodies.size(), 2u);
    QByteArray expected = support.toLatin1();
    expected.replace('+', ' ');
    EXPECT_EQ(QByteArray::fromStdString(tls_->received.bodies[0]), expected);
    const QString wire = QString::fromStdString(tls_->received.bodies[1]);
    EXPECT_TRUE(wire.startsWith(R"(data={"method" : "post_club")")) << wire.toStdString();
    EXPECT_TRUE(wire.contains(R"("name" :"A360059ampB 50%+")")) << wire.toStdString();
    EXPECT_EQ(tls_->received.contentType, "application/x-www-form-urlencoded");
}

TEST_F(SupportPostTest, WorksOnAThreadWithoutAnEventLoop) {
    QString answer;
    std::thread worker([&] { answer = PostForm(url("https", tls_->port()), SupportBody("x"), trusted()); });
    worker.join();
    EXPECT_EQ(answer, kAnswer);
}

TEST_F(SupportPostTest, PlainHttpIsNeverSent) {
    RecordingServer plain(std::make_unique<httplib::Server>());
    for (const QString& target : {url("http", plain.port()), QStringLiteral("127.0.0.1:%1/support").arg(plain.port()),
                                  QStringLiteral("ftp://127.0.0.1:%1/").arg(plain.port()), QString()})
        EXPECT_EQ(PostForm(target, SupportBody("secret"), trusted()), "") << target.toStdString();
    EXPECT_EQ(plain.received.count(), 0u);
}

TEST_F(SupportPostTest, AServerThatNeverAnswersGivesNothing) {
    // A socket that listens and never accepts: the connection is made, no handshake follows.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    PostOptions o = trusted();
    o.timeoutMs = 300;
    EXPECT_EQ(PostForm(url("https", ntohs(addr.sin_port)), SupportBody("x"), o), "");
    ::close(fd);
}

TEST_F(SupportPostTest, PlainHttpOnlyToTheLoopbackAddressWhenAllowed) {
    RecordingServer plain(std::make_unique<httplib::Server>());
    PostOptions o;
    o.allowLoopbackHttp = true;
    EXPECT_EQ(PostForm(url("http", plain.port()), SupportBody("x"), o), kAnswer);
    // A name is never trusted to stay on this computer, nor is any other scheme.
    for (const QString& target : {QStringLiteral("http://localhost:%1/support").arg(plain.port()),
                                  QStringLiteral("http://10.255.255.1:%1/support").arg(plain.port()),
                                  QStringLiteral("ftp://127.0.0.1:%1/").arg(plain.port())})
        EXPECT_FALSE(IsPostableUrl(QUrl(target), true)) << target.toStdString();
    EXPECT_EQ(plain.received.count(), 1u);
}

TEST_F(SupportPostTest, ACancelledRequestEndsAtOnce) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    PostOptions o = trusted();
    o.timeoutMs = 60000;
    int asked = 0;
    o.cancelled = [&] { return ++asked >= 3; };
    EXPECT_EQ(PostForm(url("https", ntohs(addr.sin_port)), SupportBody("x"), o), "");
    EXPECT_GE(asked, 3);
    ::close(fd);
}
