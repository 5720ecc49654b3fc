#include "pos/catalogue.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"
#include "platform/private_files.h"
#include "pos/cash_layout.h"
#include "pos/product_stock.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace vd {

namespace p = tbl::Products;

namespace {

std::optional<Money> moneyOrEmpty(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}
std::optional<double> numberOrEmpty(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}
QVariant moneyVariant(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }

// An amount divided by a factor, kept to four decimals as every step of a price is.
Money divided(Money amount, double by) { return Money::fromDouble(amount.toDouble() / by); }

double roundTo2(double v) { return std::round(v * 100.0) / 100.0; }

// Applies the posting rule to the row as it will be stored and puts the derived price into
// `out` when it differs from the row's.
void derivePrice(const QVariantMap& row, bool priceInclVat, QVariantMap& out) {
    const SalesPrices before{moneyOrEmpty(valueOf(row, p::Price)), moneyOrEmpty(valueOf(row, p::PriceInclVAT)),
                             numberOrEmpty(valueOf(row, p::Vat))};
    const SalesPrices after = ApplyPostingRule(before, priceInclVat);
    if (after.price != before.price) out.insert(QString(p::Price), moneyVariant(after.price));
    if (after.priceInclVat != before.priceInclVat) out.insert(QString(p::PriceInclVAT), moneyVariant(after.priceInclVat));
}

QString picturesFolder(const TData& data) { return data.AppDir + QStringLiteral("ProdPictures/"); }

}  // namespace

// Declared with the stock readers (pos/product_stock.h); the stock is a column of the product.
bool ChangeProductStock(TData& data, int productId, int quantity) {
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

SalesPrices ApplyPostingRule(SalesPrices prices, bool priceInclVat) {
    if (!prices.vat) return prices;
    const double v = *prices.vat;
    if (priceInclVat) {
        if (!prices.priceInclVat) return prices;
        prices.price = SplitInclVat(*prices.priceInclVat, v).excl;
    } else {
        if (!prices.price) return prices;
        const Money excl = *prices.price;
        const Money vatAmount = RoundToCents(excl.times(v / 100.0));
        prices.priceInclVat = RoundToCents(excl + vatAmount);
    }
    return prices;
}

std::optional<Money> PriceExclFromIncl(std::optional<Money> inclVat, std::optional<double> vat) {
    if (!inclVat || !vat) return std::nullopt;
    return SplitInclVat(*inclVat, *vat).excl;
}

std::optional<Money> PriceInclFromExcl(std::optional<Money> exclVat, std::optional<double> vat) {
    if (!exclVat || !vat) return std::nullopt;
    return RoundToCents(divided(exclVat->times(*vat + 100.0), 100.0));
}

ProductFigures DeriveProductFigures(const QVariantMap& product) {
    const Money price = Money::fromVariant(valueOf(product, p::Price));
    const Money incl = Money::fromVariant(valueOf(product, p::PriceInclVAT));
    const Money pur = Money::fromVariant(valueOf(product, p::PricePur));
    const Money inclPur = Money::fromVariant(valueOf(product, p::PriceInclVatPur));
    const double vat = valueOf(product, p::Vat).toDouble();
    const double vatPur = valueOf(product, p::VatPur).toDouble();
    const int stock = valueOf(product, p::Stock).toInt();
    ProductFigures f;
    if (!pur.isZero()) f.netto = roundTo2((price - pur).toDouble() / pur.toDouble() * 100.0);
    if (!inclPur.isZero()) f.brutto = roundTo2((incl - inclPur).toDouble() / inclPur.toDouble() * 100.0);
    f.taxToPay = RoundToCents(divided(price.times(vat) - pur.times(vatPur), 100.0));
    f.stockvalPur = RoundToCents(pur * stock);
    f.stockvalSales = RoundToCents(price * stock);
    return f;
}

Money StatusReducedPrice(Money price, double reduction, const std::array<AgeBand, 4>& bands, std::optional<int> age) {
    double band = 0;
    if (age)
        for (const AgeBand& b : bands)
            if (b.from && b.to && *b.from <= *age && *age <= *b.to) {
                band = b.reduction;
                break;
            }
    return RoundToCents(RoundToCents(price).times((100.0 - reduction) / 100.0 * (100.0 - band) / 100.0));
}

QSize FitProductPicture(QSize original) {
    const int w = original.width(), h = original.height();
    if (w <= 0 || h <= 0) return {};
    if (50LL * w <= 62LL * h) return {int(std::lround(50.0 * w / h)), 50};
    return {62, int(std::lround(62.0 * h / w))};
}

QString ProductPicturePath(const TData& data, int productId) {
    const QString path = picturesFolder(data) + QString::number(productId) + QStringLiteral(".bmp");
    return QFile::exists(path) ? path : QString();
}

bool ImportProductPicture(const TData& data, int productId, const QString& pictureFile) {
    QImageReader reader(pictureFile);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    const QSize size = FitProductPicture(image.size());
    if (size.isEmpty()) return false;
    const QImage fitted =
        image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!fitted.save(&buffer, "BMP")) return false;
    if (!makePrivateFolders(picturesFolder(data))) return false;
    return writeFileAtomically(picturesFolder(data) + QString::number(productId) + QStringLiteral(".bmp"), bytes);
}

void DeleteProductPicture(const TData& data, int productId) {
    const QString path = ProductPicturePath(data, productId);
    if (!path.isEmpty()) QFile::remove(path);
}

QVariantMap NewProductDefaults(const TData& data, int type, double vatRate) {
    namespace t = tbl::prodType;
    bool addOn = false;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(data.dialect().ident(t::AddOnGroup), data.dialect().ident(t::TABLE), data.dialect().ident(t::Type)),
                          {type});
    if (q.next()) addOn = q.value(0).toBool();
    QVariantMap row{{QString(p::Type), type}, {QString(p::Vat), vatRate}, {QString(p::AddOnGroup), addOn}};
    for (const auto& flag : {p::IsCounted, p::Dish, p::UseComments, p::MinutePrice, p::Service, p::Rental,
                             p::UserPriority, p::NotAffectDuration, p::Deleted, p::Blocked})
        row.insert(QString(flag), false);
    return row;
}

std::optional<QVariantMap> ReadProduct(const TData& data, int productId) {
    const auto rows = selectRows(data, p::TABLE, data.dialect().ident(p::ID) + QStringLiteral(" = ?"), {productId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

int InsertProduct(TData& data, const QVariantMap& values, bool priceInclVat) {
    QVariantMap row = values;
    derivePrice(values, priceInclVat, row);
    const int id = insertRow(data, p::TABLE, row).toInt();
    data.notifyChanged(QString(p::TABLE));
    return id;
}

bool UpdateProduct(TData& data, int productId, const QVariantMap& changes, bool priceInclVat) {
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored) return false;
    QVariantMap merged = *stored;
    for (auto it = changes.begin(); it != changes.end(); ++it) setValueOf(merged, it.key(), it.value());
    QVariantMap write = changes;
    derivePrice(merged, priceInclVat, write);
    if (!write.isEmpty()) updateRows(data, p::TABLE, write, where, {productId});
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return true;
}

int InsertProductType(TData& data, const QString& name, bool addOnGroup) {
    namespace t = tbl::prodType;
    const int type = insertRow(data, t::TABLE, {{QString(t::Name), name.trimmed()}, {QString(t::AddOnGroup), addOnGroup}}).toInt();
    data.notifyChanged(QString(t::TABLE));
    return type;
}

int AddCompositeComponent(TData& data, int compositeId, int kind, int componentId, const QString& name,
                          bool zeroPrice) {
    namespace c = tbl::Compositeproducts;
    // An inscription type in a composite is sold through its own payment, never in the price.
    if (kind == kComponentInscriptionType) zeroPrice = true;
    Transaction tx(data.database());
    const int id = insertRow(data, c::TABLE,
                             {{QString(c::prodNo), compositeId},
                              {QString(c::PType), kind},
                              {QString(c::productID), componentId},
                              {QString(c::Qty), 1},
                              {QString(c::ZeroPrice), zeroPrice},
                              {QString(c::Name), name.left(40)}})
                       .toInt();
    RecalcCompositePrice(data, compositeId);
    data.notifyChanged(QString(c::TABLE));
    tx.commit();
    return id;
}

void SetComponentZeroPrice(TData& data, int componentRowId, bool zeroPrice) {
    namespace c = tbl::Compositeproducts;
    const QString where = data.dialect().ident(c::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto rows = selectRows(data, c::TABLE, where, {componentRowId});
    if (rows.empty()) return;
    // An inscription-type component keeps its zero price: it is sold through its own payment.
    if (valueOf(rows.front(), c::PType).toInt() == kComponentInscriptionType) return;
    updateRows(data, c::TABLE, {{QString(c::ZeroPrice), zeroPrice}}, where, {componentRowId});
    RecalcCompositePrice(data, valueOf(rows.front(), c::prodNo).toInt());
    data.notifyChanged(QString(c::TABLE));
    tx.commit();
}

void RecalcCompositePrice(TData& data, int compositeId) {
    namespace c = tbl::Compositeproducts;
    namespace mt = tbl::MShipsTypes;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    Money price, incl;
    QSqlQuery comps = execSql(data.database(),
                              QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND COALESCE(%5, ?) = ? ORDER BY %6")
                                  .arg(d.ident(c::PType), d.ident(c::productID), d.ident(c::TABLE), d.ident(c::prodNo),
                                       d.ident(c::ZeroPrice), d.ident(c::ID)),
                              {compositeId, false, false});
    std::vector<std::pair<int, int>> counted;
    // An inscription-type component never counts, whatever its zero-price mark says: the
    // inscription is sold free with the composite and paid through its own payment.
    while (comps.next())
        if (comps.value(0).toInt() != kComponentInscriptionType) counted.emplace_back(comps.value(0).toInt(), comps.value(1).toInt());
    for (const auto& [kind, id] : counted) {
        if (kind == kComponentProduct) {
            QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                                       .arg(d.ident(p::Price), d.ident(p::PriceInclVAT), d.ident(p::TABLE), d.ident(p::ID)),
                                  {id});
            if (!q.next()) continue;
            price = RoundToCents(price + Money::fromVariant(q.value(0)));
            incl = RoundToCents(incl + Money::fromVariant(q.value(1)));
        } else if (kind == kComponentMembershipType) {
            QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                                       .arg(d.ident(mt::AmountInclVAT), d.ident(mt::VATPercent),
                                                            d.ident(mt::TABLE), d.ident(mt::ID)),
                                  {id});
            if (!q.next()) continue;
            const InclVatSplit split = SplitInclVat(Money::fromVariant(q.value(0)), q.value(1).toDouble());
            incl = RoundToCents(incl + split.incl);
            price = RoundToCents(price + split.excl);
        }
    }
    // With Vat empty the posting rule leaves the two sums as they are.
    updateRows(data, p::TABLE, {{QString(p::Price), price.toVariant()}, {QString(p::PriceInclVAT), incl.toVariant()}, {QString(p::Vat), QVariant()}},
               d.ident(p::ID) + QStringLiteral(" = ?"), {compositeId});
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
}

namespace {
int g_wizardProduct = 0;  // the provisional product of the open wizard, 0 while none is open
}  // namespace

OpenProductWizard::OpenProductWizard(int provisionalProductId) : previous_(g_wizardProduct) {
    g_wizardProduct = provisionalProductId;
}
OpenProductWizard::~OpenProductWizard() { g_wizardProduct = previous_; }

bool DeleteProductRow(TData& data, int productId) {
    if (productId <= 0 || productId != g_wizardProduct) return false;
    const int n = deleteRows(data, p::TABLE, data.dialect().ident(p::ID) + QStringLiteral(" = ?"), {productId});
    if (n > 0) data.notifyChanged(QString(p::TABLE));
    return n > 0;
}

int InsertProvisionalProduct(TData& data, const QVariantMap& values, bool priceInclVat) {
    QVariantMap row = values;
    // Kept deleted, and without the moment and user of a real delete, until its save clears it:
    // every reader already leaves deleted products out, so nothing offers it before then.
    row.insert(QString(p::Deleted), true);
    row.remove(QString(p::DeletedAt));
    row.remove(QString(p::DelUser));
    return InsertProduct(data, row, priceInclVat);
}

bool IsProvisionalProduct(const QVariantMap& row) {
    return valueOf(row, p::Deleted).toBool() && valueOf(row, p::DeletedAt).isNull() && valueOf(row, p::DelUser).isNull();
}

bool DiscardProvisionalProduct(TData& data, int productId) {
    namespace a = tbl::Addons;
    namespace c = tbl::Compositeproducts;
    namespace s = tbl::StatRed;
    const Dialect& d = data.dialect();
    const QString where = d.ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored || !IsProvisionalProduct(*stored)) return false;
    deleteRows(data, a::TABLE, d.ident(a::productID) + QStringLiteral(" = ?"), {productId});
    deleteRows(data, c::TABLE, d.ident(c::prodNo) + QStringLiteral(" = ?"), {productId});
    deleteRows(data, s::TABLE, d.ident(s::ProdID) + QStringLiteral(" = ?"), {productId});
    deleteRows(data, p::TABLE, where, {productId});
    data.notifyChanged(QString(a::TABLE));
    data.notifyChanged(QString(c::TABLE));
    data.notifyChanged(QString(s::TABLE));
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    // The file cannot take part in the transaction: it goes once the rows are gone.
    DeleteProductPicture(data, productId);
    return true;
}

bool SaveProductEdit(TData& data, int productId, const QVariantMap& changes, bool priceInclVat) {
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored) return false;
    QVariantMap write = changes;
    // A provisional product becomes an offered one in the transaction of its first save.
    if (IsProvisionalProduct(*stored)) write.insert(QString(p::Deleted), false);
    if (!UpdateProduct(data, productId, write, priceInclVat)) return false;
    tx.commit();
    return true;
}

void AddProductAddon(TData& data, int productId, int addonId) {
    namespace a = tbl::Addons;
    insertRow(data, a::TABLE, {{QString(a::productID), productId}, {QString(a::addonID), addonId}});
    data.notifyChanged(QString(a::TABLE));
}

bool RemoveProductAddon(TData& data, int productId, int addonId) {
    namespace a = tbl::Addons;
    const Dialect& d = data.dialect();
    const int n = deleteRows(data, a::TABLE,
                             d.ident(a::productID) + QStringLiteral(" = ? AND ") + d.ident(a::addonID) + QStringLiteral(" = ?"),
                             {productId, addonId});
    if (n > 0) data.notifyChanged(QString(a::TABLE));
    return n > 0;
}

bool RemoveCompositeComponent(TData& data, int componentRowId) {
    namespace c = tbl::Compositeproducts;
    const QString where = data.dialect().ident(c::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto rows = selectRows(data, c::TABLE, where, {componentRowId});
    if (rows.empty()) return false;
    deleteRows(data, c::TABLE, where, {componentRowId});
    RecalcCompositePrice(data, valueOf(rows.front(), c::prodNo).toInt());
    data.notifyChanged(QString(c::TABLE));
    tx.commit();
    return true;
}

bool SoftDeleteProduct(TData& data, int productId, int userNumber) {
    namespace a = tbl::Addons;
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    if (!lockStoredRow(data, p::TABLE, where, {productId})) return false;
    deleteRows(data, a::TABLE, data.dialect().ident(a::productID) + QStringLiteral(" = ?"), {productId});
    updateRows(data, p::TABLE,
               {{QString(p::Deleted), true}, {QString(p::DeletedAt), QDateTime::currentDateTime()}, {QString(p::DelUser), userNumber}},
               where, {productId});
    RemoveProductButtons(data, productId);
    data.notifyChanged(QString(a::TABLE));
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    // The file cannot take part in the transaction: it goes once the row says deleted.
    DeleteProductPicture(data, productId);
    return true;
}

// The stock a sale takes (declared in product_stock.h beside ChangeProductStock).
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
