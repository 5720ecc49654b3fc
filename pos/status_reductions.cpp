/*
 * Turns typed percentages and ages into the rows of a product's reductions, and stores those rows
 * with a price that is worked out again at each write. Each writer claims the product before it
 * reads or changes a row. The saves and deletes open their own transaction for this, while
 * RepriceProductReductions works in its caller's. A save that is refused returns a message number
 * before the commit, and 0 stands for success. ReducedStatusPrice is the one calculation behind
 * the dialog's save, the grid and the re-pricing, so a row gets the same Price whichever way it is
 * written.
 */
#include "pos/status_reductions.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscription_types.h"
#include "pos/cash_layout.h"

#include <QSet>

namespace vd {

namespace {

namespace sr = tbl::StatRed;
namespace p = tbl::Products;

constexpr double kMaxPercent = 100;
constexpr int kMaxAge = 150;

// Bands count from 0 in the arrays and from 1 in the column names: nth("From", 0) is From1 and
// nth("R", 3) is R4.
QString nth(const char* column, int band) { return QLatin1String(column) + QString::number(band + 1); }

// Null has to stay apart from 0: toInt alone would turn a null into 0, which is a valid age, so an
// empty bound would become a real one.
std::optional<int> optInt(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}
std::optional<double> optDouble(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}
// The way back for a write: none becomes a null QVariant, which optInt and optDouble read as none
// again.
QVariant optValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant optValue(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant optValue(const std::optional<Money>& v) { return v ? v->toVariant() : QVariant(); }

ProductReduction readRow(const QVariantMap& r) {
    ProductReduction row;
    row.status = valueOf(r, QString(sr::Status)).toInt();
    row.reduction = optDouble(valueOf(r, QString(sr::Reduction)));
    const QVariant price = valueOf(r, QString(sr::Price));
    if (price.isValid() && !price.isNull()) row.price = Money::fromVariant(price);
    for (int k = 0; k < 4; ++k) {
        row.from[size_t(k)] = optInt(valueOf(r, nth("From", k)));
        row.to[size_t(k)] = optInt(valueOf(r, nth("To", k)));
        row.r[size_t(k)] = optDouble(valueOf(r, nth("R", k)));
    }
    return row;
}

// The fields a user types into a row.
QVariantMap fieldsOf(const ProductReduction& r) {
    // Status, ProdType and Price are not in the map; SaveProductReduction adds them where it needs
    // them. A Price rewritten by RepriceProductReductions while a dialog is open is therefore not
    // among the fields an edit is compared on.
    QVariantMap values{{QString(sr::Reduction), optValue(r.reduction)}};
    for (int k = 0; k < 4; ++k) {
        values.insert(nth("From", k), optValue(r.from[size_t(k)]));
        values.insert(nth("To", k), optValue(r.to[size_t(k)]));
        values.insert(nth("R", k), optValue(r.r[size_t(k)]));
    }
    return values;
}

QString productWhere(const TData& data) { return data.dialect().ident(sr::ProdID) + QStringLiteral(" = ?"); }
// The placeholders stand in the order product, status, and callers must bind {productId, status}
// in that order. Both are plain integers, so swapped values would raise no error and simply
// address another row.
QString rowWhere(const TData& data) {
    return productWhere(data) + QStringLiteral(" AND ") + data.dialect().ident(sr::Status) + QStringLiteral(" = ?");
}

// Writers of one product's reductions take turns: a second row of a status, or a grid saved while
// a dialog adds a row, cannot slip in between a check and its write.
void claimProduct(const TData& data, int productId) {
    // The name carries the product, StatRed:12 for product 12, so writers of different products do
    // not wait for each other. A transaction has to be open before the call.
    claimInTransaction(data, QStringLiteral("StatRed:%1").arg(productId));
}

std::optional<Money> storedPriceInclVat(const QVariantMap& product) {
    const QVariant v = valueOf(product, QString(p::PriceInclVAT));
    // A product without a price gives none rather than an amount, and ReducedStatusPrice passes
    // that on as an empty Price.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

// None passes, because an empty field is a valid input, and both ends belong to the range. A NaN
// fails both comparisons and is refused.
bool percentInRange(const std::optional<double>& v) { return !v || (*v >= 0 && *v <= kMaxPercent); }
bool ageInRange(const std::optional<int>& v) { return !v || (*v >= 0 && *v <= kMaxAge); }

// A typed number: empty gives none; `ok` false when the text is no number.
std::optional<double> typedNumber(const QString& text, bool& ok) {
    const QString t = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    ok = true;
    if (t.isEmpty()) return std::nullopt;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
std::optional<int> typedWhole(const QString& text, bool& ok) {
    const QString t = text.trimmed();
    ok = true;
    if (t.isEmpty()) return std::nullopt;
    // toInt refuses 12.5 and numbers too large for an int through ok. A negative number is read
    // normally here and is left to ageInRange.
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The whole percent of a grid line, as its two-digit field takes it; `ok` false otherwise.
std::optional<int> gridPercent(const QString& text, bool& ok) {
    const QString t = text.trimmed();
    ok = true;
    if (t.isEmpty()) return std::nullopt;
    // The characters are checked before the conversion because toInt would also accept -5. 7 and
    // 07 both give 7, 99 is the highest value, and 100 or 5.5 fail on their length.
    ok = t.size() <= 2 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    return ok ? std::optional<int>(t.toInt()) : std::nullopt;
}

}  // namespace

std::array<AgeBand, 4> ProductReduction::bands() const {
    std::array<AgeBand, 4> out;
    for (size_t k = 0; k < 4; ++k) out[k] = AgeBand{from[k], to[k], r[k].value_or(0)};
    return out;
}

int ReadReductionTexts(const ReductionTexts& texts, ProductReduction& row) {
    bool ok = true;
    const std::optional<double> reduction = typedNumber(texts.reduction, ok);
    if (!ok || !percentInRange(reduction)) return kMsgReductionPercent;
    // The fields are read into a copy that replaces row only after the last check, so a refused
    // input leaves row untouched. Starting from row keeps its status and price, which have no
    // typed field.
    ProductReduction read = row;
    read.reduction = reduction;
    for (size_t k = 0; k < 4; ++k) {
        // Each reading call sets ok anew, so it is tested before the next call overwrites it. When
        // several fields are wrong, the reduction is reported first, then band by band the lower
        // age, the upper age and the band's percentage.
        read.from[k] = typedWhole(texts.from[k], ok);
        if (!ok || !ageInRange(read.from[k])) return kMsgReductionAges;
        read.to[k] = typedWhole(texts.to[k], ok);
        if (!ok || !ageInRange(read.to[k])) return kMsgReductionAges;
        read.r[k] = typedNumber(texts.r[k], ok);
        if (!ok || !percentInRange(read.r[k])) return kMsgReductionPercent;
    }
    row = read;
    return 0;
}

std::vector<ProductReduction> ListProductReductions(const TData& data, int productId) {
    std::vector<ProductReduction> out;
    for (const QVariantMap& r : selectRows(data, sr::TABLE, productWhere(data), {productId}, QString(sr::Status)))
        out.push_back(readRow(r));
    return out;
}

std::optional<ProductReduction> ReadProductReduction(const TData& data, int productId, int status) {
    const auto rows = selectRows(data, sr::TABLE, rowWhere(data), {productId, status});
    if (rows.empty()) return std::nullopt;
    return readRow(rows.front());
}

// A price of 20.00 with 25 percent gives 15.00. A reduction of 0 is not the same as none: 0 goes
// on to the calculation, while none gives an empty Price.
std::optional<Money> ReducedStatusPrice(std::optional<Money> priceInclVat, std::optional<double> reduction) {
    // The register's open-price marker is no price to reduce.
    if (!priceInclVat || *priceInclVat == kOpenPriceMarker || !reduction) return std::nullopt;
    // The status step of the sale's rule, without an age band.
    return StatusReducedPrice(*priceInclVat, *reduction, {}, std::nullopt);
}

// Adds a row when loaded is empty, otherwise merges the edit into the stored row. The ranges are
// checked before the transaction, since they need no stored data. Whatever depends on stored data
// is read after the claim, so it still holds when the row is written.
int SaveProductReduction(TData& data, int productId, int productType, const std::optional<ProductReduction>& loaded,
                         const ProductReduction& row) {
    if (!percentInRange(row.reduction)) return kMsgReductionPercent;
    for (size_t k = 0; k < 4; ++k) {
        if (!percentInRange(row.r[k])) return kMsgReductionPercent;
        if (!ageInRange(row.from[k]) || !ageInRange(row.to[k])) return kMsgReductionAges;
    }
    const int status = loaded ? loaded->status : row.status;
    if (status <= 0) return kMsgReductionNoStatus;

    Transaction tx(data.database());
    claimProduct(data, productId);
    const std::optional<QVariantMap> product = ReadProduct(data, productId);
    if (!product) return kMsgReductionNoProduct;
    // The same read serves both cases: an edit needs the row to be there still, a new row needs
    // its status to be unused.
    const std::optional<QVariantMap> stored = lockStoredRow(data, sr::TABLE, rowWhere(data), {productId, status});
    QVariantMap values = fieldsOf(row);
    if (loaded) {
        if (!stored) return kMsgReductionGone;
        // Three states meet here: the row as loaded, the user's values and the row as it is now.
        // If the dialog opened with 10 percent, the user typed 15 and the row now holds 20, the
        // save is refused.
        if (!mergeEdit(data, sr::TABLE, values, fieldsOf(*loaded), *stored).empty()) return kMsgReductionChanged;
    } else if (stored) {
        return kMsgReductionStatusTaken;
    }
    values.insert(QString(sr::ProdType), productType);
    // The product's price is the one just read under the claim, and the reduction is taken from
    // the values after the merge. row.price is not used, so an outdated price in the dialog cannot
    // reach the table.
    values.insert(QString(sr::Price),
                  optValue(ReducedStatusPrice(storedPriceInclVat(*product), optDouble(valueOf(values, QString(sr::Reduction))))));
    if (stored) {
        updateRows(data, sr::TABLE, values, rowWhere(data), {productId, status});
    } else {
        // The key columns are added for an insert only; an update finds its row by them and leaves
        // them alone.
        values.insert(QString(sr::ProdID), productId);
        values.insert(QString(sr::Status), status);
        insertRow(data, sr::TABLE, values);
    }
    data.notifyChanged(QString(sr::TABLE));
    tx.commit();
    return 0;
}

bool DeleteProductReduction(TData& data, int productId, int status) {
    Transaction tx(data.database());
    claimProduct(data, productId);
    const int n = deleteRows(data, sr::TABLE, rowWhere(data), {productId, status});
    // The table is announced as changed only when a row really went.
    if (n > 0) data.notifyChanged(QString(sr::TABLE));
    tx.commit();
    return n > 0;
}

int DeleteProductReductions(TData& data, int productId) {
    Transaction tx(data.database());
    claimProduct(data, productId);
    const int n = deleteRows(data, sr::TABLE, productWhere(data), {productId});
    if (n > 0) data.notifyChanged(QString(sr::TABLE));
    tx.commit();
    return n;
}

void RepriceProductReductions(TData& data, int productId, std::optional<Money> priceInclVat) {
    // No transaction is opened here, so the claim relies on the caller's. The new price comes as
    // an argument, which makes the result independent of whether the product row is already
    // written. Without a price every row's Price becomes empty.
    claimProduct(data, productId);
    const std::vector<ProductReduction> rows = ListProductReductions(data, productId);
    for (const ProductReduction& r : rows)
        updateRows(data, sr::TABLE, {{QString(sr::Price), optValue(ReducedStatusPrice(priceInclVat, r.reduction))}},
                   rowWhere(data), {productId, r.status});
    if (!rows.empty()) data.notifyChanged(QString(sr::TABLE));
}

std::optional<ReductionGrid> LoadReductionGrid(TData& data, int productId) {
    const std::optional<QVariantMap> product = ReadProduct(data, productId);
    if (!product) return std::nullopt;
    ReductionGrid grid;
    grid.productId = productId;
    grid.priceInclVat = storedPriceInclVat(*product);
    const std::vector<ProductReduction> rows = ListProductReductions(data, productId);
    // The member statuses lead, not the rows: a status without a row still gets a line, with both
    // texts empty, so that a reduction can be typed there.
    for (const IdName& s : listMemberStatuses(data)) {
        ReductionGridLine line{s.ID, s.Name, {}, {}};
        for (const ProductReduction& r : rows)
            if (r.status == s.ID) {
                if (r.reduction) line.reduction = QString::number(*r.reduction);
                // This is the stored price, not one worked out while loading; GridLinePrice
                // calculates one for a typed text.
                if (r.price) line.price = FormatMoney(*r.price);
                break;
            }
        grid.lines.push_back(line);
    }
    return grid;
}

// Callers must tell three results apart. At 20.00 the text 25 gives the formatted 15.00, an empty
// text gives an empty string, and abc gives nothing at all.
std::optional<QString> GridLinePrice(const std::optional<Money>& priceInclVat, const QString& reductionText) {
    bool ok = true;
    const std::optional<int> percent = gridPercent(reductionText, ok);
    if (!ok) return std::nullopt;
    const std::optional<Money> price = ReducedStatusPrice(priceInclVat, percent ? std::optional<double>(*percent) : std::nullopt);
    return price ? FormatMoney(*price) : QString();
}

int SaveReductionGrid(TData& data, const ReductionGrid& grid) {
    // Every line is read before anything is written.
    std::vector<std::pair<int, double>> kept;
    for (const ReductionGridLine& line : grid.lines) {
        bool ok = true;
        const std::optional<int> percent = gridPercent(line.reduction, ok);
        if (!ok) return kMsgReductionPercent;
        // 0 counts as a reduction and keeps its row. An empty field stays out of kept, and that
        // makes its row go further down.
        if (percent) kept.emplace_back(line.status, double(*percent));
    }

    Transaction tx(data.database());
    claimProduct(data, grid.productId);
    const std::optional<QVariantMap> product = ReadProduct(data, grid.productId);
    if (!product) return kMsgReductionNoProduct;
    // Price and type are read again under the claim; grid.priceInclVat may be older and is not
    // used for the stored prices.
    const std::optional<Money> incl = storedPriceInclVat(*product);
    const QVariant type = valueOf(*product, QString(p::Type));
    QSet<int> stored;
    // The set is filled once and not extended by the inserts below, so the grid must hold a status
    // without a row no more than once.
    for (const ProductReduction& r : ListProductReductions(data, grid.productId)) stored.insert(r.status);
    QSet<int> keep;
    for (const auto& [status, percent] : kept) {
        keep.insert(status);
        const QVariantMap values{{QString(sr::ProdType), type},
                                 {QString(sr::Reduction), percent},
                                 {QString(sr::Price), optValue(ReducedStatusPrice(incl, percent))}};
        if (stored.contains(status)) {
            // The age bands of the row stay: only the status reduction and its price change.
            updateRows(data, sr::TABLE, values, rowWhere(data), {grid.productId, status});
        } else {
            QVariantMap row = values;
            row.insert(QString(sr::ProdID), grid.productId);
            row.insert(QString(sr::Status), status);
            insertRow(data, sr::TABLE, row);
        }
    }
    // With rows for 1, 2 and 3 and reductions typed for 2 and 4, row 2 is updated, 4 is inserted,
    // and 1 and 3 are removed together with their age bands.
    for (int status : stored)
        if (!keep.contains(status)) deleteRows(data, sr::TABLE, rowWhere(data), {grid.productId, status});
    data.notifyChanged(QString(sr::TABLE));
    tx.commit();
    return 0;
}

}  // namespace vd
