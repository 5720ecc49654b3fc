#pragma once
// A member's payments as the desk overviews them: his closed booked payments newest first (or
// only his club-card rows), or his open items as the basket collects them; the order lines and
// the return reason of a product payment; the reprint of a closed payment's ticket; and the
// printed list. Every read is one statement; nothing here writes money (the corrections of a
// payment are the ledger's).
#include "core/base/money.h"
#include "core/letters/ticket_layout.h"
#include "ledger/payment_corrections.h"
#include "pos/ticket_builders.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// The two views of the overview (the combo box's items, captions 203 and 168).
enum class OverviewView { BookedPayments = 0, OpenItems = 1 };

// One row of the overview. In the open-items view a row is a basket line; `id` is then the
// booked payment it stands for (a sale put on the basket), else 0.
struct PaymentsOverviewRow {
    int id = 0;               // BookedPayments.ID
    QString name;
    QDate date;
    QTime bookTime;
    int type = 0;
    int subsOrderNo = 0;
    int periodVisit = 0;
    Money amountInclVat;
    Money amountPaid;
    Money amountDue;          // 0 when closed, else AmountInclVat - AmountPaid
    int paymentStatus = 0;    // 0 open, 1 closed
    int paymentMethod = 0;
    QString payMethodName;
    int batchId = 0;
    QDate closeDate;          // the settling day of its bank export row
    bool bankConfirmed = false;
    QString bankStatus;       // caption 1660 when its bank export row is confirmed
    int cnNo = 0;             // the credit row that credited it; 0 none
    int cnFrom = 0;           // a credit row: the row it credits
    int invoice = 0;
    int userId = 0;
    QString userName;
    int basketOrigin = -1;    // open-items view: the basket line's origin
};

struct OverviewTotals {
    int rows = 0;
    Money amountDue;
    Money amountPaid;
};
OverviewTotals OverviewTotalsOf(const std::vector<PaymentsOverviewRow>& rows);

// The member's closed booked payments, newest first (ID descending), every one of them whatever
// its position; with `clubCardOnly` only the club-card rows (Type 2). One statement on the
// member's index, with the user's name, the payment method's name and the bank export row.
std::vector<PaymentsOverviewRow> ReadMemberBookedPayments(const TData& data, int memberNo, bool clubCardOnly);

// The member's open items: this workstation's basket filled with them (the basket settings of
// the workstation) and read back, newest first.
std::vector<PaymentsOverviewRow> ReadMemberOpenItems(TData& data, int memberNo);

std::vector<PaymentsOverviewRow> ReadPaymentsOverview(TData& data, int memberNo, OverviewView view, bool clubCardOnly);

// The order of a product payment with its lines (ProductName, Amount, PriceInclVAT) and the
// reason of a return, when the order points to a predefined comment that has one.
struct OverviewOrderLine {
    QString productName;
    double amount = 0;
    Money priceInclVat;
};
struct OverviewOrder {
    bool found = false;
    std::vector<OverviewOrderLine> lines;
    QString returnReason;
};
OverviewOrder ReadOverviewOrder(const TData& data, int orderNo);

// Reprints the ticket of a closed booked payment that was not paid by monthly direct debit: a
// product sale its standard ticket, an inscription or membership payment its receipt of the
// amount paid; every one without the paid-by, club-card and change blocks, since no payment is
// under way. Other kinds, an open row, a direct debit or a row that is gone print nothing. The
// tickets printed.
int ReprintBookedPayment(const TData& data, int bookedPaymentId, const TicketContext& ctx, const TicketSink& sink);

// What the corrections read of an overview row.
BookedPaymentRow BookedPaymentRowOf(const PaymentsOverviewRow& row);

// The keys of the current row (none without a row): the close of an open booked payment (a
// write-off) and its unbooking for an access level above 1, the credit of a paid row, the order
// lines of a product payment. A row of the open-items view is read as its booked payment (a sale
// put on the basket); other open items have no key.
struct OverviewKeys {
    bool closePay = false;
    bool credit = false;
    bool unbook = false;
    bool orderLines = false;
};
OverviewKeys OverviewKeysFor(const TData& data, const PaymentsOverviewRow* row, int accessLevel);

// The printed list: its title, columns and rows, in the view's order.
struct OverviewReport {
    QString title;
    QStringList headers;
    std::vector<QStringList> rows;
};
OverviewReport BuildOverviewReport(const QString& memberName, const std::vector<PaymentsOverviewRow>& rows);

}  // namespace vd
