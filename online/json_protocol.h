#pragma once
// The JSON method protocol of the HTTP server: the request a front-end posts (one JSON object
// holding "method", the method's own keys and "id"), the readers of its values, and the fixed
// envelope every reply is written in. Every value travels as text: numbers sent bare are read
// as their text, keys are found without regard to case and wherever they stand in the object.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>

namespace vd {
class TData;
}

namespace vd::online {

// What a request body may be: at most this many bytes, objects and arrays nested at most this
// deep. A body past either is refused before any handler runs.
struct RequestLimits {
    int maxBodyBytes = 16 * 1024;
    int maxDepth = 8;
};

enum class ReadProblem { None, TooLarge, TooDeep, NotJson };

class JsonRequest {
public:
    JsonRequest() = default;
    // The JSON object of a POST body, sent raw or form-encoded (the body URL-decoded as a whole,
    // or the value of a form field holding the object). `problem` says why nothing was read.
    static JsonRequest read(const QByteArray& body, ReadProblem* problem, const RequestLimits& limits = {});
    // A request of the given values (keys as sent); for tests and callers inside the program.
    static JsonRequest fromValues(const QHash<QString, QString>& values);

    // The value of the key as text, empty when absent: blanks and colons dropped (user names,
    // numbers, dates sent as "2024-03-09 18:30:00" read as "2024-03-09183000").
    QString value(const QString& key) const;
    // The same with blanks kept (names, addresses, descriptions); colons still dropped.
    QString text(const QString& key) const;
    // value() with every "," and "." as the workstation's decimal separator.
    QString number(const QString& key) const;
    // value() as a whole number; 0 when absent or not a whole number.
    int integer(const QString& key) const;
    bool has(const QString& key) const;

    QString method() const { return value(QStringLiteral("method")); }
    QString id() const { return value(QStringLiteral("id")); }

    // The request as it is logged: the object's text with the value of every key whose name
    // holds "password" or "token" replaced by six asterisks.
    QString loggedText() const;

private:
    QHash<QString, QString> values_;  // key upper-cased -> value as sent (first one found)
    QString logged_;
};

// Whether a key's value is kept out of every log: its name holds "password" or "token", in any
// case. The masked value is six asterisks.
bool IsSecretKey(QStringView key);

// Dates and times in request values. ParseRequestDate: exactly ten characters, year 1-4,
// month 6-7, day 9-10; else 2000-01-01. ParseRequestDatePrefix: the same positions in a text
// of at least ten. ParseRequestTime: for a text of at least 16 characters hour 11-12, minute
// 13-14, second 15-16; a shorter text or an impossible time gives 15:07:31. ParseDateDMY: day
// 1-2, month 4-5, year 7-10 of exactly ten; else 2000-01-01.
QDate ParseRequestDate(const QString& text);
QDate ParseRequestDatePrefix(const QString& text);
QTime ParseRequestTime(const QString& text);
QDate ParseDateDMY(const QString& text);
// The time every unreadable request time reads as.
QTime UnreadableRequestTime();
// The time of a slot the portal names: the six digits at 11-16 of a text of at least 16, as
// ParseRequestTime reads them; nothing when the text is shorter, a part is not digits or the
// time is impossible. A slot may start at 15:07:31 and is still booked; a time of "aa" is never
// taken for midnight.
std::optional<QTime> ReadRequestTime(const QString& text);
// The date of a text as ParseRequestDate reads it, or nothing when it cannot be read: not ten
// characters, a part that is not digits, or an impossible date. For the values whose caller must
// tell an unreadable date from 1 January 2000 (a birth date that is required, a start date that
// falls back to another day).
std::optional<QDate> ReadRequestDate(const QString& text);

// The value as a JSON string: double quotes inside become blanks, backslashes and control
// characters are escaped.
QString QuoteJsonValue(const QString& value);
// The value as a JSON string with every special character escaped as the standard has it.
QString JsonString(const QString& value);
// The same appended to `out`, for replies written value by value.
void AppendQuotedJsonValue(QString& out, QStringView value);

// A date of a reply as yyyy-mm-dd whatever the workstation's settings; empty when none.
QString ReplyDate(const QDate& d);
// A stored value as a reply writes it: empty when null, whole numbers by their digits.
QString ReplyValue(const QVariant& v);
// A field's text as the workstation writes it, for the replies that send fields as shown: a date
// in the short date format, a number with up to fifteen significant digits and the workstation's
// decimal separator; empty for no value.
QString FieldDateText(const QDate& d);
QString FieldNumberText(std::optional<double> v);
// The same with the separator read once for the reply (decimalSeparator()).
QString FieldNumberText(std::optional<double> v, QChar separator);
QString FieldIntegerText(std::optional<int> v);

// The envelope: EnvelopeHead(code) + the method's fields + EnvelopeTail(error, id) is
// {"result" :{"json_code" :"6", ... },"error" : "0","id" : "7"}
QString EnvelopeHead(const QString& jsonCode);
QString EnvelopeTail(const QString& error, const QString& id);
// One field of a reply: a comma, the key text as given (with its colon and blanks) and the
// quoted value.
QString ReplyField(const QString& keyText, const QString& value);
// The envelope without method fields; for json_code 0 and 6 an empty "client_id" stands after
// the code.
QString WriteErrorReply(const QString& jsonCode, const QString& error, const QString& id);
// The federation's replies carry their result under "error_code": the tail
// },"error_code" : "0","id" : "7"} and the short refusal in that form.
QString FederationTail(const QString& error, const QString& id);
QString WriteFederationErrorReply(const QString& jsonCode, const QString& error, const QString& id);

// What a method handler is given. It runs on a worker thread of the server with the data
// module (whose database() is that thread's own connection) and answers the whole reply text.
struct MethodContext {
    TData& data;
    const JsonRequest& request;
    int clientId = 0;  // the member whose token came with the request; 0 for "login"
    QDateTime now;     // when the request is served
    // "login" only: a new token for the member (the server keeps it).
    std::function<QString(int clientNumber)> issueToken;
};
using MethodHandler = std::function<QString(MethodContext&)>;
// Hands the next piece of a reply to the caller; false once the caller has gone (the method
// then stops reading). The pieces joined are the reply.
using ReplyWriter = std::function<bool(const QString& piece)>;
using StreamHandler = std::function<void(MethodContext&, const ReplyWriter&)>;

}  // namespace vd::online
