#pragma once
// Everything that differs between SQLite and PostgreSQL lives here, nowhere else. Queries
// written for the club database ask the dialect for the pieces that the engines spell apart.
#include "core/base/money.h"
#include "core/db/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vd {

enum class Engine { SQLite, PostgreSQL };

class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }
    bool isPostgres() const { return engine_ == Engine::PostgreSQL; }

    // A table or column name for DDL and queries: always quoted; PostgreSQL folds it to lower
    // case, so that unquoted names in hand-written queries find it as well. SQL keywords
    // ("group", "order", "user") must be written quoted and in lower case in queries.
    QString ident(const QString& name) const;
    // The stored name of an index, unique across the database: ix_<table>_<index>.
    QString indexName(const QString& table, const QString& index) const;
    QString columnType(const ColumnDef& column) const;
    QString columnDefinition(const ColumnDef& column, bool inPrimaryKey) const;
    QString createTable(const TableDef& table) const;
    QString addColumn(const TableDef& table, const ColumnDef& column) const;
    QString createIndex(const TableDef& table, const IndexDef& index) const;

    QString boolLiteral(bool value) const { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    // select ... + " LIMIT n" (the old TOP n).
    QString limit(const QString& select, int rows) const;
    // A condition that few rows meet although its column has few values (an open flag): SQLite's
    // statistics keep only the average rows per value, which for such a column is half the
    // table, so it is told that the condition is rare; PostgreSQL knows the common values and
    // takes the condition as it is.
    QString rare(const QString& condition) const;
    // Case-insensitive match of a column against a bound pattern.
    QString likeInsensitive(const QString& expr, const QString& placeholder) const;
    QString currentDate() const;
    QString currentTimestamp() const;
    // The database's clock as the statement runs (not as the transaction began), in local time and
    // to the millisecond, the precision a date-time is read back with. On PostgreSQL it is the
    // server's, the one clock every workstation writing a shared moment agrees on; an embedded
    // SQLite database has no clock of its own, so there it is the writing program's.
    QString clockTimestamp() const;
    // A date-time expression moved by a whole number of milliseconds (a literal).
    QString addMilliseconds(const QString& timestampExpr, int milliseconds) const;
    // A date expression moved by a whole number of days (an integer expression or literal).
    QString addDays(const QString& dateExpr, const QString& daysExpr) const;
    // Days from date a to date b, as an integer expression.
    QString daysBetween(const QString& aExpr, const QString& bExpr) const;
    // Whole calendar months from date a to date b (negative when b lies earlier): a month is
    // whole once b's day of the month reaches a's, so 15 January to 14 March is 1 and to
    // 15 March 2. Each expression appears more than once in the text: give columns or literals,
    // not placeholders.
    QString monthsBetween(const QString& aExpr, const QString& bExpr) const;
    // year/month/day/hour/minute of a date or timestamp, as an integer expression.
    QString datePart(const QString& part, const QString& expr) const;
    // The date part of a timestamp expression.
    QString dateOf(const QString& expr) const;
    // INSERT ... ON CONFLICT (keys) DO UPDATE SET the other columns, with '?' placeholders.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keyColumns) const;
    // Statement that moves an identity column's counter past the highest stored value after
    // rows were inserted with explicit keys; empty where the engine needs none.
    QString syncIdentity(const QString& table, const QString& column) const;
    // The clause at the end of a SELECT that keeps the rows it reads locked until the
    // transaction ends: FOR UPDATE on PostgreSQL; nothing on SQLite, where a transaction that
    // writes holds the database's write lock from its start.
    QString lockRows() const;
    // A statement that takes a lock named by one number until the transaction ends, for a claim
    // with no row to lock yet (a row that must exist once); empty on SQLite, where the
    // transaction already holds the write lock from its BEGIN IMMEDIATE.
    QString claimLock() const;
    // The columns a table holds in the database now, also those added to it outside its
    // declaration (an import's), in stored order: rows of (name, type), the name as stored and
    // the type in lower case ("date", "integer", ...). One '?' takes storedTableName(table).
    QString tableColumnsQuery() const;
    // A table and its indexes as the database has them now: one row per index, of (name as
    // stored, unique, primary key, valid), and a table without indexes gives one row whose name
    // is null; a table that does not exist gives none. One '?' takes storedTableName(table). An
    // index is invalid on PostgreSQL when a concurrent build of it failed half-way.
    QString tableIndexesQuery() const;
    // Bounds how long the statements after it on this connection wait for a lock another
    // connection holds (milliseconds); a negative wait puts back the connection's own.
    QString lockWait(int ms) const;
    // Whether an error is a lock that was not had within the wait (lockWait).
    bool isLockTimeout(const QString& nativeCode) const;
    // Rebuilds one index, named as the database stores it, while the table stays in use: on
    // PostgreSQL a concurrent rebuild, which cannot run inside a transaction block.
    QString rebuildIndex(const QString& storedIndexName) const;
    // Removes an index named as the database stores it (the half-built copy that a failed
    // concurrent rebuild leaves behind), outside a transaction.
    QString dropIndexOutsideTransaction(const QString& storedIndexName) const;
    // A table's name as the engine's catalogue holds it (PostgreSQL folds it to lower case).
    QString storedTableName(const QString& table) const;
    // The hidden column that orders the rows of a table without a key as they were stored
    // (rowid on SQLite, ctid on PostgreSQL), for the small lists whose order is their insertion.
    QString storedOrder() const;
    // A list of whole numbers bound as one value, the text numberListValue makes of them, read
    // as a row source (to be named with an alias) of one column n: a statement over many keys
    // takes one value, whatever the length of the list, and is prepared once.
    QString numberList() const;
    static QString numberListValue(const std::vector<int>& numbers);
    // Pairs of a whole number and an amount bound as one value (numberAmountListValue), read as a
    // row source of two columns, n and amount (exact to the four decimals of Money).
    QString numberAmountList() const;
    static QString numberAmountListValue(const std::vector<std::pair<int, Money>>& rows);
    // A whole number and two amounts bound as one value (numberAmountPairListValue), read as a row
    // source of the columns n, a1 and a2: both amounts of a row in one joined update.
    QString numberAmountPairList() const;
    static QString numberAmountPairListValue(const std::vector<std::pair<int, std::pair<Money, Money>>>& rows);
    // Pairs of a whole number and a date bound as one value (numberDateListValue), read as a row
    // source of two columns, n and d (a date as the engine stores one).
    QString numberDateList() const;
    static QString numberDateListValue(const std::vector<std::pair<int, QDate>>& rows);

private:
    Engine engine_;
};

}  // namespace vd
