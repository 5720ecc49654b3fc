// The VAT breakdown of the chosen sales and the inscription income per month.
//
// The breakdown reads each kind of sale in one statement: product payments with their orders'
// lines, membership payments, inscription payments, day sales, reservations and card top-ups.
// A payment's method books it on a bookkeeping number; on a credit number only what is given
// back (a negative amount) belongs to the sales. Every amount is split by the ledger's VAT
// split, so including and excluding VAT and the VAT always add up to the cent.
#include "statistics/sales_vat.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "ledger/vat_split.h"

#include <algorithm>
#include <cmath>

namespace vd {

namespace {

constexpr int kDaySalePayment = 4;   // BookedPayments.Type of a day sale (priced by an inscription type)
constexpr int kCreditBookkeepingNumber = 1;  // BookedKeepNo.Type of a credit number
constexpr int kCancelCheckEvery = 256;

constexpr int kCaptionYear = 575;
constexpr int kCaptionMonth = 199;
constexpr int kCaptionPriceInclVat = 148;

// The joins from a booked payment b to its method's bookkeeping number bn.
const QString kMethodNumberJoins = QStringLiteral(" JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy");

// The filter's conditions on booked payment b: neither the location nor the type and VAT
// boxes apply to the breakdown.
SalesSql breakdownConditions(const SalesStatFilter& filter) {
    return SalesConditions(filter, false, SalesColumns::ofAlias(QStringLiteral("b")), kAllSalesConditions & ~kCondLocation);
}

bool skippedOnCredit(const QVariant& numberType, Money incl) {
    return !numberType.isNull() && numberType.toInt() == kCreditBookkeepingNumber && incl > Money();
}

class Breakdown {
public:
    Breakdown(const SalesCancelCheck& cancelled) : cancelled_(cancelled) {}

    void add(int method, Money part, double rate) {
        const InclVatSplit s = SplitInclVat(part, rate);
        rows_.push_back({method, s.incl, rate, s.excl, s.vat});
    }
    void tick() {
        if (++read_ % kCancelCheckEvery == 0) ThrowIfCancelled(cancelled_);
    }
    std::vector<VatBreakdownRow> take() { return std::move(rows_); }

private:
    const SalesCancelCheck& cancelled_;
    std::vector<VatBreakdownRow> rows_;
    qint64 read_ = 0;
};

// Each product payment spread over its order's lines as the ledger spreads a part payment over
// a sale; only lines of products with a bookkeeping number and an existing product type count,
// but every line of the order takes its share, so a payment of 40 on an order of 100 gives each
// line 40 % of its amount.
void addProducts(const QSqlDatabase& db, const SalesStatFilter& filter, Breakdown& out) {
    const SalesSql c = breakdownConditions(filter);
    const QString sql = QStringLiteral("SELECT b.ID, b.PaymentMethod, bn.Type, b.AmountPaid, l.IDN, l.PriceExclVAT, l.VAT, l.PriceInclVAT, "
                                       "l.VATproc, CASE WHEN p.BkNr > 0 AND pt.Type IS NOT NULL THEN 1 ELSE 0 END, b.AmountInclVat "
                                       "FROM BookedPayments b") +
                        kMethodNumberJoins +
                        QStringLiteral(" JOIN Orders o ON o.OrderNo = b.SubsOrderNo JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                                       "LEFT JOIN Products p ON p.ID = l.ProductsNo LEFT JOIN prodType pt ON pt.Type = p.Type "
                                       "WHERE +b.Type = ?") +
                        c.text;
    QVariantList params{ptPRODUCT};
    params << c.params;
    struct Line {
        qint64 payment, line;
        int method;
        QVariant numberType;
        Money paid;
        InclVatSplit amounts;
        double rate;
        bool counts;
        Money price;
    };
    std::vector<Line> lines;
    {
        QSqlQuery q = execSql(db, sql, params);
        while (q.next()) {
            out.tick();
            lines.push_back({q.value(0).toLongLong(), q.value(4).toLongLong(), q.value(1).toInt(), q.value(2), Money::fromVariant(q.value(3)),
                             InclVatSplit{Money::fromVariant(q.value(5)), Money::fromVariant(q.value(6)), Money::fromVariant(q.value(7))},
                             q.value(8).toDouble(), q.value(9).toInt() == 1, Money::fromVariant(q.value(10))});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.payment, a.line) < std::pair(b.payment, b.line); });
    std::vector<InclVatSplit> sale;
    for (size_t first = 0; first < lines.size();) {
        size_t end = first;
        sale.clear();
        while (end < lines.size() && lines[end].payment == lines[first].payment) sale.push_back(lines[end++].amounts);
        const std::vector<InclVatSplit> shares = PaidShareOfLines(lines[first].paid, lines[first].price, sale);
        for (size_t i = first; i < end; ++i) {
            const Money share = shares[i - first].incl;
            if (!lines[i].counts || skippedOnCredit(lines[i].numberType, share)) continue;
            out.add(lines[i].method, share, lines[i].rate);
        }
        first = end;
    }
}

// A source whose every payment is one row at one rate: the statement gives the method, the
// bookkeeping number's type (or nothing: no credit rule), the amount and the rate.
void addPlain(const QSqlDatabase& db, const QString& sql, QVariantList params, const SalesStatFilter& filter, Breakdown& out) {
    const SalesSql c = breakdownConditions(filter);
    params << c.params;
    QSqlQuery q = execSql(db, sql + c.text, params);
    while (q.next()) {
        out.tick();
        const Money incl = Money::fromVariant(q.value(2));
        if (skippedOnCredit(q.value(1), incl)) continue;
        out.add(q.value(0).toInt(), incl, q.value(3).toDouble());
    }
}

// Two parts of an amount in the proportion a : b, the first rounded to cents and the second
// the rest, so that they add up to the amount.
std::pair<Money, Money> twoParts(Money incl, double a, double b) {
    const Money first = RoundToCents(incl.toDouble() * a / (a + b));
    return {first, incl - first};
}

// Inscription payments split over the parts of what they pay: an instalment (a period above 0)
// over the inscription's two price parts, an advance payment (period 0) over the type's two
// advance amounts; a type without advance amounts takes the price split for its advance too.
void addInscriptions(const QSqlDatabase& db, const SalesStatFilter& filter, Breakdown& out) {
    const SalesSql c = breakdownConditions(filter);
    const QString sql = QStringLiteral("SELECT b.PaymentMethod, bn.Type, b.AmountPaid, b.PeriodVisit, mp.PeriodVisit, b.AmountVAT, b.AmountExclVat, "
                                       "i.PriceInclVat, i.AmountInclVat1, it.VATPercent, it.VAT2, it.VAT3, it.VAT4, it.AdvancedPayment, "
                                       "it.AdvancedPayment1 FROM BookedPayments b") +
                        kMethodNumberJoins +
                        QStringLiteral(" JOIN Inscriptions i ON i.ID = b.SubsOrderNo JOIN InscrTypes it ON it.ID = i.SubscrID "
                                       "LEFT JOIN MonthlyPayments mp ON mp.ID = b.MonthlyID "
                                       "WHERE +b.Type = ? AND b.AmountPaid <> 0 AND (it.BkNr > 0 OR it.BookNr2 > 0 OR it.BookNr3 > 0) "
                                       "AND (it.Deleted IS NULL OR it.Deleted = ?)") +
                        c.text;
    QVariantList params{ptINSCRIPTION, false};
    params << c.params;
    QSqlQuery q = execSql(db, sql, params);
    while (q.next()) {
        out.tick();
        const int method = q.value(0).toInt();
        const Money incl = Money::fromVariant(q.value(2));
        if (incl.isZero() || skippedOnCredit(q.value(1), incl)) continue;
        // The instalment the payment paid: its own number, else that of the payment row it paid.
        const int period = !q.value(3).isNull() ? q.value(3).toInt() : !q.value(4).isNull() ? q.value(4).toInt() : 1;
        if (period < 0) continue;
        const Money amountVat = Money::fromVariant(q.value(5));
        const Money amountExcl = Money::fromVariant(q.value(6));
        const Money price = Money::fromVariant(q.value(7));
        const Money price1 = Money::fromVariant(q.value(8));
        const double vatPercent = q.value(9).toDouble();
        const double vat2 = q.value(10).toDouble();
        const double vat3 = q.value(11).toDouble();
        const double vat4 = q.value(12).toDouble();
        const Money advance = Money::fromVariant(q.value(13));
        const Money advance1 = Money::fromVariant(q.value(14));
        const bool advanceSplit = period == 0 && (!advance.isZero() || !advance1.isZero());
        const bool firstPart = advanceSplit ? advance > Money() : price > Money();
        const bool secondPart = advanceSplit ? advance1 > Money() : price1 > Money();
        const double firstRate = advanceSplit ? vat3 : vatPercent;
        const double secondRate = advanceSplit ? vat4 : vat2;
        if (firstPart && secondPart) {
            const auto [one, two] = advanceSplit ? twoParts(incl, advance.toDouble(), advance1.toDouble())
                                                 : twoParts(incl, price.toDouble(), price1.toDouble());
            out.add(method, one, firstRate);
            out.add(method, two, secondRate);
        } else if (firstPart && advanceSplit) {
            // One advance amount: the rate of the payment itself tells whether it was booked at
            // the price's rate or the advance's; the advance's when both are as near, or when the
            // payment has no amount without VAT to tell it by.
            // Compared as VAT x 100 against rate x excl, whole numbers of raw money, so that a
            // tie is one.
            double rate = vat3;
            if (!amountExcl.isZero()) {
                const double vat100 = double(amountVat.raw()) * 100.0;
                const double excl = double(amountExcl.raw());
                if (std::abs(vat100 - vatPercent * excl) < std::abs(vat100 - vat3 * excl)) rate = vatPercent;
            }
            out.add(method, incl, rate);
        } else if (firstPart) {
            out.add(method, incl, firstRate);
        } else if (secondPart) {
            out.add(method, incl, secondRate);
        }
    }
}

}  // namespace

std::vector<VatBreakdownRow> FillVatBreakdown(const QSqlDatabase& db, const SalesStatFilter& filter, const SalesCancelCheck& cancelled) {
    Breakdown out(cancelled);
    addProducts(db, filter, out);
    addPlain(db,
             QStringLiteral("SELECT b.PaymentMethod, bn.Type, b.AmountPaid, mt.VATPercent FROM BookedPayments b") + kMethodNumberJoins +
                 QStringLiteral(" JOIN MemberShips m ON m.ID = b.SubsOrderNo JOIN MShipsTypes mt ON mt.ID = m.MShipID "
                                "WHERE +b.Type = ? AND b.AmountPaid <> 0 AND mt.BkNr > 0"),
             {ptMEMBERSHIP}, filter, out);
    addInscriptions(db, filter, out);
    addPlain(db,
             QStringLiteral("SELECT b.PaymentMethod, bn.Type, b.AmountPaid, it.VATPercent FROM BookedPayments b") + kMethodNumberJoins +
                 QStringLiteral(" JOIN InscrTypes it ON it.ID = b.SubsOrderNo WHERE +b.Type = ? AND b.AmountPaid <> 0 AND it.BkNr > 0"),
             {kDaySalePayment}, filter, out);
    addPlain(db,
             QStringLiteral("SELECT b.PaymentMethod, bn.Type, b.AmountPaid, re.VatPercent FROM BookedPayments b") + kMethodNumberJoins +
                 QStringLiteral(" JOIN Resourses re ON re.ID = b.SubsOrderNo WHERE +b.Type = ? AND re.BookKeepNo > 0"),
             {ptRESERVATION}, filter, out);
    // Card credit carries no VAT of its own: it is taxed when it is spent.
    addPlain(db,
             QStringLiteral("SELECT b.PaymentMethod, NULL, b.AmountPaid, 0 FROM BookedPayments b "
                            "JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod WHERE +b.Type IN (?, ?)"),
             {cCARD, cMINCARD}, filter, out);
    return out.take();
}

// ---- Allocation ----

namespace {

struct MonthRange {
    QDate first, last;
};

std::vector<MonthRange> allocationMonths(const SalesStatFilter& filter) {
    const QDate start = filter.singleDate ? filter.date : filter.from;
    const QDate end = filter.singleDate ? filter.date : filter.to;
    std::vector<MonthRange> out;
    if (!start.isValid()) return out;
    QDate month(start.year(), start.month(), 1);
    const QDate lastMonth = end.isValid() ? QDate(end.year(), end.month(), 1) : month;
    do {
        out.push_back({month, month.addMonths(1).addDays(-1)});
        month = month.addMonths(1);
    } while (month <= lastMonth);
    return out;
}

}  // namespace

std::vector<AllocationRow> FillAllocation(const QSqlDatabase& db, const SalesStatFilter& filter, const SalesCancelCheck& cancelled) {
    const std::vector<MonthRange> months = allocationMonths(filter);
    std::vector<AllocationRow> out;
    for (const MonthRange& m : months) out.push_back({m.first.year(), m.first.month(), Money()});
    if (months.empty()) return out;
    const QDate first = months.front().first, last = months.back().last;

    // Each inscription that touches the months' range (starts in it, ends in it, or runs
    // through it), with what was paid for it whenever it was paid, spread over its type's
    // months; its share of each month is then counted here.
    const SalesSql c = SalesConditions(filter, false, SalesColumns::ofAlias(QStringLiteral("b")), kAllSalesConditions & ~kCondDate);
    const QString ofType = filter.inscriptionType != kNothingChosen ? QStringLiteral(" AND i.SubscrID = ?") : QString();
    // Inscriptions that run over the same dates are added up by the database: their shares fall
    // into the same months.
    const QString sql = QStringLiteral("SELECT i.StartDate, i.EndDate, SUM(b.AmountPaid * 1.0 / it.Months) "
                                       "FROM Inscriptions i JOIN InscrTypes it ON it.ID = i.SubscrID "
                                       "JOIN BookedPayments b ON b.SubsOrderNo = i.ID AND b.Type = ? WHERE it.Months > 0 "
                                       "AND ((i.StartDate >= ? AND i.StartDate <= ?) OR (i.EndDate >= ? AND i.EndDate <= ?) "
                                       "OR (i.StartDate <= ? AND i.EndDate >= ?))%1%2 GROUP BY i.StartDate, i.EndDate")
                            .arg(ofType, c.text);
    QVariantList params{ptINSCRIPTION};
    params << first << last << first << last << first << last;
    if (!ofType.isEmpty()) params << filter.inscriptionType;
    params << c.params;

    const int firstIndex = first.year() * 12 + first.month() - 1;
    const int count = int(months.size());
    const auto indexOf = [firstIndex](const QDate& d) { return d.year() * 12 + d.month() - 1 - firstIndex; };
    std::vector<double> sums(months.size(), 0.0);
    QSqlQuery q = execSql(db, sql, params);
    for (int row = 0; q.next(); ++row) {
        if (row % 256 == 0) ThrowIfCancelled(cancelled);
        const QDate start = storedDate(q.value(0)), end = storedDate(q.value(1));
        const double share = q.value(2).toDouble();
        // A month is touched when the inscription starts or ends in it, or runs from before its
        // first day to after its last: for a run in order, every month from the start's to the
        // end's; for one that ends before it starts, only the months of its two dates.
        if (start.isValid() && end.isValid() && start <= end) {
            const int from = std::max(0, indexOf(start)), to = std::min(count - 1, indexOf(end));
            for (int k = from; k <= to; ++k) sums[size_t(k)] += share;
        } else {
            const int a = start.isValid() ? indexOf(start) : -1, b = end.isValid() ? indexOf(end) : -1;
            if (a >= 0 && a < count) sums[size_t(a)] += share;
            if (b >= 0 && b < count && b != a) sums[size_t(b)] += share;
        }
    }
    for (size_t k = 0; k < out.size(); ++k) out[k].priceInclVat = RoundToCents(Money::fromDouble(sums[k]));
    return out;
}

void StoreAllocation(TData& data, const std::vector<AllocationRow>& rows) {
    const QSqlDatabase scratch = data.scratch();
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM Allocation"));
    PreparedStatement insert(scratch, QStringLiteral("INSERT INTO Allocation (ID, \"year\", \"month\", PriceInclVat) VALUES (?, ?, ?, ?)"));
    int id = 0;
    for (const AllocationRow& r : rows) insert.exec({++id, r.year, r.month, r.priceInclVat.toVariant()});
    tx.commit();
}

StatPage AllocationPage(const std::vector<AllocationRow>& rows) {
    StatPage page;
    page.columns = {{QStringLiteral("Year"), kCaptionYear, false, true},
                    {QStringLiteral("Month"), kCaptionMonth, false, true},
                    {QStringLiteral("PriceInclVat"), kCaptionPriceInclVat, true, true}};
    for (const AllocationRow& r : rows) page.rows.push_back({qint64(r.year), qint64(r.month), r.priceInclVat});
    return page;
}

}  // namespace vd
