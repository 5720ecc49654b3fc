#pragma once
// The telephone line of the desk: who is calling, and when the call is answered. The desk only
// listens; it never takes or places a call. Two sources stand behind one interface: the club's
// PBX through its manager interface (a TCP text protocol of "Key: Value" lines, one message
// ended by an empty line), and a simulator that rings on demand for tests.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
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
    // A call comes in: `callId` names it until it ends, then the number dialled and the
    // caller's number as the line gives them (the caller's number empty when he suppressed it).
    void incomingCall(const QString& callId, const QString& calledNumber, const QString& callingNumber);
    // The call `callId` was answered.
    void connected(const QString& callId);
};

// Rings when told to: the tests' line.
class SimulatedPhoneCalls : public PhoneCallSource {
    Q_OBJECT
public:
    using PhoneCallSource::PhoneCallSource;
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool running() const { return running_; }
    // Only a started line rings or answers. A call without an id of its own gets a new one;
    // the id is returned. `answer` without an id answers the call rung last.
    QString ring(const QString& calledNumber, const QString& callingNumber, QString callId = {}) {
        if (callId.isEmpty()) callId = QStringLiteral("sim-%1").arg(++calls_);
        last_ = callId;
        if (running_) emit incomingCall(callId, calledNumber, callingNumber);
        return callId;
    }
    void answer(const QString& callId = {}) {
        if (running_) emit connected(callId.isEmpty() ? last_ : callId);
    }

private:
    bool running_ = false;
    int calls_ = 0;
    QString last_;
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
// first) is not a field. A peer that floods is not believed: a line longer than `kLongestLine`
// is dropped up to its end, and a message of more than `kMostFields` fields or `kLongestMessage`
// bytes is dropped whole up to the empty line that ends it.
class PbxMessageReader {
public:
    static constexpr qsizetype kLongestLine = 8 * 1024;
    static constexpr int kMostFields = 200;
    static constexpr qsizetype kLongestMessage = 64 * 1024;
    std::vector<PbxMessage> feed(const QByteArray& bytes);

private:
    void line(const QByteArray& text, std::vector<PbxMessage>& out);

    QByteArray pending_;
    PbxMessage current_;
    int fields_ = 0;
    qsizetype bytes_ = 0;
    bool skipLine_ = false;     // the rest of an overlong line is still coming
    bool skipMessage_ = false;  // the message is too big: wait for its empty line
};

// Where the PBX's manager interface is reached and as whom. Unset (no host or no user): the
// line is not set up. `extensions`: the numbers of this desk; a call to another number is not
// the desk's (none: every incoming call is).
struct PbxSettings {
    QString host;
    int port = 5038;
    QString user;
    QString secret;
    QStringList extensions;
    bool isSet() const { return !host.trimmed().isEmpty() && !user.trimmed().isEmpty() && port > 0 && port < 65536; }
    // The desk's numbers as the settings hold them: separated by commas, semicolons or spaces.
    static QStringList extensionList(const QString& text);
    bool operator==(const PbxSettings&) const = default;
};

// How long the client waits: between tries to connect, for the answer to its log-in or to a
// keep-alive, and between keep-alives.
struct PbxTimings {
    int retryMs = 10000;
    int answerMs = 10000;
    int pingMs = 60000;
};

// The PBX's side of the calls. After connecting it logs in by challenge (the PBX sends a
// challenge, the client answers with the MD5 of the challenge and the secret: the secret never
// goes over the wire nor to a log). A new channel is an incoming call (its extension the number
// dialled, which must be one of the desk's numbers when these are set); the channels the PBX
// opens for that call (the desk's phone ringing) name it as their linked call and are not calls
// of their own. The first of those linked channels whose state becomes "Up" tells that the
// call was answered, once; the caller's own channel going up (a greeting, a voice menu, the
// voicemail) does not. A dropped connection, a log-in or keep-alive left unanswered are tried
// again every `retryMs` while started; a refused log-in is not, until the line is started anew
// or given new settings.
class PbxManagerCalls : public PhoneCallSource {
    Q_OBJECT
public:
    explicit PbxManagerCalls(PbxSettings settings, PbxTimings timings = {}, QObject* parent = nullptr);
    ~PbxManagerCalls() override;
    void start() override;
    void stop() override;
    bool loggedIn() const { return loggedIn_; }
    bool refused() const { return refused_; }
    const PbxSettings& settings() const { return settings_; }
    // New settings: a started line starts again with them, after a refusal too.
    void setSettings(PbxSettings settings);

signals:
    // The PBX accepted or refused the log-in (`reason` its message).
    void loginAnswered(bool accepted, const QString& reason);
    // The connection failed or broke (`reason` the socket's text); it is tried again.
    void lineLost(const QString& reason);

private:
    void sendChallenge();
    void sendLogin(const QString& challenge);
    void handle(const PbxMessage& m);
    void refuse(const QString& reason);
    void lose(const QString& reason);
    void reset();
    void forget(const QString& call);
    bool isDesksNumber(const QString& exten) const;

    PbxSettings settings_;
    PbxTimings timings_;
    QTcpSocket* socket_ = nullptr;
    QTimer retry_;
    QTimer answerWait_;  // the log-in's or the keep-alive's answer is awaited
    QTimer ping_;
    PbxMessageReader reader_;
    bool started_ = false;
    bool loggedIn_ = false;
    bool refused_ = false;
    enum class Awaiting { Nothing, Challenge, Login } awaiting_ = Awaiting::Nothing;
    // Each call still ringing: its id (the unique id of its first channel, else that channel's
    // name) to that first channel's name.
    QHash<QString, QString> calls_;
    // Each further channel of a call still ringing (its unique id, and its channel name) to the
    // call's id.
    QHash<QString, QString> callOfChannel_;
    QHash<QString, QString> callOfChannelName_;
};

}  // namespace vd
