// The labels and the start time of the Visitors page.
#include "desk/visitors.h"
#include "core/texts/captions.h"
#include "ledger/dues.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(VisitorsLabels, AgeZonesAndHours) {
    const std::pair<int, const char*> ages[] = {{0, "0..9"}, {1, "10..19"}, {9, "90..99"}, {10, "?"}, {11, ""}, {-1, ""}};
    for (const auto& [zone, label] : ages) EXPECT_EQ(ageZoneLabel(zone), QString::fromLatin1(label)) << zone;
    const std::pair<int, const char*> hours[] = {{0, "0:00-01:00"}, {1, "01:00-02:00"}, {9, "09:00-10:00"},
                                                 {23, "23:00-24:00"}, {24, ""}, {-1, ""}};
    for (const auto& [hour, label] : hours) EXPECT_EQ(hourLabel(hour), QString::fromLatin1(label)) << hour;
}

// The chart's bands run on the band number without a gap, a band nobody visited at 0; a band
// number without a label of its own adds one bar, not a run of empty ones.
TEST(VisitorsLabels, ChartBandsOnTheBandNumber) {
    auto row = [](int zone, int vis, int male) {
        StatisticsRow r;
        r.agezone = zone;
        r.Vis = vis;
        r.male = male;
        r.fem = vis - male;
        r.Ages = ageZoneLabel(zone);
        r.hours = hourLabel(zone);
        return r;
    };
    const std::vector<StatisticsRow> rows{row(2, 7, 4), row(4, 3, 1), row(10, 2, 2), row(40, 1, 0)};
    const StatisticsChart byAge = statisticsChart(rows, false);
    EXPECT_EQ(byAge.agezones, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 40}));
    EXPECT_EQ(byAge.labels, (QStringList{"20..29", "30..39", "40..49", "50..59", "60..69", "70..79", "80..89", "90..99", "?", "40"}));
    ASSERT_EQ(byAge.series.size(), 3u);
    EXPECT_EQ(byAge.series[0].title, GetCaption(433));
    EXPECT_EQ(byAge.series[1].title, GetCaption(431));
    EXPECT_EQ(byAge.series[2].title, GetCaption(432));
    EXPECT_EQ(byAge.series[0].values, (std::vector<int>{7, 0, 3, 0, 0, 0, 0, 0, 2, 1}));
    EXPECT_EQ(byAge.series[1].values, (std::vector<int>{4, 0, 1, 0, 0, 0, 0, 0, 2, 0}));
    EXPECT_EQ(byAge.series[2].values, (std::vector<int>{3, 0, 2, 0, 0, 0, 0, 0, 0, 1}));

    const StatisticsChart byHour = statisticsChart({row(9, 5, 2), row(11, 1, 1)}, true);
    EXPECT_EQ(byHour.labels, (QStringList{"09:00-10:00", "10:00-11:00", "11:00-12:00"}));
    EXPECT_EQ(byHour.series[0].values, (std::vector<int>{5, 0, 1}));
    EXPECT_TRUE(statisticsChart({}, true).labels.isEmpty());
}

TEST(VisitorsLabels, StartOfTodaysList) {
    EXPECT_EQ(visitorsListStart(QTime(10, 30), 2), QTime(8, 30));
    EXPECT_EQ(visitorsListStart(QTime(10, 30), 0), QTime(10, 30));
    // Shortly after midnight the list starts at the beginning of the day, not late in the evening.
    EXPECT_EQ(visitorsListStart(QTime(1, 0), 2), QTime(0, 0));
    EXPECT_EQ(visitorsListStart(QTime(1, 0), 30), QTime(0, 0));
    EXPECT_EQ(lastHoursFrom(QStringLiteral(" 3 ")), 3);
    EXPECT_EQ(lastHoursFrom(QStringLiteral("2h")), 0);
    EXPECT_EQ(lastHoursFrom(QString()), 0);
}

TEST(VisitorsLabels, DueBlinkStep) {
    EXPECT_FALSE(dueBlinkStepRuns(false, 0xFFFFFF));
    EXPECT_FALSE(dueBlinkStepRuns(true, kBirthdayYellow));
    EXPECT_TRUE(dueBlinkStepRuns(true, 0xFFFFFF));
    EXPECT_EQ(nextDueBlinkColour(0xFFFFFF, 0xFFFFFF), kDueBlinkRed);
    EXPECT_EQ(nextDueBlinkColour(kDueBlinkRed, 0xFFFFFF), 0xFFFFFFu);
}
