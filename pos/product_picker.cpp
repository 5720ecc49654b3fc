/*
 * Reads the undeleted products into memory in the upper-cased order of one search column, then
 * answers typed-text jumps, the stock total and the spreadsheet from that vector without going
 * back to the database. The jump depends on the sort: both take their key from the same helper and
 * compare it the same way, so a list must be searched with the column it was loaded for. A
 * separate read fills the choices whose ids fit the fields of the filter.
 */
#include "pos/product_picker.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "pos/product_editor.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

// The result refers into the product passed in, so it must not outlive that product.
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
    // Each condition adds its placeholder and its value together, which keeps the values in the
    // order of the question marks. With serviceOnly set and brand 7 the list is false, true, 7,
    // the first one belonging to Deleted.
    QVariantList params{false};
    auto require = [&](const QString& condition, const QVariant& value) {
        sql += QStringLiteral(" AND ") + condition;
        params << value;
    };
    if (filter.addonGroupOnly) require(QStringLiteral("AddOnGroup = ?"), true);
    if (filter.serviceOnly) require(QStringLiteral("Service = ?"), true);
    const QString type = data.dialect().ident(QStringLiteral("Type")) + QStringLiteral(" = ?");
    if (filter.type) require(type, *filter.type);
    if (filter.subGroup) require(QStringLiteral("ArtSubGroup = ?"), *filter.subGroup);
    if (filter.brand) require(QStringLiteral("ArtBrand = ?"), *filter.brand);
    if (filter.supplier) require(QStringLiteral("Supplier = ?"), *filter.supplier);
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
        // Multiplied first and rounded after: 3 pieces at 0.333 give 0.999 and so 1.00, where
        // rounding the price first would give 0.99.
        p.stockValuePurchase = RoundToCents(Money::fromVariant(q.value(7)) * p.stock);
        products.push_back(std::move(p));
    }
    // Ordered here rather than by the engines, whose collations of upper and lower case differ,
    // so that the list and the jump by typed text agree on both.
    std::stable_sort(products.begin(), products.end(), [by](const PickerProduct& a, const PickerProduct& b) {
        // Names that differ only in case, such as "Tea" and "TEA", compare equal here and fall
        // back to the ID, so the order is the same at every load.
        const int c = QString::compare(searchValue(a, by).toUpper(), searchValue(b, by).toUpper());
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return products;
}

int NearestPickerProduct(const std::vector<PickerProduct>& products, ProductSearchBy by, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    if (products.empty() || wanted.isEmpty()) return -1;
    // The list is in this order already: a keystroke's jump reads nothing and halves the list.
    const auto at = std::partition_point(products.begin(), products.end(), [&](const PickerProduct& p) {
        return QString::compare(searchValue(p, by).toUpper(), wanted) < 0;
    });
    // With APPLE, BREAD, MILK the text "c" passes two rows and gives 2; "z" passes all three,
    // reaches the end and is held at the last row, 2 as well.
    return at == products.end() ? int(products.size()) - 1 : int(at - products.begin());
}

Money PickerStockValueTotal(const std::vector<PickerProduct>& products) {
    Money total;
    // Adds the amounts already rounded per row, so the total equals the sum of the values listed.
    for (const PickerProduct& p : products) total += p.stockValuePurchase;
    return total;
}

Sheet PickerSheet(const std::vector<PickerProduct>& products, const QStringList& titles, const QString& name) {
    using K = SheetCellKind;
    Sheet sheet;
    sheet.name = name;
    // The kinds follow the order of the cells pushed per product below; a column added or moved
    // must change here, in the count of 7 and in the rows together.
    const K kinds[] = {K::Text, K::Text, K::Text, K::Money, K::Money, K::Number, K::Money};
    // value() gives an empty title when the list of titles is too short, where indexing would run
    // past its end.
    for (int c = 0; c < 7; ++c) sheet.columns.push_back({titles.value(c), kinds[c]});
    for (const PickerProduct& p : products)
        sheet.rows.push_back({p.code, p.name, p.barcode, p.price.toVariant(), p.priceInclVat.toVariant(), p.stock,
                              p.stockValuePurchase.toVariant()});
    return sheet;
}

PickerFilterLists LoadPickerFilterLists(const TData& data) {
    // Expects the id in the first column of the query and the name in the second.
    auto read = [&](const QString& sql, const QVariantList& params = {}) {
        std::vector<PickerChoice> out;
        QSqlQuery q = execSql(data.database(), sql, params);
        while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
        return out;
    };
    PickerFilterLists lists;
    const QString type = data.dialect().ident(QStringLiteral("Type"));
    // One arg() fills both places of %1, so the type number is read as the id and also orders
    // types of the same name.
    lists.types = read(QStringLiteral("SELECT %1, Name FROM prodType ORDER BY Name, %1").arg(type));
    for (const CodeListRow& r : ReadCodeList(data, ProductCodeList::SubGroups)) lists.subGroups.push_back({r.id, r.name});
    for (const CodeListRow& r : ReadCodeList(data, ProductCodeList::Brands)) lists.brands.push_back({r.id, r.name});
    // The supplying companies by the name every product screen shows for them.
    for (const IdText& c : ReadSupplierCompanies(data)) lists.suppliers.push_back({c.id, c.text});
    return lists;
}

}  // namespace vd
