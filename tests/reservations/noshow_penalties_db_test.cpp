// No-show penalties: which bookings count as missed, the penalty sold to the basket once the
// count is reached, and the answer for a member whose penalty is still open.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "ledger/booked_payments.h"
#include "reservations/noshow_penalties.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
const QDate kToday(2030, 6, 10);
const QDateTime kNow(kToday, QTime(20, 0));

class NoShowPenaltyTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Cy', 'Dahl')", {kMember});
        execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'No-show', 8.26, 10, 21, ?, 1)",
                {true});
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (PenaltyProdID) VALUES (NULL)");
        setPenalty(7, 2);
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '17:00:00', '18:00:00', 4, 0, 0)", {kToday});
    }
    void setPenalty(int product, int count) { execSql(d(), "UPDATE IDS SET PenaltyProdID = ?, PenaltyCnt = ?", {product, count}); }
    struct Line {
        int daysAgo = 1;
        int status = srRESERVED;
        int extStatus = vsNOTCONFIRMED;
        int cliType = 0;
        bool refunded = false;  // dealt with at the no-shows window
        int cliNum = kMember;
    };
    int line(const Line& l) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus, Refunded) "
                     "VALUES (1, 6, ?, '17:00:00', ?, ?, 1, ?, ?, ?)",
                {kToday.addDays(-l.daysAgo), l.cliType, l.cliNum, l.status, l.extStatus, l.refunded});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int basketOf(int id) { return scalar(d(), "SELECT COALESCE(BasketID, 0) FROM ReservDetails WHERE ID = ?", {id}).toInt(); }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};

TEST_P(NoShowPenaltyTest, CountReachedSellsOnePenaltyToTheBasket) {
    const int first = line({.daysAgo = 3});
    const int second = line({.daysAgo = 2});
    const int third = line({.daysAgo = 1});
    EXPECT_TRUE(AddNoShowPenalties(*data_, kMember, kNow));
    QSqlQuery q = execSql(d(), "SELECT ID, Type, PaymentMethod, PaymentStatus, AmountInclVat, AmountPaid, ResID, PersNo, Position FROM BookedPayments");
    ASSERT_TRUE(q.next());
    const int basket = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toInt(), ptPRODUCT);
    EXPECT_EQ(q.value(2).toInt(), pmBASKET);
    EXPECT_EQ(q.value(3).toInt(), psOPENED);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.0);
    EXPECT_EQ(q.value(6).toInt(), second);  // the line that completed the count
    EXPECT_EQ(q.value(7).toInt(), kMember);
    EXPECT_EQ(q.value(8).toInt(), kMember % 21);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(basketOf(first), basket);
    EXPECT_EQ(basketOf(second), basket);
    EXPECT_EQ(basketOf(third), 0);  // waits for the next penalty
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT AmountVAT FROM Orders").toDouble(), 1.74);
    EXPECT_EQ(scalar(d(), "SELECT ProductsNo FROM OrdersList").toInt(), 7);
    // Sold to the basket: booked when the basket is paid.
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM Orders").toBool());
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders").toInt(), pmBASKET);
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products").toInt(), 0);
    // Sold on the day the rule ran.
    EXPECT_EQ(scalar(d(), "SELECT SaleDate FROM Orders").toDate(), kToday);
    EXPECT_EQ(scalar(d(), "SELECT Date FROM BookedPayments").toDate(), kToday);

    // One missed booking short of the next penalty, the open one still answers.
    EXPECT_TRUE(AddNoShowPenalties(*data_, kMember, kNow));
    EXPECT_EQ(count("BookedPayments"), 1);
    // Paid: nothing open any more.
    execSql(d(), "UPDATE BookedPayments SET PaymentMethod = 1, PaymentStatus = 1");
    EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, kNow));
    // The next penalty takes the stock no lower than 0.
    line({.daysAgo = 1});
    EXPECT_TRUE(AddNoShowPenalties(*data_, kMember, kNow));
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products").toInt(), 0);
    EXPECT_EQ(count("BookedPayments"), 2);
}

// The penalty charges the catalogue's two prices as stored, the VAT the difference, on the
// order, its line and the booked payment alike.
TEST_P(NoShowPenaltyTest, PenaltyChargesTheCataloguePrices) {
    execSql(d(), "UPDATE Products SET Price = 8, PriceInclVAT = 10 WHERE ID = 7");
    setPenalty(7, 1);
    line({});
    ASSERT_TRUE(AddNoShowPenalties(*data_, kMember, kNow));
    const char* const stored[] = {"SELECT AmountExclVAT, AmountVAT, AmountInclVAT FROM Orders",
                                  "SELECT PriceExclVAT, VAT, PriceInclVAT FROM OrdersList",
                                  "SELECT AmountExclVat, AmountVAT, AmountInclVat FROM BookedPayments"};
    for (const char* sql : stored) {
        SCOPED_TRACE(sql);
        QSqlQuery q = execSql(d(), sql);
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 8.0);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.0);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10.0);
    }
}

TEST_P(NoShowPenaltyTest, LinesThatAreNoNoShow) {
    setPenalty(7, 1);
    const struct { const char* name; Line line; } cases[] = {
        {"came, session not confirmed", {.status = srCAME}},
        {"came on an inscription", {.status = srCAMEINSCR}},
        {"cancelled", {.status = srCANCELED}},
        {"confirmed", {.extStatus = vsNOTSTARTED}},
        {"not come yet: tomorrow", {.daysAgo = -1}},
        {"a client group's line", {.cliType = rtGROUP}},
        {"dealt with at the no-shows window", {.refunded = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "DELETE FROM ReservDetails");
        line(c.line);
        EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, kNow));
    }
    EXPECT_EQ(count("BookedPayments"), 0);
}

TEST_P(NoShowPenaltyTest, TodaysBookingCountsOnceItsSlotEnded) {
    setPenalty(7, 1);
    const int id = line({.daysAgo = 0});
    EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, QDateTime(kToday, QTime(17, 59))));
    EXPECT_TRUE(AddNoShowPenalties(*data_, kMember, QDateTime(kToday, QTime(18, 1))));
    EXPECT_GT(basketOf(id), 0);
}

// A slot ending at 00:00 ends at midnight: missed only from the next day on, never at an hour
// of its own evening.
TEST_P(NoShowPenaltyTest, TodaysBookingOfASlotEndingAtMidnightCountsOnlyTheNextDay) {
    setPenalty(7, 1);
    execSql(d(), "UPDATE Reservations SET StartTime = '23:00:00', EndTime = '00:00:00' WHERE ID = 1");
    const int id = line({.daysAgo = 0});
    for (const QTime& t : {QTime(20, 0), QTime(23, 30), QTime(23, 59, 59)})
        EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, QDateTime(kToday, t))) << t.toString().toStdString();
    EXPECT_EQ(basketOf(id), 0);
    EXPECT_TRUE(AddNoShowPenalties(*data_, kMember, QDateTime(kToday.addDays(1), QTime(0, 5))));
    EXPECT_GT(basketOf(id), 0);
}

TEST_P(NoShowPenaltyTest, RuleOffOrProductGone) {
    const int a = line({});
    line({});
    setPenalty(7, 0);
    EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, kNow));
    setPenalty(99, 2);  // no such product: nothing sold, nothing marked
    EXPECT_FALSE(AddNoShowPenalties(*data_, kMember, kNow));
    EXPECT_EQ(basketOf(a), 0);
    EXPECT_EQ(count("Orders") + count("BookedPayments"), 0);
    // A number that is no stored member has no basket to charge.
    setPenalty(7, 1);
    const int stranger = line({.cliNum = 99});
    EXPECT_FALSE(AddNoShowPenalties(*data_, 99, kNow));
    EXPECT_EQ(basketOf(stranger), 0);
    EXPECT_EQ(count("Orders") + count("BookedPayments"), 0);
}

// Open is what is still owed on the penalty's booked payment, whatever its payment method: a
// part payment at the basket leaves the rest open; paid, settled or written off it is closed.
TEST_P(NoShowPenaltyTest, PenaltyStaysOpenUntilPaidInFull) {
    setPenalty(7, 1);
    const BasketPaymentStamp cash{kToday, pmCash, 0, 1, 1, 0};
    const struct {
        const char* name;
        std::function<void(int)> pay;
        bool open;
    } cases[] = {
        {"nothing paid", [](int) {}, true},
        {"part paid at the basket", [&](int id) { PayOpenBookedPayment(*data_, id, Money::fromCents(400), cash); }, true},
        {"part paid twice, the rest left", [&](int id) {
             PayOpenBookedPayment(*data_, id, Money::fromCents(400), cash);
             PayOpenBookedPayment(*data_, id, Money::fromCents(599), cash);
         }, true},
        {"paid in full at the basket", [&](int id) { PayOpenBookedPayment(*data_, id, Money::fromCents(1000), cash); }, false},
        {"part paid, then the rest", [&](int id) {
             PayOpenBookedPayment(*data_, id, Money::fromCents(400), cash);
             PayOpenBookedPayment(*data_, id, Money::fromCents(600), cash);
         }, false},
        // The debit's settlement closes the row and leaves its basket method as it was.
        {"settled", [&](int id) { SettleUnpaidBookedPayment(*data_, id, kToday); }, false},
        {"written off: closed with nothing paid", [&](int id) { CloseOpenBookedPayment(*data_, id); }, false},
        // A part payment that stamped its paying method on the row still leaves the rest owed.
        {"part paid, the row's method rewritten",
         [&](int id) { execSql(d(), "UPDATE BookedPayments SET PaymentMethod = ?, AmountPaid = 4 WHERE ID = ?", {pmCash, id}); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"ReservDetails", "BookedPayments", "OrdersList", "Orders"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(table));
        const int missed = line({});
        ASSERT_TRUE(AddNoShowPenalties(*data_, kMember, kNow));
        c.pay(basketOf(missed));
        EXPECT_EQ(AddNoShowPenalties(*data_, kMember, kNow), c.open);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = ?", {psOPENED}).toInt(), c.open ? 1 : 0);
    }
}

// Two desks booking the member at once sell one penalty: the member's row is held before his
// lines are counted, so the second desk sees them charged and answers from the open penalty.
TEST_P(NoShowPenaltyTest, TwoDesksAtOnceSellOnePenalty) {
    execSql(d(), "UPDATE Products SET Stock = 5 WHERE ID = 7");
    const int first = line({.daysAgo = 2});
    const int second = line({.daysAgo = 1});
    std::atomic<int> answeredOpen{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (AddNoShowPenalties(data, kMember, kNow)) ++answeredOpen;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(answeredOpen.load(), 2);
    EXPECT_EQ(count("BookedPayments"), 1);
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("OrdersList"), 1);
    const int basket = scalar(d(), "SELECT ID FROM BookedPayments").toInt();
    EXPECT_EQ(basketOf(first), basket);
    EXPECT_EQ(basketOf(second), basket);
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = 7").toInt(), 4);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(NoShowPenaltyTest);
