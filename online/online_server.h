#pragma once
// The HTTP server of the member portal and the club's pages: it listens on one address and
// port, serves each request on a worker thread of its own with its own connection to the club
// database, and answers the JSON methods of its paths. The window's side (the label, the
// retries) drives it through this class.
#include <QObject>
#include <QString>
#include <memory>

namespace vd {
class TData;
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

class OnlineServer : public QObject {
    Q_OBJECT
public:
    explicit OnlineServer(TData& data, QObject* parent = nullptr);
    ~OnlineServer() override;

    // Binds and starts listening (a running server is stopped first). False with the reason
    // when the address, port or TLS files cannot be used.
    bool start(const ServerBinding& binding, QString* error = nullptr);
    void stop();
    bool active() const;
    const ServerBinding& binding() const;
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
