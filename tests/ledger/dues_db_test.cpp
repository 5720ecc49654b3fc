// What a member or a company owes now: the parts of the amount due, the bookings due, the
// setting that hides dues, and how the page shows the amount.
#include "ledger/dues.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/reservation_dues.h"
#include "tests/support/due_rows.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Checks the amounts that clients and companies owe by inserting known rows and comparing the
// routines' answers with the expected sums. The fixture's helpers pass their arguments on to
// DueRows, and some tests write further rows in plain SQL. Dates are offsets from today_, read
// once in SetUp, so a row stays past or coming on whatever day the tests run. Settings are reached
// through ws(), and a test changes them only after the assertions that need the earlier value. The
// colour and blink test at the end is a plain TEST and needs no database.
class DuesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the code
        // below would still run and use the database.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // Bookings default to resource 1. A booking whose resource does not exist is left out of
        // the dues, so without this row the ordinary bookings would owe nothing.
        execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (1, 'Court')");
    }
    DueRows rows() const { return DueRows{d()}; }
    // paid is a QVariant so that a row can hold no paid amount at all as well as 0. An invoice
    // other than 0 puts the row on an invoice, which matters for company numbers only.
    void booked(int client, int type, int status, double incl, const QVariant& paid, int invoice = 0) {
        rows().booked(client, type, status, incl, paid, invoice);
    }
    // The instalment owes incl less paid once its due date has come, unless booked or after is
    // set: 20 with 5 paid, due yesterday, owes 15.
    void instalment(int client, const QDate& due, double incl, double paid, bool booked = false, bool after = false) {
        rows().instalment(client, due, incl, paid, booked, after);
    }
    // No paid amount and a paid amount of 0 are different cases: with 0, an open payment row for
    // the membership carries the debt instead of the membership itself.
    void membership(int client, const QDate& payDate, double price, const QVariant& paid) { rows().membership(client, payDate, price, paid); }
    // A booking owes price times qty, so 8 and 2 give 16. toPay decides for a cancelled booking
    // (status 2): 1 still owes, 2 does not. borrowed adds nothing here; it lowers the credit debt
    // while the booking is still to come.
    void booking(int client, const QDate& day, const QTime& start, double price, int qty, int status, int toPay = 0,
                 int resId = 1, double borrowed = 0) {
        rows().booking(client, day, start, price, qty, status, toPay, resId, borrowed);
    }
    QDate today_;
};

// Expected sums are added as doubles and converted once, so the comparison is between two Money
// values.
Money m(double v) { return Money::fromDouble(v); }

}  // namespace

TEST_P(DuesTest, MemberAmountDueAddsEveryPart) {
    const int c = 7;
    execSql(d(), "INSERT INTO Members (Number, Amount, Minutes) VALUES (?, -10, -15)", {c});
    booked(c, 0, 0, 30, QVariant());       // open: 30
    booked(c, 3, 0, 99, 0);                // membership payments count through their own table
    booked(c, 0, 1, 50, 50);               // closed
    instalment(c, today_.addDays(-1), 20, 5);              // 15
    instalment(c, today_.addDays(1), 20, 0);               // not due yet
    instalment(c, today_.addDays(-1), 20, 0, true);        // booked
    instalment(c, today_.addDays(-1), 20, 0, false, true); // deferred
    membership(c, today_.addDays(-3), 50, QVariant());     // nothing paid yet: 50
    membership(c, today_.addDays(-3), 50, 0);              // paid through its instalment, not due yet
    // The subquery picks the membership just added by its paid amount of 0; a NULL amount never
    // satisfies an equality. Its instalment falls due tomorrow, so neither the membership nor the
    // instalment adds to today's sum.
    execSql(d(), "INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) "
                 "SELECT ?, 3, ID, ?, 50, 0, false, false FROM MemberShips WHERE ClientID = ? AND Amountpaid = 0",
            {c, today_.addDays(1), c});
    membership(c, today_.addDays(-3), 50, 20);             // 30
    membership(c, today_.addDays(3), 50, QVariant());      // pays later
    booking(c, today_.addDays(-1), QTime(10, 0), 8, 2, 0);          // 16
    booking(c, today_.addDays(7), QTime(10, 0), 4, 1, 2, 1);        // cancelled, still to pay: 4
    booking(c, today_.addDays(7), QTime(10, 0), 4, 1, 2, 2);        // cancelled, nothing to pay
    booking(c, today_.addDays(-1), QTime(10, 0), 9, 1, 1);          // booked on an inscription
    booking(c, today_.addDays(-1), QTime(10, 0), 9, 1, 0, 0, 99);   // resource gone
    booking(c, today_.addDays(5), QTime(10, 0), 0, 1, 0, 0, 1, 5);  // 5 borrowed from the credit

    EXPECT_EQ(GetOpenBookedPayments(*data_, c), m(30));
    EXPECT_EQ(GetMembershipsAmountDue(*data_, c, today_), m(80));
    EXPECT_EQ(GetClubCardAmountDue(*data_, c, false, today_), m(10));
    // The debt of 15 minutes less the 5 borrowed for the booking in five days leaves 10.
    EXPECT_EQ(GetClubCardCreditDebt(*data_, c, today_), m(10));
    // 16 for yesterday's booking and 4 for the cancelled one, which is owed now although its day
    // is a week away.
    EXPECT_EQ(GetReservationsDue(*data_, c, QDateTime(today_, QTime(12, 0)), 0), m(20));
    // The 15 is the one open instalment, which is not asserted on its own above. The parts add up
    // to 165.
    EXPECT_EQ(GetClientAmountDue(*data_, c, QDateTime(today_, QTime(12, 0))), m(30 + 15 + 10 + 80 + 10 + 20));

    ws().ShowDues = false;
    EXPECT_EQ(GetClientAmountDue(*data_, c), Money());
    EXPECT_EQ(GetMembershipsAmountDue(*data_, c, today_), m(80));  // not gated
}

TEST_P(DuesTest, EachMembershipDebtCountsOnce) {
    const int c = 21;
    // The new row has the highest ID, so MAX(ID) read straight after the insert gives the
    // membership that the payment rows must point to.
    auto add = [&](double price, double paid) {
        membership(c, today_.addDays(-5), price, paid);
        return scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    };
    // The payment row is dated yesterday, so it is already due, and whether it counts depends on
    // booked and on what is paid.
    auto row = [&](int id, double incl, double paid, bool booked) {
        execSql(d(), "INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) "
                     "VALUES (?, 3, ?, ?, ?, ?, ?, false)",
                {c, id, today_.addDays(-1), incl, paid, booked});
    };
    add(50, 0);                      // sold without a payment row, nothing paid: 50
    row(add(40, 0), 40, 0, false);   // its instalment is open: counted there, 40
    const int debited = add(30, 0);  // its instalment went to a direct debit not collected yet: 30
    row(debited, 30, 30, true);
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) VALUES (?, 3, ?, 0, 30, 0)",
            {c, debited});
    const int collected = add(20, 0);  // collected: nothing
    row(collected, 20, 20, true);
    // The last two memberships both keep a paid amount of 0 and a booked payment row. The
    // collection decides: status 0 leaves the 30 due, status 1 with 20 paid leaves nothing.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) VALUES (?, 3, ?, 1, 20, 20)",
            {c, collected});

    // The 40 is missing here because its open instalment carries it; it comes back in the total
    // below, 50 + 40 + 30 = 120.
    EXPECT_EQ(GetMembershipsAmountDue(*data_, c, today_), m(50 + 30));
    // The uncollected 30 is a row in BookedPayments, but of type 3, so it is not counted here as
    // well as with the memberships.
    EXPECT_EQ(GetOpenBookedPayments(*data_, c), Money());
    EXPECT_EQ(GetClientAmountDue(*data_, c, QDateTime(today_, QTime(12, 0))), m(50 + 40 + 30));
}

TEST_P(DuesTest, TheAmountDueOfEachKindOfClient) {
    const QDateTime noon(today_, QTime(12, 0));
    const QDate past = today_.addDays(-2), coming = today_.addDays(4);
    const struct {
        const char* what;
        int client;
        std::function<void(int)> rows;
        double due;
    } cases[] = {
        {"no member row: the sums still count", 31,
         [&](int c) {
             // No Members row exists for this client, so a total that started from that table
             // would lose both 12.34 and 2 times 2.5.
             booked(c, 0, 0, 12.34, 0);
             booking(c, past, QTime(10, 0), 2.5, 2, 0);
         },
         12.34 + 5},
        {"a company: its rows on an invoice left out", 1000031,
         [&](int c) {
             booked(c, 0, 0, 25.10, 0);
             booked(c, 0, 0, 60, 0, 12);
             instalment(c, past, 40, 0.01);
         },
         25.10 + 39.99},
        {"balances in credit owe nothing", 32,
         [&](int c) {
             // Positive balances must not be set off against other debts: the 50 in credit leaves
             // the instalment of 10.05 fully due.
             execSql(d(), "INSERT INTO Members (Number, Amount, Minutes) VALUES (?, 50, 20)", {c});
             booking(c, coming, QTime(10, 0), 0, 1, 0, 0, 1, 7);
             instalment(c, past, 10.05, 0);
         },
         10.05},
        {"a credit debt less what coming bookings borrowed", 33,
         [&](int c) {
             execSql(d(), "INSERT INTO Members (Number, Amount, Minutes) VALUES (?, -0.75, -15)", {c});
             booking(c, coming, QTime(10, 0), 0, 1, 0, 0, 1, 5);
             // Only borrowing for coming bookings lowers the debt: 15 - 5 = 10. Taking off this 3
             // as well would give 7.
             booking(c, past, QTime(10, 0), 0, 1, 0, 0, 1, 3);  // borrowed for a booking gone by
         },
         0.75 + 10},
        {"memberships paid beyond their price owe nothing", 34,
         [&](int c) {
             // The 20 paid too much counts as 0, not as -20, so the instalment of 5 stays due.
             membership(c, past, 10, 30);
             instalment(c, past, 5, 0);
         },
         5},
    };
    // Rows of earlier cases stay in the tables, so each case has a client number of its own.
    for (const auto& k : cases) {
        k.rows(k.client);
        EXPECT_EQ(GetClientAmountDue(*data_, k.client, noon), m(k.due)) << k.what;
    }
}

// The amounts of many clients read at once are each what the client owes read alone, from one
// statement however many clients there are; with dues hidden they are all 0.
TEST_P(DuesTest, ManyClientsAtOnceOweWhatEachOwesAlone) {
    const QDateTime noon(today_, QTime(12, 0));
    const std::vector<std::pair<int, Money>> owing = rows().clientsOwingEveryWay(today_);
    std::vector<int> clients;
    // Each expected amount is first confirmed by the single-client routine, so the batch below is
    // held to the same figures.
    for (const auto& [client, due] : owing) {
        clients.push_back(client);
        EXPECT_EQ(GetClientAmountDue(*data_, client, noon), due) << client;
    }
    clients.push_back(7);    // a client given twice is answered once
    clients.push_back(999);  // nobody: owes nothing

    int statements = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    const std::vector<ClientAmountDue> many = GetClientAmountsDue(*data_, clients, noon);
    // The observer holds a reference to a local counter, so it is removed before the count is
    // checked and before the test can end.
    setStatementObserver({});
    EXPECT_EQ(statements, 1);
    // One more than the clients owing: 999 adds an entry and the repeated 7 does not.
    ASSERT_EQ(many.size(), owing.size() + 1);
    // Answers keep the order in which clients were first given, which lets them be compared by
    // index.
    for (size_t i = 0; i < owing.size(); ++i) {
        EXPECT_EQ(many[i].client, owing[i].first);
        EXPECT_EQ(many[i].amount, owing[i].second) << owing[i].first;
    }
    EXPECT_EQ(many.back().client, 999);
    EXPECT_EQ(many.back().amount, Money());

    ws().ShowDues = false;
    statements = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    const std::vector<ClientAmountDue> hidden = GetClientAmountsDue(*data_, clients, noon);
    setStatementObserver({});
    // With dues hidden the database is not asked at all, yet each client still gets an entry.
    EXPECT_EQ(statements, 0);
    ASSERT_EQ(hidden.size(), many.size());
    for (const ClientAmountDue& c : hidden) EXPECT_EQ(c.amount, Money()) << c.client;
}

TEST_P(DuesTest, ClubCardPaidTodayAtCheckIn) {
    execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (8, -30)");
    execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentMethod, \"date\", AmountPaid, PaymentStatus, Type) VALUES (8, 2, ?, 10, 1, 0)", {today_});
    EXPECT_EQ(GetClubCardAmountDue(*data_, 8, true, today_), m(30));
    ws().ExcludeTodayCCFromCheckinDues = true;
    // With the setting on, the 10 paid today comes off the 30 at check-in. The next line passes
    // false and gets the full 30 again.
    EXPECT_EQ(GetClubCardAmountDue(*data_, 8, true, today_), m(20));
    EXPECT_EQ(GetClubCardAmountDue(*data_, 8, false, today_), m(30));
    // With 20 in credit, taking off today's 10 as well would go below zero; the answer stops at 0.
    execSql(d(), "UPDATE Members SET Amount = 20 WHERE Number = 8");
    EXPECT_EQ(GetClubCardAmountDue(*data_, 8, true, today_), Money());
}

TEST_P(DuesTest, CompanyNumberBoundsShowDuesAndTheCreditDebt) {
    // The last company number leaves its invoiced rows out; the next number is a member's.
    for (const int client : {1010000, 1010001}) {
        booked(client, 0, 0, 25, 0);
        booked(client, 0, 0, 60, 0, 12);
    }
    EXPECT_EQ(GetOpenBookedPayments(*data_, 1010000), m(25));
    EXPECT_EQ(GetOpenBookedPayments(*data_, 1010001), m(85));

    // A credit debt that the money borrowed for coming bookings covers is nothing.
    execSql(d(), "INSERT INTO Members (Number, Amount, Minutes) VALUES (12, -30, -15)");
    // The 15 borrowed equals the 15 minutes of debt, the edge at which nothing is left.
    booking(12, today_.addDays(2), QTime(10, 0), 0, 1, 0, 0, 1, 15);
    EXPECT_EQ(GetClubCardCreditDebt(*data_, 12, today_), Money());

    // With dues hidden the totals are 0; the club-card and membership routines still answer.
    membership(12, today_.addDays(-1), 50, QVariant());
    ws().ShowDues = false;
    EXPECT_EQ(GetClientAmountDue(*data_, 12, QDateTime(today_, QTime(12, 0))), Money());
    // Company 10000 has client number 1010000, which still has 25 open, so the 0 comes from the
    // setting.
    EXPECT_EQ(GetCompanyAmountDue(*data_, 10000, today_), Money());
    // The open booked payments are hidden too: this client owed 85 a few lines above.
    EXPECT_EQ(GetOpenBookedPayments(*data_, 1010001), Money());
    EXPECT_EQ(GetClubCardAmountDue(*data_, 12, false, today_), m(30));
    EXPECT_EQ(GetMembershipsAmountDue(*data_, 12, today_), m(50));
}

TEST_P(DuesTest, BookingsOfTodayAreDueByTheConfirmationHours) {
    booking(9, today_, QTime(11, 0), 10, 1, 0);
    booking(9, today_, QTime(20, 0), 5, 1, 6);  // replaced, booked at the desk
    EXPECT_EQ(GetReservationsDue(*data_, 9, QDateTime(today_, QTime(10, 0)), 0), Money());
    EXPECT_EQ(GetReservationsDue(*data_, 9, QDateTime(today_, QTime(10, 0)), 2), m(10));
    // 16:00 plus 4 hours is exactly 20:00, and a booking starting at the deadline is already due:
    // 10 + 5.
    EXPECT_EQ(GetReservationsDue(*data_, 9, QDateTime(today_, QTime(16, 0)), 4), m(15));
    // A deadline past midnight stops at the end of the day.
    EXPECT_EQ(GetReservationsDue(*data_, 9, QDateTime(today_, QTime(22, 0)), 4), m(15));
}

TEST_P(DuesTest, CompanyAmountDue) {
    // Invoices are stored under the company number, the other rows under the client number, which
    // is 1000000 higher.
    const int company = 4, client = 1000004;
    instalment(client, today_.addDays(-1), 40, 0);
    booked(client, 0, 0, 25, 0);      // open
    booked(client, 0, 0, 60, 0, 12);  // already on an invoice
    booked(client, 0, 1, 100, 100);   // paid
    membership(client, today_.addDays(-1), 10, QVariant());
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid) VALUES (?, 2, 0, 2, 100, 30)", {company});
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid) VALUES (?, 2, 1, 2, 100, 100)", {company});
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid) VALUES (?, 2, 0, 0, 500, 0)", {company});
    EXPECT_TRUE(IsCompanyClient(1010000));
    EXPECT_FALSE(IsCompanyClient(1010001));
    // Only the first invoice counts, 100 - 30. The second has status 1 and the third has InvType
    // 0.
    EXPECT_EQ(GetCompanyOpenInvoices(*data_, company), m(70));
    // The 60 already on an invoice is left out of the payments, so the sum is 145.
    EXPECT_EQ(GetCompanyAmountDue(*data_, company, today_), m(40 + 25 + 10 + 70));
    EXPECT_EQ(GetCompanyPaidAmount(*data_, company), m(100));
}

TEST(DueDisplay, ColourAndBlink) {
    // Asking for blinking has no effect when nothing is due.
    const DueDisplay none = dueDisplayFor(Money(), true);
    EXPECT_FALSE(none.due);
    EXPECT_FALSE(none.blink);
    EXPECT_EQ(none.green, 128);
    const DueDisplay red = dueDisplayFor(Money::fromCents(1), false);
    EXPECT_TRUE(red.due);
    EXPECT_FALSE(red.blink);
    EXPECT_EQ(red.red, 255);
    // The flag swaps red for blinking black; one cent is enough to be due.
    const DueDisplay black = dueDisplayFor(Money::fromCents(1), true);
    EXPECT_TRUE(black.blink);
    EXPECT_EQ(black.red, 0);
    EXPECT_EQ(black.green, 0);
    EXPECT_FALSE(dueDisplayFor(Money::fromRaw(10), true).due);  // 0.001 is nothing
}

// TEST_P bodies run only for the parameters instantiated here.
VELDESK_INSTANTIATE_ENGINES(DuesTest);
