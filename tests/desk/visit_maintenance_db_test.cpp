// The visit corrections of the desk: the general line is derived from the activities' counters,
// a removal takes a visit row and its counters together or nothing, a move changes only the
// attribution, and today's key links are counted per group.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/key_links.h"
#include "desk/visit_maintenance.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

class VisitMaintenanceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, LastName, Status) VALUES (5, 'Lee', 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (30, 'Spinning'), (40, 'Yoga')");
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID, Visits) VALUES (1, 30, 5), (1, 40, NULL)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (300, 'Spin room', 30)");
        ins_ = insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-10)},
                                                  {"EndDate", QDate::currentDate().addDays(10)}, {"Status", 1}, {"VisitsDone", 10}})
                   .toInt();
        execSql(d(), "INSERT INTO ActVisits (InscrID, ActID, VisitsDone) VALUES (?, 30, 3), (?, 40, 4)", {ins_, ins_});
    }
    std::vector<int> counts() {
        std::vector<int> out;
        for (const ActivityLine& l : ReadActivityVisits(*data_, ins_)) out.push_back(l.count);
        return out;
    }
    int visitsDone() { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins_}).toInt(); }
    int visit(int resId) {
        return insertRow(*data_, "Visits", {{"ClientID", 5}, {"SubscrID", ins_}, {"VisitDate", QDate::currentDate()},
                                            {"Checkin", QTime(9, 0)}, {"ResID", resId ? QVariant(resId) : QVariant()}})
            .toInt();
    }
    int ins_ = 0;
};

}  // namespace

TEST_P(VisitMaintenanceTest, TheGeneralLineIsWhatTheActivitiesLeave) {
    const auto lines = ReadActivityVisits(*data_, ins_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].name, "Spinning");
    EXPECT_EQ(lines[1].limit, 5);
    EXPECT_EQ(lines[2].limit, 10000);
    EXPECT_EQ(counts(), (std::vector<int>{3, 3, 4}));
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 5 WHERE ID = ?", {ins_});
    EXPECT_EQ(counts(), (std::vector<int>{0, 3, 4}));
}

TEST_P(VisitMaintenanceTest, ARemovalTakesTheRowAndItsCountersTogetherOrNothing) {
    auto lines = ReadActivityVisits(*data_, ins_);
    // No visit row to delete: the counters stay as they are.
    EXPECT_TRUE(RemovalCandidates(*data_, 5, ins_, lines[1]).empty());
    const int spin = visit(300);
    const int general = visit(0);
    auto candidates = RemovalCandidates(*data_, 5, ins_, lines[1]);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].visitId, spin);
    EXPECT_EQ(candidates[0].name, "Spin room");
    ASSERT_TRUE(RemoveActivityVisit(*data_, 5, ins_, lines[1], candidates[0]));
    EXPECT_EQ(counts(), (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(visitsDone(), 9);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ID = ?", {spin}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 5").toInt(), 1);
    // The same row again (another desk took it): nothing is lowered.
    lines = ReadActivityVisits(*data_, ins_);
    EXPECT_FALSE(RemoveActivityVisit(*data_, 5, ins_, lines[1], candidates[0]));
    EXPECT_EQ(counts(), (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(visitsDone(), 9);

    candidates = RemovalCandidates(*data_, 5, ins_, lines[0]);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].visitId, general);
    ASSERT_TRUE(RemoveActivityVisit(*data_, 5, ins_, lines[0], candidates[0]));
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 4}));
}

TEST_P(VisitMaintenanceTest, AMoveChangesOnlyTheAttributionAndAnActivityAtItsLimitRefuses) {
    auto lines = ReadActivityVisits(*data_, ins_);
    EXPECT_EQ(MoveActivityVisit(*data_, 5, ins_, lines[0], lines[2]), 0);
    EXPECT_EQ(counts(), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(visitsDone(), 10);
    EXPECT_EQ(MoveActivityVisit(*data_, 5, ins_, lines[1], lines[1]), -1);
    execSql(d(), "UPDATE ActVisits SET VisitsDone = 5 WHERE ActID = 30");
    lines = ReadActivityVisits(*data_, ins_);
    EXPECT_EQ(MoveActivityVisit(*data_, 5, ins_, lines[2], lines[1]), 113);
    EXPECT_EQ(AddActivityVisit(*data_, 5, ins_, lines[1]), 113);
    EXPECT_EQ(visitsDone(), 10);
    EXPECT_EQ(AddActivityVisit(*data_, 5, ins_, lines[2]), 0);
    EXPECT_EQ(visitsDone(), 11);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM ActVisits WHERE ActID = 40").toInt(), 6);
}

// Two desks add a visit to an activity one short of its limit, each from a dialog that read the
// count before: one of them gets it, the other is refused and writes nothing.
TEST_P(VisitMaintenanceTest, TwoDesksNeverPushAnActivityPastItsLimit) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    execSql(d(), "UPDATE ActVisits SET VisitsDone = 4 WHERE ActID = 30");
    const auto lines = ReadActivityVisits(*data_, ins_);
    ASSERT_EQ(lines[1].count, 4);
    for (const bool move : {false, true}) {
        execSql(d(), "UPDATE ActVisits SET VisitsDone = 4 WHERE ActID = 30");
        QString failures[2];
        int results[2] = {-2, -2};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            results[desk] = move ? MoveActivityVisit(data, 5, ins_, lines[0], lines[1]) : AddActivityVisit(data, 5, ins_, lines[1]);
        });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        std::vector<int> got{results[0], results[1]};
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<int>{0, 113})) << (move ? "move" : "add");
        EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM ActVisits WHERE ActID = 30").toInt(), 5);
    }
    EXPECT_EQ(visitsDone(), 11);
}

TEST_P(VisitMaintenanceTest, TodaysKeyLinksPerGroupAndTheKeysWithAnOpenTab) {
    KeyLinkValues a;
    a.trNo = "11";
    a.name = "Ann";
    a.groupNo = 2;
    KeyLinkValues b = a;
    b.trNo = "12";
    KeyLinkValues c = a;
    c.trNo = "13";
    c.groupNo = 0;
    const int first = AddKeyLink(*data_, a);
    const int second = AddKeyLink(*data_, b);
    AddKeyLink(*data_, c);
    AddKeyLink(*data_, a, 0, QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)));
    EXPECT_EQ(KeyLinksByGroup(*data_), (std::vector<std::pair<int, int>>{{2, 2}}));
    execSql(d(), "INSERT INTO ClientList (TrNo, IDLink, ProductName) VALUES ('x', ?, 'Cola'), ('x', ?, 'Tea')", {first, first});
    EXPECT_EQ(OpenedTransponders(*data_), (std::vector<std::pair<QString, QString>>{{"11", "Ann"}}));
    // A tab line that names its link by TrNo (the link's IDLink as text) keeps the tab open too.
    EXPECT_FALSE(KeyLinkHasOpenTab(*data_, second));
    execSql(d(), "INSERT INTO ClientList (TrNo, ProductName) VALUES (?, 'Water')", {QString::number(second)});
    EXPECT_TRUE(KeyLinkHasOpenTab(*data_, second));
    EXPECT_EQ(OpenedTransponders(*data_), (std::vector<std::pair<QString, QString>>{{"11", "Ann"}, {"12", "Ann"}}));
    EXPECT_EQ(DeleteKeyLink(*data_, second), KeyLinkDeleted::KeptOpenTab);
    EXPECT_TRUE(FindKeyLink(*data_, second).has_value());
}

VELDESK_INSTANTIATE_ENGINES(VisitMaintenanceTest);
