// The labels and the start time of the Visitors page.
#include "desk/visitors.h"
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
