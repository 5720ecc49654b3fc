// The turnover of the management overview: what was booked per month and type, the inscription
// payments spread over the months they pay for, and product payments spread over their orders'
// lines; a fixed number of statements, none of them reading a whole table of payments or
// inscriptions.
#include "core/base/money.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "statistics/management_overview.h"
#include "tests/statistics/overview_test_support.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

OverviewRow row(const QString& name, std::array<QString, 3> m, std::array<QString, 3> madd = {}, std::optional<int> key = {}) {
    OverviewRow r;
    r.name = name;
    r.m = std::move(m);
    r.madd = std::move(madd);
    r.keyID = key;
    return r;
}

class OverviewTurnoverTest : public DataTest {
protected:
    // January 2008 against January 2007 and December 2007.
    OverviewBuild build(bool chosen = true, bool previousYear = true, bool previousMonth = true) {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2008, 1, chosen, previousYear, previousMonth);
        b.today = QDate(2008, 6, 15);
        return b;
    }
    void payment(int persNo, int type, int subsOrderNo, const char* date, double incl, double paid, int position = 0) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentStatus, Position) "
                     "VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                {persNo, type, subsOrderNo, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), incl, paid, position});
    }
    // The paid sum of a type in a month, as the database adds it up.
    QString paidSum(int type, const QDate& first, const QDate& last) {
        const QVariant v = scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = ? AND \"date\" BETWEEN ? AND ?", {type, first, last});
        return v.isNull() ? QString() : FormatMoney(Money::fromVariant(v));
    }
    // The header's captions (the texts are read once the test has set up).
    QString paid, allocated;
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        paid = GetCaption(779);
        allocated = GetCaption(1697);
    }
};

}  // namespace

// Inscription payments: booked in the month they were paid, allocated evenly to every month the
// inscription's period touches (a 12-month type paid 600 at once: 50.00 to each). Every payment
// counts, also of a client whose position the earlier program hid.
TEST_P(OverviewTurnoverTest, InscriptionPaymentsAreBookedInTheirMonthAndAllocatedOverThePeriod) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Months) VALUES (1, 'Year', 12), (2, 'Open', 0)");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate) VALUES "
                 "(1, 5, 1, '2007-03-01', '2008-02-29'), (2, 6, 1, '2007-12-15', '2008-12-14'), (3, 7, 2, '2008-01-01', '2008-01-31'), "
                 "(4, 9, 1, '2006-01-01', '2006-12-31')");
    payment(5, 1, 1, "2007-12-10", 600, 600);              // the year paid at once
    payment(6, 1, 2, "2007-12-20", 600, 300, 25);          // half, by a client of a high position
    payment(6, 1, 2, "2008-01-05", 600, 300);              // and the other half
    payment(7, 1, 3, "2008-01-02", 40, 40);                // a type without months: booked, not allocated
    payment(8, 1, 99, "2008-01-03", 10, 0);                // nothing paid: in the average, no paying client
    payment(9, 1, 4, "2008-02-01", 999, 999);              // after the months compared
    payment(3, 3, 1, "2007-01-15", 25.5, 25.5);            // a membership
    payment(3, 5, 1, "2008-01-31", 12, 12);                // a reservation
    payment(3, 5, 1, "2008-01-31", 12, 8.25, 30);

    OverviewBuild b = build();
    const OverviewTable t = BuildOverTurnover(b);
    ASSERT_GE(t.rows.size(), 6u);
    const std::vector<OverviewRow> expected{
        row(QString(), {paid, paid, paid}, {allocated, allocated, allocated}),
        // January 2008: 300 + 40 + 0; December 2007: 600 + 300. Allocated: 50 of the year
        // paid at once and 2 x 25 of the halves to both months; nothing to January 2007.
        row(GetCaption(1674), {"340.00", QString(), "900.00"}, {"100.00", "0.00", "100.00"}),
        // Three payments in January (one of 0), two in December; three allocated payments each.
        row("  " + GetCaption(1675), {"113.33", "0.00", "450.00"}, {"33.33", "0.00", "33.33"}),
        // Paying clients 6 and 7, and 5 and 6; allocated clients 5, 6 and 7, and 5 and 6.
        row("  " + GetCaption(1676), {"170.00", QString(), "450.00"}, {"33.33", QString(), "50.00"}),
        row(GetCaption(1677), {QString(), "25.50", QString()}),
        row(GetCaption(1678), {"20.25", QString(), QString()}),
    };
    EXPECT_EQ(std::vector<OverviewRow>(t.rows.begin(), t.rows.begin() + 6), expected);
    EXPECT_EQ(t.rows.size(), 6u);  // no product was sold

    // The booked cells are the database's own sums of the months.
    const int types[] = {1, 3, 5};
    const int rows[] = {1, 4, 5};
    for (int i = 0; i < 3; ++i)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(t.rows[size_t(rows[i])].m[size_t(k - 1)], paidSum(types[i], b.months.record(k).startDate, b.months.record(k).endDate))
                << "type " << types[i] << " column " << k;
}

// Product payments per product type: a payment spread over its order's lines, so an order paid
// half now and half later carries half of every line to each month; a type sold only in the
// month before has one row with its figure in column 3 alone; a line without a product type
// takes its share out of no row.
TEST_P(OverviewTurnoverTest, ProductPaymentsCarryTheirShareOfEveryLineToTheirMonth) {
    execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks'), (2, 'Apparel'), (3, 'Zebra rentals')");
    execSql(d(), "INSERT INTO Products (ID, Type, Name) VALUES (1, 1, 'Cola'), (2, 2, 'Shirt'), (3, 3, 'Zebra')");
    execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT) VALUES (1, 4, '2007-12-20', 40), (2, 4, '2007-12-05', 10)");
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT) VALUES (1, 1, 6), (1, 2, 34), (2, 3, 5), (2, -1, 5)");
    // Order 1 on the basket, paid 20 in December and the rest in January, as the ledger books it.
    payment(4, 0, 1, "2007-12-20", 40, 0);
    const int open = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    ASSERT_GT(PayOpenBookedPayment(*data_, open, Money::fromUnits(20), {QDate(2007, 12, 20), 1, 0, 0, 0, 0}), 0);
    ASSERT_GT(PayOpenBookedPayment(*data_, open, Money::fromUnits(20), {QDate(2008, 1, 10), 1, 0, 0, 0, 0}), 0);
    ASSERT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = 1").toInt(), 2);
    payment(4, 0, 2, "2007-12-05", 10, 10);

    OverviewBuild b = build();
    const OverviewTable t = BuildOverTurnover(b);
    ASSERT_EQ(t.rows.size(), 9u);
    const std::vector<OverviewRow> expected{
        // January's types first, by name; the type sold in December only after them.
        row("Apparel", {"17.00", QString(), "17.00"}, {}, 2),
        row("Drinks", {"3.00", QString(), "3.00"}, {}, 1),
        row("Zebra rentals", {QString(), QString(), "5.00"}, {}, 3),
    };
    EXPECT_EQ(std::vector<OverviewRow>(t.rows.begin() + 6, t.rows.end()), expected);
    // What the types took adds up to what was paid for their lines: 40 for order 1 in both
    // months together, half of order 2.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = 1")),
              Money::fromUnits(40));

    // Only the month before compared: the types of that month alone, the others' columns empty.
    OverviewBuild only = build(false, false, true);
    const OverviewTable one = BuildOverTurnover(only);
    ASSERT_EQ(one.rows.size(), 9u);
    EXPECT_EQ(one.rows[6], row("Apparel", {QString(), QString(), "17.00"}, {}, 2));
    EXPECT_EQ(one.rows[8], row("Zebra rentals", {QString(), QString(), "5.00"}, {}, 3));
    EXPECT_EQ(one.rows[0], row(QString(), {paid, paid, paid}, {allocated, allocated, allocated}));
    EXPECT_EQ(one.rows[1], row(GetCaption(1674), {QString(), QString(), QString()}, {QString(), QString(), "0.00"}));
}

// The statements do not grow with the data: the same three whether the months hold nothing or
// payments of every kind.
TEST_P(OverviewTurnoverTest, AFixedNumberOfStatements) {
    const auto count = [&] {
        StatementRecorder seen([](const QString& sql) { return themeStatement(sql); });
        OverviewBuild b = build();
        (void)BuildOverTurnover(b);
        return seen.size();
    };
    const std::size_t empty = count();
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Months) VALUES (1, 'Year', 12)");
    execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks'), (2, 'Apparel')");
    execSql(d(), "INSERT INTO Products (ID, Type, Name) VALUES (1, 1, 'Cola'), (2, 2, 'Shirt')");
    for (int i = 1; i <= 6; ++i) {
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate) VALUES (?, ?, 1, '2007-06-01', '2008-05-31')", {i, i});
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT) VALUES (?, ?, '2008-01-04', 10)", {i, i});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT) VALUES (?, 1, 4), (?, 2, 6)", {i, i});
        payment(i, 1, i, i % 2 ? "2008-01-04" : "2007-12-04", 120, 120);
        payment(i, 0, i, i % 3 ? "2008-01-04" : "2007-01-04", 10, 10);
        payment(i, 3, i, "2007-01-09", 10, 10);
        payment(i, 5, i, "2007-12-09", 10, 10);
    }
    EXPECT_EQ(empty, 3u);
    EXPECT_EQ(count(), 3u);

    // The status tells the theme and each statistic in turn; a cancel stops the build.
    OverviewBuild b = build();
    QStringList told;
    b.progress = [&](const QString& theme, const QString& step) {
        told << theme + "/" + step;
        return true;
    };
    (void)BuildOverTurnover(b);
    const QString theme = GetCaption(1637);
    EXPECT_EQ(told, (QStringList{theme + "/", theme + "/" + GetCaption(1674), theme + "/" + GetCaption(1677), theme + "/" + GetCaption(1678),
                                 theme + "/" + GetCaption(1679)}));
    b.progress = [](const QString&, const QString& step) { return step != GetCaption(1678); };
    EXPECT_THROW((void)BuildOverTurnover(b), OverviewCancelled);
}

VELDESK_INSTANTIATE_ENGINES(OverviewTurnoverTest);

namespace {

// A club's worth of payments, inscriptions and orders over years, its statistics gathered.
class OverviewTurnoverPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO InscrTypes (ID, Name, Months) VALUES (1, 'Year', 12), (2, 'Month', 1)",
            "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks'), (2, 'Apparel')",
            "INSERT INTO Products (ID, Type, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
            "SELECT x, 1 + x % 2, 'P' || x FROM n",
            "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) SELECT x, 1 + x % 2000, 1 + x % 2, "
            "date('2000-01-01', (x % 3000) || ' days'), date('2000-01-01', (x % 3000 + 365) || ' days') FROM n",
            "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) SELECT x, x % 2000, date('2000-01-01', (x % 3000) || ' days'), 10 FROM n",
            "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 10000, 1 + x % 50, 5 FROM n",
            "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentStatus, Position) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) SELECT x % 2000, x % 6, 1 + x % 6000, "
            "date('2000-01-01', (x % 3000) || ' days'), 10, 10, 1, x % 21 FROM n",
        };
    }
    bool keep(const QString& sql) const override { return themeStatement(sql); }
};

}  // namespace

TEST_P(OverviewTurnoverPlanTest, NoStatementReadsAWholeTableOfPaymentsOrInscriptions) {
    OverviewBuild b;
    b.db = d();
    b.months = MakeOverviewMonths(2006, 3, true, true, true);
    b.today = QDate(2008, 6, 15);
    const OverviewTable t = BuildOverTurnover(b);
    ASSERT_GT(t.rows.size(), 6u);
    ASSERT_EQ(seen_->size(), 3u);
    // SQLite names a table by its alias in a plan line.
    const QStringList scans =
        fullScans(seen_->plans(d(), false), QStringLiteral("BookedPayments|Inscriptions|Orders|OrdersList|b|i|o|l"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewTurnoverPlanTest);
