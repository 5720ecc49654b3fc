// The visits overview without its window: its period, the visit list of one inscription or all
// of them, the month's activities against the allowances (the general line of a fitness
// inscription is its visits less the bookings) and the passes of a visit.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "desk/visit_overview.h"
#include "tests/desk/checkin_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {

TEST(VisitOverviewPeriod, ThisYearWithAllInscriptionsElseTheInscriptionsDates) {
    const QDate today(2025, 6, 4);
    struct Case {
        bool all;
        QDate start, end, from, until;
    };
    const Case cases[] = {
        {true, QDate(2024, 3, 1), QDate(2025, 2, 28), QDate(2025, 1, 1), today},
        {false, QDate(2024, 3, 1), QDate(2025, 2, 28), QDate(2024, 3, 1), QDate(2025, 2, 28)},
        {true, QDate(), QDate(), QDate(2025, 1, 1), today},
    };
    for (const Case& c : cases) {
        const VisitPeriod p = VisitOverviewPeriod(c.all, c.start, c.end, today);
        EXPECT_EQ(p.from, c.from);
        EXPECT_EQ(p.until, c.until);
    }
}

class VisitOverviewTest : public CheckinFixture {
protected:
    int visit(const QDate& day, int inscription, QVariantMap more = {}) {
        QVariantMap row{{"ClientID", kMember}, {"VisitDate", day}, {"SubscrID", inscription}, {"Checkin", QTime(9, 0)},
                        {"Status", 1}, {"VisitType", 0}, {"Inscription", "Fitness"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) row[it.key()] = it.value();
        return insertRow(*data_, "Visits", row).toInt();
    }
};

TEST_P(VisitOverviewTest, ListsThePeriodsVisitsOfOneOrAllInscriptionsNewestFirst) {
    const int a = addInscription();
    const int b = addInscription();
    visit(today().addDays(-40), a);  // before the period
    const int first = visit(QDate(today().year(), 1, 1), a, {{"ResID", resource_}, {"VisitType", 2}});
    const int other = visit(today().addDays(-1), b, {{"Status", 4}});
    const int last = visit(today(), a, {{"CheckOut", QTime(10, 30)}, {"Status", 0}});
    visit(today(), a, {{"ClientID", kMember + 1}});

    VisitOverviewFilter f{kMember, today().addDays(-30), today()};
    std::vector<VisitOverviewRow> rows = ReadVisitOverview(*data_, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, last);
    EXPECT_EQ(rows[1].id, other);
    EXPECT_EQ(rows[0].checkout, QTime(10, 30));
    EXPECT_EQ(rows[0].statusStr, GetCaption(100));
    EXPECT_EQ(rows[0].visitTypeStr, GetCaption(41));
    // A visit of status 4 shows no status or type.
    EXPECT_TRUE(rows[1].statusStr.isEmpty());
    EXPECT_TRUE(rows[1].visitTypeStr.isEmpty());
    EXPECT_EQ(VisitCountLine(rows.size()), QStringLiteral("2 ") + GetCaption(433));

    // This year, all inscriptions; then only the first.
    const VisitPeriod year = VisitOverviewPeriod(true, QDate(), QDate(), today());
    f.from = year.from;
    f.until = year.until;
    rows = ReadVisitOverview(*data_, f);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back().id, first);
    EXPECT_EQ(rows.back().activity, QStringLiteral("Court"));
    EXPECT_EQ(rows.back().visitTypeStr, GetCaption(567));
    f.inscriptionId = a;
    for (const VisitOverviewRow& r : ReadVisitOverview(*data_, f)) EXPECT_EQ(r.subscrId, a);
}

TEST_P(VisitOverviewTest, MonthlyActivitiesAgainstTheAllowances) {
    const int aerobics = insertRow(*data_, "BookGroupNames", {{"Name", "Aerobics"}}).toInt();
    const int spinning = insertRow(*data_, "BookGroupNames", {{"Name", "Spinning"}}).toInt();
    const int yoga = insertRow(*data_, "BookGroupNames", {{"Name", "Yoga"}}).toInt();
    insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", aerobics}, {"VisitsPerMonth", 8}});
    insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", spinning}, {"VisitsPerMonth", 2}});
    insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", yoga}, {"VisitsPerMonth", 0}});
    const int hall = insertRow(*data_, "Resourses", {{"Name", "Hall"}, {"IDBook", aerobics}}).toInt();
    const int bikes = insertRow(*data_, "Resourses", {{"Name", "Bikes"}, {"IDBook", spinning}}).toInt();
    const int ins = addInscription();
    const QDate first(today().year(), today().month(), 1);
    for (int i = 0; i < 10; ++i) visit(first.addDays(i), ins);
    visit(first.addDays(-1), ins);  // the month before
    const auto book = [&](int res, int day, int status = 1) {
        insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", kMember}, {"ResID", res}, {"resDate", first.addDays(day)},
                                            {"StartTime", QTime(18, 0)}, {"Status", status}, {"SubscrID", ins}});
    };
    book(hall, 0);
    book(hall, 1);
    book(hall, 2);
    book(bikes, 3);
    book(hall, 4, 2);  // cancelled

    std::vector<MonthlyActivityLine> lines = ReadMonthlyActivities(*data_, kMember, ins, first.year(), first.month());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name, GetCaption(267));
    EXPECT_EQ(lines[0].done, QStringLiteral("6"));  // 10 visits less 4 bookings
    EXPECT_EQ(lines[0].perMonth, QStringLiteral("   "));
    EXPECT_EQ(lines[1].name, QStringLiteral("Aerobics"));
    EXPECT_EQ(lines[1].done, QStringLiteral("3"));
    EXPECT_EQ(lines[1].left, QStringLiteral("5"));
    EXPECT_EQ(lines[2].done, QStringLiteral("1"));
    EXPECT_EQ(lines[2].left, QStringLiteral("1"));
    // No booking of the group: " " done; an allowance of 0 a month shows no left count.
    EXPECT_EQ(lines[3].done, QStringLiteral(" "));
    EXPECT_TRUE(lines[3].left.isEmpty());

    // More bookings than visits: the general line shows 0.
    for (int i = 5; i < 15; ++i) book(hall, i);
    lines = ReadMonthlyActivities(*data_, kMember, ins, first.year(), first.month());
    EXPECT_EQ(lines[0].done, QStringLiteral("0"));
    EXPECT_EQ(lines[1].left, QStringLiteral("0"));
}

TEST_P(VisitOverviewTest, APassWithoutAResourceIsTheGeneralLine) {
    const int v = visit(today(), addInscription());
    insertRow(*data_, "VisitDetails", {{"VisitID", v}, {"VTime", QTime(9, 0)}, {"VType", 0}});
    insertRow(*data_, "VisitDetails", {{"VisitID", v}, {"VTime", QTime(9, 30)}, {"VType", 2}, {"ResID", resource_}});
    const std::vector<VisitPassRow> passes = ReadVisitPasses(*data_, v);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].name, GetCaption(267));
    EXPECT_EQ(passes[1].name, QStringLiteral("Court"));
    EXPECT_EQ(passes[1].time, QTime(9, 30));
}

VELDESK_INSTANTIATE_ENGINES(VisitOverviewTest);

}  // namespace
