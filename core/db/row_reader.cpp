/*
 * Runs one SQL statement and hands out its rows as typed column values, through SQLite's or
 * PostgreSQL's own C library where possible and through Qt's driver otherwise. engineFor picks the
 * engine once, when the reader is made, and RowReader forwards its calls to it. The native engines
 * borrow the handle of the open Qt connection, so a statement runs inside whatever transaction
 * that connection has open. PostgreSQL's statement runs in the constructor and its whole result is
 * held in memory; SQLite's is prepared there and stepped in next(), so an error can surface in
 * either place. Values may be read after next() returned true.
 */
#include "core/db/row_reader.h"

#include "core/db/sql_detail.h"
#include "core/db/stored_values.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace vd {

namespace {

// ---- Values from text, as the engines write them ----

bool parseWhole(const char* text, int size, qint64& out) {
    const auto [end, error] = std::from_chars(text, text + size, out);
    // The whole text has to be used up: "42" passes, while "12.5" stops at the point and is
    // refused although out already holds 12. A number beyond 64 bits is refused too. Callers may
    // use out only when the result is true.
    return error == std::errc() && end == text + size;
}

// Reads the number the text begins with, with a point for the decimals whatever the locale is.
// Text that is no number leaves the 0 out starts with, so a caller cannot tell it from a real
// zero.
double parseReal(const char* text, int size) {
    double out = 0;
    const char* from = text;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over first.
    if (size > 0 && *from == '+') ++from;
    std::from_chars(from, text + size, out);
    return out;
}

// A plain decimal number ("-12.5", "3.0000", "0.33333333333333333333") read straight into the
// amount, rounded to four decimals with halves to the even neighbour; anything else (an
// exponent, "NaN", text of another kind) through Money::fromString.
Money moneyFromText(const char* text, int size) {
    // The amount is gathered in raw as ten-thousandths without its sign: "-12.5" gives 12, then
    // 125 with one decimal, the padding makes it 125000 and the sign is put on last. Rounding the
    // bare size treats both signs alike.
    int i = 0;
    const bool negative = size > 0 && text[0] == '-';
    if (negative) ++i;
    qint64 raw = 0;
    int digits = 0;
    // At most 14 whole digits are taken; with the four decimals that makes 18, which a qint64
    // holds. A fifteenth digit stays unread, so i does not reach the end and Money::fromString
    // gets the text.
    for (; i < size && text[i] >= '0' && text[i] <= '9' && digits < 14; ++i, ++digits) raw = raw * 10 + (text[i] - '0');
    int decimals = 0;
    int next = 0;       // the fifth decimal
    bool more = false;  // any digit but 0 after it
    if (i < size && text[i] == '.') {
        // Decimals after the fourth no longer enter raw, so a long fraction cannot overflow it.
        // The fifth digit and whether anything but 0 follows it are all the rounding needs.
        for (++i; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            const int d = text[i] - '0';
            if (decimals < 4) raw = raw * 10 + d;
            else if (decimals == 4) next = d;
            else more = more || d != 0;
        }
    }
    // Characters left over, or no digit before the point (an empty text, ".5", "+3"), mean that
    // the fast reading does not apply and what it gathered is dropped.
    if (i != size || digits == 0) return Money::fromString(QString::fromLatin1(text, size));
    // Fills up to four decimals: "3" becomes 30000, and "3.0000" is 30000 already.
    for (int d = decimals; d < 4; ++d) raw *= 10;
    // An exact half goes to the even neighbour: 0.33335 has raw 3333, which is odd, and becomes
    // 3334, while 0.33345 has raw 3334 and stays. 0.333451 is more than a half and becomes 3335.
    if (next > 5 || (next == 5 && (more || raw % 2 != 0))) ++raw;
    return Money::fromRaw(negative ? -raw : raw);
}

// Reads year, month and day from the first ten characters; what follows, such as the time of a
// timestamp, is ignored. Digits that name no real day, as in 2024-02-30, give an invalid date and
// are not tried again by the slower way.
QDate dateFromText(const char* text, int size) {
    // The size is tested first because the text is indexed up to its tenth character.
    if (size >= 10 && text[4] == '-' && text[7] == '-') {
        int parts[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p)
            for (int i = from[p]; i < from[p] + len[p]; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (text[i] - '0');
            }
        if (digits) return QDate(parts[0], parts[1], parts[2]);
    }
    // Another form is left to Qt's ISO reading, also of ten characters at most, and gives an
    // invalid date when Qt cannot read it.
    return QDate::fromString(QString::fromLatin1(text, std::min(size, 10)), Qt::ISODate);
}

// "HH:mm:ss" digit by digit; any other form (fractions, ...) as storedTime reads a text.
QTime timeFromText(const char* text, int size) {
    // The parts begin at 0, 3 and 6, which is p * 3 below. A text with fractions is longer than 8
    // and skips this branch.
    if (size == 8 && text[2] == ':' && text[5] == ':') {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p)
            for (int i = p * 3; i < p * 3 + 2; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (text[i] - '0');
            }
        // Digits out of range, such as 25:00:00, give an invalid QTime here rather than going on
        // to storedTime.
        if (digits) return QTime(parts[0], parts[1], parts[2]);
    }
    return storedTime(QVariant(QString::fromLatin1(text, size)));
}

}  // namespace

// What RowReader needs of a way to reach the database. Columns count from 0, and the getters read
// the row that the last successful next() moved to. A new engine has to give the same values as
// the others for the same data, since callers do not choose which one they get.
class RowReader::Engine {
public:
    // Virtual because RowReader destroys the engine through this base, and the native engines free
    // their statement or result in their destructors.
    virtual ~Engine() = default;
    virtual bool next() = 0;
    virtual int columns() const = 0;
    virtual bool isNull(int c) const = 0;
    virtual qint64 int64(int c) const = 0;
    virtual double real(int c) const = 0;
    virtual Money money(int c) const = 0;
    virtual QString text(int c) const = 0;
    virtual QDate date(int c) const = 0;
    virtual QTime time(int c) const = 0;
    virtual bool boolean(int c) const = 0;
    // True for engines that read from the native library; the one that goes through Qt overrides
    // it.
    virtual bool direct() const { return true; }
};

namespace {

// ---- Through Qt's driver: the same values by the same conversions the pages used ----

class QtEngine final : public RowReader::Engine {
public:
    QtEngine(const QSqlDatabase& db, const QString& sql, const QVariantList& params) : q_(execSql(db, sql, params)) {}
    bool next() override { return q_.next(); }
    int columns() const override { return q_.record().count(); }
    bool isNull(int c) const override { return q_.isNull(c); }
    qint64 int64(int c) const override { return q_.value(c).toLongLong(); }
    double real(int c) const override { return q_.value(c).toDouble(); }
    Money money(int c) const override { return Money::fromVariant(q_.value(c)); }
    QString text(int c) const override { return q_.value(c).toString(); }
    QDate date(int c) const override { return storedDate(q_.value(c)); }
    QTime time(int c) const override { return storedTime(q_.value(c)); }
    bool boolean(int c) const override { return q_.value(c).toBool(); }
    bool direct() const override { return false; }

private:
    QSqlQuery q_;
};

// Whether the fast paths bind a value exactly as Qt's drivers do: null, flags, numbers, text,
// bytes and dates. Anything else (a time, a date and time with its zone) goes through Qt.
bool plainValue(const QVariant& v) {
    // Types not listed are refused, an unsigned 64-bit number among them: the native engines bind
    // whole numbers as signed 64-bit, which cannot hold its upper half.
    switch (v.typeId()) {
    case QMetaType::UnknownType: case QMetaType::Nullptr:
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Double: case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::QDate:
        return true;
    default:
        return false;
    }
}

// A value Qt's drivers bind as NULL: nothing, or a null text, bytes or date.
bool boundAsNull(const QVariant& v) {
    // In Qt 6 a QVariant holding a null QString is not itself null, so the types that have a null
    // state of their own are asked below. An empty text that is not null stays an empty text.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    default: return false;
    }
}

// The driver's native connection when its handle is of that type (PostgreSQL's is registered
// under its struct's name, pg_conn*).
template <typename T>
T* driverHandle(const QSqlDatabase& db, const char* typeName, const char* otherName = nullptr) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!db.isOpen() || !handle.isValid()) return nullptr;
    // The handle is an untyped QVariant and the cast below checks nothing, so the type name has to
    // match first. On nullptr the caller falls back to Qt's driver.
    if (qstrcmp(handle.typeName(), typeName) != 0 && (!otherName || qstrcmp(handle.typeName(), otherName) != 0)) return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a pointer and is read
    // through once. The connection stays the property of Qt's driver.
    return *static_cast<T* const*>(handle.constData());
}

// ---- SQLite: the connection's own sqlite3* ----

class SqliteEngine final : public RowReader::Engine {
public:
    SqliteEngine(const QSqlDatabase& db, sqlite3* engine, const QString& sql, const QVariantList& params) : db_(db), engine_(engine), sql_(sql) {
        // Noted before the statement is prepared, so one that fails to prepare has been noted as
        // well.
        sql_detail::noteStatement(db, sql, params, true);
        const QByteArray text = sql.toUtf8();
        if (const int rc = sqlite3_prepare_v3(engine, text.constData(), int(text.size()), 0, &statement_, nullptr); rc != SQLITE_OK) fail(rc);
        if (!statement_) fail(SQLITE_MISUSE);  // no statement in the text
        // SQLite numbers its parameters from 1 while the list counts from 0. A value too many
        // fails in bind with a range error; a placeholder left without a value counts as NULL.
        for (int i = 0; i < params.size(); ++i) bind(i + 1, params.at(i));
        columns_ = sqlite3_column_count(statement_);
    }
    // sqlite3_finalize does nothing on a null pointer.
    ~SqliteEngine() override { sqlite3_finalize(statement_); }

    bool next() override {
        // Stepping a finished SQLite statement would start it again from the first row, so the end
        // is remembered and further calls keep returning false.
        if (done_) return false;
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        // Set before fail throws, so a caller that catches the error and calls next() again gets
        // false instead of a second run.
        done_ = true;
        if (rc != SQLITE_DONE) fail(rc);
        return false;
    }
    int columns() const override { return columns_; }
    bool isNull(int c) const override { return type(c) == SQLITE_NULL; }
    qint64 int64(int c) const override {
        // SQLite types each value, not the column, so the kind is asked for each row anew. The
        // other getters branch in the same way.
        switch (type(c)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(statement_, c);
        // A fraction is rounded, not cut: 2.6 gives 3.
        case SQLITE_FLOAT: return qRound64(sqlite3_column_double(statement_, c));
        case SQLITE_NULL: return 0;
        default: return QVariant(text(c)).toLongLong();
        }
    }
    double real(int c) const override {
        switch (type(c)) {
        case SQLITE_INTEGER: return double(sqlite3_column_int64(statement_, c));
        case SQLITE_FLOAT: return sqlite3_column_double(statement_, c);
        case SQLITE_NULL: return 0;
        default: return QVariant(text(c)).toDouble();
        }
    }
    Money money(int c) const override {
        switch (type(c)) {
        case SQLITE_INTEGER: return Money::fromUnits(sqlite3_column_int64(statement_, c));
        case SQLITE_FLOAT: return Money::fromDouble(sqlite3_column_double(statement_, c));
        case SQLITE_NULL: return Money();
        default: return Money::fromString(text(c));
        }
    }
    QString text(int c) const override {
        switch (type(c)) {
        case SQLITE_NULL: return QString();
        case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(statement_, c));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement_, c)).toString();
        default: {
            // A blob ends here too, its bytes read as UTF-8. The text is fetched before its
            // length, so that the length is that of the UTF-8 form.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement_, c));
            return QString::fromUtf8(t, sqlite3_column_bytes(statement_, c));
        }
        }
    }
    QDate date(int c) const override {
        // A number or blob in a date column is turned to text first and left to storedDate; stored
        // text takes the quicker reading below without a QString being made.
        if (type(c) != SQLITE_TEXT) return isNull(c) ? QDate() : storedDate(QVariant(text(c)));
        return dateFromText(reinterpret_cast<const char*>(sqlite3_column_text(statement_, c)), sqlite3_column_bytes(statement_, c));
    }
    QTime time(int c) const override {
        if (type(c) != SQLITE_TEXT) return isNull(c) ? QTime() : storedTime(QVariant(text(c)));
        return timeFromText(reinterpret_cast<const char*>(sqlite3_column_text(statement_, c)), sqlite3_column_bytes(statement_, c));
    }
    bool boolean(int c) const override {
        switch (type(c)) {
        case SQLITE_NULL: return false;
        case SQLITE_INTEGER: return sqlite3_column_int64(statement_, c) != 0;
        case SQLITE_FLOAT: return sqlite3_column_double(statement_, c) != 0;
        default: return QVariant(text(c)).toBool();
        }
    }

private:
    // Asked before a value is fetched, because a fetch that converts the value leaves its reported
    // type undefined.
    int type(int c) const { return sqlite3_column_type(statement_, c); }

    // As Qt's SQLite driver binds: flags and numbers as numbers, a date as its ISO text, text
    // as its UTF-16, bytes as a blob.
    void bind(int place, const QVariant& v) {
        // Each branch leaves its result code here, and the one check at the end turns a failure
        // into the exception.
        int rc = SQLITE_OK;
        if (boundAsNull(v)) {
            rc = sqlite3_bind_null(statement_, place);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: case QMetaType::Int: rc = sqlite3_bind_int(statement_, place, v.toInt()); break;
            case QMetaType::UInt: case QMetaType::LongLong: rc = sqlite3_bind_int64(statement_, place, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(statement_, place, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // bytes ends with this case, so SQLITE_TRANSIENT has SQLite take its own copy. The
                // same holds for the text below.
                rc = sqlite3_bind_blob(statement_, place, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                // The length is in bytes, not characters: "abc" passes 6. Dates come this way too,
                // as toString() of a date gives its ISO form.
                rc = sqlite3_bind_text16(statement_, place, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) fail(rc);
    }

    // Raises the error with SQLite's message for the connection, or the general text of the code
    // when there is none. The message belongs to the latest call on the connection, so it is read
    // before anything else is done there.
    [[noreturn]] void fail(int code) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(engine_));
        sql_detail::throwStatementError(QSqlError(QString(), text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : text,
                                                  QSqlError::StatementError, QString::number(code)),
                                        db_, sql_);
    }

    QSqlDatabase db_;
    // Borrowed from Qt's driver and not closed here; the connection has to stay open as long as
    // the reader is used.
    sqlite3* engine_;
    QString sql_;
    sqlite3_stmt* statement_ = nullptr;
    int columns_ = 0;
    bool done_ = false;
};

// ---- PostgreSQL: the connection's own PGconn* ----

// PostgreSQL's types whose text the reader reads otherwise than a number's.
constexpr Oid kBoolOid = 16, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kFloat4Oid = 700, kFloat8Oid = 701, kTimestampOid = 1114;

// The statement with PostgreSQL's numbered placeholders ($1, $2, ...) for the '?' outside quoted
// text, quoted names and comments.
QByteArray numberedPlaceholders(const QString& sql) {
    // Scanning bytes is enough: in UTF-8 the bytes of a character beyond ASCII are all 0x80 or
    // above, so none can be taken for a quote, a dash or a question mark.
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        if (ch == '\'' || ch == '"') {
            // The quoted piece is copied whole, so a '?' in it stays as it is. Without a closing
            // quote the rest of the text is copied and the loop ends.
            const qsizetype end = in.indexOf(ch, i + 1);
            const qsizetype stop = end < 0 ? in.size() - 1 : end;
            out.append(in.constData() + i, stop - i + 1);
            i = stop;  // a doubled quote inside is two quoted pieces side by side
        } else if (ch == '-' && i + 1 < in.size() && in[i + 1] == '-') {
            // A line comment is copied up to its line end, so neither a '?' nor a lone apostrophe
            // in it is acted on.
            const qsizetype end = in.indexOf('\n', i);
            const qsizetype stop = end < 0 ? in.size() - 1 : end;
            out.append(in.constData() + i, stop - i + 1);
            i = stop;
        } else if (ch == '?') {
            // Numbers follow the order of appearance, which is the order of params: "a = ? AND b =
            // ?" becomes "a = $1 AND b = $2".
            out += '$' + QByteArray::number(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

// Runs the statement in its constructor and then walks the finished result. The values arrive as
// text, so the getters parse them, guided by the column type where the text alone would mislead.
class PostgresEngine final : public RowReader::Engine {
public:
    PostgresEngine(const QSqlDatabase& db, PGconn* conn, const QString& sql, const QVariantList& params) : db_(db), sql_(sql) {
        sql_detail::noteStatement(db, sql, params, false);
        // Owns the bytes that values points into. It gets its full size at once and has to outlive
        // the PQexecParams call, otherwise those pointers would dangle.
        std::vector<QByteArray> texts(size_t(params.size()));
        std::vector<const char*> values(size_t(params.size()), nullptr);
        std::vector<int> lengths(size_t(params.size()), 0), formats(size_t(params.size()), 0);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            // The null pointer already in values is how libpq is told NULL.
            if (boundAsNull(v)) continue;
            QByteArray& t = texts[size_t(i)];
            switch (v.typeId()) {
            case QMetaType::Bool: t = v.toBool() ? "true" : "false"; break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: t = QByteArray::number(v.toLongLong()); break;
            case QMetaType::Double: {
                const double d = v.toDouble();
                // The shortest form that reads back as the same double is sent, so 0.1 goes as
                // "0.1" without losing precision. NaN and the infinities are spelled as PostgreSQL
                // reads them.
                t = std::isnan(d) ? QByteArray("NaN") : std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                                                   : QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QMetaType::QByteArray:
                t = v.toByteArray();
                // Format 1 is binary, where libpq goes by the length, so zero bytes inside the
                // value survive. The other values are text ending in a zero byte.
                formats[size_t(i)] = 1;  // bytes as they are
                break;
            case QMetaType::QDate: t = v.toDate().toString(Qt::ISODate).toLatin1(); break;
            default: t = v.toString().toUtf8();
            }
            values[size_t(i)] = t.constData();
            lengths[size_t(i)] = int(t.size());
        }
        const QByteArray statement = numberedPlaceholders(sql);
        // No parameter types are given, so the server infers them from the statement. The last 0
        // asks for the result as text, which the getters count on.
        result_ = PQexecParams(conn, statement.constData(), int(params.size()), nullptr, values.data(), lengths.data(), formats.data(), 0);
        // libpq may return no result at all, for instance when the connection is gone; that is
        // treated as a fatal error and the message comes from the connection.
        const ExecStatusType status = result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString text = QString::fromUtf8(result_ ? PQresultErrorMessage(result_) : PQerrorMessage(conn)).trimmed();
            const QString state = result_ ? QString::fromLatin1(PQresultErrorField(result_, PG_DIAG_SQLSTATE)) : QString();
            const bool lost = PQstatus(conn) == CONNECTION_BAD;
            // Message and state were copied before, because they lie inside the result. It is
            // freed here since a constructor that throws gets no destructor call.
            PQclear(result_);
            result_ = nullptr;
            sql_detail::throwStatementError(QSqlError(QStringLiteral("Unable to create query"), text,
                                                      lost ? QSqlError::ConnectionError : QSqlError::StatementError, state),
                                            db_, sql_);
        }
        rows_ = PQntuples(result_);
        columns_ = PQnfields(result_);
        types_.resize(size_t(columns_));
        for (int c = 0; c < columns_; ++c) types_[size_t(c)] = PQftype(result_, c);
    }
    ~PostgresEngine() override { PQclear(result_); }

    bool next() override {
        // With two rows row_ goes -1, 0, 1 and then rests at 2, so more calls after the end keep
        // returning false. A statement without rows ends at the first call.
        if (row_ + 1 >= rows_) {
            row_ = rows_;
            return false;
        }
        ++row_;
        return true;
    }
    int columns() const override { return columns_; }
    bool isNull(int c) const override { return PQgetisnull(result_, row_, c) != 0; }
    qint64 int64(int c) const override {
        if (isNull(c)) return 0;
        // A flag arrives as "t" or "f", which the number parsing would read as 0 either way.
        if (types_[size_t(c)] == kBoolOid) return at(c)[0] == 't' ? 1 : 0;
        qint64 whole = 0;
        // Whole numbers are tried first because a double holds them exactly only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992. What fails here, such as "12.6",
        // is read as a real number and rounded to 13.
        if (parseWhole(at(c), length(c), whole)) return whole;
        return qRound64(parseReal(at(c), length(c)));
    }
    double real(int c) const override {
        if (isNull(c)) return 0;
        if (types_[size_t(c)] == kBoolOid) return at(c)[0] == 't' ? 1 : 0;
        return parseReal(at(c), length(c));
    }
    Money money(int c) const override {
        if (isNull(c)) return Money();
        switch (types_[size_t(c)]) {
        // Floating point columns may come with an exponent and go through a double; other numbers,
        // such as numeric, are read from their decimal digits without a binary detour.
        case kFloat4Oid: case kFloat8Oid: return Money::fromDouble(parseReal(at(c), length(c)));
        case kBoolOid: return Money::fromUnits(at(c)[0] == 't' ? 1 : 0);
        default: return moneyFromText(at(c), length(c));
        }
    }
    QString text(int c) const override { return isNull(c) ? QString() : QString::fromUtf8(at(c), length(c)); }
    QDate date(int c) const override { return isNull(c) ? QDate() : dateFromText(at(c), length(c)); }
    QTime time(int c) const override {
        if (isNull(c)) return QTime();
        // The time of a timestamp ("yyyy-MM-dd HH:mm:ss...").
        if (types_[size_t(c)] == kTimestampOid && length(c) > 11) return timeFromText(at(c) + 11, length(c) - 11);
        return timeFromText(at(c), length(c));
    }
    bool boolean(int c) const override {
        if (isNull(c)) return false;
        switch (types_[size_t(c)]) {
        case kBoolOid: return at(c)[0] == 't';
        case kInt2Oid: case kInt4Oid: case kInt8Oid: return int64(c) != 0;
        default: return parseReal(at(c), length(c)) != 0;
        }
    }

private:
    const char* at(int c) const { return PQgetvalue(result_, row_, c); }
    int length(int c) const { return PQgetlength(result_, row_, c); }

    QSqlDatabase db_;
    QString sql_;
    PGresult* result_ = nullptr;
    // row_ starts before the first row, so next() has to be called once before any value is read.
    int rows_ = 0, columns_ = 0, row_ = -1;
    std::vector<Oid> types_;
};

// Chooses the engine for one statement. A native one needs plain parameters, the matching driver
// and a usable handle; whatever does not meet that ends at QtEngine. One parameter of another type
// sends the whole statement through Qt.
std::unique_ptr<RowReader::Engine> engineFor(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    bool plain = true;
    for (const QVariant& v : params) plain = plain && plainValue(v);
    if (plain && db.driverName() == QLatin1String("QSQLITE")) {
        if (sqlite3* engine = driverHandle<sqlite3>(db, "sqlite3*")) return std::make_unique<SqliteEngine>(db, engine, sql, params);
    }
    if (plain && db.driverName() == QLatin1String("QPSQL")) {
        // A connection still busy with a statement of Qt's own cannot run another one: Qt's
        // driver deals with it. Qt leaves the end of a finished statement unread at times
        // (libpq then counts the connection busy): what has arrived is read first.
        PGconn* conn = driverHandle<PGconn>(db, "PGconn*", "pg_conn*");
        // PQisBusy is called for its effect, the parsing of the input just read, and its answer is
        // not used. The status is asked afresh below, as this may have ended the active state.
        if (conn && PQtransactionStatus(conn) == PQTRANS_ACTIVE && PQconsumeInput(conn)) PQisBusy(conn);
        if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_ACTIVE)
            return std::make_unique<PostgresEngine>(db, conn, sql, params);
    }
    return std::make_unique<QtEngine>(db, sql, params);
}

}  // namespace

// The engine is made here, so the constructor throws when the statement cannot be prepared, or on
// PostgreSQL when it fails to run. On SQLite the first next() is what runs it.
RowReader::RowReader(const QSqlDatabase& db, const QString& sql, const QVariantList& params) : engine_(engineFor(db, sql, params)) {}
// Defined here rather than where the class is declared, because destroying the engine needs its
// complete type.
RowReader::~RowReader() = default;

bool RowReader::next() { return engine_->next(); }
int RowReader::columnCount() const { return engine_->columns(); }
bool RowReader::direct() const { return engine_->direct(); }
bool RowReader::isNull(int column) const { return engine_->isNull(column); }
qint64 RowReader::int64(int column) const { return engine_->int64(column); }
// Keeps NULL apart from a stored 0, which int64 on the native engines returns alike.
std::optional<qint64> RowReader::optionalInt64(int column) const {
    return engine_->isNull(column) ? std::nullopt : std::optional<qint64>(engine_->int64(column));
}
double RowReader::real(int column) const { return engine_->real(column); }
Money RowReader::money(int column) const { return engine_->money(column); }
QString RowReader::text(int column) const { return engine_->text(column); }
QDate RowReader::date(int column) const { return engine_->date(column); }
QTime RowReader::time(int column) const { return engine_->time(column); }
bool RowReader::boolean(int column) const { return engine_->boolean(column); }

}  // namespace vd
