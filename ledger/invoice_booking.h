#pragma once
// Booking a printed invoice or credit note: the money the club is owed becomes one booked payment
// of the document, and its lines become a sales order as the cash register writes them, so that
// sales statistics and stock see the sale. An ordinary document is booked once, however often it
// is printed; a month's collective document is booked on its first print and every later print
// sends the lines added since to a new sales order. Printing calls BookInvoice; two desks printing
// one document at once book it once.
#include <QDate>

namespace vd {

class TData;

struct InvoiceBooking {
    int bookingId = 0;  // the booked payment written now; 0 none
    int orderNo = 0;    // the sales order written now; 0 none
};

// Books the document: a booked payment of `bookingType` (BookedPayments.Type: 0 product,
// 1 inscription, 3 membership) when it has none and `writeBooking` is set, its print date and
// BookID set, then its unsent lines to a sales order (the booking written now names that order in
// SubsOrderNo). A document that is booked already and is
// not a month's collective document is left as it is. `today` dates the booking; the order takes
// the document's date, this workstation's point of sale and its open sales day. One transaction.
// Throws DbError when there is no such document.
InvoiceBooking BookInvoice(TData& data, int documentId, int bookingType, bool writeBooking,
                           const QDate& today = QDate::currentDate());

// Writes the sales order of the document's unsent lines and marks them sent; a company document
// with Par1 1 sends its product lines only. A product line of a counted product takes its units
// from the stock, a credit note's gives them back. The order is written also when no line is left
// to send. The order's number. Inside the caller's transaction, else one of its own.
int SendInvoiceLinesToOrder(TData& data, int documentId);

// A booked document that is not a month's collective document carries its paid amount, status
// and payment method to its booked payment; of the paid amount the booking takes what the
// document's other booked payments (payments booked in rows of their own) have not paid, so
// that the booked payments of the document still add up to what it has paid. True when a booked
// payment was changed. The save of the document editor calls it inside its transaction.
bool SyncInvoiceBooking(TData& data, int documentId);

}  // namespace vd
