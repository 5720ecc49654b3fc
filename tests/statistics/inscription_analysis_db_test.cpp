// The inscription analysis of March 2024 on a small club where every figure is counted by hand
// (the comments name the inscriptions behind it): the rules as a table of cases per type, the
// current month's Total, the member lists behind the figures for a type, a group and all, and
// the rows worked out from the counts.
#include "statistics/inscription_analysis.h"

#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <array>
#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kLater(2024, 6, 15);    // March is a past month
const QDate kInMarch(2024, 3, 20);  // March is the current month

class InscriptionAnalysisTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QVariant n;
        execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (7, 'Water')");
        const QString type = "INSERT INTO InscrTypes (ID, Name, GroupID) VALUES (?, ?, ?)";
        execSql(d(), type, {10, "Fit", n});  // an empty group number is group 0
        execSql(d(), type, {11, "Swim", 7});
        execSql(d(), type, {12, "Ten visits", 1});
        execSql(d(), type, {13, "Unused", 0});
        for (int m = 1; m <= 8; ++m) execSql(d(), "INSERT INTO Members (Number, Lastname) VALUES (?, ?)", {m, QString("M%1").arg(m)});
        const QString ins =
            "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, Restart, Restarted, MaxVisits, VisitsDone, LastVisit) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        auto add = [&](int id, int member, int t, QDate from, QDate to, bool restart, bool restarted, QVariant max = 100,
                       QVariant done = 0, QVariant last = QVariant()) {
            execSql(d(), ins, {id, member, t, from, to, restart, restarted, max, done, last});
        };
        add(1, 1, 10, {2024, 3, 5}, {2024, 12, 31}, false, false);    // m1's first: New
        add(2, 2, 10, {2023, 3, 1}, {2024, 2, 29}, true, true);       // renewed itself ...
        add(3, 2, 10, {2024, 3, 1}, {2025, 2, 28}, true, false);      // ... into this: Restarted
        add(4, 3, 11, {2023, 1, 1}, {2024, 3, 1}, true, true);        // two predecessors that
        add(5, 3, 11, {2023, 6, 1}, {2024, 3, 1}, true, true);        // renewed themselves ...
        add(6, 3, 11, {2024, 3, 2}, {2025, 3, 1}, true, false);       // ... Restarted twice
        add(7, 4, 10, {2022, 1, 1}, {2022, 12, 31}, false, false);
        add(8, 4, 10, {2024, 3, 10}, {2024, 3, 20}, false, false);    // Renewed though ended by the 31st; finished
        add(9, 5, 12, {2020, 1, 1}, {2020, 12, 31}, false, false);    // m5 had another type before ...
        add(10, 5, 10, {2024, 3, 15}, {2024, 9, 14}, false, false);   // ... so this is Renewed, never New
        add(11, 6, 12, {2024, 1, 1}, {2024, 12, 31}, false, false, 10, 10, QDate(2024, 3, 12));  // used up in March,
        add(12, 6, 12, {2024, 1, 1}, {2025, 6, 30}, false, false);    // while this one runs on: NewInvOther
        add(13, 7, 12, {2024, 1, 1}, {2024, 12, 31}, false, false, n, 999, QDate(2024, 3, 5));   // 999 of 1000
        add(14, 7, 12, {2024, 2, 1}, {2025, 1, 31}, false, false, n, 1000, QDate(2024, 3, 6));   // used up: InvNew
        add(15, 8, 11, {2023, 3, 20}, {2024, 3, 19}, true, false);    // renews, ends in March
        const QString stop = "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)";
        execSql(d(), stop, {1, QDate(2024, 3, 10), QDate(2024, 3, 20)});  // in the month
        execSql(d(), stop, {1, QDate(2024, 2, 1), QDate(2024, 4, 30)});   // spans it
        execSql(d(), stop, {6, QDate(2024, 5, 1), QDate(2024, 5, 10)});   // after it
        const QString visit = "INSERT INTO Visits (ClientID, SubscrID, VisitDate, Gender) VALUES (?, ?, ?, ?)";
        execSql(d(), visit, {1, 1, QDate(2024, 2, 10), 1});
        execSql(d(), visit, {1, 1, QDate(2024, 3, 10), 1});
        execSql(d(), visit, {2, 3, QDate(2024, 3, 11), 0});
        execSql(d(), visit, {2, 3, QDate(2024, 4, 2), 0});  // after the month
        execSql(d(), visit, {5, 10, QDate(2024, 3, 20), n});  // no gender: male
        execSql(d(), visit, {3, 6, QDate(2024, 3, 5), 0});
    }
    const InscriptionAnalysisRow& row(const std::vector<InscriptionAnalysisRow>& rows, int type) {
        for (const auto& r : rows)
            if (r.ID == type) return r;
        static InscriptionAnalysisRow none;
        ADD_FAILURE() << "no row of type " << type;
        return none;
    }
    std::vector<int> members(int column, InscriptionAnalysisScope scope, const QDate& today = kLater) {
        return InscriptionAnalysisMembers(*data_, 2024, 3, column, scope, today);
    }
};

using Figure = std::optional<int>;
const Figure e = std::nullopt;

TEST_P(InscriptionAnalysisTest, EachTypesFiguresForAPastMonth) {
    const auto rows = ComputeInscriptionAnalysis(*data_, 2024, 3, kLater);
    ASSERT_EQ(rows.size(), 4u);
    // By group number, then name: Fit and Unused (0), Ten visits (1), Swim (7).
    EXPECT_EQ(rows[0].Name, "Fit");
    EXPECT_EQ(rows[1].Name, "Unused");
    EXPECT_EQ(rows[2].Name, "Ten visits");
    EXPECT_EQ(rows[3].Name, "Swim");
    struct Case {
        int column;
        Figure fit, swim, ten, unused;
    };
    const std::vector<Case> cases = {
        {iaTotal, 3, 1, 4, e},        // 1, 3, 10 | 6 | 11-14
        {iaNew, 1, e, e, e},          // 1 only: 10's member had another type before
        {iaRenewed, 2, e, e, e},      // 8 (ended on the 20th) and 10; 3 and 6 follow a renewal
        {iaRestarted, 1, 2, e, e},    // 3 | 6 once per predecessor
        {iaStops, 2, e, e, e},        // 1 with two periods; the May one touches nothing
        {iaExisting, -3, -1, 4, e},   // 3-1-1-2-2 may go negative | 1-2
        {iaInvalid, 1, 1, 0, e},      // 4 members - 3 | 2 - 1 | never below 0: 3 - 4
        {iaInvNew, 1, e, 1, e},       // 8 | 11 and 14 finished, 11 with another running on
        {iaNewInvOther, e, e, 1, e},  // 11
        {iaTotalVisits, 4, 1, e, e},  // up to the 31st
        {iaVisPerMonth, 3, 1, e, e},
        {iaMale, 2, 1, e, e},         // one without gender
        {iaFemale, 2, 0, e, e},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row(rows, 10).figure(c.column), c.fit) << "Fit, column " << c.column;
        EXPECT_EQ(row(rows, 11).figure(c.column), c.swim) << "Swim, column " << c.column;
        EXPECT_EQ(row(rows, 12).figure(c.column), c.ten) << "Ten visits, column " << c.column;
        EXPECT_EQ(row(rows, 13).figure(c.column), c.unused) << "Unused, column " << c.column;
    }
}

TEST_P(InscriptionAnalysisTest, TheGroupsOfTheRows) {
    const auto rows = ComputeInscriptionAnalysis(*data_, 2024, 3, kLater);
    EXPECT_EQ(row(rows, 10).GroupID, 0);
    EXPECT_EQ(row(rows, 10).group, "Standard");
    EXPECT_EQ(row(rows, 12).group, "Group 1");
    EXPECT_EQ(row(rows, 11).group, "Water");
    execSql(d(), "DELETE FROM AnalytGroups");
    EXPECT_EQ(row(ComputeInscriptionAnalysis(*data_, 2024, 3, kLater), 11).group, "");
}

TEST_P(InscriptionAnalysisTest, TheCurrentMonthsTotalTakesRenewingOnesEndingInIt) {
    const auto rows = ComputeInscriptionAnalysis(*data_, 2024, 3, kInMarch);
    EXPECT_EQ(row(rows, 11).Total, 4);  // 6, and 4, 5, 15 that renew and end in March
    EXPECT_EQ(row(rows, 11).Invalid, 0);
    EXPECT_EQ(row(rows, 10).Total, 3);  // 2 renews but ended in February
    // The list behind Total takes the same rows: member 8's only one ends on the 19th.
    EXPECT_EQ(members(iaTotal, InscriptionAnalysisScope::type(11), kInMarch), std::vector<int>({3, 8}));
    EXPECT_EQ(members(iaTotal, InscriptionAnalysisScope::type(11)), std::vector<int>({3}));
}

TEST_P(InscriptionAnalysisTest, TheMembersBehindAFigure) {
    using S = InscriptionAnalysisScope;
    struct Case {
        int column;
        S scope;
        std::vector<int> members;
    };
    const std::vector<Case> cases = {
        {iaTotal, S::type(10), {1, 2, 5}},
        {iaTotal, S::groupOf(0), {1, 2, 5}},  // the empty group number is 0 here too
        {iaTotal, S::groupOf(7), {3}},
        {iaTotal, S::all(), {1, 2, 3, 5, 6, 7}},
        {iaNew, S::type(10), {1}},
        {iaNew, S::type(11), {}},
        {iaRenewed, S::type(10), {4, 5}},
        {iaRestarted, S::type(10), {2}},
        {iaRestarted, S::type(11), {3}},
        {iaStops, S::all(), {1}},
        {iaInvNew, S::type(10), {4}},
        {iaInvNew, S::type(12), {7}},  // 6 finished one while another runs on
        {iaNewInvOther, S::type(12), {6}},
        {iaTotalVisits, S::type(10), {1, 2, 5}},
        {iaMale, S::type(10), {2, 5}},  // as counted: no gender is male
        {iaFemale, S::type(10), {1}},
        {iaFemale, S::all(), {1}},
        {iaExisting, S::all(), {}},  // no list behind it
    };
    for (const Case& c : cases) EXPECT_EQ(members(c.column, c.scope), c.members) << "column " << c.column << " scope " << c.scope.id;
}

TEST(InscriptionAnalysisRows, FiguresFromTheCounts) {
    InscriptionAnalysisCounts c;
    c.total[5] = 2;
    c.newFirst[5] = 3;
    c.used[5] = 1;
    c.finished[5] = 4;
    c.newInvOther[5] = 1;
    c.visits[5] = 7;
    InscriptionAnalysisRow r = InscriptionAnalysisRowOf(5, "T", 0, "G", c);
    EXPECT_EQ(r.Existing, -1);
    EXPECT_EQ(r.Invalid, 0);
    EXPECT_EQ(r.InvNew, 3);
    EXPECT_EQ(r.Female, 0);
    EXPECT_EQ(r.male, 7);
    EXPECT_EQ(r.Vispermonth, e);
    c.total.clear();
    r = InscriptionAnalysisRowOf(5, "T", 0, "G", c);
    EXPECT_EQ(r.Existing, e);  // no Total: no Existing
    EXPECT_EQ(r.Invalid, 1);   // the used count itself
}

// Grouped by number: two deleted groups both show no name yet stay two lines, each summing only
// its own types; the sheet follows the order it is given (the grid's after a header sort).
TEST(InscriptionAnalysisRows, GroupedByNumberAndWrittenInTheGivenOrder) {
    std::vector<InscriptionAnalysisRow> rows(4);
    const std::array<std::tuple<int, const char*, int, const char*>, 4> made{
        {{20, "A", 8, ""}, {21, "B", 9, ""}, {22, "C", 8, ""}, {23, "D", 0, "Fixed"}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, name, group, groupName] = made[i];
        rows[i].ID = id;
        rows[i].Name = name;
        rows[i].GroupID = group;
        rows[i].group = groupName;
        rows[i].Total = int(i) + 1;
    }
    const std::vector<InscriptionAnalysisGroup> groups = GroupInscriptionAnalysis(rows);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].groupId, 8);
    EXPECT_EQ(groups[0].rows, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(groups[1].groupId, 9);
    EXPECT_EQ(groups[1].rows, (std::vector<size_t>{1}));
    EXPECT_EQ(SumInscriptionAnalysis(rows, groups[0].rows, iaTotal), 4);
    EXPECT_EQ(groups[2].name, "Fixed");

    const Sheet sheet = InscriptionAnalysisSheet(rows, {{0, "Fixed", {3}}, {8, "", {2, 0}}}, "Sheet");
    std::vector<QString> names;
    for (const auto& line : sheet.rows) names.push_back(line[1].toString());
    EXPECT_EQ(names, (std::vector<QString>{"D", "", "C", "A", "", ""}));  // each group closed by its sums, then all
    EXPECT_EQ(sheet.rows.back()[2].toLongLong(), 4 + 1 + 3);
}

TEST_P(InscriptionAnalysisTest, AStopAfterAReadLeavesNothing) {
    bool cancelled = false;
    int reads = 0;
    const auto rows = ComputeInscriptionAnalysis(*data_, 2024, 3, kLater, [&](int) { return ++reads < 3; }, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(reads, 3);
}

VELDESK_INSTANTIATE_ENGINES(InscriptionAnalysisTest);

}  // namespace
