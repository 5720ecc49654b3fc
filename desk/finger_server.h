#pragma once
// The client of the fingerprint server (KELVO): one TCP connection to IPAddress:Port, tried
// again every 5 seconds while it is down. Over it the desk opens the server's identification
// and enrolment windows, stores enrolments in the KELVO table, hands identified members to the
// open screens (finger_dispatch.h), answers the readers' permission requests with the reader
// access decision and shows texts on a reader's display.
//
// A message is "T:dest-F:sender-M:body-A:id}". The stream is cut into frames at "}", however
// the reads split or join them; keywords count only at the start of a frame's body, and a body
// ends at the frame's last "-A:", so a message id never becomes part of a finger id.
#include "desk/finger_dispatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;
class QTimer;

namespace vd {

class TData;
struct ReaderAccessHooks;

// Cuts a byte stream into frames that end at "}". A frame grown beyond kMaxFrame without its end
// is dropped whole, up to and with its "}", so a peer that never ends a frame cannot fill the
// memory and the tail of a dropped frame is never taken for a frame of its own.
class FingerFrameBuffer {
public:
    static constexpr int kMaxFrame = 4096;
    // The frames completed by these bytes, each with its "}".
    std::vector<QByteArray> feed(const QByteArray& bytes);
    const QByteArray& pending() const { return buffer_; }

private:
    QByteArray buffer_;
    bool dropping_ = false;  // inside a frame that grew too long, until its "}"
};

struct FingerFrame {
    QString destination, sender, body, id;
};
// The parts of one frame (Latin-1); nothing when it has no "-M:".
std::optional<FingerFrame> ParseFingerFrame(const QByteArray& frame);
// The characters after the first "-F:" up to the next "-"; empty without "-F:".
QString GetFingerMessageSender(const QString& msg);
// The characters after the first "-A:" up to the next "}"; empty without "-A:".
QString GetFingerMessageArgument(const QString& msg);
// The language argument of the activate messages: "NL", "FR", else "ENG".
QString GetFingerprintLanguageCode(const QString& language);
// Each character as two upper-case hex digits of its (Latin-1) code.
QString TextToHexDigits(const QString& text);
// The older set's one fixed message number.
inline constexpr char kFingerFixedMessageId[] = "20061231";

struct FingerServerSettings {
    bool newer = false;         // KELVONew
    QString host = QStringLiteral("127.0.0.1");
    int port = 1000;
    QString central = QStringLiteral("CSMODULE");  // SC
    QString scanner = QStringLiteral("KELVO3");    // ScannerName
    QString module;                                // KELVOModuleName
    QString language = QStringLiteral("English");  // the interface language
    static FingerServerSettings workstation();
};

// The outgoing texts of both sets. `random` gives the id of the messages that carry a fresh one.
class FingerMessages {
public:
    FingerMessages(FingerServerSettings settings, std::function<QString()> random = {});
    QByteArray introduction() const;
    QByteArray nameAnswer() const;
    QByteArray acknowledgement(const QString& sender, const QString& id) const;
    QByteArray identificationWindow(int x, int y) const;
    QByteArray enrolmentWindow(const QString& kelvoId) const;
    QByteArray closeWindow() const;
    QByteArray cleanup(const QString& kelvoId) const;
    QByteArray permissionAnswer(const QString& sender, const QByteArray& body) const;
    // The two display messages of a reader's serial display on `comPort`.
    std::vector<QByteArray> displayLines(const QString& station, int comPort, const QString& text) const;
    const FingerServerSettings& settings() const { return s_; }
    // An id a frame can carry: without "}" and without a field mark ("-A:" and the like).
    static bool safeId(const QString& id);

private:
    QString randomId() const;
    QByteArray frame(const QString& dest, const QString& body, const QString& id) const;
    FingerServerSettings s_;
    std::function<QString()> random_;
};

// What the client reaches besides the socket; each may be left empty.
struct FingerServerHooks {
    // The member the plain enrol is for (the member page's member); 0 none.
    std::function<int()> currentMember;
    // A message box with an OK button (message 341, already formatted).
    std::function<void(const QString& text)> showMessage;
    // A finger was stored for the member (the member page hides its enrol button).
    std::function<void(int member)> enrolled;
    // The reader access decision's hooks for a permission request (relays); the client adds
    // its own answer and display.
    std::function<ReaderAccessHooks()> accessHooks;
    // This program is not the active one: bring the check-in screen, else the register, to
    // the front.
    std::function<void()> raiseScreens;
    // Each text received and each one sent (debugKELVO.txt).
    std::function<void(const QString& line)> debug;
};

class FingerServerClient : public QObject {
    Q_OBJECT
public:
    FingerServerClient(TData& data, FingerServerSettings settings, FingerDispatch& dispatch, FingerServerHooks hooks = {},
                       QObject* parent = nullptr);
    ~FingerServerClient() override;

    // ConnectFingerprintServer: drops the connection, connects again, starts the retry timer.
    void ConnectFingerprintServer();
    void ActivateFingerprintMatching(int x, int y);
    void ActivateFingerprintEnrolment(const QString& kelvoId);
    void DeactivateFingerprintReader();
    void SendFingerprintCleanup(const QString& kelvoId);
    // The display of the reader whose request is being answered: two lines of 16 characters.
    void SendReaderDisplayText(int comPort, const QString& text);
    // The answer to the permission request being handled.
    void sendPermissionAnswer(const QByteArray& body);

    // The re-enrol action's member (ReEnrolFlag, ReEnrolNumber); the plain enrol clears it.
    void setReEnrol(bool on, int number = 0) { reEnrolFlag_ = on, reEnrolNumber_ = number; }
    bool enrolMode() const { return enrolMode_; }
    bool connected() const;
    void setSettings(FingerServerSettings settings);
    // The ids of the messages that carry a fresh one (a test's fixed ones); default random.
    void setRandomIds(std::function<QString()> random);
    const FingerServerSettings& settings() const { return messages_.settings(); }

    // The bytes of one read (also what tests feed).
    void received(const QByteArray& bytes);
    // One complete frame.
    void handleFrame(const QByteArray& frame);

private:
    void send(const QByteArray& message, bool logged = true);
    void connectWhenDown();
    void handleResult(const QString& body, bool exist);
    void handleClose();
    bool enrol(const QString& finger, const QString& person, bool exist);
    void debug(const QString& line) const;

    TData& data_;
    FingerMessages messages_;
    FingerDispatch& dispatch_;
    FingerServerHooks hooks_;
    QTcpSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    FingerFrameBuffer buffer_;
    std::vector<std::pair<QByteArray, bool>> waiting_;  // asked while connecting: text, logged
    bool enrolMode_ = false;  // FingerEnrolMode
    std::function<QString()> random_;
    bool reEnrolFlag_ = false;
    int reEnrolNumber_ = 0;
    QString requestSender_;  // the reader module of the permission request being handled
};

// The reader's display port (KELVOReaders.ComPort); 0 when the reader has none.
int ReaderDisplayPort(const TData& data, int readerId);

// The program's client while its frame module keeps one, else null.
FingerServerClient* programFingerServer();
void setProgramFingerServer(FingerServerClient* client);
// The program's finger dispatch (the screens fill its destinations); always there.
FingerDispatch& programFingerDispatch();

}  // namespace vd
