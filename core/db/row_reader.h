#pragma once
// Reading many rows fast. A statement's results are read by column straight from the engine's
// client library, on the connection's own handle: on SQLite sqlite3_step on the driver's
// sqlite3*, on PostgreSQL the whole result of one PQexecParams on the driver's PGconn*. No
// QVariant is made per value, PostgreSQL's numbers are read from their text without a QString,
// and the rows come in one round trip instead of one result per row. The statement runs on the
// same connection as everything else, so it sees the snapshot of the open (read) transaction.
//
// The values are bound to the '?' placeholders in order, as execSql binds them. A value of a type
// the fast path does not bind exactly as Qt's driver would (a time, a date and time, ...), an
// engine without a fast path, or a PostgreSQL connection still busy with results of Qt's own
// make the reader read through execSql instead: the values read are the same either way.
//
// A refused statement throws DbError with its SQL, like execSql; a connection found lost is
// closed. Use it for a statement that returns many rows; it keeps no prepared statement.
#include "core/base/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <memory>
#include <optional>

namespace vd {

class RowReader {
public:
    RowReader(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // The next row; false after the last. The values of a row stay readable until the next call.
    bool next();
    int columnCount() const;
    // Whether the engine hands the rows over as its own (false: through Qt's driver).
    bool direct() const;

    bool isNull(int column) const;
    // A whole number; a fraction rounds to the nearest (as QVariant does), NULL is 0.
    qint64 int64(int column) const;
    std::optional<qint64> optionalInt64(int column) const;  // NULL: empty
    double real(int column) const;                          // NULL: 0
    // An amount, exact from the engine's decimal text or integer; a binary floating value is read
    // like Money::fromDouble. NULL is 0.
    Money money(int column) const;
    // A text column as text (NULL: a null QString).
    QString text(int column) const;
    // A date stored as "yyyy-MM-dd..." (a date or the date of a timestamp); NULL: an invalid date.
    QDate date(int column) const;
    // A time stored as "HH:mm:ss[.zzz]" or the time of a timestamp; NULL: an invalid time.
    QTime time(int column) const;
    // A flag: PostgreSQL's boolean, or a number that is not 0.
    bool boolean(int column) const;

    class Engine;  // one per way of reading

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace vd
