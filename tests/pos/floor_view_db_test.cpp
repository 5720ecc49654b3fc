// The register's floor view without its window: 16 floor buttons at most, each table's state
// read for the whole floor in one statement, the label, open amount and start time painted where
// they belong, the click and key rules (nothing without a staff user; pay, then a click opens
// the table; a right click opens only a table with an open bill) and the close question.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "pos/floor_plans.h"
#include "pos/floor_view.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

using A = FloorViewAction;

class FloorViewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO tables (POS, Name, Number, Guest, MEMBER) VALUES (1, 'Window', 1, ?, ?), (1, 'Door', 2, ?, ?), "
                     "(1, 'Bar', 0, ?, ?)",
                {false, false, false, false, false, false});
        window = tableId("Window");
        door = tableId("Door");
        bar = tableId("Bar");
        // Window has an open bill since 19:05; Bar one of 0.00 (still open); Door none.
        execSql(d(), "UPDATE tables SET OpenedAmount = 12.5, Startdate = ?, StartTime = ? WHERE ID = ?", {QDate(2026, 12, 30), QTime(19, 5, 42), window});
        execSql(d(), "UPDATE tables SET OpenedAmount = 0, Startdate = ?, StartTime = ? WHERE ID = ?", {QDate(2026, 12, 30), QTime(8, 0), bar});
        hall = AddFloor(*data_, 1, "Hall").floorId;
        PlanShape s;
        s.x1 = 100, s.y1 = 40, s.x2 = 180, s.y2 = 100, s.tableId = window;
        PlanShape t = s;
        t.x1 = 200, t.x2 = 260, t.tableId = door;
        PlanShape u = s;
        u.y1 = 150, u.y2 = 191, u.tableId = bar;
        PlanShape free = s;
        free.x1 = 300, free.x2 = 340, free.tableId = -1;
        ASSERT_TRUE(SaveFloorPlan(*data_, hall, 500, 300, kColorBtnFace, {s, t, u, free}));
    }
    int tableId(const char* name) { return scalar(d(), "SELECT ID FROM tables WHERE Name = ?", {name}).toInt(); }
    int window = 0, door = 0, bar = 0, hall = 0;
};

TEST_P(FloorViewTest, SeventeenFloorsGiveSixteenButtonsByName) {
    for (int i = 2; i <= 16; ++i) AddFloor(*data_, 1, QStringLiteral("Floor %1").arg(i, 2, 10, QLatin1Char('0')));
    // The 17th floor came from elsewhere (the floor editor refuses it): still only 16 buttons.
    execSql(d(), "INSERT INTO Floors (Name, Color, Height, Width, Pos) VALUES ('Annex', 0, 300, 500, 1), ('Other', 0, 300, 500, 2)");
    const std::vector<FloorButton> buttons = ReadFloorButtons(*data_, 1);
    ASSERT_EQ(buttons.size(), 16u);
    EXPECT_EQ(buttons.front().name, "Annex");
    EXPECT_EQ(buttons[1].name, "Floor 02");
    EXPECT_EQ(buttons.back().name, "Floor 16");  // Hall is the 17th by name
    EXPECT_TRUE(ReadFloorButtons(*data_, 3).empty());
    // No floor: an empty plan on the button face colour.
    const FloorPlan none = ReadFloorViewPlan(*data_, 0, false);
    EXPECT_TRUE(none.shapes.empty());
    EXPECT_EQ(none.floor.color, kColorBtnFace);
}

TEST_P(FloorViewTest, EachTablesStateIsReadForTheWholeFloorInOneStatement) {
    const QString connection = d().connectionName();
    qint64 before = statementCounts(connection).executed;
    std::map<int, FloorTableState> states = ReadFloorTableStates(*data_, hall);
    EXPECT_EQ(statementCounts(connection).executed - before, 1);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[window].openedAmount, Money::fromDouble(12.5));
    EXPECT_EQ(states[window].startTime, QTime(19, 5, 42));
    EXPECT_FALSE(states[door].open());
    EXPECT_TRUE(states[bar].open());

    // Eighty tables on one floor: still one statement.
    std::vector<PlanShape> many;
    for (int i = 0; i < 80; ++i) {
        execSql(d(), "INSERT INTO tables (POS, Name, Number, Guest, MEMBER, OpenedAmount) VALUES (1, ?, ?, ?, ?, ?)",
                {QStringLiteral("T%1").arg(i), 100 + i, false, false, i % 2 ? QVariant(5.0) : QVariant()});
        PlanShape s;
        s.tableId = tableId(qPrintable(QStringLiteral("T%1").arg(i)));
        many.push_back(s);
    }
    const int big = AddFloor(*data_, 1, "Big").floorId;
    ASSERT_TRUE(SaveFloorPlan(*data_, big, 500, 300, kColorBtnFace, many));
    before = statementCounts(connection).executed;
    states = ReadFloorTableStates(*data_, big);
    EXPECT_EQ(statementCounts(connection).executed - before, 1);
    EXPECT_EQ(states.size(), 80u);
}

TEST_P(FloorViewTest, TheViewPaintsLabelsOpenAmountsAndStartTimesWhereTheyBelong) {
    using K = FloorPaintText::Kind;
    struct Case {
        bool names, amounts;
        std::vector<std::tuple<K, int, int, QString>> texts;
    };
    const QString amount = FormatMoney(Money::fromDouble(12.5));
    const QString zero = FormatMoney(Money());
    const Case cases[] = {
        {false, true, {{K::Label, 110, 44, "1"}, {K::OpenAmount, 140, 70, amount}, {K::StartTime, 110, 88, "19:05"},
                       {K::Label, 210, 44, "2"},
                       {K::Label, 110, 154, "Bar"}, {K::OpenAmount, 140, 170, zero}, {K::StartTime, 110, 179, "08:00"}}},
        // ShowTabOpenAm off: the start time alone; showtabnames: names even where numbers are.
        {true, false, {{K::Label, 110, 44, "Window"}, {K::StartTime, 110, 88, "19:05"},
                       {K::Label, 210, 44, "Door"},
                       {K::Label, 110, 154, "Bar"}, {K::StartTime, 110, 179, "08:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names ? "names" : "numbers");
        const FloorPlan plan = ReadFloorViewPlan(*data_, hall, c.names);
        const std::vector<FloorPaintText> texts = FloorPlanTexts(plan, ReadFloorTableStates(*data_, hall), c.amounts);
        ASSERT_EQ(texts.size(), c.texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(texts[i].kind, std::get<0>(c.texts[i]));
            EXPECT_EQ(texts[i].at, QPoint(std::get<1>(c.texts[i]), std::get<2>(c.texts[i])));
            EXPECT_EQ(texts[i].text, std::get<3>(c.texts[i]));
        }
    }
    // A table deleted since the plan was saved keeps its shape, unlabelled and without state.
    execSql(d(), "DELETE FROM tables WHERE ID = ?", {window});
    const std::vector<FloorPaintText> after = FloorPlanTexts(ReadFloorViewPlan(*data_, hall, false), ReadFloorTableStates(*data_, hall), true);
    EXPECT_EQ(after.front().text, "2");
    EXPECT_EQ(ReadFloorViewPlan(*data_, hall, false).shapes.size(), 4u);
}

TEST_P(FloorViewTest, ClicksAndKeysFollowTheStaffUserThePayModeAndTheTablesBill) {
    enum Event { Click, Right, Pay, Guest };
    struct Case {
        const char* what;
        const char* user;
        bool payMode;
        Event event;
        std::optional<int> key;  // the shape's Key; none on empty canvas
        FloorViewStep step;
        int selected;
        bool payAfter, guestAfter;
    };
    const int gone = bar + 100;
    // Every case starts on table 5 in guest mode.
    const Case cases[] = {
        {"no staff user: a click", "  ", false, Click, window, {}, 5, false, true},
        {"no staff user: a right click on an open table", "", false, Right, window, {}, 5, false, true},
        {"no staff user: pay", "", false, Pay, std::nullopt, {}, 5, false, true},
        {"no staff user: guest", " ", true, Guest, std::nullopt, {}, 5, true, true},
        {"a click on empty canvas", "Anna", false, Click, std::nullopt, {}, 5, false, true},
        {"a click opens the register", "Anna", false, Click, door, {A::OpenRegister, door}, door, false, false},
        {"pay, then a click opens the table", "Anna", true, Click, door, {A::OpenTable, door}, door, false, false},
        {"a click on a shape without table", "Anna", true, Click, -1, {}, -1, true, false},
        {"a click on a table that is gone", "Anna", false, Click, gone, {}, gone, false, false},
        {"a right click on an open bill", "Anna", false, Right, window, {A::OpenTable, window}, window, false, false},
        {"a right click on a bill of 0.00", "Anna", false, Right, bar, {A::OpenTable, bar}, bar, false, false},
        {"a right click without a bill repaints", "Anna", false, Right, door, {A::Repaint, 0}, door, false, false},
        {"a right click on no table repaints", "Anna", true, Right, -1, {A::Repaint, 0}, -1, true, false},
        {"the pay key", "Anna", false, Pay, std::nullopt, {}, 5, true, true},
        {"the guest key", "Anna", false, Guest, std::nullopt, {A::OpenRegister, 0}, 0, false, true},
        {"the guest key in pay mode", "Anna", true, Guest, std::nullopt, {A::OpenTable, 0}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloorViewClicks view(*data_);
        view.setStaffUser(QString::fromUtf8(c.user));
        view.SelectedTableID = 5;
        view.PayMode = c.payMode;
        view.GuestMode = true;
        FloorViewStep step;
        switch (c.event) {
        case Click: step = view.click(c.key); break;
        case Right: step = view.rightClick(c.key); break;
        case Pay: step = view.pay(); break;
        case Guest: step = view.guest(); break;
        }
        EXPECT_EQ(step.action, c.step.action);
        EXPECT_EQ(step.tableId, c.step.tableId);
        EXPECT_EQ(view.SelectedTableID, c.selected);
        EXPECT_EQ(view.PayMode, c.payAfter);
        EXPECT_EQ(view.GuestMode, c.guestAfter);
    }

    // Pay, then a click opens the table's screen; the next click the register on that table,
    // which takes the guest mode once.
    FloorViewClicks view(*data_);
    view.setStaffUser("Anna");
    view.pay();
    EXPECT_EQ(view.click(window), (FloorViewStep{A::OpenTable, window}));
    EXPECT_FALSE(view.PayMode);
    EXPECT_EQ(view.click(window), (FloorViewStep{A::OpenRegister, window}));
    EXPECT_EQ(view.SelectedTableID, window);
    // The register's table key: the chosen table without the screen; after the guest key the
    // screen on no table, once.
    EXPECT_EQ(TakeFloorTableKeyChoice(&view).tableId, window);
    EXPECT_FALSE(TakeFloorTableKeyChoice(&view).showScreen);
    view.guest();
    const FloorTableKeyChoice guest = TakeFloorTableKeyChoice(&view);
    EXPECT_EQ(guest.tableId, 0);
    EXPECT_TRUE(guest.showScreen);
    EXPECT_FALSE(view.GuestMode);
    EXPECT_TRUE(TakeFloorTableKeyChoice(nullptr).showScreen);
    view.guest();
    EXPECT_TRUE(view.takeGuestMode());
    EXPECT_FALSE(view.takeGuestMode());

    // The table screen the view opens: no add key, the register's staff, client and day.
    FloorViewRegister reg{"Anna", 1234, 5, QDateTime(QDate(2026, 12, 30), QTime(20, 0)), 1, true};
    const TableScreen::Args args = FloorTableScreenArgs(reg, window);
    EXPECT_FALSE(args.showAddButton);
    EXPECT_EQ(args.tableId, window);
    EXPECT_EQ(args.waiterName, "Anna");
    EXPECT_EQ(args.waiterNo, 5);
    EXPECT_EQ(args.clientNo, 1234);
    EXPECT_EQ(args.pos, 1);
}

TEST_P(FloorViewTest, ClosingWithOpenRestaurantLinesAsksAndNoKeepsTheView) {
    std::vector<int> asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](int message) {
            asked.push_back(message);
            return yes;
        };
    };
    EXPECT_TRUE(FloorViewMayClose(*data_, 1, answer(false)));
    EXPECT_TRUE(asked.empty());
    // A line of another point of sale, or one on no table, does not count.
    execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductName, Amount, PriceInclVAT) VALUES (2, ?, 'Cola', 1, 2.5), (1, 0, 'Cola', 1, 2.5)", {door});
    EXPECT_TRUE(FloorViewMayClose(*data_, 1, answer(false)));
    EXPECT_TRUE(asked.empty());
    execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductName, Amount, PriceInclVAT) VALUES (1, ?, 'Cola', 1, 2.5)", {window});
    EXPECT_FALSE(FloorViewMayClose(*data_, 1, answer(false)));
    EXPECT_TRUE(FloorViewMayClose(*data_, 1, answer(true)));
    EXPECT_EQ(asked, (std::vector<int>{kMsgCloseWithOpenTables, kMsgCloseWithOpenTables}));
}

VELDESK_INSTANTIATE_ENGINES(FloorViewTest);

}  // namespace
