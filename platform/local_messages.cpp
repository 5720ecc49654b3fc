#include "platform/local_messages.h"

#include "platform/private_files.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <optional>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vd {

namespace {
constexpr int kMaxLine = 256;

// The number of a "WM_TGYM_KEY <number>" line; -1 for any other line.
qint64 keyNumberOf(const QString& line) {
    const QString prefix = QString::fromLatin1(WM_TGYM_KEY) + QLatin1Char(' ');
    if (!line.startsWith(prefix)) return -1;
    const QString digits = line.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 18) return -1;
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9') return -1;
    return digits.toLongLong();
}

// The number of a "WM_FINGER_MEMBER <number>" line (a sign allowed); nothing for any other line.
std::optional<qint64> fingerMemberOf(const QString& line) {
    const QString prefix = QString::fromLatin1(WM_FINGER_MEMBER) + QLatin1Char(' ');
    if (!line.startsWith(prefix)) return std::nullopt;
    QString digits = line.mid(prefix.size());
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits.remove(0, 1);
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
    return negative ? -digits.toLongLong() : digits.toLongLong();
}

bool sendLine(const QString& runtimeFolder, const QString& endpoint, const QByteArray& line, int timeoutMs) {
    const QString path = localMessageSocket(runtimeFolder, endpoint);
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(line + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return written;
}
}  // namespace

const QStringList& localMessageNames() {
    static const QStringList names = {QString::fromLatin1(WM_CLOSE_VELM), QString::fromLatin1(WM_CLOSE_SUPPORT),
                                      QString::fromLatin1(WM_HIDE_SUPPORT), QString::fromLatin1(WM_SHOW_SUPPORT),
                                      QString::fromLatin1(WM_KRB_MAIL)};
    return names;
}

QString localMessageFolder(const QString& runtimeFolder) { return privateRuntimeFolder(runtimeFolder); }

QString localMessageSocket(const QString& runtimeFolder, const QString& endpoint) {
    const QString folder = localMessageFolder(runtimeFolder);
    if (folder.isEmpty()) return QString();
    return folder + QLatin1Char('/') + endpoint + QStringLiteral(".sock");
}

long peerUserId(qintptr socketDescriptor) {
#ifdef SO_PEERCRED
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
    return long(cred.uid);
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) != 0) return -1;
    return long(uid);
#endif
}

LocalMessageServer::LocalMessageServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &LocalMessageServer::onNewConnection);
}

LocalMessageServer::~LocalMessageServer() { close(); }

bool LocalMessageServer::listen(const QString& runtimeFolder, const QString& endpoint) {
    close();
    const QString path = localMessageSocket(runtimeFolder, endpoint);
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path)) {
        // Another copy that listens keeps its endpoint; a socket file left behind by a program
        // that ended (nobody answers on it) is replaced.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return false;
        }
        QLocalServer::removeServer(path);
    }
    return server_.listen(path);
}

QString LocalMessageServer::socketPath() const { return server_.fullServerName(); }

void LocalMessageServer::close() {
    if (server_.isListening()) server_.close();
}

void LocalMessageServer::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (peerUserId(socket->socketDescriptor()) != long(::getuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void LocalMessageServer::readFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QString name = QString::fromUtf8(socket->readLine(kMaxLine)).trimmed();
        if (localMessageNames().contains(name)) {
            emit messageReceived(name);
        } else if (const qint64 key = keyNumberOf(name); key >= 0) {
            emit keyNumberReceived(key);
        } else if (const std::optional<qint64> member = fingerMemberOf(name)) {
            emit fingerMemberReceived(*member);
        } else if (name == QLatin1String(WM_FINGER_BUSY)) {
            emit fingerBusyReceived();
        }
    }
    // A peer that sends a long line without an end is not listened to any further.
    if (socket->bytesAvailable() > kMaxLine) socket->abort();
}

bool sendLocalMessage(const QString& runtimeFolder, const QString& endpoint, const QString& name, int timeoutMs) {
    if (!localMessageNames().contains(name)) return false;
    return sendLine(runtimeFolder, endpoint, name.toUtf8(), timeoutMs);
}

namespace {
bool plainEndpoint(const QString& endpoint) {
    if (endpoint.isEmpty() || endpoint.size() > 32) return false;
    for (const QChar c : endpoint)
        if (!(c.isLower() && c.unicode() < 128) && !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
    return true;
}
}  // namespace

QString localMessageHandle(const QString& runtimeFolder, const QString& endpoint) {
    if (!plainEndpoint(endpoint) || runtimeFolder.isEmpty()) return QString();
    return endpoint + QLatin1Char('@') + runtimeFolder;
}

bool sendLocalMessageToHandle(const QString& handle, const QString& name, int timeoutMs) {
    const qsizetype at = handle.indexOf(QLatin1Char('@'));
    if (at <= 0) return false;
    const QString endpoint = handle.left(at);
    const QString runtimeFolder = handle.mid(at + 1);
    if (!plainEndpoint(endpoint) || runtimeFolder.isEmpty()) return false;
    return sendLocalMessage(runtimeFolder, endpoint, name, timeoutMs);
}

namespace {
bool sendToHandle(const QString& handle, const QByteArray& line, int timeoutMs) {
    const qsizetype at = handle.indexOf(QLatin1Char('@'));
    if (at <= 0) return false;
    const QString endpoint = handle.left(at);
    const QString runtimeFolder = handle.mid(at + 1);
    if (!plainEndpoint(endpoint) || runtimeFolder.isEmpty()) return false;
    return sendLine(runtimeFolder, endpoint, line, timeoutMs);
}
}  // namespace

bool sendLocalFingerMember(const QString& handle, qint64 number, int timeoutMs) {
    return sendToHandle(handle, QByteArray(WM_FINGER_MEMBER) + ' ' + QByteArray::number(number), timeoutMs);
}

bool sendLocalFingerBusy(const QString& handle, int timeoutMs) { return sendToHandle(handle, QByteArray(WM_FINGER_BUSY), timeoutMs); }

bool sendLocalKeyNumber(const QString& runtimeFolder, const QString& endpoint, qint64 number, int timeoutMs) {
    if (number < 0) return false;
    return sendLine(runtimeFolder, endpoint, QByteArray(WM_TGYM_KEY) + ' ' + QByteArray::number(number), timeoutMs);
}

}  // namespace vd
