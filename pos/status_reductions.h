#pragma once
// The reductions of a product's price by member status (table StatRed): one row per product and
// status, each with its four age bands. This is the table's one write path: the dialog of one
// row, the grid of every status of a product and the re-pricing after the product's price
// changes all write through it. The stored Price is always what the status reduction gives on
// the product's price including VAT; the sale uses the reduction and the bands
// (StatusReducedPrice), never that column.
#include "core/base/money.h"
#include "pos/catalogue.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Messages of the reductions.
constexpr int kMsgReductionStatusTaken = 5340;  // the product has a reduction for that status already
constexpr int kMsgReductionPercent = 5341;      // a reduction is a number from 0 to 100
constexpr int kMsgReductionAges = 5342;         // an age band's bounds are whole years
constexpr int kMsgReductionNoStatus = 5343;     // a new reduction needs a member status
constexpr int kMsgReductionNoProduct = 5344;    // the product is not stored (any more)
constexpr int kMsgReductionGone = 5345;         // the edited row was removed elsewhere
constexpr int kMsgReductionChanged = 5346;      // another workstation changed a field of the edit

// One row of a product's reductions as stored; an empty field is an empty value.
struct ProductReduction {
    int status = 0;
    std::optional<double> reduction;  // percent
    std::optional<Money> price;       // informational: the status reduction on PriceInclVAT
    std::array<std::optional<int>, 4> from{}, to{};
    std::array<std::optional<double>, 4> r{};

    // The bands as the sale reads them (an empty further reduction counts 0).
    std::array<AgeBand, 4> bands() const;
};

// The dialog's fields as typed (empty: an empty value).
struct ReductionTexts {
    QString reduction;
    std::array<QString, 4> from, to, r;
};
// Reads typed fields into `row` (its status left alone): 0, or the message of the first field
// that is no percentage from 0 to 100 (either decimal separator) or no whole age from 0 to 150.
int ReadReductionTexts(const ReductionTexts& texts, ProductReduction& row);

// The product's rows in status order.
std::vector<ProductReduction> ListProductReductions(const TData& data, int productId);
// The product's row for one status; nothing when it has none.
std::optional<ProductReduction> ReadProductReduction(const TData& data, int productId, int status);

// The Price a row stores: the product's price including VAT less `reduction` percent, to cents;
// empty when the product has no price (an open price, empty or the register's marker) or the
// row no reduction.
std::optional<Money> ReducedStatusPrice(std::optional<Money> priceInclVat, std::optional<double> reduction);

// Stores one row (the dialog) with ProdType `productType` (the type the product's screen shows).
// `loaded` is the row as the dialog opened it, for an edit: the row keeps its status (row.status
// is ignored then) and only the fields changed since are written; a field another workstation
// changed meanwhile as well refuses the save. Without it a new row of row.status is added. Price
// follows the reduction. 0 when saved, else the number of the message that says why nothing was
// written: a second row for a status, a reduction or an age out of range, no status, no such
// product, the edited row removed or changed elsewhere.
int SaveProductReduction(TData& data, int productId, int productType, const std::optional<ProductReduction>& loaded,
                         const ProductReduction& row);
// Removes the product's row of one status; false when there was none.
bool DeleteProductReduction(TData& data, int productId, int status);
// Removes every row of the product (a product dropped before it was ever saved), inside the
// caller's transaction when there is one; the number of rows.
int DeleteProductReductions(TData& data, int productId);

// After the product's price including VAT changed: every row's Price follows, inside the
// caller's transaction (a product without rows writes nothing).
void RepriceProductReductions(TData& data, int productId, std::optional<Money> priceInclVat);

// The grid of every member status of a product: one line per status of the member-status table
// in its order, with the product's reduction and its price where it has a row.
struct ReductionGridLine {
    int status = 0;
    QString name;       // in the interface language
    QString reduction;  // whole percent as typed, empty for none
    QString price;      // FormatMoney of the reduced price, empty for none
};
struct ReductionGrid {
    int productId = 0;
    std::optional<Money> priceInclVat;
    std::vector<ReductionGridLine> lines;
};
// Nothing when the product is not stored.
std::optional<ReductionGrid> LoadReductionGrid(TData& data, int productId);
// The price a line shows for a typed reduction: FormatMoney of the reduced price; empty for an
// empty reduction or a product without a price; nothing when the text is no whole percent 0-99.
std::optional<QString> GridLinePrice(const std::optional<Money>& priceInclVat, const QString& reductionText);
// Saves the grid in one transaction: a line with a reduction keeps (or gets) its row with that
// reduction and the price it gives, the age bands of a kept row stay; every other row of the
// product goes. 0 when saved, else the number of the message that says why nothing changed.
int SaveReductionGrid(TData& data, const ReductionGrid& grid);

}  // namespace vd
