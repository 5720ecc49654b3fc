// The X-state of a date from the sales statistics: which X reports print in which order for
// sessions per point of sale and per user, with and without a choice, the amounts as stored and
// the dish count of the date's orders (a line paid by two payments counted once); on a chain's
// ten years, every statement reads the date and not the history.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/sales_xstate.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 5, 6);

QString textOf(const TicketLayout& l) {
    QStringList out;
    for (const TicketBand& b : l.bands)
        for (const TicketLine& line : b.lines)
            for (const TicketCell& c : line.cells)
                if (!c.text.isEmpty()) out << c.text;
    return out.join(QLatin1Char(' '));
}

class SalesXStateTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (21, 'xav', 'Xavier'), (22, 'yvo', 'Yvonne')");
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Front desk'), (2, 'Bar')");
        setFixedPayMethod(d(), 1, "Cash");
        execSql(d(), "INSERT INTO Products (ID, Name, Dish) VALUES (50, 'Soup', true), (51, 'Cola', false)");
        // Order 800 at the front desk: two soups and a cola, paid 6.00 and 9.00 by Xavier.
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, SalesDay, POS, Booked) VALUES (800, ?, 3, 1, true)", {kDay});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, SalesDay) "
                     "VALUES (800, 50, 'Soup', 2, 10, 0, 10, 3), (800, 51, 'Cola', 1, 5, 0, 5, 3)");
        pay(0, 800, 6, 1, 21);
        pay(0, 800, 9, 1, 21);
        pay(1, 0, 40, 1, 21);                      // an inscription at the front desk
        pay(5, 0, 17.5, 2, 22);                    // a reservation at the bar
        pay(1, 0, 300, 2, 21, kDay.addDays(1));    // another day
    }
    void pay(int type, int orderNo, double paid, int pos, int user, const QDate& day = kDay) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", SubsOrderNo, Name, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                     "PaymentMethod, Salesday, \"date\", Pos, UserID) VALUES (?, ?, 'x', ?, 0, ?, ?, 1, 3, ?, ?, ?)",
                {type, orderNo, paid, paid, paid, day, pos, user});
    }
};

}  // namespace

TEST_P(SalesXStateTest, TheReportsOfEachModeInTheirOrder) {
    const QString total = GetCaption(166);
    const QString dishes = GetCaption(631) + QStringLiteral(": 2");
    struct Case {
        const char* name;
        int pos, user, cashOpening;
        size_t parts;
        QStringList first, last, absent;  // texts of the first and the last part; texts of none
    };
    const Case cases[] = {
        {"per point of sale, all", 0, 0, 0, 2, {"X-State", "Front desk", "Bar", "Xavier", "Yvonne", "55.00", "17.50"},
         {total, "72.50", dishes}, {"300.00"}},
        // The totals follow the point of sale chosen; the bar sold no dish.
        {"per point of sale, the bar", 2, 0, 0, 2, {"Bar", "Yvonne", "17.50"}, {total, "17.50"}, {"Xavier", "40.00", "72.50", GetCaption(631)}},
        {"per user, all", 0, 0, 1, 2, {"X-State", "Xavier", "Yvonne", "55.00", "17.50"}, {total, "72.50", dishes}, {"300.00"}},
        // One user: his report only, whatever the point of sale box says.
        {"per user, Xavier", 2, 21, 1, 1, {"Xavier", "55.00"}, {"Xavier"}, {"Yvonne", "17.50", total}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TicketLayout> parts = BuildXStateOfDate(*data_, kDay, c.pos, c.user, c.cashOpening);
        ASSERT_EQ(parts.size(), c.parts);
        const QString first = textOf(parts.front()), last = textOf(parts.back());
        for (const QString& t : c.first) EXPECT_TRUE(first.contains(t)) << t.toStdString() << "\n" << first.toStdString();
        for (const QString& t : c.last) EXPECT_TRUE(last.contains(t)) << t.toStdString() << "\n" << last.toStdString();
        for (const QString& t : c.absent)
            for (const TicketLayout& p : parts) EXPECT_FALSE(textOf(p).contains(t)) << t.toStdString() << "\n" << textOf(p).toStdString();
    }
    // The totals add up what the database holds for the date.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE \"date\" = ?", {kDay})), Money::fromCents(7250));
}

// A date without sales prints the reports' headers and zero sums.
TEST_P(SalesXStateTest, ADateWithoutSalesPrintsEmptyReports) {
    const std::vector<TicketLayout> parts = BuildXStateOfDate(*data_, kDay.addDays(-1), 0, 0, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(textOf(parts.front()).contains("X-State"));
    EXPECT_TRUE(textOf(parts.back()).contains("0.00"));
    EXPECT_FALSE(textOf(parts.back()).contains(GetCaption(631)));
}

VELDESK_INSTANTIATE_ENGINES(SalesXStateTest);

namespace {
class SalesXStatePlanTest : public ChainTest {};
}  // namespace

TEST_P(SalesXStatePlanTest, TheXStateOfADateReadsThatDateOnly) {
    const bool postgres = data_->dialect().isPostgres();
    const QRegularExpression history(QStringLiteral("\\b(BookedPayments|Orders|OrdersList)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression fullScan(QStringLiteral("^SCAN (\"?)(BookedPayments|Orders|OrdersList|b|o|l|B|L|O)\\1\\b|"
                                                     "Seq Scan on (bookedpayments|orders|orderslist)\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
    const QDate day = today().addDays(-3);
    for (const int cashOpening : {0, 1}) {
        SCOPED_TRACE(cashOpening);
        StatementRecorder seen([&](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && history.match(sql).hasMatch(); });
        const std::vector<TicketLayout> parts = BuildXStateOfDate(*data_, day, 0, 0, cashOpening);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_TRUE(textOf(parts.back()).contains(GetCaption(631))) << "the chain's bar sells dishes";
        const std::vector<StatementPlan> plans = seen.plans(data_->database(), postgres);
        ASSERT_GE(plans.size(), 3u);
        for (const StatementPlan& p : plans)
            for (const QString& line : p.lines)
                EXPECT_FALSE(fullScan.match(line.trimmed()).hasMatch()) << (p.sql + "\n  " + p.lines.join("\n  ")).toStdString();
    }
}

VELDESK_INSTANTIATE_ENGINES(SalesXStatePlanTest);
