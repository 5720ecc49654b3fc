#include "pos/todays_purchases.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/lookups.h"
#include "ledger/vat_split.h"

#include <QSqlQuery>

namespace vd {

namespace {

// Both kinds in one read: the product payments with their orders' lines (an order's lines are
// what it sold: the order row itself adds nothing here), then the reservation payments on their
// resources; the columns line up (the reservation's have no line). The list runs by order number
// (a reservation's is its payment's ID) across both kinds, a product line before a reservation
// of the same number, then by payment and line.
const QString kPurchasesSql = QStringLiteral(
    "SELECT 0 AS kind, l.OrderNo AS orderno, b.ID AS bpid, l.IDN AS idn, l.ProductName, l.Amount, l.PriceExclVAT, l.VAT, "
    "l.PriceInclVAT, b.AmountInclVat, b.AmountPaid, b.PaymentMethod, b.CCBefore, b.CCAfter, b.Date, b.BookTime, u.Name, m.Name "
    "FROM BookedPayments b "
    "JOIN OrdersList l ON l.OrderNo = b.SubsOrderNo "
    "LEFT JOIN Users u ON u.Number = b.UserID "
    "LEFT JOIN PaymentMethods m ON m.ID = b.PaymentMethod "
    "WHERE b.PersNo = ? AND b.Type = ?%1 "
    "UNION ALL "
    "SELECT 1, b.ID, b.ID, 0, b.Name, 1, NULL, NULL, NULL, b.AmountInclVat, b.AmountPaid, b.PaymentMethod, b.CCBefore, "
    "b.CCAfter, b.Date, b.BookTime, u.Name, m.Name "
    "FROM BookedPayments b "
    "JOIN Resourses r ON r.ID = b.SubsOrderNo "
    "LEFT JOIN Users u ON u.Number = b.UserID "
    "LEFT JOIN PaymentMethods m ON m.ID = b.PaymentMethod "
    "WHERE b.PersNo = ? AND b.Type = ?%1 "
    "ORDER BY 2, 1, 3, 4");

std::optional<Money> moneyOrNone(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

}  // namespace

std::vector<TodaysPurchase> ReadTodaysPurchases(const TData& data, int memberNo, const std::optional<QDate>& day) {
    const QString dayFilter = day ? QStringLiteral(" AND b.Date = ?") : QString();
    QVariantList params{memberNo, ptPRODUCT};
    if (day) params << *day;
    params << memberNo << ptRESERVATION;
    if (day) params << *day;
    QSqlQuery q = execSql(data.database(), kPurchasesSql.arg(dayFilter), params);

    std::vector<TodaysPurchase> out;
    // The lines of the payment being read, spread once it is complete.
    std::vector<InclVatSplit> lines;
    size_t first = 0;
    Money paid, price;
    int method = 0;
    const auto spreadPayment = [&] {
        if (lines.empty()) return;
        // A sale still on the basket shows what its lines cost.
        if (method != pmBASKET) {
            const std::vector<InclVatSplit> shares = PaidShareOfLines(paid, price, lines);
            for (size_t i = 0; i < shares.size(); ++i) out[first + i].partPrice = shares[i].incl;
        }
        lines.clear();
    };
    int currentPayment = -1;
    while (q.next()) {
        TodaysPurchase r;
        r.reservation = q.value(0).toInt() == 1;
        r.orderNo = q.value(1).toInt();
        r.bookedPaymentId = q.value(2).toInt();
        r.productName = q.value(4).toString();
        r.amount = q.value(5).toDouble();
        r.priceInclVat = Money::fromVariant(q.value(9));
        const Money rowPaid = Money::fromVariant(q.value(10));
        r.paymentMethod = q.value(11).toInt();
        r.ccBefore = moneyOrNone(q.value(12));
        r.ccAfter = moneyOrNone(q.value(13));
        r.date = storedDate(q.value(14));
        r.bookTime = storedTime(q.value(15));
        r.userName = q.value(16).toString();
        r.payMethodName = q.value(17).toString();
        if (r.reservation) {
            spreadPayment();
            currentPayment = -1;
            if (r.paymentMethod == pmBASKET) r.partPrice = r.priceInclVat;
            else if (!r.priceInclVat.isZero()) r.partPrice = rowPaid;
            out.push_back(std::move(r));
            continue;
        }
        if (r.bookedPaymentId != currentPayment) {
            spreadPayment();
            currentPayment = r.bookedPaymentId;
            first = out.size();
            paid = rowPaid;
            price = r.priceInclVat;
            method = r.paymentMethod;
        }
        const InclVatSplit line{Money::fromVariant(q.value(6)), Money::fromVariant(q.value(7)), Money::fromVariant(q.value(8))};
        lines.push_back(line);
        r.partPrice = line.incl;  // the full price, kept for a sale on the basket
        out.push_back(std::move(r));
    }
    spreadPayment();
    // The fixed methods' names are captions, read once the rows are (not while they are fetched).
    for (TodaysPurchase& r : out) r.payMethodName = PayMethodName(r.paymentMethod, r.payMethodName);
    return out;
}

Money TodaysPurchasesTotal(const std::vector<TodaysPurchase>& rows) {
    Money total;
    for (const TodaysPurchase& r : rows) total += r.partPrice;
    return total;
}

}  // namespace vd
