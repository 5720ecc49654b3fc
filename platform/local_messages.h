#pragma once
// Messages between the desk program and the support agent on the same computer: each program
// listens on a local socket of its own and the other sends it a message name. The sockets lie
// in a folder of the user's runtime folder that only the user may enter (mode 0700), the
// socket files are for the user alone, and a connection from a process of another user is
// refused, so no other account can close or steer the programs.
//
// A message is its name on one line (UTF-8, ending in a line feed). Only the known names are
// delivered; anything else is dropped.
#include <QLocalServer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QLocalSocket;

namespace vd {

// The support agent asks the desk program to close.
inline constexpr char WM_CLOSE_VELM[] = "WM_CLOSE_VELM";
// The desk program tells the support agent to close, to hide or to show its window.
inline constexpr char WM_CLOSE_SUPPORT[] = "WM_CLOSE_SUPPORT";
inline constexpr char WM_HIDE_SUPPORT[] = "WM_HIDE_SUPPORT";
inline constexpr char WM_SHOW_SUPPORT[] = "WM_SHOW_SUPPORT";
// The federation's mail-scan tool tells the desk program that it has filed the received sets
// (the program of the other system posted WM_USER + 518 for it).
inline constexpr char WM_KRB_MAIL[] = "WM_KRB_MAIL";
const QStringList& localMessageNames();
// The key-reader program hands the desk program a key number: "WM_TGYM_KEY <number>", the
// number a whole number from 0 up.
inline constexpr char WM_TGYM_KEY[] = "WM_TGYM_KEY";

// The fingerprint program hands the desk program its result: "WM_FINGER_MEMBER <number>", the
// number a whole number, below 1 for nobody identified; "WM_FINGER_BUSY" while it searches.
inline constexpr char WM_FINGER_MEMBER[] = "WM_FINGER_MEMBER";
inline constexpr char WM_FINGER_BUSY[] = "WM_FINGER_BUSY";

// The listening names of the two programs.
inline constexpr char kDeskEndpoint[] = "veldesk";
inline constexpr char kSupportEndpoint[] = "velhelp";

// The folder of the sockets: the private runtime folder ("veldesk-<uid>" in the runtime folder,
// made with mode 0700; see privateRuntimeFolder). Empty when it cannot be made private (it
// exists with other rights or belongs to someone else).
QString localMessageFolder(const QString& runtimeFolder);
// The socket path of an endpoint.
QString localMessageSocket(const QString& runtimeFolder, const QString& endpoint);

class LocalMessageServer : public QObject {
    Q_OBJECT
public:
    explicit LocalMessageServer(QObject* parent = nullptr);
    ~LocalMessageServer() override;

    // Starts listening on the endpoint; false when the socket folder is not private or the
    // socket cannot be made. A socket left by a program that ended is replaced.
    bool listen(const QString& runtimeFolder, const QString& endpoint);
    QString socketPath() const;
    void close();

signals:
    // A known message from a process of the same user.
    void messageReceived(const QString& name);
    // A key number from the key-reader program (WM_TGYM_KEY).
    void keyNumberReceived(qint64 number);
    // The fingerprint program's result (WM_FINGER_MEMBER) and its busy notice (WM_FINGER_BUSY).
    void fingerMemberReceived(qint64 number);
    void fingerBusyReceived();

private:
    void onNewConnection();
    void readFrom(QLocalSocket* socket);

    QLocalServer server_;
};

// Sends one message to an endpoint and waits until it is written; false when nobody listens,
// the name is not a known message, or the socket folder is not private.
bool sendLocalMessage(const QString& runtimeFolder, const QString& endpoint, const QString& name, int timeoutMs = 2000);

// The handle a helper program is started with to answer on an endpoint: "<endpoint>@<runtime
// folder>". Empty when the endpoint is not a plain name.
QString localMessageHandle(const QString& runtimeFolder, const QString& endpoint);
// Sends one message to the endpoint a handle names; false as sendLocalMessage, and for a handle
// that is not one.
bool sendLocalMessageToHandle(const QString& handle, const QString& name, int timeoutMs = 2000);

// Sends a key number (WM_TGYM_KEY) to an endpoint; false as sendLocalMessage, and for a
// negative number.
bool sendLocalKeyNumber(const QString& runtimeFolder, const QString& endpoint, qint64 number, int timeoutMs = 2000);

// The fingerprint program's messages, sent to the endpoint a handle names; false as
// sendLocalMessageToHandle.
bool sendLocalFingerMember(const QString& handle, qint64 number, int timeoutMs = 2000);
bool sendLocalFingerBusy(const QString& handle, int timeoutMs = 2000);

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long peerUserId(qintptr socketDescriptor);

}  // namespace vd
