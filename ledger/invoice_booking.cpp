#include "ledger/invoice_booking.h"
#include "ledger/cash_sessions.h"

#include "ledger/dues.h"
#include "ledger/sales_documents.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/booked_payments.h"
#include "ledger/orders.h"
#include "ledger/client_numbers.h"

#include <cmath>

namespace vd {

namespace {

namespace inv = tbl::Invoices;
namespace il = tbl::InvoiceList;

constexpr int kCreditNote = 3;

QVariantMap readDocument(const TData& data, int documentId) {
    const auto rows = selectRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId});
    if (rows.empty()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    return rows.front();
}

int clientNumberOf(const QVariantMap& doc) {
    const int client = valueOf(doc, inv::ClientID).toInt();
    return valueOf(doc, inv::CliType).toInt() == ctCOMPANY ? CompanyClientNumber(client) : client;
}

bool isCollective(const QVariantMap& doc) { return IsMonthlyCollectiveDocument(doc); }

// The booking of a month's collective document follows what the document charges now: its later
// sales raise the one booked payment, so that what the company owes is what the office sees.
// Once a payment has completed that row (the register pays the first sale at once) the row is
// that payment and keeps its amounts: what the month adds stays due on the document, and its
// payment books a row of its own, as on any invoice paid in part.
void raiseCollectiveBooking(TData& data, const QVariantMap& doc) {
    namespace bp = tbl::BookedPayments;
    const int bookId = valueOf(doc, inv::BookID).toInt();
    const Money amount = Money::fromVariant(valueOf(doc, inv::Amount));
    const Money vat = Money::fromVariant(valueOf(doc, inv::vat));
    if (SetUnpaidBookedPaymentAmounts(data, bookId, RoundToCents(amount - vat), vat, amount) == 1) return;
    const QString where = data.dialect().ident(bp::ID) + QStringLiteral(" = ?");
    if (selectRows(data, bp::TABLE, where, {bookId}).empty())
        throw DbError(QStringLiteral("the booked payment %1 of document %2 is gone").arg(bookId).arg(valueOf(doc, inv::ID).toInt()));
}

}  // namespace

int SendInvoiceLinesToOrder(TData& data, int documentId) {
    Transaction tx(data.database());
    const QVariantMap doc = readDocument(data, documentId);
    const bool productsOnly = valueOf(doc, inv::CliType).toInt() == ctCOMPANY && valueOf(doc, inv::Par1).toInt() == 1;
    const bool credit = valueOf(doc, inv::InvType).toInt() == kCreditNote;
    const int pos = ws().Pos;

    NewOrder order;
    order.PersNo = clientNumberOf(doc);
    order.SaleDate = valueOf(doc, inv::RegDate).toDate();
    order.UserID = valueOf(doc, inv::SalesPerson).toInt();
    order.POS = pos;
    order.PaymentMethod = valueOf(doc, inv::PaymentMethod).toInt();
    order.SalesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    order.Return = 0;
    order.Booked = true;
    order.InvNo = documentId;
    const QString where = data.dialect().ident(il::InvoiceNo) + QStringLiteral(" = ?");
    for (const QVariantMap& l : selectRows(data, il::TABLE, where, {documentId}, data.dialect().ident(il::ID))) {
        if (valueOf(l, il::SentToOrder).toBool()) continue;
        const bool productLine = valueOf(l, il::ProdType).toInt() == 0;
        if (productsOnly && !productLine) continue;
        // Claimed one by one, so that of two desks sending at once each line goes to one order.
        if (!ClaimDocumentLineForOrder(data, valueOf(l, il::ID).toInt())) continue;
        OrderLineInput line;
        line.ProductsNo = valueOf(l, il::ProdNo).toInt();
        line.ProductName = valueOf(l, il::ProdName).toString();
        line.Amount = valueOf(l, il::Qty).toDouble();
        line.PriceInclVAT = Money::fromVariant(valueOf(l, il::PriceInclVatTot));
        line.PriceExclVAT = Money::fromVariant(valueOf(l, il::PriceExclvatTot));
        line.Price = Money::fromVariant(valueOf(l, il::PricePerUnitIncl));
        line.VATproc = valueOf(l, il::VatPercent).toDouble();
        // Only a product line names a product: the number of any other line is not a product's.
        const int units = int(std::lround(line.Amount));
        line.StockUnits = productLine ? (credit ? -units : units) : 0;
        order.lines.push_back(line);
    }
    const int orderNo = WriteOrder(data, order).OrderNo;
    tx.commit();
    return orderNo;
}

InvoiceBooking BookInvoice(TData& data, int documentId, int bookingType, bool writeBooking, const QDate& today) {
    InvoiceBooking out;
    Transaction tx(data.database());
    QVariantMap doc = readDocument(data, documentId);
    if (valueOf(doc, inv::BookID).toInt() > 0 && !isCollective(doc)) {
        tx.commit();
        return out;
    }
    if (valueOf(doc, inv::BookID).toInt() <= 0 && writeBooking) {
        if (!ClaimDocumentBooking(data, documentId, today)) {
            // Another desk booked it meanwhile: go on as that booking left it.
            doc = readDocument(data, documentId);
            if (!isCollective(doc)) {
                tx.commit();
                return out;
            }
        } else {
            doc = readDocument(data, documentId);  // as it stands under the claim
            // The order first, so that the booking names it from the start.
            out.orderNo = SendInvoiceLinesToOrder(data, documentId);
            NewBookedPayment row;
            row.Name = valueOf(doc, inv::InvNoStr).toString();
            row.PersNo = clientNumberOf(doc);
            row.Date = today;
            row.Type = bookingType;
            row.SubsOrderNo = out.orderNo;
            const Money amount = Money::fromVariant(valueOf(doc, inv::Amount));
            const Money vat = Money::fromVariant(valueOf(doc, inv::vat));
            row.AmountExclVat = RoundToCents(amount - vat);
            row.AmountVAT = vat;
            row.AmountInclVat = amount;
            row.AmountPaid = Money::fromVariant(valueOf(doc, inv::AmountPaid));
            row.PaymentStatus = valueOf(doc, inv::Status).toInt();
            row.UserID = valueOf(doc, inv::SalesPerson).toInt();
            row.Pos = ws().Pos;
            row.PaymentMethod = valueOf(doc, inv::PaymentMethod).toInt();
            out.bookingId = AppendBookedPaymentWith(data, row, {{QString(tbl::BookedPayments::Invoice), documentId}});
            SetDocumentBookID(data, documentId, out.bookingId);
            tx.commit();
            return out;
        }
    }
    out.orderNo = SendInvoiceLinesToOrder(data, documentId);
    doc = readDocument(data, documentId);
    if (valueOf(doc, inv::BookID).toInt() > 0 && isCollective(doc)) raiseCollectiveBooking(data, doc);
    tx.commit();
    return out;
}

bool SyncInvoiceBooking(TData& data, int documentId) {
    namespace bp = tbl::BookedPayments;
    const QVariantMap doc = readDocument(data, documentId);
    const int bookId = valueOf(doc, inv::BookID).toInt();
    if (bookId <= 0 || isCollective(doc)) return false;
    // The document's paid amount is what all its booked payments have paid. Payments booked in
    // rows of their own already carry their part, so the booking takes only the rest: copying
    // the whole paid amount onto it would count those payments twice.
    const Dialect& d = data.dialect();
    const Money others = Money::fromVariant(
        scalar(data.database(),
               QStringLiteral("SELECT SUM(COALESCE(%1, 0)) FROM %2 WHERE %3 = ? AND %4 <> ?")
                   .arg(d.ident(bp::AmountPaid), d.ident(bp::TABLE), d.ident(bp::Invoice), d.ident(bp::ID)),
               {documentId, bookId}));
    const Money paid = Money::fromVariant(valueOf(doc, inv::AmountPaid)) - others;
    return SetBookedPaymentState(data, bookId, paid, valueOf(doc, inv::Status).toInt(), valueOf(doc, inv::PaymentMethod)) > 0;
}

}  // namespace vd
