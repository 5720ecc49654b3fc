// The merge key of an activity slot: resource x 20000 plus the start's tenth-thousandths of a
// day, halves to the even neighbour.
#include "statistics/overview_reservations.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(ActivitySlotKey, ResourceAndStartTime) {
    struct Case {
        int resId;
        QTime start;
        int key;
    } cases[] = {
        {1, QTime(9, 0), 23750},
        {0, QTime(0, 0), 0},
        {1, QTime(10, 0), 24167},             // 4166.67 up
        {3, QTime(0, 9), 60062},              // 62.5: to the even 62
        {3, QTime(0, 27), 60188},             // 187.5: to the even 188
        {2, QTime(0, 1, 48), 40012},          // 12.5
        {2, QTime(0, 5, 24), 40038},          // 37.5
        {4, QTime(0, 0, 4, 319), 80000},      // just below a half step
        {4, QTime(0, 0, 4, 321), 80001},      // just above it
        {7, QTime(23, 59, 59, 999), 150000},  // the time's part stays below 10001
        {32767, QTime(23, 59), 32767 * 20000 + 9993},
    };
    for (const Case& c : cases) EXPECT_EQ(ActivitySlotKey(c.resId, c.start), c.key) << c.resId << " " << c.start.toString("HH:mm:ss.zzz").toStdString();
}
