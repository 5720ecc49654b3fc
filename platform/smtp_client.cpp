/*
 * Sends one message per call through libcurl and sorts the result into sent, retry later, give up
 * or unknown. The constructor turns the server setting into a URL once; send() makes the handle at
 * first use, sets its options for each message and keeps it for the next. During the transfer
 * readMessage() feeds the text and notes when all of it was taken, while serverLines() collects
 * the replies; both work on locals of send(). That note, libcurl's result and the last reply code
 * then decide the outcome.
 */
#include "platform/smtp_client.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace vd {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const QByteArray* data = nullptr;
    qsizetype pos = 0;
    bool finished = false;  // libcurl has read the whole message
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = up->data->size() - up->pos;
    const qsizetype n = std::min(room, left);
    if (n > 0) memcpy(buffer, up->data->constData() + up->pos, size_t(n));
    up->pos += n;
    // Set with the last byte handed over, not at a later empty read. With a buffer of 65,536
    // bytes, a message of 100,000 goes in two calls, of 65,536 and 34,464, and the second sets it.
    if (up->pos >= up->data->size()) up->finished = true;
    return size_t(n);
}

// Keeps the server's last reply lines; what the client sends (the password among it) is never
// looked at.
int serverLines(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* lines = static_cast<QList<QByteArray>*>(user);
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return 0;
    // Sixteen lines bound the memory; the newest are kept, as the deciding reply comes late.
    if (lines->size() >= 16) lines->removeFirst();
    lines->append(line);
    return 0;
}

// The reply that carried `code` (libcurl's last reply code): after a refusal libcurl still says
// QUIT, whose "221" is not the answer that counts.
QByteArray replyLine(const QList<QByteArray>& lines, long code) {
    const QByteArray prefix = QByteArray::number(code);
    // Searched from the newest back: with code 550 and the lines "550 no such user" and "221 bye",
    // the first is returned.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (code > 0 && it->startsWith(prefix)) return *it;
    return lines.isEmpty() ? QByteArray() : lines.last();
}

}  // namespace

QString SmtpUrl(const QString& server) {
    QString s = server.trimmed();
    QString scheme = QStringLiteral("smtp");
    const int sep = s.indexOf(QStringLiteral("://"));
    if (sep >= 0) {
        scheme = s.left(sep).toLower();
        s = s.mid(sep + 3);
        if (scheme != QStringLiteral("smtp") && scheme != QStringLiteral("smtps")) return {};
    }
    while (s.endsWith(u'/')) s.chop(1);
    // Only a host with an optional port: nothing that would change the request's path or user.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"));
    // The scheme and trailing slashes are gone by now, so a user part, a path or a space makes the
    // setting unusable.
    if (s.isEmpty() || !host.match(s).hasMatch()) return {};
    // The port decides only when no scheme was given: "host:465" becomes smtps, while an explicit
    // smtp scheme stays smtp even on 465.
    if (sep < 0 && s.endsWith(QStringLiteral(":465"))) scheme = QStringLiteral("smtps");
    return scheme + QStringLiteral("://") + s;
}

bool SmtpNeedsTls(const QString& url, bool withAccount) {
    const QString host = QUrl(url).host();
    const bool local = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
    return withAccount && !local;
}

CurlSmtpClient::CurlSmtpClient(SmtpAccount account) : account_(std::move(account)), url_(SmtpUrl(account_.server)) {
    initCurlOnce();
}

CurlSmtpClient::~CurlSmtpClient() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

SmtpResult CurlSmtpClient::send(const QString& envelopeFrom, const QString& recipient, const QByteArray& message) {
    // Reported as transient with the server unavailable, since the fault lies in the setting and
    // not in this message.
    if (url_.isEmpty()) return {SmtpOutcome::Transient, 0, QStringLiteral("no usable SMTP server setting"), true};
    if (!curl_) curl_ = curl_easy_init();
    CURL* c = static_cast<CURL*>(curl_);
    if (!c) return {SmtpOutcome::Transient, 0, QStringLiteral("libcurl could not start"), true};

    const QByteArray url = url_.toUtf8();
    const QByteArray from = "<" + envelopeFrom.toUtf8() + ">";
    const QByteArray to = "<" + recipient.toUtf8() + ">";
    const QByteArray user = account_.user.toUtf8();
    const QByteArray password = account_.password.toUtf8();
    curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
    Upload up{&message, 0, false};
    QList<QByteArray> replies;
    char error[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &up);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // CURLUSESSL_ALL makes the transfer fail when TLS cannot be had, before the password is sent;
    // CURLUSESSL_TRY goes on unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(SmtpNeedsTls(url_, !user.isEmpty()) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(account_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // libcurl calls the debug function only in verbose mode; without this line `replies` would
    // stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, serverLines);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    // The handle keeps pointers to these; none may outlive this call.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(rcpt);

    SmtpResult r;
    r.code = int(code);
    r.text = QString::fromUtf8(replyLine(replies, code));
    if (rc == CURLE_OK) {
        r.outcome = SmtpOutcome::Sent;
        return r;
    }
    // Without a reply the text comes from libcurl: its error buffer, or the general text for `rc`
    // when that is empty.
    if (r.text.isEmpty() || code == 0) r.text = QString::fromUtf8(*error ? error : curl_easy_strerror(rc));
    // Tested before the reply code, so a refused login with 535 counts as transient and does not
    // condemn the message. A timeout after the whole message was read is left out here, as the
    // server may have taken it.
    if (rc == CURLE_LOGIN_DENIED || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST ||
        (rc == CURLE_OPERATION_TIMEDOUT && !up.finished)) {
        // The server as a whole is out of reach or refuses the account: no message goes this run.
        r.outcome = SmtpOutcome::Transient;
        r.serverUnavailable = true;
        return r;
    }
    // If the connection breaks after the whole text was read and the last reply was 354, the
    // go-ahead for the data, the outcome is Uncertain; with part of the text unread it is
    // Transient.
    if (code >= 500) r.outcome = SmtpOutcome::Permanent;
    else if (code >= 400) r.outcome = SmtpOutcome::Transient;
    else r.outcome = up.finished ? SmtpOutcome::Uncertain : SmtpOutcome::Transient;
    return r;
}

SmtpResult RecordingSmtpClient::send(const QString& envelopeFrom, const QString& recipient, const QByteArray& message) {
    SmtpResult r{SmtpOutcome::Sent, 250, QStringLiteral("250 OK"), false};
    if (!answers.empty()) {
        r = answers.front();
        answers.erase(answers.begin());
    }
    // Uncertain counts as sent here too, because such a message may have arrived.
    if (r.outcome == SmtpOutcome::Sent || r.outcome == SmtpOutcome::Uncertain) sent.push_back({envelopeFrom, recipient, message});
    return r;
}

}  // namespace vd
