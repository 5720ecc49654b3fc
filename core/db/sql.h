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
QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// One transaction on a connection. Rolls back when it goes out of scope without commit().
// Guards nest: an inner guard joins the outer transaction, and an inner guard that ends
// without commit() makes the whole transaction roll back. On SQLite the outermost guard takes
// the write lock first (BEGIN IMMEDIATE), so it waits within the busy timeout while another
// connection writes instead of failing at its first write.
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
};

// Keeps `action` while a transaction is open on `db` and runs it once the outermost guard has
// committed; a rollback (a guard leaving its scope, a failed commit, a failed inner guard) drops
// it. An action under a `key` that is waiting already is not kept twice. False, keeping nothing,
// when no transaction is open on `db`.
bool runAfterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action);

// Whether a Transaction guard is open on the connection of that name.
bool transactionOpen(const QString& connectionName);

}  // namespace vd
