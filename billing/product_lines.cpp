#include "billing/product_lines.h"

#include "ledger/sales_documents.h"
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"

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

int CheckFreeLine(const FreeLineInput& input) {
    for (const QString* text : {&input.vatText, &input.priceText, &input.priceInclText, &input.purchaseText})
        if (!typedNumber(*text)) return kMsgFreeLineNotANumber;
    return 0;
}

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

int AddCashRegisterLines(TData& data, int documentId, int orderRef, const std::vector<OrderLineInput>& charged) {
    namespace pr = tbl::Products;
    namespace inv = tbl::Invoices;
    Transaction tx(data.database());
    const auto header = selectRows(data, inv::TABLE, eq(data, inv::ID), {documentId});
    if (header.empty()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const int docType = valueOf(header.front(), inv::InvType).toInt();
    const bool abroad = otherCountryOf(data, documentId);
    int added = 0;
    bool charges = false;
    for (const OrderLineInput& l : charged) {
        if (l.ProductsNo <= 0) continue;  // the discount line
        const auto product = selectRows(data, pr::TABLE, eq(data, pr::ID), {l.ProductsNo});
        if (product.empty()) continue;    // the product was deleted meanwhile: no line of nothing
        const QVariantMap& p = product.front();
        const bool openPrice = Money::fromVariant(valueOf(p, pr::PriceInclVAT)) == Money();
        const double productVat = valueOf(p, pr::Vat).toDouble();
        // An open price keeps its VAT on a document abroad too; a catalogue price goes without.
        const double vat = !openPrice && abroad ? 0.0 : productVat;
        const Money lineIncl = RoundToCents(l.PriceInclVAT);
        // Abroad without VAT: the line is the charge's part without VAT.
        const Money total = vat == productVat ? lineIncl : SplitInclVat(lineIncl, productVat).excl;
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
        // A line that charges something opens the document again (a month's invoice paid already).
        if (charges && valueOf(header.front(), inv::Status).toInt() != 0)
            SetDocumentPaidState(data, documentId, Money::fromVariant(valueOf(header.front(), inv::AmountPaid)), 0);
        RecalcDocumentTotals(data, documentId);
    }
    tx.commit();
    return added;
}

}  // namespace vd
