#include "agenda/mail_message.h"

#include "agenda/mail_groups.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vd {

namespace {

constexpr int kLineLimit = 78;  // header lines, as RFC 5322 recommends
constexpr int kQpLimit = 76;    // quoted-printable and base64 lines, as MIME demands
const QByteArray kCrlf = QByteArrayLiteral("\r\n");
// Neither quoted-printable nor base64 text can hold "=_", so the boundary never occurs in a part.
const QByteArray kBoundary = QByteArrayLiteral("=_veldesk-part");

// Line breaks become one blank; other control characters go; the ends are trimmed.
QString headerSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool lastBreak = false;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            if (!lastBreak) out += u' ';
            lastBreak = true;
            continue;
        }
        lastBreak = false;
        if (c == u'\t') out += u' ';
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            continue;
        else out += c;
    }
    return out.trimmed();
}

bool plainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// Encoded words ("=?UTF-8?B?...?=") for `text`, each on a line of its own after the first,
// each line within the limit; `used` is what the first line holds already. Returns the last
// line's length through `lastLine`. Characters are never split between two words.
QByteArray encodedWords(const QString& text, int used, int* lastLine) {
    const QByteArray prefix = QByteArrayLiteral("=?UTF-8?B?");
    const QByteArray suffix = QByteArrayLiteral("?=");
    QByteArray out;
    int lineUsed = used;
    const QByteArray utf8 = text.toUtf8();
    int pos = 0;
    bool first = true;
    while (pos < utf8.size()) {
        const int budget = std::max(8, kLineLimit - lineUsed - int(prefix.size() + suffix.size()));
        const int maxBytes = std::max(3, budget / 4 * 3);
        int end = std::min<int>(utf8.size(), pos + maxBytes);
        // Back off to the start of a character (never inside a UTF-8 sequence).
        while (end < utf8.size() && end > pos + 1 && (uchar(utf8[end]) & 0xC0) == 0x80) --end;
        const QByteArray word = prefix + utf8.mid(pos, end - pos).toBase64() + suffix;
        if (!first) {
            out += "\r\n ";
            lineUsed = 1;
        }
        out += word;
        lineUsed += int(word.size());
        pos = end;
        first = false;
        // The next word starts a new line.
        if (pos < utf8.size()) lineUsed = 1;
    }
    if (lastLine) *lastLine = lineUsed;
    return out;
}

// Plain ASCII folded at blanks; empty when a word would not fit a line (then it is encoded).
QByteArray foldedAscii(const QString& text, int used, int* lastLine) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QByteArray out;
    int lineUsed = used;
    bool first = true;
    for (const QString& w : words) {
        if (w.size() > kLineLimit - 2) return {};
        if (!first && lineUsed + 1 + w.size() > kLineLimit) {
            out += "\r\n";
            lineUsed = 0;
        }
        if (!first || lineUsed == 0) {
            out += ' ';
            ++lineUsed;
        }
        out += w.toLatin1();
        lineUsed += int(w.size());
        first = false;
    }
    if (lastLine) *lastLine = lineUsed;
    return out;
}

// An unstructured header text (the subject): folded ASCII when that is enough, else encoded words.
QByteArray headerText(const QString& raw, int used, int* lastLine) {
    const QString text = headerSafe(raw);
    if (plainAscii(text) && !text.contains(QStringLiteral("=?"))) {
        QByteArray folded = foldedAscii(text, used, lastLine);
        if (!folded.isEmpty() || text.isEmpty()) {
            // foldedAscii puts no blank before the first word; the caller wrote "Name: ".
            return folded;
        }
    }
    return encodedWords(text, used, lastLine);
}

// A mailbox: `name <address>`, the name quoted when it is plain ASCII and fits, else encoded words.
QByteArray mailbox(const QString& rawName, const QString& address, int used) {
    const QString name = headerSafe(rawName);
    const QByteArray addr = "<" + address.toLatin1() + ">";
    if (name.isEmpty()) return address.toLatin1();
    QByteArray out;
    int last = used;
    if (plainAscii(name) && !name.contains(QStringLiteral("=?"))) {
        QString quoted = name;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        quoted = u'"' + quoted + u'"';
        if (used + quoted.size() <= kLineLimit) {
            out = quoted.toLatin1();
            last = used + int(quoted.size());
        }
    }
    if (out.isEmpty()) out = encodedWords(name, used, &last);
    if (last + 1 + addr.size() > kLineLimit) out += "\r\n " + addr;
    else out += " " + addr;
    return out;
}

QByteArray rfc5322Date(const QDateTime& when) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    const int abs = std::abs(offset);
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(abs / 60, 2, 10, QLatin1Char('0'))
        .arg(abs % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (int i = 0; i < b64.size(); i += kQpLimit) out += b64.mid(i, kQpLimit) + kCrlf;
    return out;
}

// A file name as a MIME parameter: quoted when plain ASCII and short, else RFC 2231 pieces of
// UTF-8 in percent form ("name*0*=UTF-8''...; name*1*=...").
QByteArray nameParameter(const char* key, const QString& rawName) {
    QString name = headerSafe(rawName);
    name.remove(u'"').remove(u'\\');
    if (plainAscii(name) && name.size() <= 60) return QByteArray(key) + "=\"" + name.toLatin1() + "\"";
    const QByteArray pct = name.toUtf8().toPercentEncoding();
    QByteArray out;
    int piece = 0;
    for (int pos = 0; pos < pct.size(); ++piece) {
        int end = std::min<int>(pct.size(), pos + 60);
        // Never split a %XX triple.
        if (end < pct.size()) {
            if (pct[end - 1] == '%') end -= 1;
            else if (end >= 2 && pct[end - 2] == '%') end -= 2;
        }
        if (piece > 0) out += ";\r\n ";
        out += QByteArray(key) + "*" + QByteArray::number(piece) + "*=" + (piece == 0 ? "UTF-8''" : "") + pct.mid(pos, end - pos);
        pos = end;
    }
    return out;
}

}  // namespace

bool IsSendableMailAddress(const QString& address) {
    if (address.isEmpty() || address.size() > 254) return false;
    static const QString refused = QStringLiteral("<>,;:\"()[]\\ ");
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || refused.contains(c)) return false;
    }
    const int at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1) return false;
    const QString domain = address.mid(at + 1);
    return domain.contains(u'.') && !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.contains(QStringLiteral(".."));
}

QByteArray EncodeMailHeaderText(const QString& text, int firstLineUsed) {
    return headerText(text, firstLineUsed, nullptr);
}

QByteArray EncodeQuotedPrintable(const QByteArray& utf8) {
    // Line ends of any kind become CRLF; each line is encoded on its own.
    QByteArray normal = utf8;
    normal.replace("\r\n", "\n").replace('\r', '\n');
    const QList<QByteArray> lines = normal.split('\n');
    QByteArray out;
    static const char hex[] = "0123456789ABCDEF";
    for (int li = 0; li < lines.size(); ++li) {
        const QByteArray& line = lines[li];
        int used = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line[i]);
            const bool last = i == line.size() - 1;
            QByteArray token;
            if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last)) token = QByteArray(1, char(b));
            else token = QByteArray("=") + hex[b >> 4] + hex[b & 15];
            // A soft break ("=") keeps every line within 76 characters.
            if (used + token.size() > kQpLimit - 1) {
                out += "=\r\n";
                used = 0;
            }
            out += token;
            used += int(token.size());
        }
        if (li < lines.size() - 1) out += kCrlf;
    }
    return out;
}

BuiltMailMessage BuildMailMessage(const MailMessageParts& p) {
    if (!IsSendableMailAddress(p.fromAddress)) return {{}, QStringLiteral("return address not usable: ") + headerSafe(p.fromAddress)};
    if (!IsSendableMailAddress(p.toAddress)) return {{}, QStringLiteral("recipient address not usable: ") + headerSafe(p.toAddress)};
    QByteArray m;
    m += "From: " + mailbox(p.fromName, p.fromAddress, 6) + kCrlf;
    m += "To: " + mailbox(p.toName, p.toAddress, 4) + kCrlf;
    const QByteArray subject = headerText(p.subject, 9, nullptr);
    m += "Subject:" + (subject.startsWith(' ') || subject.isEmpty() ? subject : " " + subject) + kCrlf;
    m += "Date: " + rfc5322Date(p.date) + kCrlf;
    m += "Message-ID: <" + p.messageId.toLatin1() + ">" + kCrlf;
    m += "MIME-Version: 1.0" + kCrlf;
    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    QByteArray body = EncodeQuotedPrintable(p.body.toUtf8());
    if (!body.endsWith(kCrlf)) body += kCrlf;
    if (p.attachmentName.isEmpty()) {
        m += textHeaders + kCrlf + body;
        return {m, {}};
    }
    m += "Content-Type: multipart/mixed; boundary=\"" + kBoundary + "\"" + kCrlf + kCrlf;
    m += "--" + kBoundary + kCrlf + textHeaders + kCrlf + body;
    m += "--" + kBoundary + kCrlf;
    const QString type = p.attachmentType.isEmpty() ? MailAttachmentType(p.attachmentName) : p.attachmentType;
    m += "Content-Type: " + type.toLatin1() + ";\r\n " + nameParameter("name", p.attachmentName) + kCrlf;
    m += "Content-Transfer-Encoding: base64" + kCrlf;
    m += "Content-Disposition: attachment;\r\n " + nameParameter("filename", p.attachmentName) + kCrlf + kCrlf;
    m += base64Lines(p.attachmentData);
    m += "--" + kBoundary + "--" + kCrlf;
    return {m, {}};
}

QString MailQueueMessageId(int row, int member, const QString& returnAddress, const QString& fallbackHost) {
    const int at = returnAddress.lastIndexOf(u'@');
    QString domain = at >= 0 ? returnAddress.mid(at + 1) : QString();
    const auto clean = [](const QString& text) {
        QString out;
        for (const QChar c : text)
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-') out += c;
        while (out.startsWith(u'.')) out.remove(0, 1);
        while (out.endsWith(u'.')) out.chop(1);
        return out;
    };
    domain = clean(domain);
    if (domain.isEmpty()) domain = clean(fallbackHost);
    if (domain.isEmpty()) domain = QStringLiteral("localhost");
    return QStringLiteral("mailqueue-%1.%2@%3").arg(row).arg(member).arg(domain);
}

QString QueuedAttachmentName(const QString& fname) {
    return fname.startsWith(QStringLiteral(";;")) ? fname.mid(2) : fname;
}

// The mailing screen's rule for what may be read from the folder: a plain name of an allowed
// type, a file of the folder itself.
QString QueuedAttachmentPath(const QString& folder, const QString& fname) {
    return MailAttachmentPath(folder, QueuedAttachmentName(fname).trimmed());
}

QString MailAttachmentType(const QString& name) {
    static const std::pair<const char*, const char*> types[] = {
        {"pdf", "application/pdf"},   {"rtf", "application/rtf"},   {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"txt", "text/plain"},        {"htm", "text/html"},         {"html", "text/html"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},       {"png", "image/png"},
        {"gif", "image/gif"},         {"zip", "application/zip"},
    };
    const QString ext = QFileInfo(name).suffix().toLower();
    for (const auto& [e, t] : types)
        if (ext == QLatin1String(e)) return QString::fromLatin1(t);
    return QStringLiteral("application/octet-stream");
}

}  // namespace vd
