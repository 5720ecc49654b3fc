/*
 * Runs a private cupsd for tests. start() finds the programs, picks a port, writes two
 * configuration files into the temporary folder, launches the server and polls the port until a
 * connection succeeds; the lpadmin calls behind addQueue() and removeQueue() need that to have
 * happened. The port chosen there makes up address(), which runAdmin() hands to lpadmin. A failing
 * step leaves its reason in error_ and returns false; a later success does not clear it.
 */
#include "tests/support/cups_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace vd::test {

namespace {
bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

QString program(const char* name) {
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    // The sbin folders are often not in an ordinary user's PATH, so they are searched second.
    if (found.isEmpty()) found = QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}
}  // namespace

CupsServer::~CupsServer() {
    // This runs before the members are destroyed, so the server is ended while its temporary
    // folder still exists. It gets five seconds to stop by itself before it is killed.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }
}

QString CupsServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

bool CupsServer::start() {
    const QString cupsd = program("cupsd");
    if (cupsd.isEmpty() || program("lpadmin").isEmpty()) {
        error_ = QStringLiteral("cupsd or lpadmin is not installed (Debian cups-daemon, cups-client)");
        return false;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    {
        // Port 0 lets the system choose. The probe must be gone before cupsd starts, or cupsd
        // could not listen on that port; the block's end closes it.
        QTcpServer probe;  // a free port, given up again for the server
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            error_ = QStringLiteral("no free port");
            return false;
        }
        port_ = probe.serverPort();
    }
    const QString root = dir_.path();
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp"}) QDir(root).mkpath(QString::fromLatin1(sub));
    const QString conf = QStringLiteral(
                             "Listen 127.0.0.1:%1\n"
                             "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
                             .arg(port_);
    // FileDevice Yes is what lets addQueue() use a file: address as its device.
    const QString files = QStringLiteral(
                              "FileDevice Yes\n"
                              "ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                              "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n")
                              .arg(root);
    if (!writeFile(root + QStringLiteral("/cupsd.conf"), conf) || !writeFile(root + QStringLiteral("/cups-files.conf"), files)) {
        error_ = QStringLiteral("the server's configuration could not be written");
        return false;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so cupsd_ is the server itself and its state and
    // terminate() apply to it.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                         root + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(5000)) {
        error_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
        return false;
    }
    // A started process need not be listening yet, so connections are tried for up to ten seconds;
    // a server that has ended stops the wait early.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (cupsd_.state() == QProcess::NotRunning) break;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (socket.waitForConnected(200)) return true;
        QThread::msleep(50);
    }
    QFile log(root + QStringLiteral("/log/error_log"));
    log.open(QIODevice::ReadOnly);
    error_ = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(cupsd_.readAll() + log.readAll());
    return false;
}

bool CupsServer::runAdmin(const QStringList& args) {
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(program("lpadmin"), QStringList{QStringLiteral("-h"), address()} + args);
    // The exit code means something only after a normal exit, so a timeout and a crash are ruled
    // out first.
    if (!admin.waitForFinished(20000) || admin.exitStatus() != QProcess::NormalExit || admin.exitCode() != 0) {
        error_ = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(admin.readAll());
        return false;
    }
    return true;
}

bool CupsServer::addQueue(const QString& name) {
    // The -E has to follow -p: there it enables the queue, before it lpadmin takes it as a wish
    // for encryption.
    return runAdmin({QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:/dev/null"), QStringLiteral("-E")});
}

bool CupsServer::removeQueue(const QString& name) { return runAdmin({QStringLiteral("-x"), name}); }

}  // namespace vd::test
