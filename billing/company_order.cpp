/*
 * Turns a register sale into two documents of a company, an order and the month's invoice, and
 * builds the ticket for such a document. PlaceCompanyOrder checks and prices the sale first, then
 * writes both documents, books the invoice and reads back the amounts inside one transaction. The
 * ticket builder shares no state with it: it reads the stored rows by document id, so it can run
 * once the commit is done.
 */
#include "billing/company_order.h"

#include "billing/product_lines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/invoice_booking.h"
#include "ledger/sales_documents.h"
#include "ledger/vat_split.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"
#include "pos/ticket_builders.h"

#include <QSqlQuery>
#include <map>

namespace vd {

namespace {

QString eq(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

}  // namespace

// A sale without a line list is not refused here; PlaceCompanyOrder rejects it with its own check.
int CompanyOrderRefusal(const RegisterSale& sale) {
    if (!sale.lines) return 0;
    // A negative id marks an inscription or membership type. Discount lines are passed over
    // whatever their id, so a discount alone never causes the refusal.
    for (const SaleLine& l : sale.lines->lines())
        if (l.kind != SaleLine::Kind::Discount && l.id < 0) return kMsgCompanyOrderWithType;
    return 0;
}

CompanyOrderPlaced PlaceCompanyOrder(TData& data, const RegisterSale& sale, const QDate& today) {
    if (sale.companyNo <= 0) throw DbError(QStringLiteral("a company order without a company"));
    if (!sale.lines || sale.lines->empty()) throw DbError(QStringLiteral("a company order without lines"));
    // A type's line would be charged to the company without its inscription ever being made.
    if (CompanyOrderRefusal(sale) != 0) throw DbError(QStringLiteral("a company order with an inscription or membership type"));
    // Priced once, before anything is written. The same result goes on the order and on the
    // invoice, so the two cannot charge different prices for one sale.
    const std::vector<OrderLineInput> charged = PriceOrderLines(*sale.lines, RegisterOrderPricing(data, sale, false));
    CompanyOrderPlaced out;
    // From here on every failure throws before the commit at the end, so an order is not kept
    // without its invoice. Work added to this sale belongs before that commit.
    Transaction tx(data.database());
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Companies WHERE Number = ?"), {sale.companyNo}).toInt() == 0)
        throw DbError(QStringLiteral("no company %1").arg(sale.companyNo));
    // The order: a new document of its own.
    CompanyDocumentRequest order;
    order.docType = dtOrder;
    order.companyNumber = sale.companyNo;
    DocumentSession orderSession = CreateDocument(data, order, today);
    out.orderDocumentId = orderSession.documentId;
    // No line added means the order would be empty, so the sale is given up instead of saving it.
    if (AddCashRegisterLines(data, orderSession.documentId, orderSession.orderRef, charged) == 0)
        throw DbError(QStringLiteral("a company order without a line of a product"));
    SaveDocument(data, orderSession);
    // The company's invoice of the month, made when it has none yet, with the same lines.
    CompanyDocumentRequest invoice;
    invoice.docType = dtInvoice;
    invoice.companyNumber = sale.companyNo;
    invoice.monthly = true;
    invoice.currentDocumentId = orderSession.documentId;
    // A month's invoice the company has paid already stays as paid: the sale starts another.
    invoice.monthlyOpenForLines = true;
    // This may be an invoice that already exists and holds earlier sales of the month, so its id
    // and total are not those of this sale alone.
    DocumentSession invoiceSession = CreateDocument(data, invoice, today);
    out.invoiceId = invoiceSession.documentId;
    if (AddCashRegisterLines(data, invoiceSession.documentId, invoiceSession.orderRef, charged) == 0)
        throw DbError(QStringLiteral("the month's invoice takes no lines"));
    SaveDocument(data, invoiceSession);
    out.bookingId = BookInvoice(data, invoiceSession.documentId, 0, true, today).bookingId;
    // The header is read again after saving and booking, so that the amounts below reflect what is
    // now stored.
    const auto header = selectRows(data, tbl::Invoices::TABLE, eq(data, tbl::Invoices::ID), {out.invoiceId});
    if (!header.empty()) {
        out.invoiceDue = DocumentAmountDue(header.front());
        // The amount due covers the whole invoice, the offer only this sale's order. If 80 was
        // still open and this sale adds 20, 100 is due and 20 is offered. Without an amount to
        // offer, it becomes zero.
        out.offered = AmountOfferedForPayment(data, header.front(), out.orderDocumentId, false).value_or(Money());
    }
    tx.commit();
    return out;
}

// The bands are added in printing order: title, column headings, lines, total, VAT breakdown,
// signature. A document that is not found gives an empty layout, before any band is made.
TicketLayout BuildCompanyOrderTicket(const TData& data, int documentId, const QString& sellerName) {
    namespace inv = tbl::Invoices;
    namespace line = tbl::InvoiceList;
    namespace reg = tbl::Registration;
    const auto header = selectRows(data, inv::TABLE, eq(data, inv::ID), {documentId});
    if (header.empty()) return {};
    const QVariantMap& h = header.front();
    TicketLayout t = NewTicketLayout();
    TicketBand title{QStringLiteral("title"), {}};
    const auto club = selectRows(data, reg::TABLE, eq(data, reg::ID), {data.registrationRowId()});
    // Without the club's row only its own lines are left out; the rest of the ticket is still
    // built.
    if (!club.empty()) {
        const QVariantMap& c = club.front();
        title.lines.push_back(textLine(valueOf(c, reg::Name).toString(), TicketAlign::Left, true));
        title.lines.push_back(textLine(valueOf(c, reg::Address).toString()));
        title.lines.push_back(textLine(valueOf(c, reg::ZipCode).toString() + QLatin1Char(' ') + valueOf(c, reg::City).toString()));
        title.lines.push_back(textLine(QStringLiteral("tel. ") + valueOf(c, reg::Phone).toString()));
        title.lines.push_back(textLine(valueOf(c, reg::CompanyVatNo).toString()));
        title.lines.push_back(textLine(valueOf(c, reg::URL).toString()));
    }
    // The company: the client of a company document is its number.
    QSqlQuery company = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM Companies WHERE Number = ?"),
                                {valueOf(h, inv::ClientID)});
    // The company is looked up by Number, but the code printed is its ID column. When it is not
    // found, the caption stays with nothing after it and the name line is blank.
    const bool found = company.next();
    title.lines.push_back(textLine(GetCaption(kCapCompOrderCompanyId) + QStringLiteral(": ") +
                                   (found ? company.value(0).toString() : QString())));
    title.lines.push_back(textLine(found ? company.value(1).toString() : QString()));
    const QDate regDate = valueOf(h, inv::RegDate).toDate();
    title.lines.push_back(textLine(GetCaption(kCapTicketDate) + QStringLiteral(" :") +
                                   (regDate.isValid() ? QLocale().toString(regDate, QLocale::ShortFormat) : QString())));
    title.lines.push_back(textLine(GetCaption(kCapTicketWaiter) + QStringLiteral(" : ") + sellerName));
    title.lines.push_back(textLine(GetCaption(kCapCompOrderTitle)));
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    TicketBand columns{QStringLiteral("columns"), {}};
    // The widths 2, 5, 2 and 2 are repeated by the detail lines below. Change both together, or
    // the headings no longer stand above their values.
    columns.lines.push_back(cellsLine({{GetCaption(kCapTicketQuantity), 2},
                                       {GetCaption(kCapTicketDescription), 5},
                                       {GetCaption(kCapTicketPrice), 2, TicketAlign::Right},
                                       {GetCaption(kCapTicketSubtotal), 2, TicketAlign::Right}}));
    columns.lines.push_back(ruleLine());
    t.bands.push_back(std::move(columns));
    TicketBand detail{QStringLiteral("detail"), {}};
    // The breakdown by rate of what the lines charge after their discount, each line split by
    // the one VAT split: its three columns always add up, as the document's total does.
    std::map<double, std::vector<InclVatSplit>> vats;
    // On a terminal server the ticket goes out as text, as the sale ticket does: its amounts
    // are left-aligned there.
    const TicketAlign amounts = ws().Terminalserver ? TicketAlign::Left : TicketAlign::Right;
    for (const QVariantMap& l : selectRows(data, line::TABLE, eq(data, line::InvoiceNo), {documentId}, data.dialect().ident(line::ID))) {
        detail.lines.push_back(cellsLine({{valueOf(l, line::Qty).toString(), 2},
                                          {valueOf(l, line::ProdName).toString(), 5},
                                          {FormatMoney(Money::fromVariant(valueOf(l, line::PricePerUnitIncl))), 2, amounts},
                                          {FormatMoney(Money::fromVariant(valueOf(l, line::PriceInclVatTot))), 2, amounts}}));
        const double percent = valueOf(l, line::VatPercent).toDouble();
        // Splits are collected per rate, and the map keeps the rates in ascending order. One line
        // of 10.60 at 6% and two of 12.10 at 21% print as 10.00 + 0.60 = 10.60, then 20.00 + 4.20
        // = 24.20.
        vats[percent].push_back(SplitInclVat(Money::fromVariant(valueOf(l, line::PriceInclVatTot)), percent));
    }
    t.bands.push_back(std::move(detail));
    TicketBand summary{QStringLiteral("summary"), {ruleLine(true)}};
    // The total is the Amount stored in the document's header, not a sum of the lines printed
    // above.
    TicketLine total = cellsLine({{GetCaption(kCapTicketTotal), 2},
                                  {FormatMoney(Money::fromVariant(valueOf(h, inv::Amount))), 1, TicketAlign::Right}},
                                 true);
    total.totalFont = true;
    summary.lines.push_back(total);
    summary.lines.push_back(ruleLine(true));
    t.bands.push_back(std::move(summary));
    // A document without lines has no rates, so the whole band is dropped, headings included; the
    // signature band still follows.
    if (!vats.empty()) {
        TicketBand b{QStringLiteral("vat"), {}};
        b.lines.push_back(cellsLine({{GetCaption(kCapTicketExclVat), 1, TicketAlign::Right},
                                     {GetCaption(kCapTicketVatPercent), 1, TicketAlign::Right},
                                     {GetCaption(kCapTicketVat), 1, TicketAlign::Right},
                                     {GetCaption(kCapTicketInclVat), 1, TicketAlign::Right}}));
        for (const auto& [percent, parts] : vats) {
            const InclVatSplit v = SumOfSplits(parts);
            b.lines.push_back(cellsLine({{FormatMoney(v.excl), 1, TicketAlign::Right},
                                         {FormatMoney(Money::fromDouble(percent)), 1, TicketAlign::Right},
                                         {FormatMoney(v.vat), 1, TicketAlign::Right},
                                         {FormatMoney(v.incl), 1, TicketAlign::Right}}));
        }
        t.bands.push_back(std::move(b));
    }
    t.bands.push_back({QStringLiteral("signature"), {textLine(GetCaption(kCapCompOrderSignature))}});
    return t;
}

}  // namespace vd
