// The member tables: a round is booked on the member's club card only while the card stays
// within its credit (one claim, also against a second desk), as one order, one closed club-card
// payment and the round's lines on the table under the member; members leave and tables are
// emptied with every line logged.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/cash_layout.h"
#include "pos/member_tables.h"
#include "pos/register_sale.h"
#include "pos/restaurant_tables.h"
#include "pos/sale_lines.h"
#include "tests/support/test_db.h"

#include <algorithm>

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kIdMethod = 4021;
constexpr int kWaiter = 7;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class MemberTablesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        ws().MaxCredit = 25;
        CurrentUser().Number = kWaiter;
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName, Amount) VALUES (?, ?, 'Ann', 'Other', 10)", {kMember, kIdMethod});
        salesDay_ = OpenCashSession(*data_, 2, kWaiter, Money(), QDate::currentDate());
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (2, 'Window', 1, ?, ?)", {false, false});
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        SeatMemberAtTable(*data_, table_, kIdMethod);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int product(const char* name, const char* price, double vat) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock, Dish) VALUES (?, ?, ?, ?, 10, ?)",
                {name, m(price).toVariant(), vat, false, false});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // A line of the register: `price` each, charged `charged` in all when given.
    void ring(int id, const char* name, const char* price, double vat = 21) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = QString::fromLatin1(name);
        s.UnitPrice = m(price);
        s.Vat = vat;
        lines_.addProduct(s, sale_.client);
        sale_.lines = &lines_;
        sale_.memberNo = kMember;
        sale_.userNo = kWaiter;
        sale_.sessionDate = QDateTime::currentDateTime();
    }
    ClubRound round() const {
        ClubRound r;
        r.tableId = table_;
        r.memberNumber = kMember;
        r.clientIdMethod = kIdMethod;
        r.waiterNo = kWaiter;
        r.waiterLevel = 2;
        r.salesDay = salesDay_;
        r.sale = &sale_;
        return r;
    }
    int count(const char* sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    Money money(const char* sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    Money balance() const { return money("SELECT Amount FROM Members WHERE Number = ?", {kMember}); }
    bool nothingWritten() const {
        return count("SELECT COUNT(*) FROM Orders") == 0 && count("SELECT COUNT(*) FROM OrdersList") == 0 &&
               count("SELECT COUNT(*) FROM BookedPayments") == 0 && count("SELECT COUNT(*) FROM TableList") == 0;
    }

    int salesDay_ = 0;
    int table_ = 0;
    SaleLines lines_;
    RegisterSale sale_;
};

// Balance 10.00 and a credit of 25: the card carries 35.00 (down to -25.00), not 35.01.
TEST_P(MemberTablesTest, TheCardCarriesARoundDownToMinusItsCreditAndNotACentMore) {
    struct Case {
        const char* price;
        int message;
        const char* balanceAfter;
    };
    const Case cases[] = {{"35.01", kMsgClubCardCreditExceeded, "10.00"}, {"35.00", 0, "-25.00"}};
    const int steak = product("Steak", "35.00", 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        lines_.clear();
        ring(steak, "Steak", c.price, 9);
        const ClubRoundResult r = BookClientRound(*data_, round());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(balance(), m(c.balanceAfter));
        if (c.message != 0) EXPECT_TRUE(nothingWritten());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(money("SELECT CCbefore FROM BookedPayments"), m("10.00"));
    EXPECT_EQ(money("SELECT CCafter FROM BookedPayments"), m("-25.00"));
}

// An empty register books nothing on the card.
TEST_P(MemberTablesTest, AnEmptySaleBooksNothing) {
    sale_.lines = &lines_;
    const ClubRoundResult r = BookClientRound(*data_, round());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.orderNo, 0);
    EXPECT_TRUE(nothingWritten());
    EXPECT_EQ(balance(), m("10.00"));
}

// A balance and a round whose difference as doubles falls a hair below the credit are still
// within it: 7.02 on the card carries 32.02, down to -25.00.
TEST_P(MemberTablesTest, TheCreditIsComparedInCents) {
    execSql(d(), "UPDATE Members SET Amount = 7.02 WHERE Number = ?", {kMember});
    const int steak = product("Steak", "32.02", 9);
    ring(steak, "Steak", "32.02", 9);
    const ClubRoundResult r = BookClientRound(*data_, round());
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(balance(), m("-25.00"));
    EXPECT_EQ(money("SELECT CCbefore FROM BookedPayments"), m("7.02"));
    EXPECT_EQ(money("SELECT CCafter FROM BookedPayments"), m("-25.00"));
}

// Two lines: one order of two lines, booked at this point of sale, one closed club-card payment
// of its total, the balance lowered by it, and the lines on the table under the member while the
// table's bill stays as it was (they are paid).
TEST_P(MemberTablesTest, ARoundOfTwoLinesIsOneOrderOnePaymentAndTheBalanceLowered) {
    const int beer = product("Beer", "2.50", 21);
    const int soup = product("Soup", "4.00", 9);
    ring(beer, "Beer", "2.50");
    ring(soup, "Soup", "4.00", 9);
    // The beer was charged 2.00 by hand: what was charged is booked.
    lines_.line(0).amount = QStringLiteral("2.00");
    lines_.line(0).handPriced = true;
    lines_.refresh();
    const ClubRoundResult r = BookClientRound(*data_, round());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.total, m("6.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ?", {r.orderNo}), 2);
    QSqlQuery o = execSql(d(), "SELECT PersNo, Paymentmethod, Booked, POS, AmountInclVAT FROM Orders");
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.value(0).toInt(), kMember);
    EXPECT_EQ(o.value(1).toInt(), pmCLUBCARD);
    EXPECT_TRUE(o.value(2).toBool());
    EXPECT_EQ(o.value(3).toInt(), 2);
    EXPECT_EQ(Money::fromVariant(o.value(4)), m("6.00"));
    QSqlQuery p = execSql(d(), "SELECT COUNT(*), MIN(PaymentMethod), MIN(PaymentStatus), MIN(AmountPaid), MIN(SubsOrderNo), MIN(Type) FROM BookedPayments");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toInt(), 1);
    EXPECT_EQ(p.value(1).toInt(), pmCLUBCARD);
    EXPECT_EQ(p.value(2).toInt(), psCLOSED);
    EXPECT_EQ(Money::fromVariant(p.value(3)), m("6.00"));
    EXPECT_EQ(p.value(4).toInt(), r.orderNo);
    EXPECT_EQ(p.value(5).toInt(), ptPRODUCT);
    EXPECT_EQ(balance(), m("4.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND ClientID = ?", {table_, kIdMethod}), 2);
    EXPECT_EQ(money("SELECT SUM(PriceInclVAT) FROM TableList"), m("6.00"));
    EXPECT_TRUE(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}).isNull());
}

TEST_P(MemberTablesTest, AnotherWaitersLockedTableTakesNoRoundBelowLevelThree) {
    const int beer = product("Beer", "2.50", 21);
    execSql(d(), "UPDATE tables SET LockFirst = ?", {true});
    execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceInclVAT, WaiterID, PType) VALUES (2, ?, ?, 'Beer', 1, 2.5, 9, 0)",
            {table_, beer});
    ring(beer, "Beer", "2.50");
    EXPECT_EQ(BookClientRound(*data_, round()).message, kMsgTableOtherWaiter);
    EXPECT_EQ(balance(), m("10.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
    ClubRound senior = round();
    senior.waiterLevel = 3;
    EXPECT_TRUE(BookClientRound(*data_, senior).ok());
    EXPECT_EQ(balance(), m("7.50"));
}

TEST_P(MemberTablesTest, AMemberIsFoundAtHisTableOfThisPointOfSaleOnly) {
    ASSERT_TRUE(FindMemberSeat(*data_, 2, kIdMethod));
    EXPECT_EQ(FindMemberSeat(*data_, 2, kIdMethod)->tableId, table_);
    EXPECT_FALSE(FindMemberSeat(*data_, 3, kIdMethod));
    EXPECT_FALSE(FindMemberSeat(*data_, 2, 999));
    EXPECT_FALSE(SeatMemberAtTable(*data_, table_, kIdMethod));  // seated already
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients"), 1);
    EXPECT_EQ(MemberNumberOfIdMethod(*data_, kIdMethod), kMember);
}

// Leaving the table and emptying it delete the lines one by one into the deleted-lines log.
TEST_P(MemberTablesTest, LeavingAndEmptyingATableLogEveryLine) {
    const int beer = product("Beer", "2.50", 21);
    const int soup = product("Soup", "49.00", 9);
    execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName, Amount) VALUES (22, 4022, 'Bo', 'Berg', 20)");
    SeatMemberAtTable(*data_, table_, 4022);
    ring(beer, "Beer", "2.50");
    ring(beer, "Beer", "2.50");  // one line of two
    ASSERT_TRUE(BookClientRound(*data_, round()).ok());
    ClubRound other = round();
    other.memberNumber = 22;
    other.clientIdMethod = 4022;
    ASSERT_TRUE(BookClientRound(*data_, other).ok());
    execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceInclVAT, WaiterID, PType) VALUES (2, ?, ?, 'Beer', 1, 2.5, 9, 0)",
            {table_, beer});

    ring(soup, "Soup", "49.00", 9);
    EXPECT_EQ(BookClientRound(*data_, other).message, kMsgClubCardCreditExceeded);  // 54.00 on a card of 15.00

    EXPECT_EQ(RemoveMemberFromTable(*data_, table_, kIdMethod, "Eva"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd WHERE WaiterName = 'Eva' AND \"table\" = ? AND Amount = 2", {table_}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 2);

    EXPECT_EQ(EmptyMemberTable(*data_, table_, "Eva"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 3);
    EXPECT_EQ(money("SELECT SUM(Price) FROM DelProd"), m("12.50"));
    EXPECT_TRUE(scalar(d(), "SELECT Startdate FROM tables WHERE ID = ?", {table_}).isNull());
    // The rounds stay booked: emptying a table takes back no payment.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
}

// Each desk books a round of `price` for the member at a table of its own, at once: only the
// card is shared between them.
class MemberTablesTwoDesksTest : public MemberTablesTest {
protected:
    void roundsAtOnce(const char* price, QString* failures, int* messages) {
        const int steak = product("Steak", price, 9);
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (2, 'Door', 2, ?, ?)", {false, false});
        const int tables[2] = {table_, scalar(d(), "SELECT MAX(ID) FROM tables").toInt()};
        SeatMemberAtTable(*data_, tables[1], kIdMethod);
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            SaleLines lines;
            ProductSlot s;
            s.ProductId = steak;
            s.Name = QStringLiteral("Steak");
            s.UnitPrice = m(price);
            s.Vat = 9;
            RegisterSale sale;
            lines.addProduct(s, sale.client);
            sale.lines = &lines;
            sale.memberNo = kMember;
            sale.userNo = kWaiter;
            sale.sessionDate = QDateTime::currentDateTime();
            ClubRound r;
            r.tableId = tables[desk];
            r.memberNumber = kMember;
            r.clientIdMethod = kIdMethod;
            r.waiterNo = kWaiter;
            r.waiterLevel = 2;
            r.salesDay = salesDay_;
            r.sale = &sale;
            messages[desk] = BookClientRound(data, r).message;
        });
    }
};

// Two desks book rounds of 20.00 on one card of 10.00 with a credit of 25 at once: one is
// booked, the other refused, and the card ends at -10.00.
TEST_P(MemberTablesTwoDesksTest, ChargingOneCardAtOnceStaysWithinItsCredit) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once only on PostgreSQL";
    QString failures[2];
    int messages[2] = {-1, -1};
    roundsAtOnce("20.00", failures, messages);
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    std::vector<int> got{messages[0], messages[1]};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{0, kMsgClubCardCreditExceeded}));
    EXPECT_EQ(balance(), m("-10.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
}

// Two rounds of 10.00 at once on a card of 10.00 are both booked, and each payment's balances
// are its own: one goes from 10.00 to 0.00, the other from 0.00 to -10.00.
TEST_P(MemberTablesTwoDesksTest, RoundsBookedAtOnceEachCarryTheirOwnCardBalances) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once only on PostgreSQL";
    QString failures[2];
    int messages[2] = {-1, -1};
    roundsAtOnce("10.00", failures, messages);
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(messages[0], 0);
    EXPECT_EQ(messages[1], 0);
    EXPECT_EQ(balance(), m("-10.00"));
    EXPECT_EQ(money("SELECT SUM(CCbefore) FROM BookedPayments"), m("10.00"));
    EXPECT_EQ(money("SELECT SUM(CCafter) FROM BookedPayments"), m("-10.00"));
    EXPECT_EQ(money("SELECT MIN(CCafter) FROM BookedPayments"), m("-10.00"));
}

// A table emptied at one desk while another puts lines on it: every line is either logged as
// deleted or still on the table, and the table's bill is the sum of the lines left.
TEST_P(MemberTablesTwoDesksTest, EmptyingATableBesideAnotherDeskAddingLosesNoLine) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once only on PostgreSQL";
    constexpr int kRounds = 20;
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int i = 0; i < kRounds; ++i) {
            if (desk == 0) {
                EmptyTableLogged(data, table_, QStringLiteral("Eva"));
            } else {
                NewTableLine l;
                l.productName = QStringLiteral("Beer");
                l.priceInclVat = m("2.50");
                l.waiterId = kWaiter;
                AddTableLine(data, table_, l);
            }
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    const int left = count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_});
    EXPECT_EQ(left + count("SELECT COUNT(*) FROM DelProd"), kRounds);
    EXPECT_EQ(money("SELECT COALESCE(OpenedAmount, 0) FROM tables WHERE ID = ?", {table_}), m("2.50") * left);
}

VELDESK_INSTANTIATE_ENGINES(MemberTablesTest);
VELDESK_INSTANTIATE_ENGINES(MemberTablesTwoDesksTest);

}  // namespace
