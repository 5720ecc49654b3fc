/*
 * Turns the fingerprint server's byte stream into actions on the desk, and the desk's requests
 * into frames. Bytes read from the socket pass through the frame buffer, are parsed into a
 * destination, sender, body and id, and handleFrame picks the action by the keyword that starts
 * the body. Outgoing texts are built by FingerMessages in the older or newer set, and send writes
 * them, holds them until the connection stands, or drops them. Two pieces of state link separate
 * calls: enrolMode_ decides whether a result is stored before it is looked up, and requestSender_
 * must be set by a permission request before an answer or display text is sent.
 */
#include "desk/finger_server.h"

#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "desk/reader_access.h"
#include "members/kelvo_fingers.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>

namespace vd {

namespace {
const QString kFound = QStringLiteral("!FOUND:");
const QString kExist = QStringLiteral("!EXIST:");
constexpr int kMsgFingerNotStored = 7267;

QString latin(const QByteArray& b) { return QString::fromLatin1(b); }
}  // namespace

// Unfinished bytes stay in buffer_ between calls. Feeding "T:a-M:x-A:1}T:b" returns one frame and
// keeps "T:b" for the next read.
std::vector<QByteArray> FingerFrameBuffer::feed(const QByteArray& bytes) {
    std::vector<QByteArray> frames;
    for (const char c : bytes) {
        if (dropping_) {
            if (c == '}') dropping_ = false;
            continue;
        }
        buffer_.append(c);
        // The end is tested before the size, so a frame whose 4097th byte is its "}" is still
        // delivered; a 4097th byte of another kind starts the dropping.
        if (c == '}') {
            frames.push_back(buffer_);
            buffer_.clear();
        } else if (buffer_.size() > kMaxFrame) {
            buffer_.clear();
            dropping_ = true;
        }
    }
    return frames;
}

// "T:desk-F:srv-M:!FOUND:12,34-A:99}" gives destination "desk", sender "srv", body "!FOUND:12,34"
// and id "99". Without an "-A:" the whole remainder is the body and the id stays empty.
std::optional<FingerFrame> ParseFingerFrame(const QByteArray& bytes) {
    QString text = latin(bytes);
    if (text.endsWith(QLatin1Char('}'))) text.chop(1);
    const qsizetype m = text.indexOf(QStringLiteral("-M:"));
    if (m < 0) return std::nullopt;
    FingerFrame f;
    // The sender is looked for only before the first "-M:", so an "-F:" inside a body is never
    // taken for the sender.
    const QString head = text.left(m);
    const qsizetype fAt = head.indexOf(QStringLiteral("-F:"));
    f.destination = (fAt < 0 ? head : head.left(fAt));
    if (f.destination.startsWith(QStringLiteral("T:"))) f.destination = f.destination.mid(2);
    f.sender = GetFingerMessageSender(head);
    QString rest = text.mid(m + 3);
    const qsizetype a = rest.lastIndexOf(QStringLiteral("-A:"));
    if (a >= 0) {
        f.id = rest.mid(a + 3);
        rest.truncate(a);
    }
    f.body = rest;
    return f;
}

QString GetFingerMessageSender(const QString& msg) {
    const qsizetype at = msg.indexOf(QStringLiteral("-F:"));
    if (at < 0) return QString();
    const QString rest = msg.mid(at + 3);
    const qsizetype end = rest.indexOf(QLatin1Char('-'));
    return end < 0 ? rest : rest.left(end);
}

QString GetFingerMessageArgument(const QString& msg) {
    const qsizetype at = msg.indexOf(QStringLiteral("-A:"));
    if (at < 0) return QString();
    const QString rest = msg.mid(at + 3);
    const qsizetype end = rest.indexOf(QLatin1Char('}'));
    return end < 0 ? rest : rest.left(end);
}

QString GetFingerprintLanguageCode(const QString& language) {
    if (language.compare(QStringLiteral("Dutch"), Qt::CaseInsensitive) == 0) return QStringLiteral("NL");
    if (language.compare(QStringLiteral("French"), Qt::CaseInsensitive) == 0) return QStringLiteral("FR");
    return QStringLiteral("ENG");
}

// Every Latin-1 character gives exactly two digits, so "Hi" becomes "4869".
QString TextToHexDigits(const QString& text) {
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// A snapshot of the settings at the time of the call. Empty names fall back to the defaults, while
// the port and module name are taken as they stand; the port's range is checked only when
// connecting.
FingerServerSettings FingerServerSettings::workstation() {
    const WorkstationSettings& w = ws();
    FingerServerSettings s;
    s.newer = w.KELVONew;
    s.host = w.IPAddress.isEmpty() ? QStringLiteral("127.0.0.1") : w.IPAddress;
    s.port = w.Port;
    s.central = w.SC.isEmpty() ? QStringLiteral("CSMODULE") : w.SC;
    s.scanner = w.ScannerName.isEmpty() ? QStringLiteral("KELVO3") : w.ScannerName;
    s.module = w.KELVOModuleName;
    s.language = currentLanguage();
    return s;
}

FingerMessages::FingerMessages(FingerServerSettings settings, std::function<QString()> random)
    : s_(std::move(settings)), random_(std::move(random)) {}

// The marks are refused anywhere in the id, not just at its start, so "CAT:1" fails because of its
// "T:". An empty id passes; callers for whom empty is wrong test that themselves.
bool FingerMessages::safeId(const QString& id) {
    if (id.contains(QLatin1Char('}'))) return false;
    for (const char* mark : {"-A:", "-F:", "-M:", "T:"})
        if (id.contains(QLatin1String(mark))) return false;
    return true;
}

QString FingerMessages::randomId() const {
    if (random_) return random_();
    return QString::number(qRound64(QRandomGenerator::global()->generateDouble() * 1000000000.0));
}

// Nothing is escaped here. A "}" or a field mark inside a part would make the receiver cut the
// frame in the wrong place, which is why the kelvoId arguments go through safeId before they reach
// a message.
QByteArray FingerMessages::frame(const QString& dest, const QString& body, const QString& id) const {
    return (QStringLiteral("T:") + dest + QStringLiteral("-F:") + s_.module + QStringLiteral("-M:") + body + QStringLiteral("-A:") + id +
            QLatin1Char('}'))
        .toLatin1();
}

QByteArray FingerMessages::introduction() const {
    return (QStringLiteral("T:/-F:/-M:=NAME:") + s_.module + QStringLiteral("-A:") + randomId() + QLatin1Char('}')).toLatin1();
}

QByteArray FingerMessages::nameAnswer() const {
    return frame(QStringLiteral("CS.") + s_.central, QStringLiteral("=NAME:") + s_.module, QLatin1String(kFingerFixedMessageId));
}

// The body names the id being acknowledged, while the frame itself carries a fresh id of its own.
QByteArray FingerMessages::acknowledgement(const QString& sender, const QString& id) const {
    return frame(sender, QStringLiteral("=ANSWER#:") + id, randomId());
}

// The older set sends the language and ignores x and y; the newer one sends the position and no
// language. For x 10 and y 20 the newer body is "?ACTIVATE_MODULE:SMALL,10,20,1200,1200".
QByteArray FingerMessages::identificationWindow(int x, int y) const {
    const QString dest = QStringLiteral("FV.") + s_.scanner;
    if (!s_.newer)
        return frame(dest, QStringLiteral("!ACTIVATE:") + GetFingerprintLanguageCode(s_.language) + QStringLiteral(",0,0,MATCH,/,/,IMAGE"),
                     QLatin1String(kFingerFixedMessageId));
    return frame(dest, QStringLiteral("?ACTIVATE_MODULE:SMALL,%1,%2,1200,1200").arg(x).arg(y), randomId());
}

// Only the newer set can carry kelvoId, as a last extra field that is left off when empty.
QByteArray FingerMessages::enrolmentWindow(const QString& kelvoId) const {
    const QString dest = QStringLiteral("FV.") + s_.scanner;
    const QString lang = GetFingerprintLanguageCode(s_.language);
    if (!s_.newer)
        return frame(dest, QStringLiteral("!ACTIVATE:") + lang + QStringLiteral(",1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP,/,/,TOUCHSCREEN"),
                     QLatin1String(kFingerFixedMessageId));
    QString body = QStringLiteral("?ACTIVATE_MODULE:TOUCH,") + lang + QStringLiteral(",1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP");
    if (!kelvoId.isEmpty()) body += QLatin1Char(',') + kelvoId;
    return frame(dest, body, randomId());
}

QByteArray FingerMessages::closeWindow() const {
    const QString dest = QStringLiteral("FV.") + s_.scanner;
    if (!s_.newer) return frame(dest, QStringLiteral("!DEACTIVATE:"), QLatin1String(kFingerFixedMessageId));
    return frame(dest, QStringLiteral("?DEACTIVATE_MODULE:"), randomId());
}

QByteArray FingerMessages::cleanup(const QString& kelvoId) const {
    return frame(s_.central, QStringLiteral("!CLEANUP:") + kelvoId, randomId());
}

// The body is joined as bytes and is not converted again, so it must already be fit for a frame.
QByteArray FingerMessages::permissionAnswer(const QString& sender, const QByteArray& body) const {
    return (QStringLiteral("T:") + sender + QStringLiteral("-F:") + s_.module + QStringLiteral("-M:")).toLatin1() + body +
           (QStringLiteral("-A:") + randomId() + QLatin1Char('}')).toLatin1();
}

// Two messages are always returned. "Welcome Jan Janssens" is split into "Welcome Jan Jans" and
// "sens"; a text of 16 characters or fewer leaves the second message without text digits, and
// characters after the 32nd are not sent.
std::vector<QByteArray> FingerMessages::displayLines(const QString& station, int comPort, const QString& text) const {
    const QString line1 = text.size() > 16 ? text.left(16) : text;
    const QString line2 = text.size() > 16 ? text.mid(16, 16) : QString();
    const QString head = QStringLiteral("!RS:%1,1200,8,N,1,1B4F01").arg(comPort);
    const QString dest = QStringLiteral("RS@") + station;
    return {frame(dest, head + QStringLiteral("01") + TextToHexDigits(line1), randomId()),
            frame(dest, head + QStringLiteral("02") + TextToHexDigits(line2), randomId())};
}

int ReaderDisplayPort(const TData& data, int readerId) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT ComPort FROM KELVOReaders WHERE ID = ?"), {readerId});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

namespace {
// Not owned: whoever registers a client keeps it alive, and the client's destructor clears this
// pointer.
FingerServerClient* gClient = nullptr;
}

FingerServerClient* programFingerServer() { return gClient; }
void setProgramFingerServer(FingerServerClient* client) { gClient = client; }
FingerDispatch& programFingerDispatch() {
    static FingerDispatch dispatch;
    return dispatch;
}

// No connection is made here; that starts with ConnectFingerprintServer or the first request that
// finds the socket down. The socket and timer are children of this object and go with it.
FingerServerClient::FingerServerClient(TData& data, FingerServerSettings settings, FingerDispatch& dispatch, FingerServerHooks hooks,
                                       QObject* parent)
    : QObject(parent), data_(data), messages_(std::move(settings)), dispatch_(dispatch), hooks_(std::move(hooks)) {
    socket_ = new QTcpSocket(this);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TimerKELVO"));
    timer_->setInterval(5000);
    // Down, or still not connected five seconds after the connect began (a connect that hangs):
    // connect again.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (socket_->state() != QAbstractSocket::ConnectedState) ConnectFingerprintServer();
    });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // The introduction goes first, then what was asked while the connection was being made.
        if (messages_.settings().newer) send(messages_.introduction(), false);
        // The list is moved out before the loop because send can itself add to waiting_, which
        // would upset a loop running over it.
        const std::vector<std::pair<QByteArray, bool>> waiting = std::move(waiting_);
        waiting_.clear();
        for (const auto& [message, logged] : waiting) send(message, logged);
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { received(socket_->readAll()); });
    // A failed connect or a dropped line is not reported: the timer connects again.
    connect(socket_, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError error) {
        qCDebug(lcDesk) << "fingerprint server connection:" << error;
    });
}

FingerServerClient::~FingerServerClient() {
    // The comparison keeps another client that has been registered since from being cleared along
    // with this one.
    if (gClient == this) gClient = nullptr;
}

// random_ is passed on again so that a replaced id source survives the change. An open connection
// is left alone: a new host or port counts from the next connect.
void FingerServerClient::setSettings(FingerServerSettings settings) { messages_ = FingerMessages(std::move(settings), random_); }

void FingerServerClient::setRandomIds(std::function<QString()> random) {
    random_ = std::move(random);
    messages_ = FingerMessages(messages_.settings(), random_);
}

bool FingerServerClient::connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void FingerServerClient::debug(const QString& line) const {
    if (hooks_.debug) hooks_.debug(line);
}

// The order matters: the old connection is dropped first, then its half-read frame and waiting
// messages, so nothing of them mixes with the new stream. Starting the timer again counts the five
// seconds from this attempt.
void FingerServerClient::ConnectFingerprintServer() {
    socket_->abort();
    buffer_ = FingerFrameBuffer();
    waiting_.clear();
    const int port = messages_.settings().port;
    // Checked before the cast, because quint16 would wrap a number such as 65537 to 1. The timer
    // is not started on this path.
    if (port < 1 || port > 65535) {
        qCWarning(lcDesk) << "the fingerprint server's port" << port << "is no TCP port: no connection is made";
        return;
    }
    socket_->connectToHost(messages_.settings().host, quint16(port));
    timer_->start();
}

// Must come before send, since connecting empties waiting_. An attempt under way is left alone, so
// that messages already waiting for it are kept.
void FingerServerClient::connectWhenDown() {
    if (socket_->state() == QAbstractSocket::UnconnectedState) ConnectFingerprintServer();
}

// After connectWhenDown the socket is normally still connecting, so a request is queued. If it is
// still unconnected, as with a port out of range, the message is dropped without a report.
void FingerServerClient::send(const QByteArray& message, bool logged) {
    if (socket_->state() == QAbstractSocket::UnconnectedState) return;
    // Asked while the connection is still being made: it goes out once the connection stands,
    // after the introduction (a new connect drops it).
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        waiting_.emplace_back(message, logged);
        return;
    }
    socket_->write(message);
    if (logged) debug(QStringLiteral("<-") + latin(message));
}

// The mode is cleared before the window opens, so the next result is only looked up and not
// stored.
void FingerServerClient::ActivateFingerprintMatching(int x, int y) {
    enrolMode_ = false;
    connectWhenDown();
    send(messages_.identificationWindow(x, y), messages_.settings().newer);
}

void FingerServerClient::ActivateFingerprintEnrolment(const QString& kelvoId) {
    enrolMode_ = true;
    connectWhenDown();
    // An id that a frame cannot carry is left out, and the enrolment window still opens without
    // it.
    send(messages_.enrolmentWindow(FingerMessages::safeId(kelvoId) ? kelvoId : QString()), messages_.settings().newer);
}

void FingerServerClient::DeactivateFingerprintReader() {
    connectWhenDown();
    send(messages_.closeWindow(), false);
}

void FingerServerClient::SendFingerprintCleanup(const QString& kelvoId) {
    enrolMode_ = true;
    // Here an unfit id stops the message altogether, as a cleanup has no meaning without its id.
    if (!FingerMessages::safeId(kelvoId)) return;
    connectWhenDown();
    send(messages_.cleanup(kelvoId));
}

void FingerServerClient::SendReaderDisplayText(int comPort, const QString& text) {
    for (const QByteArray& m : messages_.displayLines(requestSender_, comPort, text)) send(m);
}

void FingerServerClient::sendPermissionAnswer(const QByteArray& body) { send(messages_.permissionAnswer(requestSender_, body)); }

void FingerServerClient::received(const QByteArray& bytes) {
    // feed returns its frames as a separate list, so a handler that reconnects and resets buffer_
    // does not disturb this loop.
    for (const QByteArray& frame : buffer_.feed(bytes)) handleFrame(frame);
}

void FingerServerClient::handleFrame(const QByteArray& bytes) {
    debug(latin(bytes));
    const std::optional<FingerFrame> f = ParseFingerFrame(bytes);
    if (!f) return;
    const QString& body = f->body;
    if (body.startsWith(QStringLiteral("?NAME"))) send(messages_.nameAnswer());
    // This return must stay ahead of the acknowledgement below; otherwise an acknowledgement would
    // itself be acknowledged, and two such peers would go on without end.
    if (body.startsWith(QStringLiteral("=ANSWER"))) return;
    if (messages_.settings().newer) send(messages_.acknowledgement(f->sender, f->id));
    if (body.startsWith(QStringLiteral("?ASK4PERMISSION:"))) {
        // Set before the decision runs, because both the answer and the display text take their
        // destination from it.
        requestSender_ = f->sender;
        ReaderAccessHooks hooks = hooks_.accessHooks ? hooks_.accessHooks() : ReaderAccessHooks{};
        // Only hooks left empty are filled in, so an answer or display function supplied by
        // accessHooks takes precedence.
        if (!hooks.sendAnswer) hooks.sendAnswer = [this](const QByteArray& answer) { sendPermissionAnswer(answer); };
        if (!hooks.sendDisplayText) hooks.sendDisplayText = [this](int readerId, const QString& text) {
            // Caught inside the hook, so a display port that cannot be read does not break off the
            // access decision that called it.
            try {
                SendReaderDisplayText(ReaderDisplayPort(data_, readerId), text);
            } catch (const DbError& e) {
                logError(e, lcDesk(), QStringLiteral("the reader's display port was not read"));
            }
        };
        try {
            CheckFingerAccess(data_, body, ReaderAccessSettings::workstation(), hooks);
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the fingerprint reader's request was not decided"));
        }
        return;
    }
    // The older key includes the scanner's name, so results of other scanners do not match. With
    // scanner "KELVO3", the body "!FISFOUND:KELVO3,77,1234" leaves "77,1234" for handleResult.
    const QString key = messages_.settings().newer ? kFound : QStringLiteral("!FISFOUND:") + messages_.settings().scanner + QLatin1Char(',');
    if (body.startsWith(QStringLiteral("!CLOSE"))) {
        handleClose();
        return;
    }
    if (body.startsWith(QStringLiteral("!NOTFOUND"))) {
        dispatch_.notFound(FingerSource::Server);
        return;
    }
    if (body.startsWith(key)) handleResult(body.mid(key.size()), false);
    else if (body.startsWith(kExist)) handleResult(body.mid(kExist.size()), true);
}

// The identification window is opened again only when the check-in screen is absent and the
// register or manual access screen is there; the screens are raised in either case.
void FingerServerClient::handleClose() {
    const FingerScreens& s = dispatch_.screens();
    if (!s.checkinByNumber.there()) {
        if (s.cashRegisterByNumber.there() || s.manualAccessShowMember.there()) ActivateFingerprintMatching(0, 0);
    }
    if (hooks_.raiseScreens) hooks_.raiseScreens();
}

// Returns true only when the finger was stored, and handleResult goes on to the lookup only then.
bool FingerServerClient::enrol(const QString& finger, const QString& person, bool exist) {
    if (finger.isEmpty() || person.isEmpty() || !FingerMessages::safeId(finger) || !FingerMessages::safeId(person)) return false;
    // With the re-enrol flag on, its number is used even when it is 0, which ends in false; there
    // is no fallback to the current member.
    const int target = reEnrolFlag_ ? reEnrolNumber_ : (hooks_.currentMember ? hooks_.currentMember() : 0);
    if (target <= 0) return false;
    try {
        // A number returned here means the finger was not enrolled for the target; that member's
        // details go into the message. A failed query for those details lands in the same catch as
        // a failed store.
        if (const std::optional<int> owner = EnrolKelvoFinger(data_, target, finger, person, exist)) {
            QSqlQuery q = execSql(data_.database(), QStringLiteral("SELECT IDMethod, Lastname FROM Members WHERE Number = ?"), {*owner});
            QString idMethod, lastname;
            if (q.next()) idMethod = q.value(0).toString(), lastname = q.value(1).toString();
            // Both values go in through one arg call, so a "%2" inside the first is not replaced
            // by the second.
            if (hooks_.showMessage) hooks_.showMessage(GetMessageText(341).arg(idMethod, lastname));
            return false;
        }
    } catch (const DbError& e) {
        logError(e, lcDesk(), QStringLiteral("the enrolled finger was not stored"));
        if (hooks_.showMessage) hooks_.showMessage(GetMessageText(kMsgFingerNotStored));
        return false;
    }
    if (hooks_.enrolled) hooks_.enrolled(target);
    return true;
}

// The sets order the two fields differently. "12,34,5" is person 12 and finger 34 in the newer
// set, finger 12 and person 34 in the older; whatever follows the second comma is ignored.
void FingerServerClient::handleResult(const QString& args, bool exist) {
    const qsizetype comma = args.indexOf(QLatin1Char(','));
    const QString field1 = comma < 0 ? args : args.left(comma);
    QString field2 = comma < 0 ? QString() : args.mid(comma + 1);
    if (const qsizetype c2 = field2.indexOf(QLatin1Char(',')); c2 >= 0) field2.truncate(c2);
    const bool newer = messages_.settings().newer;
    const QString person = newer ? field1 : field2;
    const QString finger = newer ? field2 : field1;
    // After a successful store the code runs on to the lookup, so the newly enrolled member is
    // also handed to the screens. The mode stays on, and a following result is treated as an
    // enrolment too.
    if (enrolMode_) {
        if (person.isEmpty() || finger.isEmpty()) return;
        if (!enrol(finger, person, exist)) return;
    }
    // Stays 0 when the lookup fails, so a database error is handled like an unknown finger.
    int number = 0;
    try {
        number = FindKelvoMember(data_, finger, person);
    } catch (const DbError& e) {
        logError(e, lcDesk(), QStringLiteral("the identified finger was not looked up"));
    }
    if (number != 0) {
        // When the dispatch returns true for an unknown finger, the identification window is
        // opened again for another try.
        dispatch_.found(QString::number(number), FingerSource::Server);
    } else if (dispatch_.notFound(FingerSource::Server)) {
        ActivateFingerprintMatching(0, 0);
    }
    if (hooks_.raiseScreens) hooks_.raiseScreens();
}

}  // namespace vd
