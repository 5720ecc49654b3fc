#pragma once
// The product catalogue as the pickers show it, and the stock of counted products.
#include <QString>
#include <vector>

namespace vd {

class TData;

// Adds `quantity` (negative takes away) to the product's stock when its stock is counted; the
// stock never goes below 0. False when the product does not exist or is not counted. It writes
// through the catalogue's write path (pos/catalogue.cpp).
bool ChangeProductStock(TData& data, int productId, int quantity);

struct ProductTypeNode {
    int type = 0;
    QString name;
    std::vector<std::pair<int, QString>> products;  // ID, name; not deleted, by name
};
// The product types by name with their products, for the product picker.
std::vector<ProductTypeNode> ReadProductTree(const TData& data);

}  // namespace vd

namespace vd {
// Stock of a sale: a counted product loses the units sold (a return's negative units come back),
// never below 0, in one statement. False when the product is not counted or does not exist.
bool TakeSoldStock(TData& data, int productId, int units);
}  // namespace vd
