// The desk's list of a member's bookings of today and his arrival for one: what is listed, and
// one arrival however often, and from however many desks, it is pressed.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "desk/todays_bookings.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;

class TodaysBookingsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate) VALUES (?, 'Cy', 'Dahl', 0, 0, '1970-01-01')",
                {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Tennis', ?)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (6, 'Court 1', 1, 2)");
    }
    int line(const QTime& start, int status = srRESERVED, int ext = vsNOTCONFIRMED, int resId = 6, int cliNum = kMember,
             const QDate& day = {}, int qty = 1, int topay = 0) {
        return insertRow(*data_, "ReservDetails",
                         {{"CliType", 0}, {"CliNum", cliNum}, {"ResID", resId}, {"resDate", day.isValid() ? day : today_},
                          {"StartTime", start}, {"Status", status}, {"ExtStatus", ext}, {"QtyBooked", qty}, {"Price", 10},
                          {"TopayAfterCancel", topay}, {"BorrVisits", 0}, {"BorrMoney", 0}, {"BorrCC", 0}, {"InscrType", 0}})
            .toInt();
    }
    int visits() { return scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(); }
    QDate today_;
};

}  // namespace

// Every line of his today on a resource that exists, whatever its status, by start; the status
// caption marked "*" once the session was confirmed.
TEST_P(TodaysBookingsTest, TheMembersLinesOfTodayWithTheirStatus) {
    const int late = line(QTime(20, 0), srCANCELED, vsNOTCONFIRMED, 6, kMember, {}, 1, 1);
    const int early = line(QTime(9, 0), srRESERVEDINSCR, vsNOTSTARTED, 6, kMember, {}, 2);
    const int noShow = line(QTime(12, 0), srRESERVED, vsNOTDONE);
    line(QTime(10, 0), srRESERVED, 0, 99);                        // resource gone
    line(QTime(10, 0), srRESERVED, 0, 6, kMember + 1);            // another member
    line(QTime(10, 0), srRESERVED, 0, 6, kMember, today_.addDays(1));
    const std::vector<TodaysBookingRow> rows = LoadTodaysBookings(*data_, kMember, today_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, early);
    EXPECT_EQ(rows[0].name, "Court 1");
    EXPECT_EQ(rows[0].qtyCalc, 2);
    EXPECT_EQ(rows[0].statusStr, GetCaption(568) + "*");
    EXPECT_EQ(rows[1].id, noShow);
    EXPECT_EQ(rows[1].statusStr, GetCaption(567));
    EXPECT_EQ(rows[2].id, late);
    EXPECT_EQ(rows[2].statusStr, GetCaption(1461));
    EXPECT_TRUE(LoadTodaysBookings(*data_, kMember + 5, today_).empty());
}

// Pressed while an arrival still runs: nothing. Pressed again after it came: no second visit.
// The busy flag is down again afterwards.
TEST_P(TodaysBookingsTest, OneArrivalHoweverOftenPressed) {
    const int id = line(QTime(23, 59));
    bool busy = true;
    EXPECT_FALSE(RegisterTodaysArrival(*data_, id, 0, busy));
    EXPECT_EQ(visits(), 0);
    busy = false;
    EXPECT_TRUE(RegisterTodaysArrival(*data_, id, 0, busy));
    EXPECT_FALSE(busy);
    EXPECT_TRUE(RegisterTodaysArrival(*data_, id, 0, busy));
    EXPECT_EQ(visits(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {id}).toInt(), srCAME);

    // A cancelled line does not come.
    const int cancelled = line(QTime(23, 0), srCANCELED);
    EXPECT_FALSE(RegisterTodaysArrival(*data_, cancelled, 0, busy));
    EXPECT_EQ(visits(), 1);
}

// Two desks pressing the arrival of one booking at once: one visit, every round.
TEST_P(TodaysBookingsTest, TwoDesksPressingTheArrivalAtOnceRegisterOneVisit) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM Visits");
        const int id = line(QTime(23, 59));
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            bool busy = false;
            RegisterTodaysArrival(data, id, 0, busy);
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(visits(), 1);
        EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {id}).toInt(), srCAME);
    }
}

VELDESK_INSTANTIATE_ENGINES(TodaysBookingsTest);
