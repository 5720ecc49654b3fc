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
#include <vector>

namespace vd {

class Catalogue;
class TData;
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
// Inserts the columns of the map; an empty autoinc column is left to the database. Returns the
// new row's autoinc key as the insert itself reports it (RETURNING on PostgreSQL, the
// connection's last insert id on SQLite), so that rows another workstation inserts meanwhile
// never mix in; invalid for a table without an autoinc column.
QVariant insertRow(const TData& data, const TableRef& table, const QVariantMap& values,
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

}  // namespace vd
