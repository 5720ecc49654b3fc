/*
 * Reads and writes the address and code lists around the product catalogue, and reads the products
 * whose stock has run down to the alarm level. An enum value picks the table, so one set of
 * functions serves several tables of like shape. Edits of stored rows are written against the
 * values loaded earlier, so that another desk's change is noticed. Deletes of dealers and
 * code-list rows carry the in-use test inside the DELETE itself and then look again, to tell a row
 * in use from one already gone.
 */
#include "pos/catalogue_lists.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/login.h"

#include <QHash>
#include <QSqlQuery>

namespace vd {

namespace {

QString addressTable(AddressList list) {
    return list == AddressList::Vendors ? QStringLiteral("Vendors") : QStringLiteral("Dealers");
}

// A variant that reports null becomes an invalid one with no type; other values pass unchanged.
QVariant orNull(const QVariant& v) { return v.isNull() ? QVariant() : v; }

}  // namespace

int AddressListRow::id() const { return valueOf(row, QStringLiteral("ID")).toInt(); }

QString AddressEmailColumn(AddressList list) {
    return list == AddressList::Vendors ? QStringLiteral("email") : QStringLiteral("EMail");
}

std::vector<AddressListRow> ReadAddressList(TData& data, AddressList list) {
    QHash<int, QString> countries;
    for (const auto& [id, name] : CountryChoices(data, currentLanguage())) countries.insert(id, name);
    std::vector<AddressListRow> out;
    for (QVariantMap& row : selectRows(data, addressTable(list), QString(), {}, QStringLiteral("Vendor, ID"))) {
        AddressListRow r;
        // Looked up before the row is moved from on the next line. A CountryInt that is not among
        // the choices gives an empty name.
        r.countryName = countries.value(valueOf(row, QStringLiteral("CountryInt")).toInt());
        r.row = std::move(row);
        out.push_back(std::move(r));
    }
    return out;
}

AddressSave SaveAddressRow(TData& data, AddressList list, const QVariantMap& loaded, const QVariantMap& edited) {
    const QString table = addressTable(list);
    const int id = valueOf(loaded, QStringLiteral("ID")).toInt();
    AddressSave result;
    Transaction tx(data.database());
    // A new row has no ID in `loaded`, which reads as 0. An ID in `edited` is dropped, so the
    // number comes from the insert.
    if (id <= 0) {
        QVariantMap values = edited;
        values.remove(QStringLiteral("ID"));
        result.id = insertRow(data, table, values).toInt();
    } else {
        const EditedRowWrite w = writeEditedRow(data, table, loaded, edited, QStringLiteral("ID = ?"), {id});
        // Leaves before the commit is reached. A vanished row is an exception, whereas conflicts
        // go back to the caller in the result together with the stored row.
        if (!w.found) throw DbError(QStringLiteral("%1 row %2 is gone").arg(table).arg(id));
        result.id = id;
        result.conflicts = w.conflicts;
        result.stored = w.stored;
    }
    tx.commit();
    return result;
}

int DeleteAddressRow(TData& data, AddressList list, int id) {
    // Nothing names a vendor (a product's Supplier is a company's number), so a vendor goes at
    // once. A dealer is deleted by one statement only while no company names it, so a check and
    // a delete cannot be split by another desk's write.
    if (list == AddressList::Vendors) {
        deleteRows(data, addressTable(list), QStringLiteral("ID = ?"), {id});
        return 0;
    }
    Transaction tx(data.database());
    const int deleted = deleteRows(data, addressTable(list), QStringLiteral("ID = ? AND NOT EXISTS (SELECT 1 FROM Companies WHERE Dealer = ?)"),
                                   {id, id});
    // Zero deleted rows can mean two things, so the row is counted. A dealer 7 that a company
    // names gives 0 deleted and a count of 1, hence kMsgDealerInUse; a dealer already gone gives 0
    // and 0, which returns 0 like a successful delete.
    const bool stillThere = deleted == 0 && scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(addressTable(list)), {id}).toInt() > 0;
    tx.commit();
    return stillThere ? kMsgDealerInUse : 0;
}

QString CodeListTable(ProductCodeList list) {
    switch (list) {
    case ProductCodeList::SubGroups: return QStringLiteral("ArtSubGroups");
    case ProductCodeList::Brands: return QStringLiteral("ArtBrands");
    case ProductCodeList::StockPlaces: return QStringLiteral("ArtStock");
    case ProductCodeList::DepotLines: break;
    }
    return QStringLiteral("ArtStockDepot");
}

// Keep in step with CodeListTable: DeleteCodeListRow combines the two to find the products that
// use a row. Table and column differ for some lists (ArtBrands, ArtBrand) and are equal for others
// (ArtStock).
QString CodeListProductColumn(ProductCodeList list) {
    switch (list) {
    case ProductCodeList::SubGroups: return QStringLiteral("ArtSubGroup");
    case ProductCodeList::Brands: return QStringLiteral("ArtBrand");
    case ProductCodeList::StockPlaces: return QStringLiteral("ArtStock");
    case ProductCodeList::DepotLines: break;
    }
    return QStringLiteral("ArtStockDepot");
}

std::vector<CodeListRow> ReadCodeList(const TData& data, ProductCodeList list) {
    std::vector<CodeListRow> out;
    // A table name cannot be a bound parameter, so it is put into the text; it comes from
    // CodeListTable's fixed names.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM %1 ORDER BY Name, ID").arg(CodeListTable(list)));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

int InsertCodeListRow(TData& data, ProductCodeList list, const QString& name) {
    return insertRow(data, CodeListTable(list), {{QStringLiteral("Name"), name.trimmed()}}).toInt();
}

bool RenameCodeListRow(TData& data, ProductCodeList list, int id, const QString& loadedName, const QString& name) {
    const QString table = CodeListTable(list);
    Transaction tx(data.database());
    // ID is the same in both maps, so only Name can differ. The loaded name serves as the expected
    // old value that exposes another desk's rename.
    const EditedRowWrite w = writeEditedRow(data, table, {{QStringLiteral("ID"), id}, {QStringLiteral("Name"), orNull(loadedName)}},
                                            {{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name.trimmed()}},
                                            QStringLiteral("ID = ?"), {id});
    if (!w.saved()) return false;
    tx.commit();
    return true;
}

int DeleteCodeListRow(TData& data, ProductCodeList list, int id) {
    const QString table = CodeListTable(list);
    Transaction tx(data.database());
    // The id is bound twice, first for the row and then for the product column put in as %1.
    const int deleted = deleteRows(
        data, table, QStringLiteral("ID = ? AND NOT EXISTS (SELECT 1 FROM Products WHERE %1 = ?)").arg(CodeListProductColumn(list)),
        {id, id});
    const bool stillThere = deleted == 0 && scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id}).toInt() > 0;
    tx.commit();
    return stillThere ? kMsgCodeListRowInUse : 0;
}

std::vector<StockAlarmRow> ReadStockAlarm(const TData& data, std::optional<int> type) {
    const Dialect& d = data.dialect();
    // The LEFT JOIN keeps products whose supplier is empty or unknown. The supplier's Name is used
    // only where Company is null, and a null Deleted counts as not deleted. With StockMin 3, a
    // stock of 3 is listed and a stock of 4 is not.
    QString sql = QStringLiteral(
        "SELECT p.ID, p.Code, p.Name, p.Stock, p.StockMin, COALESCE(c.Company, c.Name), p.PricePur, p.VatPur, p.Vat FROM Products p "
        "LEFT JOIN Companies c ON c.Number = p.Supplier "
        "WHERE p.Stock <= p.StockMin AND COALESCE(p.Deleted, ?) = ?");
    // The order follows the placeholders: both values of the Deleted test, then the type if one is
    // given.
    QVariantList params{false, false};
    if (type) {
        sql += QStringLiteral(" AND p.%1 = ?").arg(d.ident(QStringLiteral("Type")));
        params << *type;
    }
    sql += QStringLiteral(" ORDER BY p.Name, p.ID");
    std::vector<StockAlarmRow> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        StockAlarmRow r;
        r.id = q.value(0).toInt();
        r.code = q.value(1).toString();
        r.name = q.value(2).toString();
        r.stock = q.value(3).toInt();
        r.stockMin = q.value(4).toInt();
        r.supplierName = q.value(5).toString();
        // An empty price or VAT stays unset, so it can be told from a stored 0.
        if (!q.value(6).isNull()) r.pricePur = Money::fromVariant(q.value(6));
        if (!q.value(7).isNull()) r.vatPur = q.value(7).toDouble();
        if (!q.value(8).isNull()) r.vat = q.value(8).toDouble();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vd
