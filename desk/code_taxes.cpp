/*
 * Reads and stores one tax in the CodeTaxes row with the lowest ID, which both functions pick, so
 * a stored tax is the one read back.
 */
#include "desk/code_taxes.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

std::optional<double> ReadCodeTax(TData& data) {
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT Taxe FROM CodeTaxes ORDER BY ID"), 1));
    if (!q.next()) return std::nullopt;
    // A null Taxe reads as 0.0; nullopt is kept for an empty table.
    return q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
}

void StoreCodeTax(TData& data, double tax) {
    const QSqlDatabase db = data.database();
    // MIN over an empty table is null, which selects the insert.
    const QVariant first = scalar(db, QStringLiteral("SELECT MIN(ID) FROM CodeTaxes"));
    if (first.isNull()) execSql(db, QStringLiteral("INSERT INTO CodeTaxes (Taxe) VALUES (?)"), {tax});
    else execSql(db, QStringLiteral("UPDATE CodeTaxes SET Taxe = ? WHERE ID = ?"), {tax, first});
    data.notifyChanged(QStringLiteral("CodeTaxes"));
}

}  // namespace vd
