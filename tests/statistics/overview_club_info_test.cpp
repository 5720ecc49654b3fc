// The age bands of the club information: the lower bound of each band belongs to it.
#include "core/base/date_routines.h"
#include "statistics/overview_club_info.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(OverviewAgeBands, AnAgeFallsInTheBandOfItsLowerBound) {
    struct Case {
        int age, band;
        const char* name;
    } cases[] = {
        {-3, 1, "< 12"},         {0, 1, "< 12"},          {11, 1, "< 12"},         {12, 2, ">= 12  < 16"}, {15, 2, ">= 12  < 16"},
        {16, 3, ">= 16  < 18"},  {17, 3, ">= 16  < 18"},  {18, 4, ">= 18  < 30"},  {29, 4, ">= 18  < 30"}, {30, 5, ">= 30  < 40"},
        {40, 6, ">= 40  < 50"},  {50, 7, ">= 50  < 60"},  {59, 7, ">= 50  < 60"},  {60, 8, ">= 60  < 70"}, {69, 8, ">= 60  < 70"},
        {70, 9, ">=70"},         {104, 9, ">=70"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgeBand(c.age), c.band) << c.age;
        EXPECT_EQ(AgeBandName(c.band), QString::fromLatin1(c.name)) << c.age;
    }
    EXPECT_EQ(AgeBandName(0), ">=70");
    EXPECT_EQ(AgeBandName(10), ">=70");
    // The age on the month's last day: twelve on that very day, a birth date after it below zero.
    EXPECT_EQ(AgeBand(GetAgeOn(QDate(1996, 1, 31), QDate(2008, 1, 31))), 2);
    EXPECT_EQ(AgeBand(GetAgeOn(QDate(1996, 1, 31), QDate(2007, 12, 31))), 1);
    EXPECT_EQ(AgeBand(GetAgeOn(QDate(2009, 5, 1), QDate(2008, 1, 31))), 1);
}
