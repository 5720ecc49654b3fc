// An activity copied to the next year: the same resource a year later with its old one named,
// the same weekly occurrences with their periods a year later and no slots yet; only
// activities; a failure half way leaves nothing behind.
#include "core/db/dialect.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_groups.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class YearCopyTest : public DataTest {
protected:
    // Every test starts with one activity that has two weekly rows and one slot. The base set-up
    // comes first because it provides data_; without a database the rest is left out, as every
    // call below needs one.
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        group_ = SaveBookingGroup(*data_, 0, {{"Name", "Lessons"}, {"Tick", QTime(1, 0)}}).id;
        // The place given here, 3, is not zero on purpose of the later check: the copied weekly
        // rows are expected to have 0.
        yoga_ = SaveResource(*data_, 0, {{"Name", "Yoga"}, {"IDBook", group_}, {"IsActivity", true},
                                         {"Startdate", QDate(2025, 9, 1)}, {"EndDate", QDate(2026, 6, 30)},
                                         {"MaxQty", 12}, {"MappedTo", 3}})
                    .id;
        ASSERT_TRUE(InsertScheduleRow(*data_, yoga_, {0, QTime(9, 0), QTime(10, 0)}));
        ASSERT_TRUE(InsertScheduleRow(*data_, yoga_, {3, QTime(19, 30), QTime(20, 30)}));
        // The new rows' access is set to 1 so that a copy which carried it over would be noticed;
        // the copied rows have to show 0.
        execSql(d(), "UPDATE ResActShedule SET Access = 1 WHERE resID = ?", {yoga_});
        // The old activity gets a slot of its own. Without it, finding no slots under the copy
        // would prove nothing.
        EnsureAtom(*data_, {yoga_, QDate(2025, 9, 1), QTime(9, 0)}, QTime(10, 0), 12);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int group_ = 0;
    int yoga_ = 0;
};

TEST_P(YearCopyTest, SameActivityAndWeeklyRowsAYearLaterWithoutSlots) {
    const SaveOutcome r = CopyActivityToNextYear(*data_, yoga_);
    ASSERT_TRUE(r.saved()) << r.message;
    ASSERT_NE(r.id, yoga_);
    const auto copy = selectRows(*data_, tbl::Resourses::TABLE, "ID = ?", {r.id}).front();
    EXPECT_EQ(copy.value("Name").toString(), QStringLiteral("Yoga"));
    EXPECT_EQ(copy.value("IDBook").toInt(), group_);
    EXPECT_EQ(copy.value("MaxQty").toInt(), 12);
    EXPECT_TRUE(copy.value("IsActivity").toBool());
    EXPECT_EQ(copy.value("Startdate").toDate(), QDate(2026, 9, 1));
    EXPECT_EQ(copy.value("EndDate").toDate(), QDate(2027, 6, 30));
    // The copy keeps the number of the activity it was made from, which is the link back from the
    // new year to the old one.
    EXPECT_EQ(copy.value("madeFrom").toInt(), yoga_);

    const std::vector<ScheduleRow> rows = ScheduleRowsOf(*data_, r.id);
    ASSERT_EQ(rows.size(), 2u);
    // Weekday and start of the two rows made in the set-up, in the order the schedule is read.
    // Both last an hour, so the end is derived: 9:00 plus 3600 seconds is 10:00, and 19:30 gives
    // 20:30.
    const std::pair<int, QTime> expected[] = {{0, QTime(9, 0)}, {3, QTime(19, 30)}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].occurrence.weekday, expected[i].first);
        EXPECT_EQ(rows[i].occurrence.start, expected[i].second);
        EXPECT_EQ(rows[i].occurrence.end, expected[i].second.addSecs(3600));
        EXPECT_EQ(rows[i].startDate, QDate(2026, 9, 1));
        EXPECT_EQ(rows[i].endDate, QDate(2027, 6, 30));
        EXPECT_EQ(rows[i].mappedTo, 0);  // the new activity's place is set with its own schedule
        EXPECT_EQ(rows[i].occurrence.access, 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {r.id}), 0);
    // The old activity is as it was.
    EXPECT_EQ(ScheduleRowsOf(*data_, yoga_).size(), 2u);
    // The one slot from the set-up is still with the old activity: it was neither moved to the
    // copy nor doubled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {yoga_}), 1);
}

TEST_P(YearCopyTest, OnlyAStoredActivityIsCopied) {
    // Saved without the activity mark, so it exists but may not be copied. The next case uses a
    // number that no row has and gets a different message.
    const int court = SaveResource(*data_, 0, {{"Name", "Court 1"}, {"IDBook", group_}}).id;
    EXPECT_EQ(CopyActivityToNextYear(*data_, court).message, kMsgNotAnActivity);
    EXPECT_EQ(CopyActivityToNextYear(*data_, yoga_ + 100).message, kMsgRowGone);
    // Yoga and Court 1: neither refusal added a resource.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Resourses"), 2);
}

TEST_P(YearCopyTest, AFailureHalfWayLeavesNothing) {
    // The second weekly row of the copy is refused by the database.
    if (data_->dialect().isPostgres()) {
        // PostgreSQL needs a function behind the trigger, while the other engine takes the body in
        // the trigger itself. Both let the original's rows through by number and refuse weekday 3
        // for any other activity. The number is joined into the text because a trigger body takes
        // no bound values.
        execSql(d(), "CREATE OR REPLACE FUNCTION refuse_copy() RETURNS trigger AS $$ BEGIN "
                     "IF NEW.resid <> " + QString::number(yoga_) + " AND NEW.weekday = 3 THEN RAISE EXCEPTION 'refused'; END IF; "
                     "RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_copy BEFORE INSERT ON resactshedule FOR EACH ROW EXECUTE FUNCTION refuse_copy()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_copy BEFORE INSERT ON ResActShedule WHEN NEW.resID <> " + QString::number(yoga_) +
                         " AND NEW.Weekday = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // By the time the row for weekday 3 is refused, the new resource and its row for weekday 0
    // have been written. The error has to reach the caller and both must be rolled back.
    EXPECT_THROW(CopyActivityToNextYear(*data_, yoga_), DbError);
    // Just the original activity and, below, its own two weekly rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Resourses"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResActShedule"), 2);
    // A transaction left open would silently take in whatever this connection wrote next.
    EXPECT_FALSE(transactionOpen(d().connectionName()));
}

VELDESK_INSTANTIATE_ENGINES(YearCopyTest);

}  // namespace
