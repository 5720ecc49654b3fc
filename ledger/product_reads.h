#pragma once
// The reads of the point of sale's catalogue that the subsystems below it share: a product's
// name and the product types with their products, as the pickers show them. The catalogue is
// written by pos (pos/catalogue.h).
#include <QString>
#include <utility>
#include <vector>

namespace vd {

class TData;

struct ProductTypeNode {
    int type = 0;
    QString name;
    std::vector<std::pair<int, QString>> products;  // ID, name; not deleted, by name
};
// The product types by name with their products, for the product picker.
std::vector<ProductTypeNode> ReadProductTree(const TData& data);

// The name of a product that exists (deleted or not); empty when there is none.
QString PickerProductName(TData& data, int productId);

}  // namespace vd
