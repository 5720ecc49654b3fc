// The court grid on the database: a panel's rows, cells and statuses from its courts,
// activities and booking lines, read in a fixed number of statements; moves of lines, of whole
// slots and of blocks, each checked first and written at once or not at all; cancels through the
// program's cancel; lights from the headers.
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "reservations/court_grid.h"
#include "reservations/court_grid_actions.h"
#include "resources/slot_places.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Weekdays count from Monday as 0 here, so the Wednesday that QDate numbers 3 is stored as 2 in an
// activity's schedule.
const QDate kDay(2026, 3, 4);  // a Wednesday (weekday 2)
// The slot length handed to the moves. It agrees with the booking group's Tick of 01:00:00 and
// with the hour-long slots that slot() makes.
const QTime kHour(1, 0);

// Three courts of one booking group on panel 1, with status rows and two inscriptions. Tests add
// slots with slot() and lines with line(), run the grid or an action, and compare the stored rows.
// Slots and lines are written through the program's own functions, the rest with plain SQL.
class CourtGridTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts would go on without a database to write to.
        if (IsSkipped()) return;
        // Colour 255 is what a cell shows when no status or block gives it another, so it is the
        // expected colour in many checks below.
        execSql(d(), "INSERT INTO RacketGroups (ID, Name, Color) VALUES (1, 'Squash', 255)");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket, Tanning) VALUES (1, 'Squash', '01:00:00', ?, ?, ?)", {true, true, false});
        // The prices are chosen for the moves: courts 10 and 12 cost the same and court 11 costs
        // more, so a move can keep the price or change it.
        court(10, 1, 2, "10.00");
        court(11, 2, 2, "12.00");
        court(12, 3, QVariant(), "10.00");  // no place count: never full
        // Status rows: the special ones carry their codes in ID1.
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (3, 'Mixed', ?, 4000, 'M', 0)", {true});
        // UseColor is off, so 7000 must never appear in a cell; only the character P may.
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (7, 'Plain', ?, 7000, 'P', 0)", {false});
        // This one has no code in ID1 and is met under its own ID, 16.
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (16, 'Limited two', ?, 1600, 'T', 0)", {true});
        // Code 19 leads to this row, but a cell carries the row's ID: the checks expect 30 and not
        // 19. The series row below works the same way, with code 20 and ID 31.
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (30, 'Limited', ?, 3000, 'L', 19)", {true});
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (31, 'Series', ?, 3100, 'S', 20)", {true});
        // MaxVisits makes this inscription a limited one; 71 below has none. The statuses of the
        // cells depend on that difference.
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, MaxVisits) VALUES (70, 5, 10)");
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID) VALUES (71, 6)");
    }
    // Adds a court, by default on panel 1 and open from 08:00 to 22:00. Both price columns get the
    // same amount, so the expected price does not depend on which of them is read.
    void court(int id, int number, QVariant maxQty, const char* price, int panel = 1, const char* start = "08:00:00", const char* end = "22:00:00") {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, Panel, "
                     "PriceInclVat, PriceInclVatNM) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
                {id, number, QString("Court %1").arg(number), maxQty, start, end, true, true, false, panel, price, price});
    }
    // Makes sure the slot exists and then sets its fields. The booked places are stored as given
    // and not counted from lines, so a test that checks places must pass the number its lines will
    // take.
    int slot(int resId, const char* start, int booked = 0, int status = 0, QVariant rStatus = {}) {
        const int id = EnsureResourceAtom(*data_, {resId, kDay, QTime::fromString(start, "HH:mm")}, QTime::fromString(start, "HH:mm").addSecs(3600));
        QVariantMap v{{"QtyBooked", booked}, {"Status", status}};
        // Without a manual status the field is not written at all, which leaves the cell's status
        // to be worked out from the lines.
        if (rStatus.isValid()) v.insert("RStatus", rStatus);
        UpdateAtom(*data_, id, v);
        return id;
    }
    // Adds a line to an existing slot. Resource, date and start are taken from the slot and
    // replace whatever the caller passed, so line and slot cannot disagree. The client is number
    // 5, Ann, unless given. The slot's stored places are not raised here.
    int line(int atomId, QVariantMap v) {
        const auto a = ReadAtom(*data_, atomId);
        v.insert("AtomID", atomId);
        v.insert("ResID", a->resId);
        v.insert("resDate", a->date);
        v.insert("StartTime", a->start);
        if (!v.contains("CliNum")) v.insert("CliNum", 5);
        if (!v.contains("Cliname")) v.insert("Cliname", "Ann");
        return InsertBookingLine(*data_, v);
    }
    CourtGridOptions options() const {
        CourtGridOptions o;
        o.groupId = 1;
        o.date = kDay;
        // An hour before the first slot, so that no slot of the day has begun.
        o.now = QDateTime(kDay, QTime(7, 0));
        return o;
    }
    // Grid rows count from 1 while the vector counts from 0, hence the added one: with rows from
    // 08:00, that hour is row 1 and 21:00 is row 14. Gives -1 for a time that has no row.
    static int rowOf(const CourtPanel& p, const char* hhmm) {
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            if (p.rows[i].toString("hh:mm") == hhmm) return static_cast<int>(i) + 1;
        return -1;
    }
    // Columns count from 1 as well: court 10 is column 1. Gives -1 for a resource that is not on
    // the panel.
    static int colOf(const CourtPanel& p, int resId) {
        for (std::size_t i = 0; i < p.columns.size(); ++i)
            if (p.columns[i].resId == resId) return static_cast<int>(i) + 1;
        return -1;
    }
    // Looks on the first panel only, so it is no use for courts put on panel 2 or 3. The cell is
    // asked for by column first, then row.
    const CourtCell* cellAt(const CourtGrid& g, int resId, const char* hhmm) const {
        const CourtPanel& p = g.panels()[0];
        return p.cell(colOf(p, resId), rowOf(p, hhmm));
    }
    // The statement must have exactly one placeholder, which takes the ID.
    QVariant field(const char* sql, int id) const { return scalar(d(), sql, {id}); }
    // Names a place in the grid by court, date and start. No slot has to be stored there: several
    // moves below go to a key without one.
    CourtSlotKey key(int resId, const char* hhmm, const QDate& day = kDay) const { return {resId, day, QTime::fromString(hhmm, "hh:mm")}; }
};

}  // namespace

TEST_P(CourtGridTest, PanelRowsColumnsAndActivityCells) {
    // An activity on the same panel, held on court 1 until 23:00, valid on the day.
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Number, Name, Active, Visible, IsActivity, RacketGroup, Panel, Startdate, EndDate, MappedTo) "
                 "VALUES (20, 1, 9, 'Clinic', ?, ?, ?, 1, 1, ?, ?, 10)",
                {true, true, true, kDay.addDays(-1), kDay.addDays(1)});
    // Ends an hour after the courts close, which stretches the panel to a 23:00 row. The last part
    // of the test shows that without the activity the rows stop at 21:00.
    execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (20, 2, '21:00:00', '23:00:00')");
    execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (20, 3, '06:00:00', '07:00:00')");  // another day
    court(13, 4, 2, "10.00", 2, "09:00:00", "12:00:00");
    court(14, 5, 2, "10.00", 3);
    // Hiding the only court of panel 3 must take the whole panel away, not leave an empty one.
    execSql(d(), "UPDATE Resourses SET Visible = ? WHERE ID = 14", {false});
    // Only court 10 has a relay, and it is on. The activity is mapped to that court, so two
    // columns must show the light.
    execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 10, 1, 0)");
    CourtGrid g;
    g.build(*data_, options());
    const CourtPanel& p1 = g.panels()[0];
    // Stops here if the panel is missing, since front() and back() on an empty list of rows would
    // be undefined.
    ASSERT_TRUE(p1.shown);
    EXPECT_FALSE(g.panels()[2].shown);  // its only court is hidden
    EXPECT_EQ(p1.rows.front().toString("hh:mm"), "08:00");
    EXPECT_EQ(p1.rows.back().toString("hh:mm"), "23:00");
    ASSERT_EQ(p1.columns.size(), 4u);
    EXPECT_EQ(p1.columns[0].header, "1");
    EXPECT_EQ(p1.columns[3].resId, 20);  // by number
    EXPECT_TRUE(p1.columns[0].lightOn);
    EXPECT_TRUE(p1.columns[3].lightOn);  // the activity shows its court's light
    EXPECT_FALSE(p1.columns[1].lightOn);
    EXPECT_TRUE(cellAt(g, 10, "22:00")->exists);   // closing time included
    EXPECT_FALSE(cellAt(g, 10, "23:00")->exists);
    EXPECT_TRUE(cellAt(g, 20, "21:00")->exists);   // only at its schedule's start times
    EXPECT_FALSE(cellAt(g, 20, "22:00")->exists);
    EXPECT_EQ(cellAt(g, 10, "08:00")->color, 255u);  // the group's colour
    const CourtPanel& p2 = g.panels()[1];
    EXPECT_EQ(p2.rows.size(), 3u);  // 09:00 .. 11:00
    // Outside its period the activity is no column.
    CourtGridOptions later = options();
    // A week later is a Wednesday again, so the schedule would still fit. Only the activity's
    // period, which ends the day after kDay, can keep it out.
    later.date = kDay.addDays(7);
    g.build(*data_, later);
    EXPECT_EQ(g.panels()[0].columns.size(), 3u);
    EXPECT_EQ(g.panels()[0].rows.back().toString("hh:mm"), "21:00");
}

TEST_P(CourtGridTest, StatusesColoursAndTexts) {
    const int one = slot(10, "08:00");
    // One line on the limited inscription gives status 30. It is the only line here with a price,
    // and its cell the only one with a star.
    line(one, {{"SubscrID", 70}, {"Price", 5}});
    const int two = slot(10, "09:00");
    line(two, {{"SubscrID", 70}});
    // A second line on a limited inscription turns the slot's status from 30 into 16.
    line(two, {{"SubscrID", 70}, {"CliNum", 6}});
    const int mixed = slot(10, "10:00");
    // A line without an inscription beside one of client type 2 makes the slot a mixed one, status
    // 3.
    line(mixed, {{"SubscrID", 0}});
    line(mixed, {{"CliType", 2}, {"CliNum", 0}});
    line(mixed, {{"CliType", 2}, {"CliNum", 0}, {"Status", 2}});  // cancelled: not shown
    const int series = slot(10, "11:00");
    // Inscription 71 has no visit limit, so the status comes from the line being periodic: 31,
    // shown with a plus sign.
    line(series, {{"SubscrID", 71}, {"Periodic", true}, {"ExtStatus", 2}});
    const int manualBlocked = slot(11, "08:00", 0, 1, 7);  // manual status without its colour, blocked
    const int blocked = slot(11, "09:00", 0, 1);
    CourtGrid g;
    g.build(*data_, options());
    struct Case {
        int resId;
        const char* at;
        int status;
        unsigned color;
        QString text;
    } cases[] = {
        {10, "08:00", 30, 3000, "*L"},
        {10, "09:00", 16, 1600, "T"},
        {10, "10:00", 3, 4000, "M"},
        {10, "11:00", 31, 3100, "+S"},
        {11, "08:00", 7, 255, "P"},       // keeps the group's colour on a full build
        {11, "09:00", 0, kCourtBlocked, ""},
        {12, "08:00", 0, 255, ""},        // no slot yet
    };
    for (const Case& c : cases) {
        const CourtCell* cell = cellAt(g, c.resId, c.at);
        ASSERT_TRUE(cell) << c.at;
        EXPECT_EQ(cell->status, c.status) << c.resId << " " << c.at;
        EXPECT_EQ(cell->color, c.color) << c.resId << " " << c.at;
        EXPECT_EQ(cell->text, c.text) << c.resId << " " << c.at;
    }
    EXPECT_EQ(cellAt(g, 10, "08:00")->atomId, one);
    EXPECT_EQ(cellAt(g, 11, "09:00")->atomId, blocked);
    // A single-cell refresh colours a blocked slot with a manual status as blocked.
    const CourtPanel& p = g.panels()[0];
    // The panel is given by its index from 0, the column and row by grid numbers from 1. The full
    // build above left this same cell in the group's colour.
    g.refreshCell(*data_, 0, colOf(p, 11), rowOf(p, "08:00"));
    EXPECT_EQ(cellAt(g, 11, "08:00")->color, kCourtBlocked);
    EXPECT_EQ(cellAt(g, 11, "08:00")->atomId, manualBlocked);
    // Names in the cells: no status character.
    CourtGridOptions names = options();
    names.namesOn = true;
    g.build(*data_, names);
    // Both lines took the default name from line(), so Ann stands there twice, with the two
    // characters between the names in exactly this order.
    EXPECT_EQ(cellAt(g, 10, "09:00")->text, "Ann\n\rAnn");
}

TEST_P(CourtGridTest, APanelIsReadInAFixedNumberOfStatements) {
    auto count = [this] {
        // Accepts every statement and exists only while the grid is built, so the setup is not
        // counted. Each count uses a new grid, which cannot reuse anything read before.
        StatementRecorder seen([](const QString&) { return true; });
        CourtGrid g;
        g.build(*data_, options());
        return seen.size();
    };
    // The base count comes from three courts without a single slot.
    const std::size_t small = count();
    for (int c = 0; c < 6; ++c) court(30 + c, 10 + c, 4, "10.00");
    for (int c = 0; c < 6; ++c)
        for (int h = 8; h < 20; ++h) {
            // Twelve hours on six more courts make 72 slots with 144 lines. One extra statement
            // per court, slot or line would show in the count below.
            const int a = slot(30 + c, QTime(h, 0).toString("HH:mm").toLatin1().constData());
            line(a, {{"SubscrID", 70}});
            line(a, {{"CliType", 2}, {"CliNum", 0}});
        }
    EXPECT_EQ(count(), small);
}

TEST_P(CourtGridTest, MovingOneLine) {
    struct Case {
        const char* what;
        int status, ext;
        int toRes;
        int message;
        // Court 11 costs 12, so a reserved line moved there takes the new price. A refused line,
        // or one moved to a court of the same price, stays at 10.
        const char* price;  // after
    } cases[] = {
        {"paid, another price", 5, 0, 11, kMsgLineCannotMove, "10"},
        {"paid, same price", 5, 0, 12, 0, "10"},
        {"reserved, another price", 0, 0, 11, 0, "12"},
        {"session started", 0, 2, 12, kMsgLineCannotMove, "10"},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty day. Otherwise the slot a previous case moved to would
        // still be there and the count of slots below would be wrong.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        const int src = slot(10, "08:00", 1);
        // Memo and manual status belong to the slot and not to the line, so the checks after the
        // move show whether they went along.
        execSql(d(), "UPDATE Reservations SET Memo = 'racket hire', RStatus = 7 WHERE ID = ?", {src});
        const int id = line(src, {{"Status", c.status}, {"ExtStatus", c.ext}, {"Price", 10}});
        // No slot is stored at 09:00 yet, so a move that is allowed has to create its target.
        const CourtMoveResult r = MoveCourtSlot(*data_, key(10, "08:00"), CourtMoveMode::Line, id, key(c.toRes, "09:00"), kHour);
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(Money::fromVariant(field("SELECT Price FROM ReservDetails WHERE ID = ?", id)), Money::fromString(c.price)) << c.what;
        const int at = field("SELECT AtomID FROM ReservDetails WHERE ID = ?", id).toInt();
        if (c.message != 0) {
            EXPECT_EQ(at, src) << c.what;
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(), 1) << c.what;  // no target left behind
            // What follows holds only for a line that moved.
            continue;
        }
        const auto target = ReadAtom(*data_, at);
        EXPECT_EQ(target->resId, c.toRes) << c.what;
        EXPECT_EQ(field("SELECT ResID FROM ReservDetails WHERE ID = ?", id).toInt(), c.toRes);
        EXPECT_EQ(target->qtyBooked, 1);
        EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", src).toInt(), 0);
        EXPECT_EQ(field("SELECT Memo FROM Reservations WHERE ID = ?", at).toString(), "racket hire");
        EXPECT_EQ(field("SELECT RStatus FROM Reservations WHERE ID = ?", at).toInt(), 7);
        // The source is left empty, so it must also lose the manual status that went to the
        // target.
        EXPECT_TRUE(field("SELECT RStatus FROM Reservations WHERE ID = ?", src).isNull());
    }
}

TEST_P(CourtGridTest, MovesCountPlacesRefuseBlockedSlotsAndKeepTheWeek) {
    // A line of two places onto a slot of two holding one: full, though one place would fit.
    const int src = slot(10, "08:00", 2);
    // One line that takes two places: the limit goes by places and not by lines. The target would
    // come to 1 + 2 = 3 of 2.
    const int pair = line(src, {{"QtyBooked", 2}});
    const int held = slot(11, "08:00", 1);
    line(held, {{"CliNum", 9}});
    EXPECT_EQ(MoveCourtSlot(*data_, key(10, "08:00"), CourtMoveMode::Line, pair, key(11, "08:00"), kHour).message, kMsgSlotFull);
    // All lines of a slot with two lines onto the same target: full, nothing moves.
    const int two = slot(10, "09:00", 2);
    line(two, {});
    line(two, {{"CliNum", 6}});
    // With the mode for all lines no single line is named, hence the 0. Each line alone would fit,
    // but together they make 1 + 2 = 3 of 2, and then neither may go.
    EXPECT_EQ(MoveCourtSlot(*data_, key(10, "09:00"), CourtMoveMode::All, 0, key(11, "08:00"), kHour).message, kMsgSlotFull);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {two}).toInt(), 2);
    // A blocked target.
    slot(11, "10:00", 0, 1);
    // The target is empty, so the refusal comes from the block and not from its places.
    EXPECT_EQ(MoveCourtSlot(*data_, key(10, "09:00"), CourtMoveMode::All, 0, key(11, "10:00"), kHour).message, kMsgSlotBlocked);
    // No place count is no limit; the line's two places move, to a slot of next week.
    const QDate next = kDay.addDays(7);
    const CourtMoveResult r = MoveCourtSlot(*data_, key(10, "08:00"), CourtMoveMode::Line, pair, key(12, "08:00", next), kHour);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", src).toInt(), 0);
    const int at = field("SELECT AtomID FROM ReservDetails WHERE ID = ?", pair).toInt();
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", at).toInt(), 2);
    EXPECT_EQ(field("SELECT resDate FROM ReservDetails WHERE ID = ?", pair).toDate(), next);
    // The week number is stored on the line and has to follow the new date: from week 10 to week
    // 11.
    EXPECT_EQ(field("SELECT WeekNr FROM ReservDetails WHERE ID = ?", pair).toInt(), next.weekNumber());
}

TEST_P(CourtGridTest, AClientGroupsLineMovedAloneTakesNoPlaces) {
    // A group of two on court 1: its line names the group, its members hold the places.
    const int src = slot(10, "08:00", 2);
    // The group's own line says 2 places, but the count of booked places must leave it out, or the
    // slot would count the group twice.
    const int group = line(src, {{"CliType", rtGROUP}, {"CliNum", 3}, {"GroupID", 3}, {"QtyBooked", 2}});
    line(src, {{"GroupID", 3}, {"CliNum", 5}});
    line(src, {{"GroupID", 3}, {"CliNum", 6}});
    const CourtMoveResult r = MoveCourtSlot(*data_, key(10, "08:00"), CourtMoveMode::Line, group, key(11, "08:00"), kHour);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.moved, 1);
    const int at = field("SELECT AtomID FROM ReservDetails WHERE ID = ?", group).toInt();
    // If the line had stayed, the loop below would check the same slot twice and prove nothing
    // about the target.
    ASSERT_NE(at, src);
    for (const int atom : {src, at})
        EXPECT_EQ(ReadAtom(*data_, atom)->qtyBooked, CountBookedPlaces(*data_, atom)) << atom;
    // Fixed numbers as well, because the stored places and the counted ones could agree and both
    // be wrong.
    EXPECT_EQ(ReadAtom(*data_, src)->qtyBooked, 2);
    EXPECT_EQ(ReadAtom(*data_, at)->qtyBooked, 0);
}

// Two desks moving a line each onto the last place of one slot at once: one moves, and the
// slot's stored places are its lines' count.
TEST_P(CourtGridTest, TwoDesksMovingOntoTheLastPlace) {
    // Two threads need not meet at the critical moment in a single try, so the race is run several
    // times.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Each round has its own week, so its slots are new and untouched by the round before.
        const QDate day = kDay.addDays(7 * round);
        const int target = EnsureResourceAtom(*data_, {11, day, QTime(8, 0)}, QTime(9, 0));
        // Court 11 has two places and one is taken here, which leaves exactly one to fight over.
        UpdateAtom(*data_, target, {{"QtyBooked", 1}});
        line(target, {{"CliNum", 9}});
        int moving[2];
        for (int desk = 0; desk < 2; ++desk) {
            // The desks start from different slots, 09:00 and 10:00, so the target is the only
            // slot they share.
            const int from = EnsureResourceAtom(*data_, {10, day, QTime(9 + desk, 0)}, QTime(10 + desk, 0));
            UpdateAtom(*data_, from, {{"QtyBooked", 1}});
            moving[desk] = line(from, {{"CliNum", 5 + desk}});
        }
        // Both desks may add to it at the same time, so a plain int would be a data race.
        std::atomic<int> moved{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            const CourtSlotKey from{10, day, QTime(9 + desk, 0)};
            if (MoveCourtSlot(data, from, CourtMoveMode::Line, moving[desk], {11, day, QTime(8, 0)}, kHour).moved == 1) ++moved;
        });
        // The desk that comes second must get a refusal as its result, not an error from the
        // database.
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(moved.load(), 1) << round;
        EXPECT_EQ(CountBookedPlaces(*data_, target), 2) << round;
        EXPECT_EQ(ReadAtom(*data_, target)->qtyBooked, 2) << round;
        // The line that lost is the one still on court 10. Its slot must keep its one place, which
        // shows that a refused move took nothing away.
        const int stayed = scalar(d(), "SELECT AtomID FROM ReservDetails WHERE ID IN (?, ?) AND ResID = 10", {moving[0], moving[1]}).toInt();
        EXPECT_EQ(ReadAtom(*data_, stayed)->qtyBooked, 1) << round;
    }
}

TEST_P(CourtGridTest, BlockMoves) {
    CourtGrid g;
    g.build(*data_, options());
    const CourtPanel& p = g.panels()[0];
    // Three cells of court 1 moved down by one: the last would fall after the closing hour.
    const int last = rowOf(p, "21:00");
    // Positions are column and row, and the last argument says where the first cell goes. Rows 12,
    // 13 and 14 would become 13, 14 and 15, and the panel ends at 14.
    EXPECT_FALSE(FitCourtBlock(p, {{1, last - 2}, {1, last - 1}, {1, last}}, {1, last - 1}));
    // Columns 2 and 3 would become 3 and 4, but there are only three courts.
    EXPECT_FALSE(FitCourtBlock(p, {{2, 1}, {3, 1}}, {3, 1}));  // past the last court
    const auto fit = FitCourtBlock(p, {{1, 1}, {2, 2}}, {2, 1});
    ASSERT_TRUE(fit);
    // Both cells shift by the same step, one column to the right, so the block keeps its shape.
    EXPECT_EQ(*fit, (std::vector<CourtCellPos>{{2, 1}, {3, 2}}));

    // A block of two slots shifted down onto itself: each slot's own lines move once.
    const int a = slot(10, "08:00", 1);
    const int la = line(a, {});
    const int b = slot(10, "09:00", 2);
    execSql(d(), "UPDATE Reservations SET Memo = 'b' WHERE ID = ?", {b});
    const int lb = line(b, {{"QtyBooked", 2}, {"CliNum", 6}});
    // The middle slot is target and source at once. It is full with 2 of 2, so the line from 08:00
    // fits only if the places that leave are taken into account. That line must then stay at 09:00
    // and not travel on with the second pair.
    const CourtMoveResult r = MoveCourtBlock(*data_, {{key(10, "08:00"), key(10, "09:00")}, {key(10, "09:00"), key(10, "10:00")}}, kHour);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.moved, 2);
    EXPECT_EQ(field("SELECT AtomID FROM ReservDetails WHERE ID = ?", la).toInt(), b);
    const int c = field("SELECT AtomID FROM ReservDetails WHERE ID = ?", lb).toInt();
    EXPECT_EQ(ReadAtom(*data_, c)->start, QTime(10, 0));
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", a).toInt(), 0);
    // Two places left this slot and one came in. Its memo went on to 10:00, and it now has the
    // empty memo of the 08:00 slot.
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", b).toInt(), 1);
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", c).toInt(), 2);
    EXPECT_EQ(field("SELECT Memo FROM Reservations WHERE ID = ?", c).toString(), "b");
    EXPECT_TRUE(field("SELECT Memo FROM Reservations WHERE ID = ?", b).toString().isEmpty());

    // A block whose second target is blocked moves nothing, not even its first slot.
    slot(11, "10:00", 0, 1);
    // The first pair could move by itself, so the two checks below show that the whole block is
    // judged before anything of it stays written.
    const CourtMoveResult refused = MoveCourtBlock(*data_, {{key(10, "09:00"), key(11, "09:00")}, {key(10, "10:00"), key(11, "10:00")}}, kHour);
    EXPECT_EQ(refused.message, kMsgSlotBlocked);
    EXPECT_EQ(field("SELECT AtomID FROM ReservDetails WHERE ID = ?", la).toInt(), b);
    EXPECT_EQ(field("SELECT AtomID FROM ReservDetails WHERE ID = ?", lb).toInt(), c);
}

TEST_P(CourtGridTest, CancelGoesThroughTheHookInOneTransaction) {
    const int a = slot(10, "08:00", 2);
    const int l1 = line(a, {});
    const int l2 = line(a, {{"CliNum", 6}});
    // Must not reach the hook; the list of asked lines below holds only the three active ones.
    line(a, {{"CliNum", 7}, {"Status", 2}});  // cancelled already
    const int b = slot(11, "08:00", 1);
    const int l3 = line(b, {{"CliNum", 8}});
    std::vector<int> asked;
    CourtGridHooks hooks;
    // Stands in for the program's cancel and writes for real, so that there is something to roll
    // back. It always releases a place of the first slot, which is enough because the line on the
    // second slot throws before that.
    hooks.cancelLine = [&](TData& data, int id) {
        asked.push_back(id);
        if (id == l3) throw std::runtime_error("refused");
        SetBookingLineStatus(data, id, 2);
        ReleaseSlotPlaces(data, a, 1);
    };
    // The error comes from the second slot, when both lines of the first are already cancelled
    // inside the transaction. It must reach the caller and undo them.
    EXPECT_THROW(CancelCourtSlots(*data_, {key(10, "08:00"), key(11, "08:00")}, hooks), std::runtime_error);
    EXPECT_EQ(asked, (std::vector<int>{l1, l2, l3}));
    EXPECT_EQ(field("SELECT Status FROM ReservDetails WHERE ID = ?", l1).toInt(), 0);  // rolled back
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", a).toInt(), 2);
    asked.clear();
    // Returns the number of lines cancelled: the two active ones, without the one cancelled
    // before.
    EXPECT_EQ(CancelCourtSlots(*data_, {key(10, "08:00")}, hooks), 2);
    EXPECT_EQ(field("SELECT Status FROM ReservDetails WHERE ID = ?", l2).toInt(), 2);
    EXPECT_EQ(field("SELECT QtyBooked FROM Reservations WHERE ID = ?", a).toInt(), 0);
    // Without a cancel hook the answer is -1, which a caller can tell from 0 lines cancelled.
    EXPECT_EQ(CancelCourtSlots(*data_, {key(10, "08:00")}, CourtGridHooks{}), -1);
    // The waiting lists of a row: bound by the slots' IDs.
    execSql(d(), "INSERT INTO ReservWaitList (AtomID, CliNum, Bookdate, BookTime) VALUES (?, 1, ?, '10:00:00')", {b, kDay});
    execSql(d(), "INSERT INTO ReservWaitList (AtomID, CliNum, Bookdate, BookTime) VALUES (?, 2, ?, '09:00:00')", {a, kDay});
    // An ID that is neither of the two slots asked for, so this entry must be left out of the
    // result.
    execSql(d(), "INSERT INTO ReservWaitList (AtomID, CliNum, Bookdate, BookTime) VALUES (?, 3, ?, '09:00:00')", {a + b + 100, kDay});
    EXPECT_EQ(CourtRowWaitingLines(*data_, {a, b}).size(), 2u);
}

TEST_P(CourtGridTest, HeaderLights) {
    execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 10, 0, 0)");
    std::vector<std::pair<int, int>> told;
    // The standard hooks do the switching; only the planner's refresh is replaced, to record what
    // it is told.
    ResourceLightHooks hooks = standardResourceLightHooks(*data_);
    hooks.refreshPlanner = [&](int id, int state) { told.emplace_back(id, state); };
    // Each call turns the light to its other state: on here, off at the next call. A relay light
    // needs no confirmation, so the function for it is left empty.
    EXPECT_TRUE(SwitchCourtLight(*data_, 10, {}, hooks));
    EXPECT_EQ(scalar(d(), "SELECT Active FROM TCPIPRelay WHERE ID = 1").toInt(), 1);
    EXPECT_TRUE(IsCourtLightOn(*data_, 10));
    EXPECT_TRUE(SwitchCourtLight(*data_, 10, {}, hooks));
    EXPECT_FALSE(IsCourtLightOn(*data_, 10));
    // The planner hears of the switch with the resource and its new state, 0 for off.
    EXPECT_EQ(told.back(), std::make_pair(10, 0));
    // A sun bed's serial light goes on only when confirmed.
    execSql(d(), "UPDATE BookGroupNames SET Tanning = ?", {true});
    // Court 11 has a row here and none in the relay table, so its light goes the serial way.
    execSql(d(), "INSERT INTO LightConfig (IDAct, Status) VALUES (11, 0)");
    // A refused confirmation gives false and leaves the light off. The same false comes back
    // further down for a court that has no light.
    EXPECT_FALSE(SwitchCourtLight(*data_, 11, [] { return false; }, hooks));
    EXPECT_FALSE(IsCourtLightOn(*data_, 11));
    EXPECT_TRUE(SwitchCourtLight(*data_, 11, [] { return true; }, hooks));
    EXPECT_TRUE(IsCourtLightOn(*data_, 11));
    EXPECT_FALSE(SwitchCourtLight(*data_, 12, {}, hooks));  // no light at all
}

// Tests written with TEST_P run only when instantiated; this line runs each of them once per
// database engine.
VELDESK_INSTANTIATE_ENGINES(CourtGridTest);
