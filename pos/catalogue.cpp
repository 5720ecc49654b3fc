/*
 * Keeps the product catalogue: products with their prices, stock and pictures, product types,
 * add-ons and composites. A product save locks the stored row, merges the changes into it, derives
 * one price from the other and the VAT rate, writes what changed and lets the status reductions
 * follow a new price including VAT. Changes to a composite's components end in a recalculation of
 * the composite's own prices. Several functions open a transaction and call others that open one
 * too, so their steps belong to one save. Picture files are removed only after the rows are
 * committed.
 */
#include "pos/catalogue.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"
#include "platform/private_files.h"
#include "pos/cash_layout.h"
#include "pos/product_stock.h"
#include "pos/status_reductions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace vd {

namespace p = tbl::Products;

namespace {

// Keeps an empty column apart from a stored 0: the posting rule leaves empty figures alone but
// calculates with a zero.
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


// Applies the posting rule to the row as it will be stored and puts the derived price into
// `out` when it differs from the row's.
void derivePrice(const QVariantMap& row, bool priceInclVat, QVariantMap& out) {
    // Callers may pass the same map as `row` and `out`; that works because the figures are copied
    // here before anything is inserted. The comparisons below are between optionals, so a price
    // that goes from empty to a value counts as changed.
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
    // The new stock is worked out here and not by the database, so the row has to stay locked from
    // this read to the commit, or a change made in between would be overwritten.
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored || !valueOf(*stored, p::IsCounted).toBool()) return false;
    // The stock stops at 0: with 3 in stock, a quantity of -5 gives 0 and not -2. An empty stock
    // counts as 0.
    const int stock = std::max(0, valueOf(*stored, p::Stock).toInt() + quantity);
    updateRows(data, p::TABLE, {{p::Stock, stock}}, where, {productId});
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return true;
}

// Declared with the stock readers (pos/product_stock.h).
bool ClaimProductStock(TData& data, int productId, int units) {
    if (units <= 0) return false;
    // The check and the subtraction are one statement, so two desks claiming the last unit can't
    // both get it: for the second, Stock >= ? no longer holds and no row changes. It is all or
    // nothing: with 2 in stock, a claim for 3 returns false and leaves the 2.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Products SET Stock = Stock - ? WHERE ID = ? AND IsCounted = ? AND Stock >= ?"),
                          {units, productId, true, units})
                      .numRowsAffected();
    if (n == 1) data.notifyChanged(QString(p::TABLE));
    return n == 1;
}

// The side named by `priceInclVat` is kept as entered and the other is calculated from it. When
// the rate or the entered side is empty, the figures come back unchanged, so a missing price never
// turns into 0.
SalesPrices ApplyPostingRule(SalesPrices prices, bool priceInclVat) {
    if (!prices.vat) return prices;
    const double v = *prices.vat;
    if (priceInclVat) {
        if (!prices.priceInclVat) return prices;
        prices.price = SplitInclVat(*prices.priceInclVat, v).excl;
    } else {
        if (!prices.price) return prices;
        const Money excl = *prices.price;
        // The VAT amount is rounded to cents before it is added: 9.99 at 21 % gives 2.0979,
        // rounded to 2.10, so the price including VAT is 12.09.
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
    // Multiplies first and rounds to cents once at the end: 10.00 at 21 % becomes 1210, then
    // 12.10. An empty price or rate gives an empty result, not 0.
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
    // The margins are percentages of the purchase price: bought at 8.00 and sold at 10.00 gives 2
    // / 8 * 100 = 25. With a purchase price of zero the division is skipped and the margin keeps
    // its initial value.
    ProductFigures f;
    // The margins are rounded as every amount is, halves to the even cent.
    if (!pur.isZero()) f.netto = RoundToCents((price - pur).toDouble() / pur.toDouble() * 100.0).toDouble();
    if (!inclPur.isZero()) f.brutto = RoundToCents((incl - inclPur).toDouble() / inclPur.toDouble() * 100.0).toDouble();
    // The VAT on the sale less the VAT on the purchase, for one unit: 10.00 and 8.00, both at 21
    // %, give 210 - 168 = 42, divided by 100 is 0.42.
    f.taxToPay = RoundToCents(divided(price.times(vat) - pur.times(vatPur), 100.0));
    f.stockvalPur = RoundToCents(pur * stock);
    f.stockvalSales = RoundToCents(price * stock);
    return f;
}

Money StatusReducedPrice(Money price, double reduction, const std::array<AgeBand, 4>& bands, std::optional<int> age) {
    // The first band that holds the age wins, both ends included. A band with an empty bound is
    // skipped, and without an age no band counts.
    double band = 0;
    if (age)
        for (const AgeBand& b : bands)
            if (b.from && b.to && *b.from <= *age && *age <= *b.to) {
                band = b.reduction;
                break;
            }
    // A stored percentage outside 0-100 (an imported row, a hand edit) would make the price
    // negative or raise it: each reduction is held to 0-100 %.
    const auto held = [](double percent) { return percent > 0 ? std::min(percent, 100.0) : 0.0; };
    // The two reductions are applied one after the other and not added up: 20.00 with 10 % and a
    // band of 50 % gives 20.00 * 0.9 * 0.5 = 9.00, where a sum of 60 % would give 8.00.
    return RoundToCents(RoundToCents(price).times((100.0 - held(reduction)) / 100.0 * (100.0 - held(band)) / 100.0));
}

QSize FitProductPicture(QSize original) {
    const int w = original.width(), h = original.height();
    if (w <= 0 || h <= 0) return {};
    // Compares the picture's proportions with a box of 62 by 50 by cross-multiplying, in 64 bits
    // so that large sizes don't overflow. A picture of 100 by 100 gives 5000 <= 6200, so the
    // height leads: 50 by 50. One of 200 by 100 gives 10000 > 6200, so the width leads: 62 by 31.
    // Smaller pictures are enlarged the same way.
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
    // A very thin picture can round to a side of 0, such as 1 by 1000 to 0 by 50. That leaves
    // nothing to scale to, so the import is refused.
    if (size.isEmpty()) return false;
    const QImage fitted =
        image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    // The picture is encoded in memory first, so a failed encoding returns before the product's
    // present picture is touched. The scaling above may ignore the aspect ratio because the fitted
    // size already keeps it.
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
    // The add-on mark is taken over from the product's type; for a type that isn't found it stays
    // false.
    bool addOn = false;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(data.dialect().ident(t::AddOnGroup), data.dialect().ident(t::TABLE), data.dialect().ident(t::Type)),
                          {type});
    if (q.next()) addOn = q.value(0).toBool();
    QVariantMap row{{QString(p::Type), type}, {QString(p::Vat), vatRate}, {QString(p::AddOnGroup), addOn}};
    // The flags get an explicit false because in SQL a NULL matches neither `= true` nor `=
    // false`, and conditions such as IsCounted = ? would pass the product over.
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

namespace {
// The type a product is written into is held until the write commits, so that a type delete
// on another desk waits and then sees the product. A type that is gone refuses the write: the
// product would be sold under no type. No type (empty or 0) holds nothing.
void holdProductType(TData& data, const QVariant& type) {
    if (type.isNull() || !type.isValid() || type.toInt() == 0) return;
    if (!lockStoredRow(data, tbl::prodType::TABLE, data.dialect().ident(tbl::prodType::Type) + QStringLiteral(" = ?"), {type.toInt()}))
        throw DbError(QStringLiteral("product type %1 does not exist").arg(type.toInt()));
}
}  // namespace

int InsertProduct(TData& data, const QVariantMap& values, bool priceInclVat) {
    QVariantMap row = values;
    derivePrice(values, priceInclVat, row);
    Transaction tx(data.database());
    holdProductType(data, valueOf(row, p::Type));
    const int id = insertRow(data, p::TABLE, row).toInt();
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return id;
}

namespace {
// Writes the row as merged over the stored one (locked by the caller), inside the caller's
// transaction: the changed columns, and the status reductions' prices when the price including
// VAT changed.
void writeMergedProduct(TData& data, int productId, const QVariantMap& merged, const QVariantMap& stored, const QString& where) {
    const bool wrote = !updateChangedColumns(data, p::TABLE, merged, stored, where, {productId}).isEmpty();
    // The status reductions' prices follow a new price including VAT in the same save.
    const std::optional<Money> incl = moneyOrEmpty(valueOf(merged, p::PriceInclVAT));
    // Compared as optionals, so clearing the price is a change as well and the reductions are then
    // handed an empty price.
    if (incl != moneyOrEmpty(valueOf(stored, p::PriceInclVAT))) RepriceProductReductions(data, productId, incl);
    if (wrote) data.notifyChanged(QString(p::TABLE));
}

// The save of UpdateProduct; `loaded` empty: the stored row counts as loaded.
ProductUpdate updateProduct(TData& data, int productId, const QVariantMap* loaded, const QVariantMap& changes,
                            bool priceInclVat) {
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    ProductUpdate result;
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored) return result;
    result.found = true;
    QVariantMap edited = changes;
    // Sets the row the caller loaded against the row stored now; a conflict ends the save before
    // any column is written. Without a loaded row the stored one stands in for it, so changes made
    // by others since then cannot show up as conflicts.
    result.conflicts = mergeEdit(data, p::TABLE, edited, loaded ? *loaded : *stored, *stored);
    if (!result.conflicts.empty()) {
        tx.commit();  // nothing was written; the row's lock ends with it
        return result;
    }
    QVariantMap merged = *stored;
    for (auto it = edited.begin(); it != edited.end(); ++it) setValueOf(merged, it.key(), it.value());
    // The type is only held when it changes, so a product whose present type no longer exists can
    // still have its other fields saved.
    if (valueOf(merged, p::Type).toInt() != valueOf(*stored, p::Type).toInt()) holdProductType(data, valueOf(merged, p::Type));
    // Derived from the merged row and not from the edit alone, because a new VAT rate by itself
    // must move a price too: with 10.00 excluding VAT kept, a rate going from 9 to 21 takes the
    // price including VAT from 10.90 to 12.10.
    derivePrice(merged, priceInclVat, merged);
    writeMergedProduct(data, productId, merged, *stored, where);
    tx.commit();
    return result;
}
}  // namespace

ProductUpdate UpdateProduct(TData& data, int productId, const QVariantMap& loaded, const QVariantMap& changes,
                            bool priceInclVat) {
    return updateProduct(data, productId, &loaded, changes, priceInclVat);
}

bool UpdateProduct(TData& data, int productId, const QVariantMap& changes, bool priceInclVat) {
    // With no loaded row to compare, the changes go over whatever is stored at this moment; use
    // the other overload when a user has been editing a row read earlier.
    return updateProduct(data, productId, nullptr, changes, priceInclVat).saved();
}

bool SetProductPrices(TData& data, int productId, std::optional<Money> price, std::optional<Money> pricePur) {
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored) return false;
    QVariantMap merged = *stored;
    // The purchase price including VAT follows at the stored purchase rate. An empty rate counts
    // as 0 here, which makes it equal to the given price in cents.
    if (pricePur) {
        setValueOf(merged, p::PricePur, pricePur->toVariant());
        setValueOf(merged, p::PriceInclVatPur,
                   moneyVariant(PriceInclFromExcl(*pricePur, numberOrEmpty(valueOf(*stored, p::VatPur)).value_or(0.0))));
    }
    if (price) setValueOf(merged, p::Price, price->toVariant());
    // Runs from the price excluding VAT even when only a purchase price was given, so the sales
    // price including VAT is always worked out again from the one excluding it.
    derivePrice(merged, false, merged);
    writeMergedProduct(data, productId, merged, *stored, where);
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
    // Must come after the insert: the recalculation reads the component rows back from the table,
    // and inside this transaction it finds the new one among them.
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
    // The component row read above names the composite to recalculate. The new mark must be stored
    // by now, since the recalculation selects components by it.
    RecalcCompositePrice(data, valueOf(rows.front(), c::prodNo).toInt());
    data.notifyChanged(QString(c::TABLE));
    tx.commit();
}

// Builds both prices of the composite anew from its component rows and not by adding a difference,
// so running it again gives the same result. Callers must have written their component change
// first. A zero-price mark that is NULL counts as not set, so that component is included.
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
    // The components are collected first, so the price queries of the loop below don't run while
    // this result is still being read.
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
            // A component whose product is gone adds nothing and doesn't stop the recalculation;
            // the membership types below are treated alike.
            if (!q.next()) continue;
            price = RoundToCents(price + Money::fromVariant(q.value(0)));
            incl = RoundToCents(incl + Money::fromVariant(q.value(1)));
        } else if (kind == kComponentMembershipType) {
            QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                                       .arg(d.ident(mt::AmountInclVAT), d.ident(mt::VATPercent),
                                                            d.ident(mt::TABLE), d.ident(mt::ID)),
                                  {id});
            if (!q.next()) continue;
            // A membership type is read with its amount including VAT, so the part excluding VAT
            // has to be split off: 121.00 at 21 % adds 121.00 to one sum and 100.00 to the other.
            const InclVatSplit split = SplitInclVat(Money::fromVariant(q.value(0)), q.value(1).toDouble());
            incl = RoundToCents(incl + split.incl);
            price = RoundToCents(price + split.excl);
        }
    }
    // With Vat empty the posting rule leaves the two sums as they are.
    updateRows(data, p::TABLE, {{QString(p::Price), price.toVariant()}, {QString(p::PriceInclVAT), incl.toVariant()}, {QString(p::Vat), QVariant()}},
               d.ident(p::ID) + QStringLiteral(" = ?"), {compositeId});
    // Its reductions by member status follow its new price in the same transaction.
    RepriceProductReductions(data, compositeId, incl);
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
}

namespace {
int g_wizardProduct = 0;  // the provisional product of the open wizard, 0 while none is open
}  // namespace

// The number of an outer wizard is remembered and put back by the destructor, so objects of this
// type must end in the reverse order of their creation, as local variables do.
OpenProductWizard::OpenProductWizard(int provisionalProductId) : previous_(g_wizardProduct) {
    g_wizardProduct = provisionalProductId;
}
OpenProductWizard::~OpenProductWizard() { g_wizardProduct = previous_; }

bool DeleteProductRow(TData& data, int productId) {
    // Removes the row for good, and only for the product of the wizard now open. The test for 0 is
    // needed on its own: without an open wizard the held number is 0, and a product number of 0
    // would match it.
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
    // Empty moment and user are what tell a provisional product from a deleted one, as
    // SoftDeleteProduct fills in both. A change to how either is written has to keep this
    // difference.
    return valueOf(row, p::Deleted).toBool() && valueOf(row, p::DeletedAt).isNull() && valueOf(row, p::DelUser).isNull();
}

bool DiscardProvisionalProduct(TData& data, int productId) {
    namespace a = tbl::Addons;
    namespace c = tbl::Compositeproducts;
    const Dialect& d = data.dialect();
    const QString where = d.ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    // A product that was saved or deleted in the meantime is no longer provisional and is left
    // alone. The row lock keeps that answer true until the commit.
    if (!stored || !IsProvisionalProduct(*stored)) return false;
    // The add-ons, components and reductions go before the product, so that none of these rows is
    // left pointing to a product that is gone.
    deleteRows(data, a::TABLE, d.ident(a::productID) + QStringLiteral(" = ?"), {productId});
    deleteRows(data, c::TABLE, d.ident(c::prodNo) + QStringLiteral(" = ?"), {productId});
    DeleteProductReductions(data, productId);
    deleteRows(data, p::TABLE, where, {productId});
    data.notifyChanged(QString(a::TABLE));
    data.notifyChanged(QString(c::TABLE));
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    // The file cannot take part in the transaction: it goes once the rows are gone.
    DeleteProductPicture(data, productId);
    return true;
}

ProductUpdate SaveProductEdit(TData& data, int productId, const QVariantMap& loaded, const QVariantMap& changes, bool priceInclVat) {
    const QString where = data.dialect().ident(p::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    // Locked here already, before UpdateProduct reads the row again, so that the product can't
    // stop being provisional between this check and the write.
    const auto stored = lockStoredRow(data, p::TABLE, where, {productId});
    if (!stored) return {};
    QVariantMap write = changes;
    // A provisional product becomes an offered one in the transaction of its first save.
    if (IsProvisionalProduct(*stored)) write.insert(QString(p::Deleted), false);
    // The cleared deleted mark travels with the user's changes: when the save ends in a conflict
    // nothing is written, and the product stays provisional.
    ProductUpdate result = UpdateProduct(data, productId, loaded, write, priceInclVat);
    tx.commit();
    return result;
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
    // The row is read before it is deleted because its composite number is needed afterwards for
    // the recalculation.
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
    // The row itself stays. The moment and user must be written together with the mark: without
    // them the product would pass for a provisional one, and DiscardProvisionalProduct would
    // remove its row.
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
bool TakeSoldStock(TData& data, int productId, int units, bool exact) {
    namespace p = tbl::Products;
    // With `exact` the stock may go below zero, otherwise it stops at 0: 2 in stock and 5 sold
    // gives -3 or 0. Too little stock doesn't refuse the sale as it does in ClaimProductStock;
    // false means that no counted product has this ID. The second form binds `units` twice, for
    // the test and for the subtraction.
    const int n = exact ? execSql(data.database(), QStringLiteral("UPDATE Products SET Stock = COALESCE(Stock, 0) - ? WHERE ID = ? AND IsCounted = ?"),
                                  {units, productId, true})
                              .numRowsAffected()
                        : execSql(data.database(),
                                  QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 "
                                                 "ELSE COALESCE(Stock, 0) - ? END WHERE ID = ? AND IsCounted = ?"),
                                  {units, units, productId, true})
                              .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(p::TABLE));
    return n > 0;
}

// --- product types and the maintenance screen's lists ----------------------------------------

namespace {
std::optional<int> intOrEmpty(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
ProductTypeRow typeRow(const QVariantMap& r) {
    namespace t = tbl::prodType;
    // The values are matched by position, so their order must follow the fields of ProductTypeRow.
    return {valueOf(r, t::Type).toInt(), valueOf(r, t::Name).toString(), valueOf(r, t::AddOnGroup).toBool(),
            intOrEmpty(valueOf(r, t::Color)), intOrEmpty(valueOf(r, t::FontColor))};
}
}  // namespace

std::vector<ProductTypeRow> ReadProductTypes(const TData& data) {
    namespace t = tbl::prodType;
    std::vector<ProductTypeRow> out;
    const Dialect& d = data.dialect();
    // The type number as second key gives types of the same name a fixed order.
    for (const QVariantMap& r : selectRows(data, t::TABLE, QString(), {}, d.ident(t::Name) + QStringLiteral(", ") + d.ident(t::Type)))
        out.push_back(typeRow(r));
    return out;
}

std::optional<ProductTypeRow> ReadProductType(const TData& data, int type) {
    namespace t = tbl::prodType;
    const auto rows = selectRows(data, t::TABLE, data.dialect().ident(t::Type) + QStringLiteral(" = ?"), {type});
    if (rows.empty()) return std::nullopt;
    return typeRow(rows.front());
}

int SaveProductType(TData& data, const ProductTypeRow& row) {
    namespace t = tbl::prodType;
    QVariantMap values{{QString(t::Name), row.name.trimmed().left(32)}, {QString(t::AddOnGroup), row.addOnGroup}};
    // An empty colour is left out of the write, so an existing type keeps the colour it has.
    if (row.color) values.insert(QString(t::Color), *row.color);
    if (row.fontColor) values.insert(QString(t::FontColor), *row.fontColor);
    int type = row.type;
    // Type 0 stands for one not stored yet: it is inserted and gets its number from the table. Any
    // other number updates that row.
    if (type == 0) type = insertRow(data, t::TABLE, values).toInt();
    else updateRows(data, t::TABLE, values, data.dialect().ident(t::Type) + QStringLiteral(" = ?"), {type});
    data.notifyChanged(QString(t::TABLE));
    return type;
}

TypeDelete DeleteProductType(TData& data, int type) {
    namespace t = tbl::prodType;
    const Dialect& d = data.dialect();
    const QString where = d.ident(t::Type) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    // The type is held first: a desk writing a product into it meanwhile has committed, and its
    // product is seen by the check below, or waits until this delete is done.
    if (!lockStoredRow(data, t::TABLE, where, {type})) return TypeDelete::NotFound;
    // Products marked deleted don't hold the type back; a mark that is NULL counts as not deleted.
    // One hit is enough, hence the limit.
    QSqlQuery selling = execSql(data.database(),
                                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND COALESCE(%3, ?) = ? LIMIT 1")
                                    .arg(d.ident(p::TABLE), d.ident(p::Type), d.ident(p::Deleted)),
                                {type, false, false});
    if (selling.next()) {
        tx.commit();  // nothing was written; the type's lock ends with it
        return TypeDelete::HasProducts;
    }
    deleteRows(data, t::TABLE, where, {type});
    data.notifyChanged(QString(t::TABLE));
    tx.commit();
    return TypeDelete::Deleted;
}

std::vector<TypeProductRow> ReadTypeProducts(const TData& data, int type) {
    namespace c = tbl::Companies;
    const Dialect& d = data.dialect();
    // The supplier's name comes from a subquery and not a join: a product without a supplier keeps
    // its row, and companies sharing a number can't double it, as the one with the lowest ID is
    // taken. The first arg call fills %1 to %9 and the second %10 to %16, so the names must stay
    // in this order.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, p.%6, p.%7, "
                                         "(SELECT COALESCE(NULLIF(c.%8, ''), c.%9) FROM %10 c WHERE c.%11 = p.%12 ORDER BY c.%13 LIMIT 1) "
                                         "FROM %14 p WHERE p.%15 = ? AND COALESCE(p.%16, ?) = ? ORDER BY p.%2, p.%1")
                              .arg(d.ident(p::ID), d.ident(p::Name), d.ident(p::PriceInclVAT), d.ident(p::Price), d.ident(p::Vat),
                                   d.ident(p::Stock), d.ident(p::StockMin), d.ident(c::Company), d.ident(c::Name))
                              .arg(d.ident(c::TABLE), d.ident(c::Number), d.ident(p::Supplier), d.ident(c::ID), d.ident(p::TABLE),
                                   d.ident(p::Type), d.ident(p::Deleted)),
                          {type, false, false});
    std::vector<TypeProductRow> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), moneyOrEmpty(q.value(2)), moneyOrEmpty(q.value(3)),
                       numberOrEmpty(q.value(4)), intOrEmpty(q.value(5)), intOrEmpty(q.value(6)), q.value(7).toString()});
    return out;
}

bool HasStatusReductions(const TData& data, int productId) {
    namespace s = tbl::StatRed;
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(d.ident(s::TABLE), d.ident(s::ProdID)), {productId});
    return q.next();
}

// Declared with the stock readers (pos/product_stock.h).
std::optional<StockReceipt> ReceiveStockByBarcode(TData& data, const QString& barcode) {
    const Dialect& d = data.dialect();
    const QString code = barcode.trimmed();
    if (code.isEmpty()) return std::nullopt;
    // A deleted product's barcode counts too; where a barcode was given again, the product
    // still sold wins.
    QSqlQuery found = execSql(data.database(),
                              QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY COALESCE(%7, ?), %1 LIMIT 1")
                                  .arg(d.ident(p::ID), d.ident(p::Type), d.ident(p::Name), d.ident(p::Stock), d.ident(p::TABLE),
                                       d.ident(p::Barcode), d.ident(p::Deleted)),
                              {code, false});
    if (!found.next()) return std::nullopt;
    // Starts as not counted, with the stock the lookup found. An uncounted product is returned
    // like this with its stock untouched, while an unknown barcode gives nothing at all.
    StockReceipt r{found.value(0).toInt(), found.value(1).toInt(), found.value(2).toString(), false, intOrEmpty(found.value(3))};
    // Ends the lookup before the transaction begins, so its result isn't held open across the
    // update.
    found.finish();
    Transaction tx(data.database());
    // The unit is added by the database, so that desks scanning at once never lose one.
    const int n = execSql(data.database(), QStringLiteral("UPDATE Products SET Stock = COALESCE(Stock, 0) + 1 WHERE ID = ? AND IsCounted = ?"),
                          {r.productId, true})
                      .numRowsAffected();
    if (n > 0) {
        r.counted = true;
        // The stock is read back and not taken as the earlier figure plus one, because another
        // desk may have changed it since the lookup.
        QSqlQuery now = execSql(data.database(),
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(p::Stock), d.ident(p::TABLE), d.ident(p::ID)),
                                {r.productId});
        if (now.next()) r.stock = intOrEmpty(now.value(0));
        data.notifyChanged(QString(p::TABLE));
    }
    tx.commit();
    return r;
}

int RenumberProductsBkNr(TData& data, int oldNo, int newNo) {
    // Counts changed fields and not products: a product that has the old number in three of the
    // columns adds three, as each column gets its own UPDATE.
    int n = 0;
    // Sales and purchases, at home, in the EU, outside it and VAT-free: each picked from one list.
    for (const char* field : {"BkNr", "BKNrEU", "BKNrNonEU", "BKNrFree", "BKNrPur", "BKNrEUPur", "BKNrNonEUPur", "BKNrFree_1"})
        n += execSql(data.database(), QStringLiteral("UPDATE Products SET %1 = ? WHERE %1 = ?").arg(QLatin1String(field)), {newNo, oldNo})
                 .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Products::TABLE));
    return n;
}

}  // namespace vd
