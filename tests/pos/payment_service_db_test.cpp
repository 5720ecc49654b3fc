// The payment screen booked through its bridge, from the screen's key presses to the rows: one
// order per sale however many payments it takes, the change and the cash given back counted once,
// a refused or unconfirmed payment leaving nothing. And the register's sale as its order books it:
// with the amounts the grid charged, hand prices and discounts kept to the total, a composite's
// inscription given free.
#include "ledger/booked_payments.h"
#include "ledger/payment_booking.h"
#include "pos/basket.h"
#include "pos/cash_count.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "memberships/inscription_records.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "tests/support/test_db.h"

#include <QLocale>

namespace vd {
// Placed in vd so that lookup by argument finds it, also for the amounts nested in the pairs and
// vectors compared below.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 10;
// Also used for the order's position, which is the member number modulo 21.
constexpr int kMember = 21;
// The day of the cash session, deliberately not the current date, so a row dated today instead of
// by the session is noticed.
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

using Rows = std::vector<std::pair<int, Money>>;

// Gives each test a database with one member, two products and an open cash session. A test rings
// up a sale, opens a payment on it, presses the screen's keys and then reads the tables back, so
// screen, service and booking are checked together.
class PaymentServiceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // There is no database when no server is available for the engine, so the data below must
        // not be touched.
        if (!data_) return;
        // Makes typed texts such as 50.00 parse the same under every system locale. The setting is
        // global, which is why TearDown puts it back.
        setDecimalSeparator(QLatin1Char('.'));
        // The workstation settings and the current user are shared by the whole process, so the
        // values the tests rely on are written anew here.
        ws().Pos = 2;
        ws().CRLocation = 3;
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), kCard, "Card");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status) VALUES (?, 'Ann', 'Other', 2)", {kMember});
        // The session is opened for register 2 and user 7, matching the settings above, with
        // nothing in the drawer. The returned sales day is the key under which the till's total is
        // read.
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        water_ = product("Water", "15.00", 21);
        coffee_ = product("Coffee", "12.30", 6);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int product(const char* name, const char* price, double vat) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES (?, ?, ?, ?, 10)",
                {name, m(price).toVariant(), vat, false});
        // The highest id is the row just inserted, which holds because nothing else writes to this
        // database.
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // What the register's grid is given when a product is pressed. The price comes from the caller
    // and not from the catalogue, so a test can let the two differ.
    static ProductSlot slot(int id, const char* name, const char* price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = QString::fromLatin1(name);
        s.UnitPrice = m(price);
        s.Vat = vat;
        return s;
    }
    // The sale of 42.30: two bottles of water and a coffee, for `member` (0: nobody).
    void ringUp(int member = 0) {
        // The client is read before the products are added, because the lines are priced for the
        // client known at that moment.
        if (member) sale_.client = ReadSaleClient(*data_, member, kDay);
        // Pressing water twice in a row makes one line of 2 pieces at 30.00. The order therefore
        // has two lines, not three.
        lines_.addProduct(slot(water_, "Water", "15.00", 21), sale_.client);
        lines_.addProduct(slot(water_, "Water", "15.00", 21), sale_.client);
        lines_.addProduct(slot(coffee_, "Coffee", "12.30", 6), sale_.client);
        // The sale refers to the lines and does not hold its own copy, so changes made to lines_
        // later in a test are part of the sale.
        sale_.lines = &lines_;
        sale_.memberNo = member;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime(kDay, QTime(8, 0));
    }
    // Call it after the sale is rung up and the settings are changed: the set-up is read here, for
    // the sale's member. The context is moved on, so its callbacks have to be filled in before the
    // call.
    PaymentSession registerPayment(PaymentContext context = {}) {
        PaymentSession s = RegisterSalePayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, sale_.memberNo, false), sale_,
                                               std::move(context));
        s.service->attach(&s.screen);
        return s;
    }
    // The table and condition are joined into the statement as they stand, while values go in
    // through the placeholders.
    int count(const QString& table, const QString& where = "1 = 1", const QVariantList& p = {}) const {
        return scalar(d(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toInt();
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    // What this session's till has taken in so far. It moves with cash, so card, points and club
    // card payments should leave it alone.
    Money registered() const { return money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}); }
    // Type and amount of each booked payment in the order of booking. Comparing the complete list
    // also catches a row too many.
    Rows rows() const {
        Rows out;
        QSqlQuery q = execSql(d(), "SELECT Type, AmountPaid FROM BookedPayments ORDER BY ID");
        while (q.next()) out.emplace_back(q.value(0).toInt(), Money::fromVariant(q.value(1)));
        return out;
    }
    // The gross amount of each order line, in the order written.
    std::vector<Money> orderLines() const {
        std::vector<Money> out;
        QSqlQuery q = execSql(d(), "SELECT PriceInclVAT FROM OrdersList ORDER BY IDN");
        while (q.next()) out.push_back(Money::fromVariant(q.value(0)));
        return out;
    }
    // The test for a refusal: no payment, no order, no order line and an unchanged till.
    // Instalments and members are not looked at here.
    bool nothingWritten() const {
        return count("BookedPayments") == 0 && count("Orders") == 0 && count("OrdersList") == 0 && registered().isZero();
    }

    SaleLines lines_;
    RegisterSale sale_;
    // Assigned in SetUp, because the database hands out the number.
    int salesDay_ = 0;
    int water_ = 0;
    int coffee_ = 0;
};

TEST_P(PaymentServiceTest, CashPaysTheSaleOnceWithItsChange) {
    ringUp();
    PaymentSession s = registerPayment();
    s.screen.receivedText = QStringLiteral("50.00");
    // The screen stays open on the change until the cashier closes it.
    EXPECT_FALSE(s.screen.fcSBCashClick().close);
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_TRUE(s.screen.sbCloseClick());
    EXPECT_EQ(Money::fromString(s.screen.returnText), m("7.70"));
    EXPECT_EQ(rows(), (Rows{{0, m("42.30")}}));
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(s.screen.OrderNo, scalar(d(), "SELECT OrderNo FROM Orders").toInt());
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("42.30"));
    // The sale is dated by the session it belongs to, not by the clock of the machine.
    EXPECT_EQ(scalar(d(), "SELECT SaleDate FROM Orders").toDate(), kDay);
    EXPECT_EQ(scalar(d(), "SELECT SubsOrderNo FROM BookedPayments").toInt(), s.screen.OrderNo);
    // The till took what was due, not what was handed over, and only once.
    EXPECT_EQ(registered(), m("42.30"));
}

TEST_P(PaymentServiceTest, TheSaleIsOrderedOnTheSalesDayItsPaymentHolds) {
    // The order writer takes the sales day the booking holds open: the session is looked up
    // once per payment, not again for the order.
    ringUp();
    PaymentSession s = registerPayment();
    // Counts the statements that look for the latest session, recognised by the table name
    // together with a descending sort.
    int lookups = 0;
    setStatementObserver([&lookups](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("cashreg"), Qt::CaseInsensitive) && sql.contains(QLatin1String(" DESC"))) ++lookups;
    });
    s.screen.fcSBCashClick();
    // The observer refers to a local counter and is set globally, so it has to be removed before
    // the test ends.
    setStatementObserver({});
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(scalar(d(), "SELECT SalesDay FROM Orders").toInt(), salesDay_);
    EXPECT_EQ(scalar(d(), "SELECT Salesday FROM BookedPayments").toInt(), salesDay_);
}

TEST_P(PaymentServiceTest, CardOverpaymentGoesBackInCashOnlyWhenConfirmed) {
    // Both answers run on one database, so the rows, the till and the lines are cleared first.
    // Without that the second round would find the first one's payment.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        execSql(d(), "DELETE FROM BookedPayments");
        execSql(d(), "DELETE FROM OrdersList");
        execSql(d(), "DELETE FROM Orders");
        execSql(d(), "UPDATE cashreg SET Registered = 0");
        lines_.clear();
        ringUp();
        std::vector<Money> asked;
        PaymentContext context;
        context.confirmCashBack = [&](Money overpaid, int pm) {
            // The question has to name the method used for paying, as well as the excess.
            EXPECT_EQ(pm, kCard);
            asked.push_back(overpaid);
            return confirm;
        };
        PaymentSession s = registerPayment(std::move(context));
        s.screen.receivedText = QStringLiteral("50.00");
        s.screen.pmClick(kCard);
        EXPECT_EQ(asked, std::vector<Money>{m("7.70")});
        if (confirm) {
            // The sale's 42.30, then 7.70 more taken by card, then the same 7.70 handed out in
            // cash. The three add up to the sale.
            EXPECT_EQ(rows(), (Rows{{0, m("42.30")}, {10, m("7.70")}, {11, m("-7.70")}}));
            EXPECT_EQ(count("Orders"), 1);
            // No cash came in for the sale, but 7.70 left the drawer, so the till goes below zero.
            EXPECT_EQ(registered(), m("-7.70"));
            EXPECT_TRUE(s.screen.Booked);
        } else {
            // Saying no cancels the whole payment, including the 42.30 that would have been in
            // order, and the screen still shows the full amount.
            EXPECT_TRUE(nothingWritten());
            EXPECT_FALSE(s.screen.Booked);
            EXPECT_EQ(s.screen.Amount, m("42.30"));
        }
    }
}

// 20.00 in cash and 22.30 by card make up 42.30. The first press keeps the screen open; the second
// finishes the sale on the same order.
TEST_P(PaymentServiceTest, CashThenCardIsOneOrderWithTwoRows) {
    ringUp();
    PaymentSession s = registerPayment();
    s.screen.receivedText = QStringLiteral("20.00");
    EXPECT_FALSE(s.screen.fcSBCashClick().close);
    EXPECT_FALSE(s.screen.Booked);
    s.screen.receivedText = QStringLiteral("22.30");
    EXPECT_TRUE(s.screen.pmClick(kCard).close);
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(rows(), (Rows{{0, m("20.00")}, {0, m("22.30")}}));
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("OrdersList"), 2);
    EXPECT_EQ(count("BookedPayments", "SubsOrderNo = ?", {s.screen.OrderNo}), 2);
    // The order names one method only, and it is that of the payment that completed the sale.
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders").toInt(), kCard);
    // Only the cash part is in the drawer.
    EXPECT_EQ(registered(), m("20.00"));
}

// The basket postpones payment: the order and a payment row exist, but the row is open with
// nothing paid, the order is not marked as booked and the till does not move.
TEST_P(PaymentServiceTest, PutToTheBasketLeavesThePaymentOpen) {
    ringUp(kMember);
    PaymentSession s = registerPayment();
    EXPECT_TRUE(s.screen.pmClick(pmBASKET).close);
    EXPECT_EQ(count("BookedPayments", "PaymentStatus = ? AND PersNo = ?", {psOPENED, kMember}), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments"), Money());
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM Orders").toBool());
    EXPECT_TRUE(registered().isZero());
}

TEST_P(PaymentServiceTest, ClubCardAndPointsAreTakenOnce) {
    execSql(d(), "INSERT INTO PaymentMethods (ID, Type, Name) VALUES (60, 6, 'Points')");
    // 300 points at 10 per 1.00 are worth 30.00, and the card holds 50.00. Neither is asked for
    // more than it has.
    execSql(d(), "UPDATE Members SET Amount = 50, Points = 300 WHERE Number = ?", {kMember});
    ws().pointsRate = 10;  // 10 points pay 1.00
    ringUp(kMember);
    {
        PaymentSession s = registerPayment();
        // 20.00 takes 200 points and leaves 100. The card then pays 22.30, going from 50.00 to
        // 27.70.
        s.screen.receivedText = QStringLiteral("20.00");
        s.screen.fcPointsClick();
        s.screen.fcSBClubcardClick();  // the rest, 22.30
        EXPECT_TRUE(s.screen.Booked);
        EXPECT_EQ(s.screen.Balance, m("27.70"));
    }
    // Read after the payment session has gone out of scope, so anything taken a second time while
    // it ends would show up here.
    EXPECT_EQ(rows(), (Rows{{0, m("20.00")}, {0, m("22.30")}}));
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), m("27.70"));
    // The row of the card payment keeps the balance before and after, and both have to agree with
    // the member's own balance.
    EXPECT_EQ(money("SELECT CCBefore FROM BookedPayments WHERE PaymentMethod = ?", {pmCLUBCARD}), m("50.00"));
    EXPECT_EQ(money("SELECT CCAfter FROM BookedPayments WHERE PaymentMethod = ?", {pmCLUBCARD}), m("27.70"));
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = ?", {kMember}).toInt(), 100);
    EXPECT_TRUE(registered().isZero());
    // The settings outlive the test, and SetUp does not reset this one.
    ws().pointsRate = 0;
}

// One payment is spread over several instalments in the order of their ids: 70.00 fills two of
// 30.00 and puts the remaining 10.00 on the third, which stays open.
TEST_P(PaymentServiceTest, InstalmentsAndReservationsThroughTheScreen) {
    std::vector<int> ids;
    for (int period = 1; period <= 3; ++period) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, AmountExclvat, AmountVAT, "
                     "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, ?, 'Fitness', ?, 24.79, 5.21, 30, 0, ?)",
                {kMember, period, false});
        ids.push_back(scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt());
    }
    const PaymentSetUp member = ReadPaymentSetUp(*data_, ws(), 4, kMember, false);
    PaymentContext months;
    months.monthlyPaymentIds = ids;
    months.severalMonths = true;
    PaymentSession s = InstalmentPayment(*data_, member, m("70.00"), std::move(months));
    s.service->attach(&s.screen);
    s.screen.fcSBCashClick();
    EXPECT_EQ(rows(), (Rows{{1, m("30.00")}, {1, m("30.00")}, {1, m("10.00")}}));
    EXPECT_EQ(count("MonthlyPayments", "Booked = ?", {true}), 2);
    EXPECT_EQ(registered(), m("70.00"));

    // A reservation paid a cent short is refused with nothing written.
    execSql(d(), "DELETE FROM BookedPayments");
    execSql(d(), "UPDATE cashreg SET Registered = 0");
    execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
    ReservationToPay court;
    court.resId = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    court.clientNo = kMember;
    // Quantity and unit price are given, and the amount due of 25.00 is worked out from them.
    court.qty = 2;
    court.unitPrice = m("12.50");
    PaymentSession r = ReservationPayment(*data_, member, court, QDateTime(kDay, QTime(18, 0)), false, {});
    r.service->attach(&r.screen);
    EXPECT_EQ(r.screen.Amount, m("25.00"));
    // Unlike a products sale, a reservation takes no part payments, so one cent short is refused
    // as a whole.
    r.screen.receivedText = QStringLiteral("24.99");
    r.screen.fcSBCashClick();
    EXPECT_EQ(r.screen.statusCaption, kCapRefused);
    EXPECT_FALSE(r.screen.Booked);
    EXPECT_TRUE(nothingWritten());
    // After the refusal the same screen has to be usable, and the full amount then books one row.
    r.screen.receivedText = QStringLiteral("25.00");
    EXPECT_TRUE(r.screen.fcSBCashClick().close);
    EXPECT_EQ(rows(), (Rows{{5, m("25.00")}}));
    EXPECT_EQ(registered(), m("25.00"));
}

// The screen holds what it read when it was opened. The booking has to read the instalment again
// before writing, or the member would pay twice.
TEST_P(PaymentServiceTest, AnInstalmentPaidAtAnotherDeskIsNotPaidAgain) {
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, AmountExclvat, AmountVAT, "
                 "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, ?, 'Fitness', 1, 24.79, 5.21, 30, 0, ?)",
            {kMember, false});
    const int id = scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    PaymentContext month;
    month.monthlyPaymentIds = {id};
    PaymentSession s = InstalmentPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), m("30.00"), std::move(month));
    std::vector<int> shown;
    // Replaces the service's own hooks with a set that collects message numbers, so the reason for
    // the refusal can be checked.
    s.screen.setHooks(s.service->hooks([&](int message) { shown.push_back(message); }));
    s.service->attach(&s.screen);
    // The other desk books it while this screen is open.
    execSql(d(), "UPDATE MonthlyPayments SET AmountPaid = 30, Booked = ? WHERE ID = ?", {true, id});
    s.screen.fcSBCashClick();
    EXPECT_EQ(shown, std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_FALSE(s.screen.Booked);
    EXPECT_TRUE(nothingWritten());
}

TEST_P(PaymentServiceTest, TheOrderCarriesTheAmountsTheGridCharged) {
    // Status 2 takes 20 % off the water in the catalogue; the sale was rung up before the member
    // was chosen, so the grid charged 2 x 15.00 and the member was shown and paid that.
    execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 2, 20)", {water_});
    // Rung up without a member, so the lines hold full prices. Choosing the member afterwards must
    // not reprice them on the way into the order.
    ringUp();
    sale_.memberNo = kMember;
    sale_.client = ReadSaleClient(*data_, kMember, kDay);
    // The coffee's price was set by hand: it keeps its amount.
    lines_.line(1).amount = QStringLiteral("9.99");
    lines_.line(1).handPriced = true;
    // Recomputes the lines after the direct change, so that the total includes the 9.99.
    lines_.refresh();
    // The order writer is called on its own here, without a screen or a payment, because only the
    // order is of interest.
    const WrittenOrder order = sbCashClick(*data_, sale_, pmCash, salesDay_, false);
    // Pricing the water again from the catalogue would give 24.00 instead of 30.00.
    EXPECT_EQ(orderLines(), (std::vector<Money>{m("30.00"), m("9.99")}));
    EXPECT_EQ(order.totals.incl, lines_.total());
    EXPECT_EQ(order.totals.incl, m("39.99"));
    // The unit price follows the grid as well, not the reduced one.
    EXPECT_EQ(money("SELECT Price FROM OrdersList WHERE ProductsNo = ?", {water_}), m("15.00"));
    EXPECT_EQ(scalar(d(), "SELECT PersNo FROM Orders").toInt(), kMember);
    EXPECT_EQ(scalar(d(), "SELECT Position FROM Orders").toInt(), kMember % 21);
    EXPECT_EQ(scalar(d(), "SELECT UserID FROM Orders").toInt(), 7);

    // A product gone from the catalogue is left out; a discount of 10 % over three lines adds
    // up to the sale's total.
    execSql(d(), "DELETE FROM OrdersList");
    lines_.clear();
    sale_.client = SaleClient();
    sale_.memberNo = 0;
    const int gone = product("Gone", "1.00", 21);
    lines_.addProduct(slot(water_, "Water", "15.00", 21), sale_.client);
    lines_.addProduct(slot(coffee_, "Coffee", "12.30", 6), sale_.client);
    lines_.addProduct(slot(gone, "Gone", "1.00", 21), sale_.client);
    lines_.addProduct(slot(coffee_, "Coffee", "12.30", 6), sale_.client);
    lines_.line(3).amount = QStringLiteral("3.33");  // by hand
    lines_.line(3).handPriced = true;
    lines_.addDiscountLine(QStringLiteral("Discount"));
    lines_.setDiscountPercent(10);
    // Deleted only after it was rung up, so the grid still shows the product while the catalogue
    // no longer knows it.
    execSql(d(), "DELETE FROM Products WHERE ID = ?", {gone});
    const Money total = lines_.total();
    sbCashClick(*data_, sale_, pmCash, salesDay_, false);
    const std::vector<Money> booked = orderLines();
    ASSERT_EQ(booked.size(), 3u);
    // 15.00 less 10 % is 13.50 and 12.30 less 10 % is 11.07. The third line is checked only
    // through the sum, where any rounding difference would surface.
    EXPECT_EQ(booked[0], m("13.50"));
    EXPECT_EQ(booked[1], m("11.07"));
    EXPECT_EQ(booked[0] + booked[1] + booked[2], total);
}

TEST_P(PaymentServiceTest, TheSaleReadsItsProductsInOneStatement) {
    // A statement per line was a round trip per line inside the booking's transaction.
    ringUp();
    // Has to come before the observer is set, since product() itself reads from Products and would
    // be counted.
    lines_.addProduct(slot(product("Tea", "2.10", 6), "Tea", "2.10", 6), sale_.client);
    int reads = 0;
    setStatementObserver([&reads](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // Matches any read of the product table, so a single extra read per line would raise the
        // count to the number of lines.
        if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("FROM Products"))) ++reads;
    });
    sbCashClick(*data_, sale_, pmCash, salesDay_, false);
    setStatementObserver({});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(orderLines(), (std::vector<Money>{m("30.00"), m("12.30"), m("2.10")}));
}

// With tokens the money price is ignored: 2 waters x 3 tokens x 1.50 is 9.00, and 1 coffee x 2
// tokens x 1.50 is 3.00.
TEST_P(PaymentServiceTest, TokensPriceTheLinesByTheirTokenValue) {
    execSql(d(), "UPDATE Products SET Getons = 3 WHERE ID = ?", {water_});
    execSql(d(), "UPDATE Products SET Getons = 2 WHERE ID = ?", {coffee_});
    ringUp();
    sale_.tokenRate = m("1.50");
    sbCashClick(*data_, sale_, 77, salesDay_, true);
    EXPECT_EQ(orderLines(), (std::vector<Money>{m("9.00"), m("3.00")}));
}

// A composite is sold as its parts. The coffee is charged, while the inscription is created for
// the member at a price of nothing and still shown on the order.
TEST_P(PaymentServiceTest, ACompositeGivesItsMemberAFreeInscription) {
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
    InscriptionTypeRecord t;
    t.Name = QStringLiteral("Gym");
    t.Type = 1;
    t.Active = true;
    t.PeriodUnits = kUnitMonths;
    t.MaxPeriod = 3;
    t.MaxVisits = 10;
    t.PaymentPeriod = 1;
    t.AmountInclVAT = m("90.00");
    t.AmountInclVat2 = t.AmountInclVAT;
    t.VATPercent = 21;
    // The record is written without an id, and the database's number is then put back into it,
    // because the expected text below is built from the same record.
    const int type = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
    t.ID = type;

    ringUp(kMember);
    const std::vector<CompositeComponent> parts = {
        {CompositeComponent::Product, coffee_, QStringLiteral("Coffee"), m("12.30"), 6},
        {CompositeComponent::InscriptionType, type, QStringLiteral("Gym"), {}, 0}};
    lines_.addComposite(99, parts, sale_.client);
    // The inscription is kept apart from the priced lines until the sale is booked, since it has
    // to create a row of its own.
    ASSERT_EQ(lines_.inscriptionSubItems.size(), 1u);

    PaymentSession s = registerPayment();
    s.screen.fcSBCashClick();
    ASSERT_TRUE(s.screen.Booked);
    EXPECT_EQ(count("Inscriptions", "ClientID = ? AND SubscrID = ?", {kMember, type}), 1);
    EXPECT_EQ(money("SELECT PriceInclVat FROM Inscriptions"), Money());
    // On the order an inscription is stored under the negative of its type id, so it cannot be
    // confused with a product of the same number.
    const QString name = scalar(d(), "SELECT ProductName FROM OrdersList WHERE ProductsNo = ?", {-type}).toString();
    // The name is made up of the type, its period and its visits, cut to 48 characters. The period
    // starts on the current date and not on kDay.
    EXPECT_EQ(name, (QStringLiteral("Gym ") + InscriptionPeriodText(t, QDate::currentDate(), true) +
                     QLatin1Char(' ') + InscriptionVisitsText(t))
                        .left(48));
    EXPECT_EQ(InscriptionVisitsText(t), QStringLiteral("10 ") + GetCaption(196));
    // 42.30 for the sale and 12.30 for the composite's coffee; the inscription adds nothing.
    EXPECT_EQ(registered(), m("54.60"));
}

TEST_P(PaymentServiceTest, ClubCardCreditTypedOnTheScreenLoadsWhatWasDue) {
    execSql(d(), "UPDATE Members SET Amount = 5 WHERE Number = ?", {kMember});
    // Opened with no amount, so the amount field can be edited and the cash key does nothing until
    // something is typed there.
    PaymentSession s = CardTopUpPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), pkClubCardCredit, Money(), {});
    s.service->attach(&s.screen);
    EXPECT_TRUE(s.screen.buttons.amountEditable);
    EXPECT_FALSE(s.screen.fcSBCashClick().handled);  // nothing typed yet
    // The typed amount is what is due, and the received field is the note handed over. 20.00 is
    // loaded, taking the balance from 5.00 to 25.00, and 30.00 goes back.
    s.screen.amountCashText = QStringLiteral("20.00");
    s.screen.receivedText = QStringLiteral("50.00");
    s.screen.fcSBCashClick();
    EXPECT_EQ(rows(), (Rows{{2, m("20.00")}}));
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), m("25.00"));
    // The till keeps the credit, not the note handed over: the change went back.
    EXPECT_EQ(registered(), m("20.00"));
    EXPECT_EQ(s.service->lastOutcome().change, m("30.00"));
}

TEST_P(PaymentServiceTest, ABookingLineIsPayableByItsStatus) {
    struct Case {
        int status, fee;
        bool force, payable;
    };
    // Status 0, 3 and 6 can be paid as they are. Status 5 needs force. Status 2 depends on the fee
    // value being 1, and force does not help when it is 2.
    const Case cases[] = {{0, 0, false, true}, {3, 0, false, true}, {6, 0, false, true}, {1, 0, false, false},
                          {5, 0, false, false}, {5, 0, true, true}, {2, 1, false, true}, {2, 0, false, false},
                          {2, 2, true, false}};
    for (const Case& c : cases) {
        execSql(d(), "INSERT INTO ReservDetails (CliNum, ResID, QtyBooked, resDate, StartTime, Status, TopayAfterCancel, Price) "
                     "VALUES (?, 4, 2, ?, ?, ?, ?, 12.5)",
                {kMember, kDay, QTime(18, 0), c.status, c.fee});
        const int id = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
        const auto line = PayableReservationLine(*data_, id, c.force, false);
        // Stops the test on a mismatch, because the checks below read the line's contents.
        ASSERT_EQ(line.has_value(), c.payable) << c.status << " " << c.fee << " " << c.force;
        if (!line) continue;
        EXPECT_EQ(line->line.clientNo, kMember);
        EXPECT_EQ(line->line.resId, 4);
        EXPECT_EQ(line->line.qty, 2);
        EXPECT_EQ(line->line.unitPrice, m("12.50"));
        EXPECT_EQ(line->line.bookingLineId, id);
        // The date and the start time are stored in two columns and come back as one moment.
        EXPECT_EQ(line->resDate, QDateTime(kDay, QTime(18, 0)));
    }
    // An id that does not exist gives an empty result, and force does not change that.
    EXPECT_FALSE(PayableReservationLine(*data_, 9999, true, false));
}

// A line's amount due is its total rounded once: 3 places at 3.3333 are 10.00, not 3 x 3.33.
TEST_P(PaymentServiceTest, ABookingLinesAmountIsItsTotalRoundedOnce) {
    execSql(d(), "INSERT INTO ReservDetails (CliNum, ResID, QtyBooked, resDate, StartTime, Status, TopayAfterCancel, Price) "
                 "VALUES (?, 4, 3, ?, ?, 0, 0, 3.3333)",
            {kMember, kDay, QTime(18, 0)});
    const auto line = PayableReservationLine(*data_, scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt(), false, false);
    ASSERT_TRUE(line);
    PaymentSession s = ReservationPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), line->line, line->resDate, false, {});
    s.service->attach(&s.screen);
    // 3 x 3.3333 is 9.9999 and rounds to 10.00. Rounding the price first would give 9.99.
    EXPECT_EQ(s.screen.Amount, m("10.00"));
}

TEST(InscriptionTexts, PeriodEndsByTheUnitAndPlus1day) {
    InscriptionTypeRecord t;
    const QDate day(2026, 1, 31);
    const QLocale l;
    // Formats with the default locale, as the expected text must, so the test does not depend on
    // one date format.
    const auto text = [&](const QDate& end) { return l.toString(day, QLocale::ShortFormat) + ' ' + l.toString(end, QLocale::ShortFormat); };
    struct Case {
        int units, period;
        bool plus1day;
        QDate end;
    };
    // From 31 January, one month ends on 28 February, the last day there is. A period of 0 counts
    // as 1. Without plus1day the end is a day earlier: two weeks lead to 14 February and so to the
    // 13th. Unit 1 counts days and unit 3 years.
    const Case cases[] = {{0, 1, true, QDate(2026, 2, 28)}, {0, 0, false, QDate(2026, 2, 27)}, {1, 10, true, QDate(2026, 2, 10)},
                          {2, 2, false, QDate(2026, 2, 13)}, {3, 1, true, QDate(2027, 1, 31)}};
    for (const Case& c : cases) {
        t.PeriodUnits = c.units;
        t.MaxPeriod = c.period;
        EXPECT_EQ(InscriptionPeriodText(t, day, c.plus1day), text(c.end)) << c.units << " " << c.period;
    }
    // No number of visits was set on the type, so there is no visits text.
    EXPECT_TRUE(InscriptionVisitsText(t).isEmpty());
}

}  // namespace

// A parameterised test runs only for the engines instantiated here.
VELDESK_INSTANTIATE_ENGINES(PaymentServiceTest);

// Payments at the register that once went wrong, each a case on a club of its own: a refund,
// what the grid charged, items paid meanwhile at another desk or by the bank, a basket paid by
// card, a direct debit after a part payment, a session closed meanwhile, the register's own
// staff member, a card overpayment, credit mode.
constexpr int kLogin = 7;   // the program's login
constexpr int kStaff = 9;   // the staff member logged on at the register

// The same fixture with a drawer that starts at 100.00, a card that earns points and a list of the
// messages shown. Everything is public, since the cases are plain functions outside the class and
// work through a reference to it.
class PaymentFaults : public PaymentServiceTest {
public:
    void SetUp() override {
        PaymentServiceTest::SetUp();
        if (!data_) return;
        // Without this the card payment in the points case below would earn nothing.
        execSql(d(), "UPDATE PaymentMethods SET GivePoints = ? WHERE ID = ?", {true, kCard});
        execSql(d(), "UPDATE cashreg SET CashIn = 100 WHERE SalesDay = ?", {salesDay_});
    }
    // Each case runs on a fresh club (a test database of its own).
    void freshClub() {
        // The old database is released before a new one is made. The lines, the sale and the
        // messages are members and survive that, so they are reset by hand in between.
        TearDown();
        lines_ = SaleLines();
        sale_ = RegisterSale();
        messages.clear();
        SetUp();
    }
    TData& data() { return *data_; }
    // Hides the base version and differs in one point: the member is set only after the products
    // were added, so the lines keep the full prices.
    void ringUp(int member = 0, bool returnMode = false) {
        // Set before the products are added; the sale gets the same mode below, so the lines and
        // the payment agree that this is a refund.
        lines_.returnMode = returnMode;
        PaymentServiceTest::ringUp();
        sale_.memberNo = member;  // chosen after the lines were rung up
        if (member) sale_.client = ReadSaleClient(*data_, member, kDay);
        sale_.returnMode = returnMode;
    }
    PaymentSession registerPayment(PaymentContext context = {}) {
        PaymentSession s = PaymentServiceTest::registerPayment(std::move(context));
        // Takes the place of the hooks the session came with, so messages end up in the list
        // instead of on a window.
        s.screen.setHooks(s.service->hooks([this](int msg) { messages.push_back(msg); }));
        return s;
    }
    // The whole amount is booked without VAT. With booked true it stands for an instalment
    // collected elsewhere: marked as settled although its paid amount is still 0.
    int instalment(const char* incl, bool booked) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, "
                     "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, ?, 'Fitness', ?, ?, 0, ?, 0, ?)",
                {kMember, kDay, m(incl).toVariant(), m(incl).toVariant(), booked});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    // A sales day of 0 means the session opened in SetUp. COALESCE lets a till that has not been
    // written to count as 0.
    Money registered(int salesDay = 0) const {
        return money("SELECT COALESCE(Registered, 0) FROM cashreg WHERE SalesDay = ?", {salesDay ? salesDay : salesDay_});
    }
    using PaymentServiceTest::count;
    using PaymentServiceTest::money;
    using PaymentServiceTest::rows;
    using PaymentServiceTest::lines_;
    using PaymentServiceTest::sale_;
    using PaymentServiceTest::salesDay_;
    // Grows over one case and is emptied by freshClub().
    std::vector<int> messages;
};

class PaymentFaults;
// A case is a name for the trace and a function that gets the running fixture, so all of them
// share one test.
struct FaultCase {
    const char* name;
    std::function<void(PaymentFaults&)> run;
};

const std::vector<FaultCase>& faultCases() {
    // Built once and used for every engine. The functions capture nothing, so no state can pass
    // from one run to the next through them.
    static const std::vector<FaultCase> cases = {
        {"a cash refund lowers the till by its amount, and the correct count closes the session",
         [](PaymentFaults& t) {
             t.ringUp(0, true);
             PaymentSession s = t.registerPayment();
             // A refund is a sale with a negative amount. The cash key pays it out in full without
             // a received amount.
             EXPECT_EQ(s.screen.Amount, m("-42.30"));
             s.screen.fcSBCashClick();
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("-42.30")}}));
             EXPECT_EQ(t.registered(), m("-42.30"));
             // 100.00 in the drawer at the start, 42.30 handed back: 57.70 counted is right.
             CashCountRequest r;
             r.closing = true;
             r.salesDay = t.salesDay_;
             r.scope = {2, 0, kLogin};
             r.userNumber = kLogin;
             // Makes the count compare the drawer with the expected sum, so a wrong refund would
             // bring up the question below.
             r.checkOnClose = true;
             r.printZState = false;
             r.now = QDateTime(kDay, QTime(18, 0));
             bool asked = false;
             CashCountHooks hooks;
             // The comma expression notes that the question was asked and then answers no. A
             // difference would therefore fail both checks that follow.
             hooks.confirmDifference = [&](const QString&, const QString&) { return asked = true, false; };
             EXPECT_EQ(SaveCashCount(t.data(), r, QStringLiteral("57.70"), hooks), CashCountResult::Saved);
             EXPECT_FALSE(asked);  // message 234 is not shown
         }},
        {"the order, the payment and the till carry what the grid charged",
         [](PaymentFaults& t) {
             // The member's status takes 20 % off the water in the catalogue; the grid charged
             // the full price (rung up before the member was chosen) and he paid that.
             execSql(t.data().database(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES ((SELECT MIN(ID) FROM Products), 2, 20)");
             t.ringUp(kMember);
             PaymentSession s = t.registerPayment();
             // With the reduction the sale would come to 36.30, so every 42.30 below shows that
             // the catalogue was not asked again.
             EXPECT_EQ(s.screen.Amount, m("42.30"));
             s.screen.fcSBCashClick();
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(t.money("SELECT AmountInclVAT FROM Orders"), m("42.30"));
             EXPECT_EQ(t.money("SELECT SUM(PriceInclVAT) FROM OrdersList"), m("42.30"));
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("42.30")}}));
             EXPECT_EQ(t.money("SELECT AmountInclVat FROM BookedPayments"), m("42.30"));
             EXPECT_EQ(t.registered(), m("42.30"));
         }},
        {"instalments paid meanwhile by the bank are refused and nothing is counted",
         [](PaymentFaults& t) {
             const int open = t.instalment("30.00", false);
             // Only one of the two is already settled, yet the whole payment has to fail. Booking
             // the open one alone would take 60.00 for 30.00 of debt.
             const int byBank = t.instalment("30.00", true);
             PaymentContext context;
             context.monthlyPaymentIds = {open, byBank};
             context.severalMonths = true;
             PaymentSession s = InstalmentPayment(t.data(), ReadPaymentSetUp(t.data(), ws(), 4, kMember, false), m("60.00"),
                                                  std::move(context));
             s.screen.setHooks(s.service->hooks([&t](int msg) { t.messages.push_back(msg); }));
             s.screen.fcSBCashClick();
             EXPECT_FALSE(s.screen.Booked);
             EXPECT_EQ(t.messages, std::vector<int>{kMsgPaidAtAnotherDesk});
             EXPECT_TRUE(t.rows().empty());
             EXPECT_EQ(t.money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {open}), Money());
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a whole basket paid by card is paid exactly, nothing given back",
         [](PaymentFaults& t) {
             t.instalment("30.00", false);
             BasketRequest r = StandardBasketRequest(kMember, 77);
             // The instalment is dated kDay, so the basket has to be collected as of that day to
             // find it.
             r.today = kDay;
             CollectOpenItemsIntoBasket(t.data(), r);
             // Collecting only offers the items. They have to be taken before the read below
             // returns them as part of the payment.
             TakeAllBasketLines(t.data());
             PaymentInput in;
             in.kind = PaymentKind::WholeBasket;
             in.paymentMethod = kCard;
             in.tendered = m("30.00");
             in.date = kDay;
             in.memberNumber = kMember;
             in.basketMode = true;
             in.transactionNo = 77;
             in.basketLines = ReadBasketLines(t.data(), true);
             // The amount due is carried by basketAmount alone, while the input's own amount stays
             // at its default. Comparing the 30.00 with that one would make the whole payment look
             // like an overpayment.
             for (const BasketLine& l : in.basketLines) in.basketAmount += l.amountInclVat;
             PaymentScreenState screen;
             const BookingOutcome out = BookPayment(t.data(), screen, in);  // no cash back is asked
             EXPECT_EQ(out.result, BookingResult::Booked);
             EXPECT_EQ(out.overpaid, Money());
             EXPECT_EQ(t.rows(), (Rows{{kBookedInscription, m("30.00")}}));
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a direct debit after a part payment collects only the rest",
         [](PaymentFaults& t) {
             t.ringUp(kMember);
             PaymentSession s = t.registerPayment();
             s.screen.receivedText = QStringLiteral("20.00");
             s.screen.fcSBCashClick();
             // Needs no typed amount: the rest of 42.30 less 20.00 goes to the debit, on the order
             // the cash payment already wrote.
             s.screen.fcSBMonthlyClick();
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(t.count("Orders"), 1);
             EXPECT_EQ(t.money("SELECT AmountInclVAT FROM MonthlyPayments WHERE Type = 0"), m("22.30"));
             // Net and VAT have to be split from the 22.30 as well, not from the full sale.
             EXPECT_EQ(t.money("SELECT AmountExclvat + AmountVAT FROM MonthlyPayments WHERE Type = 0"), m("22.30"));
             EXPECT_EQ(t.registered(), m("20.00"));
         }},
        {"a payment after another desk closed the session is refused",
         [](PaymentFaults& t) {
             t.ringUp();
             PaymentSession s = t.registerPayment();
             // Closed directly in the database, behind the open screen. The 100.00 counted is the
             // opening sum, since nothing has been sold.
             const ClosedCashSession closed = CloseCashSessionChecked(t.data(), {2, 0, kLogin}, t.salesDay_, m("100.00"), kLogin,
                                                                      QDateTime(kDay, QTime(12, 0)));
             // If the session did not close, the refusal below would prove nothing.
             ASSERT_EQ(closed.outcome, CashSessionWrite::Done);
             s.screen.fcSBCashClick();
             EXPECT_FALSE(s.screen.Booked);
             EXPECT_EQ(t.messages, std::vector<int>{kMsgSessionClosedMeanwhile});
             EXPECT_EQ(t.count("BookedPayments") + t.count("Orders"), 0);
             // A booking that lost its session must not fall back to a row without a sales day.
             EXPECT_EQ(t.count("BookedPayments", "Salesday = 0"), 0);
         }},
        {"the payment is the register's staff member's, on his own session",
         [](PaymentFaults& t) {
             ws().CashOpening = 1;  // sessions per user
             // The login already has the session from SetUp, so two are open on this register and
             // only the sale's user tells which one is meant.
             const int staffDay = OpenCashSession(t.data(), 2, kStaff, Money(), kDay);
             t.ringUp();
             t.sale_.userNo = kStaff;
             PaymentSession s = t.registerPayment();
             s.screen.fcSBCashClick();
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(scalar(t.data().database(), "SELECT UserID FROM BookedPayments").toInt(), kStaff);
             EXPECT_EQ(scalar(t.data().database(), "SELECT UserID FROM Orders").toInt(), kStaff);
             EXPECT_EQ(scalar(t.data().database(), "SELECT Salesday FROM BookedPayments").toInt(), staffDay);
             // The money is on the staff member's session, and the login's own has to stay at 0.
             EXPECT_EQ(t.registered(staffDay), m("42.30"));
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a membership is paid once",
         [](PaymentFaults& t) {
             execSql(t.data().database(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
             execSql(t.data().database(),
                     "INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, PaymentPeriods) "
                     "VALUES ((SELECT MAX(ID) FROM MShipsTypes), ?, 21, 60, 60, 2)",
                     {kMember});
             PaymentInput in;
             in.kind = PaymentKind::Membership;
             in.amount = in.tendered = m("60.00");
             in.date = kDay;
             in.memberNumber = kMember;
             in.membershipId = scalar(t.data().database(), "SELECT MAX(ID) FROM MemberShips").toInt();
             // Two separate states stand for two desks. The second knows nothing of the first
             // payment, so the answer has to come from the stored membership.
             PaymentScreenState first, second;
             EXPECT_EQ(BookPayment(t.data(), first, in).result, BookingResult::Booked);
             EXPECT_EQ(BookPayment(t.data(), second, in).result, BookingResult::AlreadyPaid);
             EXPECT_EQ(t.rows(), (Rows{{kBookedMembership, m("60.00")}}));
             EXPECT_EQ(t.money("SELECT Amountpaid FROM MemberShips"), m("60.00"));
             EXPECT_EQ(t.registered(), m("60.00"));
         }},
        {"a card overpayment given back in cash is not paid and earns no points",
         [](PaymentFaults& t) {
             ws().pointsRate = 10;
             ws().pointsPurchase = 1.0;  // a point per 1.00 paid
             t.ringUp(kMember);
             PaymentContext context;
             context.confirmCashBack = [](Money, int) { return true; };
             PaymentSession s = t.registerPayment(std::move(context));
             s.screen.receivedText = QStringLiteral("50.00");
             s.screen.pmClick(kCard);
             EXPECT_TRUE(s.screen.Booked);
             // The 7.70 was handed back, so it must not count as paid. At one point per 1.00 the
             // 42.30 gives 42 points; counting the full 50.00 would give 50.
             EXPECT_EQ(s.screen.PaidTotal, m("42.30"));
             const auto points = s.screen.closingPoints({});
             ASSERT_EQ(points.size(), 1u);
             EXPECT_EQ(points.front().points, 42);
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("42.30")}, {10, m("7.70")}, {11, m("-7.70")}}));
             EXPECT_EQ(t.registered(), m("-7.70"));
         }},
        {"credit mode is refused while it has nothing to write",
         [](PaymentFaults& t) {
             // Booked without a screen, with an otherwise ordinary payment, so credit mode is the
             // only reason for the refusal. The message tells it apart from other refusals.
             PaymentInput in;
             in.amount = in.tendered = m("42.30");
             in.date = kDay;
             in.creditMode = true;
             PaymentScreenState screen;
             const BookingOutcome out = BookPayment(t.data(), screen, in);
             EXPECT_EQ(out.result, BookingResult::NotBooked);
             EXPECT_EQ(out.message, kMsgCreditNotBookable);
             EXPECT_FALSE(screen.booked);
             EXPECT_EQ(t.count("BookedPayments") + t.count("Orders"), 0);
         }},
    };
    return cases;
}

TEST_P(PaymentFaults, EachCaseBooksWhatWasPaid) {
    // The framework has already run SetUp for the first case, so a new club is made only from the
    // second one on.
    bool first = true;
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.name);
        if (!first) freshClub();
        first = false;
        // SetUp may have left no database, and a case would then work on nothing.
        if (!data_) return;  // no server for this engine
        c.run(*this);
    }
}

VELDESK_INSTANTIATE_ENGINES(PaymentFaults);

