// The member's day list at the kiosk on the database: which slots of the day it lists (the
// lateness margin, the now mode's hours, blocked slots, activities out of their period, the
// groups of a common list) and the places, Book caption and take-over of a line from its lines.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_day_list.h"
#include "resources/booking_lines.h"
#include "tests/support/test_db.h"

#include <QStringList>

using namespace vd;
using namespace vd::test;

namespace {

// A fixed day keeps the results independent of the date of the run. Every "now" in these tests is
// built from it.
const QDate kDay(2026, 3, 3);
// Start times are written and looked up as this same text, so that addAtom finds the row it has
// just inserted.
QString hhmm(QTime t) { return t.toString("HH:mm:ss"); }

// Group 1 holds the Hall, the activity Yoga that takes place in it, and Pilates, whose period
// begins a day after kDay. Group 2 holds the Lane. Slots and booking lines are added by each test,
// and the list is then built through list() with a chosen time.
class KioskDayListTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base class ends only the base class's SetUp. Without this check the
        // inserts would go on without a usable database.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Vertical) VALUES (1, 'Lessons', '00:30:00', ?, ?)", {false, true});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Vertical) VALUES (2, 'Pool', '00:30:00', ?, ?)", {false, true});
        addResource(10, 1, "Hall", {});
        addResource(11, 1, "Yoga", {{"IsActivity", true}, {"MappedTo", 10}, {"Startdate", kDay.addDays(-7)}, {"EndDate", kDay.addDays(7)}});
        addResource(12, 1, "Pilates", {{"IsActivity", true}, {"Startdate", kDay.addDays(1)}, {"EndDate", kDay.addDays(30)}});
        addResource(20, 2, "Lane", {});
    }
    // Values left out of the map fall back to four places, no activity, no room and no period. The
    // period's default is a null of type date, so that the column is bound as an empty date and
    // not as text. OrderNo follows the ID.
    void addResource(int id, int group, const QString& name, const QVariantMap& more) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Visible, IsActivity, MappedTo, Startdate, EndDate, OrderNo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, group, name, more.value("MaxQty", 4), true, true, more.value("IsActivity", false), more.value("MappedTo", 0),
                 more.value("Startdate", QVariant(QMetaType(QMetaType::QDate))), more.value("EndDate", QVariant(QMetaType(QMetaType::QDate))), id});
    }
    // Adds a half-hour slot with four places and returns its ID. The ID is read back by resource
    // and start alone, so a start may be used once per resource at a time. A slot at 23:50 ends at
    // 00:20, because QTime wraps at midnight.
    int addAtom(int resId, QTime start, int status = 0, bool cBlocked = false) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, CBlocked) "
                     "VALUES (?, ?, ?, ?, 4, 0, ?, 0, ?)",
                {resId, kDay, hhmm(start), hhmm(start.addSecs(1800)), status, cBlocked});
        return scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND StartTime = ?", {resId, hhmm(start)}).toInt();
    }
    // Each line takes one place. The slot's own QtyBooked stays as addAtom wrote it unless a test
    // updates it, so the booked counts expected below follow from the lines.
    void addLines(int atom, int resId, int count, int extStatus) {
        for (int i = 0; i < count; ++i)
            InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", resId}, {"resDate", kDay}, {"CliType", 0}, {"CliNum", 100 + i},
                                       {"Cliname", "M"}, {"QtyBooked", 1}, {"Status", srRESERVED}, {"ExtStatus", extStatus}});
    }
    // Both groups are passed as choice groups in every call. They make no difference until the
    // common list is switched on; before that groupId alone decides.
    std::vector<KioskListLine> list(QTime now, bool nowMode = false, int group = 1) {
        KioskDayListOptions o;
        o.groupId = group;
        o.choiceGroups = {1, 2};
        o.date = kDay;
        o.now = QDateTime(kDay, now);
        o.nowMode = nowMode;
        return BuildKioskDayList(*data_, o);
    }
    static QStringList shown(const std::vector<KioskListLine>& lines) {
        QStringList out;
        for (const KioskListLine& l : lines) out << l.name + " " + l.start.toString("HH:mm");
        return out;
    }
};

TEST_P(KioskDayListTest, ListsTheSlotsTheMemberMayStillBook) {
    // The starts sit on both sides of the limits. At 10:05 the slot of 09:55 is ten minutes late
    // and stays, while 09:50 is fifteen minutes late and goes. From 14:00 the now mode reaches
    // 18:00 inclusive, so 18:30 is out.
    for (QTime t : {QTime(9, 50), QTime(9, 55), QTime(14, 0), QTime(18, 0), QTime(18, 30), QTime(23, 50)}) addAtom(10, t);
    // A slot can be blocked in two ways, by its status or by the CBlocked flag on the next line.
    // Neither slot appears in any expected list.
    addAtom(10, QTime(11, 0), rsBLOCKED);
    addAtom(10, QTime(11, 30), 0, true);
    addAtom(11, QTime(12, 0));
    addAtom(12, QTime(12, 0));  // Pilates starts tomorrow
    addAtom(20, QTime(12, 0));  // another group
    struct Case {
        const char* what;
        QTime now;
        bool nowMode;
        QStringList lines;
    };
    // In the last case four hours from 21:30 end at 01:30, which as a plain time lies before every
    // slot of the evening. The list must run on to the end of the day instead of coming out empty.
    const Case cases[] = {
        {"ten minutes late still listed", QTime(10, 5), false, {"Hall 09:55", "Yoga 12:00", "Hall 14:00", "Hall 18:00", "Hall 18:30", "Hall 23:50"}},
        {"now mode: four hours", QTime(14, 0), true, {"Hall 14:00", "Hall 18:00"}},
        {"now mode past midnight: to 23:50", QTime(21, 30), true, {"Hall 23:50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(list(c.now, c.nowMode)), c.lines);
    }
    const std::vector<KioskListLine> lines = list(QTime(10, 5));
    EXPECT_EQ(lines[1].room, "Hall");  // the activity's room
    EXPECT_EQ(lines[0].room, "");
    // Another day lists every slot of the day but the blocked ones.
    KioskDayListOptions o;
    o.groupId = 1;
    o.date = kDay;
    // Seen from the evening before, no slot is late. The seven are the Hall's six open slots and
    // Yoga; Pilates still falls outside its period and the Lane belongs to group 2.
    o.now = QDateTime(kDay.addDays(-1), QTime(22, 0));
    EXPECT_EQ(BuildKioskDayList(*data_, o).size(), 7u);
}

TEST_P(KioskDayListTest, CommonListShowsTheChoiceGroupsOrNothing) {
    addAtom(10, QTime(12, 0));
    addAtom(20, QTime(12, 30));
    // With this setting on, the group passed by list() no longer limits the result: the Lane of
    // group 2 appears too, and the lines of both groups follow one another by start time.
    ws().CommonListOnClies = true;
    EXPECT_EQ(shown(list(QTime(8, 0))), (QStringList{"Hall 12:00", "Lane 12:30"}));
    // No choice groups are set here. An empty set means an empty list, not all groups.
    KioskDayListOptions none;
    none.date = kDay;
    none.now = QDateTime(kDay, QTime(8, 0));
    EXPECT_TRUE(BuildKioskDayList(*data_, none).empty());
}

TEST_P(KioskDayListTest, PlacesBookCaptionAndTakeOverComeFromTheLines) {
    const int free = addAtom(10, QTime(12, 0));
    const int half = addAtom(10, QTime(13, 0));
    const int full = addAtom(10, QTime(14, 0));
    // This slot is added last but starts first, so it heads the list and the expected rows.
    const int window = addAtom(10, QTime(10, 0));
    addLines(half, 10, 2, 0);
    addLines(full, 10, 4, 1);
    addLines(window, 10, 3, 0);  // unconfirmed
    addLines(window, 10, 1, 1);  // confirmed
    // At 09:57, three minutes before the 10:00 slot, the setting makes unconfirmed lines give up
    // their places. Of its four lines one is confirmed, which leaves 1 booked and 3 free. The
    // 13:00 slot is still far off, so its two unconfirmed lines count and leave 2 of 4.
    ws().FreebookingAfter = true;
    const std::vector<KioskListLine> lines = list(QTime(9, 57));
    ASSERT_EQ(lines.size(), 4u);
    struct Expect {
        int atom;
        int booked;
        int free;
        int caption;
        bool freeBook;
        bool takeOver;
        unsigned brush;
    };
    const Expect expected[] = {
        {window, 1, 3, kCaptionListBook, true, true, kKioskGreenBook},
        {free, 0, 4, kCaptionListBook, false, false, kKioskGreenBook},
        {half, 2, 2, kCaptionListBook, false, false, kKioskYellowBook},
        {full, 4, 0, kCaptionListFull, false, false, kKioskRedBook},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].atomId, expected[i].atom);
        EXPECT_EQ(lines[i].booked, expected[i].booked);
        // The number of free places is optional. The fallback -99 equals no expected value, so an
        // absent number fails the comparison instead of being read.
        EXPECT_EQ(lines[i].free.value_or(-99), expected[i].free);
        EXPECT_EQ(lines[i].bookCaption, expected[i].caption);
        EXPECT_EQ(lines[i].freeBook, expected[i].freeBook);
        EXPECT_EQ(lines[i].takeOver, expected[i].takeOver);
        // The colour follows the counts above: 0 of 4 booked is green, 2 of 4 yellow and 4 of 4
        // red. The slot open for take-over is green although one place is confirmed.
        EXPECT_EQ(KioskListBookColour(lines[i]).brush, expected[i].brush);
        EXPECT_EQ(KioskListLineBookable(lines[i]), expected[i].free != 0);
    }
    // The list reads in two statements whatever the number of slots and lines.
    for (int i = 0; i < 20; ++i) addLines(addAtom(10, QTime(15, 0).addSecs(600 * i)), 10, 2, 0);
    // Twenty more slots from 15:00 to 18:10 make 24 with the first four. The bound on the
    // statements is the same as it would be for one slot, so a query per slot or per line would
    // break it.
    const qint64 before = statementCounts(d().connectionName()).executed;
    EXPECT_EQ(list(QTime(9, 57)).size(), 24u);
    EXPECT_LE(statementCounts(d().connectionName()).executed - before, 3);
}

TEST_P(KioskDayListTest, TheFollowingSlotIsOfferedWhileItHasRoom) {
    // The resource was created without opening hours. With 08:00 to 12:00, the slot that follows
    // 10:00 lies within them and can be made.
    execSql(d(), "UPDATE Resourses SET StartTime = '08:00:00', EndTime = '12:00:00', ResNext = ? WHERE ID = 10", {true});
    struct Case {
        const char* what;
        bool resNext;
        bool complete;
        // 0 and -1 differ: 0 creates the 10:30 slot without lines, as the blocked case needs,
        // while -1 leaves it out so that the call has to deal with its absence.
        int bookedNext;  // lines on 10:30; -1: no slot yet
        bool blockedNext;
        bool offered;
    };
    const Case cases[] = {
        {"missing slot made and offered", true, false, -1, false, true},
        {"partly booked", true, false, 2, false, true},
        {"full", true, false, 4, false, false},
        {"whole court already booked", true, true, 1, false, false},
        {"blocked", true, false, 0, true, false},
        {"resource offers none", false, false, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no lines and no slots, so a 10:30 slot from the case before
        // cannot stand in for one that should be absent.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "UPDATE Resourses SET ResNext = ?, ResComplete = ? WHERE ID = 10", {c.resNext, c.complete});
        addAtom(10, QTime(10, 0));
        if (c.bookedNext >= 0) {
            const int next = addAtom(10, QTime(10, 30), c.blockedNext ? rsBLOCKED : 0);
            addLines(next, 10, c.bookedNext, 0);
            // Brings the slot's own count to the number of its lines, so that both sources agree
            // on how full it is.
            execSql(d(), "UPDATE Reservations SET QtyBooked = ? WHERE ID = ?", {c.bookedNext, next});
        }
        const std::vector<KioskListLine> lines = list(QTime(8, 0));
        ASSERT_FALSE(lines.empty());
        KioskDayListOptions o;
        o.groupId = 1;
        o.date = kDay;
        o.now = QDateTime(kDay, QTime(8, 0));
        // The front line is the 10:00 slot, the earliest of the list. With the group's tick of
        // thirty minutes the following one starts at 10:30.
        const std::optional<KioskListLine> next = NextListSlot(*data_, lines.front(), o);
        EXPECT_EQ(next.has_value(), c.offered);
        if (next) EXPECT_EQ(next->start, QTime(10, 30));
    }
}

}  // namespace

// The tests are parameterised over the database engines and run only through this line.
VELDESK_INSTANTIATE_ENGINES(KioskDayListTest);
