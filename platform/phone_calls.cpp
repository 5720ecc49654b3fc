#include "platform/phone_calls.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpSocket>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcPhone, "veldesk.platform.phone")

const QString kChallengeAction = QStringLiteral("veldesk-challenge");
const QString kLoginAction = QStringLiteral("veldesk-login");
const QString kPingAction = QStringLiteral("veldesk-ping");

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

bool isSuccess(const PbxMessage& m) {
    return m.value(QStringLiteral("Response")).compare(QStringLiteral("Success"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QStringList PbxSettings::extensionList(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

std::vector<PbxMessage> PbxMessageReader::feed(const QByteArray& bytes) {
    std::vector<PbxMessage> out;
    pending_ += bytes;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = pending_.indexOf('\n', from);
        if (end < 0) break;
        const qsizetype length = end - from;
        if (skipLine_) {
            // The end of an overlong line: what came of it is no field.
            skipLine_ = false;
        } else if (length <= kLongestLine) {
            line(pending_.mid(from, length), out);
        }
        from = end + 1;
    }
    pending_.remove(0, from);
    // No line of the protocol is that long: the rest of it, up to its end, is not heard.
    if (pending_.size() > kLongestLine) {
        pending_.clear();
        skipLine_ = true;
    }
    return out;
}

void PbxMessageReader::line(const QByteArray& bytes, std::vector<PbxMessage>& out) {
    QByteArray text = bytes;
    if (text.endsWith('\r')) text.chop(1);
    if (text.isEmpty()) {
        if (fields_ > 0 && !skipMessage_) out.push_back(std::move(current_));
        current_ = PbxMessage();
        fields_ = 0;
        bytes_ = 0;
        skipMessage_ = false;
        return;
    }
    if (skipMessage_) return;
    const QString field = QString::fromUtf8(text);
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon <= 0) return;
    bytes_ += text.size();
    if (++fields_ > kMostFields || bytes_ > kLongestMessage) {
        // A flood, not a message: none of it is believed.
        skipMessage_ = true;
        current_ = PbxMessage();
        return;
    }
    current_.set(field.left(colon).trimmed(), field.mid(colon + 1).trimmed());
}

PbxManagerCalls::PbxManagerCalls(PbxSettings settings, PbxTimings timings, QObject* parent)
    : PhoneCallSource(parent), timings_(timings) {
    setSettings(std::move(settings));
    retry_.setSingleShot(true);
    retry_.setInterval(timings_.retryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (started_ && !refused_ && socket_->state() == QAbstractSocket::UnconnectedState)
            socket_->connectToHost(settings_.host.trimmed(), quint16(settings_.port));
    });
    answerWait_.setSingleShot(true);
    answerWait_.setInterval(timings_.answerMs);
    connect(&answerWait_, &QTimer::timeout, this, [this] { lose(QStringLiteral("the PBX does not answer")); });
    ping_.setInterval(timings_.pingMs);
    connect(&ping_, &QTimer::timeout, this, [this] {
        if (!loggedIn_) return;
        socket_->write("Action: Ping\r\nActionID: " + kPingAction.toUtf8() + "\r\n\r\n");
        if (!answerWait_.isActive()) answerWait_.start();
    });
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &PbxManagerCalls::sendChallenge);
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        for (const PbxMessage& m : reader_.feed(socket_->readAll())) handle(m);
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        reset();
        if (started_ && !refused_) retry_.start();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // After a refusal the PBX closes the line: that is no fault of the line.
        if (refused_) return;
        qCWarning(lcPhone) << "PBX manager interface" << settings_.host << settings_.port << socket_->errorString();
        if (started_) emit lineLost(socket_->errorString());
        if (started_ && socket_->state() == QAbstractSocket::UnconnectedState) retry_.start();
    });
}

PbxManagerCalls::~PbxManagerCalls() { stop(); }

void PbxManagerCalls::setSettings(PbxSettings settings) {
    for (QString& e : settings.extensions) e = e.trimmed();
    settings.extensions.removeAll(QString());
    const bool wasStarted = started_;
    if (wasStarted) stop();
    settings_ = std::move(settings);
    if (wasStarted) start();
}

void PbxManagerCalls::start() {
    if (started_ || !settings_.isSet()) return;
    started_ = true;
    refused_ = false;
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
    reset();
}

void PbxManagerCalls::reset() {
    loggedIn_ = false;
    awaiting_ = Awaiting::Nothing;
    answerWait_.stop();
    ping_.stop();
    reader_ = PbxMessageReader();
    calls_.clear();
    callOfChannel_.clear();
    callOfChannelName_.clear();
}

void PbxManagerCalls::lose(const QString& reason) {
    qCWarning(lcPhone) << "PBX manager interface" << settings_.host << settings_.port << reason;
    const bool wasStarted = started_;
    started_ = false;  // the abort's own signals start nothing
    socket_->abort();
    reset();
    started_ = wasStarted;
    if (!started_) return;
    emit lineLost(reason);
    retry_.start();
}

void PbxManagerCalls::refuse(const QString& reason) {
    refused_ = true;
    retry_.stop();
    qCWarning(lcPhone) << "the PBX refused the log-in of" << settings_.user << reason;
    emit loginAnswered(false, reason);
}

void PbxManagerCalls::sendChallenge() {
    reset();
    socket_->write("Action: Challenge\r\nActionID: " + kChallengeAction.toUtf8() + "\r\nAuthType: MD5\r\n\r\n");
    awaiting_ = Awaiting::Challenge;
    answerWait_.start();
}

void PbxManagerCalls::sendLogin(const QString& challenge) {
    QByteArray secret = settings_.secret.toUtf8();
    const QByteArray key = QCryptographicHash::hash(challenge.toUtf8() + secret, QCryptographicHash::Md5).toHex();
    secret.fill('\0');
    socket_->write("Action: Login\r\nActionID: " + kLoginAction.toUtf8() + "\r\nAuthType: MD5\r\nUsername: " +
                   fieldValue(settings_.user) + "\r\nKey: " + key + "\r\nEvents: call\r\n\r\n");
    awaiting_ = Awaiting::Login;
    answerWait_.start();
    // The user only: neither the secret nor the key is written to a log.
    qCInfo(lcPhone) << "logging in to the PBX manager interface at" << settings_.host << settings_.port << "as" << settings_.user;
}

bool PbxManagerCalls::isDesksNumber(const QString& exten) const {
    if (settings_.extensions.isEmpty()) return true;
    return settings_.extensions.contains(exten.trimmed(), Qt::CaseInsensitive);
}

void PbxManagerCalls::handle(const PbxMessage& m) {
    if (m.has(QStringLiteral("Response"))) {
        const QString action = m.value(QStringLiteral("ActionID"));
        if (awaiting_ == Awaiting::Challenge && action == kChallengeAction) {
            const QString challenge = m.value(QStringLiteral("Challenge"));
            if (!isSuccess(m) || challenge.isEmpty()) {
                awaiting_ = Awaiting::Nothing;
                answerWait_.stop();
                refuse(m.value(QStringLiteral("Message")));
                return;
            }
            sendLogin(challenge);
        } else if (awaiting_ == Awaiting::Login && action == kLoginAction) {
            awaiting_ = Awaiting::Nothing;
            answerWait_.stop();
            loggedIn_ = isSuccess(m);
            if (!loggedIn_) {
                refuse(m.value(QStringLiteral("Message")));
                return;
            }
            ping_.start();
            emit loginAnswered(true, m.value(QStringLiteral("Message")));
        } else if (loggedIn_ && action == kPingAction) {
            answerWait_.stop();
        }
        return;
    }
    if (!loggedIn_) return;
    const QString uniqueId = m.value(QStringLiteral("Uniqueid"));
    const QString channel = m.value(QStringLiteral("Channel"));
    if (m.isEvent(QStringLiteral("Newchannel"))) {
        const QString linked = m.value(QStringLiteral("Linkedid"));
        if (!linked.isEmpty() && linked != uniqueId) {
            // A further channel of a call (the desk's phone ringing): its answer answers that
            // call. Of a call not the desk's, or not known, it is nothing.
            if (calls_.contains(linked)) {
                if (!uniqueId.isEmpty()) callOfChannel_.insert(uniqueId, linked);
                if (!channel.isEmpty()) callOfChannelName_.insert(channel, linked);
            }
            return;
        }
        const QString key = uniqueId.isEmpty() ? channel : uniqueId;
        if (key.isEmpty() || calls_.contains(key)) return;
        const QString exten = m.value(QStringLiteral("Exten"));
        if (!isDesksNumber(exten)) return;
        calls_.insert(key, channel);
        emit incomingCall(key, exten, callerNumber(m.value(QStringLiteral("CallerIDNum"))));
        return;
    }
    if (m.isEvent(QStringLiteral("Newstate"))) {
        if (m.value(QStringLiteral("ChannelStateDesc")).compare(QStringLiteral("Up"), Qt::CaseInsensitive) != 0) return;
        // Only a linked channel answers: the caller's own channel comes up for a greeting too.
        QString call = uniqueId.isEmpty() ? QString() : callOfChannel_.value(uniqueId);
        if (call.isEmpty() && !channel.isEmpty()) call = callOfChannelName_.value(channel);
        if (call.isEmpty()) return;
        forget(call);
        emit connected(call);
        return;
    }
    if (m.isEvent(QStringLiteral("Hangup"))) {
        // The caller hung up before anybody answered: the call stays missed. A linked channel
        // hanging up leaves the call to its other phones.
        QString key = uniqueId.isEmpty() ? channel : uniqueId;
        if (!calls_.contains(key) && !channel.isEmpty()) key = calls_.key(channel);
        if (!key.isEmpty() && calls_.contains(key)) {
            forget(key);
            return;
        }
        if (!uniqueId.isEmpty()) callOfChannel_.remove(uniqueId);
        if (!channel.isEmpty()) callOfChannelName_.remove(channel);
    }
}

void PbxManagerCalls::forget(const QString& call) {
    calls_.remove(call);
    for (auto it = callOfChannel_.begin(); it != callOfChannel_.end();)
        it = it.value() == call ? callOfChannel_.erase(it) : std::next(it);
    for (auto it = callOfChannelName_.begin(); it != callOfChannelName_.end();)
        it = it.value() == call ? callOfChannelName_.erase(it) : std::next(it);
}

}  // namespace vd
