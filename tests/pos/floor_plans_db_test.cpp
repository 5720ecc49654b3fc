// The restaurant's floors and floor plans: a new floor's colour and size, at most 16 floors per
// point of sale, a plan saved whole (one row per shape in the canvas's order, only the bound
// tables moved) and read back in table order with its labels, a failing save that keeps the
// old plan, a floor deleted with its plan, and two desks saving one plan at once.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "pos/floor_plans.h"
#include "pos/restaurant_tables.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the floor and floor-plan functions against a real database, with the same tests run for
// each engine. Every test starts from two points of sale and three tables, whose IDs SetUp keeps
// in the fixture. The tests act through calls such as AddFloor, SaveFloor, SaveFloorPlan and
// DeleteFloor, then check both through the read functions and through plain SQL, so a write and a
// read that are wrong in the same way do not hide each other. Two tests let a pair of desks work
// on the same floors at once, and one has the database refuse a row to see what a broken save
// leaves behind.
class FloorPlansTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this return the inserts
        // below would still run.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Restaurant'), (2, 'Bar')");
        // Window has a number; Terrace none (0) and Lounge an empty one: both are labelled by name.
        execSql(d(), "INSERT INTO tables (POS, Name, Number, Guest, MEMBER) VALUES (1, 'Window', 7, ?, ?), (1, 'Terrace', 0, ?, ?), "
                     "(1, 'Lounge', NULL, ?, ?)",
                {false, false, false, false, false, false});
        // The database hands out the IDs, so they are read back by name; a test that adds a table
        // must give it a name of its own. The insert order matters too: the reload test expects
        // window before terrace before lounge by ID.
        window = tableId("Window");
        terrace = tableId("Terrace");
        lounge = tableId("Lounge");
    }
    int tableId(const char* name) { return scalar(d(), "SELECT ID FROM tables WHERE Name = ?", {name}).toInt(); }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int tableFloor(int table) { return scalar(d(), "SELECT Floor FROM tables WHERE ID = ?", {table}).toInt(); }
    int newFloor(int pos, const char* name) {
        const FloorChange c = AddFloor(*data_, pos, name);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a refusal the test therefore goes on with whatever floorId came back.
        EXPECT_TRUE(c.ok()) << name;
        return c.floorId;
    }
    // The label text is left unset: a plan gets its labels from the tables when it is read, not
    // from the shapes that were saved.
    static PlanShape shape(int type, int x1, int y1, int x2, int y2, int table, int color) {
        PlanShape s;
        s.type = type;
        s.x1 = x1;
        s.y1 = y1;
        s.x2 = x2;
        s.y2 = y2;
        s.tableId = table;
        s.color = color;
        return s;
    }
    // The stored plan rows of a floor as they were written: (ID, Color).
    std::vector<std::pair<int, int>> storedRows(int floor) {
        std::vector<std::pair<int, int>> out;
        // SQL promises no row order without ORDER BY, and the tests compare whole lists, so the
        // dialect supplies the order in which the rows were stored.
        QSqlQuery q = execSql(d(), "SELECT ID, Color FROM TablesLayout WHERE Floor = ? ORDER BY " + data_->dialect().storedOrder(), {floor});
        while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        return out;
    }

    int window = 0, terrace = 0, lounge = 0;
};

TEST_P(FloorPlansTest, ANewFloorIsButtonFaceFiveHundredByThreeHundredAndAPointOfSaleHoldsSixteen) {
    const int first = newFloor(1, "Terrace ");
    const std::optional<Floor> f = ReadFloor(*data_, first);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "Terrace ");  // as typed
    EXPECT_EQ(f->color, kColorBtnFace);
    EXPECT_EQ(f->width, 500);
    EXPECT_EQ(f->height, 300);
    EXPECT_EQ(f->pos, 1);

    // A blank name makes no floor and shows nothing.
    const FloorChange blank = AddFloor(*data_, 1, "   ");
    // No floor ID, no caption and no message together mean "nothing happened", which a caller can
    // tell from a refusal that has something to show.
    EXPECT_EQ(blank.floorId, 0);
    EXPECT_EQ(blank.caption, 0);
    EXPECT_EQ(blank.message, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Floors"), 1);

    // One floor exists already, so 2 to 16 adds fifteen and fills the point of sale exactly; the
    // next one must be refused.
    for (int i = 2; i <= 16; ++i) newFloor(1, qPrintable(QStringLiteral("Floor %1").arg(i)));
    const FloorChange seventeenth = AddFloor(*data_, 1, "Roof");
    EXPECT_FALSE(seventeenth.ok());
    EXPECT_EQ(seventeenth.caption, kCapTooManyFloors);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Floors WHERE Pos = 1"), 16);

    // The floor editor keeps the same limit, for a new floor and for one moved onto the full
    // point of sale; another point of sale still takes floors, and a floor kept where it is saves.
    Floor fresh;
    fresh.name = "Cellar";
    fresh.pos = 1;
    EXPECT_EQ(SaveFloor(*data_, fresh).caption, kCapTooManyFloors);
    fresh.pos = 2;
    const FloorChange bar = SaveFloor(*data_, fresh);
    ASSERT_TRUE(bar.ok());
    // The colour was never set on this floor, so button face is the default that comes with saving
    // a new one.
    EXPECT_EQ(ReadFloor(*data_, bar.floorId)->color, kColorBtnFace);
    Floor moved = *ReadFloor(*data_, bar.floorId);
    moved.pos = 1;
    EXPECT_EQ(SaveFloor(*data_, moved).caption, kCapTooManyFloors);
    // The refused move must leave the stored row alone, not just report the caption.
    EXPECT_EQ(ReadFloor(*data_, bar.floorId)->pos, 2);
    Floor renamed = *ReadFloor(*data_, first);
    renamed.name = "Garden";
    // Point of sale 1 is full at this moment. The floor being saved is one of the sixteen, so
    // counting it as an extra one would make every rename on a full point of sale fail.
    EXPECT_TRUE(SaveFloor(*data_, renamed).ok());
    EXPECT_EQ(ReadFloor(*data_, first)->name, "Garden");
    renamed.name = " ";
    // A blank name is answered with a message here, whereas AddFloor passes over it in silence.
    EXPECT_EQ(SaveFloor(*data_, renamed).message, kMsgFloorNeedsName);
    EXPECT_EQ(ReadFloor(*data_, first)->name, "Garden");

    // The floors of a point of sale by name, whatever the case.
    const std::vector<Floor> floors = ReadFloors(*data_, 1);
    ASSERT_EQ(floors.size(), 16u);
    // Names sort as text: "Floor 10" comes before "Floor 2" because 1 is below 2, and "Garden",
    // the renamed first floor, follows every "Floor".
    EXPECT_EQ(floors.front().name, "Floor 10");
    EXPECT_EQ(floors.back().name, "Garden");
    // Point of sale 0 reads the floors of all of them: sixteen here plus the one on point of sale
    // 2.
    EXPECT_EQ(ReadFloors(*data_, 0).size(), 17u);
}

TEST_P(FloorPlansTest, TwoDesksAddingTheSixteenthFloorMakeOneOfThem) {
    // Fifteen floors leave one place. If counting and inserting were not one step against the
    // other desk, both could count 15 and the point of sale would end up with 17.
    for (int i = 1; i <= 15; ++i) newFloor(1, qPrintable(QStringLiteral("Floor %1").arg(i)));
    QString failures[2];
    // Both desks write these counters at the same time, hence atomics. One added and one refused
    // also rules out a desk that got neither answer.
    std::atomic<int> added{0}, refused{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        const FloorChange c = AddFloor(data, 1, qPrintable(QStringLiteral("Desk %1").arg(desk)));
        if (c.ok()) ++added;
        if (c.caption == kCapTooManyFloors) ++refused;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(added.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Floors WHERE Pos = 1"), 16);
}

TEST_P(FloorPlansTest, APlanIsSavedShapeByShapeInCanvasOrderAndMovesOnlyItsBoundTables) {
    const int hall = newFloor(1, "Hall");
    const int garden = newFloor(1, "Garden");
    // Lounge starts on another floor so that the check further down can show that a save leaves
    // tables outside the plan where they were.
    execSql(d(), "UPDATE tables SET Floor = ? WHERE ID = ?", {garden, lounge});
    const std::vector<PlanShape> canvas = {
        shape(kShapeRectangle, 10, 10, 60, 50, 0, 11),        // drawn, no table yet
        shape(kShapeEllipse, 80, 10, 140, 70, terrace, 12),
        shape(kShapeRectangle, 200, 20, 260, 80, -1, 13),
        shape(kShapeRectangle, 300, 20, 360, 80, window, 14),
    };
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 640, 420, 0x00FF00, canvas));

    const std::optional<Floor> f = ReadFloor(*data_, hall);
    EXPECT_EQ(f->width, 640);
    EXPECT_EQ(f->height, 420);
    EXPECT_EQ(f->color, 0x00FF00);
    // Table 0 and table -1 both mean an unbound shape and are both stored as -1; the colours 11 to
    // 14 show that the canvas order was kept.
    EXPECT_EQ(storedRows(hall), (std::vector<std::pair<int, int>>{{-1, 11}, {terrace, 12}, {-1, 13}, {window, 14}}));
    // The rows carry the floor's point of sale, which the caller never passes, and no number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ? AND POS = 1 AND Number IS NULL", {hall}), 4);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TablesLayout WHERE Floor = ? AND " + data_->dialect().ident("Type") +
                              " = 1 AND X1 = 80 AND Y1 = 10 AND X2 = 140 AND Y2 = 70", {hall}).toInt(),
              1);
    EXPECT_EQ(tableFloor(terrace), hall);
    EXPECT_EQ(tableFloor(window), hall);
    EXPECT_EQ(tableFloor(lounge), garden);  // not on this plan

    // Saving again replaces the plan; an empty canvas leaves none.
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 640, 420, 0x00FF00, {canvas[3]}));
    EXPECT_EQ(storedRows(hall), (std::vector<std::pair<int, int>>{{window, 14}}));
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 500, 300, kColorBtnFace, {}));
    // Counted over all floors, so rows that had slipped onto another floor would show as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout"), 0);

    // A floor deleted meanwhile takes no plan.
    DeleteFloor(*data_, garden);
    // The missing floor is reported by the return value, not by an exception, and the count below
    // makes sure no rows were left for a floor that is gone.
    EXPECT_FALSE(SaveFloorPlan(*data_, garden, 500, 300, 0, canvas));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout"), 0);
}

TEST_P(FloorPlansTest, AReloadedPlanFollowsTheTableIdsAndLabelsTablesByNumberElseName) {
    const int hall = newFloor(1, "Hall");
    execSql(d(), "INSERT INTO tables (POS, Name, Number, Guest, MEMBER) VALUES (1, 'Gone', 9, ?, ?)", {false, false});
    const int gone = tableId("Gone");
    // The shapes are deliberately out of table order, with the highest table ID first, so that a
    // plan returned in canvas order would fail.
    const std::vector<PlanShape> canvas = {
        shape(kShapeRectangle, 0, 0, 10, 10, gone, 1),   shape(kShapeRectangle, 0, 0, 10, 10, lounge, 2),
        shape(kShapeRectangle, 0, 0, 10, 10, -1, 3),     shape(kShapeEllipse, 0, 0, 10, 10, window, 4),
        shape(kShapeRectangle, 0, 0, 10, 10, terrace, 5), shape(kShapeRectangle, 0, 0, 10, 10, 0, 6),
    };
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 500, 300, kColorBtnFace, canvas));
    DeleteTable(*data_, gone);  // its shape stays, unlabelled

    // Only Window tells the two label modes apart, "7" against "Window". Terrace with number 0 and
    // Lounge with none fall back to the name in both.
    struct Expect {
        int table;
        int color;
        const char* label;
        const char* byName;
    };
    // Shapes without a table first, in the order they were drawn; then by table ID.
    const Expect expected[] = {
        {-1, 3, "", ""},          {-1, 6, "", ""},
        {window, 4, "7", "Window"}, {terrace, 5, "Terrace", "Terrace"},
        {lounge, 2, "Lounge", "Lounge"}, {gone, 1, "", ""},
    };
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by name" : "by number");
        const std::optional<FloorPlan> plan = ReadFloorPlan(*data_, hall, byName);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->floor.id, hall);
        ASSERT_EQ(plan->shapes.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            // The deleted table's shape still carries the old ID, so it keeps its place at the end
            // of the order; only its label is empty.
            EXPECT_EQ(plan->shapes[i].tableId, expected[i].table);
            EXPECT_EQ(plan->shapes[i].color, expected[i].color);
            EXPECT_EQ(plan->shapes[i].text, byName ? expected[i].byName : expected[i].label);
        }
        // Index 2 is Window, fourth on the canvas: its type has to travel with it through the
        // reordering.
        EXPECT_EQ(plan->shapes[2].type, kShapeEllipse);
    }
    EXPECT_EQ(ReadTableLabel(*data_, window), "7");
    EXPECT_EQ(ReadTableLabel(*data_, lounge), "Lounge");
    EXPECT_EQ(ReadTableLabel(*data_, gone), "");
    EXPECT_FALSE(ReadFloorPlan(*data_, hall + 100));

    // A table edited onto another floor takes its shape along.
    const int garden = newFloor(1, "Garden");
    std::optional<RestaurantTable> t = ReadTable(*data_, window);
    // The edit starts from the stored settings, so the floor is the only thing that changes.
    TableSettings edited = SettingsOf(*t);
    edited.floor = garden;
    SaveTableSettings(*data_, edited);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ? AND ID = ?", {garden, window}), 1);
    // Six shapes were saved and one moved away, which leaves five, the deleted table's shape among
    // them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ?", {hall}), 5);
}

TEST_P(FloorPlansTest, ASaveThatFailsHalfwayKeepsTheOldPlanFloorAndTables) {
    const int hall = newFloor(1, "Hall");
    const int garden = newFloor(1, "Garden");
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 600, 400, 0x112233, {shape(0, 1, 1, 20, 20, window, 21), shape(1, 30, 1, 60, 20, -1, 22)}));
    // Terrace is put on Garden while the new plan below binds it to Hall, so a table move that
    // outlived the failed save would be visible.
    execSql(d(), "UPDATE tables SET Floor = ? WHERE ID = ?", {garden, terrace});
    // Both branches make the database itself refuse a row with colour 666, each in the way its
    // engine offers, so the save breaks inside its own writes.
    if (GetParam() == Engine::PostgreSQL)
        execSql(d(), "ALTER TABLE TablesLayout ADD CONSTRAINT refuse_666 CHECK (Color <> 666)");
    else
        execSql(d(), "CREATE TRIGGER refuse_666 BEFORE INSERT ON TablesLayout WHEN NEW.Color = 666 BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The refused shape comes last, behind two acceptable ones, so the failure strikes when part
    // of the new plan has already been written.
    const std::vector<PlanShape> canvas = {shape(0, 5, 5, 25, 25, terrace, 31), shape(0, 40, 5, 80, 25, -1, 32), shape(0, 90, 5, 120, 25, -1, 666)};
    EXPECT_THROW(SaveFloorPlan(*data_, hall, 800, 500, 0x445566, canvas), DbError);

    // Rows, size, colour and Terrace's floor must all be the old ones, which holds only if the
    // save changes them in one transaction.
    EXPECT_EQ(storedRows(hall), (std::vector<std::pair<int, int>>{{window, 21}, {-1, 22}}));
    const std::optional<Floor> f = ReadFloor(*data_, hall);
    EXPECT_EQ(f->width, 600);
    EXPECT_EQ(f->height, 400);
    EXPECT_EQ(f->color, 0x112233);
    EXPECT_EQ(tableFloor(terrace), garden);
}

TEST_P(FloorPlansTest, AFloorDeletedGoesWithItsPlanRowsOnly) {
    const int hall = newFloor(1, "Hall");
    const int garden = newFloor(1, "Garden");
    ASSERT_TRUE(SaveFloorPlan(*data_, hall, 500, 300, kColorBtnFace, {shape(0, 1, 1, 20, 20, window, 1), shape(0, 30, 1, 50, 20, -1, 2)}));
    ASSERT_TRUE(SaveFloorPlan(*data_, garden, 500, 300, kColorBtnFace, {shape(0, 1, 1, 20, 20, terrace, 3)}));
    EXPECT_TRUE(DeleteFloor(*data_, hall));
    EXPECT_FALSE(ReadFloor(*data_, hall));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ?", {hall}), 0);
    EXPECT_EQ(storedRows(garden), (std::vector<std::pair<int, int>>{{terrace, 3}}));
    // Deleting a floor removes the drawing, not the restaurant table that was bound to it.
    EXPECT_TRUE(ReadTable(*data_, window));
    EXPECT_FALSE(DeleteFloor(*data_, hall));

    // The editor then shows the next floor by name, else the one before, else none.
    const std::vector<Floor> floors{{1, "A"}, {2, "B"}, {3, "C"}};
    // Pairs of deleted floor and floor shown, with the deleted one still in the list. After 3, the
    // last, comes 2; an ID that is not in the list, such as 7, gives the first floor.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 2}, {7, 1}};
    for (const auto& [deleted, shown] : cases) EXPECT_EQ(FloorAfterDelete(floors, deleted), shown) << deleted;
    EXPECT_EQ(FloorAfterDelete({{4, "Only"}}, 4), 0);
}

TEST_P(FloorPlansTest, TwoDesksSavingOnePlanLeaveOneWholePlan) {
    const int hall = newFloor(1, "Hall");
    // Desk 0 draws three shapes, desk 1 five, each in its own colour; whatever runs when, every
    // plan anyone reads is one desk's whole plan.
    auto plan = [&](int desk) {
        std::vector<PlanShape> shapes;
        // Both desks bind their first shape to Window, so they compete for the same table row as
        // well as for the plan rows. Desk 0 draws in colour 100, desk 1 in 101.
        for (int i = 0; i < (desk == 0 ? 3 : 5); ++i) shapes.push_back(shape(0, i * 30, 0, i * 30 + 20, 20, i == 0 ? window : -1, 100 + desk));
        return shapes;
    };
    auto whole = [](const std::vector<std::pair<int, int>>& rows) {
        // The row count names the desk and the colour must agree. Two plans on top of each other
        // give eight rows, and a plan caught between delete and insert gives none; both count as
        // broken.
        if (rows.size() != 3 && rows.size() != 5) return false;
        const int color = rows.size() == 3 ? 100 : 101;
        for (const auto& r : rows)
            if (r.second != color) return false;
        return true;
    };
    QString failures[2];
    std::atomic<int> broken{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // A single save could easily miss the other desk's, so repeated rounds give the two many
        // chances to overlap.
        for (int round = 0; round < 25; ++round) {
            if (!SaveFloorPlan(data, hall, 500, 300, kColorBtnFace, plan(desk))) failures[desk] = "floor gone";
            std::vector<std::pair<int, int>> rows;
            // The plan read here may be the other desk's, saved in between; that is fine as long
            // as it is whole. No order is needed, since only count and colours are looked at.
            QSqlQuery q = execSql(data.database(), "SELECT ID, Color FROM TablesLayout WHERE Floor = ?", {hall});
            while (q.next()) rows.emplace_back(q.value(0).toInt(), q.value(1).toInt());
            if (!whole(rows)) ++broken;
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(broken.load(), 0);
    EXPECT_TRUE(whole(storedRows(hall)));
    EXPECT_EQ(tableFloor(window), hall);
}

VELDESK_INSTANTIATE_ENGINES(FloorPlansTest);

}  // namespace
