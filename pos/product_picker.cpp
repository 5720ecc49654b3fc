#include "pos/product_picker.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

const QString& searchValue(const PickerProduct& p, ProductSearchBy by) {
    switch (by) {
    case ProductSearchBy::Name: return p.name;
    case ProductSearchBy::Barcode: return p.barcode;
    case ProductSearchBy::Code: break;
    }
    return p.code;
}

}  // namespace

std::vector<PickerProduct> LoadPickerProducts(TData& data, ProductSearchBy by, const ProductPickerFilter& filter) {
    QString sql = QStringLiteral("SELECT ID, Code, Name, Barcode, Price, PriceInclVAT, Stock, PricePur FROM Products "
                                 "WHERE (Deleted IS NULL OR Deleted = ?)");
    QVariantList params{false};
    if (filter.serviceOnly) {
        sql += QStringLiteral(" AND Service = ?");
        params << true;
    }
    QSqlQuery q = execSql(data.database(), sql, params);
    std::vector<PickerProduct> products;
    while (q.next()) {
        PickerProduct p;
        p.id = q.value(0).toInt();
        p.code = q.value(1).toString();
        p.name = q.value(2).toString();
        p.barcode = q.value(3).toString();
        p.price = Money::fromVariant(q.value(4));
        p.priceInclVat = Money::fromVariant(q.value(5));
        p.stock = q.value(6).toInt();
        p.stockValuePurchase = Money::fromVariant(q.value(7)) * p.stock;
        products.push_back(std::move(p));
    }
    // Ordered here rather than by the engines, whose collations of upper and lower case differ,
    // so that the list and the jump by typed text agree on both.
    std::stable_sort(products.begin(), products.end(), [by](const PickerProduct& a, const PickerProduct& b) {
        const int c = QString::compare(searchValue(a, by).toUpper(), searchValue(b, by).toUpper());
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return products;
}

int NearestPickerProduct(const std::vector<PickerProduct>& products, ProductSearchBy by, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    if (products.empty() || wanted.isEmpty()) return -1;
    for (size_t i = 0; i < products.size(); ++i)
        if (QString::compare(searchValue(products[i], by).toUpper(), wanted) >= 0) return int(i);
    return int(products.size()) - 1;
}

}  // namespace vd
