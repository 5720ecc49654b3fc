#include "settings/product_import.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/catalogue.h"
#include "settings/settings_log.h"

#include <QHash>
#include <cmath>

namespace vd {

namespace p = tbl::Products;

namespace {

const QString kId = QStringLiteral("PRODUCT_ID");
const QString kDescription = QStringLiteral("PRODUCT_DESCRIPTION");
const QString kGroup = QStringLiteral("PRODUCT_GROUP");
const QString kSales = QStringLiteral("SalesEX");
const QString kPurchase = QStringLiteral("PurchaseEX");
const QString kVat = QStringLiteral("VAT");
const QString kStock = QStringLiteral("Stock");
const QString kBarcode = QStringLiteral("Barcode");

// The field sizes of the catalogue: a longer text is refused rather than cut (a cut id would
// name another product, a cut name or barcode would be stored wrong).
constexpr int kCodeSize = 20;
constexpr int kNameSize = 48;
constexpr int kBarcodeSize = 20;
constexpr int kGroupNameSize = 32;

[[noreturn]] void refuse(const QString& why) { throw DbError(why); }

const SheetCell& cellOf(const SheetGrid& grid, int row, const QString& name) {
    return grid.valueAt(row, name, Qt::CaseInsensitive);
}

// A price of the row; empty when the cell is. A number cell is taken as the number it holds,
// text as a decimal amount ("10.00", "10,00").
std::optional<Money> moneyOf(const SheetGrid& grid, int row, const QString& name) {
    const SheetCell& c = cellOf(grid, row, name);
    if (c.value.typeId() == QMetaType::Double) {
        const double d = c.value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e12) refuse(QStringLiteral("\"%1\" is no amount: %2").arg(name, c.text()));
        return Money::fromDouble(d);
    }
    const QString text = c.text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const Money m = Money::fromString(text, &ok);
    if (!ok) refuse(QStringLiteral("\"%1\" is no amount: %2").arg(name, text));
    return m;
}

std::optional<double> rateOf(const SheetGrid& grid, int row) {
    const SheetCell& c = cellOf(grid, row, kVat);
    // A cell shown as "21%" holds 0.21: the rate is the percentage shown.
    if (c.value.typeId() == QMetaType::Double)
        return c.percent ? std::round(c.value.toDouble() * 1e6) / 1e4 : c.value.toDouble();
    const QString text = c.text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> rate = parseDecimalNumber(text);
    if (!rate || !std::isfinite(*rate)) refuse(QStringLiteral("\"VAT\" is no percentage: %1").arg(text));
    return rate;
}

std::optional<int> stockOf(const SheetGrid& grid, int row) {
    const SheetCell& c = cellOf(grid, row, kStock);
    const QString text = c.text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const int stock = text.toInt(&ok);
    if (!ok) refuse(QStringLiteral("\"Stock\" is no whole number: %1").arg(text));
    return stock;
}

QString fitting(const SheetGrid& grid, int row, const QString& name, int size) {
    const QString text = ProductColumnValue(grid, row, name);
    if (text.size() > size) refuse(QStringLiteral("\"%1\" is longer than %2 characters").arg(name).arg(size));
    return text;
}

QVariant moneyVariant(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }

// The product groups by name in lower case, and the products not deleted by id in upper case.
struct Lookups {
    QHash<QString, int> groups;
    QHash<QString, int> products;
};

QHash<QString, int> readGroups(const TData& data) {
    QHash<QString, int> out;
    for (const ProductTypeRow& t : ReadProductTypes(data)) {
        const QString key = t.name.trimmed().toCaseFolded();
        if (!out.contains(key)) out.insert(key, t.type);
    }
    return out;
}

QHash<QString, int> readProductIds(const TData& data) {
    const auto& d = data.dialect();
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IS NULL OR %4 = ? ORDER BY %1")
                                               .arg(d.ident(p::ID), d.ident(p::Code), d.ident(p::TABLE), d.ident(p::Deleted)),
                          {false});
    QHash<QString, int> out;
    while (q.next()) {
        const QString key = q.value(1).toString().toUpper();
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, q.value(0).toInt());
    }
    return out;
}

// The product of the row as a new one; the group made for it, when one was, in `madeGroup`.
// `defaults` keeps the columns a new product of a stored group starts with, by group.
int insertProduct(TData& data, const SheetGrid& grid, int row, const ProductImportOptions& options,
                  const QHash<QString, int>& groups, QHash<int, QVariantMap>& defaults,
                  std::optional<std::pair<QString, int>>& madeGroup) {
    const QString code = fitting(grid, row, kId, kCodeSize);
    if (code.trimmed().isEmpty()) refuse(QStringLiteral("the row has no product id"));
    const QString name = fitting(grid, row, kDescription, kNameSize);
    const QString barcode = fitting(grid, row, kBarcode, kBarcodeSize);
    const QString groupName = fitting(grid, row, kGroup, kGroupNameSize).trimmed();
    const std::optional<Money> price = moneyOf(grid, row, kSales);
    const std::optional<Money> pricePur = moneyOf(grid, row, kPurchase);
    const double vat = rateOf(grid, row).value_or(options.defaultVat);
    const std::optional<int> stock = stockOf(grid, row);

    Transaction tx(data.database());
    // A row without a group name gets no group: a group must have a name.
    int type = 0;
    if (!groupName.isEmpty()) {
        const QString key = groupName.toCaseFolded();
        const auto it = groups.constFind(key);
        if (it != groups.constEnd()) {
            type = *it;
        } else {
            type = InsertProductType(data, groupName, false);
            madeGroup = std::make_pair(key, type);
        }
    }
    QVariantMap values;
    if (const auto it = defaults.constFind(type); it != defaults.constEnd()) {
        values = *it;
    } else {
        values = NewProductDefaults(data, type, vat);
        // A group made by this row is kept only once the row is: its defaults are read again then.
        if (!madeGroup) defaults.insert(type, values);
    }
    values.insert(QString(p::Code), code);
    values.insert(QString(p::Type), type);
    values.insert(QString(p::Name), name);
    values.insert(QString(p::Price), moneyVariant(price));
    values.insert(QString(p::PricePur), moneyVariant(pricePur));
    values.insert(QString(p::Vat), vat);
    values.insert(QString(p::VatPur), vat);
    values.insert(QString(p::PriceInclVatPur), moneyVariant(PriceInclFromExcl(pricePur, vat)));
    values.insert(QString(p::Stock), stock ? QVariant(*stock) : QVariant());
    values.insert(QString(p::Barcode), barcode);
    values.insert(QString(p::Supplier), options.supplier);
    values.insert(QString(p::IsCounted), true);
    for (const auto& flag : {p::Dish, p::Blocked, p::UseComments, p::AddOnGroup}) values.insert(QString(flag), false);
    // The catalogue derives the price including VAT from the price on every save.
    const int id = vd::InsertProduct(data, values, false);
    tx.commit();
    return id;
}

}  // namespace

QString ProductColumnValue(const SheetGrid& grid, int row, const QString& name) {
    if (name.isEmpty()) return QString();
    return grid.valueAt(row, name, Qt::CaseInsensitive).text();
}

bool UpdateProductPrices(TData& data, const SheetGrid& grid, int row, int productId) {
    const std::optional<Money> pricePur = moneyOf(grid, row, kPurchase);
    const std::optional<Money> price = moneyOf(grid, row, kSales);
    if (!pricePur && !price) return false;
    // The catalogue derives both prices including VAT at the product's own rates.
    if (!SetProductPrices(data, productId, price, pricePur)) refuse(QStringLiteral("the product is no longer stored"));
    return true;
}

int InsertProduct(TData& data, const SheetGrid& grid, int row, const ProductImportOptions& options) {
    std::optional<std::pair<QString, int>> made;
    QHash<int, QVariantMap> defaults;
    return insertProduct(data, grid, row, options, readGroups(data), defaults, made);
}

ProductImportResult ImportProducts(TData& data, const SheetGrid& grid, const ProductImportOptions& options,
                                   const std::function<bool(int)>& progress) {
    ProductImportResult result;
    if (grid.columnOf(kId, Qt::CaseInsensitive) < 0) {
        result.message = kMsgNoProductIdColumn;
        return result;
    }
    if (grid.columnOf(kDescription, Qt::CaseInsensitive) < 0) {
        result.message = kMsgNoProductDescriptionColumn;
        return result;
    }
    Lookups known{readGroups(data), readProductIds(data)};
    QHash<int, QVariantMap> defaults;
    const int rows = grid.rowCount();
    for (int row = 1; row < rows; ++row) {
        const auto& cells = grid.rows[size_t(row)];
        const bool blank = std::all_of(cells.begin(), cells.end(), [](const SheetCell& c) { return c.text().trimmed().isEmpty(); });
        if (!blank) {
            const QString id = ProductColumnValue(grid, row, kId);
            try {
                const auto it = known.products.constFind(id.toUpper());
                if (!id.isEmpty() && it != known.products.constEnd()) {
                    if (UpdateProductPrices(data, grid, row, *it)) ++result.updated;
                    else ++result.unchanged;
                } else {
                    std::optional<std::pair<QString, int>> made;
                    const int product = insertProduct(data, grid, row, options, known.groups, defaults, made);
                    // Learnt only now the row is stored: a row that failed made nothing.
                    known.products.insert(id.toUpper(), product);
                    if (made) {
                        known.groups.insert(made->first, made->second);
                        ++result.groupsMade;
                    }
                    ++result.inserted;
                }
            } catch (const DbError& e) {
                // A lost connection is no refusal of this row: the run stops and says so.
                if (e.connectionLost()) throw;
                ProductRowRefusal r{row + 1, id, QString::fromUtf8(e.what())};
                qCWarning(lcSettings).noquote() << QStringLiteral("product import: row %1 (%2) refused: %3").arg(r.sheetRow).arg(r.productId, r.reason);
                result.refused.push_back(std::move(r));
            } catch (const std::exception& e) {
                ProductRowRefusal r{row + 1, id, QString::fromUtf8(e.what())};
                qCWarning(lcSettings).noquote() << QStringLiteral("product import: row %1 (%2) refused: %3").arg(r.sheetRow).arg(r.productId, r.reason);
                result.refused.push_back(std::move(r));
            }
        }
        if (progress && !progress(int(divRoundHalfEven(int64_t(row) * 100, std::max(1, rows - 1))))) {
            if (row + 1 < rows) result.cancelled = true;
            break;
        }
    }
    return result;
}

}  // namespace vd
