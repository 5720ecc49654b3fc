// The cash bookings of a day: listed by method and take-away with their total, and a booking's
// payment method corrected only while its cash session is open, its takings moved with it, once.
#include "billing/cash_day.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

constexpr int kCard = 4;   // a card terminal
constexpr int kOtherCard = 5;
const QDate kDay(2026, 3, 14);

// One open cash session with 100.00 registered and four bookings, three on kDay and one the day
// before. Booking through AppendBookedPaymentWith does not add to the till here: it stays at the
// 100.00 set in SetUp, so a later figure is 100.00 plus the takings that corrections have moved.
class CashDayTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (10, 'Jansen', 'Jan', 4711)");
        salesDay_ = OpenCashSession(*data_, 1, 7, Money(), kDay);
        AddToRegistered(*data_, salesDay_, Money::fromUnits(100));
        cash_ = book(10, pmCash, "12.50");
        card_ = book(0, kCard, "7.25");
        takeAway_ = book(0, pmCash, "3.10", true);
        // Belongs to the same session but carries the previous day's date, so it would show up in
        // the lists if they went by session instead of date.
        book(10, pmCash, "99.00", false, kDay.addDays(-1));
    }
    // salesDay -1 means the fixture's session, since a default argument cannot name a non-static
    // member such as salesDay_. A 0 is kept as it is and gives a booking without a cash session.
    int book(int persNo, int method, const char* paid, bool takeAway = false, const QDate& day = kDay, int salesDay = -1) {
        NewBookedPayment b;
        b.PersNo = persNo;
        b.Date = day;
        b.Type = kBookedProduct;
        b.Name = QStringLiteral("Bar");
        b.PaymentStatus = 1;
        b.PaymentMethod = method;
        b.Salesday = salesDay < 0 ? salesDay_ : salesDay;
        b.AmountInclVat = b.AmountPaid = Money::fromString(QString::fromLatin1(paid));
        return AppendBookedPaymentWith(*data_, b, {{QStringLiteral("TakeAway"), takeAway ? 1 : 0}});
    }
    Money registered() const { return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_})); }
    int methodOf(int id) const { return scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {id}).toInt(); }
    int salesDay_ = 0, cash_ = 0, card_ = 0, takeAway_ = 0;
};

// Keeps the order of the rows, so comparing with an expected list checks the sequence as well as
// the selection.
std::vector<int> idsOf(const CashDayList& list) {
    std::vector<int> ids;
    for (const CashDayBooking& b : list.rows) ids.push_back(b.id);
    return ids;
}

}  // namespace

TEST_P(CashDayTest, TheDaysBookingsByMethodAndTakeAwayWithTheirTotal) {
    // Method 0 asks for every method. The totals follow from SetUp: 12.50 + 3.10 = 15.60 in cash,
    // and 7.25 by card brings it to 22.85; the 99.00 of the day before is in neither.
    struct Case {
        const char* name;
        int method;
        CashDayShow show;
        std::vector<int> ids;
        const char* total;
    } cases[] = {
        {"cash", pmCash, CashDayShow::All, {cash_, takeAway_}, "15.60"},
        {"cash without take-away", pmCash, CashDayShow::WithoutTakeAway, {cash_}, "12.50"},
        {"cash take-away only", pmCash, CashDayShow::TakeAwayOnly, {takeAway_}, "3.10"},
        {"every method", 0, CashDayShow::All, {cash_, card_, takeAway_}, "22.85"},
        {"card", kCard, CashDayShow::All, {card_}, "7.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CashDayList list = ListDayBookings(*data_, kDay, c.method, c.show);
        EXPECT_EQ(idsOf(list), c.ids);
        EXPECT_EQ(list.total, m(c.total));
    }
    const CashDayList all = ListDayBookings(*data_, kDay, 0, CashDayShow::All);
    // The lines below index three rows, so a shorter list has to end the test here.
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0].number, "4711");  // the member's identification number
    EXPECT_EQ(all.rows[1].number, "");      // anonymous
    // Cash takes its name from a caption, while the card method takes it from its row in
    // PaymentMethods.
    EXPECT_EQ(all.rows[0].paymentStr, GetCaption(142));
    EXPECT_EQ(all.rows[1].paymentStr, scalar(d(), "SELECT Name FROM PaymentMethods WHERE ID = ?", {kCard}).toString());
    EXPECT_TRUE(all.rows[2].takeAway);
    EXPECT_TRUE(ListDayBookings(*data_, kDay.addDays(1), 0, CashDayShow::All).rows.empty());
}

TEST_P(CashDayTest, ACorrectedMethodMovesTheTakingsOfItsOpenSession) {
    // The caller passes the method it saw on the booking as well as the new one; the change goes
    // through only if the booking still has the method seen.
    BookedMethodChangeResult r = ChangeBookedPaymentMethod(*data_, cash_, pmCash, kCard);
    EXPECT_EQ(r.outcome, BookedMethodChange::Changed);
    EXPECT_EQ(r.takingsMoved, m("-12.50"));
    EXPECT_EQ(methodOf(cash_), kCard);
    // Cash turned into card leaves the till: 100.00 - 12.50. The card booking turned into cash
    // below adds 7.25, giving 94.75.
    EXPECT_EQ(registered(), m("87.50"));

    r = ChangeBookedPaymentMethod(*data_, card_, kCard, pmCash);
    EXPECT_EQ(r.outcome, BookedMethodChange::Changed);
    EXPECT_EQ(registered(), m("94.75"));

    // Between two other methods the cash takings stay.
    r = ChangeBookedPaymentMethod(*data_, cash_, kCard, kOtherCard);
    EXPECT_EQ(r.outcome, BookedMethodChange::Changed);
    EXPECT_TRUE(r.takingsMoved.isZero());
    EXPECT_EQ(registered(), m("94.75"));
}

TEST_P(CashDayTest, ACorrectionIsRefusedWithoutAnOpenSessionOrOnAChangedBooking) {
    const int outsideTill = book(10, kCard, "30.00", false, kDay, 0);
    const int credited = book(10, pmCash, "4.00");
    const int credit = book(10, pmCash, "-4.00");
    // Ties the take-back to the booking it reverses; from then on neither of the two may change
    // its method.
    ASSERT_TRUE(ClaimBookedPaymentCredit(*data_, credited, credit));
    const int byClubCard = book(10, pmCLUBCARD, "6.00");
    const int byPoints = book(10, 11, "2.00");
    // It is the method's Type that makes it points, so changing it after the booking was made
    // still blocks a correction.
    execSql(d(), "UPDATE PaymentMethods SET Type = 6 WHERE ID = 11");  // loyalty points
    struct Case {
        const char* name;
        // expected is the method the desk believes the booking has. In the first case it is kCard
        // while cash_ is booked in cash, which stands for another desk having changed it.
        int id, expected, to;
        BookedMethodChange outcome;
        int message;
    } cases[] = {
        {"seen method changed meanwhile", cash_, kCard, kOtherCard, BookedMethodChange::ChangedMeanwhile, 5724},
        {"no cash session", outsideTill, kCard, pmCash, BookedMethodChange::NoCashSession, 5723},
        {"gone", 999999, pmCash, kCard, BookedMethodChange::Gone, 5725},
        {"taken back", credited, pmCash, kCard, BookedMethodChange::TakenBack, 5726},
        {"the take-back", credit, pmCash, kCard, BookedMethodChange::TakenBack, 5726},
        {"same method", cash_, pmCash, pmCash, BookedMethodChange::SameMethod, 0},
        // The club card's credit, the next debit, the basket and points keep books of their own.
        {"to the club card", cash_, pmCash, pmCLUBCARD, BookedMethodChange::OwnBooks, 5727},
        {"to the monthly debit", cash_, pmCash, pmMONTHLY, BookedMethodChange::OwnBooks, 5727},
        {"to the basket", cash_, pmCash, pmBASKET, BookedMethodChange::OwnBooks, 5727},
        {"to points", cash_, pmCash, 11, BookedMethodChange::OwnBooks, 5727},
        {"from the club card", byClubCard, pmCLUBCARD, pmCash, BookedMethodChange::OwnBooks, 5727},
        {"from points", byPoints, 11, kCard, BookedMethodChange::OwnBooks, 5727},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookedMethodChangeResult r = ChangeBookedPaymentMethod(*data_, c.id, c.expected, c.to);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(CashDayMethodChangeMessage(r.outcome), c.message);
    }
    EXPECT_EQ(methodOf(cash_), pmCash);
    EXPECT_EQ(methodOf(outsideTill), kCard);
    EXPECT_EQ(methodOf(byClubCard), pmCLUBCARD);
    // Still the opening figure: none of the twelve calls has moved money.
    EXPECT_EQ(registered(), m("100.00"));

    // After the Z the session's takings are counted: nothing changes any more.
    execSql(d(), "UPDATE cashreg SET Status = 0, ZDay = SalesDay WHERE SalesDay = ?", {salesDay_});
    // The same call succeeds in ACorrectedMethodMovesTheTakingsOfItsOpenSession, so the closed
    // session alone accounts for the refusal.
    const BookedMethodChangeResult closed = ChangeBookedPaymentMethod(*data_, cash_, pmCash, kCard);
    EXPECT_EQ(closed.outcome, BookedMethodChange::SessionClosed);
    EXPECT_EQ(CashDayMethodChangeMessage(closed.outcome), 5722);
    EXPECT_EQ(methodOf(cash_), pmCash);
    EXPECT_EQ(registered(), m("100.00"));
}

TEST_P(CashDayTest, TwoDesksCorrectingOneBookingChangeItAndItsTakingsOnce) {
    QString failures[2];
    std::atomic<int> changed{0}, meanwhile{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Both desks claim to have seen cash and choose different cards, so the later one meets a
        // method it did not expect.
        const BookedMethodChangeResult r = ChangeBookedPaymentMethod(data, cash_, pmCash, desk == 0 ? kCard : kOtherCard);
        if (r.outcome == BookedMethodChange::Changed) ++changed;
        else if (r.outcome == BookedMethodChange::ChangedMeanwhile) ++meanwhile;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(changed.load(), 1);
    EXPECT_EQ(meanwhile.load(), 1);
    EXPECT_NE(methodOf(cash_), pmCash);
    // 100.00 - 12.50 once; a second move would leave 75.00.
    EXPECT_EQ(registered(), m("87.50"));
}

VELDESK_INSTANTIATE_ENGINES(CashDayTest);
