#pragma once
// A supplier's product list from a spreadsheet: each row names a product by its id
// ("PRODUCT_ID", compared without regard to case). A known product takes only the row's prices
// (each with its price including VAT, at the product's own rates); any other row becomes a new
// product of the supplier, in the product group of its name (made when there is none). Every row
// is written in a transaction of its own: a row that fails leaves nothing of itself, is logged
// with its reason and the import goes on. Products and groups are written through the catalogue.
#include "core/base/sheet_reader.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgNoProductIdColumn = 226;
inline constexpr int kMsgNoProductDescriptionColumn = 227;

// The cell of `row` under the header `name` (without regard to case) as text; empty when the name
// is empty or no header cell holds it.
QString ProductColumnValue(const SheetGrid& grid, int row, const QString& name);

// Why a row was left out.
struct ProductRowRefusal {
    int sheetRow = 0;  // the row as the spreadsheet numbers it (the header is row 1)
    QString productId;
    QString reason;
};

struct ProductImportResult {
    int message = 0;  // 226 or 227 when the sheet lacks a required column: nothing was imported
    int updated = 0;  // known products whose prices were set
    int unchanged = 0;  // known products the row gave no price for
    int inserted = 0;  // new products
    int groupsMade = 0;
    std::vector<ProductRowRefusal> refused;
    bool cancelled = false;  // stopped by the progress before the last row
    int imported() const { return updated + unchanged + inserted; }
};

struct ProductImportOptions {
    int supplier = 0;        // the company Number new products get as their Supplier
    double defaultVat = 0;   // the rate of a new product whose "VAT" is empty (the setting VAT)
};

// The row's prices for the known product `productId`: "PurchaseEX" and "SalesEX" when given.
// Nothing happens when both are empty (false). Throws DbError (nothing written) when a price is
// no amount or the product is gone.
bool UpdateProductPrices(TData& data, const SheetGrid& grid, int row, int productId);
// The row as a new product (and its group, by name without regard to case, made when there is
// none); its ID. Throws DbError, with nothing written, when a value does not convert or does not
// fit its field.
int InsertProduct(TData& data, const SheetGrid& grid, int row, const ProductImportOptions& options);

// Imports rows 1 onwards. `progress(percent)` after each row; false stops before the next one.
ProductImportResult ImportProducts(TData& data, const SheetGrid& grid, const ProductImportOptions& options,
                                   const std::function<bool(int percent)>& progress = {});

}  // namespace vd
