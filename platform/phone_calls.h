#pragma once
// The telephone line of the desk: who is calling, and when the call is answered. The desk only
// listens; it never takes or places a call. Two sources stand behind one interface: the club's
// PBX through its manager interface (a TCP text protocol of "Key: Value" lines, one message
// ended by an empty line), and a simulator that rings on demand for tests.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class QTcpSocket;

namespace vd {

class PhoneCallSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PhoneCallSource() override = default;
    // Starts listening to the line; stop ends it. Both may be called more than once.
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    // A call comes in: the number dialled and the caller's number as the line gives them (the
    // caller's number empty when he suppressed it).
    void incomingCall(const QString& calledNumber, const QString& callingNumber);
    // The call that came in last was answered.
    void connected();
};

// Rings when told to: the tests' line.
class SimulatedPhoneCalls : public PhoneCallSource {
    Q_OBJECT
public:
    using PhoneCallSource::PhoneCallSource;
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool running() const { return running_; }
    // Only a started line rings or answers.
    void ring(const QString& calledNumber, const QString& callingNumber) {
        if (running_) emit incomingCall(calledNumber, callingNumber);
    }
    void answer() {
        if (running_) emit connected();
    }

private:
    bool running_ = false;
};

// One manager-interface message: its "Key: Value" lines, keys compared without regard to case,
// values trimmed.
class PbxMessage {
public:
    void set(const QString& key, const QString& value) { fields_.insert(key.toLower(), value); }
    QString value(const QString& key) const { return fields_.value(key.toLower()); }
    bool has(const QString& key) const { return fields_.contains(key.toLower()); }
    bool isEvent(const QString& name) const { return value(QStringLiteral("Event")).compare(name, Qt::CaseInsensitive) == 0; }

private:
    QHash<QString, QString> fields_;
};

// Cuts the byte stream of the manager interface into messages, whatever the reads' borders:
// a message split over several reads waits for its end, several in one read come out in order.
// Lines end with CR LF or LF alone; a line without ": " (the greeting line the interface sends
// first) is not a field.
class PbxMessageReader {
public:
    std::vector<PbxMessage> feed(const QByteArray& bytes);

private:
    QByteArray pending_;
    PbxMessage current_;
    bool hasFields_ = false;
};

// Where the PBX's manager interface is reached and as whom. Unset (no host or no user): the
// line is not set up.
struct PbxSettings {
    QString host;
    int port = 5038;
    QString user;
    QString secret;
    bool isSet() const { return !host.trimmed().isEmpty() && !user.trimmed().isEmpty() && port > 0 && port < 65536; }
};

// The PBX's side of the calls. After connecting it logs in (Action: Login with the user and the
// secret; the secret never goes to a log). A new channel with a caller number is an incoming
// call (its extension the number dialled); the channels the PBX opens for that call (the
// desk's phone ringing) name it as their linked call and are not calls of their own. The first
// of a call's channels whose state becomes "Up" tells that the call was answered, once. A
// dropped connection is tried again every `retryMs` while started.
class PbxManagerCalls : public PhoneCallSource {
    Q_OBJECT
public:
    explicit PbxManagerCalls(PbxSettings settings, int retryMs = 10000, QObject* parent = nullptr);
    ~PbxManagerCalls() override;
    void start() override;
    void stop() override;
    bool loggedIn() const { return loggedIn_; }

signals:
    // The PBX accepted or refused the log-in (`reason` its message).
    void loginAnswered(bool accepted, const QString& reason);
    // The connection failed or broke (`reason` the socket's text); it is tried again.
    void lineLost(const QString& reason);

private:
    void sendLogin();
    void handle(const PbxMessage& m);
    void forget(const QString& uniqueId);

    PbxSettings settings_;
    QTcpSocket* socket_ = nullptr;
    QTimer retry_;
    PbxMessageReader reader_;
    bool started_ = false;
    bool loggedIn_ = false;
    bool loginSent_ = false;
    // Each channel of a call still ringing (its unique id, and its channel name) to the unique
    // id of the call's first channel.
    QHash<QString, QString> callOfChannel_;
    QHash<QString, QString> callOfChannelName_;
};

}  // namespace vd
