#pragma once
// What the point of sale asks of billing, which stands above it: the invoice its payment
// screen's invoice key makes (billing installs it with the logic hooks), and printing it
// (billing's frame module fills that in).
#include "ledger/cash_sessions.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vd {

class TData;
struct RegisterSale;

// What the invoice key puts on a new invoice: the request's kind (products, instalments or a
// membership) with the client and the payment's sources.
struct InvoiceOfPayment {
    int kind = 0;
    bool company = false;  // a company's invoice (the company number below)
    int companyNo = 0;
    int memberNo = 0;
    bool agendaSale = false;
    std::vector<int> monthlyPaymentIds;
    int membershipId = 0;
    bool orderWritten = false;  // the sale's order is written already, as orderNo
    int orderNo = 0;
};
struct InvoiceOfPaymentResult {
    int invoiceId = 0;        // the document saved; 0 none (nothing could go on one)
    bool booked = false;      // the invoice settles the sale (an agenda sale of a company)
    bool wroteOrder = false;  // the sale's order was written for it (kept, invoice or not)
    int orderNo = 0;
};
// Writes the sale's order when it is not yet (`writeOrder`; a products invoice without one
// makes nothing) and the invoice in one transaction; prints it after the commit with `print`
// when given.
using InvoiceOfPaymentMaker = std::function<InvoiceOfPaymentResult(
    TData&, const InvoiceOfPayment&, const std::function<int(TData&, int paymentMethod, int salesDay)>& writeOrder,
    const std::function<bool(int documentId, int bookingType, bool skipBooking)>& print)>;

struct PosHooks {
    InvoiceOfPaymentMaker makeInvoice;
    // Prints the document (the window, its ID, the booking type, whether its booking is skipped);
    // true when it printed.
    std::function<bool(QWidget* parent, int documentId, int bookingType, bool skipBooking)> printDocument;
    // A new bookkeeping number made in its editor, for the kind of sale `prodType` (0 products);
    // the number stored, 0 when none was.
    std::function<int(QWidget* parent, int prodType)> newBookkeepingNumber;
    // The invoice editor on a stored sales document (offer, order, invoice or credit note).
    std::function<void(QWidget* parent, int documentId, int docType)> openSalesDocument;
    // The sales statistics of one cash session's sales day (the cash count's statistics key).
    std::function<void(QWidget* parent, const CashSession& session)> openSalesStatOfCashDay;
    // --- the register's table key with a company selected
    // The company order of the register's sale (billing's frame module fills it in): order and
    // invoice saved and the invoice booked, two order tickets, message 277 and the invoice paid
    // on yes. True when the sale was placed (the register then clears it); empty: no invoicing.
    std::function<bool(QWidget* parent, TData& data, const RegisterSale& sale, const QString& sellerName)> placeCompanyOrder;
};

}  // namespace vd
