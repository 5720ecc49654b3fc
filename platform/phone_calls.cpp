#include "platform/phone_calls.h"

#include <QLoggingCategory>
#include <QTcpSocket>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcPhone, "veldesk.platform.phone")

const QString kLoginAction = QStringLiteral("veldesk-login");
constexpr qsizetype kLongestLine = 64 * 1024;

// The PBX writes "<unknown>" (or nothing) where the caller withheld his number.
QString callerNumber(const QString& value) {
    const QString v = value.trimmed();
    return v.compare(QStringLiteral("<unknown>"), Qt::CaseInsensitive) == 0 ? QString() : v;
}

// A value put on one line of the protocol: a line break would start a field of its own.
QByteArray fieldValue(const QString& value) {
    QString v = value;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v.toUtf8();
}

}  // namespace

std::vector<PbxMessage> PbxMessageReader::feed(const QByteArray& bytes) {
    std::vector<PbxMessage> out;
    pending_ += bytes;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = pending_.indexOf('\n', from);
        if (end < 0) break;
        QByteArray line = pending_.mid(from, end - from);
        from = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) {
            if (hasFields_) out.push_back(std::move(current_));
            current_ = PbxMessage();
            hasFields_ = false;
            continue;
        }
        const QString text = QString::fromUtf8(line);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon <= 0) continue;
        current_.set(text.left(colon).trimmed(), text.mid(colon + 1).trimmed());
        hasFields_ = true;
    }
    pending_.remove(0, from);
    // No line of the protocol is that long: a peer that sends no line end is not heard.
    if (pending_.size() > kLongestLine) pending_.clear();
    return out;
}

PbxManagerCalls::PbxManagerCalls(PbxSettings settings, int retryMs, QObject* parent)
    : PhoneCallSource(parent), settings_(std::move(settings)) {
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (started_ && socket_->state() == QAbstractSocket::UnconnectedState)
            socket_->connectToHost(settings_.host.trimmed(), quint16(settings_.port));
    });
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &PbxManagerCalls::sendLogin);
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        for (const PbxMessage& m : reader_.feed(socket_->readAll())) handle(m);
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        loggedIn_ = false;
        loginSent_ = false;
        reader_ = PbxMessageReader();
        callOfChannel_.clear();
        callOfChannelName_.clear();
        if (started_) retry_.start();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        qCWarning(lcPhone) << "PBX manager interface" << settings_.host << settings_.port << socket_->errorString();
        if (started_) emit lineLost(socket_->errorString());
        if (started_ && socket_->state() == QAbstractSocket::UnconnectedState) retry_.start();
    });
}

PbxManagerCalls::~PbxManagerCalls() { stop(); }

void PbxManagerCalls::start() {
    if (started_ || !settings_.isSet()) return;
    started_ = true;
    socket_->connectToHost(settings_.host.trimmed(), quint16(settings_.port));
}

void PbxManagerCalls::stop() {
    started_ = false;
    retry_.stop();
    if (socket_->state() == QAbstractSocket::ConnectedState && loggedIn_) {
        socket_->write("Action: Logoff\r\n\r\n");
        socket_->flush();
    }
    socket_->abort();
    loggedIn_ = false;
    loginSent_ = false;
}

void PbxManagerCalls::sendLogin() {
    reader_ = PbxMessageReader();
    QByteArray login = "Action: Login\r\nActionID: " + kLoginAction.toUtf8() + "\r\nUsername: " + fieldValue(settings_.user) +
                       "\r\nSecret: " + fieldValue(settings_.secret) + "\r\nEvents: call\r\n\r\n";
    socket_->write(login);
    login.fill('\0');
    loginSent_ = true;
    // The user only: the secret is never written to a log.
    qCInfo(lcPhone) << "logging in to the PBX manager interface at" << settings_.host << settings_.port << "as" << settings_.user;
}

void PbxManagerCalls::handle(const PbxMessage& m) {
    if (m.has(QStringLiteral("Response"))) {
        if (!loginSent_ || m.value(QStringLiteral("ActionID")) != kLoginAction) return;
        loginSent_ = false;
        loggedIn_ = m.value(QStringLiteral("Response")).compare(QStringLiteral("Success"), Qt::CaseInsensitive) == 0;
        if (!loggedIn_) qCWarning(lcPhone) << "the PBX refused the log-in of" << settings_.user << m.value(QStringLiteral("Message"));
        emit loginAnswered(loggedIn_, m.value(QStringLiteral("Message")));
        return;
    }
    if (!loggedIn_) return;
    const QString uniqueId = m.value(QStringLiteral("Uniqueid"));
    const QString channel = m.value(QStringLiteral("Channel"));
    if (m.isEvent(QStringLiteral("Newchannel"))) {
        const QString linked = m.value(QStringLiteral("Linkedid"));
        if (!linked.isEmpty() && linked != uniqueId) {
            // A further channel of a call already known (the desk's phone ringing): its answer
            // answers that call.
            if (callOfChannel_.contains(linked)) {
                const QString call = callOfChannel_.value(linked);
                if (!uniqueId.isEmpty()) callOfChannel_.insert(uniqueId, call);
                if (!channel.isEmpty()) callOfChannelName_.insert(channel, call);
            }
            return;
        }
        const QString key = uniqueId.isEmpty() ? channel : uniqueId;
        if (key.isEmpty()) return;
        callOfChannel_.insert(key, key);
        if (!channel.isEmpty()) callOfChannelName_.insert(channel, key);
        emit incomingCall(m.value(QStringLiteral("Exten")), callerNumber(m.value(QStringLiteral("CallerIDNum"))));
        return;
    }
    if (m.isEvent(QStringLiteral("Newstate"))) {
        if (m.value(QStringLiteral("ChannelStateDesc")).compare(QStringLiteral("Up"), Qt::CaseInsensitive) != 0) return;
        QString call = callOfChannel_.value(uniqueId);
        if (call.isEmpty()) call = callOfChannelName_.value(channel);
        if (call.isEmpty()) return;
        forget(call);
        emit connected();
        return;
    }
    if (m.isEvent(QStringLiteral("Hangup"))) {
        QString call = callOfChannel_.value(uniqueId);
        if (call.isEmpty()) call = callOfChannelName_.value(channel);
        // The caller hung up before anybody answered: the call stays missed.
        if (!call.isEmpty() && call == (uniqueId.isEmpty() ? channel : uniqueId)) forget(call);
    }
}

void PbxManagerCalls::forget(const QString& call) {
    for (auto it = callOfChannel_.begin(); it != callOfChannel_.end();)
        it = it.value() == call ? callOfChannel_.erase(it) : std::next(it);
    for (auto it = callOfChannelName_.begin(); it != callOfChannelName_.end();)
        it = it.value() == call ? callOfChannelName_.erase(it) : std::next(it);
}

}  // namespace vd
