// The built agent as a process against a service of the test's own on loopback: plain http,
// https with a certificate made by openssl and trusted through the agent's CA-file setting, and
// the same certificate untrusted (nothing is sent, nothing written). A second copy ends at once
// with status 0; "0 5" idles and sends nothing; WM_CLOSE_SUPPORT ends the agent.
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "platform/local_messages.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <httplib.h>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace vd;
using namespace vd::test;

namespace {

// Answers every post with a workstation id and counts what it received.
class Service {
public:
    explicit Service(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        server_->Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            ++received;
            res.set_content(R"({"result":{"error":"0","computer_id":"55"},"id":"1"})", "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Service() {
        server_->stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::atomic<int> received{0};

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

class VelhelpProcessTest : public DataTest {
protected:
    static void SetUpTestSuite() {
        certs_ = new QTemporaryDir;
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", certs_->filePath("key.pem"), "-out",
                                  certs_->filePath("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"});
        openssl.waitForFinished(60000);
        made_ = openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(made_) << "openssl made no certificate";
        runtime_ = QDir(db().appDir()).filePath("run");
        QDir().mkpath(runtime_);
        ::chmod(QFile::encodeName(runtime_).constData(), 0700);
        IniFile ini;
        db().settings().toIni(ini, SecretStore::installation());
        ini.setValue("Settings", "CompNo", "3");
        ASSERT_TRUE(ini.save(db().iniFile()));
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (12, 'Club', '4711')");
        execSql(d(), "INSERT INTO SuppComp (IdVelm, Name, IDCentral) VALUES (3, 'desk-3', '')");
        QueueUploadTasks(*data_, {103}, 3, 3);
    }
    void TearDown() override {
        for (auto& p : agents_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        agents_.clear();
        DataTest::TearDown();
    }
    QProcess& startAgent(const QStringList& args, const QString& caFile = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELDESK_HOME", db().appDir());
        env.insert("VELDESK_INI", db().iniFile());
        env.insert("XDG_RUNTIME_DIR", runtime_);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("VELHELP_CA_FILE");
        if (!caFile.isEmpty()) env.insert("VELHELP_CA_FILE", caFile);
        agents_.push_back(std::make_unique<QProcess>());
        QProcess& p = *agents_.back();
        p.setProcessEnvironment(env);
        p.start(VELHELP_BINARY, args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }
    QString idCentral() { return scalar(d(), "SELECT IDCentral FROM SuppComp WHERE IdVelm = 3").toString(); }
    // Waits until the id is stored or the time is over.
    bool storedWithin(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (idCentral() == "55") return true;
            QThread::msleep(200);
        }
        return false;
    }
    // WM_CLOSE_SUPPORT once the agent listens; its exit status, or -1 when it did not end.
    int closeAgent(QProcess& p) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && p.state() != QProcess::NotRunning) {
            if (sendLocalMessage(runtime_, QString::fromLatin1(kSupportEndpoint), QString::fromLatin1(WM_CLOSE_SUPPORT), 500)) break;
            p.waitForFinished(100);
        }
        if (!p.waitForFinished(10000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    void setSupportPage(const QString& url) {
        execSql(d(), "DELETE FROM Sites");
        execSql(d(), "INSERT INTO Sites (SupportPage) VALUES (?)", {url});
    }

    static inline QTemporaryDir* certs_ = nullptr;
    static inline bool made_ = false;
    QString runtime_;
    std::vector<std::unique_ptr<QProcess>> agents_;
};

}  // namespace

TEST_P(VelhelpProcessTest, SendsTheQueueOnlyWhereItMay) {
    struct Case {
        const char* name;
        bool tls, trusted;
        bool stored;
    };
    const Case cases[] = {
        {"plain http to loopback", false, false, true},
        {"https with the trusted certificate", true, true, true},
        {"https with an untrusted certificate", true, false, false},
    };
    const QString cert = certs_->filePath("cert.pem"), key = certs_->filePath("key.pem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "UPDATE SuppComp SET IDCentral = '', LastLogin = NULL");
        execSql(d(), "DELETE FROM uploadtasks");
        QueueUploadTasks(*data_, {103}, 3, 3);
        Service service(c.tls ? std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData())
                              : std::make_unique<httplib::Server>());
        setSupportPage(QString("%1://127.0.0.1:%2/api").arg(c.tls ? "https" : "http").arg(service.port()));
        QProcess& agent = startAgent({"3", "12", "1"}, c.trusted ? cert : QString());
        EXPECT_EQ(storedWithin(c.stored ? 20000 : 8000), c.stored);
        EXPECT_EQ(service.received.load(), c.stored ? 1 : 0);
        EXPECT_EQ(ReadUploadQueue(*data_).empty(), c.stored);
        EXPECT_EQ(closeAgent(agent), 0) << agent.readAllStandardError().toStdString();
    }
}

TEST_P(VelhelpProcessTest, ASecondCopyEndsAtOnceAndZeroFiveIdles) {
    Service service(std::make_unique<httplib::Server>());
    setSupportPage(QString("http://127.0.0.1:%1/api").arg(service.port()));
    QProcess& idle = startAgent({"0", "5"});
    QElapsedTimer listening;
    listening.start();
    while (!QFile::exists(localMessageSocket(runtime_, QString::fromLatin1(kSupportEndpoint))) && listening.elapsed() < 10000)
        QThread::msleep(50);
    // The second copy finds the first one's lock.
    QProcess& second = startAgent({"3", "12"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Two ticks and more: the idle agent sends nothing and writes nothing.
    QThread::msleep(11000);
    EXPECT_EQ(idle.state(), QProcess::Running);
    EXPECT_EQ(service.received.load(), 0);
    EXPECT_EQ(ReadUploadQueue(*data_).size(), 1u);
    EXPECT_EQ(closeAgent(idle), 0);
}

VELDESK_INSTANTIATE_ENGINES(VelhelpProcessTest);
