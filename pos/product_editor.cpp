/*
 * Decides what the product editor and wizard do next and reads the lists they show, without a
 * window and without writing anything. The check and page functions depend on their arguments
 * alone and answer with message or page numbers for the caller to act on. WizardNext and
 * WizardBack apply the same skip rules in opposite directions, so a change to one needs the
 * matching change in the other.
 */
#include "pos/product_editor.h"

#include "memberships/inscription_types.h"
#include "pos/status_reductions.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/catalogue.h"

#include <QHash>

namespace vd {

namespace {
// The rows of a query of an ID and its text.
std::vector<IdText> idTexts(QSqlQuery& q) {
    std::vector<IdText> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}
}  // namespace

ProductSaveCheck CheckProductSave(const ProductSaveFields& fields) {
    ProductSaveCheck check;
    if (fields.name.trimmed().isEmpty()) {
        // An empty or blank name ends the check, so neither flag below is raised along with a
        // refusal; without one both can be set.
        check.refusal = 11;
        return check;
    }
    check.warnTokensNoPrice = fields.tokensInUse && fields.tokens > 0 && fields.priceInclVatEmpty;
    check.askBookkeeping = fields.bookkeepingShown && fields.domesticBookkeepingEmpty;
    return check;
}

// Blanks alone count as emptied; other text is stored as typed, outer blanks included.
QString VatTextToStore(const QString& typed, const QString& atOpening) {
    return typed.trimmed().isEmpty() ? atOpening : typed;
}

// Index 0 to 2 becomes 1 to 3, so -1 (nothing chosen) and 3 both store 0.
int SexToStore(int listIndex) { return listIndex >= 0 && listIndex <= 2 ? listIndex + 1 : 0; }

// The inverse of SexToStore: 3 gives index 2, while null, 0 or 4 gives -1, no selection.
int SexListIndex(const QVariant& stored) {
    const int v = stored.isNull() ? 0 : stored.toInt();
    return v >= 1 && v <= 3 ? v - 1 : -1;
}

// addMonths keeps to the month's last day: 31 March starts the period on 28 or 29 February.
std::pair<QDate, QDate> SalesDocumentsPeriod(const QDate& today) { return {today.addMonths(-1), today}; }

// Page 8 leads to 9 or, without points, to 10; 13 to 14 or 15; 17 to 18 or 19. Page 19 gives 20,
// finished, and a number outside 0 to 19 comes back unchanged.
WizardMove WizardNext(int page, const WizardRoute& route, const WizardPageFields& fields) {
    switch (page) {
    case kWizardPageName:
        if (fields.name.trimmed().isEmpty()) return {page, 14, false};
        return {page + 1};
    case kWizardPageReductions: return {route.pointsPage ? kWizardPagePoints : kWizardPagePoints + 1};
    case kWizardPageStock: return {route.horecaPage ? kWizardPageHoreca : kWizardPageBookkeeping};
    case kWizardPageBookkeeping:
        if (fields.domesticBookkeepingEmpty) return {page + 1, 241, true};
        return {page + 1};
    case kWizardPageComposite: return {route.composite ? kWizardPageComponents : kWizardPageLast};
    case kWizardPageLast: return {kWizardFinished};
    default: return {page >= 0 && page < kWizardPageLast ? page + 1 : page};
    }
}

// From page 10 without a points page it goes to 8. Page 0, negative numbers and numbers past 19
// lead to 0.
int WizardBack(int page, const WizardRoute& route) {
    switch (page) {
    case kWizardPagePoints + 1: return route.pointsPage ? kWizardPagePoints : kWizardPageReductions;
    case kWizardPageBookkeeping: return route.horecaPage ? kWizardPageHoreca : kWizardPageStock;
    case kWizardPageLast: return route.composite ? kWizardPageComponents : kWizardPageComposite;
    default: return page > 0 && page <= kWizardPageLast ? page - 1 : 0;
    }
}

int WizardNextCaption(int page) { return page == kWizardPageLast ? 1856 : 723; }
int WizardHelpText(int page) { return 105 + page; }

std::vector<ProductAddonRow> ReadProductAddons(const TData& data, int productId) {
    // The LEFT JOIN keeps an add-on whose product row is gone, with an empty name.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT a.addonID, p.Name FROM Addons a LEFT JOIN Products p ON p.ID = a.addonID "
                                         "WHERE a.productID = ? ORDER BY p.Name, a.addonID"),
                          {productId});
    std::vector<ProductAddonRow> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::vector<ProductComponentRow> ReadProductComponents(const TData& data, int productId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, PType, productID, Name, Qty, ZeroPrice FROM Compositeproducts "
                                         "WHERE prodNo = ? ORDER BY ID"),
                          {productId});
    std::vector<ProductComponentRow> out;
    while (q.next()) {
        ProductComponentRow r;
        r.rowId = q.value(0).toInt();
        r.kind = q.value(1).toInt();
        r.componentId = q.value(2).toInt();
        r.name = q.value(3).toString();
        // A NULL quantity counts as 1, a stored 0 stays 0.
        r.quantity = q.value(4).isNull() ? 1 : q.value(4).toInt();
        r.zeroPrice = q.value(5).toBool();
        out.push_back(r);
    }
    return out;
}

std::vector<ProductReductionRow> ReadProductReductions(TData& data, int productId) {
    // The rows as the reductions' owner reads them, named in the workstation's language.
    QHash<int, QString> names;
    for (const IdName& s : listMemberStatuses(data)) names.insert(s.ID, s.Name);
    std::vector<ProductReductionRow> out;
    // A status without a name gets an empty text and a missing reduction reads as 0, but a missing
    // price stays an invalid QVariant, distinct from a price of zero.
    for (const ProductReduction& r : ListProductReductions(data, productId))
        out.push_back({r.status, names.value(r.status), r.reduction.value_or(0), r.price ? r.price->toVariant() : QVariant()});
    return out;
}


std::vector<IdText> ReadSupplierCompanies(const TData& data) {
    // Name stands in for a NULL Company, not for an empty one.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, COALESCE(Company, Name) FROM Companies WHERE Supplier = ? "
                                         "ORDER BY COALESCE(Company, Name), Number"),
                          {true});
    return idTexts(q);
}

std::vector<IdText> ReadProductBookkeepingNumbers(const TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Description FROM BookedKeepNo WHERE COALESCE(Deleted, ?) = ? AND ProdType = ? ORDER BY ID"),
                          {false, false, 0});
    return idTexts(q);
}

}  // namespace vd
