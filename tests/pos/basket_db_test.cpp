// A member's open items gathered into this workstation's basket, and the lines taken into a
// payment booked by what they are, once, whichever desk pays first.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "pos/basket.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "ledger/dues.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <latch>
#include <set>

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 5, 4);
constexpr int kMember = 21;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class BasketTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        ws().Pos = 2;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (?, 0)", {kMember});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kToday);
    }
    int instalment(const char* incl, const char* paid, int type = 1, QDate due = kToday, int trans = 0) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, "
                     "AmountInclVAT, AmountPaid, Booked, Trans) VALUES (?, 40, ?, 'Fitness', ?, ?, 0, ?, ?, ?, ?)",
                {type, kMember, due, m(incl).toVariant(), m(incl).toVariant(), m(paid).toVariant(), false, trans});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    int bookingLine(int status, int toPayAfterCancel, const char* price = "12.50", int trans = 0) {
        execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
        const int res = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, CliType, CliNum, QtyBooked, Status, Price, TopayAfterCancel, Trans) "
                     "VALUES (?, ?, 0, ?, 2, ?, ?, ?, ?)",
                {res, kToday, kMember, status, m(price).toVariant(), toPayAfterCancel, trans});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    void clubCard(const char* balance) {
        execSql(d(), "UPDATE Members SET Amount = ? WHERE Number = ?", {m(balance).toVariant(), kMember});
    }
    std::vector<BasketLine> collect(int trans = 0) {
        BasketRequest r = StandardBasketRequest(kMember, trans);
        r.today = kToday;
        CollectOpenItemsIntoBasket(*data_, r);
        return ReadBasketLines(*data_);
    }
    // The basket payment of every line with `received`, as the payment screen hands it over.
    BookingOutcome payBasket(TData& data, const char* received, int pm = pmCash, int trans = 77) {
        TakeAllBasketLines(data);
        PaymentScreenState screen;
        PaymentInput in;
        in.kind = PaymentKind::WholeBasket;
        in.paymentMethod = pm;
        in.amount = Money();
        in.tendered = m(received);
        in.date = kToday;
        in.memberNumber = kMember;
        in.basketMode = true;
        in.transactionNo = trans;
        in.salesDay = salesDay_;
        in.basketLines = ReadBasketLines(data, true);
        for (const BasketLine& l : in.basketLines) in.basketAmount += l.amountInclVat;
        return BookPayment(data, screen, in);
    }
    // A sale of two bottles put on the member's basket three days ago: its order, its line and
    // its open booked payment. The order and the booked payment.
    std::pair<int, int> basketSale(const char* excl, const char* vat, const char* incl) {
        execSql(d(), "INSERT INTO Orders (PersNo, PaymentMethod, SaleDate, SalesDay, POS, AmountInclVAT) VALUES (?, ?, ?, 0, 9, ?)",
                {kMember, pmBASKET, kToday.addDays(-3), m(incl).toVariant()});
        const int order = scalar(d(), "SELECT MAX(OrderNo) FROM Orders").toInt();
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, Pos, SalesDay) "
                     "VALUES (?, 'Water', 2, ?, ?, ?, 9, 0)", {order, m(excl).toVariant(), m(vat).toVariant(), m(incl).toVariant()});
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, Name, PaymentStatus, PaymentMethod, AmountInclVat, "
                     "AmountExclVat, AmountVAT, AmountPaid, Salesday) VALUES (?, 0, ?, 'Sale', 0, ?, ?, ?, ?, 0, 0)",
                {kMember, order, pmBASKET, m(incl).toVariant(), m(excl).toVariant(), m(vat).toVariant()});
        return {order, scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt()};
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    int salesDay_ = 0;
};

TEST_P(BasketTest, CollectorsTakeWhatIsStillOpen) {
    const int due = instalment("50.00", "20.00");
    instalment("30.00", "0", 3);                       // a membership's instalment: never
    instalment("30.00", "0", 1, kToday.addDays(1));    // not due yet
    const int stamped = instalment("15.00", "0", 1, kToday, 555);
    const int reserved = bookingLine(srRESERVED, 0);
    bookingLine(srCANCELED, 0);                         // cancelled, nothing to pay
    const int fee = bookingLine(srCANCELED, 1);         // cancelled with the fee to pay
    bookingLine(srRESERVED, 0, "0.01");                 // priced too low
    clubCard("-0.01");

    const std::vector<BasketLine> lines = collect(555);
    std::vector<std::pair<int, int>> kinds;  // (origin, source)
    for (const BasketLine& l : lines) kinds.emplace_back(l.origin, l.monthlyId);
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{boInstalment, due}, {boReservation, reserved}, {boReservation, fee}, {boClubCardDebt, 0}}));
    EXPECT_EQ(lines[0].amountInclVat, m("30.00"));
    EXPECT_EQ(lines[1].amountInclVat, m("25.00"));
    EXPECT_EQ(lines[1].amountExclVat + lines[1].amountVat, m("25.00"));
    EXPECT_EQ(lines[1].amountExclVat, m("20.66"));
    EXPECT_EQ(lines[3].amountInclVat, m("0.01"));
    for (const BasketLine& l : lines) EXPECT_FALSE(l.taken);

    // Another payment (another number) sees the stamped instalment; a collection empties first.
    EXPECT_EQ(collect(556).size(), lines.size() + 1);
    (void)stamped;
}

TEST_P(BasketTest, MembershipsTablesAndDayVisitors) {
    execSql(d(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
    // Paid at the desk (payment choice 2), due today and tomorrow; and one on the direct debit
    // (choice 0), which the bank collects from its payment row: never due at the desk.
    for (const auto& [startPay, choice] : {std::pair{kToday, 2}, std::pair{kToday.addDays(1), 2}, std::pair{kToday, 0}})
        execSql(d(), "INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, StartPayDate, PaymentPeriods) "
                     "VALUES ((SELECT MAX(ID) FROM MShipsTypes), ?, 21, 60, 60, ?, ?)",
                {kMember, startPay, choice});
    for (const char* amount : {"12.00", "20.00"})
        execSql(d(), "INSERT INTO tables (Name, CliNum, OpenedAmount) VALUES ('T', ?, ?)", {kMember, m(amount).toVariant()});
    std::vector<BasketLine> lines = collect();
    ASSERT_EQ(lines.size(), 2u);  // the membership due today, one line for the first table
    EXPECT_EQ(lines[0].origin, boMembership);
    EXPECT_EQ(lines[0].name, "Gold");
    EXPECT_EQ(lines[0].amountExclVat, m("49.59"));
    EXPECT_EQ(lines[1].origin, boTable);
    EXPECT_EQ(lines[1].amountInclVat, m("12.00"));
    // An open table is settled on the table screen: the basket payment leaves it untaken.
    EXPECT_EQ(TakeAllBasketLines(*data_), std::vector<Money>{m("60.00")});

    // A day visitor's bookings: a cancelled one counts whatever its fee; the member's do not.
    bookingLine(srRESERVED, 0);
    execSql(d(), "UPDATE ReservDetails SET CliType = 2, CliNum = 0, DayVisNo = 9, Status = ?", {srCANCELED});
    BasketRequest r = StandardBasketRequest(kMember, 0);
    r.today = kToday;
    r.dayVisitorOnly = true;
    r.dayVisitorNo = 9;
    EXPECT_EQ(CollectOpenItemsIntoBasket(*data_, r), 1);
    EXPECT_EQ(ReadBasketLines(*data_).front().persNo, 9);
}

TEST_P(BasketTest, ClubCardDebtCountsFromATenthOfACent) {
    const struct { const char* balance; int lines; } cases[] = {{"0", 0}, {"-0.0005", 0}, {"-0.001", 1}, {"-0.01", 1}, {"5.00", 0}};
    for (const auto& c : cases) {
        clubCard(c.balance);
        EXPECT_EQ(int(collect().size()), c.lines) << c.balance;
    }
}

TEST_P(BasketTest, BasketIsThisWorkstationsOwn) {
    instalment("40.00", "0");
    collect();
    std::unique_ptr<TData> other = db().openData();
    EXPECT_TRUE(ReadBasketLines(*other).empty());
    EXPECT_EQ(ReadBasketLines(*data_).size(), 1u);
}

TEST_P(BasketTest, InstalmentPaidInPartStaysUnbooked) {
    const int id = instalment("40.00", "0");
    collect();
    const BookingOutcome out = payBasket(*data_, "25.00");
    ASSERT_EQ(out.result, BookingResult::Booked);
    ASSERT_EQ(out.bookedPaymentIds.size(), 1u);
    const QVariantMap bp = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {out.bookedPaymentIds.front()}).front();
    EXPECT_EQ(valueOf(bp, "PaymentStatus").toInt(), 1);
    EXPECT_EQ(Money::fromVariant(valueOf(bp, "AmountInclVat")), m("40.00"));
    EXPECT_EQ(Money::fromVariant(valueOf(bp, "AmountPaid")), m("25.00"));
    EXPECT_EQ(valueOf(bp, "Trans").toInt(), 77);
    EXPECT_EQ(valueOf(bp, "MonthlyID").toInt(), id);
    EXPECT_EQ(valueOf(bp, "Salesday").toInt(), salesDay_);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {id}), m("25.00"));
    EXPECT_EQ(money("SELECT LastPaid FROM MonthlyPayments WHERE ID = ?", {id}), m("25.00"));
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {id}).toBool());
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("25.00"));
    // The rest is what the next basket holds.
    EXPECT_EQ(collect().front().amountInclVat, m("15.00"));
}

// An instalment settled from the basket is booked once paid within 0.001 of its amount (a cent
// short stays open), keeps what was really paid, and takes the paying date.
TEST_P(BasketTest, InstalmentIsBookedOnlyWhenPaidInFullAndDatedByThePayment) {
    const struct { const char* received; bool booked; const char* paid; } cases[] = {
        {"39.99", false, "39.99"}, {"39.98", false, "39.98"}, {"40.00", true, "40.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        execSql(d(), "DELETE FROM MonthlyPayments");
        const int id = instalment("40.00", "0", 1, kToday.addDays(-10));
        collect();
        ASSERT_EQ(payBasket(*data_, c.received).result, BookingResult::Booked);
        EXPECT_EQ(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {id}).toBool(), c.booked);
        EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {id}), m(c.paid));
        EXPECT_EQ(scalar(d(), "SELECT ActDate FROM MonthlyPayments WHERE ID = ?", {id}).toDate(), kToday);
    }
}

// A sale on the basket paid in part: the part is booked in this session on the paying method
// with its share of the VAT, and the rest stays open on the basket and in what the member owes.
TEST_P(BasketTest, TheRestOfASalePaidInPartStaysDue) {
    const auto [order, sale] = basketSale("8.26", "1.74", "10.00");
    ASSERT_EQ(collect().size(), 1u);
    const BookingOutcome out = payBasket(*data_, "4.00");
    ASSERT_EQ(out.result, BookingResult::Booked);

    const auto partId = out.bookedPaymentIds.front();
    ASSERT_NE(partId, sale);
    const QVariantMap part = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {partId}).front();
    EXPECT_EQ(valueOf(part, "PaymentStatus").toInt(), 1);
    EXPECT_EQ(valueOf(part, "PaymentMethod").toInt(), pmCash);
    EXPECT_EQ(valueOf(part, "Salesday").toInt(), salesDay_);
    EXPECT_EQ(valueOf(part, "SubsOrderNo").toInt(), order);
    EXPECT_EQ(Money::fromVariant(valueOf(part, "AmountPaid")), m("4.00"));
    EXPECT_EQ(Money::fromVariant(valueOf(part, "AmountInclVat")), m("4.00"));
    EXPECT_EQ(Money::fromVariant(valueOf(part, "AmountVAT")), m("0.70"));  // 4.00 × 1.74 / 10
    const QVariantMap rest = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {sale}).front();
    EXPECT_EQ(valueOf(rest, "PaymentStatus").toInt(), 0);
    EXPECT_EQ(valueOf(rest, "PaymentMethod").toInt(), pmBASKET);
    EXPECT_EQ(Money::fromVariant(valueOf(rest, "AmountInclVat")) - Money::fromVariant(valueOf(rest, "AmountPaid")), m("6.00"));
    EXPECT_EQ(Money::fromVariant(valueOf(rest, "AmountExclVat")) + Money::fromVariant(valueOf(rest, "AmountVAT")), m("6.00"));
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("4.00"));

    // The rest is on the next basket and in the member's dues; paying it closes the sale.
    ws().ShowDues = true;
    EXPECT_EQ(GetOpenBookedPayments(*data_, kMember), m("6.00"));
    const std::vector<BasketLine> next = collect();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front().amountInclVat, m("6.00"));
    ASSERT_EQ(payBasket(*data_, "6.00").result, BookingResult::Booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = 0"), 0);
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 0"), m("10.00"));
    EXPECT_TRUE(collect().empty());
}

TEST_P(BasketTest, ReceivedAmountIsSpreadOverTheLines) {
    const int first = instalment("30.00", "0");
    const int second = instalment("30.00", "0");
    collect();
    ASSERT_EQ(payBasket(*data_, "50.00").result, BookingResult::Booked);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {first}), m("30.00"));
    EXPECT_TRUE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {first}).toBool());
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {second}), m("20.00"));
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments"), m("50.00"));
}

TEST_P(BasketTest, EachOriginIsSettledInItsOwnTable) {
    // A sale put on the basket, with its order; a reservation; a cancellation fee; a membership;
    // a club-card debt; an invoice of the instalment.
    const auto [order, sale] = basketSale("6.61", "1.39", "8.00");
    const int reserved = bookingLine(srRESERVED, 0, "5.00");
    const int fee = bookingLine(srCANCELED, 1, "5.00");
    execSql(d(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
    execSql(d(), "INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, Amountpaid, StartPayDate, PaymentPeriods) "
                 "VALUES ((SELECT MAX(ID) FROM MShipsTypes), ?, 21, 60, 60, NULL, ?, 2)",
            {kMember, kToday});
    const int membership = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    execSql(d(), "INSERT INTO Invoices (Amount, AmountPaid, Status) VALUES (20, 0, 0)");
    const int invoice = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    const int inst = instalment("20.00", "0");
    execSql(d(), "UPDATE MonthlyPayments SET Invoice = ? WHERE ID = ?", {invoice, inst});
    clubCard("-7.50");

    const std::vector<BasketLine> lines = collect();
    std::multiset<int> origins;
    Money total;
    for (const BasketLine& l : lines) origins.insert(l.origin), total += l.amountInclVat;
    EXPECT_EQ(origins, (std::multiset<int>{boBasketSale, boInstalment, boReservation, boReservation, boMembership, boClubCardDebt}));
    EXPECT_EQ(total, m("115.50"));  // 8 + 20 + 10 + 10 + 60 + 7.50

    ASSERT_EQ(payBasket(*data_, "115.50").result, BookingResult::Booked);
    // The sale: closed on this session, its order moved to the payment.
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {sale}), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {sale}), m("8.00"));
    EXPECT_EQ(count("SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {order}), pmCash);
    EXPECT_EQ(count("SELECT SalesDay FROM Orders WHERE OrderNo = ?", {order}), salesDay_);
    EXPECT_EQ(count("SELECT POS FROM Orders WHERE OrderNo = ?", {order}), 2);
    EXPECT_EQ(count("SELECT SalesDay FROM OrdersList WHERE OrderNo = ?", {order}), salesDay_);
    // The booking lines: booked, and the fee paid with its cancelled status kept.
    EXPECT_EQ(count("SELECT Status FROM ReservDetails WHERE ID = ?", {reserved}), 5);
    EXPECT_EQ(count("SELECT Status FROM ReservDetails WHERE ID = ?", {fee}), srCANCELED);
    EXPECT_EQ(count("SELECT TopayAfterCancel FROM ReservDetails WHERE ID = ?", {fee}), 2);
    // The membership, the invoice, the club card (debt paid: balance back to 0).
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", {membership}), m("60.00"));
    EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {invoice}), m("20.00"));
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {invoice}), 1);
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), Money());
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("115.50"));
    // Every row of the payment carries its number; the basket ticket lists them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Trans = 77"), 6);
    const std::vector<BasketTicketLine> receipt = BasketReceiptLines(*data_, 77, kMember, false);
    ASSERT_EQ(receipt.size(), 6u);
    Money listed;
    for (const BasketTicketLine& l : receipt) listed += l.priceInclVat;
    EXPECT_EQ(listed, m("115.50"));
    EXPECT_TRUE(std::any_of(receipt.begin(), receipt.end(), [](const BasketTicketLine& l) { return l.productName == "Water" && l.qty == 2; }));
    // Nothing is left to collect.
    EXPECT_TRUE(collect().empty());
}

// A member's booking cancelled at another desk after it reached the basket is not paid (nothing
// booked, the line stays cancelled); a day visitor's cancelled booking, which his basket counts
// whatever its fee, is paid and booked.
TEST_P(BasketTest, ABookingCancelledAfterItWasCollectedIsNotPaid) {
    const int id = bookingLine(srRESERVED, 0);
    collect();
    execSql(d(), "UPDATE ReservDetails SET Status = ? WHERE ID = ?", {srCANCELED, id});
    EXPECT_EQ(payBasket(*data_, "25.00", pmCash, 300).result, BookingResult::AlreadyPaid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_EQ(count("SELECT Status FROM ReservDetails WHERE ID = ?", {id}), srCANCELED);

    execSql(d(), "UPDATE ReservDetails SET CliType = 2, CliNum = 0, DayVisNo = 9 WHERE ID = ?", {id});
    BasketRequest r = StandardBasketRequest(kMember, 0);
    r.today = kToday;
    r.dayVisitorOnly = true;
    r.dayVisitorNo = 9;
    ASSERT_EQ(CollectOpenItemsIntoBasket(*data_, r), 1);
    EXPECT_EQ(payBasket(*data_, "25.00", pmCash, 301).result, BookingResult::Booked);
    EXPECT_EQ(count("SELECT Status FROM ReservDetails WHERE ID = ?", {id}), srBOOKED);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Trans = 301"), 1);
}

TEST_P(BasketTest, ADayVisitorsReservationPaidFromTheBasketLeavesHisGuestTable) {
    for (const bool guestTables : {true, false}) {
        SCOPED_TRACE(guestTables ? "guest tables in use" : "guest tables off");
        ws().AutoCreateGuestsTables = guestTables;
        execSql(d(), "DELETE FROM TableList");
        execSql(d(), "DELETE FROM tables");
        const int id = bookingLine(srRESERVED, 0);
        execSql(d(), "UPDATE ReservDetails SET CliType = 2, CliNum = 0, DayVisNo = 9 WHERE ID = ?", {id});
        // His guest table: the reservation's line at 25.00 and a drink of 4.50.
        execSql(d(), "INSERT INTO tables (ID, POS, Name, OpenedAmount) VALUES (4, 2, 'Visitor', 29.5)");
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (2, 4, ?, 5, 2, 25)", {id});
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (2, 4, 0, 0, 1, 4.5)");
        BasketRequest r = StandardBasketRequest(kMember, 0);
        r.today = kToday;
        r.dayVisitorOnly = true;
        r.dayVisitorNo = 9;
        ASSERT_EQ(CollectOpenItemsIntoBasket(*data_, r), 1);
        ASSERT_EQ(payBasket(*data_, "25.00", pmCash, guestTables ? 310 : 311).result, BookingResult::Booked);
        EXPECT_EQ(count("SELECT Status FROM ReservDetails WHERE ID = ?", {id}), srBOOKED);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE ProductsNo = ? AND PType = 5", {id}), guestTables ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE PType = 0"), 1);  // his drink stays on the table
        EXPECT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = 4"), guestTables ? m("4.50") : m("29.50"));
    }
    ws().AutoCreateGuestsTables = false;
}

TEST_P(BasketTest, ClubCardDebtPaidInPartKeepsTheRest) {
    clubCard("-30.00");
    collect();
    TakeAllBasketLines(*data_);
    BasketPaying paying;
    paying.paymentMethod = pmCash;
    paying.date = kToday;
    paying.received = m("10.00");
    paying.memberNo = kMember;
    paying.transactionNo = 5;
    {
        Transaction tx(d());
        EXPECT_EQ(BookBasketItems(*data_, ReadBasketLines(*data_, true), paying).paid, m("10.00"));
        tx.commit();
    }
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), m("-20.00"));
}

TEST_P(BasketTest, TwoDesksPayingOneItemBookItOnce) {
    const int id = instalment("40.00", "0");
    constexpr int kDesks = 2;
    QString failures[kDesks];
    BookingResult results[kDesks];
    // Both desks have the instalment on their basket before either pays; a desk that got going
    // only after the other had paid would find an empty basket instead of the race.
    std::latch collected(kDesks);
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        BasketRequest r = StandardBasketRequest(kMember, 0);
        r.today = kToday;
        try {
            CollectOpenItemsIntoBasket(data, r);
        } catch (...) {
            collected.count_down();
            throw;
        }
        collected.arrive_and_wait();
        results[desk] = payBasket(data, "40.00", pmCash, 100 + desk).result;
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(std::count(std::begin(results), std::end(results), BookingResult::Booked), 1);
    EXPECT_EQ(std::count(std::begin(results), std::end(results), BookingResult::AlreadyPaid), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {id}), m("40.00"));
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("40.00"));
}

TEST_P(BasketTest, TransactionNumbersAreNeverShared) {
    constexpr int kDesks = 3;
    constexpr int kDraws = 20;
    QString failures[kDesks];
    std::vector<int> drawn[kDesks];
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        for (int i = 0; i < kDraws; ++i) drawn[desk].push_back(NewTransactionNumber(data));
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    std::set<int> all;
    for (const auto& v : drawn) all.insert(v.begin(), v.end());
    EXPECT_EQ(int(all.size()), kDesks * kDraws);
    EXPECT_GT(*all.begin(), 0);
}

TEST_P(BasketTest, WeekdayCaptionsRunMondayToSunday) {
    const struct { QDate date; const char* name; } cases[] = {
        {QDate(2026, 5, 4), "Monday"}, {QDate(2026, 5, 5), "Tuesday"}, {QDate(2026, 5, 10), "Sunday"}};
    for (const auto& c : cases) EXPECT_EQ(GetWeekdayCaption(c.date), QString::fromLatin1(c.name)) << c.name;
}

VELDESK_INSTANTIATE_ENGINES(BasketTest);

}  // namespace
