// The bookkeeping-number totals on a small club on both engines: the figures worked out by hand
// where they show a rule, and every figure of every listed number set beside statements of the
// test's own (one per kind of booking, written as a bookkeeper reads them); and the page's
// statements' plans on a club's worth of payments.
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/vat_split.h"
#include "statistics/sales_bookkeeping.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <map>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCash = 1;
constexpr int kOnAccount = 61;  // a method whose own number is a credit account
constexpr int kMonthly = 3;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

const BkNrRow* rowOf(const std::vector<BkNrRow>& rows, int id) {
    for (const BkNrRow& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

class SalesBookkeepingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The club's own methods and numbers, none of those a new club starts with.
        execSql(d(), "DELETE FROM PaymentMethods");
        execSql(d(), "DELETE FROM BookedKeepNo");
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type, Deleted) VALUES (7000, 'Bar', 0, ?), (7050, 'Shop', 0, ?), "
                     "(7100, 'Memberships', 0, ?), (7200, 'Inscriptions', 0, ?), (7210, 'Inscriptions, second part', 0, ?), "
                     "(7300, 'Courts', 0, ?), (7400, 'Club card', 0, ?), (7500, 'Minutes', 0, ?), (8000, 'Cash', 0, ?), "
                     "(8100, 'Debtors', 1, ?), (9000, 'Unused', 0, ?), (9100, 'Gone', 0, ?)",
                {false, false, false, false, false, false, false, false, false, false, false, true});
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, Type, BkNr, BkNrBy) VALUES (1, 'Cash', 0, 8000, 8000), (2, 'Club card', 0, 7400, 8000), "
                     "(3, 'Monthly', 0, 8000, 8000), (11, 'Minutes', 1, 7500, 8000), (61, 'On account', 0, 8100, 8100), "
                     "(777, 'Basket', 0, 8000, 8000)");
        execSql(d(), "INSERT INTO Products (ID, Type, Name, BkNr) VALUES (1, 1, 'Cola', 7000), (2, 1, 'Shirt', 7050), (3, 1, 'Loose', 9100)");
        // Order 1: 30.00 paid through the credit method. Order 2: 15.00, 5.00 in cash and 10.00 on
        // the basket. Order 3: sold at point of sale 2, paid on the 5th.
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT) VALUES (1, 5, '2024-03-04', 30), (2, 5, '2024-03-05', 15), "
                     "(3, 5, '2024-03-04', 12.10)");
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, PriceExclVAT, VAT, VATproc, Pos) VALUES "
                     "(1, 1, 20, 16.53, 3.47, 21, 1), (1, 2, 10, 8.26, 1.74, 21, 1), (2, 1, 10, 8.26, 1.74, 21, 1), (2, 2, 5, 4.13, 0.87, 21, 1), "
                     "(3, 1, 12.10, 10, 2.10, 21, 2)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent, BkNr, BookNr3) VALUES (1, 'Year', 21, 7200, 7210), (2, 'Open', 21, 7200, 0)");
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, PriceInclVat, AmountInclVat1, AmountInclVat2, VATPercent, VAT1) VALUES "
                     "(1, 1, 5, 300, 100, 400, 21, 6), (2, 2, 5, 300, 100, 400, 21, 6)");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (1, 'Gold', 21, 7100)");
        execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID) VALUES (1, 1, 5)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent, BookKeepNo) VALUES (1, 'Court', 9, 7300)");

        const QVariant none;
        // type, subsOrderNo, date, incl, excl, paid, method, period, bkNr, pos, province
        payment(ptPRODUCT, 1, "2024-03-04", "30", "24.79", "30", kOnAccount, none, 0, 1);
        payment(ptPRODUCT, 2, "2024-03-05", "15", "12.39", "5", kCash, none, 0, 1);
        payment(ptPRODUCT, 2, "2024-03-05", "15", "12.39", "10", kPaymentMethodBasket, none, 0, 1);
        payment(ptPRODUCT, 3, "2024-03-05", "12.10", "10", "12.10", kCash, none, 0, 2);
        payment(ptINSCRIPTION, 1, "2024-03-04", "100", "82.64", "100", kCash, 2, 7200, 1);      // 75 / 25
        payment(ptINSCRIPTION, 2, "2024-03-04", "40", "33.06", "40", kCash, QVariant(), 7200, 1);  // period empty: 30 / none
        payment(ptINSCRIPTION, 1, "2024-03-05", "50", "41.32", "50", kCash, 0, 7200, 1);         // at once
        payment(ptINSCRIPTION, 1, "2024-03-05", "0", "0", "10", kCash, 0, 7200, 1);              // no price: adds nothing
        payment(ptMEMBERSHIP, 1, "2024-03-04", "121", "100", "121", kOnAccount, none, 7100, 1);
        payment(ptMEMBERSHIP, 1, "2024-03-05", "60.50", "50", "60.50", kMonthly, none, 7100, 1);
        payment(4, 1, "2024-03-05", "10.60", "10", "10.60", kCash, none, 7200, 1);  // a day sale on inscription type 1
        payment(ptRESERVATION, 1, "2024-03-05", "20", "18.35", "20", kCash, none, 7300, 1);
        payment(ptRESERVATION, 1, "2024-03-05", "-5", "-4.59", "-5", kOnAccount, none, 7300, 1);  // given back: revenue only
        payment(cCARD, 0, "2024-03-04", "50", "50", "50", kCash, none, 0, 1);
        payment(cMINCARD, 0, "2024-03-05", "15", "15", "15", kCash, none, 0, 1);
        payment(ptMEMBERSHIP, 1, "2024-03-05", "30", "24.79", "30", kCash, none, 7100, 1, 2);  // province 2
        payment(ptMEMBERSHIP, 1, "2024-02-01", "99", "81.82", "99", kCash, none, 7100, 1);     // before the period
    }
    void payment(int type, int subsOrderNo, const char* date, const char* incl, const char* excl, const char* paid, int method, QVariant period,
                 int bkNr, int pos, int province = 1) {
        const Money in = m(incl), ex = m(excl);
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountExclVat, AmountVAT, AmountPaid, "
                     "PaymentMethod, PeriodVisit, BkNr, Pos, Province, PaymentStatus, UserID) VALUES (5, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)",
                {type, subsOrderNo, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), in.toVariant(), ex.toVariant(), (in - ex).toVariant(),
                 m(paid).toVariant(), method, period, bkNr, pos, province});
    }
    static SalesStatFilter march() {
        SalesStatFilter f;
        f.singleDate = false;
        f.date = QDate(2024, 3, 4);
        f.from = QDate(2024, 3, 1);
        f.to = QDate(2024, 3, 31);
        return f;
    }
    // A compute: both sides read at once; or the revenue side alone (the day state).
    std::vector<BkNrRow> compute(const SalesStatFilter& f, bool dayState = false, bool credit = true) {
        BkNrResults r;
        ReadBkNrCardNumbers(d(), r);
        if (credit && !dayState)
            OpenBkNrPageQueries(d(), f, r);
        else
            OpenBkNrQueries(d(), f, dayState, r);
        return ShownBkNrRows(d(), r);
    }

    // ---- The test's own reading: one statement per kind of booking, March 2024 ----
    QString march_ = QStringLiteral(" AND b.\"date\" >= '2024-03-01' AND b.\"date\" <= '2024-03-31'");
    void grouped(BkNrFamily& into, const QString& sql, bool withVat = false) {
        QSqlQuery q = execSql(d(), sql + march_ + QStringLiteral(" GROUP BY 1"));
        while (q.next()) {
            if (q.value(0).isNull()) continue;
            BkNrAmounts& a = into[q.value(0).toInt()];
            a.total = Money::fromDouble(q.value(1).toDouble());
            a.excl = Money::fromDouble(q.value(2).toDouble());
            if (withVat) a.vat = Money::fromDouble(q.value(3).toDouble());
        }
    }
    void received(BkNrReceived& into, const QString& sql) {
        QSqlQuery q = execSql(d(), sql + march_ + QStringLiteral(" GROUP BY 1"));
        while (q.next()) into[q.value(0).toInt()] = Money::fromDouble(q.value(1).toDouble());
    }
    BkNrResults independent() {
        BkNrResults r;
        r.clubCardBkNr = scalar(d(), "SELECT BkNr FROM PaymentMethods WHERE ID = 2").toInt();
        r.minutesCardBkNr = scalar(d(), "SELECT MIN(BkNr) FROM PaymentMethods WHERE ID > 10 AND Type = 1").toInt();
        const QString lines = QStringLiteral("FROM Orders O, OrdersList L, Products P, BookedPayments b WHERE O.OrderNo = L.OrderNo AND P.ID = L.ProductsNo "
                                             "AND b.SubsOrderNo = O.OrderNo AND b.Type = 0 AND b.AmountInclVat <> 0");
        const QString share = QStringLiteral(" * 1.0 * b.AmountPaid / b.AmountInclVat)");
        const QString credit = QStringLiteral(" AND b.PaymentMethod IN (SELECT pm.ID FROM PaymentMethods pm, BookedKeepNo bn WHERE bn.ID = pm.BkNrBy "
                                              "AND bn.Type = 1) AND b.AmountPaid > 0");
        const QString prod = QStringLiteral("SELECT P.BkNr, SUM(L.PriceInclVAT") + share + QStringLiteral(", SUM(L.PriceExclVAT") + share +
                             QStringLiteral(", SUM(L.VAT") + share + QLatin1Char(' ') + lines;
        grouped(r.revenue.products, prod + QStringLiteral(" AND b.PaymentMethod <> 777"), true);
        grouped(r.credit.products, prod + credit, true);
        const QString ins = QStringLiteral(" FROM BookedPayments b, Inscriptions i, InscrTypes it WHERE i.ID = b.SubsOrderNo AND it.ID = i.SubscrID "
                                           "AND b.Type = 1 AND b.AmountPaid <> 0 AND b.AmountInclVat <> 0");
        const QString atOnce = QStringLiteral("SELECT b.BkNr, SUM(b.AmountPaid), SUM(b.AmountPaid * 1.0 * b.AmountExclVat / b.AmountInclVat)");
        grouped(r.revenue.inscriptions, atOnce + ins + QStringLiteral(" AND b.PeriodVisit = 0"));
        grouped(r.credit.inscriptions, atOnce + ins + credit);
        grouped(r.revenue.inscriptionsPart1, QStringLiteral("SELECT it.BkNr, SUM(b.AmountPaid * 1.0 * i.PriceInclVat / i.AmountInclVat2), "
                                                            "SUM(b.AmountPaid * i.PriceInclVat * 100.0 / (100 + i.VATPercent) / i.AmountInclVat2)") +
                                                 ins + QStringLiteral(" AND COALESCE(b.PeriodVisit, 1) > 0 AND it.BkNr > 0"));
        grouped(r.revenue.inscriptionsPart2, QStringLiteral("SELECT it.BookNr3, SUM(b.AmountPaid * 1.0 * i.AmountInclVat1 / i.AmountInclVat2), "
                                                            "SUM(b.AmountPaid * i.AmountInclVat1 * 100.0 / (100 + i.VAT1) / i.AmountInclVat2)") +
                                                 ins + QStringLiteral(" AND COALESCE(b.PeriodVisit, 1) > 0 AND it.BookNr3 > 0"));
        const QString plain = QStringLiteral(", SUM(b.AmountPaid), SUM(b.AmountPaid * 1.0 * b.AmountExclVat / b.AmountInclVat) FROM BookedPayments b, ");
        const QString priced = QStringLiteral(" AND b.AmountPaid <> 0 AND b.AmountInclVat <> 0");
        const QString ms = QStringLiteral("SELECT mt.BkNr") + plain + QStringLiteral("MemberShips m, MShipsTypes mt WHERE b.Type = 3 AND m.ID = b.SubsOrderNo "
                                                                                     "AND mt.ID = m.MShipID") + priced;
        grouped(r.revenue.memberships, ms);
        grouped(r.credit.memberships, ms + credit);
        const QString day = QStringLiteral("SELECT it.BkNr") + plain + QStringLiteral("InscrTypes it WHERE b.Type = 4 AND it.ID = b.SubsOrderNo") + priced;
        grouped(r.revenue.daySales, day);
        grouped(r.credit.daySales, day + credit);
        const QString res = QStringLiteral("SELECT R.BookKeepNo") + plain + QStringLiteral("Resourses R WHERE b.Type = 5 AND R.ID = b.SubsOrderNo") + priced;
        grouped(r.revenue.reservations, res);
        grouped(r.credit.reservations, res + credit);
        const auto card = [this](int type, const QString& more) -> std::optional<Money> {
            const QVariant v = scalar(d(), QStringLiteral("SELECT SUM(b.AmountPaid) FROM BookedPayments b WHERE b.Type = %1").arg(type) + more + march_);
            if (v.isNull()) return std::nullopt;
            return Money::fromDouble(v.toDouble());
        };
        r.revenue.clubCard = card(cCARD, {});
        r.credit.clubCard = card(cCARD, credit);
        r.revenue.minutesCard = card(cMINCARD, {});
        r.credit.minutesCard = card(cMINCARD, credit);
        const QString by = QStringLiteral("SELECT pm.BkNrBy, SUM(b.AmountPaid) FROM BookedPayments b, PaymentMethods pm WHERE pm.ID = b.PaymentMethod "
                                          "AND b.Type <> 0");
        received(r.revenue.paidBy, by);
        received(r.credit.paidBy, by + credit);
        const QString byLines = QStringLiteral("SELECT pm.BkNrBy, SUM(L.PriceInclVAT * 1.0 * b.AmountPaid / b.AmountInclVat) FROM Orders O, OrdersList L, "
                                               "BookedPayments b, PaymentMethods pm WHERE O.OrderNo = L.OrderNo AND b.SubsOrderNo = O.OrderNo "
                                               "AND pm.ID = b.PaymentMethod AND b.Type = 0 AND b.AmountInclVat <> 0");
        received(r.revenue.paidByProducts, byLines);
        received(r.credit.paidByProducts, byLines + credit);
        return r;
    }
};

std::string figures(const BkNrRow& r) {
    const auto o = [](const std::optional<Money>& v) { return v ? FormatMoney(*v) : QStringLiteral("-"); };
    return QStringLiteral("%1: %2 %3 %4 | %5 %6 %7 | %8 %9 %10 | %11 %12 %13")
        .arg(r.id)
        .arg(FormatMoney(r.paid), FormatMoney(r.excl), FormatMoney(r.vat), FormatMoney(r.paidNeg), FormatMoney(r.exclNeg), FormatMoney(r.vatNeg),
             FormatMoney(r.paidTot), FormatMoney(r.exclTot), FormatMoney(r.vatTot))
        .arg(o(r.pmPaid), o(r.pmPaidNeg), FormatMoney(r.pmPaidTot))
        .toStdString();
}

}  // namespace

// Every figure of every listed number beside the test's own statements; the numbers used by
// nothing, deleted or used only before the period are not listed.
TEST_P(SalesBookkeepingTest, EveryFigureAgreesWithTheBookingsOfEachKind) {
    const std::vector<BkNrRow> rows = compute(march());
    const BkNrResults expected = independent();
    std::vector<std::string> got, want;
    for (const BkNrRow& r : rows) got.push_back(figures(r));
    for (const BookkeepingNumber& n : ListBookkeepingNumbers(d())) {
        const BkNrRow r = CombineBkNrRow(n, expected);
        if (r.shown()) want.push_back(figures(r));
    }
    EXPECT_EQ(got, want);
    // The sides read one after the other give the same.
    BkNrResults apart;
    ReadBkNrCardNumbers(d(), apart);
    OpenBkNrQueries(d(), march(), false, apart);
    OpenBkNrCreditQueries(d(), march(), apart);
    std::vector<std::string> separately;
    for (const BkNrRow& r : ShownBkNrRows(d(), apart)) separately.push_back(figures(r));
    EXPECT_EQ(separately, got);
    std::vector<int> ids;
    for (const BkNrRow& r : rows) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{7000, 7050, 7100, 7200, 7210, 7300, 7400, 7500, 8000, 8100}));
}

// The rules the figures show, worked out by hand.
TEST_P(SalesBookkeepingTest, TheSharesOfEachBookingByHand) {
    const std::vector<BkNrRow> rows = compute(march());
    // Order 1 (20 + 10) through the credit method, order 2's 5.00 in cash (10 / 5 of 15), the
    // basket's 10.00 no revenue, order 3 at point of sale 2.
    const BkNrRow* bar = rowOf(rows, 7000);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->paid, m("20") + m("3.33") + m("12.10"));
    EXPECT_EQ(bar->paidNeg, m("-20"));
    const BkNrRow* shop = rowOf(rows, 7050);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->paid, m("11.67"));
    EXPECT_EQ(shop->paidNeg, m("-10"));
    // 75 of the period payment on the type's number and 25 on its second; the type without a
    // second number books its share nowhere; 50 paid at once; the payment without a price adds
    // nothing; the day sale on the type's number. Each kind's excl is rounded once, on its sum
    // (75 and 30 at 21 %: 86.78).
    const BkNrRow* ins = rowOf(rows, 7200);
    ASSERT_TRUE(ins);
    EXPECT_EQ(ins->paid, m("75") + m("30") + m("50") + m("10.60"));
    EXPECT_EQ(ins->excl, m("86.78") + m("41.32") + m("10"));
    const BkNrRow* second = rowOf(rows, 7210);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->paid, m("25"));
    EXPECT_EQ(second->excl, m("23.58"));
    // The membership on account: paid, minus paid, nothing in all.
    const BkNrRow* ms = rowOf(rows, 7100);
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->paid, m("121") + m("60.50") + m("30"));
    EXPECT_EQ(ms->paidNeg, m("-121"));
    EXPECT_EQ(ms->paidTot, m("90.50"));
    // What was given back through the credit method is revenue, not credit.
    const BkNrRow* courts = rowOf(rows, 7300);
    ASSERT_TRUE(courts);
    EXPECT_EQ(courts->paid, m("15"));
    EXPECT_EQ(courts->paidNeg, Money());
    EXPECT_EQ(rowOf(rows, 7400)->paid, m("50"));
    EXPECT_EQ(rowOf(rows, 7500)->paid, m("15"));
    // Received: every payment but those on account (products in full: the basket's too).
    const BkNrRow* cash = rowOf(rows, 8000);
    ASSERT_TRUE(cash);
    EXPECT_EQ(*cash->pmPaid, m("5") + m("10") + m("12.10") + m("100") + m("40") + m("50") + m("10") + m("60.50") + m("10.60") + m("20") + m("50") +
                                 m("15") + m("30"));
    EXPECT_FALSE(cash->pmPaidNeg);
    const BkNrRow* debtors = rowOf(rows, 8100);
    ASSERT_TRUE(debtors);
    EXPECT_EQ(*debtors->pmPaid, m("121") + m("-5") + m("30"));
    EXPECT_EQ(*debtors->pmPaidNeg, m("-151"));
    EXPECT_EQ(debtors->pmPaidTot, m("-5"));
}

// The product share is the ledger's: each line of a sale takes its part of the payment, to the
// cent, as PaidShareOfLines gives it.
TEST_P(SalesBookkeepingTest, TheProductShareIsTheLedgers) {
    SalesStatFilter f = march();
    f.singleDate = true;
    f.date = QDate(2024, 3, 5);
    f.pos = 1;
    BkNrResults r;
    OpenBkNrQueries(d(), f, false, r);
    const std::vector<InclVatSplit> shares = PaidShareOfLines(m("5"), m("15"), {{m("8.26"), m("1.74"), m("10")}, {m("4.13"), m("0.87"), m("5")}});
    ASSERT_EQ(r.revenue.products.count(7000), 1u);
    EXPECT_EQ(r.revenue.products[7000].total, shares[0].incl);
    EXPECT_EQ(r.revenue.products[7000].excl, shares[0].excl);
    EXPECT_EQ(r.revenue.products[7000].vat, shares[0].vat);
    EXPECT_EQ(r.revenue.products[7050].total, shares[1].incl);
    EXPECT_EQ(r.revenue.products[7050].vat, shares[1].vat);
    // The line of point of sale 2 is not chosen.
    EXPECT_EQ(r.revenue.paidByProducts[8000], m("15"));
}

// Awkward spreads to the cent as the ledger makes them: thirds, a payment of the sale's lines
// whole, lines adding up to nothing, a sale without a price, a part given back, a second
// payment of the same sale, lines not adding up to the sale's price. Between the sales, and
// among the runs of order numbers the lines are read by, sales paid on another day add nothing.
TEST_P(SalesBookkeepingTest, EverySpreadIsTheLedgers) {
    execSql(d(), "DELETE FROM BookedPayments");
    execSql(d(), "DELETE FROM OrdersList");
    execSql(d(), "DELETE FROM Orders");
    struct Sale {
        std::vector<InclVatSplit> lines;  // excl, vat, incl
        std::vector<std::pair<const char*, const char*>> payments;  // paid, price
    };
    const auto line = [](const char* incl, const char* vat) { return InclVatSplit{m(incl) - m(vat), m(vat), m(incl)}; };
    const std::vector<Sale> sales{
        {{line("10", "1.74"), line("10", "1.74"), line("10", "1.74")}, {{"10", "30"}, {"20", "30"}}},
        {{line("12.10", "2.10"), line("5.45", "0.45")}, {{"17.55", "17.55"}}},
        {{line("5", "0.87"), line("-5", "-0.87")}, {{"3", "3"}}},
        {{line("9.99", "1.73"), line("0.01", "0")}, {{"0.05", "0"}}},
        {{line("7.77", "1.35"), line("3.33", "0.58")}, {{"-4.44", "11.10"}, {"0.01", "11.10"}}},
        {{line("1", "0.17"), line("1", "0.17"), line("1", "0.17")}, {{"2.5", "2.5"}}},
    };
    Money revenue, revenueVat, received;
    int order = 10;
    for (const Sale& sale : sales) {
        order = &sale == &sales.back() ? 100000 : order + 2;
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate) VALUES (?, 5, '2024-03-04')", {order});
        // The next order number: a sale paid on the 5th.
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate) VALUES (?, 5, '2024-03-05')", {order + 1});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, PriceExclVAT, VAT, VATproc, Pos) VALUES (?, 1, 99.99, 82.64, 17.35, 21, 1)",
                {order + 1});
        payment(ptPRODUCT, order + 1, "2024-03-05", "99.99", "0", "99.99", kCash, QVariant(), 0, 1);
        for (const InclVatSplit& l : sale.lines)
            execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, PriceExclVAT, VAT, VATproc, Pos) VALUES (?, 1, ?, ?, ?, 21, 1)",
                    {order, l.incl.toVariant(), l.excl.toVariant(), l.vat.toVariant()});
        for (const auto& [paid, price] : sale.payments) {
            payment(ptPRODUCT, order, "2024-03-04", price, "0", paid, kCash, QVariant(), 0, 1);
            for (const InclVatSplit& s : PaidShareOfLines(m(paid), m(price), sale.lines)) {
                revenue += s.incl;
                revenueVat += s.vat;
                received += s.incl;
            }
        }
    }
    SalesStatFilter f;
    f.date = QDate(2024, 3, 4);
    BkNrResults r;
    OpenBkNrPageQueries(d(), f, r);
    ASSERT_EQ(r.revenue.products.size(), 1u);
    EXPECT_EQ(r.revenue.products[7000].total, revenue);
    EXPECT_EQ(r.revenue.products[7000].vat, revenueVat);
    EXPECT_EQ(r.revenue.products[7000].excl, revenue - revenueVat);
    EXPECT_EQ(r.revenue.paidByProducts[8000], received);
}

// Sales given back long after, far apart in their order numbers (more of them than the runs the
// lines are read by), count as those sold together: each sale's lines whatever the runs.
TEST_P(SalesBookkeepingTest, SalesFarApartCountLikeOthers) {
    execSql(d(), "DELETE FROM BookedPayments");
    execSql(d(), "DELETE FROM OrdersList");
    execSql(d(), "DELETE FROM Orders");
    Money revenue, revenueVat;
    for (int i = 1; i <= 40; ++i) {
        const int order = i * 1000;
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate) VALUES (?, 5, '2020-01-01')", {order});
        // Between them, a sale paid on another day.
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate) VALUES (?, 5, '2020-01-01')", {order + 500});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, PriceExclVAT, VAT, VATproc, Pos) VALUES "
                     "(?, 1, 10, 8.26, 1.74, 21, 1), (?, 2, 5, 4.13, 0.87, 21, 1), (?, 1, 7, 5.79, 1.21, 21, 1)",
                {order, order, order + 500});
        payment(ptPRODUCT, order + 500, "2024-03-05", "7", "5.79", "7", kCash, QVariant(), 0, 1);
        payment(ptPRODUCT, order, "2024-03-04", "15", "12.39", "-4", kCash, QVariant(), 0, 1);
        const std::vector<InclVatSplit> lines{{m("8.26"), m("1.74"), m("10")}, {m("4.13"), m("0.87"), m("5")}};
        const std::vector<InclVatSplit> shares = PaidShareOfLines(m("-4"), m("15"), lines);
        revenue += shares[0].incl;
        revenueVat += shares[0].vat;
    }
    SalesStatFilter f;
    f.date = QDate(2024, 3, 4);
    BkNrResults r;
    OpenBkNrPageQueries(d(), f, r);
    EXPECT_EQ(r.revenue.products[7000].total, revenue);
    EXPECT_EQ(r.revenue.products[7000].vat, revenueVat);
    EXPECT_EQ(r.revenue.products[7050].total, m("-4") * 40 - revenue);
}

// The choices: a period's day state covers the one date, by the sale's date for products; the
// monthly payments and the province.
TEST_P(SalesBookkeepingTest, TheChoicesOfTheFilter) {
    {
        SCOPED_TRACE("day state with a period chosen: the 4th only");
        SalesStatFilter f = march();
        f.user = 2;  // the products are the user's always, the rest not in the day state
        const std::vector<BkNrRow> rows = compute(f, true, false);
        EXPECT_FALSE(rowOf(rows, 7000));  // no product payment of user 2
        ASSERT_TRUE(rowOf(rows, 7200));
        EXPECT_EQ(rowOf(rows, 7200)->paid, m("75") + m("30"));
        EXPECT_EQ(rowOf(rows, 7400)->paid, m("50"));
        EXPECT_FALSE(rowOf(rows, 7500));
        f.user = kNothingChosen;
        const std::vector<BkNrRow> all = compute(f, true, false);
        // Order 3 was sold on the 4th and paid on the 5th: the day of its sale, with order 1.
        EXPECT_EQ(rowOf(all, 7000)->paid, m("20") + m("12.10"));
        EXPECT_EQ(rowOf(all, 7000)->paidNeg, Money());  // the credit side is not read
    }
    {
        SCOPED_TRACE("monthly payments left out of the revenue");
        SalesStatFilter f = march();
        f.leaveOutMonthly = true;
        const std::vector<BkNrRow> rows = compute(f);
        EXPECT_EQ(rowOf(rows, 7100)->paid, m("121") + m("30"));
        EXPECT_EQ(rowOf(rows, 7100)->paidNeg, m("-121"));
    }
    {
        SCOPED_TRACE("province 2");
        SalesStatFilter f = march();
        f.province = 2;
        const std::vector<BkNrRow> rows = compute(f);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, 7100);
        EXPECT_EQ(rows[0].paid, m("30"));
        EXPECT_EQ(rows[1].id, 8000);
        EXPECT_EQ(*rows[1].pmPaid, m("30"));
    }
    {
        SCOPED_TRACE("the point of sale of the line for the revenue, of the payment for the credit");
        SalesStatFilter f = march();
        f.pos = 2;
        const std::vector<BkNrRow> rows = compute(f);
        ASSERT_TRUE(rowOf(rows, 7000));
        EXPECT_EQ(rowOf(rows, 7000)->paid, m("12.10"));
        EXPECT_EQ(rowOf(rows, 7000)->paidNeg, Money());
        EXPECT_FALSE(rowOf(rows, 7200));
    }
    {
        SCOPED_TRACE("the basket's sale is the basket method's money received, never revenue");
        SalesStatFilter f = march();
        f.paymentMethod = kPaymentMethodBasket;
        const std::vector<BkNrRow> rows = compute(f);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].id, 8000);
        EXPECT_EQ(*rows[0].pmPaid, m("10"));
    }
}

// With Quikfit the product payments count on their own numbers as booked, and a reservation's
// resource is found through its booking line.
TEST_P(SalesBookkeepingTest, QuikfitBooksProductsOnTheBookingsNumber) {
    execSql(d(), "UPDATE BookedPayments SET BkNr = 7050 WHERE Type = 0");
    execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent, BookKeepNo) VALUES (2, 'Hall', 9, 7000)");
    execSql(d(), "INSERT INTO ReservDetails (ID, ResID) VALUES (1, 2)");
    BkNrResults r;
    OpenBkNrPageQueries(d(), march(), r, {}, true);
    ASSERT_EQ(r.revenue.products.size(), 1u);
    EXPECT_EQ(r.revenue.products[7050].total, m("30") + m("5") + m("12.10"));
    EXPECT_EQ(r.revenue.products[7050].excl, m("24.79") + m("12.39") + m("10"));
    ASSERT_EQ(r.credit.products.size(), 1u);
    EXPECT_EQ(r.credit.products[7050].total, m("30"));
    EXPECT_EQ(r.revenue.reservations[7000].total, m("15"));
    EXPECT_EQ(r.revenue.reservations.count(7300), 0u);
    // Money received through the methods is counted over the lines as without it.
    EXPECT_EQ(r.revenue.paidByProducts[8000], m("5") + m("10") + m("12.10"));
}

TEST_P(SalesBookkeepingTest, TheCardNumbersAreTheirMethods) {
    BkNrResults r;
    ReadBkNrCardNumbers(d(), r);
    EXPECT_EQ(r.clubCardBkNr, 7400);
    EXPECT_EQ(r.minutesCardBkNr, 7500);
    execSql(d(), "DELETE FROM PaymentMethods WHERE ID IN (2, 11)");
    ReadBkNrCardNumbers(d(), r);
    EXPECT_EQ(r.clubCardBkNr, 0);
    EXPECT_EQ(r.minutesCardBkNr, 0);
}

// A number's amount without VAT is rounded once, over all its bookings: two payments of 0.01
// whose part without VAT is 0.00254 each (through two methods, so the database gives two
// groups) come to 0.00508, 0.01, not to twice 0.0025 rounded to 0.00.
TEST_P(SalesBookkeepingTest, ANumbersAmountWithoutVatIsRoundedOnce) {
    payment(ptMEMBERSHIP, 1, "2024-04-02", "1000", "254", "0.01", kCash, QVariant(), 7100, 1);
    payment(ptMEMBERSHIP, 1, "2024-04-02", "1000", "254", "0.01", kOnAccount, QVariant(), 7100, 1);
    SalesStatFilter f;
    f.date = QDate(2024, 4, 2);
    BkNrResults r;
    OpenBkNrQueries(d(), f, false, r);
    const std::vector<BkNrRow> rows = ShownBkNrRows(d(), r);
    const BkNrRow* gold = rowOf(rows, 7100);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->paid, m("0.02"));
    EXPECT_EQ(gold->excl, m("0.01"));
    EXPECT_EQ(gold->vat, m("0.01"));
}

VELDESK_INSTANTIATE_ENGINES(SalesBookkeepingTest);

// On a club's worth of payments, orders and lines: the page's statements find the payments by
// date, sales day or sale, and the sales' lines by runs of their order numbers, on either engine;
// a fixed number of statements whatever is chosen.
class SalesBookkeepingPlanTest : public DataTest {
protected:
    bool postgres() const { return GetParam() == Engine::PostgreSQL; }
    QString series(const char* insert, int n, const QString& select) const {
        if (postgres()) return QStringLiteral("%1 %2 FROM generate_series(1, %3) AS n(x)").arg(QLatin1String(insert), select).arg(n);
        return QStringLiteral("%1 WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %3) %2 FROM n")
            .arg(QLatin1String(insert), select)
            .arg(n);
    }
    QString day(const QString& days) const {
        return postgres() ? QStringLiteral("(DATE '2000-01-01' + (%1))").arg(days) : QStringLiteral("date('2000-01-01', (%1) || ' days')").arg(days);
    }
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type) VALUES (8000, 'Cash', 0), (8100, 'Refunds', 1), (7000, 'Sales', 0)");
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, BkNr, BkNrBy) VALUES (60, 'Cash desk', 8000, 8000), (61, 'Refund', 8100, 8100)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent, BkNr, BookNr3) VALUES (1, 'Year', 21, 7000, 7000), (2, 'Month', 21, 7000, 0)");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (1, 'Gold', 21, 7000)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent, BookKeepNo) VALUES (1, 'Court', 9, 7000)");
        execSql(d(), series("INSERT INTO Products (ID, Type, Name, BkNr)", 50, "SELECT x, 1, 'P' || x, 7000"));
        execSql(d(), series("INSERT INTO MemberShips (ID, MShipID, ClientID)", 6000, "SELECT x, 1, x % 2000"));
        execSql(d(), series("INSERT INTO Inscriptions (ID, ClientID, SubscrID, PriceInclVat, AmountInclVat1, AmountInclVat2)", 6000,
                            "SELECT x, 1 + x % 2000, 1 + x % 2, 100, 20, 120"));
        execSql(d(), series("INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT)", 10000,
                            QStringLiteral("SELECT x, x % 2000, %1, 10").arg(day("x % 3000"))));
        execSql(d(), series("INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT, VATproc, Pos)", 20000,
                            "SELECT 1 + x % 10000, 1 + x % 50, 5, 21, 1 + x % 3"));
        execSql(d(), series("INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentStatus, "
                            "PaymentMethod, UserID, Pos, Salesday, PeriodVisit)",
                            30000,
                            QStringLiteral("SELECT x % 2000, x % 7, 1 + x % 6000, %1, 10, 10, 1, 60 + x % 2, 1 + x % 5, 1 + x % 3, x / 10, x % 3")
                                .arg(day("x % 3000"))));
        gatherPlannerStatistics(d(), data_->dialect());
    }
};

TEST_P(SalesBookkeepingPlanTest, NoStatementReadsAWholeTableOfPaymentsOrOrderLines) {
    SalesStatFilter oneDay;
    oneDay.date = QDate(2004, 3, 5);
    SalesStatFilter month;
    month.singleDate = false;
    month.date = QDate(2004, 3, 5);
    month.from = QDate(2004, 3, 1);
    month.to = QDate(2004, 3, 31);
    month.user = 2;
    month.pos = 1;
    month.inscriptionType = 1;
    SalesStatFilter cashDay;
    cashDay.cashDayOnly = true;
    cashDay.salesDay = 120;
    cashDay.date = QDate(2000, 1, 1).addDays(1204);
    StatementRecorder seen([](const QString& sql) {
        return (sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || sql.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive)) &&
               !sql.contains("Captions");
    });
    size_t rows = 0;
    for (const SalesStatFilter& f : {oneDay, month, cashDay}) {
        for (const bool dayState : {false, true}) {
            BkNrResults r;
            ReadBkNrCardNumbers(d(), r);
            if (dayState)
                OpenBkNrQueries(d(), f, true, r);
            else
                OpenBkNrPageQueries(d(), f, r);
            rows += ShownBkNrRows(d(), r).size();
        }
    }
    EXPECT_GT(rows, 0u);
    // The card numbers, the other kinds, the products' numbers, the product payments, their
    // lines and the numbers: six for a compute and six for a day state.
    ASSERT_EQ(seen.size(), 3u * (6 + 6));
    const QStringList scans = fullScans(seen.plans(d(), postgres()), QStringLiteral("BookedPayments|OrdersList|b|l"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SalesBookkeepingPlanTest);
