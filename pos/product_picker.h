#pragma once
// The product chooser's data: the products that are not deleted, in the order of the column
// the user searches by, and the jump to the nearest product at or after a typed text.
#include "ledger/product_reads.h"
#include "core/base/money.h"
#include "core/base/spreadsheet.h"

#include <QString>
#include <QStringList>
#include <optional>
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

// What narrows the list: the caller's flags and the user's choices in the filter lists. Every
// condition given holds at once (AND); an empty choice narrows nothing.
struct ProductPickerFilter {
    bool serviceOnly = false;     // only service products (the agenda, inscription types)
    bool addonGroupOnly = false;  // only add-on products (the add-on lists of the product screens)
    std::optional<int> type;      // prodType.Type
    std::optional<int> subGroup;  // ArtSubGroups ID
    std::optional<int> brand;     // ArtBrands ID
    std::optional<int> supplier;  // the supplying company's Number
};

// The products that are not deleted (and match the filter), ordered by the search column, then
// by ID. Only the columns the chooser shows are read.
std::vector<PickerProduct> LoadPickerProducts(TData& data, ProductSearchBy by, const ProductPickerFilter& filter = {});

// The row of the first product whose search value, compared in upper case, is at or after the
// typed text (upper-cased and trimmed); the last row when none is; -1 for an empty list or text.
int NearestPickerProduct(const std::vector<PickerProduct>& products, ProductSearchBy by, const QString& text);

// The stock value at purchase price of the products listed: the total under the stock list.
Money PickerStockValueTotal(const std::vector<PickerProduct>& products);

// The products listed as a spreadsheet: code, name, barcode, the two prices, stock and its value
// at purchase price, under the given column titles (the chooser's captions).
Sheet PickerSheet(const std::vector<PickerProduct>& products, const QStringList& titles, const QString& name);

struct PickerChoice {
    int id = 0;  // prodType.Type, a code-list ID or a company Number
    QString name;
};
// The entries of the chooser's filter lists, each by name: the product types, the sub groups,
// the brands and the companies marked as supplier.
struct PickerFilterLists {
    std::vector<PickerChoice> types, subGroups, brands, suppliers;
};
PickerFilterLists LoadPickerFilterLists(const TData& data);


}  // namespace vd
