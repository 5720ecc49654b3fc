#pragma once
// Paid amounts of invoices: what the booked payments against an invoice add up to, the one
// unpaid booking a payment completes, and the invoice's paid state and bank-export row kept in
// step when a payment is booked.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The sum of AmountPaid of the booked payments with Invoice = the ID, to cents.
Money GetInvoicePaidAmount(const TData& data, int invoiceId);

// The invoice's single booked payment when it is the only one and nothing is paid on it yet
// (below 0.001): its ID and payment method (0 when empty); nothing otherwise.
struct SingleInvoicePayment {
    int id = 0;
    int paymentMethod = 0;
};
std::optional<SingleInvoicePayment> FindSingleInvoicePayment(const TData& data, int invoiceId);

// After a payment of `amountNow` on the invoice: its AmountPaid becomes what its booked payments
// add up to; a document of an amount above 0.001 is paid once that reaches its amount less 0.001
// and open again below it. On a monthly collective invoice, what is paid fills its lines in
// their order; each line adds its part of this payment to what the document it came from has
// paid, whose status follows the same rule. One transaction (the caller's when one is open).
void UpdateInvoicePaidAmount(TData& data, int invoiceId, Money amountNow);

// `amount` more paid on the invoice: its AmountPaid grows by it (to cents); a document of an
// amount above 0.001 is paid once that reaches its amount less 0.001 and open again below it.
// No invoice (also 0): nothing. Inside the caller's transaction, on the invoice's row as stored
// now.
void AddInvoicePayment(TData& data, int invoiceId, Money amount);

// A line of an invoice as the payment booking spreads a payment over it.
struct InvoicePaymentLine {
    int id = 0;
    int prodType = 0;  // 0 product
    // A composite product's inscription type (ItemType kItemInscriptionType): its prodNo is a
    // type's ID, so it pays no inscription.
    bool inscriptionType = false;
    int prodNo = 0;
    QString prodName;
    int bkNr = 0;
    Money priceExclVatTot;
    Money priceInclVatTot;
    Money vatTot;
    Money amountPaid;
};
// Every line of the invoice, in line order.
std::vector<InvoicePaymentLine> ReadInvoicePaymentLines(const TData& data, int invoiceId);

// The facts of an invoice the payment booking asks for.
struct InvoicePaymentFacts {
    int cliType = 0;
    int par1 = 0;
    Money amount;  // the document's total and its parts
    Money exclVat;
};
std::optional<InvoicePaymentFacts> ReadInvoicePaymentFacts(const TData& data, int invoiceId);

}  // namespace vd
