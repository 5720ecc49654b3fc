// The slot and booking-line reads and clean-ups of the booking screens and the generators go
// through indexes on a club with many slots and lines.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "resources/resource_records.h"
#include "resources/slot_generation.h"
#include "resources/slot_routines.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Fills a SQLite database with some forty thousand generated rows and records the SQL that the
// slot, price, count and schedule routines then send. The test ignores what the routines return
// and judges the recorded statements, whose plans may not show a full scan of the five tables it
// names. SetUp's order matters: rows first, statistics next, recorder last, so that the planner
// knows the table sizes and the set-up's own statements stay out of the recording.
class SlotQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
        // In Reservations 60 resources times 14 hours make 840 slots a day: x = 840 is resource 1
        // at 08:00 on 2 January 2025, and no slot comes twice. Even resource numbers are
        // activities, and the weekly schedule has rows for those alone.
        const char* const fills[] = {
            "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Courts', '01:00:00')",
            "INSERT INTO Resourses (ID, Name, IDBook, StartTime, EndTime, MaxQty, IsActivity, Startdate, EndDate) WITH RECURSIVE "
            "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60) SELECT x, 'R' || x, 1, '08:00:00', '22:00:00', 4, x % 2 = 0, "
            "'2026-01-01', '2026-12-31' FROM n",
            "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
            "FROM n WHERE x < 300) SELECT 2 * (1 + x % 30), x % 7, printf('%02d:00:00', 8 + x % 12), printf('%02d:45:00', 8 + x % 12) FROM n",
            "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 60, date('2025-01-01', (x / 840) || ' days'), "
            "printf('%02d:00:00', 8 + (x / 60) % 14), printf('%02d:00:00', 9 + (x / 60) % 14), 4, x % 3 FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, SubscrID) WITH RECURSIVE "
            "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 20000, x % 3 = 0, 1 + x % 3000, 1 + x % 60, "
            "date('2025-01-01', (x % 700) || ' days'), '10:00:00', x % 7, 1, x % 500 FROM n",
        };
        for (const char* sql : fills) execSql(d(), sql);
        gatherPlannerStatistics(d(), data_->dialect());
        seen_ = std::make_unique<StatementRecorder>([](const QString&) { return true; });
    }
    void TearDown() override {
        // Left to the fixture's destructor, the recorder would outlive the base's teardown. After
        // a skipped SetUp the pointer is still empty and the reset does nothing.
        seen_.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<StatementRecorder> seen_;
};

TEST_P(SlotQueryPlanTest, SlotsAndLinesAreReadThroughIndexes) {
    const QDate day(2026, 3, 2);
    GetNextSlotAtom(*data_, 1, day, QTime(9, 0), QTime(1, 0));
    // Resource 2 is an activity, so this takes the schedule's path where resource 1 took the
    // court's.
    GetNextSlotAtom(*data_, 2, day, QTime(9, 0), QTime(1, 0));
    GetNextWeekSlotAtom(*data_, 2, day, QTime(10, 0), QTime(1, 0));
    GetReservationPrice(*data_, kPriceMember, 1, 5, QTime(9, 0), day, false);
    CountBookedPlaces(*data_, 1234);
    CountMemberBookingsInWeek(*data_, 77, day);
    HasOpenBookingLinesFrom(*data_, 3, day);
    SaveWeeklySchedule(*data_, 4, {{0, QTime(9, 0), QTime(10, 0)}}, day);
    GenerateEventAtom(*data_, 5, day);
    // With nothing recorded the list of scans would be empty too, and the test would pass without
    // checking a plan.
    ASSERT_GT(seen_->size(), 0u);
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("Reservations|ReservDetails|ResActShedule|Resourses|ActTimePrices"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join('\n').toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SlotQueryPlanTest);

}  // namespace
