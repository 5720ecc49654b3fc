// The X and Z report data: which sales and payments become rows, with which amounts, for which
// sales days, and the debit flag that splits the reports' brutto and netto totals.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/lookups.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/xz_data.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

namespace {

const QDate kDay(2026, 5, 4);
constexpr int kCard = 10;         // bookkeeping number of Type 0: debit
constexpr int kVoucher = 11;      // bookkeeping number of Type 1: no debit
constexpr int kLostLedger = 12;   // a bookkeeping number that does not exist

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class XZDataTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna')");
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Type) VALUES (8000, 0), (8001, 0), (8002, 1)");
        setFixedPayMethod(d(), 1, "cash");
        setFixedPayMethod(d(), 2, "club card", {{"BkNr", 8000}});
        setFixedPayMethod(d(), 10, "Card", {{"BkNr", 8001}});
        setFixedPayMethod(d(), 11, "Voucher", {{"BkNr", 8002}});
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, BkNr) VALUES (12, 'Old', 9999)");
        execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (4, 'Drinks')");
        execSql(d(), "INSERT INTO Products (ID, Type, Name, Dish) VALUES (20, 4, 'Cola', true)");
    }
    void order(int orderNo, const QDate& day, int salesDay, bool takeAway = false) {
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, SalesDay, POS, TakeAway) VALUES (?, ?, ?, 3, ?)",
                {orderNo, day, salesDay, takeAway ? 1 : 0});
    }
    void line(int orderNo, int product, const char* name, double qty, const char* excl, const char* vat, const char* incl, int salesDay,
              int kitchenGroup = 0) {
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, KitchenGroup, SalesDay) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {orderNo, product, name, qty, m(excl).toVariant(), m(vat).toVariant(), m(incl).toVariant(), kitchenGroup, salesDay});
    }
    void payment(int type, int subsOrderNo, const char* name, const char* excl, const char* vat, const char* incl, const char* paid, int pm,
                 int salesDay, const QDate& day = kDay) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", SubsOrderNo, Name, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                     "PaymentMethod, Salesday, \"date\", Pos, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 3, 7)",
                {type, subsOrderNo, name, m(excl).toVariant(), m(vat).toVariant(), m(incl).toVariant(), m(paid).toVariant(), pm, salesDay, day});
    }
    static std::vector<const XZRow*> named(const XZData& data, const char* name) {
        std::vector<const XZRow*> out;
        for (const XZRow& r : data.rows)
            if (r.prodname == QString::fromLatin1(name)) out.push_back(&r);
        return out;
    }
};

}  // namespace

TEST_P(XZDataTest, AnOrderPaidHalfInCashHalfByCardGivesEachLineTwiceAtHalfItsAmounts) {
    order(100, kDay, 5, true);
    line(100, 20, "Cola", 2, "8.26", "1.74", "10.00", 5, 2);
    line(100, 999, "Gone", 1, "4.13", "0.87", "5.00", 5);  // its product was removed since
    payment(ptPRODUCT, 100, "Sale", "12.39", "2.61", "15.00", "7.50", pmCash, 5);
    payment(ptPRODUCT, 100, "Sale", "12.39", "2.61", "15.00", "7.50", kCard, 5);

    const XZData x = BuildXReportDataByPos(*data_, XZSalesDays::salesDay(5));
    ASSERT_EQ(x.rows.size(), 4u);
    const auto cola = named(x, "Cola");
    ASSERT_EQ(cola.size(), 2u);
    EXPECT_EQ(cola[0]->payMethod, pmCash);
    EXPECT_EQ(cola[1]->payMethod, kCard);
    EXPECT_EQ(cola[1]->pmName, QStringLiteral("Card"));
    EXPECT_EQ(cola[0]->pmName, GetPayMethodName(*data_, pmCash));
    for (const XZRow* r : cola) {
        EXPECT_EQ(r->excl, m("4.13"));
        EXPECT_EQ(r->vat, m("0.87"));
        EXPECT_EQ(r->incl, m("5.00"));
        EXPECT_EQ(r->type, 0);
        EXPECT_EQ(r->qty, 2);
        EXPECT_EQ(r->pos, 3);
        EXPECT_EQ(r->username, QStringLiteral("Anna"));
        EXPECT_EQ(r->selldate, kDay);
        EXPECT_EQ(r->takeAway, true);
        EXPECT_EQ(r->kitchenGroup, 2);
        EXPECT_EQ(r->prodType, 4);
        EXPECT_EQ(r->pTypeName, QStringLiteral("Drinks"));
        EXPECT_EQ(r->dish, true);
    }
    // Each payment's share of a line is split like the line, its VAT to the even cent (0.435);
    // a line whose product is gone has no product type or dish flag.
    const auto gone = named(x, "Gone");
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0]->excl, m("2.06"));
    EXPECT_EQ(gone[0]->vat, m("0.44"));
    EXPECT_EQ(gone[0]->incl, m("2.50"));
    EXPECT_FALSE(gone[0]->prodType.has_value());
    EXPECT_FALSE(gone[0]->dish.has_value());
    EXPECT_TRUE(gone[0]->pTypeName.isEmpty());
    EXPECT_EQ(x.bruttoIncl(), m("15.00"));

    // The day build: the same shares, without take-away and product type.
    const XZData day = BuildXReportDataByDay(*data_, 5, QDate());
    ASSERT_EQ(day.rows.size(), 4u);
    EXPECT_EQ(named(day, "Cola")[0]->incl, m("5.00"));
    EXPECT_FALSE(named(day, "Cola")[0]->takeAway.has_value());
    EXPECT_FALSE(named(day, "Cola")[0]->prodType.has_value());
    EXPECT_EQ(named(day, "Cola")[0]->dish, true);
}

TEST_P(XZDataTest, PaymentsReportTheirOwnShareOfVatAndNothingUnpaid) {
    payment(ptRESERVATION, 0, "Court 1", "82.64", "17.36", "100.00", "50.00", pmCash, 5);
    payment(ptINSCRIPTION, 0, "Unpaid", "41.32", "8.68", "50.00", "0", pmCash, 5);
    payment(ptMEMBERSHIP, 0, "Free", "0", "0", "0", "0", pmCash, 5);
    payment(4, 0, "Inscription", "0", "0", "0", "12.00", pmCash, 5);  // no total: nothing of it is VAT
    payment(cMINCARD, 0, "Minutes", "8.26", "1.74", "10.00", "5.00", pmCash, 5);
    payment(cCARD, 0, "Credit", "20.00", "0", "20.00", "20.00", pmCLUBCARD, 5);
    order(101, kDay, 5);
    line(101, 20, "Free cola", 1, "2.48", "0.52", "3.00", 5);
    payment(ptPRODUCT, 101, "Sale", "0", "0", "0", "0", pmCash, 5);

    // The day build reports a part payment's own share of the VAT.
    const XZData day = BuildXReportDataByDay(*data_, 5, QDate());
    const auto court = named(day, "Court 1");
    ASSERT_EQ(court.size(), 1u);
    EXPECT_EQ(court[0]->excl, m("41.32"));
    EXPECT_EQ(court[0]->vat, m("8.68"));
    EXPECT_EQ(court[0]->incl, m("50.00"));
    EXPECT_EQ(court[0]->type, ptRESERVATION);
    EXPECT_EQ(court[0]->qty, 1);
    ASSERT_EQ(named(day, "Inscription").size(), 1u);
    EXPECT_EQ(named(day, "Inscription")[0]->excl, m("12.00"));
    EXPECT_EQ(named(day, "Inscription")[0]->vat, Money());
    ASSERT_EQ(named(day, "Minutes").size(), 1u);
    EXPECT_EQ(named(day, "Minutes")[0]->excl, m("4.13"));
    EXPECT_EQ(named(day, "Minutes")[0]->vat, m("0.87"));
    EXPECT_TRUE(named(day, "Unpaid").empty());
    EXPECT_TRUE(named(day, "Free").empty());
    // A product line of a payment of nothing enters the day build with nothing.
    ASSERT_EQ(named(day, "Free cola").size(), 1u);
    EXPECT_EQ(named(day, "Free cola")[0]->incl, Money());
    EXPECT_EQ(day.rows.size(), 5u);

    // The by-POS build splits the same way, with the minutes card, and no line of an unpaid
    // payment.
    const XZData x = BuildXReportDataByPos(*data_, XZSalesDays::salesDay(5));
    ASSERT_EQ(named(x, "Court 1").size(), 1u);
    EXPECT_EQ(named(x, "Court 1")[0]->excl, m("41.32"));
    EXPECT_EQ(named(x, "Court 1")[0]->vat, m("8.68"));
    ASSERT_EQ(named(x, "Minutes").size(), 1u);
    EXPECT_TRUE(named(x, "Free cola").empty());
    EXPECT_EQ(x.rows.size(), 4u);  // the reservation, inscription (type 4), minutes card and club-card credit
}

TEST_P(XZDataTest, TheDebitFlagSplitsBruttoFromNetto) {
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, pmCash), 1);        // no bookkeeping number
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, pmCLUBCARD), 0);    // always 0
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, kCard), 1);         // 1 - Type 0
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, kVoucher), 0);      // 1 - Type 1
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, kLostLedger), 0);   // the number does not exist
    EXPECT_FALSE(PaymentMethodDebitFlag(*data_, 55).has_value());  // no such method
    execSql(d(), "UPDATE BookedKeepNo SET Deleted = true WHERE ID = 8001");
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, kCard), 0);

    payment(ptRESERVATION, 0, "Court", "8.26", "1.74", "10.00", "10.00", pmCash, 5);
    payment(cCARD, 0, "Credit", "5.00", "0", "5.00", "5.00", pmCLUBCARD, 5);
    const XZData x = BuildXReportDataByPos(*data_, XZSalesDays::salesDay(5));
    EXPECT_EQ(x.bruttoIncl(), m("15.00"));
    EXPECT_EQ(x.nettoIncl(), m("10.00"));

    // A club database without rows for the built-in methods still counts cash in netto.
    execSql(d(), "DELETE FROM PaymentMethods WHERE ID IN (?, ?)", {pmCash, pmCLUBCARD});
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, pmCash), 1);
    EXPECT_EQ(PaymentMethodDebitFlag(*data_, pmCLUBCARD), 0);
    const XZData bare = BuildXReportDataByPos(*data_, XZSalesDays::salesDay(5));
    EXPECT_EQ(bare.bruttoIncl(), m("15.00"));
    EXPECT_EQ(bare.nettoIncl(), m("10.00"));
}

TEST_P(XZDataTest, TheZPeriodStartsAfterTheLastZOfThePointOfSale) {
    // Sales of days 4, 5 and 6 at point of sale 3.
    for (int day : {4, 5, 6}) {
        order(100 + day, kDay, day);
        line(100 + day, 20, "Cola", 1, "0.83", "0.17", "1.00", day);
        payment(ptPRODUCT, 100 + day, "Sale", "0.83", "0.17", "1.00", "1.00", pmCash, day);
        payment(ptMEMBERSHIP, 0, "Membership", "10.00", "0", "10.00", "10.00", pmCash, day);
    }
    // Never a Z: every sales day.
    XZSalesDays all = XZSalesDays::zPeriod(*data_, 3);
    EXPECT_EQ(all.afterSalesDay, 0);
    EXPECT_EQ(BuildXReportDataByPos(*data_, all).rows.size(), 6u);

    execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Status, ZDay) VALUES (4, 3, 0, 4), (5, 3, 0, 5), (6, 3, 1, NULL), (7, 9, 0, 7)");
    // The X of now: after the Z of day 5 (another point of sale's Z of day 7 does not count).
    const XZSalesDays now = XZSalesDays::zPeriod(*data_, 3);
    EXPECT_EQ(now.afterSalesDay, 5);
    const XZData x = BuildXReportDataByPos(*data_, now);
    ASSERT_EQ(x.rows.size(), 2u);
    for (const XZRow& r : x.rows) EXPECT_EQ(r.incl, r.type == 0 ? m("1.00") : m("10.00"));
    // The Z of day 5 again: after the Z before it, up to day 5.
    const XZSalesDays z5 = XZSalesDays::zPeriod(*data_, 3, 5);
    EXPECT_EQ(z5.afterSalesDay, 4);
    EXPECT_EQ(z5.upToSalesDay, 5);
    EXPECT_EQ(BuildXReportDataByPos(*data_, z5).rows.size(), 2u);
    EXPECT_EQ(BuildXReportDataByPos(*data_, XZSalesDays::period(3, 5)).rows.size(), 4u);

    // A sale and a membership paid at point of sale 9 on day 6: among the rows of every point of
    // sale, not among those of point of sale 3.
    order(200, kDay, 6);
    line(200, 20, "Cola", 1, "0.83", "0.17", "1.00", 6);
    execSql(d(), "INSERT INTO BookedPayments (\"type\", SubsOrderNo, Name, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                 "PaymentMethod, Salesday, \"date\", Pos, UserID) VALUES (?, 200, 'Sale', 0.83, 0.17, 1, 1, ?, 6, ?, 9, 7), "
                 "(?, 0, 'Membership', 10, 0, 10, 10, ?, 6, ?, 9, 7)",
            {ptPRODUCT, pmCash, kDay, ptMEMBERSHIP, pmCash, kDay});
    EXPECT_EQ(BuildXReportDataByPos(*data_, now).rows.size(), 4u);
    const XZData own = BuildXReportDataByPos(*data_, now, 3);
    ASSERT_EQ(own.rows.size(), 2u);
    for (const XZRow& r : own.rows) EXPECT_EQ(r.pos, 3);
    EXPECT_EQ(BuildXReportDataByPos(*data_, now, 9).bruttoIncl(), m("11.00"));
}

// Ten years of history under the day: a sale and a reservation of the same types years before,
// and a sale of the sales day before, count in no build of the day.
TEST_P(XZDataTest, TheDayCountsOnlyItsOwnSalesAndPaymentsWhateverTheHistory) {
    const QDate yearsBefore = kDay.addYears(-9);
    order(90, yearsBefore, 1);
    line(90, 20, "Old cola", 1, "0.83", "0.17", "1.00", 1);
    payment(ptPRODUCT, 90, "Sale", "0.83", "0.17", "1.00", "1.00", pmCash, 1, yearsBefore);
    payment(ptRESERVATION, 0, "Old court", "8.26", "1.74", "10.00", "10.00", pmCash, 1, yearsBefore);
    order(91, kDay.addDays(-1), 4);
    line(91, 20, "Yesterday's cola", 1, "0.83", "0.17", "1.00", 4);
    payment(ptPRODUCT, 91, "Sale", "0.83", "0.17", "1.00", "1.00", pmCash, 4, kDay.addDays(-1));
    order(100, kDay, 5);
    line(100, 20, "Cola", 2, "1.65", "0.35", "2.00", 5);
    payment(ptPRODUCT, 100, "Sale", "1.65", "0.35", "2.00", "2.00", pmCash, 5);
    payment(ptRESERVATION, 0, "Court", "8.26", "1.74", "10.00", "10.00", pmCash, 5);

    for (const XZData& x : {BuildXReportDataByPos(*data_, XZSalesDays::period(4, 5)), BuildXReportDataByPos(*data_, XZSalesDays::period(4, 5), 3),
                            BuildXReportDataByPos(*data_, XZSalesDays::salesDay(5)), BuildXReportDataByDay(*data_, 5, QDate()),
                            BuildXReportDataByDay(*data_, 0, kDay)}) {
        ASSERT_EQ(x.rows.size(), 2u);
        EXPECT_EQ(named(x, "Cola").size(), 1u);
        EXPECT_EQ(named(x, "Court").size(), 1u);
        EXPECT_EQ(x.bruttoIncl(), m("12.00"));
    }
}

TEST_P(XZDataTest, TheDayBuildOfACalendarDateSelectsBothHalvesByDate) {
    const QDate other = kDay.addDays(1);
    order(100, kDay, 5);
    line(100, 20, "Cola today", 1, "0.83", "0.17", "1.00", 5);
    payment(ptPRODUCT, 100, "Sale", "0.83", "0.17", "1.00", "1.00", pmCash, 5, other);  // paid the day after
    order(101, other, 5);
    line(101, 20, "Cola tomorrow", 1, "0.83", "0.17", "1.00", 5);
    payment(ptPRODUCT, 101, "Sale", "0.83", "0.17", "1.00", "1.00", pmCash, 5, kDay);
    payment(ptRESERVATION, 0, "Court today", "8.26", "1.74", "10.00", "10.00", pmCash, 6, kDay);
    payment(ptRESERVATION, 0, "Court tomorrow", "8.26", "1.74", "10.00", "10.00", pmCash, 5, other);

    const XZData x = BuildXReportDataByDay(*data_, 0, kDay);
    EXPECT_EQ(named(x, "Cola today").size(), 1u);
    EXPECT_EQ(named(x, "Court today").size(), 1u);
    EXPECT_EQ(x.rows.size(), 2u);
}

// Per cash session and method the Z equals the session's booked payments, and its cash equals
// the till's movement: the change given back on a card overpayment and the minutes cards
// included.
TEST_P(XZDataTest, TheZReconcilesWithTheBookedPaymentsAndTheTill) {
    ws().Pos = 3;
    ws().ExcludeMinCardFromStat = false;
    CurrentUser().Number = 7;
    execSql(d(), "INSERT INTO Members (Number) VALUES (21)");
    const int salesDay = OpenCashSession(*data_, 3, 7, Money(), kDay);
    const auto sale = [&](int pm, const char* tendered) {
        PaymentInput in;
        in.paymentMethod = pm;
        in.amount = in.origAmount = m("42.30");
        in.tendered = m(tendered);
        in.date = kDay;
        in.sale.lines = {{20, "Cola", 2, m("30.00"), m("15.00"), 21}, {-1, "Coffee", 1, m("12.30"), m("12.30"), 6}};
        return in;
    };
    PaymentHooks yes;
    yes.confirmCashBack = [](Money, int) { return true; };
    PaymentScreenState cash, card, minutes;
    ASSERT_EQ(BookPayment(*data_, cash, sale(pmCash, "50.00")).result, BookingResult::Booked);
    ASSERT_EQ(BookPayment(*data_, card, sale(kCard, "50.00"), yes).result, BookingResult::Booked);  // 7.70 back in cash
    PaymentInput mc;
    mc.kind = PaymentKind::MinutesCard;
    mc.amount = mc.origAmount = mc.tendered = m("15.00");
    mc.memberNumber = 21;
    mc.paymentMethod = pmCash;
    ASSERT_EQ(BookPayment(*data_, minutes, mc).result, BookingResult::Booked);

    const auto zOf = [](const XZData& z, int method) {
        Money sum;
        for (const XZRow& r : z.rows)
            if (r.payMethod == method && r.pos == 3) sum += r.incl;
        return sum;
    };
    const auto booked = [&](int method) {
        return Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Salesday = ? AND PaymentMethod = ?",
                                         {salesDay, method}));
    };
    const Money till = Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay}));
    for (const XZData& z : {BuildXReportDataByPos(*data_, XZSalesDays::salesDay(salesDay)),
                            BuildXReportDataByPos(*data_, XZSalesDays::zPeriod(*data_, 3)), BuildXReportDataByDay(*data_, salesDay, QDate())}) {
        EXPECT_EQ(zOf(z, pmCash), booked(pmCash));
        EXPECT_EQ(zOf(z, kCard), booked(kCard));
        EXPECT_EQ(zOf(z, pmCash), till);
        for (const XZRow& r : z.rows) EXPECT_EQ(r.excl + r.vat, r.incl) << r.prodname.toStdString();
    }
    EXPECT_EQ(till, m("42.30") - m("7.70") + m("15.00"));
    EXPECT_EQ(booked(kCard), m("50.00"));
}

// The Z's rows come summed per group: every key and name its tickets group and select by, and
// every sum, is what the rows of the period give, group for group.
TEST_P(XZDataTest, TheZsGroupsSumTheRowsOfThePeriod) {
    execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (5, 'Food')");
    execSql(d(), "INSERT INTO Products (ID, Type, Name, Dish) VALUES (21, 5, 'Soup', true), (22, 6, 'Untyped', false), (23, NULL, 'Loose', false)");
    order(300, kDay, 5, true);
    line(300, 20, "Cola", 1, "0.83", "0.17", "1.00", 5);
    line(300, 21, "Soup", 1, "4.13", "0.87", "5.00", 5);
    line(300, 999, "Gone", 1, "1.65", "0.35", "2.00", 5);
    // Paid in three part payments of a third and a rest: each share's VAT is rounded per line.
    for (const char* paid : {"0.33", "0.33", "0.33", "7.01"}) payment(ptPRODUCT, 300, "Sale", "6.61", "1.39", "8.00", paid, pmCash, 5);
    order(301, kDay, 5);
    line(301, 20, "Cola", 3, "2.48", "0.52", "3.00", 5);
    line(301, 22, "Untyped", 1, "0.83", "0.17", "1.00", 5);
    line(301, 23, "Loose", 1, "0.83", "0.17", "1.00", 5);
    payment(ptPRODUCT, 301, "Sale", "4.14", "0.86", "5.00", "5.00", kCard, 5);
    payment(ptPRODUCT, 301, "Sale", "4.14", "0.86", "5.00", "0.00", kCard, 5);  // nothing paid: no row
    for (const char* paid : {"0.33", "0.33", "0.33"}) payment(ptMEMBERSHIP, 0, "Membership", "0.83", "0.17", "1.00", paid, kVoucher, 5);
    payment(ptINSCRIPTION, 0, "Inscription", "41.32", "8.68", "50.00", "50.00", 12, 5);
    payment(ptRESERVATION, 0, "Court", "8.26", "1.74", "10.00", "10.00", 99, 5);  // a method without a row
    payment(ptCHANGEGIVEN, 0, "Change", "-2.00", "0", "-2.00", "-2.00", pmCash, 5);
    payment(ptPRODUCT, 301, "Sale", "4.14", "0.86", "5.00", "5.00", kCard, 4);  // the day before the period
    // Another desk and a user without a row.
    execSql(d(), "UPDATE BookedPayments SET Pos = 4 WHERE \"type\" = ?", {ptRESERVATION});
    execSql(d(), "UPDATE BookedPayments SET UserID = 8 WHERE \"type\" = ? OR AmountPaid = 7.01", {ptINSCRIPTION});

    using Key = std::tuple<int, int, QString, int, QString, std::optional<int>, int, std::optional<bool>, std::optional<int>, QString>;
    using Sums = std::tuple<Money, Money, Money>;
    const auto summed = [](const XZData& x) {
        std::map<Key, Sums> out;
        for (const XZRow& r : x.rows) {
            Sums& s = out[Key{r.pos, r.userId, r.username, r.payMethod, r.pmName, r.debit, r.type, r.takeAway, r.prodType, r.pTypeName}];
            std::get<0>(s) += r.excl;
            std::get<1>(s) += r.vat;
            std::get<2>(s) += r.incl;
        }
        return out;
    };
    for (int pos : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "point of sale " << pos);
        const XZSalesDays days = XZSalesDays::period(4, 5);
        const XZData z = BuildZReportData(*data_, days, pos);
        EXPECT_EQ(summed(z), summed(BuildXReportDataByPos(*data_, days, pos)));
        EXPECT_LT(z.rows.size(), BuildXReportDataByPos(*data_, days, pos).rows.size());
        // The Cola of the part payments: its VAT is its shares' own (3 x 0.01 of 0.04 and 0.15 of
        // 0.88), not the 0.17 of their sum 1.00; the memberships' the same (3 x 0.06, not 0.17
        // of 0.99).
        Money colaVat, membershipVat;
        for (const XZRow& r : z.rows) {
            if (r.type == ptPRODUCT && r.payMethod == pmCash && r.prodType == 4) colaVat += r.vat;
            if (r.type == ptMEMBERSHIP) membershipVat += r.vat;
        }
        EXPECT_EQ(colaVat, m("0.18"));
        EXPECT_EQ(membershipVat, m("0.18"));
    }
    EXPECT_TRUE(BuildZReportData(*data_, XZSalesDays::period(5, 6), 3).rows.empty());
}

VELDESK_INSTANTIATE_ENGINES(XZDataTest);
