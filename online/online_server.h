#pragma once
// The HTTP server of the member portal and the club's pages: it listens on one address and
// port, serves each request on a worker thread of its own with its own connection to the club
// database, and answers the JSON methods of its paths. The window's side (the label, the
// retries) drives it through this class.
#include "online/method_registry.h"

#include <QObject>
#include <QString>
#include <memory>

namespace vd {
class TData;
struct WorkstationSettings;
}

namespace vd::online {

// Where and how the server listens. Plain HTTP only on a loopback address; any other address
// needs the certificate and key files (TLS).
struct ServerBinding {
    QString address = QStringLiteral("127.0.0.1");
    int port = 4567;
    QString certificateFile;
    QString keyFile;
};

// The binding the settings give: ListenIP, ListenPort, InternetCertFile, InternetKeyFile.
ServerBinding BindingFromSettings(const WorkstationSettings& settings);

// How much the server takes: worker threads, the size of a request, the request rate per caller
// (a token bucket per peer address and per logged-in member), failed log-ins per user name and
// per address within a window, and how long a token lives unused.
struct ServerLimits {
    int workers = 8;
    RequestLimits request;
    double requestsPerSecond = 20;
    double requestBurst = 40;
    int failedLogins = 5;
    int failedLoginWindowSeconds = 15 * 60;
    int tokenIdleSeconds = 30 * 60;
    int readTimeoutSeconds = 5;
    // A streamed reply not taken up within this time is cut: a caller reading slowly must not
    // hold a worker and its connection for ever.
    int streamSeconds = 300;
};

// Stopped (or destroyed) before the data module closes: its workers use their own connections
// of that module.
class OnlineServer : public QObject {
    Q_OBJECT
public:
    explicit OnlineServer(TData& data, QObject* parent = nullptr);
    // With another table of methods and other limits (the tests').
    OnlineServer(TData& data, MethodRegistry methods, const ServerLimits& limits, QObject* parent = nullptr);
    ~OnlineServer() override;

    // Binds and starts listening (a running server is stopped first). False with the reason
    // when the address, port or TLS files cannot be used. Port 0 takes a free port, which
    // binding() then holds. The workers read a copy of ws() taken here; the log is purged here
    // and every day while the server runs.
    bool start(const ServerBinding& binding, QString* error = nullptr);
    void stop();
    bool active() const;
    const ServerBinding& binding() const;
    // Returns once the log rows of the requests answered so far are written (they are written
    // behind the answers).
    void flushLog();
    // Requests received since the last call (the per-minute figure).
    int takeRequestCount();

signals:
    // A request was answered and logged (queued to the window's thread).
    void requestServed(const QString& method);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The label of the login form: "Internet module on. " + address + ":" + port, followed by
// " not connected" while the server is down.
QString InternetLabelText(const ServerBinding& binding, bool active);

}  // namespace vd::online
