#include "ledger/product_reads.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QHash>
#include <QSqlQuery>

namespace vd {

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

QString PickerProductName(TData& data, int productId) {
    if (productId <= 0) return {};
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Products WHERE ID = ?"), {productId}).toString();
}

}  // namespace vd
