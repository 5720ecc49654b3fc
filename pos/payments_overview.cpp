/*
 * Turns two sources, booked payment rows and the workstation's basket, into one row shape that
 * totals, keys and the printed list can use alike. ReadPaymentsOverview picks the source. Basket
 * rows carry an origin of 0 or more from their line, booked rows keep -1, and OverviewKeysFor
 * relies on that mark to decide whether a row can be judged as it stands or must be read again.
 * The order lookup and the reprint work from a number alone and read the database afresh.
 */
#include "pos/payments_overview.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/booked_payments.h"
#include "pos/basket.h"
#include "pos/ticket_receipts.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

constexpr int kCapBankConfirmed = 1660;

// The overview of one member: his closed rows by the index on (PersNo, PaymentStatus, Type),
// newest first. The bank export row is the first one made for the payment (its IDBP index).
const QString kBookedPaymentsSql = QStringLiteral(
    "SELECT b.ID, b.Name, b.Date, b.BookTime, b.Type, b.SubsOrderNo, b.PeriodVisit, b.AmountInclVat, b.AmountPaid, "
    "b.PaymentStatus, b.PaymentMethod, b.BatchID, b.CNNo, b.CNfrom, b.Invoice, b.UserID, u.Name, m.Name, x.CloseDate, "
    "x.Confirmed "
    "FROM BookedPayments b "
    "LEFT JOIN Users u ON u.Number = b.UserID "
    "LEFT JOIN PaymentMethods m ON m.ID = b.PaymentMethod "
    "LEFT JOIN BankExport x ON x.RecNo = (SELECT MIN(e.RecNo) FROM BankExport e WHERE e.IDBP = b.ID) "
    "WHERE b.PersNo = ? AND b.PaymentStatus = ?%1 "
    "ORDER BY b.ID DESC");

// A closed row owes nothing even when its two amounts differ. An open row of 50.00 with 20.00 paid
// gives 30.00, and the same row closed gives zero.
Money dueOf(int status, Money incl, Money paid) { return status == psCLOSED ? Money() : incl - paid; }

}  // namespace

// An empty list gives zero totals. For open items the paid total stays zero, because
// ReadMemberOpenItems leaves amountPaid unset.
OverviewTotals OverviewTotalsOf(const std::vector<PaymentsOverviewRow>& rows) {
    OverviewTotals t;
    t.rows = int(rows.size());
    for (const PaymentsOverviewRow& r : rows) {
        t.amountDue += r.amountDue;
        t.amountPaid += r.amountPaid;
    }
    return t;
}

std::vector<PaymentsOverviewRow> ReadMemberBookedPayments(const TData& data, int memberNo, bool clubCardOnly) {
    // The values bind by position: member, status, then the type. The type is appended only
    // together with its extra condition, so the number of values keeps matching the question
    // marks.
    QVariantList params{memberNo, psCLOSED};
    if (clubCardOnly) params << cCARD;
    QSqlQuery q = execSql(data.database(), kBookedPaymentsSql.arg(clubCardOnly ? QStringLiteral(" AND b.Type = ?") : QString()),
                          params);
    std::vector<PaymentsOverviewRow> out;
    while (q.next()) {
        PaymentsOverviewRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.date = storedDate(q.value(2));
        r.bookTime = storedTime(q.value(3));
        r.type = q.value(4).toInt();
        r.subsOrderNo = q.value(5).toInt();
        r.periodVisit = q.value(6).toInt();
        r.amountInclVat = Money::fromVariant(q.value(7));
        r.amountPaid = Money::fromVariant(q.value(8));
        r.paymentStatus = q.value(9).toInt();
        r.amountDue = dueOf(r.paymentStatus, r.amountInclVat, r.amountPaid);
        r.paymentMethod = q.value(10).toInt();
        // The indexes follow the column order of kBookedPaymentsSql, where the joined names and
        // bank columns come last. A column inserted in the middle of that SELECT shifts every
        // index after it.
        r.payMethodName = q.value(17).toString();
        r.batchId = q.value(11).toInt();
        r.cnNo = q.value(12).toInt();
        r.cnFrom = q.value(13).toInt();
        r.invoice = q.value(14).toInt();
        r.userId = q.value(15).toInt();
        r.userName = q.value(16).toString();
        r.closeDate = storedDate(q.value(18));
        // Without a bank export row the outer join yields null, which reads as false, so
        // bankStatus stays empty.
        r.bankConfirmed = q.value(19).toBool();
        out.push_back(std::move(r));
    }
    // The texts by number once the rows are read (a caption not yet read is a statement of its
    // own, which must not run while this one's rows are fetched).
    const QString confirmed = GetCaption(kCapBankConfirmed);
    for (PaymentsOverviewRow& r : out) {
        r.payMethodName = PayMethodName(r.paymentMethod, r.payMethodName);
        if (r.bankConfirmed) r.bankStatus = confirmed;
    }
    return out;
}

// This read has a side effect: it refills the basket before reading it back, hence the non-const
// data.
std::vector<PaymentsOverviewRow> ReadMemberOpenItems(TData& data, int memberNo) {
    // The overview pays nothing: no row of a payment under way is to be left out.
    CollectOpenItemsIntoBasket(data, StandardBasketRequest(memberNo, 0));
    std::vector<BasketLine> lines = ReadBasketLines(data);
    std::vector<PaymentsOverviewRow> out;
    out.reserve(lines.size());
    // Newest first: by date, the lines of one day last collected first.
    std::stable_sort(lines.begin(), lines.end(), [](const BasketLine& a, const BasketLine& b) { return a.id > b.id; });
    // The sort by date must come second and be stable, so that lines of one day keep the id order
    // of the first pass. Ids 5 and 9 on the 3rd and id 2 on the 4th come out as 2, 9, 5.
    std::stable_sort(lines.begin(), lines.end(), [](const BasketLine& a, const BasketLine& b) { return a.date > b.date; });
    for (const BasketLine& l : lines) {
        PaymentsOverviewRow r;
        // Only a line of origin 0 has a booked payment to point to. With id 0 the other lines get
        // no keys from OverviewKeysFor.
        r.id = l.origin == 0 ? l.monthlyId : 0;
        r.name = l.name;
        r.date = l.date;
        r.type = l.type;
        r.subsOrderNo = l.subsOrderNo;
        r.periodVisit = l.periodVisit;
        r.amountInclVat = l.amountInclVat;
        r.amountDue = l.amountInclVat;
        r.paymentStatus = psOPENED;
        r.basketOrigin = l.origin;
        out.push_back(std::move(r));
    }
    return out;
}

// The club-card filter applies to booked payments only; the open-items view ignores it.
std::vector<PaymentsOverviewRow> ReadPaymentsOverview(TData& data, int memberNo, OverviewView view, bool clubCardOnly) {
    return view == OverviewView::OpenItems ? ReadMemberOpenItems(data, memberNo)
                                           : ReadMemberBookedPayments(data, memberNo, clubCardOnly);
}

// The outer joins return one row even for an order without lines or return reason, so `found`
// tells an empty order from one that doesn't exist.
OverviewOrder ReadOverviewOrder(const TData& data, int orderNo) {
    OverviewOrder o;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.Reason, l.ProductName, l.Amount, l.PriceInclVAT FROM Orders o "
                                         "LEFT JOIN Returns r ON r.ID = o.Return "
                                         "LEFT JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                                         "WHERE o.OrderNo = ? ORDER BY l.IDN"),
                          {orderNo});
    while (q.next()) {
        o.found = true;
        o.returnReason = q.value(0).toString().trimmed();
        // Both columns must be null to skip the row; a line that has an amount but no product name
        // is kept.
        if (q.value(1).isNull() && q.value(2).isNull()) continue;  // an order without lines
        o.lines.push_back({q.value(1).toString(), q.value(2).toDouble(), Money::fromVariant(q.value(3))});
    }
    return o;
}

int ReprintBookedPayment(const TData& data, int bookedPaymentId, const TicketContext& ctx, const TicketSink& sink) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT PaymentStatus, PaymentMethod, Type, SubsOrderNo FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    if (!q.next() || !sink) return 0;
    if (q.value(0).toInt() != psCLOSED || q.value(1).toInt() == pmMONTHLY) return 0;
    const int type = q.value(2).toInt();
    const int object = q.value(3).toInt();
    // The values needed are already copied out, so the statement is released before the ticket
    // builders work on the same data.
    q.finish();
    TicketContext reprint = ctx;
    reprint.tableText.clear();
    if (type == ptPRODUCT) return PrintSaleTicket(data, object, TicketPayState{}, reprint, sink);
    if (type != ptINSCRIPTION && type != ptMEMBERSHIP) return 0;
    const TicketLayout t = BuildInscriptionReceiptOfPayment(data, bookedPaymentId, reprint);
    if (t.isEmpty()) return 0;
    // A ticket the sink turns down counts as 0, so the result is what was accepted and not what
    // was built.
    return sink(t) ? 1 : 0;
}

// Copies what the list already holds without a database read, so the result is as old as the list.
// Fields not set here keep their defaults.
BookedPaymentRow BookedPaymentRowOf(const PaymentsOverviewRow& row) {
    BookedPaymentRow b;
    b.id = row.id;
    b.type = row.type;
    b.paymentStatus = row.paymentStatus;
    b.paymentMethod = row.paymentMethod;
    b.subsOrderNo = row.subsOrderNo;
    b.cnNo = row.cnNo;
    b.cnFrom = row.cnFrom;
    b.amountInclVat = row.amountInclVat;
    b.amountPaid = row.amountPaid;
    return b;
}

OverviewKeys OverviewKeysFor(const TData& data, const PaymentsOverviewRow* row, int accessLevel) {
    OverviewKeys k;
    if (!row || row->id <= 0) return k;
    std::optional<BookedPaymentRow> b;
    // A basket row lacks the payment method, paid amount and credit numbers, so its booked payment
    // is read by id. If that row is gone, no key is enabled.
    if (row->basketOrigin >= 0) b = ReadBookedPaymentRow(data, row->id);
    else b = BookedPaymentRowOf(*row);
    if (!b) return k;
    const bool mayCorrect = MayCorrectPayments(accessLevel);
    k.closePay = mayCorrect && CanWriteOff(*b);
    // Unlike closing and unbooking, the credit key doesn't depend on the access level here.
    k.credit = CanCredit(*b);
    k.unbook = mayCorrect && CanUnbook(*b);
    k.orderLines = b->type == ptPRODUCT && b->subsOrderNo > 0;
    return k;
}

OverviewReport BuildOverviewReport(const QString& memberName, const std::vector<PaymentsOverviewRow>& rows) {
    OverviewReport r;
    r.title = GetCaption(163) + QStringLiteral(": ") + memberName;
    // These eight captions head the eight cells built below, in the same order: name, date, time,
    // due, paid, method, batch and close date. A column added to one must be added to the other.
    // Invalid dates or times and a batch number of 0 print as empty cells.
    for (int c : {170, 172, 215, 136, 406, 212, 320, 363}) r.headers << GetCaption(c);
    const QLocale locale;
    for (const PaymentsOverviewRow& row : rows)
        r.rows.push_back({row.name, row.date.isValid() ? locale.toString(row.date, QLocale::ShortFormat) : QString(),
                          row.bookTime.isValid() ? row.bookTime.toString(QStringLiteral("HH:mm")) : QString(),
                          FormatMoney(row.amountDue), FormatMoney(row.amountPaid), row.payMethodName,
                          row.batchId ? QString::number(row.batchId) : QString(),
                          row.closeDate.isValid() ? locale.toString(row.closeDate, QLocale::ShortFormat) : QString()});
    return r;
}

}  // namespace vd
