#pragma once
// The stock of counted products (the catalogue as the pickers show it: ledger/product_reads.h).
#include "ledger/product_reads.h"

#include <QString>
#include <vector>

namespace vd {

class TData;

// Adds `quantity` (negative takes away) to the product's stock when its stock is counted; the
// stock never goes below 0. False when the product does not exist or is not counted. It writes
// through the catalogue's write path (pos/catalogue.cpp).
bool ChangeProductStock(TData& data, int productId, int quantity);

}  // namespace vd

namespace vd {
// Stock of a sale: a counted product loses the units sold (a return's negative units come back),
// never below 0, in one statement. False when the product is not counted or does not exist.
bool TakeSoldStock(TData& data, int productId, int units);
}  // namespace vd
