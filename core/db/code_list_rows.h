#pragma once
// The small lists of one text column that combo boxes offer (post codes, cities, legal forms,
// follow-up types...): their values in the order they were stored, a value added unless the list
// holds it already, a value taken out. The tables have no key; each write path that owns one of
// them calls these with its own table and column.
#include "core/db/column_name.h"

#include <QString>
#include <QStringList>

namespace vd {

class TData;

// The table is named beside its column, so that the structure check holds each caller to the
// table's owner; a column of another table throws DbError.

// The column's values in the order the rows were stored.
QStringList codeListValues(const TData& data, TableName table, ColumnName column);
// Adds `text` without leading and trailing blanks, unless it is empty or a row holds it already
// in any letter case. True when a row was added. Two desks adding the same value at once add
// one row.
bool addCodeListValue(const TData& data, TableName table, ColumnName column, const QString& text);
// Deletes the first row, in stored order, that holds `text` (trimmed) in any letter case. True
// when a row was deleted; nothing happens for an empty text or one the list does not hold.
bool deleteCodeListValue(const TData& data, TableName table, ColumnName column, const QString& text);

}  // namespace vd
