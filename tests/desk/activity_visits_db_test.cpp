// The visits of an inscription by activity without the dialog: the general line is the
// inscription's visits less the activities', an activity stops at its limit (113), a removal
// takes the counters down only with the visit row it deletes, and a move changes the
// activities' counters alone.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "desk/activity_visits.h"
#include "tests/desk/checkin_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {

// Every test starts from one inscription with 10 visits done and two activities linked to its
// type, Aerobics limited to 4 and Spinning unlimited. The calls under test change both the
// database and the line passed to them, so the tests check the tables as well as the lines.
class ActivityVisitsTest : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // before data_ is used.
        if (IsSkipped()) return;
        aerobics_ = insertRow(*data_, "BookGroupNames", {{"Name", "Aerobics"}}).toInt();
        spinning_ = insertRow(*data_, "BookGroupNames", {{"Name", "Spinning"}}).toInt();
        insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", aerobics_}, {"Visits", 4}});
        insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", spinning_}});
        // A visit row names a resource, not an activity; IDBook is what makes a visit to the Hall
        // one of Aerobics.
        hall_ = insertRow(*data_, "Resourses", {{"Name", "Hall"}, {"IDBook", aerobics_}}).toInt();
        ins_ = addInscription({{"VisitsDone", 10}});
    }
    // Replaces both counter rows, so a loop can call it repeatedly. Inscriptions.VisitsDone is
    // left alone and the total stays at 10.
    void counters(int aerobics, int spinning) {
        execSql(d(), "DELETE FROM ActVisits");
        insertRow(*data_, "ActVisits", {{"ClientID", kMember}, {"InscrID", ins_}, {"ActID", aerobics_}, {"VisitsDone", aerobics}});
        insertRow(*data_, "ActVisits", {{"ClientID", kMember}, {"InscrID", ins_}, {"ActID", spinning_}, {"VisitsDone", spinning}});
    }
    int done() { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins_}).toInt(); }
    int counter(int group) { return scalar(d(), "SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?", {ins_, group}).toInt(); }
    int aerobics_ = 0, spinning_ = 0, hall_ = 0, ins_ = 0;
};

TEST_P(ActivityVisitsTest, TheGeneralLineIsTheVisitsLessTheActivities) {
    // With 10 visits in total, 3 and 4 leave 10 - 3 - 4 = 3. In the last case 6 and 7 exceed the
    // total, and the general line stops at 0 instead of showing -3.
    const struct {
        int aerobics, spinning, general;
    } cases[] = {{3, 4, 3}, {0, 0, 10}, {6, 7, 0}};
    for (const auto& c : cases) {
        counters(c.aerobics, c.spinning);
        const std::vector<ActivityVisitLine> lines = ReadActivityVisitLines(*data_, ins_);
        // The order is general, Aerobics, Spinning; the other tests pick their lines by these
        // indexes.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].name, GetCaption(267));
        EXPECT_EQ(lines[0].count, c.general);
        EXPECT_EQ(lines[1].count, c.aerobics);
        EXPECT_EQ(lines[1].limit, 4);
        EXPECT_EQ(lines[2].count, c.spinning);
        EXPECT_EQ(lines[2].limit, kActivityNoLimit);  // an empty limit
    }
}

TEST_P(ActivityVisitsTest, AnActivityAtItsLimitTakesNoVisit) {
    // Aerobics stands at 4 of 4, so one more visit must be refused.
    counters(4, 0);
    std::vector<ActivityVisitLine> lines = ReadActivityVisitLines(*data_, ins_);
    ActivityVisitStep step = AddActivityVisit(*data_, kMember, ins_, lines[1], {}, now_);
    EXPECT_EQ(step.message, kMsgActivityAtLimit);
    EXPECT_FALSE(step.done);
    EXPECT_EQ(done(), 10);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 0);
    // Spinning has no limit: the visit and its counter.
    step = AddActivityVisit(*data_, kMember, ins_, lines[2], {}, now_);
    EXPECT_TRUE(step.done);
    EXPECT_EQ(done(), 11);
    EXPECT_EQ(counter(spinning_), 1);
    // The line passed in is updated too, without reading the lines again.
    EXPECT_EQ(lines[2].count, 1);
}

TEST_P(ActivityVisitsTest, ARemovalTakesTheCountersDownOnlyWithItsVisitRow) {
    counters(3, 4);
    std::vector<ActivityVisitLine> lines = ReadActivityVisitLines(*data_, ins_);
    // No visit row of the activity: nothing to take, nothing lowered.
    EXPECT_TRUE(ActivityVisitCandidates(*data_, kMember, ins_, aerobics_).empty());
    // The row is inserted directly, so no counter rises with it: the total is still 10 and
    // Aerobics 3 before the removal.
    const int v = insertRow(*data_, "Visits", {{"ClientID", kMember}, {"SubscrID", ins_}, {"ResID", hall_}, {"VisitDate", today()},
                                               {"Checkin", QTime(9, 0)}})
                      .toInt();
    const std::vector<VisitCandidate> candidates = ActivityVisitCandidates(*data_, kMember, ins_, aerobics_);
    ASSERT_EQ(candidates.size(), 1u);
    // The candidate carries the resource's name, not the activity's.
    EXPECT_EQ(candidates[0].name, QStringLiteral("Hall"));
    EXPECT_TRUE(RemoveActivityVisit(*data_, kMember, ins_, lines[1], candidates[0], CurrentUser()));
    EXPECT_EQ(done(), 9);
    EXPECT_EQ(counter(aerobics_), 2);
    EXPECT_EQ(lines[1].count, 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ID = ?", {v}).toInt(), 0);
    // The successful removal leaves one EditAccess row for the member.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ?", {kMember}).toInt(), 1);
    // The row gone meanwhile: nothing lowered.
    EXPECT_FALSE(RemoveActivityVisit(*data_, kMember, ins_, lines[1], candidates[0], CurrentUser()));
    EXPECT_EQ(done(), 9);
    EXPECT_EQ(counter(aerobics_), 2);
}

TEST_P(ActivityVisitsTest, AMoveChangesOnlyTheActivitiesCounters) {
    counters(3, 4);
    std::vector<ActivityVisitLine> lines = ReadActivityVisitLines(*data_, ins_);
    // The general line starts at 10 - 3 - 4 = 3. Raising Aerobics to 4 leaves it 2, while the
    // total stays the same.
    EXPECT_TRUE(MoveActivityVisit(*data_, kMember, ins_, lines[0], lines[1]).done);  // general to aerobics
    EXPECT_EQ(counter(aerobics_), 4);
    EXPECT_EQ(lines[0].count, 2);
    // Aerobics is full now.
    EXPECT_EQ(MoveActivityVisit(*data_, kMember, ins_, lines[2], lines[1]).message, kMsgActivityAtLimit);
    // Moving out of a full activity is allowed: Aerobics drops from 4 to 3 and Spinning, without a
    // limit, rises from 4 to 5.
    EXPECT_TRUE(MoveActivityVisit(*data_, kMember, ins_, lines[1], lines[2]).done);
    EXPECT_EQ(counter(aerobics_), 3);
    EXPECT_EQ(counter(spinning_), 5);
    EXPECT_EQ(done(), 10);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 0);
}

// TEST_P bodies run only for an instantiated suite; without this line none of the tests above
// would execute.
VELDESK_INSTANTIATE_ENGINES(ActivityVisitsTest);

}  // namespace
