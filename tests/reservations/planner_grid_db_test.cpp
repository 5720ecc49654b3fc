// The planner's day: the blocks of resources and their time columns, cell texts and flags, the
// atoms a build appends for today, the counts it repairs, and the fixed number of reads a build
// costs however many slots and lines there are.
#include "core/db/sql.h"
#include "reservations/planner_cell_dialog.h"
#include "reservations/planner_grid.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The planner's writes as the program makes them, through the atoms' write path.
PlannerAtomWrites testWrites() { return standardPlannerAtomWrites(); }

const QDate kToday(2026, 3, 4);  // a Wednesday

class PlannerGridTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (1, 'Tennis', '00:30:00', ?, ?, ?, ?, ?)",
                {true, false, false, false, true});
        resource(10, "Court 1", 4, 0);
        resource(11, "Court 2", 4, 0);
        resource(12, "Hall", 0, 0);
    }
    void resource(int id, const char* name, QVariant maxQty, int minutes, const char* start = "08:00:00", const char* end = "12:00:00") {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo) "
                     "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, name, maxQty, start, end, minutes, true, true, false, false, id});
    }
    int atom(int resId, const char* start, int qtyBooked, int status = 0) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, IBlocked, CBlocked) VALUES (?, ?, ?, ?, 4, ?, ?, ?, ?)",
                {resId, kToday, start, start, qtyBooked, status, false, false});
        return scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND StartTime = ?", {resId, start}).toInt();
    }
    void line(int atomId, int qty, int status = 0, int cliType = 0) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus, Joinee) VALUES (?, ?, ?, 5, ?, ?, 0, ?)",
                {atomId, kToday, cliType, qty, status, false});
    }
    PlannerOptions at(int h, int m, bool allDay) const {
        PlannerOptions o;
        o.date = kToday;
        o.now = QDateTime(kToday, QTime(h, m));
        o.allDay = allDay;
        return o;
    }
    int rowOf(const PlannerGrid& g, int resId) const {
        for (std::size_t i = 0; i < g.rows().size(); ++i)
            if (!g.rows()[i].isHeader && g.rows()[i].id == resId) return static_cast<int>(i);
        return -1;
    }
    int colOf(const PlannerGrid& g, int row, const QString& time) const {
        for (int c = 1; c <= g.columnCount(); ++c)
            if (g.headerText(row, c) == time) return c;
        return -1;
    }
};

}  // namespace

TEST_P(PlannerGridTest, TodayFromTheClockWithTextsColoursAndRepairs) {
    const int a1 = atom(10, "10:30:00", 5);  // count left wrong by another writer
    line(a1, 2);
    line(a1, 1);
    line(a1, 2, 2);  // cancelled: not counted
    const int a2 = atom(11, "11:00:00", 4);
    line(a2, 4);
    PlannerGrid g;
    g.build(*data_, at(10, 17, true), testWrites());
    ASSERT_FALSE(g.holiday());
    ASSERT_EQ(g.rows().size(), 4u);
    EXPECT_TRUE(g.rows()[0].isHeader);
    EXPECT_EQ(g.rows()[0].name, "Tennis");
    EXPECT_EQ(g.headerText(1, 1), "10:30");  // 10:00 began before 10:07
    EXPECT_EQ(g.rows()[1].name, "Court 1 (4)");
    const int r1 = rowOf(g, 10), r2 = rowOf(g, 11), r3 = rowOf(g, 12);
    const PlannerCell* c1 = g.cell(r1, colOf(g, r1, "10:30"));
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->text, QString("1") + QChar(0x00A0));
    EXPECT_EQ(SlotCellColors(c1->text).brush, 0xFFFF00u);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {a1}).toInt(), 3);
    const PlannerCell* c2 = g.cell(r2, colOf(g, r2, "11:00"));
    EXPECT_EQ(c2->text, "0");
    EXPECT_EQ(SlotCellColors(c2->text).brush, 0xCAAED9u);
    EXPECT_EQ(g.cell(r3, 1)->text, ".");
    // Every open slot of today has its atom now: 3 resources, 10:30 .. 11:30.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE resDate = ?", {kToday}).toInt(), 9);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE LaunchStatus = 0 AND QtyBooked = 0").toInt(), 7);
}

TEST_P(PlannerGridTest, TheRepairLeavesAClientGroupsLineOut) {
    // A group of two on a court of four: the group's line and its two members.
    const int a = atom(10, "10:30:00", 4);
    line(a, 2, 0, 1);
    line(a, 1);
    line(a, 1);
    PlannerGrid g;
    g.build(*data_, at(10, 17, true), testWrites());
    const int r = rowOf(g, 10);
    EXPECT_EQ(g.cell(r, colOf(g, r, "10:30"))->text, QString("2") + QChar(0x00A0));
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {a}).toInt(), 2);
    // A cell read again after its dialog closed counts the same.
    execSql(d(), "UPDATE Reservations SET QtyBooked = 4 WHERE ID = ?", {a});
    g.refreshCell(*data_, r, colOf(g, r, "10:30"), testWrites());
    EXPECT_EQ(g.cell(r, colOf(g, r, "10:30"))->text, QString("2") + QChar(0x00A0));
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {a}).toInt(), 2);
}

TEST_P(PlannerGridTest, BlocksBreaksFlagsAndCoaches) {
    resource(13, "Squash", 2, 15, "08:15:00", "10:15:00");
    execSql(d(), "INSERT INTO ResBreaks (ResID, StartTime, EndTime) VALUES (10, '09:00:00', '10:00:00')");
    execSql(d(), "INSERT INTO Users (Number, Name, Color) VALUES (7, 'Coach', 255)");
    const int a = atom(11, "08:30:00", 0, 1);
    execSql(d(), "UPDATE Reservations SET IBlocked = ?, CBlocked = ?, UserID = 7 WHERE ID = ?", {true, true, a});
    PlannerGrid g;
    g.build(*data_, at(7, 0, false), testWrites());
    int headers = 0;
    for (const PlannerRow& r : g.rows()) headers += r.isHeader;
    EXPECT_EQ(headers, 2);  // minutes 0 and minutes 15 are two blocks
    const int r1 = rowOf(g, 10), r2 = rowOf(g, 11), r4 = rowOf(g, 13);
    EXPECT_EQ(g.headerText(r4, 1), "08:15");
    EXPECT_FALSE(g.cell(r1, colOf(g, r1, "09:00"))->filled);  // in the break
    EXPECT_TRUE(g.cell(r1, colOf(g, r1, "10:00"))->filled);
    const PlannerCell* c = g.cell(r2, colOf(g, r2, "08:30"));
    EXPECT_EQ(c->text, "0");  // blocked
    EXPECT_EQ(CellLetters(c->flags), "IC");
    EXPECT_EQ(c->coachColor, 255);
    EXPECT_FALSE(g.canOpen(0, 1));   // header
    EXPECT_TRUE(g.canOpen(r2, 1));
}

TEST_P(PlannerGridTest, AWholeSlotBookedWithoutAClientShowsAsIncomplete) {
    // Court 1 is booked whole: a full slot shows "0 " when a counting line has no client and is
    // not a joinee, in the build and in the refresh after its dialog.
    execSql(d(), "UPDATE Resourses SET ResComplete = ? WHERE ID = 10", {true});
    struct Case {
        int cliNum;
        bool joinee;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {0, false, 0, "0 "},  // no client, not a joinee
        {0, true, 0, "0"},    // a joinee
        {5, false, 0, "0"},   // a client
        {0, false, 2, "0"},   // cancelled: not walked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        const int a = atom(10, "10:30:00", 4);
        line(a, 4);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus, Joinee) VALUES (?, ?, 0, ?, 0, ?, 0, ?)",
                {a, kToday, c.cliNum, c.status, c.joinee});
        PlannerGrid g;
        g.build(*data_, at(10, 17, true), testWrites());
        const int r = rowOf(g, 10), col = colOf(g, r, "10:30");
        EXPECT_EQ(g.cell(r, col)->text, c.text);
        g.refreshCell(*data_, r, col, testWrites());
        EXPECT_EQ(g.cell(r, col)->text, c.text);
    }
    EXPECT_EQ(SlotCellColors("0 ").brush, 0x0080FFu);
}

TEST_P(PlannerGridTest, HolidayPastDayAndRebuildsAreAFixedNumberOfStatements) {
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {kToday.addDays(1)});
    PlannerGrid g;
    PlannerOptions o = at(9, 0, false);
    o.date = kToday.addDays(1);
    g.build(*data_, o, testWrites());
    EXPECT_TRUE(g.holiday());
    EXPECT_TRUE(g.rows().empty());
    // A past day gets no atom, and opening its cell asks for message 60.
    o.date = kToday.addDays(-1);
    g.build(*data_, o, testWrites());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(), 0);
    int id = 0;
    EXPECT_EQ(g.ensureAtom(*data_, rowOf(g, 10), 1, testWrites(), &id), PlannerGrid::EnsureResult::PastDay);

    auto count = [&] {
        // The reads of the build, whatever the day's atoms cost to make.
        StatementRecorder rec([](const QString& sql) { return sql.startsWith("SELECT"); });
        PlannerGrid grid;
        grid.build(*data_, at(7, 0, false), testWrites());
        return rec.size();
    };
    const std::size_t small = count();
    execSql(d(), "DELETE FROM Reservations");
    for (int i = 20; i < 40; ++i) resource(i, "More", 4, 0, "07:00:00", "23:00:00");
    for (int i = 0; i < 50; ++i) line(atom(10, qPrintable(QTime(8, 0).addSecs(60 * i).toString("hh:mm:ss")), 0), 1);
    execSql(d(), "DELETE FROM Reservations");
    EXPECT_EQ(count(), small);
    // The day's reads go through the indexes of the atoms and the booking lines.
    if (GetParam() == Engine::SQLite) {
        {
            Transaction t(d());  // other days' atoms and lines, so that the day is a small part
            for (int day = 1; day <= 60; ++day)
                for (int r = 10; r <= 12; ++r)
                    for (int h = 8; h < 20; ++h) {
                        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked) VALUES (?, ?, ?, 1)",
                                {r, kToday.addDays(-day), QTime(h, 0).toString("HH:mm:ss")});
                        execSql(d(), "INSERT INTO ReservDetails (AtomID, resDate, QtyBooked, Status) VALUES (?, ?, 1, 0)", {day * 1000 + h, kToday.addDays(-day)});
                    }
            t.commit();
        }
        execSql(d(), "ANALYZE");
        StatementRecorder rec([](const QString& sql) { return sql.startsWith("SELECT"); });
        PlannerGrid grid;
        grid.build(*data_, at(7, 0, false), testWrites());
        EXPECT_EQ(rec.fullScans(d(), "Reservations|ReservDetails"), QStringList());
    }
}

TEST_P(PlannerGridTest, ARebuildOfAnUnchangedDayRunsAsManyStatementsForTwentySlotsAsForTwo) {
    // Each slot has a line of the day and a line of its own that carries another date: the cell
    // shows the slot's places as its count has them (both lines), and once the count is stored a
    // rebuild repairs nothing, however many cells the day has.
    auto rebuild = [&](const char* end) {
        execSql(d(), "DELETE FROM Resourses");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM ReservDetails");
        resource(20, "Court", 4, 0, "08:00:00", end);
        PlannerGrid g;
        g.build(*data_, at(7, 0, false), testWrites());  // makes the day's slots
        QSqlQuery q = execSql(d(), "SELECT ID FROM Reservations WHERE resDate = ?", {kToday});
        std::vector<int> atoms;
        while (q.next()) atoms.push_back(q.value(0).toInt());
        for (int a : atoms) {
            line(a, 1);
            execSql(d(), "INSERT INTO ReservDetails (AtomID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus, Joinee) VALUES (?, ?, 0, 6, 1, 0, 0, ?)",
                    {a, kToday.addDays(-7), false});
        }
        g.build(*data_, at(7, 0, false), testWrites());  // stores the counts
        const qint64 before = statementCounts(d().connectionName()).executed;
        g.build(*data_, at(7, 0, false), testWrites());
        const qint64 ran = statementCounts(d().connectionName()).executed - before;
        const int r = rowOf(g, 20);
        for (int col = 1; col <= static_cast<int>(atoms.size()); ++col) EXPECT_EQ(g.cell(r, col)->text, QString("2") + QChar(0x00A0)) << col;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE QtyBooked = 2").toInt(), static_cast<int>(atoms.size()));
        return std::make_pair(atoms.size(), ran);
    };
    const auto two = rebuild("09:00:00");
    const auto twenty = rebuild("18:00:00");
    EXPECT_EQ(two.first, 2u);
    EXPECT_EQ(twenty.first, 20u);
    EXPECT_EQ(twenty.second, two.second);
}

TEST_P(PlannerGridTest, DialogCountsLinesButtonsAndCloseWriteBack) {
    const int a = atom(10, "10:30:00", 0, 1);
    execSql(d(), "UPDATE Reservations SET RStatus = 3 WHERE ID = ?", {a});
    line(a, 2);
    line(a, 1, 2);  // cancelled
    line(a, 3, 0, 1);  // a group line: listed with the group filter, never counted
    execSql(d(), "UPDATE ReservDetails SET ExtStatus = 2 WHERE QtyBooked = 2");
    const SlotCounts c = ReadSlotCounts(*data_, a);
    EXPECT_EQ(c.confirmed, 2);
    EXPECT_EQ(c.cancelled, 1);
    EXPECT_EQ(c.replaced, 0);
    const auto members = ReadDialogLines(*data_, a, false);
    EXPECT_EQ(members.size(), 2u);  // cancelled listed, group hidden
    const auto groups = ReadDialogLines(*data_, a, true);
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_TRUE(ButtonsForLine(&members[0]).print);
    EXPECT_FALSE(ButtonsForLine(&members[1]).print);
    EXPECT_FALSE(ButtonsForLine(&groups[2]).plusMinus);

    DialogCloseInput in{a, false, true, false, false, {}, QString("Net torn")};
    CloseBookingDialog(*data_, in, testWrites());
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Reservations WHERE ID = ?", {a}).toString(), "Net torn");
    EXPECT_EQ(LoadDialogAtom(*data_, a)->memo, "Net torn");
    QSqlQuery q = execSql(d(), "SELECT QtyBooked, Status, CBlocked, IBlocked, RStatus FROM Reservations WHERE ID = ?", {a});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 0);  // unblocked
    EXPECT_TRUE(q.value(2).toBool());
    EXPECT_FALSE(q.value(3).toBool());
    EXPECT_EQ(q.value(4).toInt(), 3);  // kept while places are booked
    execSql(d(), "UPDATE ReservDetails SET Status = 2");
    CloseBookingDialog(*data_, in, testWrites());
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {a}).toInt(), 0);
    EXPECT_TRUE(scalar(d(), "SELECT RStatus FROM Reservations WHERE ID = ?", {a}).isNull());
}

TEST_P(PlannerGridTest, DialogLinesCarryTheirResourcesGroupRoomAndItsState) {
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Visible, IsActivity, MappedTo, ResComplete) "
                 "VALUES (20, 1, 'Yoga', 10, ?, ?, ?, 12, ?)",
            {true, true, true, false});
    execSql(d(), "UPDATE Resourses SET OccupStatus = 1, ResComplete = ? WHERE ID IN (10, 12)", {true});
    const int a = atom(10, "10:30:00", 0);
    struct Case {
        const char* name;
        int resId;
        QString actName, roomName;
        int roomStatus;
        bool resComplete;
    };
    const Case cases[] = {
        {"a court is its own room", 10, "Tennis", "Court 1", 1, true},
        {"an activity is held in its room", 20, "Tennis", "Hall", 0, false},  // the activity's own state
        {"a resource that is gone", 99, "", "", 0, false},
    };
    for (const Case& c : cases)
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus) VALUES (?, ?, ?, 0, 5, ?, 1, 0, 0)",
                {a, c.resId, kToday, c.name});
    const std::vector<DialogLine> lines = ReadDialogLines(*data_, a, false);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(lines[i].cliName, cases[i].name);
        EXPECT_EQ(lines[i].actName, cases[i].actName);
        EXPECT_EQ(lines[i].roomName, cases[i].roomName);
        EXPECT_EQ(lines[i].roomStatus, cases[i].roomStatus);
        EXPECT_EQ(lines[i].resComplete, cases[i].resComplete);
    }
}

TEST_P(PlannerGridTest, ActivitiesTheVerticalListAndTheDailyLaunchReset) {
    // An activity of the Wednesday schedule in its own block, held in Hall.
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, MappedTo, Startdate, EndDate, OrderNo) "
                 "VALUES (20, 1, 'Yoga', 10, '00:00:00', '00:00:00', 0, ?, ?, ?, 12, ?, ?, 99)",
            {true, true, true, kToday.addDays(-30), kToday.addDays(30)});
    for (const char* t : {"10:00:00", "18:00:00"})
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, MappedTo, Access) VALUES (20, 2, ?, '19:00:00', 12, 0)", {t});
    PlannerGrid g;
    g.build(*data_, at(10, 17, true), testWrites());
    const int yoga = rowOf(g, 20);
    ASSERT_GE(yoga, 1);
    EXPECT_TRUE(g.rows()[yoga - 1].isHeader);
    EXPECT_EQ(g.headerText(yoga, 1), "18:00");  // 10:00 began at 10:07 or earlier
    EXPECT_EQ(g.headerText(yoga, 2), "");
    EXPECT_EQ(g.cell(yoga, 1)->text, "10");
    // The group shown as a list: the day's activity slots with their room.
    execSql(d(), "UPDATE BookGroupNames SET Vertical = ?", {true});
    PlannerOptions o = at(10, 17, false);
    o.groupId = 1;
    g.build(*data_, o, testWrites());
    ASSERT_TRUE(g.verticalShown());
    ASSERT_EQ(g.verticalRows().size(), 2u);
    EXPECT_EQ(g.verticalRows()[0].room, "Hall");
    EXPECT_EQ(g.verticalRows()[1].start, QTime(18, 0));
    EXPECT_EQ(g.verticalRows()[1].free, 10);

    // Launch states left empty are reset once a day for the whole club.
    execSql(d(), "UPDATE Reservations SET LaunchStatus = NULL");
    if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
    execSql(d(), "UPDATE IDS SET represdate = ?", {kToday.addDays(-1)});
    execSql(d(), "UPDATE Reservations SET LaunchStatus = -1 WHERE StartTime = '18:00:00'");
    ResetLaunchStatesOfToday(*data_, kToday, testWrites());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE LaunchStatus IS NULL OR LaunchStatus = -1").toInt(), 0);
    execSql(d(), "UPDATE Reservations SET LaunchStatus = NULL");
    ResetLaunchStatesOfToday(*data_, kToday, testWrites());
    EXPECT_GT(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE LaunchStatus IS NULL").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(PlannerGridTest);
