#pragma once
// Running parameterised statements. Every failure becomes a DbError that carries the
// driver's text, the statement apart from it and whether the connection to the server is gone;
// callers turn it into a message by number for the user and log the statement.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vd {

class DbError : public std::runtime_error {
public:
    // A failure described by its text alone (a refused change, a missing declaration, ...).
    explicit DbError(const QString& text);
    // A statement the engine refused: the driver's text, the statement (never its values) and
    // whether the connection was lost, so that the next use of the data module connects again.
    DbError(const QString& text, const QString& sql, bool connectionLost, const QString& nativeCode = QString());
    // The error the driver reports for a statement (or a transaction command) on `db`.
    static DbError fromDriver(const QSqlError& error, const QSqlDatabase& db, const QString& sql);

    // The driver's text without the statement; what() is the same text.
    const QString& text() const { return text_; }
    // The statement that failed; empty for an error described by its text alone.
    const QString& sql() const { return sql_; }
    bool connectionLost() const { return connectionLost_; }
    // The engine's own code: PostgreSQL's SQLSTATE, SQLite's result code.
    const QString& nativeCode() const { return nativeCode_; }
    // The text with the statement and the state of the connection, for the log only.
    QString logText() const;

private:
    QString text_;
    QString sql_;
    QString nativeCode_;
    bool connectionLost_ = false;
};

// Whether an engine's error means that the connection is gone: the driver's connection errors
// (not SQLite's, which marks every failed statement so), and PostgreSQL's connection-exception
// class (08...) and the ends of a session by the server (57P01 terminated by the administrator,
// 57P02 crash, 57P03 cannot connect now, ...). A closed connection counts as lost as well
// (DbError::fromDriver): the drivers close one whose session ended.
bool isConnectionLost(const QSqlError& error, const QString& driverName);

// Prepares the statement, binds the values to its '?' placeholders in order and runs it.
// A statement with values is prepared once per connection and kept for the next run of the same
// text (see "Prepared statements" below); one without values runs directly (PostgreSQL cannot
// prepare DDL).
QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// Prepared statements. Each connection keeps the statements with values it ran, by their text
// (up to a few hundred, the least used go first), so the next run only binds and executes: on
// PostgreSQL one round trip instead of three (prepare, execute, deallocate). A statement whose
// result columns come from "*" (SELECT * ...) is prepared each time: its columns change when the
// table is upgraded meanwhile. A kept statement
// is lent to the caller with its results: while the QSqlQuery that execSql gave (or a copy of
// it) lives, the same text runs on a statement of its own, and when the caller lets it go the
// results are finished, so a half-read result holds no read snapshot open. The returned query
// is for reading the results; it runs no other statement. Connections are per thread; the
// bookkeeping is shared and locked.
//
// A connection's statements go when its driver goes (QSqlDatabase::removeDatabase), when a
// statement finds the connection closed or lost, and when forgetStatements is called; they
// belong to one session of the server and are never run on another.

// Drops the statements kept for a connection without a word to the server: for a connection
// that is about to be closed or opened again, or whose session ended.
void forgetStatements(const QString& connectionName);
// How many statements a connection keeps now.
int keptStatementCount(const QString& connectionName);
// On by default. Off, every statement with values is prepared, run and given up each time, as
// a benchmark compares.
void setStatementCacheEnabled(bool enabled);
bool statementCacheEnabled();

// What the sql layer sent on a connection since it was first used (a connection that is removed
// starts again at 0). On PostgreSQL each is one round trip to the server; the transaction
// commands (BEGIN, COMMIT, ROLLBACK) are not counted.
struct StatementCounts {
    qint64 prepared = 0;  // statements prepared
    qint64 executed = 0;  // statements run, prepared or direct
    qint64 released = 0;  // prepared statements given up again
    qint64 roundTrips() const { return prepared + executed + released; }
};
StatementCounts statementCounts(const QString& connectionName);

// Watches every statement the sql layer runs, before it runs (a query-plan test collects the
// statements of a job this way). One observer at a time; an empty one stops watching.
using StatementObserver = std::function<void(const QSqlDatabase& db, const QString& sql, const QVariantList& params)>;
void setStatementObserver(StatementObserver observer);

// One statement prepared once and run many times with new values, for bulk work on one
// connection (a table copy, a generated load); it is given up with the object. Each run throws
// DbError like execSql; the query returned holds the results until the next run.
class PreparedStatement {
public:
    PreparedStatement(const QSqlDatabase& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    QSqlQuery& exec(const QVariantList& params);

private:
    QSqlDatabase db_;
    QString sql_;
    QSqlQuery query_;
    bool reads_ = false;
};

// Many rows into one table by one statement of '?' placeholders, for a scratch table that takes
// hundreds of thousands of rows at a time. On SQLite each value is bound straight into the
// engine's prepared statement (no QVariant per value, no look-up of the placeholder by name),
// which is several times faster than QSqlQuery; on another engine it runs as a
// PreparedStatement. Set the values of a row by their 0-based place, then insertRow(); values
// not set are NULL, and so is a null QString, as QSqlQuery binds them. Text is bound as it is; the
// caller cuts it to the column's width. Throws
// DbError like execSql. Run it inside a Transaction: one commit for all rows.
class BulkInsert {
public:
    BulkInsert(const QSqlDatabase& db, const QString& sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;
    void setNull(int place);
    void set(int place, qint64 value);
    void set(int place, double value);
    void set(int place, const QString& value);
    // Text already in UTF-8 (nothing for NULL), bound without a copy: it must live until
    // insertRow(). For a text that repeats on many rows, made UTF-8 once.
    void setUtf8(int place, const QByteArray& value);
    void insertRow();

private:
    void fail(int code) const;
    QSqlDatabase db_;
    QString sql_;
    void* engine_ = nullptr;     // SQLite: the connection's handle
    void* statement_ = nullptr;  // SQLite: the prepared statement
    int count_ = 0;              // placeholders
    std::unique_ptr<PreparedStatement> other_;
    QVariantList values_;
};

// One transaction on a connection. Rolls back when it goes out of scope without commit().
// Guards nest: an inner guard joins the outer transaction, and an inner guard that ends
// without commit() after it changed something (ran any statement but a plain read, or a
// statement that failed), or by an exception, makes the whole transaction roll back. An inner
// guard that had nothing to do and returned early leaves the caller's transaction as it was.
// On SQLite the outermost guard takes the write lock first (BEGIN IMMEDIATE), so it waits
// within the busy timeout while another connection writes instead of failing at its first write.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();  // throws DbError when the engine refuses or an inner guard failed

private:
    void begin();
    QSqlDatabase db_;
    bool outer_ = false;
    bool done_ = false;
    quint64 changesAtStart_ = 0;  // an inner guard: the transaction's changes when it began
    int exceptionsAtStart_ = 0;
};

// Keeps `action` while a transaction is open on `db` and runs it once the outermost guard has
// committed; a rollback (a guard leaving its scope, a failed commit, a failed inner guard) drops
// it. An action under a `key` that is waiting already is not kept twice. False, keeping nothing,
// when no transaction is open on `db`.
bool runAfterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action);

// Whether a Transaction guard is open on the connection of that name.
bool transactionOpen(const QString& connectionName);

// Where the open transaction on a connection stands: how many statements that may have changed
// something ran in it, and whether a part of it failed (an inner guard left without commit()
// after a change or by an exception). A caller that runs a step without a savepoint of its own
// compares the two before and after: a step that left both as they were changed nothing, and
// the transaction goes on as if it had never run. Nothing when no transaction is open.
struct TransactionProgress {
    quint64 changes = 0;
    bool failed = false;
};
std::optional<TransactionProgress> transactionProgress(const QString& connectionName);

}  // namespace vd
