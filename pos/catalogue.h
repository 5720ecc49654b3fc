#pragma once
// The product catalogue's write path (Products, prodType, Compositeproducts, Addons) and the
// rules every writer shares: the sales price derived on every save, the price entry rules of
// the product screens, the composite price, the product pictures and the soft delete.
// Products are never deleted row and all: deleting one marks it.
#include "core/base/money.h"
#include "core/db/table_rows.h"

#include <QSize>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace vd {

class TData;

// The two sales prices and the VAT rate of a product; an empty value is an empty field.
struct SalesPrices {
    std::optional<Money> price;         // excluding VAT
    std::optional<Money> priceInclVat;  // including VAT; empty is an open price at the register
    std::optional<double> vat;          // percent
};

// The rule applied before every save of a product: with prices entered including VAT the
// price excluding VAT is derived from it (the VAT amount rounded first, then subtracted), else
// the reverse. Nothing happens when `vat` or the price it starts from is empty.
SalesPrices ApplyPostingRule(SalesPrices prices, bool priceInclVat);

// The entry rules of the product screens when a price field is left (they divide where the
// posting rule subtracts, so the two may differ by a cent; on save the posting rule decides).
// Empty when the price or, for sales prices, the rate is empty; an empty purchase rate counts 0.
std::optional<Money> PriceExclFromIncl(std::optional<Money> inclVat, std::optional<double> vat);
std::optional<Money> PriceInclFromExcl(std::optional<Money> exclVat, std::optional<double> vat);

// The values shown with a product row, never stored.
struct ProductFigures {
    double netto = 0;   // margin in percent on the prices excluding VAT
    double brutto = 0;  // margin in percent on the prices including VAT
    Money taxToPay;     // VAT to pay per unit
    Money stockvalPur;
    Money stockvalSales;
};
ProductFigures DeriveProductFigures(const QVariantMap& product);

// A reduction by member status with its age bands (a StatRed row): the price is reduced by
// `reduction` percent, then by the R of the first band whose bounds are both filled and hold
// the member's age. Each percentage counts held to 0-100 (NaN counts 0).
struct AgeBand {
    std::optional<int> from, to;
    double reduction = 0;
};
Money StatusReducedPrice(Money price, double reduction, const std::array<AgeBand, 4>& bands, std::optional<int> age);

// The size a picture of `original` pixels is stored at: fitted into 62 x 50 keeping its shape.
QSize FitProductPicture(QSize original);
// The picture file of a product when it exists, else empty.
QString ProductPicturePath(const TData& data, int productId);
// Loads a JPEG (or any picture Qt reads), fits it and stores it as the product's picture
// (24-bit BMP under ProdPictures, replacing the old one). False, with nothing written, when the
// file is no readable picture or the picture could not be written.
bool ImportProductPicture(const TData& data, int productId, const QString& pictureFile);
void DeleteProductPicture(const TData& data, int productId);

// The columns a new product starts with: the workstation's VAT rate, the flags false, the
// add-on flag of its type.
QVariantMap NewProductDefaults(const TData& data, int type, double vatRate);

// The stored row of a product (every column), deleted or not; nothing when there is none.
std::optional<QVariantMap> ReadProduct(const TData& data, int productId);

// Inserts a product (the posting rule applied); its new ID. A type that does not exist (any but
// an empty or 0 one) throws DbError, with nothing written; so does UpdateProduct moving a product
// to one.
int InsertProduct(TData& data, const QVariantMap& values, bool priceInclVat);
// What a save of an edited product did.
struct ProductUpdate {
    bool found = false;                     // the product is stored; else nothing was written
    std::vector<ColumnConflict> conflicts;  // not empty: refused, nothing was written
    bool saved() const { return found && conflicts.empty(); }
};
// Writes the columns an edit changed (`changes`, against the row as the edit `loaded` it), the
// posting rule applied to the row as it will be stored (so a change of the rate alone derives
// the price again). A column that another desk changed to another value since the edit loaded
// the row refuses the whole save: nothing is written and the conflicts say which.
ProductUpdate UpdateProduct(TData& data, int productId, const QVariantMap& loaded, const QVariantMap& changes,
                            bool priceInclVat);
// A change made without an edit that loaded the row (the stored row counts as loaded): false
// when the product does not exist. Screens that loaded the row pass it to the form above.
bool UpdateProduct(TData& data, int productId, const QVariantMap& changes, bool priceInclVat);

// A supplier's new prices of a stored product, each only when given: the sales price with its
// price including VAT (the posting rule, at the product's own rate) and the purchase price with its
// price including VAT at the product's purchase rate (an empty rate counts 0), under the row's
// lock, in one write. False, nothing written, when the product does not exist.
bool SetProductPrices(TData& data, int productId, std::optional<Money> price, std::optional<Money> pricePur);

// Inserts a product type; `name` must not be blank (the caller shows message 8).
int InsertProductType(TData& data, const QString& name, bool addOnGroup = false);

// Kinds of composite components, in the booked-payment codes.
constexpr int kComponentProduct = 0;
constexpr int kComponentInscriptionType = 1;
constexpr int kComponentMembershipType = 3;

// Adds a component to a composite product and computes the composite's price again, in one
// transaction. The new row's ID.
int AddCompositeComponent(TData& data, int compositeId, int kind, int componentId, const QString& name,
                          bool zeroPrice);
// Sets a component's ZeroPrice and computes its composite's price again, in one transaction.
void SetComponentZeroPrice(TData& data, int componentRowId, bool zeroPrice);
// The composite's Price and PriceInclVAT as the sum of its components that count (ZeroPrice
// off), Vat emptied; a product without counting components costs 0.00.
void RecalcCompositePrice(TData& data, int compositeId);

// While the product wizard is open it is registered with the provisional product it works on;
// that row is the only product row that may be deleted row and all (a cancelled wizard drops
// it). Registered for the lifetime of the object; main thread only.
class OpenProductWizard {
public:
    explicit OpenProductWizard(int provisionalProductId);
    ~OpenProductWizard();
    OpenProductWizard(const OpenProductWizard&) = delete;
    OpenProductWizard& operator=(const OpenProductWizard&) = delete;

private:
    int previous_;
};
// Deletes a product's row itself. Refused silently (false, nothing written) unless it is the
// provisional product of the open wizard: users delete products by marking them.
bool DeleteProductRow(TData& data, int productId);

// A new product that the editor or the wizard is still making: stored (so that its add-ons,
// components, reductions and picture have its number) but kept deleted until its first save,
// so no register, chooser or layout offers it. Its new ID.
int InsertProvisionalProduct(TData& data, const QVariantMap& values, bool priceInclVat);
// Whether a stored row is such a product (deleted, with no moment or user of a delete).
bool IsProvisionalProduct(const QVariantMap& row);
// Drops a provisional product with its add-ons, components and status reductions in one
// transaction, then its picture. False, nothing written, when the row is not provisional.
bool DiscardProvisionalProduct(TData& data, int productId);
// UpdateProduct; a provisional product becomes offered in the same transaction.
ProductUpdate SaveProductEdit(TData& data, int productId, const QVariantMap& loaded, const QVariantMap& changes,
                              bool priceInclVat);

// A product's add-on list: one row per add-on offered with it.
void AddProductAddon(TData& data, int productId, int addonId);
bool RemoveProductAddon(TData& data, int productId, int addonId);
// Removes a component and computes its composite's price again, in one transaction.
bool RemoveCompositeComponent(TData& data, int componentRowId);

// Marks the product deleted (now, by `userNumber`) and removes its add-on list and its register
// buttons in one transaction; its picture file goes once that is stored. Compositions,
// reductions and order lines that name it stay. False when the product does not exist.
bool SoftDeleteProduct(TData& data, int productId, int userNumber);

// --- product types and the maintenance screen's lists ----------------------------------------

struct ProductTypeRow {
    int type = 0;
    QString name;
    bool addOnGroup = false;
    std::optional<int> color, fontColor;  // empty: the default button colours
};
// Every product type, by name.
std::vector<ProductTypeRow> ReadProductTypes(const TData& data);
std::optional<ProductTypeRow> ReadProductType(const TData& data, int type);
// Stores a type: a new one when `row.type` is 0, else the stored one; a colour is written only
// when it is set. The name must not be blank (the caller shows message 8). The type number.
int SaveProductType(TData& data, const ProductTypeRow& row);
enum class TypeDelete { Deleted, HasProducts, NotFound };
// Deletes a type, refused while any product that is not deleted still has it: those would stay
// sellable under no type. Deleted products keep their type number. Product writes hold the type
// they write into until they commit, so a product another desk is saving into the type at that
// moment is seen by the check.
TypeDelete DeleteProductType(TData& data, int type);

// A row of the maintenance screen's product grid.
struct TypeProductRow {
    int id = 0;
    QString name;
    std::optional<Money> priceInclVat, price;
    std::optional<double> vat;
    std::optional<int> stock, stockMin;
    QString supplier;  // the name of the company whose Number is the product's Supplier
};
// The products of a type that are not deleted, by name.
std::vector<TypeProductRow> ReadTypeProducts(const TData& data, int type);
// Whether the product has reductions by member status.
bool HasStatusReductions(const TData& data, int productId);

// Bookkeeping number `oldNo` renumbered to `newNo` in the products (every sales and purchase
// number), inside the caller's transaction (the renumbering of a bookkeeping number). The number
// of rows changed.
int RenumberProductsBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd
