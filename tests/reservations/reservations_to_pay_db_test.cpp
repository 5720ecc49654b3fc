// The bookings to pay: lines with a price by payment state, today or a range with both end
// days, the racket courts or one client; the total of a line and its shown places; and what the
// pay key does with a line as it stands now.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "reservations/reservations_to_pay.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// The filter is given this date as its today, so the expected lists don't depend on the day the
// tests run.
const QDate kToday(2026, 6, 10);

// Every case builds its lines with line(), reads them back through a ReservPayFilter and compares
// row ids, so the order of the rows is not checked.
class ReservationsToPayTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the insert
        // below would still run.
        if (IsSkipped()) return;
        // Court 1 has a racket group and Studio has 0, which is what the racket filter tells
        // apart.
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty, RacketGroup) VALUES (1, 'Court 1', 4, 3), (2, 'Studio', 20, 0)");
    }
    // Inserts one booking line and returns its id, read as the highest ID in the table. That holds
    // while ids ascend and nothing else inserts in between. topay goes into TopayAfterCancel: in
    // these tests 1 is a cancellation fee still to pay, 2 one already paid.
    int line(int cliType, int cliNum, int res, const QDate& day, int status, double price, int qty = 1, int topay = 0) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, Price, "
                     "TopayAfterCancel) VALUES (?, ?, '10:00:00', ?, ?, ?, ?, ?, ?, ?)",
                {res, day, cliType, cliNum, QStringLiteral("C%1").arg(cliNum), qty, status, price, topay});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    std::set<int> ids(const ReservPayFilter& f) {
        std::set<int> out;
        for (const ReservPayRow& r : ReadReservationsToPay(*data_, f)) out.insert(r.id);
        return out;
    }
    // Leaves todayOnly at its default, so a test that wants a range has to switch it off itself.
    static ReservPayFilter todays(ReservPayState state) {
        ReservPayFilter f;
        f.today = kToday;
        f.state = state;
        return f;
    }
};

TEST_P(ReservationsToPayTest, EachPaymentStateKeepsItsLinesWithAPrice) {
    const int reserved = line(0, 1, 2, kToday, srRESERVED, 10);
    // Has a price like the others, yet a line reserved on an inscription is expected in no state,
    // not even All.
    const int onInscr = line(0, 1, 2, kToday, srRESERVEDINSCR, 10);
    const int cancelled = line(0, 2, 2, kToday, srCANCELED, 10);
    const int feeToPay = line(0, 2, 2, kToday, srCANCELED, 10, 1, 1);
    const int feePaid = line(0, 2, 2, kToday, srCANCELED, 10, 1, 2);
    const int came = line(0, 3, 2, kToday, srCAME, 10);
    const int cameInscr = line(0, 3, 2, kToday, srCAMEINSCR, 10);
    const int paid = line(0, 3, 2, kToday, srBOOKED, 10);
    const int replaced = line(0, 4, 2, kToday, srREPLACED, 10);
    line(0, 4, 2, kToday, srRESERVED, 0);               // no price: never listed
    line(0, 4, 2, kToday.addDays(-1), srRESERVED, 10);  // not today

    EXPECT_EQ(ids(todays(ReservPayState::ToPay)), (std::set<int>{reserved, feeToPay, came, replaced}));
    EXPECT_EQ(ids(todays(ReservPayState::Paid)), (std::set<int>{paid, feePaid}));
    // All is more than ToPay and Paid together: 4 + 2 lines, plus the line cancelled without a
    // fee, makes 7.
    EXPECT_EQ(ids(todays(ReservPayState::All)), (std::set<int>{reserved, cancelled, feeToPay, feePaid, came, paid, replaced}));
    EXPECT_FALSE(ids(todays(ReservPayState::All)).count(onInscr));
    EXPECT_FALSE(ids(todays(ReservPayState::All)).count(cameInscr));
}

TEST_P(ReservationsToPayTest, TheRangeTheRacketCourtsAndOneClientNarrowTheList) {
    // On the first day of the range, 5 June; the next line is on its last, 10 June. The two after
    // them, on 4 and 11 June, fall just outside.
    const int first = line(0, 1, 2, kToday.addDays(-5), srRESERVED, 10);
    const int last = line(0, 1, 1, kToday, srRESERVED, 10);
    line(0, 1, 2, kToday.addDays(-6), srRESERVED, 10);
    line(0, 1, 2, kToday.addDays(1), srRESERVED, 10);
    // Same client number as the member above but type 3, so a filter on the number alone would mix
    // the two.
    const int company = line(3, 1, 2, kToday.addDays(-2), srRESERVED, 10);
    const int other = line(0, 2, 1, kToday.addDays(-1), srRESERVED, 10);

    ReservPayFilter range = todays(ReservPayState::ToPay);
    range.todayOnly = false;
    range.from = kToday.addDays(-5);
    range.until = kToday;
    EXPECT_EQ(ids(range), (std::set<int>{first, last, company, other}));

    // Copies the range, so the dates still apply and only the two lines on Court 1 remain.
    ReservPayFilter courts = range;
    courts.racketOnly = true;
    EXPECT_EQ(ids(courts), (std::set<int>{last, other}));

    ReservPayFilter member = range;
    member.oneClient = true;
    member.clientType = kPayClientMember;
    member.clientNumber = 1;
    EXPECT_EQ(ids(member), (std::set<int>{first, last}));
    member.clientType = kPayClientCompany;
    EXPECT_EQ(ids(member), (std::set<int>{company}));
}

// priceTot multiplies by the booked places for every client type: 4 x 7.5 = 30, 2 x 12.25 = 24.5,
// 3 x 3.33 = 9.99. qtyCalc follows the booked places for the day visitor only; the group and the
// company show 1.
TEST_P(ReservationsToPayTest, TheTotalIsPlacesTimesPriceWhileAGroupShowsOnePlace) {
    const int group = line(rtGROUP, 5, 2, kToday, srRESERVED, 7.5, 4);
    const int visitor = line(rtDAYVISITOR, 0, 2, kToday, srRESERVED, 12.25, 2);
    const int company = line(3, 8, 2, kToday, srRESERVED, 3.33, 3);
    for (const ReservPayRow& r : ReadReservationsToPay(*data_, todays(ReservPayState::ToPay))) {
        if (r.id == group) {
            EXPECT_EQ(r.priceTot, Money::fromString("30"));
            EXPECT_EQ(r.qtyCalc, 1);
        } else if (r.id == visitor) {
            EXPECT_EQ(r.priceTot, Money::fromString("24.5"));
            EXPECT_EQ(r.qtyCalc, 2);
        } else if (r.id == company) {
            EXPECT_EQ(r.priceTot, Money::fromString("9.99"));
            EXPECT_EQ(r.qtyCalc, 1);
        }
        EXPECT_FALSE(r.statusStr.isEmpty());
        EXPECT_EQ(r.resName, "Studio");
    }
}

TEST_P(ReservationsToPayTest, ThePayKeyLeavesPaidLinesAndCancelledLinesWithoutAFeeAlone) {
    struct Case {
        const char* name;
        int cliType;
        int status;
        int topay;
        bool pay;
        bool force;
    };
    // Only the day visitor who came expects force. A cancelled line is payable with topay 1, not
    // with 0 or 2.
    const Case cases[] = {
        {"reserved member", 0, srRESERVED, 0, true, false},
        {"came day visitor", rtDAYVISITOR, srCAME, 0, true, true},
        {"paid", 0, srBOOKED, 0, false, false},
        {"cancelled", 0, srCANCELED, 0, false, false},
        {"cancelled fee paid", 0, srCANCELED, 2, false, false},
        {"cancelled fee to pay", 0, srCANCELED, 1, true, false},
    };
    for (const Case& c : cases) {
        // Each case adds its own line and asks for it by id, so lines left by earlier cases don't
        // affect the answer.
        const ReservPayStep step = ReservPayStepFor(*data_, line(c.cliType, 1, 2, kToday, c.status, 10, 1, c.topay));
        EXPECT_EQ(step.pay, c.pay) << c.name;
        EXPECT_EQ(step.force, c.force) << c.name;
    }
    // An id without a line gives a step that doesn't pay.
    EXPECT_FALSE(ReservPayStepFor(*data_, 9999).pay);
}

// TEST_P bodies run only through an instantiation like this one.
VELDESK_INSTANTIATE_ENGINES(ReservationsToPayTest);

}  // namespace
