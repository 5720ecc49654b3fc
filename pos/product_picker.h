#pragma once
// The product chooser's data: the products that are not deleted, in the order of the column
// the user searches by, and the jump to the nearest product at or after a typed text.
#include "ledger/product_reads.h"
#include "core/base/money.h"

#include <QString>
#include <vector>

namespace vd {

class TData;

// What the chooser searches by: the entries of its search-by list, in their order.
enum class ProductSearchBy { Code = 0, Name = 1, Barcode = 2 };

struct PickerProduct {
    int id = 0;
    QString code;
    QString name;
    QString barcode;
    Money price;
    Money priceInclVat;
    int stock = 0;
    Money stockValuePurchase;  // the stock at its purchase price
};

struct ProductPickerFilter {
    bool serviceOnly = false;  // only service products (the agenda, inscription types)
};

// The products that are not deleted (and match the filter), ordered by the search column, then
// by ID.
std::vector<PickerProduct> LoadPickerProducts(TData& data, ProductSearchBy by, const ProductPickerFilter& filter = {});

// The row of the first product whose search value, compared in upper case, is at or after the
// typed text (upper-cased and trimmed); the last row when none is; -1 for an empty list or text.
int NearestPickerProduct(const std::vector<PickerProduct>& products, ProductSearchBy by, const QString& text);


}  // namespace vd
