#pragma once
// Rows of a declared table as maps from the declared column name to its value. The column
// names come from the catalogue, never from outside input; values are always bound.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;
struct TableDef;

// The declaration of a table of the data module's catalogue; throws DbError when it is unknown.
const TableDef& declaredTable(const TData& data, const QString& table);
// Rows of the table that match `where` (SQL with '?' placeholders; empty for every row), every
// declared column under its declared name.
std::vector<QVariantMap> selectRows(const TData& data, const QString& table, const QString& where,
                                    const QVariantList& params, const QString& orderBy = QString());
// Inserts the declared columns that the map holds (names matched without regard to case); an
// empty autoinc column is left to the database. The key the database gave, when it gave one.
QVariant insertRow(const TData& data, const QString& table, const QVariantMap& values);
// Sets the declared columns that the map holds on the rows that match `where`; the number of rows.
int updateRows(const TData& data, const QString& table, const QVariantMap& values, const QString& where,
               const QVariantList& params);
// A value of the map by column name without regard to case; invalid when absent.
QVariant valueOf(const QVariantMap& row, const QString& column);

}  // namespace vd
