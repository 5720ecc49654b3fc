// The texts the resources' lists show for their rows: a room's use, a schedule row's weekday, a
// resource with its period and the resource it was copied from.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/rooms_statuses.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class ResourceTextsTest : public DataTest {};
}  // namespace

TEST_P(ResourceTextsTest, RoomsAndScheduleRowsShowTheirCaptions) {
    EXPECT_EQ(RoomInUseText(true), GetCaption(84));
    EXPECT_EQ(RoomInUseText(false), GetCaption(85));
    EXPECT_FALSE(GetCaption(85).isEmpty());

    // The schedule stores the weekday 0 (Monday) to 6 (Sunday).
    const struct {
        int stored;
        int caption;  // 0: no text
    } days[] = {{0, 248}, {1, 249}, {5, 253}, {6, 254}, {7, 0}, {-1, 0}};
    for (const auto& c : days)
        EXPECT_EQ(ScheduleWeekdayText(c.stored), c.caption ? GetCaption(c.caption) : QString()) << c.stored;
    EXPECT_EQ(GetCaption(248), "Monday");
    EXPECT_EQ(GetCaption(254), "Sunday");
}

TEST_P(ResourceTextsTest, AResourceShowsItsPeriodAndTheOneItWasCopiedFrom) {
    EXPECT_EQ(ResourceListName("Yoga", true, QDate(2026, 3, 1), QDate(2026, 3, 31)), "Yoga 01-03-2026-31-03-2026");
    EXPECT_EQ(ResourceListName("Court 1", false, QDate(2026, 3, 1), QDate(2026, 3, 31)), "Court 1");

    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Lessons')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, IsActivity, StartDate, EndDate, madeFrom) VALUES "
                 "(10, 'Yoga', 1, ?, '2025-09-01', '2026-06-30', 0), (11, 'Yoga', 1, ?, '2026-09-01', '2027-06-30', 10), "
                 "(12, 'Court 1', 1, ?, NULL, NULL, 77), (13, 'Court 2', 1, ?, '2026-01-01', '2026-12-31', 12)",
            {true, true, false, false});
    const std::vector<ResourceListEntry> list = GroupResourceList(*data_, 1, false);
    ASSERT_EQ(list.size(), 4u);
    const struct {
        int id;
        QString listName, madeFrom;
    } wanted[] = {
        {12, "Court 1", ""},  // copied from a resource that is gone
        {13, "Court 2", "Court 1 -"},  // a court is named with its period all the same, here none
        {10, "Yoga 01-09-2025-30-06-2026", ""},
        {11, "Yoga 01-09-2026-30-06-2027", "Yoga 01-09-2025-30-06-2026"},
    };
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, wanted[i].id) << i;
        EXPECT_EQ(list[i].listName, wanted[i].listName) << i;
        EXPECT_EQ(list[i].madeFromName, wanted[i].madeFrom) << i;
    }
}

VELDESK_INSTANTIATE_ENGINES(ResourceTextsTest);
