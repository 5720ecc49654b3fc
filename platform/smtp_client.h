#pragma once
// Handing messages to the club's mail server over SMTP. One client works for one run: the
// libcurl client keeps its connection open between messages and closes it when it goes.
// The password is handed to libcurl only; it is never logged, and the answers kept are the
// server's own lines, never what was sent.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace vd {

struct SmtpAccount {
    // The server as the setting holds it: "host", "host:port", "smtp://host[:port]" or
    // "smtps://host[:port]" (TLS from the start; port 465 alone means that too).
    QString server;
    QString user;
    QString password;
    int timeoutSeconds = 60;
};

enum class SmtpOutcome {
    Sent,        // the server took the message (2xx after the data)
    Transient,   // refused for now (4xx) or not reached: try again later
    Permanent,   // refused (5xx) or not sendable: do not try again
    Uncertain,   // the message went out but its answer never came: it may have arrived
};

struct SmtpResult {
    SmtpOutcome outcome = SmtpOutcome::Transient;
    int code = 0;  // the server's last reply code; 0 when none came
    QString text;  // the server's last reply line, or what went wrong on the way
    // The server is out of reach or refuses the account: nothing else goes this run.
    bool serverUnavailable = false;
};

class SmtpClient {
public:
    virtual ~SmtpClient() = default;
    // One message to one recipient; `message` is the whole RFC 5322 text with CRLF line ends
    // (the transport adds the dots SMTP needs before lines that start with one).
    virtual SmtpResult send(const QString& envelopeFrom, const QString& recipient, const QByteArray& message) = 0;
};

// The SMTP URL of a server setting; empty when the setting names none or another scheme.
QString SmtpUrl(const QString& server);
// Whether a connection must be encrypted before anything is sent: always when an account's
// password goes over it, unless the server is this machine itself.
bool SmtpNeedsTls(const QString& url, bool withAccount);

class CurlSmtpClient : public SmtpClient {
public:
    explicit CurlSmtpClient(SmtpAccount account);
    ~CurlSmtpClient() override;
    CurlSmtpClient(const CurlSmtpClient&) = delete;
    CurlSmtpClient& operator=(const CurlSmtpClient&) = delete;
    SmtpResult send(const QString& envelopeFrom, const QString& recipient, const QByteArray& message) override;

private:
    SmtpAccount account_;
    QString url_;
    void* curl_ = nullptr;  // the CURL handle, kept so that its connection serves the next message
};

// A stand-in for tests: records what it was given and answers from a list (then 250).
class RecordingSmtpClient : public SmtpClient {
public:
    struct Sent {
        QString from, to;
        QByteArray message;
    };
    std::vector<Sent> sent;
    std::vector<SmtpResult> answers;  // taken from the front, one per send
    SmtpResult send(const QString& envelopeFrom, const QString& recipient, const QByteArray& message) override;
};

}  // namespace vd
