#pragma once
// A register sale to a company: its lines on an order and on the company's invoice of the month,
// both saved and the invoice booked in one transaction, and the company order ticket printed
// only after that commit.
#include "core/base/money.h"
#include "core/letters/ticket_layout.h"
#include "ledger/orders.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;
struct RegisterSale;

// "Pay the invoice now?" (yes/no), asked once the company's order and invoice are booked.
inline constexpr int kMsgPayCompanyInvoiceNow = 277;
// "An inscription or membership cannot be sold to a company ..." (ok): the sale holds a line of
// an inscription or membership type (a composite product's), which only a member can buy.
inline constexpr int kMsgCompanyOrderWithType = 6658;
// Captions of the company order ticket.
inline constexpr int kCapCompOrderCompanyId = 861;
inline constexpr int kCapCompOrderTitle = 1465;
inline constexpr int kCapCompOrderSignature = 1466;

// What PlaceCompanyOrder wrote.
struct CompanyOrderPlaced {
    int orderDocumentId = 0;    // the order (document type 1)
    int invoiceId = 0;          // the company's invoice of the month (document type 2)
    int bookingId = 0;          // the invoice's booked payment, when this booked it
    Money invoiceDue;           // what the invoice has still to be paid
    Money offered;              // what the register offers to pay now: this sale's order total
};
// Why the sale cannot become a company order: kMsgCompanyOrderWithType when a line sells an
// inscription or membership type (a negative line number), which the company's documents cannot
// carry as a sale; 0 when it can.
int CompanyOrderRefusal(const RegisterSale& sale);

// PlaceCompanyOrder: the sale's lines on a new order of the company and on its invoice of the
// month (made when it has none), both saved and the invoice booked, in one transaction: an
// error leaves neither. Throws DbError (nothing written) for a company that does not exist, a
// sale without lines or one CompanyOrderRefusal refuses.
CompanyOrderPlaced PlaceCompanyOrder(TData& data, const RegisterSale& sale, const QDate& today = QDate::currentDate());

// TQRCheckCompOrder: the ticket of a company document (the club, the company's code and name,
// the date, the seller, the lines with their prices including VAT, the total, the VAT breakdown
// by percentage, lowest first, of the amounts after discount, and the signature line). On a
// terminal-server workstation the lines' amounts are left-aligned, as on the sale ticket. Empty
// when the document is gone.
TicketLayout BuildCompanyOrderTicket(const TData& data, int documentId, const QString& sellerName);

}  // namespace vd
