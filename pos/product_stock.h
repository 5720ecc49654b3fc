#pragma once
// The stock of counted products (the catalogue as the pickers show it: ledger/product_reads.h).
#include "ledger/product_reads.h"

#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Adds `quantity` (negative takes away) to the product's stock when its stock is counted; the
// stock never goes below 0. False when the product does not exist or is not counted. It writes
// through the catalogue's write path (pos/catalogue.cpp).
bool ChangeProductStock(TData& data, int productId, int quantity);
// Takes `units` (above 0) of the product's counted stock only while that many are there, in one
// conditional update: the claim of goods handed out of stock. False, and nothing taken, when the
// stock is short, the product is not counted or does not exist.
bool ClaimProductStock(TData& data, int productId, int units);

}  // namespace vd

namespace vd {
// Stock of a sale: a counted product loses the units sold (a return's negative units come back),
// never below 0, in one statement. `exact`: the change is made as it is, below 0 too (a credit
// undoing what its sale's line did: a credited return takes its units out again even from an
// empty stock). False when the product is not counted or does not exist.
bool TakeSoldStock(TData& data, int productId, int units, bool exact = false);
}  // namespace vd

namespace vd {
// A barcode scanned in at the stock receipt: the product that carries it (a deleted one too), with
// its stock after the scan. A counted product gained one unit, claimed by one relative update.
struct StockReceipt {
    int productId = 0;
    int type = 0;
    QString name;
    bool counted = false;
    std::optional<int> stock;
};
// Nothing (and nothing written) when no product carries the barcode.
std::optional<StockReceipt> ReceiveStockByBarcode(TData& data, const QString& barcode);
}  // namespace vd
