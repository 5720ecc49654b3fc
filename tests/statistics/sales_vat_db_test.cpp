// The VAT breakdown of the sales by payment method and rate, and the inscription income spread
// over the months: small fixtures on both engines, every figure worked out by hand or by a
// statement of the test's own; and the statements' plans on a club's worth of payments.
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "statistics/sales_vat.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <functional>
#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

// A row as "method rate incl excl vat", so that a failing comparison reads.
std::string rowText(int method, double rate, const char* incl, const char* excl, const char* vat) {
    return QStringLiteral("%1 %2 %3 %4 %5").arg(method).arg(rate).arg(QLatin1String(incl), QLatin1String(excl), QLatin1String(vat)).toStdString();
}

std::vector<std::string> texts(std::vector<VatBreakdownRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const VatBreakdownRow& a, const VatBreakdownRow& b) {
        return std::tuple(a.payMethod, a.vatProc, a.incl) < std::tuple(b.payMethod, b.vatProc, b.incl);
    });
    std::vector<std::string> out;
    for (const VatBreakdownRow& r : rows)
        out.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(r.payMethod)
                          .arg(r.vatProc)
                          .arg(r.incl.toString().chopped(2), r.excl.toString().chopped(2), r.vat.toString().chopped(2))
                          .toStdString());
    return out;
}

constexpr int kCash = 60;     // a method on a debit bookkeeping number
constexpr int kRefund = 61;   // a method on a credit bookkeeping number
constexpr int kNoNumber = 62;  // a method without a bookkeeping number of its own

class SalesVatTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type) VALUES (8000, 'Cash', 0), (8100, 'Refunds', 1)");
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, BkNr, BkNrBy) VALUES (?, 'Cash desk', 8000, 8000), (?, 'Refund', 8100, 8100), "
                     "(?, 'Loose', 0, 0)",
                {kCash, kRefund, kNoNumber});
    }
    void payment(int type, int subsOrderNo, const char* date, double incl, double paid, int method, QVariant period = {},
                 QVariant monthlyID = {}, double vat = 0, double excl = 0, int location = 0) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentMethod, "
                     "PeriodVisit, MonthlyID, AmountVAT, AmountExclVat, PaymentStatus, UserID, Location) "
                     "VALUES (5, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?)",
                {type, subsOrderNo, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), incl, paid, method, period, monthlyID, vat,
                 excl, location});
    }
    static SalesStatFilter period(QDate from, QDate to) {
        SalesStatFilter f;
        f.singleDate = false;
        f.from = from;
        f.to = to;
        return f;
    }
};

// Product payments take their share of every line of the order paid: 40 on an order of 100
// gives each line 40 % of its amount at its own rate; a line of a product without a
// bookkeeping number takes its share out of no row.
TEST_P(SalesVatTest, AProductPaymentCarriesItsShareOfEveryLine) {
    execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks')");
    execSql(d(), "INSERT INTO Products (ID, Type, Name, BkNr) VALUES (1, 1, 'Cola', 7000), (2, 1, 'Beer', 7000), (3, 1, 'Water', 0)");
    execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT) VALUES (1, 5, '2024-03-04', 100)");
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, VATproc) VALUES (1, 1, 50, 21), (1, 2, 30, 9), (1, 3, 20, 21)");
    payment(0, 1, "2024-03-04", 100, 40, kCash);
    payment(0, 1, "2024-03-05", 100, 60, kNoNumber);  // a method without a bookkeeping number books nothing here

    const std::vector<VatBreakdownRow> rows = FillVatBreakdown(d(), period(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // 40 % of 50 at 21 % (VAT 20 x 21 / 121 = 3.47) and of 30 at 9 % (12 x 9 / 109 = 0.99).
    EXPECT_EQ(texts(rows), (std::vector<std::string>{rowText(kCash, 9, "12.00", "11.01", "0.99"), rowText(kCash, 21, "20.00", "16.53", "3.47")}));
    // The shares are those of the lines in the database's own proportion, by rate.
    QSqlQuery q = execSql(d(), "SELECT l.PriceInclVAT * b.AmountPaid / b.AmountInclVat FROM BookedPayments b JOIN OrdersList l ON l.OrderNo = b.SubsOrderNo "
                               "JOIN Products p ON p.ID = l.ProductsNo WHERE b.PaymentMethod = ? AND p.BkNr > 0 ORDER BY l.VATproc",
                          {kCash});
    std::vector<Money> shares, incls;
    while (q.next()) shares.push_back(RoundToCents(Money::fromVariant(q.value(0))));
    for (const VatBreakdownRow& r : rows) incls.push_back(r.incl);
    std::sort(incls.begin(), incls.end());
    EXPECT_EQ(incls, shares);

    // A second fill gives the same rows, not twice as many.
    EXPECT_EQ(texts(FillVatBreakdown(d(), period(QDate(2024, 3, 1), QDate(2024, 3, 31)))), texts(rows));
    // A single date takes that day's payments only.
    SalesStatFilter day;
    day.date = QDate(2024, 3, 5);
    EXPECT_TRUE(FillVatBreakdown(d(), day).empty());
}

// What a method on a credit bookkeeping number takes in is left out, what it gives back is
// kept; memberships, day sales and reservations at their type's rate; card credit at 0 %.
// The location and type boxes do not apply.
TEST_P(SalesVatTest, PlainSourcesAndTheCreditRule) {
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (1, 'Gold', 21, 7100), (2, 'Free', 21, 0)");
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID) VALUES (1, 1, 5), (2, 2, 5)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent, BkNr) VALUES (7, 'Day pass', 10, 7200)");
    execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent, BookKeepNo) VALUES (3, 'Court', 9, 7300), (4, 'Hall', 9, 0)");
    payment(3, 1, "2024-03-04", 121, 121, kCash, {}, {}, 0, 0, 4);  // another location
    payment(3, 1, "2024-03-04", 121, 121, kRefund);  // taken in on a credit number: left out
    payment(3, 2, "2024-03-04", 50, 50, kCash);      // a type without a bookkeeping number
    payment(3, 1, "2024-03-04", 0, 0, kCash);        // nothing paid
    payment(4, 7, "2024-03-05", 12.1, 12.1, kCash);
    payment(5, 3, "2024-03-06", -10, -10, kRefund);  // given back: kept
    payment(5, 3, "2024-03-06", 30, 30, kRefund);
    payment(5, 3, "2024-03-06", 8, 0, kCash);        // a reservation paid 0: a row of 0
    payment(5, 4, "2024-03-06", 8, 8, kCash);
    payment(2, 0, "2024-03-07", 25, 25, kCash);
    payment(6, 0, "2024-03-07", 15, 15, kRefund);    // card credit has no bookkeeping number's rule
    payment(5, 3, "2024-04-01", 8, 8, kCash);        // after the period

    SalesStatFilter f = period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    f.location = 9;
    f.membershipType = 2;
    f.inscriptionType = 99;
    f.vatText = QStringLiteral("6");
    const std::vector<std::string> expected{
        rowText(kCash, 0, "25.00", "25.00", "0.00"),   rowText(kCash, 9, "0.00", "0.00", "0.00"),
        rowText(kCash, 10, "12.10", "11.00", "1.10"),  rowText(kCash, 21, "121.00", "100.00", "21.00"),
        rowText(kRefund, 0, "15.00", "15.00", "0.00"), rowText(kRefund, 9, "-10.00", "-9.17", "-0.83"),
    };
    EXPECT_EQ(texts(FillVatBreakdown(d(), f)), expected);
    // What the database holds of the same payments: the sum of the rows.
    const Money rowsTotal = [&] {
        Money sum;
        for (const VatBreakdownRow& r : FillVatBreakdown(d(), f)) sum += r.incl;
        return sum;
    }();
    const QVariant kept = scalar(d(), "SELECT SUM(b.AmountPaid) FROM BookedPayments b JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod "
                                      "LEFT JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy WHERE b.\"date\" <= ? AND b.SubsOrderNo <> 2 "
                                      "AND b.SubsOrderNo <> 4 AND NOT (b.Type <> 6 AND bn.Type = 1 AND b.AmountPaid > 0)",
                                 {QDate(2024, 3, 31)});
    EXPECT_EQ(rowsTotal, Money::fromVariant(kept));

    // The method box does apply.
    f.paymentMethod = kRefund;
    EXPECT_EQ(texts(FillVatBreakdown(d(), f)), (std::vector<std::string>{expected[4], expected[5]}));
}

// Inscription payments over the parts of their price or of the advance payment, each part to
// the cent and the second the rest of the payment.
TEST_P(SalesVatTest, InscriptionPaymentsAreSplitOverTheirParts) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent, VAT2, VAT3, VAT4, AdvancedPayment, AdvancedPayment1, BkNr, BookNr2, BookNr3, Deleted) "
                 "VALUES (1, 'Price parts', 21, 9, 6, 6, 0, 0, 7000, 0, 0, ?), (2, 'One advance', 21, 9, 6, 0, 50, 0, 0, 7001, 0, ?), "
                 "(3, 'Two advances', 21, 9, 6, 12, 30, 10, 0, 0, 7002, ?), (4, 'Gone', 21, 9, 6, 6, 0, 0, 7000, 0, 0, ?), "
                 "(5, 'No number', 21, 9, 6, 6, 0, 0, 0, 0, 0, ?)",
                {false, false, false, true, false});
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, PriceInclVat, AmountInclVat1) VALUES "
                 "(1, 1, 5, 300, 100), (2, 1, 5, 10, 10), (3, 2, 5, 100, 0), (4, 3, 5, 0, 40), (5, 4, 5, 300, 100), (6, 5, 5, 300, 100), "
                 "(7, 2, 5, 0, 0)");
    execSql(d(), "INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, PeriodVisit) VALUES (900, 1, 3, 0)");
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases{
        // 300 : 100 paid 100 in period 2: 75 at 21 % and 25 at 9 %.
        {[&] { payment(1, 1, "2024-03-04", 100, 100, kCash, 2); },
         {rowText(kCash, 9, "25.00", "22.94", "2.06"), rowText(kCash, 21, "75.00", "61.98", "13.02")}},
        // 0.05 in halves: 0.02 (the even cent) and the rest, 0.03.
        {[&] { payment(1, 2, "2024-03-04", 0.05, 0.05, kCash, 1); },
         {rowText(kCash, 9, "0.03", "0.03", "0.00"), rowText(kCash, 21, "0.02", "0.02", "0.00")}},
        // No period of its own: that of the payment row it paid (0, the advance); the payment's
        // own rate 10.50 / 50 = 21 % is nearer to the price's 21 % than the advance's 6 %.
        {[&] { payment(1, 3, "2024-03-04", 60.5, 60.5, kCash, {}, 900, 10.5, 50); }, {rowText(kCash, 21, "60.50", "50.00", "10.50")}},
        // Its own rate 7 % is nearer to 6 %; without an amount excluding VAT, the advance's rate.
        {[&] { payment(1, 3, "2024-03-04", 10.7, 10.7, kCash, 0, {}, 0.7, 10); }, {rowText(kCash, 6, "10.70", "10.09", "0.61")}},
        {[&] { payment(1, 3, "2024-03-04", 10.6, 10.6, kCash, 0, {}, 0, 0); }, {rowText(kCash, 6, "10.60", "10.00", "0.60")}},
        // Equally near (13.5 % between 6 % and 21 %): the advance's rate.
        {[&] { payment(1, 3, "2024-03-04", 11.35, 11.35, kCash, 0, {}, 1.35, 10); }, {rowText(kCash, 6, "11.35", "10.71", "0.64")}},
        // Two advance amounts 30 : 10 at 6 % and 12 %.
        {[&] { payment(1, 4, "2024-03-04", 20, 20, kCash, 0); },
         {rowText(kCash, 6, "15.00", "14.15", "0.85"), rowText(kCash, 12, "5.00", "4.46", "0.54")}},
        // No period at all: period 1, the price split; only the second part has a price.
        {[&] { payment(1, 4, "2024-03-04", 20, 20, kCash); }, {rowText(kCash, 9, "20.00", "18.35", "1.65")}},
        // A type without advance amounts takes the price split for its advance.
        {[&] { payment(1, 1, "2024-03-04", 100, 100, kCash, 0); },
         {rowText(kCash, 9, "25.00", "22.94", "2.06"), rowText(kCash, 21, "75.00", "61.98", "13.02")}},
        // An instalment of a type with advance amounts: the price split; only the first part has
        // a price, and an inscription without either part gives nothing.
        {[&] { payment(1, 3, "2024-03-04", 20, 20, kCash, 5); }, {rowText(kCash, 21, "20.00", "16.53", "3.47")}},
        {[&] { payment(1, 7, "2024-03-04", 20, 20, kCash, 5); }, {}},
        // Left out: a deleted type, a type without a bookkeeping number, a negative period,
        // nothing paid, taken in on a credit number.
        {[&] { payment(1, 5, "2024-03-04", 100, 100, kCash, 2); }, {}},
        {[&] { payment(1, 6, "2024-03-04", 100, 100, kCash, 2); }, {}},
        {[&] { payment(1, 1, "2024-03-04", 100, 100, kCash, -1); }, {}},
        {[&] { payment(1, 1, "2024-03-04", 100, 0, kCash, 2); }, {}},
        {[&] { payment(1, 1, "2024-03-04", 100, 100, kRefund, 2); }, {}},
        // Given back on a credit number: split as well, both parts negative.
        {[&] { payment(1, 1, "2024-03-04", -100, -100, kRefund, 2); },
         {rowText(kRefund, 9, "-25.00", "-22.94", "-2.06"), rowText(kRefund, 21, "-75.00", "-61.98", "-13.02")}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        execSql(d(), "DELETE FROM BookedPayments");
        cases[i].first();
        EXPECT_EQ(texts(FillVatBreakdown(d(), period(QDate(2024, 3, 1), QDate(2024, 3, 31)))), cases[i].second) << "case " << i;
    }
}

VELDESK_INSTANTIATE_ENGINES(SalesVatTest);

// ---- Allocation ----

class SalesAllocationTest : public SalesVatTest {
protected:
    // The sum for one month as a statement of its own: every inscription payment of an
    // inscription that starts in, ends in or runs through the month, over its type's months.
    Money monthSum(int year, int month) {
        const QDate fr(year, month, 1);
        const QDate unt = fr.addMonths(1).addDays(-1);
        return RoundToCents(Money::fromVariant(
            scalar(d(), "SELECT SUM(b.AmountPaid * 1.0 / it.Months) FROM Inscriptions i, InscrTypes it, BookedPayments b "
                        "WHERE b.Type = 1 AND b.SubsOrderNo = i.ID AND i.SubscrID = it.ID AND it.Months > 0 "
                        "AND ((i.StartDate >= ? AND i.StartDate <= ?) OR (i.EndDate >= ? AND i.EndDate <= ?) OR (i.StartDate <= ? AND i.EndDate >= ?))",
                   {fr, unt, fr, unt, fr, unt})));
    }
    static std::vector<std::pair<int, int>> months(const std::vector<AllocationRow>& rows) {
        std::vector<std::pair<int, int>> out;
        for (const AllocationRow& r : rows) out.emplace_back(r.year, r.month);
        return out;
    }
};

// One date its month; a period its months from the start's through the end's; an end before
// the start the start's month. Months without payments show 0.00.
TEST_P(SalesAllocationTest, TheMonthsOfTheDateOrPeriod) {
    SalesStatFilter day;
    day.date = QDate(2024, 3, 15);
    const std::vector<AllocationRow> one = FillAllocation(d(), day);
    EXPECT_EQ(months(one), (std::vector<std::pair<int, int>>{{2024, 3}}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].priceInclVat, Money());
    EXPECT_EQ(months(FillAllocation(d(), period(QDate(2024, 1, 10), QDate(2024, 3, 5)))),
              (std::vector<std::pair<int, int>>{{2024, 1}, {2024, 2}, {2024, 3}}));
    EXPECT_EQ(months(FillAllocation(d(), period(QDate(2024, 11, 10), QDate(2025, 1, 5)))),
              (std::vector<std::pair<int, int>>{{2024, 11}, {2024, 12}, {2025, 1}}));
    EXPECT_EQ(months(FillAllocation(d(), period(QDate(2024, 5, 10), QDate(2024, 2, 5)))), (std::vector<std::pair<int, int>>{{2024, 5}}));
}

// A year paid before it starts counts in every month it runs; a type without months in none;
// an inscription that only starts or only ends in a month counts there too.
TEST_P(SalesAllocationTest, PaymentsSpreadOverTheMonthsTheirInscriptionRuns) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Months) VALUES (1, 'Year', 12), (2, 'Open', 0), (3, 'Quarter', 3)");
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate) VALUES "
                 "(1, 1, 5, '2024-01-01', '2024-12-31'), (2, 2, 6, '2024-01-01', '2024-12-31'), (3, 3, 1000123, '2024-02-15', '2024-05-14'), "
                 "(4, 3, 7, '2024-06-20', '2024-03-10')");  // an end before its start: its start's and its end's months
    payment(1, 1, "2023-12-20", 1200, 1200, kCash);
    payment(1, 2, "2024-01-02", 500, 500, kCash);
    payment(1, 3, "2024-02-15", 100, 100, kCash);
    payment(1, 3, "2024-03-15", 0.01, 0.01, kCash);
    payment(1, 4, "2024-03-01", 10, 10, kCash);
    payment(3, 1, "2024-03-01", 999, 999, kCash);  // a membership payment of the same number

    const std::vector<AllocationRow> rows = FillAllocation(d(), period(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    ASSERT_EQ(rows.size(), 12u);
    // 100 of the year each month; a third of 100.01 in February to May (33.34); 3.33 in March and June.
    const char* const expected[] = {"100.00", "133.34", "136.67", "133.34", "133.34", "103.33",
                                    "100.00", "100.00", "100.00", "100.00", "100.00", "100.00"};
    for (size_t m = 0; m < 12; ++m) {
        EXPECT_EQ(FormatMoney(rows[m].priceInclVat).toStdString(), expected[m]) << "month " << m + 1;
        EXPECT_EQ(rows[m].priceInclVat, monthSum(2024, int(m + 1))) << "month " << m + 1;
    }

    // The inscription type box, and the other conditions, apply.
    SalesStatFilter quarter = period(QDate(2024, 1, 1), QDate(2024, 3, 31));
    quarter.inscriptionType = 3;
    std::vector<AllocationRow> q = FillAllocation(d(), quarter);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(FormatMoney(q[0].priceInclVat), "0.00");
    EXPECT_EQ(FormatMoney(q[1].priceInclVat), "33.34");
    EXPECT_EQ(FormatMoney(q[2].priceInclVat), "36.67");
    quarter.paymentMethod = kRefund;
    q = FillAllocation(d(), quarter);
    EXPECT_EQ(q[2].priceInclVat, Money());

    // A single date: its month's share only.
    SalesStatFilter day;
    day.date = QDate(2024, 6, 1);
    q = FillAllocation(d(), day);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(FormatMoney(q[0].priceInclVat), "103.33");
}

// The rows go to the scratch table in place of the last computation's; the page shows them
// with the sum.
TEST_P(SalesAllocationTest, StoredAndShown) {
    std::vector<AllocationRow> rows{{2024, 1, Money::fromCents(10050)}, {2024, 2, Money()}, {2024, 3, Money::fromCents(25)}};
    StoreAllocation(*data_, {{2023, 5, Money::fromUnits(7)}});
    StoreAllocation(*data_, rows);
    QSqlQuery q = execSql(data_->scratch(), "SELECT \"year\", \"month\", PriceInclVat, PriceExclVat FROM Allocation ORDER BY ID");
    for (const AllocationRow& r : rows) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), r.year);
        EXPECT_EQ(q.value(1).toInt(), r.month);
        EXPECT_EQ(Money::fromVariant(q.value(2)), r.priceInclVat);
        EXPECT_TRUE(q.value(3).isNull());
    }
    EXPECT_FALSE(q.next());

    const StatPage page = AllocationPage(rows);
    EXPECT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.total(QStringLiteral("PriceInclVat")), Money::fromCents(10075));
    EXPECT_EQ(StatPageLines(page).at(1).toStdString(), "2024\t1\t" + FormatMoney(Money::fromCents(10050)).toStdString());
}

VELDESK_INSTANTIATE_ENGINES(SalesAllocationTest);

// A club's worth of payments of every kind over years, its statistics gathered: the
// breakdown's and the allocation's statements find their payments by date, sales day or the
// paid object, and an order's lines by the order, on either engine.
class SalesVatPlanTest : public DataTest {
protected:
    bool postgres() const { return GetParam() == Engine::PostgreSQL; }
    // INSERT INTO ... of `select` over x = 1 .. n.
    QString series(const char* insert, int n, const QString& select) const {
        if (postgres()) return QStringLiteral("%1 %2 FROM generate_series(1, %3) AS n(x)").arg(QLatin1String(insert), select).arg(n);
        return QStringLiteral("%1 WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %3) %2 FROM n")
            .arg(QLatin1String(insert), select)
            .arg(n);
    }
    // The day `days` after 1 January 2000.
    QString day(const QString& days) const {
        return postgres() ? QStringLiteral("(DATE '2000-01-01' + (%1))").arg(days) : QStringLiteral("date('2000-01-01', (%1) || ' days')").arg(days);
    }
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type) VALUES (8000, 'Cash', 0), (8100, 'Refunds', 1)");
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, BkNr, BkNrBy) VALUES (60, 'Cash desk', 8000, 8000), (61, 'Refund', 8100, 8100)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Months, VATPercent, BkNr) VALUES (1, 'Year', 12, 21, 7000), (2, 'Month', 1, 21, 7000)");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (1, 'Gold', 21, 7100)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent, BookKeepNo) VALUES (1, 'Court', 9, 7300)");
        execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks'), (2, 'Apparel')");
        execSql(d(), series("INSERT INTO Products (ID, Type, Name, BkNr)", 50, "SELECT x, 1 + x % 2, 'P' || x, 7000"));
        execSql(d(), series("INSERT INTO MemberShips (ID, MShipID, ClientID)", 6000, "SELECT x, 1, x % 2000"));
        execSql(d(), series("INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, PriceInclVat)", 6000,
                            QStringLiteral("SELECT x, 1 + x % 2000, 1 + x % 2, %1, %2, 100").arg(day("x % 3000"), day("x % 3000 + 365"))));
        execSql(d(), series("INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, PeriodVisit)", 6000, "SELECT x, 1, x, x % 12"));
        execSql(d(), series("INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT)", 10000,
                            QStringLiteral("SELECT x, x % 2000, %1, 10").arg(day("x % 3000"))));
        execSql(d(), series("INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, VATproc)", 20000, "SELECT 1 + x % 10000, 1 + x % 50, 5, 21"));
        execSql(d(), series("INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentStatus, "
                            "PaymentMethod, MonthlyID, UserID, Pos, Salesday)",
                            30000,
                            QStringLiteral("SELECT x % 2000, x % 7, 1 + x % 6000, %1, 10, 10, 1, 60 + x % 2, x % 6000, 1 + x % 5, 1 + x % 3, x / 10")
                                .arg(day("x % 3000"))));
        gatherPlannerStatistics(d(), data_->dialect());
    }
};

TEST_P(SalesVatPlanTest, NoStatementReadsAWholeTableOfPaymentsOrOrderLines) {
    SalesStatFilter day;
    day.date = QDate(2004, 3, 5);
    SalesStatFilter month;
    month.singleDate = false;
    month.from = QDate(2004, 3, 1);
    month.to = QDate(2004, 3, 31);
    month.user = 2;
    month.pos = 1;
    SalesStatFilter cashDay;
    cashDay.cashDayOnly = true;
    cashDay.salesDay = 120;  // payments 1200 .. 1209
    cashDay.date = QDate(2000, 1, 1).addDays(1204);  // payment 1204, a product paid in cash
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && !sql.contains("Captions"); });
    for (const SalesStatFilter& f : {day, month, cashDay}) {
        EXPECT_FALSE(FillVatBreakdown(d(), f).empty());
        (void)FillAllocation(d(), f);
    }
    ASSERT_EQ(seen.size(), 21u);
    // SQLite names a table by its alias in a plan line.
    const QStringList scans = fullScans(seen.plans(d(), postgres()), QStringLiteral("BookedPayments|OrdersList|b|l"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SalesVatPlanTest);

}  // namespace
