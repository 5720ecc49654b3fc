#include "ledger/invoice_payments.h"

#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

Money GetInvoicePaidAmount(const TData& data, int invoiceId) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    return RoundToCents(Money::fromVariant(
        scalar(data.database(),
               QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ?").arg(d.ident(bp::AmountPaid), d.ident(bp::TABLE), d.ident(bp::Invoice)),
               {invoiceId})));
}

std::optional<SingleInvoicePayment> FindSingleInvoicePayment(const TData& data, int invoiceId) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %1")
                              .arg(d.ident(bp::ID), d.ident(bp::AmountPaid), d.ident(bp::PaymentMethod), d.ident(bp::TABLE),
                                   d.ident(bp::Invoice)),
                          {invoiceId});
    if (!q.next()) return std::nullopt;
    SingleInvoicePayment found;
    found.id = q.value(0).toInt();
    const Money paid = Money::fromVariant(q.value(1));
    found.paymentMethod = q.value(2).toInt();
    if (q.next() || paid >= Money::fromRaw(10)) return std::nullopt;
    return found;
}

namespace {

// Paid once what is paid reaches the amount within 0.001, open again below it. A document of no
// amount or a negative one (a credit note) keeps its status.
int paidStatus(Money amount, Money paid, int status) {
    const Money tolerance = Money::fromRaw(10);
    if (amount <= tolerance) return status;
    return paid >= amount - tolerance ? 1 : 0;
}

}  // namespace

void UpdateInvoicePaidAmount(TData& data, int invoiceId, Money amountNow) {
    namespace inv = tbl::Invoices;
    namespace il = tbl::InvoiceList;
    const Dialect& d = data.dialect();
    // The document and the one its line came from change together.
    Transaction tx(data.database());
    const auto rows = selectRows(data, inv::TABLE, d.ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
    if (rows.empty()) {
        tx.commit();  // nothing to keep in step: the caller's transaction goes on unharmed
        return;
    }
    const Money amount = Money::fromVariant(valueOf(rows.front(), inv::Amount));
    const Money paid = GetInvoicePaidAmount(data, invoiceId);
    SetDocumentPaidState(data, invoiceId, paid, paidStatus(amount, paid, valueOf(rows.front(), inv::Status).toInt()));
    if (IsMonthlyCollectiveDocument(rows.front()) && !amountNow.isZero()) {
        // What is paid on a collective invoice fills its lines in their order, each up to its
        // amount; this payment is the stretch from what was paid before it to what is paid now,
        // and each line passes the part of that stretch it covers to the document it came from.
        // A credit runs the other way and takes back from the lines filled last.
        const Money before = RoundToCents(paid - amountNow);
        const Money after = RoundToCents(paid);
        auto clamp = [](Money v, Money hi) { return v < Money() ? Money() : v > hi ? hi : v; };
        Money start;
        for (const QVariantMap& l : selectRows(data, il::TABLE, d.ident(il::InvoiceNo) + QStringLiteral(" = ?"), {invoiceId},
                                               d.ident(il::ID))) {
            const Money lineAmount = RoundToCents(Money::fromVariant(valueOf(l, il::PriceInclVatTot)));
            if (lineAmount <= Money()) continue;
            const Money share = clamp(after - start, lineAmount) - clamp(before - start, lineAmount);
            start += lineAmount;
            const int from = valueOf(l, il::OrderNo).toInt();
            if (share.isZero() || from <= 0 || from == invoiceId) continue;
            const auto source = selectRows(data, inv::TABLE, d.ident(inv::ID) + QStringLiteral(" = ?"), {from});
            if (source.empty()) continue;
            // The document the line came from keeps what was paid on it before: the payment adds.
            const Money sourcePaid = AddDocumentAmountPaid(data, from, share);
            SetDocumentPaidState(data, from, sourcePaid,
                                 paidStatus(Money::fromVariant(valueOf(source.front(), inv::Amount)), sourcePaid,
                                            valueOf(source.front(), inv::Status).toInt()));
        }
    }
    tx.commit();
}

void AddInvoicePayment(TData& data, int invoiceId, Money amount) {
    namespace inv = tbl::Invoices;
    if (invoiceId <= 0) return;
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
    if (!stored) {
        tx.commit();  // a document deleted meanwhile: the payment itself still stands
        return;
    }
    const Money total = Money::fromVariant(valueOf(*stored, inv::Amount));
    const Money paid = RoundToCents(Money::fromVariant(valueOf(*stored, inv::AmountPaid)) + amount);
    SetDocumentPaidState(data, invoiceId, paid, paidStatus(total, paid, valueOf(*stored, inv::Status).toInt()));
    tx.commit();
}

std::vector<InvoicePaymentLine> ReadInvoicePaymentLines(const TData& data, int invoiceId) {
    namespace il = tbl::InvoiceList;
    std::vector<InvoicePaymentLine> out;
    for (const QVariantMap& row : selectRows(data, il::TABLE, data.dialect().ident(il::InvoiceNo) + QStringLiteral(" = ?"),
                                             {invoiceId}, data.dialect().ident(il::ID))) {
        InvoicePaymentLine l;
        l.id = valueOf(row, il::ID).toInt();
        l.prodType = valueOf(row, il::ProdType).toInt();
        l.inscriptionType = l.prodType == kLineInscription && valueOf(row, il::ItemType).toInt() == kItemInscriptionType;
        l.prodNo = valueOf(row, il::ProdNo).toInt();
        l.prodName = valueOf(row, il::ProdName).toString();
        l.bkNr = valueOf(row, il::BkNr).toInt();
        l.priceExclVatTot = Money::fromVariant(valueOf(row, il::PriceExclvatTot));
        l.priceInclVatTot = Money::fromVariant(valueOf(row, il::PriceInclVatTot));
        l.vatTot = Money::fromVariant(valueOf(row, il::VatTot));
        l.amountPaid = Money::fromVariant(valueOf(row, il::AmountPaid));
        out.push_back(l);
    }
    return out;
}

std::optional<InvoicePaymentFacts> ReadInvoicePaymentFacts(const TData& data, int invoiceId) {
    namespace inv = tbl::Invoices;
    const auto rows = selectRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
    if (rows.empty()) return std::nullopt;
    InvoicePaymentFacts f;
    f.cliType = valueOf(rows.front(), inv::CliType).toInt();
    f.par1 = valueOf(rows.front(), inv::Par1).toInt();
    f.amount = Money::fromVariant(valueOf(rows.front(), inv::Amount));
    f.exclVat = Money::fromVariant(valueOf(rows.front(), inv::Exclvat));
    return f;
}

}  // namespace vd
