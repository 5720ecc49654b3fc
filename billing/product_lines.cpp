#include "billing/product_lines.h"

#include "ledger/sales_documents.h"
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"
#include "pos/catalogue.h"

#include <cmath>
#include <optional>

namespace vd {

namespace {

namespace line = tbl::InvoiceList;

QString eq(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

// A typed number: empty is `none`, text that is no number is nullopt.
std::optional<std::optional<double>> typedNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::optional<double>();
    const auto value = parseDecimalNumber(t);
    if (!value) return std::nullopt;
    return value;
}

// Whether the document goes to another country than the club's. A document without a country,
// or a club that has not given its own, counts as at home: VAT is left off only when both
// countries are known and differ.
bool otherCountryOf(const TData& data, int documentId) {
    namespace reg = tbl::Registration;
    namespace inv = tbl::Invoices;
    const auto h = selectRows(data, inv::TABLE, eq(data, inv::ID), {documentId});
    if (h.empty()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const int country = valueOf(h.front(), inv::InvCountryCode).toInt();
    if (country == 0) return false;
    const auto club = selectRows(data, reg::TABLE, eq(data, reg::ID), {data.registrationRowId()});
    const int clubCountry = club.empty() ? 0 : valueOf(club.front(), reg::CountryCode).toInt();
    return clubCountry != 0 && clubCountry != country;
}

}  // namespace

int AddOrderLines(TData& data, int documentId, int orderNo) {
    namespace ol = tbl::OrdersList;
    namespace pr = tbl::Products;
    Transaction tx(data.database());
    int added = 0;
    for (const QVariantMap& s : selectRows(data, ol::TABLE, eq(data, ol::OrderNo), {orderNo}, data.dialect().ident(ol::IDN))) {
        const double quantity = valueOf(s, ol::Amount).toDouble();
        const Money total = Money::fromVariant(valueOf(s, ol::PriceInclVAT));
        const double vat = valueOf(s, ol::VATproc).toDouble();
        // The unit price with VAT kept to four decimals; a line without quantity has its total.
        const Money unitIncl = quantity == 0 ? total : Money::fromDouble(total.toDouble() / quantity);
        const Money unitExcl = SplitInclVat(unitIncl, vat).excl;
        QVariantMap values{
            {line::InvoiceNo, documentId},
            {line::ProdType, kLineProduct},
            {line::ProdNo, valueOf(s, ol::ProductsNo)},
            {line::ProdName, valueOf(s, ol::ProductName).toString().left(64)},
            {line::PricePerUnitExcl, unitExcl.toVariant()},
            {line::Qty, qlonglong(std::nearbyint(quantity))},
            {line::VatPercent, vat},
        };
        const auto product = selectRows(data, pr::TABLE, eq(data, pr::ID), {valueOf(s, ol::ProductsNo)});
        if (!product.empty() && !valueOf(product.front(), pr::BkNr).isNull())
            values.insert(line::BkNr, valueOf(product.front(), pr::BkNr));
        InsertChargedDocumentLine(data, values, dtInvoice, total, vat);
        ++added;
    }
    RecalcDocumentTotals(data, documentId);
    tx.commit();
    return added;
}

bool DocumentForOtherCountry(const TData& data, int documentId) { return otherCountryOf(data, documentId); }

FreeLineField FirstBadFreeLineField(const FreeLineInput& input) {
    const std::pair<const QString*, FreeLineField> fields[] = {{&input.vatText, FreeLineField::Vat},
                                                              {&input.priceText, FreeLineField::Price},
                                                              {&input.priceInclText, FreeLineField::PriceIncl},
                                                              {&input.purchaseText, FreeLineField::Purchase}};
    for (const auto& [text, field] : fields)
        if (!typedNumber(*text)) return field;
    return FreeLineField::None;
}

int CheckFreeLine(const FreeLineInput& input) { return FirstBadFreeLineField(input) == FreeLineField::None ? 0 : kMsgFreeLineNotANumber; }

int AddFreeProductLine(TData& data, int documentId, int docType, const FreeLineInput& input) {
    if (CheckFreeLine(input) != 0) throw DbError(QStringLiteral("a free document line with a price that is not a number"));
    const int sign = docType == dtCreditNote ? -1 : 1;
    const double vat = DocumentForOtherCountry(data, documentId) ? 0.0 : typedNumber(input.vatText)->value_or(0.0);
    const Money excl = RoundToCents(Money::fromDouble(typedNumber(input.priceText)->value_or(0.0)));
    QVariantMap values{
        {line::InvoiceNo, documentId},
        {line::ProdType, kLineProduct},
        {line::ProdNo, -1},
        {line::ProdName, input.name.left(64)},
        {line::PricePerUnitExcl, (excl * sign).toVariant()},
        {line::Qty, 1},
        {line::VatPercent, vat},
    };
    // The purchase price as typed (to the stored four decimals): a unit bought at 0.125 stays so.
    if (const auto purchase = *typedNumber(input.purchaseText)) values.insert(line::PurchasePrice, Money::fromDouble(*purchase).toVariant());
    if (!input.bkNr.isNull() && !input.bkNr.toString().isEmpty()) values.insert(line::BkNr, input.bkNr.toInt());
    Transaction tx(data.database());
    if (!IsDocumentOpenForLines(data, documentId)) return 0;  // printed, paid or blocked meanwhile
    const int lineId = InsertDocumentLine(data, values);
    RecalcLineAndTotals(data, lineId, docType, false, false);
    tx.commit();
    return lineId;
}

bool DocumentTakesRegisterLines(const QVariantMap& header) {
    namespace inv = tbl::Invoices;
    if (valueOf(header, inv::Status).toInt() == 1 || valueOf(header, inv::Locked).toBool()) return false;
    return valueOf(header, inv::printdate).isNull() || IsMonthlyCollectiveDocument(header);
}

int AddCashRegisterLines(TData& data, int documentId, int orderRef, const std::vector<OrderLineInput>& charged) {
    namespace pr = tbl::Products;
    namespace inv = tbl::Invoices;
    Transaction tx(data.database());
    // Locked until the commit: a desk paying or printing the document meanwhile waits for these lines.
    const auto header = lockStoredRow(data, inv::TABLE, eq(data, inv::ID), {documentId});
    if (!header) throw DbError(QStringLiteral("no document %1").arg(documentId));
    // A paid or printed invoice is not changed behind the client's back: the caller makes a new one.
    if (!DocumentTakesRegisterLines(*header)) return 0;
    const int docType = valueOf(*header, inv::InvType).toInt();
    const bool abroad = otherCountryOf(data, documentId);
    int added = 0;
    bool charges = false;
    for (const OrderLineInput& l : charged) {
        // The discount line (already spread over the lines). A type's line carries a negative
        // number too and cannot be told from it here: the register's company order refuses a
        // sale holding one (CompanyOrderRefusal) before any line is written.
        if (l.ProductsNo <= 0) continue;
        const auto product = selectRows(data, pr::TABLE, eq(data, pr::ID), {l.ProductsNo});
        if (product.empty()) continue;    // the product was deleted meanwhile: no line of nothing
        const QVariantMap& p = product.front();
        const Money lineIncl = RoundToCents(l.PriceInclVAT);
        // What the register charged, at the rate it charged; abroad the charge's part without VAT.
        const double vat = abroad ? 0.0 : l.VATproc;
        const Money total = abroad ? SplitInclVat(lineIncl, l.VATproc).excl : lineIncl;
        const double qty = l.Amount;
        const Money unitIncl = qty == 0 ? total : Money::fromDouble(total.toDouble() / qty);
        QVariantMap values{
            {line::InvoiceNo, documentId},
            {line::ProdType, kLineProduct},
            {line::ProdNo, l.ProductsNo},
            {line::ProdName, valueOf(p, pr::Name).toString().left(64)},
            {line::PricePerUnitExcl, SplitInclVat(unitIncl, vat).excl.toVariant()},
            {line::Qty, qlonglong(std::nearbyint(qty))},
            {line::VatPercent, vat},
            {line::OrderNo, orderRef},
        };
        if (!valueOf(p, pr::BkNr).isNull()) values.insert(line::BkNr, valueOf(p, pr::BkNr));
        if (!valueOf(p, pr::PricePur).isNull()) values.insert(line::PurchasePrice, valueOf(p, pr::PricePur));
        InsertChargedDocumentLine(data, values, docType, total, vat);
        if (total != Money()) charges = true;
        ++added;
    }
    if (added > 0) {
        // A line that charges something leaves the document open (a status never set is set now).
        if (charges && valueOf(*header, inv::Status).isNull())
            SetDocumentPaidState(data, documentId, Money::fromVariant(valueOf(*header, inv::AmountPaid)), 0);
        RecalcDocumentTotals(data, documentId);
    }
    tx.commit();
    return added;
}

namespace {

// The line of one product, picked or a component (its price without VAT times `sign`, or 0 for
// a component sold at no price); false, adding nothing, when the product is gone or deleted.
bool AddComponentProductLine(TData& data, int documentId, int docType, int sign, bool abroad, int productId, bool zeroPrice) {
    namespace pr = tbl::Products;
    const auto product = selectRows(data, pr::TABLE, eq(data, pr::ID), {productId});
    if (product.empty() || valueOf(product.front(), pr::Deleted).toBool()) return false;
    const QVariantMap& p = product.front();
    const Money price = zeroPrice ? Money() : Money::fromVariant(valueOf(p, pr::Price)) * sign;
    QVariantMap values{
        {line::InvoiceNo, documentId},
        {line::ProdType, kLineProduct},
        {line::ProdNo, productId},
        {line::ProdName, valueOf(p, pr::Name).toString().left(64)},
        {line::PricePerUnitExcl, price.toVariant()},
        {line::Qty, 1},
        {line::VatPercent, abroad ? 0.0 : valueOf(p, pr::Vat).toDouble()},
    };
    if (!valueOf(p, pr::BkNr).isNull()) values.insert(line::BkNr, valueOf(p, pr::BkNr));
    // The purchase price per unit as bought: positive on a credit note too.
    if (!valueOf(p, pr::PricePur).isNull()) values.insert(line::PurchasePrice, valueOf(p, pr::PricePur));
    RecalcLineAndTotals(data, InsertDocumentLine(data, values), docType, true, false);
    return true;
}

// An inscription type sold with a composite product: a line at 0 without VAT (it is paid through
// its own payment); false when the type is gone or deleted.
bool AddComponentInscriptionTypeLine(TData& data, int documentId, int docType, int typeId) {
    namespace it = tbl::InscrTypes;
    const auto type = selectRows(data, it::TABLE, eq(data, it::ID), {typeId});
    if (type.empty() || valueOf(type.front(), it::Deleted).toBool()) return false;
    const QVariantMap& t = type.front();
    QVariantMap values{
        {line::InvoiceNo, documentId},
        {line::ProdType, kLineInscription},
        {line::ProdNo, typeId},
        // Marked, so that nothing takes the type's ID for an inscription's (the contract invoice
        // removed with an inscription, reminders, the invoice's footer).
        {line::ItemType, kItemInscriptionType},
        {line::ProdName, valueOf(t, it::Name).toString().left(64)},
        {line::PricePerUnitExcl, Money().toVariant()},
        {line::Qty, 1},
        {line::VatPercent, 0.0},
    };
    if (!valueOf(t, it::BkNr).isNull()) values.insert(line::BkNr, valueOf(t, it::BkNr));
    RecalcLineAndTotals(data, InsertDocumentLine(data, values), docType, true, false);
    return true;
}

}  // namespace

int AddProductLines(TData& data, int documentId, int productId) {
    namespace pr = tbl::Products;
    namespace inv = tbl::Invoices;
    namespace cp = tbl::Compositeproducts;
    Transaction tx(data.database());
    const auto header = lockStoredRow(data, inv::TABLE, eq(data, inv::ID), {documentId});
    if (!header || IsDocumentLocked(*header)) return 0;  // gone, printed, paid or blocked meanwhile
    const int docType = valueOf(*header, inv::InvType).toInt();
    const int sign = docType == dtCreditNote ? -1 : 1;
    const bool abroad = otherCountryOf(data, documentId);
    const auto product = selectRows(data, pr::TABLE, eq(data, pr::ID), {productId});
    if (product.empty() || valueOf(product.front(), pr::Deleted).toBool()) return 0;
    const auto components = selectRows(data, cp::TABLE, eq(data, cp::prodNo), {productId}, data.dialect().ident(cp::ID));
    int added = 0;
    if (components.empty()) {
        added = AddComponentProductLine(data, documentId, docType, sign, abroad, productId, false) ? 1 : 0;
    } else {
        // A composite product is invoiced as its components, each once whatever its quantity.
        for (const QVariantMap& c : components) {
            const int kind = valueOf(c, cp::PType).toInt();
            const int id = valueOf(c, cp::productID).toInt();
            if (kind == kComponentProduct) {
                if (AddComponentProductLine(data, documentId, docType, sign, abroad, id, valueOf(c, cp::ZeroPrice).toBool())) ++added;
            } else if (kind == kComponentInscriptionType) {
                if (AddComponentInscriptionTypeLine(data, documentId, docType, id)) ++added;
            }
            // A membership type is no inscription type: looking its number up among those would
            // name another type on the document.
        }
    }
    if (added > 0) RecalcDocumentTotals(data, documentId);
    tx.commit();
    return added;
}

namespace {

Money exclFromText(const QString& text) { return RoundToCents(Money::fromDouble(*parseDecimalNumber(text.trimmed()))); }

}  // namespace

std::optional<QString> FreeLineInclFromExcl(const QString& exclText, const QString& vatText) {
    const auto vat = typedNumber(vatText);
    const auto excl = typedNumber(exclText);
    if (!vat || !excl || !*excl) return std::nullopt;
    const Money p = exclFromText(exclText);
    // The VAT of a price without it, rounded as the document line rounds it.
    const Money incl = p + RoundToCents(p.times(vat->value_or(0.0) / 100.0));
    return FormatMoney(incl);
}

std::optional<QString> FreeLineExclFromIncl(const QString& inclText, const QString& vatText) {
    const auto vat = typedNumber(vatText);
    const auto incl = typedNumber(inclText);
    if (!vat || !incl || !*incl) return std::nullopt;
    return FormatMoney(SplitInclVat(exclFromText(inclText), vat->value_or(0.0)).excl);
}

}  // namespace vd
