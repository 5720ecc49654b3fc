// The analysis groups' numbers: 7 for the first, also on an empty table, the highest plus one
// after the highest went, kept by a rename, two desks at once two numbers; the names of the
// fixed groups by caption and of a number nobody holds.
#include "statistics/analysis_groups.h"

#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

class AnalysisGroupsTest : public DataTest {};

TEST_P(AnalysisGroupsTest, NumbersStartAtSevenAndFollowTheHighest) {
    EXPECT_EQ(AddAnalysisGroup(*data_, "Fitness"), 7);
    EXPECT_EQ(AddAnalysisGroup(*data_, "Water"), 8);
    EXPECT_EQ(AddAnalysisGroup(*data_, "Racket"), 9);
    DeleteAnalysisGroup(*data_, 9);
    EXPECT_EQ(AddAnalysisGroup(*data_, "Courts"), 9);  // the new highest (8) plus one
    DeleteAnalysisGroup(*data_, 7);
    EXPECT_EQ(AddAnalysisGroup(*data_, "Dance"), 10);  // a gap below the highest is not filled
    EXPECT_TRUE(RenameAnalysisGroup(*data_, 8, "Pool"));
    EXPECT_FALSE(RenameAnalysisGroup(*data_, 7, "Gone"));  // deleted: nothing written, and said so
    const std::vector<AnalysisGroup> groups = ReadAnalysisGroups(*data_);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].id, 8);
    EXPECT_EQ(groups[0].name, "Pool");
    EXPECT_EQ(groups[1].id, 9);
    EXPECT_EQ(groups[2].name, "Dance");
}

TEST_P(AnalysisGroupsTest, ALowerStoredNumberStillGivesSeven) {
    // Rows of older data below 7 never pull the first user group's number down.
    execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (3, 'old')");
    EXPECT_EQ(AddAnalysisGroup(*data_, "First"), 7);
}

TEST_P(AnalysisGroupsTest, FixedGroupsAreNamedByCaptionOthersByTheTable) {
    execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (7, 'Water')");
    EXPECT_EQ(AnalysisGroupName(*data_, 0), "Standard");
    EXPECT_EQ(AnalysisGroupName(*data_, 6), "Group 6");
    EXPECT_EQ(AnalysisGroupName(*data_, 7), "Water");
    EXPECT_EQ(AnalysisGroupName(*data_, 8), "");
    EXPECT_EQ(AnalysisGroupName(8, AnalysisGroupNames(*data_)), "");
    EXPECT_EQ(AnalysisGroupName(7, AnalysisGroupNames(*data_)), "Water");
}

TEST_P(AnalysisGroupsTest, TwoDesksAddingAtOnceGetSevenAndEight) {
    QString failures[2];
    int got[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { got[desk] = AddAnalysisGroup(data, QStringLiteral("desk %1").arg(desk)); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(std::min(got[0], got[1]), 7);
    EXPECT_EQ(std::max(got[0], got[1]), 8);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AnalytGroups WHERE GrName LIKE 'desk %'").toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(AnalysisGroupsTest);

}  // namespace
