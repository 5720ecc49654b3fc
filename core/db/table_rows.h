#pragma once
// Rows of a declared table as maps from the declared column name to its value. The column
// names come from the catalogue, never from outside input; values are always bound. Name
// columns by their constants (core/db/columns.h: tbl::Members::Lastname), which the compiler
// checks; a name given as text is checked against the catalogue before any SQL runs.
#include "core/db/column_name.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class Catalogue;
class TData;
struct ColumnDef;
struct TableDef;

// A table of the catalogue, named by its constant (tbl::Members::TABLE, tbl::scratch::basket::TABLE:
// the constant says which database) or by its stored name in any case (the club table of that
// name, else the scratch table).
class TableRef {
public:
    TableRef(TableName table) : name_(table.toString()), scratch_(table.isScratch()), exact_(true) {}
    TableRef(const QString& name) : name_(name) {}
    TableRef(const char* name) : name_(QString::fromUtf8(name)) {}

    const QString& name() const { return name_; }
    // The declaration in the catalogue; nullptr when it declares none.
    const TableDef* find(const Catalogue& catalogue) const;

private:
    QString name_;
    bool scratch_ = false;
    bool exact_ = false;  // the database is the one the constant names
};

// The declaration of a table of the data module's catalogue; throws DbError when it is unknown.
const TableDef& declaredTable(const TData& data, const TableRef& table);

// Each helper below runs on the connection of the table's database (the club connection, or the
// scratch connection for a scratch table) unless `connection` names another, such as a thread's
// own from TData::connectionForThread.
//
// The row maps given to insertRow and updateRows are checked first: a name the table does not
// declare, or one column under two spellings ("Lastname" and "LastName"), throws DbError and
// nothing is written. Names match the declaration without regard to case.

// Rows of the table that match `where` (SQL with '?' placeholders; empty for every row), every
// declared column under its declared name.
std::vector<QVariantMap> selectRows(const TData& data, const TableRef& table, const QString& where,
                                    const QVariantList& params, const QString& orderBy = QString(),
                                    const QSqlDatabase& connection = QSqlDatabase());
// The same rows with only the named columns (declared names, any case), for a read that needs a
// few fields of a wide table; DbError for a name the table does not declare.
std::vector<QVariantMap> selectColumns(const TData& data, const TableRef& table, const QStringList& columns,
                                       const QString& where, const QVariantList& params);
// A text to be stored in the column: refused (DbError) when it holds a NUL character, which
// PostgreSQL cannot hold and SQLite would cut the text at. Every write of a row checks it.
void CheckStorableText(const QString& text, const QString& column);

// Inserts the columns of the map; an empty autoinc column is left to the database. Returns the
// new row's autoinc key as the insert itself reports it (RETURNING on PostgreSQL, the
// connection's last insert id on SQLite), so that rows another workstation inserts meanwhile
// never mix in; invalid for a table without an autoinc column.
QVariant insertRow(const TData& data, const TableRef& table, const QVariantMap& values,
                   const QSqlDatabase& connection = QSqlDatabase());
// Many rows of the same columns (maps with the same keys) into one table, checked and spelt
// once and written by one statement, in order: for a series of rows in one transaction. Returns
// each row's autoinc key as insertRow does. Rows that name different columns throw DbError
// before the first differing one is written (the caller's transaction takes back the others).
std::vector<QVariant> insertRows(const TData& data, const TableRef& table, const std::vector<QVariantMap>& rows,
                                 const QSqlDatabase& connection = QSqlDatabase());
// Sets the columns of the map (an autoinc key among them is left as it is) on the rows that
// match `where`; the number of rows.
int updateRows(const TData& data, const TableRef& table, const QVariantMap& values, const QString& where,
               const QVariantList& params, const QSqlDatabase& connection = QSqlDatabase());
// Deletes the rows that match `where` (empty: every row); the number of rows.
int deleteRows(const TData& data, const TableRef& table, const QString& where, const QVariantList& params,
               const QSqlDatabase& connection = QSqlDatabase());
// A value of the map by column name without regard to case; invalid when absent.
QVariant valueOf(const QVariantMap& row, const QString& column);
// The value a change gives the column, or the stored one when the change leaves it alone.
QVariant changedOrStored(const QVariantMap& change, const QVariantMap& stored, const QString& column);
// Sets the column's value in the map, under the key it already has in any case, else as given.
void setValueOf(QVariantMap& row, const QString& column, const QVariant& value);

// Inserts a new row that holds only a number of `column` that no other row holds, claimed by
// the insert itself: `wanted` when it is above 0 and free, else the highest stored number plus
// one; the caller then sets the row's other columns in the same transaction. A number that
// another connection holds, even one it has not committed yet, makes the insert do nothing
// (PostgreSQL waits for that connection's commit first; SQLite lets one writer in at a time)
// and the next try takes the number after the highest then stored, so that desks inserting at
// once never get one number twice nor a duplicate-key error. `column` is the table's key or
// has a unique index. On SQLite it comes before the transaction's first read, so that it takes
// the write lock with a current view of the table. Returns the number.
int insertRowWithFreeNumber(const TData& data, const TableRef& table, const QString& column, int wanted = 0,
                            const QSqlDatabase& connection = QSqlDatabase());
// The same without a wanted number: the highest stored number plus one, and never below
// `lowest` (numbers under it are kept for rows the program makes itself).
int insertRowWithNextNumber(const TData& data, const TableRef& table, const QString& column, int lowest,
                            const QSqlDatabase& connection = QSqlDatabase());

// Two desks, one row. An edit loads a row, the user changes some of its values, and the edit
// writes them back later, while another workstation may have saved the same row in between.
// Inside the transaction that writes (a Transaction guard on the table's connection):
//   1. lockStoredRow reads the row as stored now and keeps it locked until the commit, so that
//      nobody writes it between this read and the write;
//   2. mergeEdit finds the columns that this edit changed (edited against loaded) and another
//      workstation changed as well, to another value (stored against loaded): the conflicts.
//      Without any, the columns this edit left alone take their stored values;
//   3. updateChangedColumns writes only the columns whose value differs from the stored row.
// writeEditedRow runs the three for a write path with nothing to do between them. A conflict
// writes nothing: the write path tells the user which field another workstation changed and to
// what, and rebaseEdit brings the edit up to the stored row, so that saving again writes what
// the user typed over the value he has now seen.

// Whether two values of a column are the same, compared by the column's kind: numbers as numbers
// (an edit's text "12" is the stored 12), an empty text as null, dates, times and timestamps as
// such, whatever form the engine or the edit gives them in.
bool sameColumnValue(const ColumnDef& column, const QVariant& a, const QVariant& b);

// A column that this edit changed and another workstation changed as well, to another value.
struct ColumnConflict {
    QString column;   // the declared name
    QVariant loaded;  // when the edit began
    QVariant stored;  // as the other workstation left it
    QVariant edited;  // what this edit would write
};

// The row that matches `where` (the first in `orderBy` when several do) as stored now, locked
// until the transaction ends (Dialect::lockRows; on SQLite the transaction's write lock);
// nothing when no row matches. Throws DbError when no transaction is open on the connection:
// the lock must last until the write is committed.
std::optional<QVariantMap> lockStoredRow(const TData& data, const TableRef& table, const QString& where,
                                         const QVariantList& params, const QString& orderBy = QString(),
                                         const QSqlDatabase& connection = QSqlDatabase());
// The same with only the named columns (as selectColumns reads them).
std::optional<QVariantMap> lockStoredColumns(const TData& data, const TableRef& table, const QStringList& columns,
                                             const QString& where, const QVariantList& params);
// lockStoredRow of every row that matches `where`, in `orderBy` (the order they are locked in).
std::vector<QVariantMap> lockStoredRows(const TData& data, const TableRef& table, const QString& where, const QVariantList& params,
                                        const QString& orderBy, const QSqlDatabase& connection = QSqlDatabase());
// The conflicts between an edit and the stored row, in the table's column order. Without any,
// each column of `edited` that the edit left alone takes its value from `stored`, and `edited` is
// the row to write; with some, `edited` stays as it is.
std::vector<ColumnConflict> mergeEdit(const TData& data, const TableRef& table, QVariantMap& edited,
                                      const QVariantMap& loaded, const QVariantMap& stored);
// After a conflict: the columns of `edited` that the edit left alone take their stored values,
// the changed ones keep what the user typed, and `loaded` becomes the stored row, so that the
// stored values count as seen.
void rebaseEdit(const TData& data, const TableRef& table, QVariantMap& edited, QVariantMap& loaded,
                const QVariantMap& stored);
// Writes the columns of `row` whose values differ from `stored` on the rows that match `where`;
// nothing when none differs. The columns written.
QStringList updateChangedColumns(const TData& data, const TableRef& table, const QVariantMap& row,
                                 const QVariantMap& stored, const QString& where, const QVariantList& params,
                                 const QSqlDatabase& connection = QSqlDatabase());

// What writeEditedRow did.
struct EditedRowWrite {
    bool found = false;                     // a stored row matched; else nothing was written
    std::vector<ColumnConflict> conflicts;  // not empty: refused, nothing was written
    QStringList written;                    // the columns written
    QVariantMap stored;                     // the row as stored before this write
    bool saved() const { return found && conflicts.empty(); }
};
// lockStoredRow, mergeEdit and updateChangedColumns in one, inside the caller's transaction.
EditedRowWrite writeEditedRow(const TData& data, const TableRef& table, const QVariantMap& loaded,
                              const QVariantMap& edited, const QString& where, const QVariantList& params,
                              const QSqlDatabase& connection = QSqlDatabase());

// Inside the caller's transaction, waits until no other desk holds the claim `what` (a table and
// the key of a row that must exist only once, e.g. "PaymentMethods:6") and holds it until the
// transaction ends, so that a check for the row and its insert cannot run twice at once.
void claimInTransaction(const TData& data, const QString& what);
// The same on a connection of its own (a worker thread's): the same claim as the data module's.
void claimInTransaction(const QSqlDatabase& db, const QString& what);

}  // namespace vd
