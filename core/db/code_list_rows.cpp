// structure: writes the tables its callers name: each list's owner calls these with its own
// table's column.
#include "core/db/code_list_rows.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {

void checkColumn(TableName table, ColumnName column) {
    if (table.toString() != column.table().toString())
        throw DbError(QStringLiteral("the column %1 is not one of table %2").arg(column.toString(), table.toString()));
}

// The stored spelling of the first value, in stored order, that is `value` in any letter case.
std::optional<QString> firstHeld(const TData& data, ColumnName column, const QString& value) {
    for (const QString& held : codeListValues(data, column.table(), column))
        if (held.trimmed().compare(value, Qt::CaseInsensitive) == 0) return held;
    return std::nullopt;
}

// Desks changing the same value of a list wait for each other, so that a look for the value and
// the write that follows it never run twice at once.
void claimValue(const TData& data, ColumnName column, const QString& value) {
    claimInTransaction(data, QStringLiteral("%1.%2:%3").arg(column.table().toString(), column.toString(), value.toCaseFolded()));
}

}  // namespace

QStringList codeListValues(const TData& data, TableName table, ColumnName column) {
    checkColumn(table, column);
    const Dialect& d = data.dialect();
    QStringList out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                               .arg(d.ident(column), d.ident(column.table()), d.storedOrder()));
    while (q.next()) out << q.value(0).toString();
    return out;
}

bool addCodeListValue(const TData& data, TableName table, ColumnName column, const QString& text) {
    checkColumn(table, column);
    const QString value = text.trimmed();
    if (value.isEmpty()) return false;
    Transaction tx(data.database());
    claimValue(data, column, value);
    if (firstHeld(data, column, value)) return false;
    insertRow(data, column.table(), {{column, value}});
    tx.commit();
    return true;
}

bool deleteCodeListValue(const TData& data, TableName table, ColumnName column, const QString& text) {
    checkColumn(table, column);
    const QString value = text.trimmed();
    if (value.isEmpty()) return false;
    Transaction tx(data.database());
    claimValue(data, column, value);
    const std::optional<QString> held = firstHeld(data, column, value);
    if (!held) return false;
    const Dialect& d = data.dialect();
    const QString order = d.storedOrder();
    const QString first = d.limit(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1").arg(order, d.ident(column.table()), d.ident(column)), 1);
    deleteRows(data, column.table(), QStringLiteral("%1 = (%2)").arg(order, first), {*held});
    tx.commit();
    return true;
}

}  // namespace vd
