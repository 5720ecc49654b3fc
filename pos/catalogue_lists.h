#pragma once
// The lists around the product catalogue and their one write path: the vendor and dealer
// addresses, the four code lists of products (sub groups, brands, stock places, depot lines),
// and the stock alarm's read. A row still named elsewhere is never deleted: a vendor named as a
// product's supplier, a dealer named by a company, a code-list row named by a product.
#include "core/base/money.h"
#include "core/db/table_rows.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgConfirmDeleteRow = 13;
inline constexpr int kMsgDealerInUse = 5321;
inline constexpr int kMsgCodeListRowInUse = 5322;
inline constexpr int kMsgListRowChangedElsewhere = 5324;  // %1: the fields

enum class AddressList { Vendors, Dealers };

// One vendor or dealer as its list shows it: the stored row (declared column names) and the name
// of its country.
struct AddressListRow {
    QVariantMap row;
    QString countryName;
    int id() const;
};
// The rows of the list by name.
std::vector<AddressListRow> ReadAddressList(TData& data, AddressList list);
// The e-mail column of the list ("email" for vendors, "EMail" for dealers).
QString AddressEmailColumn(AddressList list);

// Saves an address row that was `loaded` (empty for a new one) and edited into `edited`: a new
// row is inserted, an edited one gets only the columns this edit changed; a column another desk
// changed meanwhile is refused (nothing written). The row's ID.
struct AddressSave {
    int id = 0;
    std::vector<ColumnConflict> conflicts;  // not empty: refused
    QVariantMap stored;                     // refused: the row as stored now
};
AddressSave SaveAddressRow(TData& data, AddressList list, const QVariantMap& loaded, const QVariantMap& edited);

// Deletes a vendor or dealer unless it is still named (a product's Supplier for a vendor, a
// company's Dealer for a dealer): 0 when deleted or gone already, else the message number.
int DeleteAddressRow(TData& data, AddressList list, int id);

// The four code lists of products and the product column that names their rows.
enum class ProductCodeList { SubGroups, Brands, StockPlaces, DepotLines };
QString CodeListTable(ProductCodeList list);
QString CodeListProductColumn(ProductCodeList list);

struct CodeListRow {
    int id = 0;
    QString name;
};
// The rows by name.
std::vector<CodeListRow> ReadCodeList(const TData& data, ProductCodeList list);
// Inserts a row; its ID.
int InsertCodeListRow(TData& data, ProductCodeList list, const QString& name);
// Renames a row that was loaded as `loadedName`; refused (false, nothing written) when another
// desk renamed it meanwhile or it is gone.
bool RenameCodeListRow(TData& data, ProductCodeList list, int id, const QString& loadedName, const QString& name);
// Deletes a row unless a product (deleted or not) names it: 0 when deleted or gone already, else
// kMsgCodeListRowInUse.
int DeleteCodeListRow(TData& data, ProductCodeList list, int id);

// A product at or below its alarm level.
struct StockAlarmRow {
    int id = 0;
    QString code, name;
    int stock = 0;
    int stockMin = 0;
    QString supplierName;  // the supplying company's name
    std::optional<Money> pricePur;
    std::optional<double> vatPur, vat;
};
// The products that are not deleted whose Stock is at or below StockMin (an empty value of either
// never compares), by name; only those of `type` when given.
std::vector<StockAlarmRow> ReadStockAlarm(const TData& data, std::optional<int> type = std::nullopt);

}  // namespace vd
