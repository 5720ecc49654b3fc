// The booking dialog's pay key: which lines go to the payment screen (and with what), whose
// line makes its member the current one, and the payment's one transaction number, written on
// its booked row and on the line it pays in the same booking, and on neither when nothing is paid.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "reservations/cancel_giveback.h"
#include "reservations/reservation_payment.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Follows a booking line from the choice whether it may be paid to the payment that marks it.
// Planning reads the line and says whether to pay, whether to force it and which member to make
// current; booking then changes the line and writes the payment row together. The tests write
// lines in chosen states, pay them, and check both places, since a number on one without the other
// would break the link between them. The last test lets a payment and a cancel run at once on two
// desks. Tests use transaction numbers of their own to find their payments again.
const QDate kDay(2030, 6, 10);

class BookingLinePayTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent) VALUES (6, 'Court 1', 21)");
        ws().Pos = 2;
        // The session is opened for the same position as set in ws().Pos and with an empty amount,
        // so the till adds up to zero until a payment is booked. The check on the till further
        // down relies on that.
        OpenCashSession(*data_, 2, 7, Money(), kDay);
    }
    // The arguments follow the order of the case tables and not that of the columns; topay goes
    // into TopayAfterCancel. No slot row is made for the line, so the tests rest on the line
    // alone.
    int line(int status, int topay, int cliType, int cliNum, double price) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, TopayAfterCancel, Price) "
                     "VALUES (1, 6, ?, '10:00:00', ?, ?, 1, ?, ?, ?)",
                {kDay, cliType, cliNum, status, topay, price});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    QVariant lineValue(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
};

}  // namespace

// A cancelled line is payable only while its fee is open: topay 1 gives pay, 0 and 2 don't. Its
// member still becomes the current one in all three cases, so pay and member have to be judged
// apart. The day visitor's lines go to payment with force set, even at price 0 or when cancelled
// without a fee. A group's line is paid, but its number 31 must not be taken for a member.
TEST_P(BookingLinePayTest, WhichLinesArePaid) {
    const struct {
        const char* what;
        int status, topay, cliType, cliNum;
        double price;
        bool pay, force;
        int member;
    } cases[] = {
        {"reserved", srRESERVED, 0, 0, 31, 10, true, false, 31},
        {"came", srCAME, 0, 0, 31, 10, true, false, 31},
        {"cancelled, its fee to pay", srCANCELED, 1, 0, 31, 10, true, false, 31},
        {"cancelled without a fee", srCANCELED, 0, 0, 31, 10, false, false, 31},
        {"cancelled, its fee paid", srCANCELED, 2, 0, 31, 10, false, false, 31},
        {"on an inscription", srRESERVEDINSCR, 0, 0, 31, 10, false, false, 0},
        {"paid", srBOOKED, 0, 0, 31, 10, false, false, 0},
        {"replaced", srREPLACED, 0, 0, 31, 10, false, false, 0},
        {"a day visitor at no price", srRESERVED, 0, rtDAYVISITOR, 0, 0, true, true, 0},
        {"a day visitor cancelled without a fee", srCANCELED, 0, rtDAYVISITOR, 0, 0, true, true, 0},
        {"a group's line names no member", srRESERVED, 0, rtGROUP, 31, 10, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = line(c.status, c.topay, c.cliType, c.cliNum, c.price);
        const BookingLinePayPlan plan = PlanBookingLinePay(*data_, id);
        EXPECT_EQ(plan.pay, c.pay);
        EXPECT_EQ(plan.force, c.force);
        EXPECT_EQ(plan.makeCurrentMember, c.member);
        // Planning must leave no transaction number on the line; that is written only when the
        // payment is booked. Null and 0 both count as no number.
        EXPECT_TRUE(lineValue("Trans", id).isNull() || lineValue("Trans", id).toInt() == 0);
    }
    // No line has this ID, and the plan for it must simply say not to pay.
    EXPECT_FALSE(PlanBookingLinePay(*data_, 999).pay);
}

// The payment's number is on its booked row and on the line; a payment refused (paid short)
// leaves the line as it was. A cancel fee paid leaves the line cancelled.
TEST_P(BookingLinePayTest, TheLineCarriesItsPaymentsNumber) {
    const struct {
        const char* what;
        int status, topay;
        int statusAfter, topayAfter;
    } cases[] = {
        {"reserved", srRESERVED, 0, srBOOKED, 0},
        {"cancelled, its fee to pay", srCANCELED, 1, srCANCELED, 2},
    };
    // Raised for each case, giving 4712 and 4713, so the search by number below finds the payment
    // of that case only.
    int trans = 4711;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = line(c.status, c.topay, 0, 31, 12.5);
        PaymentScreenState screen;
        PaymentInput in;
        in.kind = PaymentKind::Reservation;
        in.memberNumber = 31;
        in.amount = in.origAmount = Money::fromCents(1250);
        // One cent short of 12.50, the smallest shortage there can be, must already be refused.
        in.tendered = Money::fromCents(1249);
        in.date = kDay;
        in.transactionNo = ++trans;
        in.reservation = {6, 31, 0, 1, Money::fromCents(1250), id};
        EXPECT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Refused);
        EXPECT_TRUE(lineValue("Trans", id).isNull() || lineValue("Trans", id).toInt() == 0);
        EXPECT_EQ(lineValue("Status", id).toInt(), c.status);

        // The same input and screen are used again, number included: a refused attempt must not
        // use up the number or leave anything behind that stops the second try.
        in.tendered = in.amount;
        ASSERT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Booked);
        EXPECT_EQ(lineValue("Trans", id).toInt(), trans);
        // A reserved line becomes booked, but a cancelled one keeps its status and only its fee
        // mark moves, from 1 to 2. Marking it booked would bring a cancelled booking back to life.
        EXPECT_EQ(lineValue("Status", id).toInt(), c.statusAfter);
        EXPECT_EQ(lineValue("TopayAfterCancel", id).toInt(), c.topayAfter);
        QSqlQuery q = execSql(d(), "SELECT Trans, AmountPaid, Type FROM BookedPayments WHERE Trans = ?", {trans});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromCents(1250));
        EXPECT_EQ(q.value(2).toInt(), ptRESERVATION);
        // A second row under the same number would mean that the payment was booked twice.
        EXPECT_FALSE(q.next());
    }
}

// A line that another desk cancelled (without a fee), removed or paid before this payment holds it
// is not paid: nothing is booked, the till stays, the line keeps what the other desk left.
TEST_P(BookingLinePayTest, ALineTakenAwayMeanwhileIsNotPaid) {
    // The line is written at once in the state the other desk would leave, so the outcome doesn't
    // depend on timing. The cases split in two: a line already paid, or whose fee is paid, reports
    // AlreadyPaid, while one that is gone or no longer payable reports NotBooked, each with its
    // own message.
    const struct {
        const char* what;
        int status, topay;
        bool removed;
        BookingResult result;
        int message;
    } cases[] = {
        {"cancelled without a fee", srCANCELED, 0, false, BookingResult::NotBooked, kMsgBookingLineGone},
        {"removed", srRESERVED, 0, true, BookingResult::NotBooked, kMsgBookingLineGone},
        {"on an inscription", srRESERVEDINSCR, 0, false, BookingResult::NotBooked, kMsgBookingLineGone},
        {"paid", srBOOKED, 0, false, BookingResult::AlreadyPaid, kMsgPaidAtAnotherDesk},
        {"its fee paid", srCANCELED, 2, false, BookingResult::AlreadyPaid, kMsgPaidAtAnotherDesk},
    };
    int trans = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = line(c.status, c.topay, 0, 31, 12.5);
        if (c.removed) execSql(d(), "DELETE FROM ReservDetails WHERE ID = ?", {id});
        PaymentScreenState screen;
        PaymentInput in;
        in.kind = PaymentKind::Reservation;
        in.memberNumber = 31;
        // Paid in full, so a refusal for paying short can't hide the outcome being tested.
        in.amount = in.origAmount = in.tendered = Money::fromCents(1250);
        in.date = kDay;
        in.transactionNo = ++trans;
        in.reservation = {6, 31, 0, 1, Money::fromCents(1250), id};
        const BookingOutcome out = BookPayment(*data_, screen, in);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.message, c.message);
        EXPECT_FALSE(screen.booked);
        // Counts the whole table and not just this number, so a payment booked by an earlier case
        // would show here too.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 0);
        EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT COALESCE(SUM(Registered), 0) FROM cashreg")), Money());
        // A removed line has no row left to compare; for the others the status, fee mark and
        // number must be as they were.
        if (!c.removed) {
            EXPECT_EQ(lineValue("Status", id).toInt(), c.status);
            EXPECT_EQ(lineValue("TopayAfterCancel", id).toInt(), c.topay);
            EXPECT_EQ(lineValue("COALESCE(Trans, 0)", id).toInt(), 0);
        }
    }
}

// One desk pays a line while another cancels it in time: the line ends cancelled either way. Paid
// first, the payment and its number stand and the cancel follows; cancelled first, the payment
// books nothing and says why. A cancelled line never becomes booked again.
TEST_P(BookingLinePayTest, ACancelAndAPaymentAtOnceNeverReviveTheLine) {
    // Which desk comes first is left to chance, so the race is run six times, and the checks
    // accept either order.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Both tables are emptied so that a round can't be judged by what the one before it left.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM BookedPayments");
        const int id = line(srRESERVED, 0, 0, 31, 12.5);
        const int trans = 7000 + round;
        BookingOutcome paid;
        QString failures[2];
        // Each desk works on the data object it is handed and not on the fixture's own. Only desk
        // 0 writes to paid, which is read again after both desks have finished.
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                PaymentScreenState screen;
                PaymentInput in;
                in.kind = PaymentKind::Reservation;
                in.memberNumber = 31;
                in.amount = in.origAmount = in.tendered = Money::fromCents(1250);
                in.date = kDay;
                in.transactionNo = trans;
                in.reservation = {6, 31, 0, 1, Money::fromCents(1250), id};
                paid = BookPayment(data, screen, in);
            } else {
                // The cancel is timed at 09:00 five days before the slot's day, well ahead of its
                // 10:00 start, so it counts as in time and leaves no fee. With a fee still open,
                // the payment would have something to collect even after the cancel.
                CancelSecondPlayers(data, id, true, 0, standardGiveBackHooks(), QDateTime(kDay.addDays(-5), QTime(9, 0)));
            }
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(lineValue("Status", id).toInt(), srCANCELED);
        const int booked = scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Trans = ?", {trans}).toInt();
        // The payment's own answer decides which order is checked. Booked needs exactly one
        // payment row and its number on the line; otherwise neither may exist. A mix of the two,
        // such as a payment row without the number on the line, fails in both branches.
        if (paid.result == BookingResult::Booked) {
            EXPECT_EQ(booked, 1);
            EXPECT_EQ(lineValue("Trans", id).toInt(), trans);
        } else {
            EXPECT_EQ(paid.result, BookingResult::NotBooked);
            EXPECT_EQ(paid.message, kMsgBookingLineGone);
            EXPECT_EQ(booked, 0);
            EXPECT_EQ(lineValue("COALESCE(Trans, 0)", id).toInt(), 0);
        }
    }
}

// Supplies the parameter for the TEST_P bodies above; a new one added to this fixture is picked up
// here without further listing.
VELDESK_INSTANTIATE_ENGINES(BookingLinePayTest);
