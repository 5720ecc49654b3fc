/*
 * Turns a posted body into a flat table of upper-cased keys and text values, and writes replies in
 * fixed JSON envelopes. JsonRequest::read finds the object in the body and runs RequestReader over
 * it once, which collects the values and the masked log copy together. The accessors then clean a
 * value on each call, and the date and time readers pick parts of it by fixed position. Replies
 * are put together as text: a head that leaves the result object open, fields that each bring
 * their leading comma, and a tail that closes it.
 */
#include "online/json_protocol.h"

#include "core/base/money.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vd::online {

namespace {

using Json = nlohmann::json;

const QString kMask = QStringLiteral("******");


// Bytes that are not valid UTF-8 become the replacement character; with the default handler dump()
// would throw on them.
std::string jsonQuoted(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Walks the body once with the parser's event interface: records the first value of every key
// (wherever it stands), writes the logged copy with masked values, and stops at the first
// container nested past the limit, so a deep body is never built.
class RequestReader : public nlohmann::json_sax<Json> {
public:
    explicit RequestReader(int maxDepth) : maxDepth_(maxDepth) {}

    // Keyed by the upper-cased key. Keys of nested objects land in the same table, so an inner key
    // is found like an outer one.
    QHash<QString, QString> values;
    std::string logged;
    // The parser reports any stop as a plain failure; these two flags tell read() why it stopped.
    bool tooDeep = false;
    bool notObject = false;

    // A null is kept as an empty text, so the key counts as present, while the log shows null.
    bool null() override { return scalar("null", QString()); }
    bool boolean(bool val) override {
        return scalar(val ? "true" : "false", val ? QStringLiteral("true") : QStringLiteral("false"));
    }
    bool number_integer(number_integer_t val) override {
        const std::string text = std::to_string(val);
        return scalar(text, QString::fromStdString(text));
    }
    bool number_unsigned(number_unsigned_t val) override {
        const std::string text = std::to_string(val);
        return scalar(text, QString::fromStdString(text));
    }
    // Takes the number's text from the parser instead of the converted double, so 1.50 does not
    // become 1.5.
    bool number_float(number_float_t, const string_t& s) override { return scalar(s, QString::fromStdString(s)); }
    bool string(string_t& val) override { return scalar(jsonQuoted(val), QString::fromStdString(val)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open('{'); }
    bool end_object() override { return close('}'); }
    bool start_array(std::size_t) override {
        if (frames_.empty()) {
            notObject = true;
            return false;
        }
        return open('[');
    }
    bool end_array() override { return close(']'); }

    bool key(string_t& val) override {
        // A key comes only inside an open object, so a frame is there.
        Frame& f = frames_.back();
        f.key = QString::fromStdString(val);
        f.keyMasked = IsSecretKey(f.key);
        if (muted_ == 0) {
            // In an object the comma is written before the key; separateInArray() does the same
            // for list elements.
            if (f.count++ > 0) logged += ',';
            logged += jsonQuoted(val);
            logged += ':';
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool object = true;
        QString key;
        bool keyMasked = false;
        int count = 0;
    };
    // One frame for each open container, the innermost last; its size is the current depth.
    std::vector<Frame> frames_;
    int maxDepth_;
    int muted_ = 0;  // open containers inside a masked value: nothing of them is logged

    // Whether the value about to be written is the value of a masked key.
    bool masksNext() const { return !frames_.empty() && frames_.back().object && frames_.back().keyMasked; }
    void separateInArray() {
        Frame& f = frames_.back();
        if (!f.object && f.count++ > 0) logged += ',';
    }

    bool scalar(const std::string& text, const QString& value) {
        if (frames_.empty()) {
            notObject = true;
            return false;
        }
        Frame& f = frames_.back();
        if (f.object) {
            // The real value is stored even under a masked key, since handlers need it; masking
            // concerns only the log copy. List elements have no key and are not stored.
            const QString upper = f.key.toUpper();
            if (!values.contains(upper)) values.insert(upper, value);
        }
        if (muted_ == 0) {
            separateInArray();
            logged += masksNext() ? jsonQuoted(kMask.toStdString()) : text;
        }
        return true;
    }

    bool open(char bracket) {
        // Checked before the new frame is added: with a limit of 8, the ninth nested container
        // stops the parse.
        if (int(frames_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        // In {"token":{"a":[1]},"id":7} the inner object sets the count to 1 and the list raises
        // it to 2; the two closings bring it back to 0. The log reads {"token":"******","id":7}.
        if (muted_ > 0) {
            ++muted_;
        } else if (!frames_.empty()) {
            separateInArray();
            if (masksNext()) {
                logged += jsonQuoted(kMask.toStdString());
                muted_ = 1;
            }
        }
        if (muted_ == 0) logged += bracket;
        frames_.push_back(Frame{bracket == '{', QString(), false, 0});
        return true;
    }

    bool close(char bracket) {
        frames_.pop_back();
        // The closing bracket of a muted container is left out as its opening one was, including
        // the one that ends the muting.
        if (muted_ > 0) {
            --muted_;
            return true;
        }
        logged += bracket;
        return true;
    }
};

// Answers -1 for a character that is no hex digit, which formDecode uses as its test.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a blank, "%XX" the byte XX; a "%" without two hex digits stays as it is.
QByteArray formDecode(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < in.size() && hexDigit(in[i + 1]) >= 0 && hexDigit(in[i + 2]) >= 0) {
            // For %7B this is 7 * 16 + 11 = 123, the opening brace.
            out += char(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool startsObject(const QByteArray& text) { return text.trimmed().startsWith('{'); }

// Text that is empty or not a whole number counts as 0, so an unreadable year goes to extendedDate
// and an unreadable month or day makes the date impossible.
int partNumber(const QString& part) {
    bool ok = false;
    const int n = part.toInt(&ok);
    return ok ? n : 0;
}

// A year outside the calendar gives a date extended from it: the year times 365.25 days with
// month and day added unchecked, far before (or after) any stored date.
QDate extendedDate(int year, int month, int day) {
    static const QDate epoch(1899, 12, 30);
    // Year 0, month 1, day 1 gives 0 - 693594 + 0 + 1, that is 693593 days before the epoch.
    const qint64 serial = qint64(year * 365.25) - 693594 + qint64(month - 1) * 31 + day;
    return epoch.addDays(serial);
}

// An impossible day within years 1 to 9999, such as 30 February, becomes 1 January 2000; years
// outside that range are extended instead.
QDate makeDate(int year, int month, int day) {
    if (year < 1 || year > 9999) return extendedDate(year, month, day);
    const QDate d(year, month, day);
    return d.isValid() ? d : QDate(2000, 1, 1);
}

QDate readYMD(const QString& text) {
    // The characters at places 4 and 7 are not looked at, so 2024-03-09 and 2024/03/09 read alike.
    return makeDate(partNumber(text.mid(0, 4)), partNumber(text.mid(5, 2)), partNumber(text.mid(8, 2)));
}

}  // namespace

// Each early exit returns an empty request and sets the problem, if the caller passed a place for
// it. An empty body is reported as None, so None alone does not mean that values were read.
JsonRequest JsonRequest::read(const QByteArray& body, ReadProblem* problem, const RequestLimits& limits) {
    auto answer = [&](ReadProblem p) {
        if (problem) *problem = p;
        return JsonRequest();
    };
    // Checked on the body as received, before any copy; form decoding can only shorten it.
    if (body.size() > limits.maxBodyBytes) return answer(ReadProblem::TooLarge);
    if (body.trimmed().isEmpty()) return answer(ReadProblem::None);

    // The object as sent, the body decoded as a whole, or the first form field holding it.
    QByteArray text;
    // The raw form is tried first, because form decoding would turn a plus sign inside plain JSON
    // into a blank.
    if (startsObject(body)) {
        text = body;
    } else if (const QByteArray decoded = formDecode(body); startsObject(decoded)) {
        text = decoded;
    } else {
        // The fields are split before decoding, so an encoded ampersand inside the object does not
        // cut it. The name ends at the first equals sign; later ones belong to the value.
        for (const QByteArray& field : body.split('&')) {
            const qsizetype eq = field.indexOf('=');
            if (eq < 0) continue;
            const QByteArray value = formDecode(field.mid(eq + 1));
            if (startsObject(value)) {
                text = value;
                break;
            }
        }
    }
    if (text.isEmpty()) return answer(ReadProblem::NotJson);

    RequestReader reader(limits.maxDepth);
    const std::string input = text.toStdString();
    // The last argument makes the parse strict: anything but blanks after the object fails it.
    const bool ok = Json::sax_parse(input, &reader, nlohmann::detail::input_format_t::json, true);
    // Comes before the general test, since stopping at the depth limit also makes the parse fail.
    if (reader.tooDeep) return answer(ReadProblem::TooDeep);
    if (!ok || reader.notObject) return answer(ReadProblem::NotJson);

    JsonRequest request;
    request.values_ = std::move(reader.values);
    request.logged_ = QString::fromStdString(reader.logged);
    if (problem) *problem = ReadProblem::None;
    return request;
}

// The hash has no fixed order. If two keys differ only in case, the first one met is kept, while
// the log shows both.
JsonRequest JsonRequest::fromValues(const QHash<QString, QString>& values) {
    JsonRequest request;
    std::string logged = "{";
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString upper = it.key().toUpper();
        if (!request.values_.contains(upper)) request.values_.insert(upper, it.value());
        if (!first) logged += ',';
        first = false;
        logged += jsonQuoted(it.key().toStdString()) + ':' +
                  jsonQuoted((IsSecretKey(it.key()) ? kMask : it.value()).toStdString());
    }
    request.logged_ = QString::fromStdString(logged + '}');
    return request;
}

QString JsonRequest::text(const QString& key) const {
    QString v = values_.value(key.toUpper());
    v.remove(QLatin1Char(':'));
    return v;
}

// Builds on text(), which has already dropped the colons. Only the plain space is removed here;
// tabs and line breaks stay.
QString JsonRequest::value(const QString& key) const {
    QString v = text(key);
    v.remove(QLatin1Char(' '));
    return v;
}

// With a comma as the separator, 12.5 and 12,5 both come out as 12,5. Nothing checks that the
// result is a number.
QString JsonRequest::number(const QString& key) const {
    QString v = value(key);
    const QChar sep = decimalSeparator();
    for (QChar& c : v)
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = sep;
    return v;
}

int JsonRequest::integer(const QString& key) const { return partNumber(value(key)); }

// True also for a key sent with null or an empty text, which value() alone cannot tell from an
// absent one.
bool JsonRequest::has(const QString& key) const { return values_.contains(key.toUpper()); }

QString JsonRequest::loggedText() const { return logged_; }

// A match anywhere in the name is enough, so "access_token" and "OldPassword" both count.
// MaskSecrets passes the key with its quotes, which makes no difference to this test.
bool IsSecretKey(QStringView key) {
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) || key.contains(QLatin1String("token"), Qt::CaseInsensitive);
}

// The fallback is itself a valid date; a caller that must tell the two apart needs
// ReadRequestDate.
QDate ParseRequestDate(const QString& text) { return text.size() == 10 ? readYMD(text) : QDate(2000, 1, 1); }

QDate ParseRequestDatePrefix(const QString& text) {
    return text.size() >= 10 ? readYMD(text.left(10)) : QDate(2000, 1, 1);
}

QTime UnreadableRequestTime() { return QTime(15, 7, 31); }

QTime ParseRequestTime(const QString& text) {
    if (text.size() < 16) return UnreadableRequestTime();
    // Expects the form value() leaves: in 2024-03-09183000 places 10 to 15 hold 183000, read as
    // 18:30:00. A part that is no number counts as 0, so "aa" for the hour reads as midnight,
    // unlike in ReadRequestTime.
    const QTime t(partNumber(text.mid(10, 2)), partNumber(text.mid(12, 2)), partNumber(text.mid(14, 2)));
    return t.isValid() ? t : UnreadableRequestTime();
}

std::optional<QTime> ReadRequestTime(const QString& text) {
    if (text.size() < 16) return std::nullopt;
    // The digits are tested first because a failed conversion gives 0, which would pass as a valid
    // hour, minute or second.
    for (qsizetype i = 10; i < 16; ++i)
        if (!text.at(i).isDigit()) return std::nullopt;
    const QTime t(text.mid(10, 2).toInt(), text.mid(12, 2).toInt(), text.mid(14, 2).toInt());
    if (!t.isValid()) return std::nullopt;
    return t;
}

// 2023-02-29 gives nothing here, where ParseRequestDate gives 1 January 2000. The separators at
// places 4 and 7 are not tested.
std::optional<QDate> ReadRequestDate(const QString& text) {
    if (text.size() != 10) return std::nullopt;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text.at(i).isDigit()) return std::nullopt;
    const QDate d(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!d.isValid() || d.year() < 1) return std::nullopt;
    return d;
}

QDate ParseDateDMY(const QString& text) {
    if (text.size() != 10) return QDate(2000, 1, 1);
    // For 09.03.2024 the year is taken from place 6, the month from 3 and the day from 0; makeDate
    // applies the same fallbacks as for the other order.
    return makeDate(partNumber(text.mid(6, 4)), partNumber(text.mid(3, 2)), partNumber(text.mid(0, 2)));
}

namespace {

// A value as a JSON string appended to `out`; a double quote inside becomes a blank (the club's
// server's replies, whose readers take no escaped quote) or is escaped as the standard has it.
void appendQuoted(QString& out, QStringView value, bool quoteAsBlank) {
    out += QLatin1Char('"');
    // Runs of plain characters go in at once.
    qsizetype plain = 0;
    // Appends the run from plain up to end, if it has any characters. It runs before each special
    // character and once after the loop for the rest.
    const auto flush = [&](qsizetype end) {
        if (end > plain) out += value.mid(plain, end - plain);
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        // These characters may go in unchanged; DEL (0x7F) is escaped along with the control
        // characters.
        if (u >= 0x20 && u != '"' && u != '\\' && u != 0x7F) continue;
        flush(i);
        plain = i + 1;
        switch (u) {
        // The value a"b comes out as "a b" with quoteAsBlank and as "a\"b" without.
        case '"': out += quoteAsBlank ? QLatin1String(" ") : QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        }
    }
    flush(value.size());
    out += QLatin1Char('"');
}

}  // namespace

void AppendQuotedJsonValue(QString& out, QStringView value) { appendQuoted(out, value, true); }

QString JsonString(const QString& value) {
    QString out;
    // Room for the value and its two quotes; escapes may still make the text grow.
    out.reserve(value.size() + 2);
    appendQuoted(out, value, false);
    return out;
}

QString QuoteJsonValue(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    AppendQuotedJsonValue(out, value);
    return out;
}

QString EnvelopeHead(const QString& jsonCode) {
    // The result object stays open after the code, so what follows must be a field with its
    // leading comma or one of the tails.
    return QStringLiteral("{\"result\" :{\"json_code\" :") + QuoteJsonValue(jsonCode);
}

QString EnvelopeTail(const QString& error, const QString& id) {
    // The first brace closes the result object, the last one the whole reply.
    return QStringLiteral("},\"error\" : ") + QuoteJsonValue(error) + QStringLiteral(",\"id\" : ") +
           QuoteJsonValue(id) + QLatin1Char('}');
}

// The key text goes in unescaped, so the caller supplies its quotes and colon; the value is quoted
// here.
QString ReplyField(const QString& keyText, const QString& value) {
    return QLatin1Char(',') + keyText + QuoteJsonValue(value);
}

// Code 0 with error 5 and id 7 gives {"result" :{"json_code" :"0","client_id" :""},"error" :
// "5","id" : "7"}.
QString WriteErrorReply(const QString& jsonCode, const QString& error, const QString& id) {
    QString reply = EnvelopeHead(jsonCode);
    if (jsonCode == QLatin1String("0") || jsonCode == QLatin1String("6"))
        reply += ReplyField(QStringLiteral("\"client_id\" :"), QString());
    return reply + EnvelopeTail(error, id);
}

QString FederationTail(const QString& error, const QString& id) {
    return QStringLiteral("},\"error_code\" : ") + QuoteJsonValue(error) + QStringLiteral(",\"id\" : ") +
           QuoteJsonValue(id) + QLatin1Char('}');
}

// Has no "client_id" for any code, unlike WriteErrorReply.
QString WriteFederationErrorReply(const QString& jsonCode, const QString& error, const QString& id) {
    return EnvelopeHead(jsonCode) + FederationTail(error, id);
}

namespace {

// Fills from the right, so 5 in width 2 gives 05. Digits beyond the width are dropped, and the
// value must not be negative.
void putDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = char('0' + value % 10);
}

}  // namespace

// Written digit by digit: a list writes thousands.
QString ReplyDate(const QDate& d) {
    if (!d.isValid()) return QString();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // Such years do not fit the four places below, so they take the general formatting.
    if (year < 0 || year > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    char text[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
    putDigits(text, year, 4);
    putDigits(text + 5, month, 2);
    putDigits(text + 8, day, 2);
    // The length is passed because the array has no terminating zero.
    return QString::fromLatin1(text, 10);
}

QString FieldDateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

QString FieldNumberText(std::optional<double> v) { return v ? formatDecimalNumber(*v) : QString(); }
QString FieldNumberText(std::optional<double> v, QChar separator) { return v ? formatDecimalNumber(*v, separator) : QString(); }

QString FieldIntegerText(std::optional<int> v) { return v ? QString::number(*v) : QString(); }

QString ReplyValue(const QVariant& v) {
    // Tested before the type, since a null integer would otherwise be written as 0.
    if (v.isNull()) return QString();
    // Keys and numbers come as whole numbers: written without the general conversion.
    const int type = v.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong) return QString::number(v.toLongLong());
    return v.toString();
}

}  // namespace vd::online
