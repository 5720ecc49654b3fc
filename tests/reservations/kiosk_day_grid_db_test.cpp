// The member's day grid at the kiosk on the database: which slots it shows for a group and day
// (opening hours, breaks, activities held in a court, the slots that are over today, the now
// mode's four columns), the text and colours of a cell from its slot and lines, and that the
// build makes the missing atoms first and reads in a fixed number of statements.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_day_grid.h"
#include "resources/booking_lines.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Builds the kiosk's day grid from rows written straight to the database and checks the resulting
// rows, times, texts, colours and atom ids without a window. The fixture supplies one group with
// half-hour slots and one member; each test adds its resources, atoms and booking lines, then
// calls build and finds cells by resource name and time. A grid can hold several time rows, so a
// column has a meaning only together with the time row its resource points to. Later tests count
// statements and let two desks build the same day, since a build also writes the atoms that are
// missing.
const QDate kTuesday(2026, 3, 3);
constexpr int kGroup = 1;
constexpr int kMember = 41;

// Times go into the SQL as text with seconds, the form in which addAtom also looks its row up
// again.
QString hhmm(QTime t) { return t.toString("HH:mm:ss"); }

class KioskDayGridTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp ends just that function, so it is checked here before the
        // database is used.
        if (IsSkipped()) return;
        // The Tick of 00:30:00 sets the slot length for resources whose minutes are 0. It is the
        // basis of the slot counts in these tests, such as 28 slots from 08:00 to 22:00.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, BlueColor, Vertical, SubscrRes) VALUES (?, 'Tennis', '00:30:00', ?, ?, ?)",
                {kGroup, false, false, false});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Cy', 'Dahl', 0, 0)", {kMember});
    }
    // Writes an active, visible resource of the group with 4 places, minutes 0 and no start or end
    // date; the map named more overrides single columns. The missing dates are bound as typed
    // nulls. OrderNo is the id.
    void addResource(int id, const QString& name, QTime start, QTime end, QVariantMap more = {}) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, StartTime, EndTime, MaxQty, Active, Visible, minutes, IsActivity, "
                     "ResComplete, Tanning, OrderNo, Startdate, EndDate, MappedTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, kGroup, name, hhmm(start), hhmm(end), more.value("MaxQty", 4), true, true, more.value("minutes", 0),
                 more.value("IsActivity", false), more.value("ResComplete", false), false, id,
                 more.value("Startdate", QVariant(QMetaType(QMetaType::QDate))), more.value("EndDate", QVariant(QMetaType(QMetaType::QDate))),
                 more.value("MappedTo", 0)});
    }
    void addSchedule(int resId, int weekday, QTime start, QTime end, int mappedTo, QDate from, QDate to) {
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, StartDate, EndDate, MappedTo, Access) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                {resId, weekday, hhmm(start), hhmm(end), from, to, mappedTo});
    }
    // Writes a half-hour slot with nothing booked and reads its ID back by resource, day and
    // start, so a test must not add the same slot twice. The length is fixed at 1800 seconds to
    // match the group's Tick.
    int addAtom(int resId, QTime start, int qtyMax, int status = 0, bool cBlocked = false, const QDate& day = kTuesday) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, CBlocked) "
                     "VALUES (?, ?, ?, ?, ?, 0, ?, 0, ?)",
                {resId, day, hhmm(start), hhmm(start.addSecs(1800)), qtyMax, status, cBlocked});
        return scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?", {resId, day, hhmm(start)}).toInt();
    }
    // Adds a booking line and then sets the slot's QtyBooked from the lines counted, so the two
    // agree: two lines of one place give 2. The line is dated kTuesday, so the atom must belong to
    // that day.
    void addLine(int atom, int resId, QTime start, int cliNum, const QString& name, int places = 1, int status = srRESERVED) {
        InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", resId}, {"resDate", kTuesday}, {"StartTime", hhmm(start)}, {"CliType", 0},
                                   {"CliNum", cliNum}, {"Cliname", name}, {"QtyBooked", places}, {"Status", status}});
        execSql(d(), "UPDATE Reservations SET QtyBooked = ? WHERE ID = ?", {CountBookedPlaces(*data_, atom), atom});
    }
    // Builds for kMember and leaves hidePast at its default; a test that needs another value fills
    // in the options itself.
    KioskDayGrid build(const QDateTime& now, int mode = 0, bool nowMode = false, bool joinMode = false, const QDate& day = kTuesday) {
        KioskDayGridOptions o;
        o.groupId = kGroup;
        o.date = day;
        o.now = now;
        o.mode = mode;
        o.nowMode = nowMode;
        o.joinMode = joinMode;
        o.memberNumber = kMember;
        KioskDayGrid g;
        g.build(*data_, o);
        return g;
    }
    // Passes over time rows, whose first column holds text of its own. Returns -1 when the
    // resource has no row, which is how a test sees that an activity is gone.
    static int rowOf(const KioskDayGrid& g, const QString& name) {
        for (int r = 0; r < g.rowCount(); ++r)
            if (!g.rowInfo(r).IsTimeRow && g.cellText(0, r) == name) return r;
        return -1;
    }
    // Looks the time up in the time row that belongs to this resource, since the same column can
    // mean another time further down. The row must exist, so callers check rowOf first; an unknown
    // time gives -1.
    static int colOf(const KioskDayGrid& g, int row, const QString& time) {
        const int t = g.rowInfo(row).TimeRow;
        for (int c = 1; c < g.colCount(); ++c)
            if (g.cellText(c, t) == time) return c;
        return -1;
    }
    // Leaves out blank time cells, because a resource with few slots shares the grid's width with
    // longer ones.
    static QStringList times(const KioskDayGrid& g, int row) {
        QStringList out;
        const int t = g.rowInfo(row).TimeRow;
        for (int c = 1; c < g.colCount(); ++c)
            if (!g.cellText(c, t).isEmpty()) out << g.cellText(c, t);
        return out;
    }
    // Eight o'clock on the day before kTuesday, so no slot of the tested day is over yet.
    const QDateTime kMorning{kTuesday.addDays(-1), QTime(8, 0)};
};

TEST_P(KioskDayGridTest, ShowsOpenSlotsAndEmptiesBreaksAndMappedActivities) {
    addResource(10, "Court 1", QTime(10, 0), QTime(14, 0));
    addResource(11, "Court 2", QTime(10, 0), QTime(20, 0));
    addResource(12, "Yoga", QTime(0, 0), QTime(0, 0), {{"IsActivity", true}, {"MappedTo", 11}, {"MaxQty", 8}, {"minutes", 0},
                                                           {"Startdate", kTuesday.addDays(-7)}, {"EndDate", kTuesday.addDays(7)}});
    execSql(d(), "INSERT INTO ResBreaks (ResID, StartTime, EndTime) VALUES (10, '12:00:00', '13:00:00')");
    // Weekday 1 is Tuesday, counted from Monday as 0. The activity's own hours are 00:00 to 00:00,
    // so its single 18:00 slot comes from this schedule, and the last column maps it to Court 2.
    addSchedule(12, 1, QTime(18, 0), QTime(19, 0), 11, kTuesday.addDays(-7), kTuesday.addDays(7));

    KioskDayGrid g = build(kMorning);
    ASSERT_FALSE(g.verticalMode());
    const int c1 = rowOf(g, "Court 1"), c2 = rowOf(g, "Court 2"), yoga = rowOf(g, "Yoga");
    ASSERT_GE(c1, 0);
    ASSERT_GE(c2, 0);
    ASSERT_GE(yoga, 0);
    EXPECT_TRUE(g.rowInfo(g.rowInfo(c1).TimeRow).IsTimeRow);
    EXPECT_EQ(g.rowInfo(c1).TimeRow, g.rowInfo(c2).TimeRow);  // same minutes: one time row
    EXPECT_NE(g.rowInfo(yoga).TimeRow, g.rowInfo(c1).TimeRow);
    EXPECT_EQ(g.rowInfo(c1).ResID, 10);
    EXPECT_EQ(times(g, c1).first(), "10:00");
    // The shared time row covers both courts: Court 1 closes at 14:00, but Court 2 is open until
    // 20:00 and its last half hour starts at 19:30.
    EXPECT_EQ(times(g, c1).last(), "19:30");
    // The break: 12:00 and 12:30 empty, 13:00 shown; after closing nothing.
    EXPECT_EQ(g.cellText(colOf(g, c1, "11:30"), c1), "4");
    EXPECT_EQ(g.cellText(colOf(g, c1, "12:00"), c1), "");
    EXPECT_EQ(g.cellText(colOf(g, c1, "12:30"), c1), "");
    EXPECT_EQ(g.cellText(colOf(g, c1, "13:00"), c1), "4");
    EXPECT_EQ(g.cellText(colOf(g, c1, "14:00"), c1), "");
    // The activity held in Court 2 on Tuesdays at 18:00 takes that slot.
    EXPECT_EQ(g.cellText(colOf(g, c2, "18:00"), c2), "");
    EXPECT_EQ(g.cellText(colOf(g, c2, "17:30"), c2), "4");
    EXPECT_EQ(times(g, yoga), QStringList{"18:00"});
    EXPECT_EQ(g.cellText(1, yoga), "8");
    // An empty break cell carries no atom id, so there is nothing in it to book.
    EXPECT_EQ(g.atomId(colOf(g, c1, "12:00"), c1), 0);

    // A week later the activity's period is over: the court's 18:00 is open, the activity gone.
    KioskDayGrid later = build(kMorning.addDays(14), 0, false, false, kTuesday.addDays(14));
    const int c2l = rowOf(later, "Court 2");
    EXPECT_EQ(later.cellText(colOf(later, c2l, "18:00"), c2l), "4");
    // With no slot on this day the activity loses its whole row, not just its cell texts.
    EXPECT_EQ(rowOf(later, "Yoga"), -1);
}

TEST_P(KioskDayGridTest, TodayHidesSlotsThatAreOverAndNowModeShowsFourColumns) {
    addResource(10, "Court 1", QTime(9, 0), QTime(14, 0));
    struct Case {
        const char* what;
        QTime now;
        int mode;
        bool nowMode;
        bool hidePast;
        QStringList first;  // the first times shown
        int columns;        // slot columns shown
    };
    // The court has ten slots from 09:00 to 13:30. At 10:20 the slots of 09:00 and 09:30 are over
    // and 10:00 still runs, leaving 8; mode 1 drops the running one too, leaving 7. Now mode keeps
    // the first four of the 8, 10:00 to 11:30.
    const Case cases[] = {
        {"slot over hidden, running shown", QTime(10, 20), 0, false, true, {"10:00", "10:30"}, 8},
        {"sun bed: a started slot hidden", QTime(10, 20), 1, false, true, {"10:30", "11:00"}, 7},
        {"now mode: four columns", QTime(10, 20), 0, true, true, {"10:00", "10:30"}, 4},
        {"all day: nothing hidden", QTime(10, 20), 0, false, false, {"09:00", "09:30"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled in by hand because the build helper has no parameter for hidePast.
        KioskDayGridOptions o;
        o.groupId = kGroup;
        o.date = kTuesday;
        o.now = QDateTime(kTuesday, c.now);
        o.mode = c.mode;
        o.nowMode = c.nowMode;
        o.hidePast = c.hidePast;
        KioskDayGrid g;
        g.build(*data_, o);
        const int row = rowOf(g, "Court 1");
        ASSERT_GE(row, 0);
        const QStringList t = times(g, row);
        EXPECT_EQ(t.mid(0, 2), c.first);
        EXPECT_EQ(t.size(), c.columns);
        // Column 1 is the first slot shown, so hidden slots leave no gap of empty columns before
        // it.
        EXPECT_EQ(g.cellText(1, row), "4");
    }
    // Another day shows every slot whatever the hour.
    KioskDayGrid tomorrow = build(QDateTime(kTuesday.addDays(-1), QTime(23, 0)));
    EXPECT_EQ(times(tomorrow, rowOf(tomorrow, "Court 1")).size(), 10);
}

TEST_P(KioskDayGridTest, CellTextsAndColoursFollowTheSlot) {
    struct Case {
        const char* what;
        bool blue;
        int maxQty;
        bool complete;
        int status;
        bool cBlocked;
        QList<int> bookers;  // CliNum per line (0: a day visitor named "Ann")
        bool join;
        QString text;
        unsigned brush;
        unsigned font;
    };
    // This no-break space leads the text when the group has BlueColor and the slot is partly
    // booked: 5 places less 2 gives it before "3". The full slot in the same kind of group shows a
    // plain "0".
    const QString nb(QChar(0x00A0));
    // A dot drawn in the colour of its own background marks a cell with nothing to read, as with
    // no place count or a slot that can't be joined. For a whole court the booker's name replaces
    // the count: the member's comes from the Lastname "Dahl", not the line's "Cy Dahl", and the
    // visitor's keeps a trailing space.
    const Case cases[] = {
        {"free", false, 5, false, 0, false, {}, false, "5", kGridLightGreen, kGridYellow},
        {"blue colour, 2 of 5", true, 5, false, 0, false, {0, 0}, false, nb + "3", kGridAqua, kGridBlue},
        {"no blue colour, 2 of 5", false, 5, false, 0, false, {0, 0}, false, "3", kGridLightGreen, kGridYellow},
        {"full", true, 2, false, 0, false, {0, 0}, false, "0", kGridRed, kGridYellow},
        {"blocked", false, 5, false, rsBLOCKED, false, {}, false, "0", kGridRed, kGridYellow},
        {"blocked for the kiosk", false, 5, false, 0, true, {}, false, "0", kGridRed, kGridYellow},
        {"no place count", false, 0, false, 0, false, {}, false, ".", kGridLightGreen, kGridLightGreen},
        {"whole court free", false, 2, true, 0, false, {}, false, "2", kGridLightGreen, kGridYellow},
        {"whole court, member", false, 2, true, 0, false, {kMember}, false, "Dahl", kGridRed, kGridYellow},
        {"whole court, visitor", false, 2, true, 0, false, {0}, false, "Ann ", kGridNonMember, kGridYellow},
        {"join, one booker", false, 2, true, 0, false, {kMember}, true, "Dahl", kGridGreen, kGridYellow},
        {"join, two bookers", false, 2, true, 0, false, {kMember, 0}, true, ".", kKioskGridBackground, kKioskGridBackground},
        {"join, blocked", false, 2, true, rsBLOCKED, false, {kMember}, true, ".", kKioskGridBackground, kKioskGridBackground},
        {"join, not a whole court", false, 2, false, 0, false, {kMember}, true, ".", kKioskGridBackground, kKioskGridBackground},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM Resourses");
        execSql(d(), "UPDATE BookGroupNames SET BlueColor = ?", {c.blue});
        // Reservations of earlier cases are not deleted here, so each case takes a new resource id
        // that none of them refers to.
        ++id;
        addResource(id, "Court", QTime(9, 0), QTime(10, 0), {{"MaxQty", c.maxQty}, {"ResComplete", c.complete}});
        const int atom = addAtom(id, QTime(9, 0), c.maxQty, c.status, c.cBlocked);
        // A line on a whole court takes its full MaxQty, so one booker fills the court of 2;
        // elsewhere a line takes one place.
        for (int n : c.bookers) addLine(atom, id, QTime(9, 0), n, n ? "Cy Dahl" : "Ann", c.complete ? c.maxQty : 1);
        KioskDayGrid g = build(kMorning, 0, false, c.join);
        const int row = rowOf(g, "Court");
        ASSERT_GE(row, 0);
        EXPECT_EQ(g.cellText(1, row), c.text);
        // The build must use the atom already there rather than make a second one for the same
        // slot.
        EXPECT_EQ(g.atomId(1, row), atom);
        EXPECT_EQ(g.paint(1, row).brush, c.brush);
        EXPECT_EQ(g.paint(1, row).font, c.font);
    }
}

TEST_P(KioskDayGridTest, TheBuildMakesMissingAtomsFirstInAFixedNumberOfStatements) {
    // Starts from empty tables, builds twice and returns the statements used by the second build.
    // It needs at least two courts, as the checks read Court 0 and Court 1.
    const auto statementsFor = [&](int courts) {
        execSql(d(), "DELETE FROM Resourses");
        execSql(d(), "DELETE FROM Reservations");
        for (int i = 0; i < courts; ++i) addResource(200 + i, QString("Court %1").arg(i), QTime(8, 0), QTime(22, 0));
        const int atom = addAtom(200, QTime(9, 0), 4);
        addLine(atom, 200, QTime(9, 0), kMember, "Cy Dahl");
        // The first build makes the 28 slots of every court but the one already there.
        KioskDayGrid first = build(kMorning);
        // From 08:00 to 22:00 is 14 hours, or 28 half-hour slots a court: 56 rows for 2 courts and
        // 336 for 12. The atom added beforehand must be counted in, not doubled.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(), courts * 28);
        EXPECT_EQ(first.cellText(colOf(first, rowOf(first, "Court 0"), "09:00"), rowOf(first, "Court 0")), "3");
        // The next finds them all, makes none and reads in a fixed number of statements.
        const qint64 before = statementCounts(d().connectionName()).executed;
        KioskDayGrid g = build(kMorning);
        // Read before the checks that follow, since their own SELECT would add to the count.
        const qint64 used = statementCounts(d().connectionName()).executed - before;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(), courts * 28);
        EXPECT_EQ(g.cellText(colOf(g, rowOf(g, "Court 0"), "09:00"), rowOf(g, "Court 0")), "3");
        EXPECT_EQ(g.cellText(colOf(g, rowOf(g, "Court 1"), "09:00"), rowOf(g, "Court 1")), "4");
        return used;
    };
    const qint64 few = statementsFor(2);
    const qint64 many = statementsFor(12);
    // Compares two sizes instead of naming a number, so the build may gain a statement but not one
    // for each court.
    EXPECT_EQ(many, few);
}

TEST_P(KioskDayGridTest, TwoKiosksDrawingTheSameNewDayMakeEachSlotOnce) {
    for (int i = 0; i < 4; ++i) addResource(300 + i, QString("Court %1").arg(i), QTime(8, 0), QTime(22, 0));
    for (int round = 0; round < 3; ++round) {
        // A new day each round, so both desks again start with no atoms for it.
        const QDate day = kTuesday.addDays(round);
        QString failures[2];
        // The desks add to this from their own threads, so it is atomic; each counts its cells in
        // a local first and adds the sum once.
        std::atomic<int> shown{0};
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            // The fixture's build helper reads through data_, so each desk fills in its own
            // options and builds on the TData it is given.
            KioskDayGridOptions o;
            o.groupId = kGroup;
            o.date = day;
            o.now = kMorning;
            KioskDayGrid g;
            g.build(data, o);
            int withAtom = 0;
            for (int r = 0; r < g.rowCount(); ++r)
                for (int c = 1; c < g.colCount(); ++c)
                    if (!g.rowInfo(r).IsTimeRow && g.atomId(c, r) > 0) ++withAtom;
            shown += withAtom;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        // Both grids must show an atom in each of the 4 * 28 = 112 slots, 224 together, while the
        // table holds just 112 rows. A desk that loses the race to make a slot therefore still has
        // to find the other's.
        EXPECT_EQ(shown.load(), 2 * 4 * 28) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE resDate = ?", {day}).toInt(), 4 * 28) << round;
    }
}

TEST_P(KioskDayGridTest, ListGroupsAndCommonListsShowTheListInstead) {
    addResource(10, "Court 1", QTime(9, 0), QTime(10, 0));
    execSql(d(), "UPDATE BookGroupNames SET Vertical = ?", {true});
    EXPECT_TRUE(build(kMorning).verticalMode());
    // Switches the group's own flag off again, so that the last check turns on the common list
    // setting alone.
    execSql(d(), "UPDATE BookGroupNames SET Vertical = ?", {false});
    EXPECT_FALSE(build(kMorning).verticalMode());
    ws().CommonListOnClies = true;
    EXPECT_TRUE(build(kMorning).verticalMode());
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(KioskDayGridTest);
