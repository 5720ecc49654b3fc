// The Departments page's rules without a database: each planner's hours under the page's hour
// selection, its height, and which rows of a user's view it shows as what in either mode.
#include "agenda/agenda_department.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

QTime slotTime(const AgendaTimeScale& s, int slot) { return s.slotStart(slot); }

TEST(DepartmentTimeScale, TheSelectionOnlyNarrowsTheUsersDay) {
    struct Case {
        QTime userStart, userEnd;
        DepartmentHours hours;
        QTime shownStart, shownEnd;  // the first slot's start, the end of the last slot
    } const cases[] = {
        {QTime(8, 0), QTime(18, 0), {true, QTime(10, 0), QTime(16, 0)}, QTime(10, 0), QTime(16, 0)},
        {QTime(12, 0), QTime(14, 0), {true, QTime(10, 0), QTime(16, 0)}, QTime(12, 0), QTime(14, 0)},
        {QTime(8, 0), QTime(18, 0), {false, QTime(10, 0), QTime(16, 0)}, QTime(8, 0), QTime(18, 0)},
        // No day of his own: 08:00 to 18:00, narrowed all the same.
        {QTime(), QTime(), {false}, QTime(8, 0), QTime(18, 0)},
        {QTime(), QTime(), {true, QTime(10, 0), QTime(16, 0)}, QTime(10, 0), QTime(16, 0)},
        // A selection that leaves less than two slots keeps two.
        {QTime(8, 0), QTime(18, 0), {true, QTime(12, 0), QTime(12, 0)}, QTime(12, 0), QTime(12, 30)},
    };
    for (const Case& c : cases) {
        UserRecord u;
        u.MinutesStep = 1;  // 15 minutes
        u.AstartTime = c.userStart;
        u.AEndTime = c.userEnd;
        const AgendaTimeScale s = DepartmentTimeScale(u, c.hours);
        EXPECT_EQ(slotTime(s, s.firstSlot), c.shownStart) << c.userStart.toString().toStdString() << " " << c.hours.on;
        EXPECT_EQ(slotTime(s, s.lastSlot + 1), c.shownEnd) << c.userStart.toString().toStdString() << " " << c.hours.on;
    }
}

TEST(DepartmentTimeScale, HeightIsTwentyFourPixelsASlotAndEightyForTheHeader) {
    UserRecord u;
    u.MinutesStep = 4;  // hours: 08:00 to 18:00 are ten slots
    EXPECT_EQ(DepartmentPlannerHeight(DepartmentTimeScale(u, {})), 10 * 24 + 80);
}

class DepartmentItems : public ::testing::Test {
protected:
    const QDate monday{2024, 3, 11};
    AgendaViewRows rows;
    void SetUp() override {
        AgendaItemRow own;
        own.ID = 1;
        own.Date = monday;
        own.StartTime = QTime(10, 0);
        own.EndTime = QTime(11, 0);
        own.DBkey = 7;
        own.hasParticipants = true;
        own.AllowRes = true;
        rows.own.push_back(own);
        AgendaItemRow hours = own;
        hours.ID = 2;
        hours.StartTime = QTime(9, 0);
        hours.EndTime = QTime(10, 0);
        rows.workHours.push_back(hours);
        AgendaItemRow other = own;
        other.ID = 3;
        other.ownerName = QStringLiteral("Bert");
        other.participationId = 30;
        rows.others.push_back(other);
        CoachedSlotRow slot;
        slot.ID = 4;
        slot.Date = monday;
        slot.StartTime = QTime(18, 0);
        slot.EndTime = QTime(19, 0);
        rows.coached.push_back(slot);
    }
    static int count(const std::vector<PlannerItem>& items, PlannerItemSource source) {
        return int(std::count_if(items.begin(), items.end(), [source](const PlannerItem& i) { return i.source == source; }));
    }
};

TEST_F(DepartmentItems, BothModesShowTheBlocksAndTheOthersItemsButNoCoachedSlot) {
    const AgendaView view = MakeAgendaView(AgendaViewMode::FiveDays, monday, QStringLiteral("Ann"), false, monday);
    for (const bool workHours : {false, true}) {
        const std::vector<PlannerItem> items = DepartmentPlannerItems(view, rows, 4, workHours);
        EXPECT_EQ(count(items, PlannerItemSource::Own), 1) << workHours;
        EXPECT_EQ(count(items, PlannerItemSource::WorkHourBlock), 1) << workHours;
        EXPECT_EQ(count(items, PlannerItemSource::OtherOwner), 1) << workHours;
        EXPECT_EQ(count(items, PlannerItemSource::CoachedSlot), 0) << workHours;
        const PlannerItem& own = items.front();
        ASSERT_EQ(own.source, PlannerItemSource::Own);
        // Participants marked on an appointment; a work-hours row open to reservations is not.
        EXPECT_EQ(own.image, workHours ? kImageNone : kImageParticipants);
        EXPECT_FALSE(own.readOnly);
    }
}

TEST_F(DepartmentItems, TheMonthViewHasNone) {
    const AgendaView view = MakeAgendaView(AgendaViewMode::Month, monday, QStringLiteral("Ann"), false, monday);
    EXPECT_TRUE(DepartmentPlannerItems(view, rows, 1, false).empty());
}

}  // namespace
