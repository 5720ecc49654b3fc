#include "pos/product_stock.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QHash>

namespace vd {

bool ChangeProductStock(TData& data, int productId, int quantity) {
    namespace p = tbl::Products;
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored || !valueOf(*stored, p::IsCounted).toBool()) return false;
    const int stock = std::max(0, valueOf(*stored, p::Stock).toInt() + quantity);
    updateRows(data, p::TABLE, {{p::Stock, stock}}, where, {productId});
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return true;
}

std::vector<ProductTypeNode> ReadProductTree(const TData& data) {
    namespace p = tbl::Products;
    namespace t = tbl::prodType;
    const Dialect& d = data.dialect();
    std::vector<ProductTypeNode> out;
    QHash<int, size_t> at;
    for (const QVariantMap& row : selectRows(data, t::TABLE, QString(), {}, d.ident(t::Name))) {
        ProductTypeNode n;
        n.type = valueOf(row, t::Type).toInt();
        n.name = valueOf(row, t::Name).toString();
        at.insert(n.type, out.size());
        out.push_back(n);
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE COALESCE(%5, ?) = ? ORDER BY %2")
                              .arg(d.ident(p::ID), d.ident(p::Name), d.ident(p::Type), d.ident(p::TABLE), d.ident(p::Deleted)),
                          {false, false});
    while (q.next()) {
        const auto it = at.constFind(q.value(2).toInt());
        if (it == at.constEnd()) continue;
        out[*it].products.emplace_back(q.value(0).toInt(), q.value(1).toString());
    }
    return out;
}

}  // namespace vd

namespace vd {

bool TakeSoldStock(TData& data, int productId, int units) {
    namespace p = tbl::Products;
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 "
                                         "ELSE COALESCE(Stock, 0) - ? END WHERE ID = ? AND IsCounted = ?"),
                          {units, units, productId, true})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(p::TABLE));
    return n > 0;
}

}  // namespace vd
