#pragma once
// Running parameterised statements. Every failure becomes a DbError that carries the
// driver's text; callers turn it into a message by number for the user.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>

namespace vd {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Prepares the statement, binds the values to its '?' placeholders in order and runs it.
QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// One transaction on a connection. Rolls back when it goes out of scope without commit().
// Guards nest: an inner guard joins the outer transaction, and an inner guard that ends
// without commit() makes the whole transaction roll back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();  // throws DbError when the engine refuses or an inner guard failed

private:
    QSqlDatabase db_;
    bool outer_ = false;
    bool done_ = false;
};

// Keeps `action` while a transaction is open on `db` and runs it once the outermost guard has
// committed; a rollback (a guard leaving its scope, a failed commit, a failed inner guard) drops
// it. An action under a `key` that is waiting already is not kept twice. False, keeping nothing,
// when no transaction is open on `db`.
bool runAfterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action);

}  // namespace vd
