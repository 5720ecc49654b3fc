#pragma once
// The code tax of the contracts: the one row of CodeTaxes that the older general settings edit.
// The one writer of that table.
#include <optional>

namespace vd {

class TData;

// The tax of the first row; nullopt when the table has none.
std::optional<double> ReadCodeTax(TData& data);
// Stores the tax in the first row, made when there is none; inside the caller's transaction
// when there is one.
void StoreCodeTax(TData& data, double tax);

}  // namespace vd
