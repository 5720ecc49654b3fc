// A member's week of menus per test (the choice, the rotation of first weeks, made once even when
// two requests come at once, nothing left of a failed week), a day menu's lines and a week's
// grocery list, on both engines; the plans of their reads on SQLite.
#include "agenda/client_menus.h"
#include "agenda/nutrition_tests.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kGroup = 1500;

class ClientMenusTest : public DataTest {
protected:
    // Read once per test, so stored dates and the 69 and 70 day limits are counted from one day
    // even when midnight passes.
    const QDate today = QDate::currentDate();

    // A catalogue menu "1500.<id>" with its types and one line.
    void menu(int id, int type1 = 0, int type2 = 0, int type3 = 0, int type4 = 0, int calGroup = kGroup) {
        execSql(d(), "INSERT INTO menuList (CalGroup, ID, Name, Type1, Type2, Type3, Type4) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {calGroup, id, QStringLiteral("%1.%2").arg(calGroup).arg(id), type1, type2, type3, type4});
    }
    void menus(int from, int to) {
        for (int id = from; id <= to; ++id) menu(id);
    }
    // Returns the row's ID, which clientmenus keeps as TestID; testNo is the member's own
    // numbering of tests.
    int test(int member, int testNo) {
        return insertRow(*data_, "mesures", {{"CLIID", member}, {"TESTID", testNo}, {"KCALGROUP", kGroup}}).toInt();
    }
    // A day the member got the menu in a week stored under `date`.
    void gotMenu(int member, int menuId, const QDate& date) {
        insertRow(*data_, "clientmenus", {{"ClientID", member}, {"TestID", 999}, {"Weekday", 1}, {"Menu", QString::number(menuId)},
                                          {"MenuID", menuId}, {"Date", date}});
    }
    void setLastToday(int value) {
        execSql(d(), "DELETE FROM Bodyfat");
        execSql(d(), "INSERT INTO Bodyfat (Today, LastToday) VALUES (?, ?)", {today, value});
    }
    // Stored date and today are the same here; tests that need them apart change storedDate
    // afterwards. familyStartMenu keeps its default, so the start follows from first.
    TestWeekRequest request(int testId, FirstWeekStart first = FirstWeekStart::Rotation) {
        TestWeekRequest r;
        r.testId = testId;
        r.filter.calGroup = kGroup;
        r.storedDate = today;
        r.today = today;
        r.firstWeek = first;
        return r;
    }
    static std::vector<int> menuIds(const std::vector<ClientMenuDay>& days) {
        std::vector<int> out;
        for (const ClientMenuDay& day : days) out.push_back(day.menuId);
        return out;
    }
    static std::vector<int> ids(const std::vector<CatalogueMenu>& menus) {
        std::vector<int> out;
        for (const CatalogueMenu& m : menus) out.push_back(m.id);
        return out;
    }
    int rowsOf(int testId) { return scalar(d(), "SELECT COUNT(*) FROM clientmenus WHERE TestID = ?", {testId}).toInt(); }
};

// The types are laid out so that a wish can be met in more than one column: menu 4 has 6 in Type1
// and menu 5 has 6 in Type3, and a type3 wish of 6 finds both. Two wishes must both be met, but
// not in the same column: 5 and 6 together leave menus 4 and 5. Composition is compared with Type2
// alone.
TEST_P(ClientMenusTest, TheSelectionKeepsTheMenusThatFitEveryWish) {
    // id, Type1, Type2 (composition), Type3, Type4
    menu(1, 5, 1, 0, 0);
    menu(2, 0, 1, 5, 0);
    menu(3, 0, 2, 0, 5);
    menu(4, 6, 1, 5, 0);
    menu(5, 7, 2, 6, 5);
    menu(6, 5, 1, 0, 0, 2000);  // another calorie group
    struct Case {
        const char* name;
        std::optional<int> composition, type1, type3, type4;
        std::vector<int> expected;
    } cases[] = {
        {"no wish", {}, {}, {}, {}, {1, 2, 3, 4, 5}},
        {"composition 1", 1, {}, {}, {}, {1, 2, 4}},
        {"composition 0 is no wish", 0, {}, {}, {}, {1, 2, 3, 4, 5}},
        {"type1 5 matches Type1, Type3 or Type4", {}, 5, {}, {}, {1, 2, 3, 4, 5}},
        {"type3 6", {}, {}, 6, {}, {4, 5}},
        {"type1 5 and type4 6", {}, 5, {}, 6, {4, 5}},
        {"composition 2, type1 7", 2, 7, {}, {}, {5}},
        {"type1 8 fits none", {}, 8, {}, {}, {}},
    };
    for (const Case& c : cases) {
        WeekMenuFilter f{kGroup, c.composition, c.type1, c.type3, c.type4};
        EXPECT_EQ(ids(SelectWeekMenus(*data_, f, 7, today)), c.expected) << c.name;
    }
    // A menu of a week stored 69 days ago stays out; one of 70 days ago may come again; another
    // member's weeks do not count.
    gotMenu(7, 1, today.addDays(-69));
    gotMenu(7, 2, today.addDays(-70));
    gotMenu(8, 3, today);
    EXPECT_EQ(ids(SelectWeekMenus(*data_, {kGroup, {}, {}, {}, {}}, 7, today)), (std::vector<int>{2, 3, 4, 5}));
}

// The same stored 2 means composition 1 for the page, which keeps a list index plus one, and 2 for
// the web, so the caller has to say in which way the value was stored.
TEST_P(ClientMenusTest, ThePageAndTheWebReadTheirStoredCompositionEachInItsOwnWay) {
    struct Case {
        int stored;
        CompositionStored how;
        std::optional<int> composition;
    };
    const Case cases[] = {
        {1, CompositionStored::ListIndexPlusOne, std::nullopt},  // the page's "none chosen"
        {2, CompositionStored::ListIndexPlusOne, 1},             // "60-20-20"
        {4, CompositionStored::ListIndexPlusOne, 3},             // "65-15-20"
        {2, CompositionStored::AsMenuType, 2},                   // the web's menu type as sent
    };
    for (const Case& c : cases) {
        const int id = insertRow(*data_, "mesures", {{"CLIID", 7}, {"TESTID", 1}, {"KCALGROUP", kGroup}, {"TYPECALCUL", c.stored}}).toInt();
        const std::optional<WeekMenuFilter> f = WeekFilterOfTest(*data_, id, c.how);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->composition, c.composition) << c.stored;
        EXPECT_EQ(f->calGroup, kGroup);
    }
}

// The refused request stores nothing and leaves the counter at 0, so the same test can be asked
// again once menu 7 exists and then gets its week.
TEST_P(ClientMenusTest, AWeekNeedsSevenMenusAndUsesSevenOnce) {
    menus(1, 6);
    const int t = test(7, 1);
    const TestWeek refused = MakeTestWeek(*data_, request(t));
    EXPECT_EQ(refused.outcome, TestWeek::Outcome::TooFewMenus);
    EXPECT_EQ(refused.message, kMsgTooFewMenus);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clientmenus").toInt(), 0);
    EXPECT_EQ(MenuRotationLastToday(*data_), 0);

    menu(7);
    const TestWeek week = MakeTestWeek(*data_, request(t));
    ASSERT_EQ(week.outcome, TestWeek::Outcome::Made);
    EXPECT_EQ(menuIds(week.days), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(week.days[i].weekday, i + 1);
        EXPECT_EQ(week.days[i].menu, QStringLiteral("1500.%1").arg(i + 1));
        EXPECT_EQ(week.days[i].date, today);
        EXPECT_EQ(week.days[i].testNo, 1);
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clientmenus WHERE ClientID = 7 AND TestID = ? AND Printed = 0", {t}).toInt(), 7);
    EXPECT_EQ(ShowClientMenuCount(*data_, 7), 7);
    EXPECT_FALSE(ClientHasNoMenus(*data_, 7));
    EXPECT_TRUE(ClientHasNoMenus(*data_, 8));
}

// The week begins at menu 8 of 10 and goes round: 8, 9, 10, then 1 to 4. FamilyStartMenu gives 0
// for a member without weeks, and afterwards the menu of the first weekday.
TEST_P(ClientMenusTest, AFamilyMembersMenuStartsTheWeekAndTheListWraps) {
    menus(1, 10);
    EXPECT_EQ(FamilyStartMenu(*data_, 7), 0);
    TestWeekRequest r = request(test(7, 1));
    r.familyStartMenu = 8;
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, r).days), (std::vector<int>{8, 9, 10, 1, 2, 3, 4}));
    // Weekday 1 of the member's latest test; a start above every ID begins at the first menu.
    EXPECT_EQ(FamilyStartMenu(*data_, 7), 8);
    r = request(test(9, 1));
    r.familyStartMenu = 11;
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, r).days), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The rotation counter is not the family's business.
    EXPECT_EQ(MenuRotationLastToday(*data_), 0);
}

// A first week starts at the counter and moves it on by seven: from 3 the days run 3 to 9 and the
// counter becomes 10, so the next new member takes 10, 11, 12 and wraps to 1.
TEST_P(ClientMenusTest, TheDaysNewMembersRotateThroughTheMenus) {
    menus(1, 12);
    setLastToday(3);
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(7, 1))).days), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(MenuRotationLastToday(*data_), 10);
    // The next new member begins at the first menu at or above 3 + 7.
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(8, 1))).days), (std::vector<int>{10, 11, 12, 1, 2, 3, 4}));
    EXPECT_EQ(MenuRotationLastToday(*data_), 17);
    // Above every menu: the first; a member who has menus already begins at the first menu and
    // leaves the counter alone.
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(9, 1))).days).front(), 1);
    // The counter becomes the start used plus 7, not the old value plus 7: 17 lay above all twelve
    // menus, the week began at 1, so 8 is stored rather than 24.
    EXPECT_EQ(MenuRotationLastToday(*data_), 8);
    // Moves the stored weeks out of the 70-day reach. Otherwise member 7's menus 3 to 9 would be
    // left out and five of the twelve would remain, too few for a week.
    execSql(d(), "UPDATE clientmenus SET \"date\" = ?", {today.addDays(-70)});
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(7, 2))).days), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(MenuRotationLastToday(*data_), 8);
}

TEST_P(ClientMenusTest, TheCounterRowIsMadeWhenThereIsNone) {
    menus(1, 8);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Bodyfat").toInt(), 0);
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(7, 1))).days).front(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Bodyfat").toInt(), 1);
    EXPECT_EQ(MenuRotationLastToday(*data_), 8);
}

// With RotationReadOnly a counter of 99 over ten menus begins at the last one, 10, and wraps; the
// Rotation start would begin at 1. The counter is read but not written, so 99 and later 4 are
// still there afterwards.
TEST_P(ClientMenusTest, TheWebServiceStartsAtTheLastMenuWhenTheCounterIsAboveEvery) {
    menus(1, 10);
    setLastToday(99);
    TestWeekRequest r = request(test(7, 1), FirstWeekStart::RotationReadOnly);
    r.storedDate = today.addDays(3);
    const TestWeek week = MakeTestWeek(*data_, r);
    EXPECT_EQ(menuIds(week.days), (std::vector<int>{10, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(week.days.front().date, today.addDays(3));
    EXPECT_EQ(MenuRotationLastToday(*data_), 99);
    setLastToday(4);
    EXPECT_EQ(menuIds(MakeTestWeek(*data_, request(test(8, 1), FirstWeekStart::RotationReadOnly)).days).front(), 4);
    EXPECT_EQ(MenuRotationLastToday(*data_), 4);
}

// A test that already has a week gets that week back with the outcome Existing. The changed date
// and start menu of the second request have no effect, and the row count stays 7.
TEST_P(ClientMenusTest, ATestsWeekIsMadeOnce) {
    menus(1, 20);
    const int t = test(7, 1);
    const TestWeek first = MakeTestWeek(*data_, request(t));
    ASSERT_EQ(first.outcome, TestWeek::Outcome::Made);
    TestWeekRequest again = request(t);
    again.storedDate = today.addDays(5);
    again.familyStartMenu = 15;
    const TestWeek second = MakeTestWeek(*data_, again);
    EXPECT_EQ(second.outcome, TestWeek::Outcome::Existing);
    EXPECT_EQ(menuIds(second.days), menuIds(first.days));
    EXPECT_EQ(second.days.front().date, today);
    EXPECT_EQ(rowsOf(t), 7);
    EXPECT_EQ(menuIds(ReadTestWeek(*data_, t)), menuIds(first.days));
    EXPECT_EQ(MakeTestWeek(*data_, request(t + 100)).outcome, TestWeek::Outcome::NoTest);
}

// Weekday 4 is refused by a trigger, so the week cannot be stored whole. The rows and the counter
// have to share one transaction: a commit in between could leave days behind, or a counter at 9
// instead of 2.
TEST_P(ClientMenusTest, AFailureInTheWeekLeavesNoRowAndNoCounterMove) {
    menus(1, 10);
    setLastToday(2);
    if (data_->dialect().isPostgres()) {
        // Postgres needs a trigger function, and a BEFORE trigger has to return NEW for the other
        // weekdays, or their rows would be skipped without an error.
        execSql(d(), "CREATE OR REPLACE FUNCTION refuse_day() RETURNS trigger AS $$ BEGIN "
                     "IF NEW.weekday = 4 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_day BEFORE INSERT ON clientmenus FOR EACH ROW EXECUTE FUNCTION refuse_day()");
    } else {
        // SQLite takes the condition in WHEN and raises from the body. ABORT undoes the statement
        // at hand, not the transaction around it, so undoing earlier statements is still left to
        // the code under test.
        execSql(d(), "CREATE TRIGGER refuse_day BEFORE INSERT ON clientmenus WHEN NEW.Weekday = 4 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    const int t = test(7, 1);
    EXPECT_THROW(MakeTestWeek(*data_, request(t)), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clientmenus").toInt(), 0);
    EXPECT_EQ(MenuRotationLastToday(*data_), 2);
}

// Both desks walk the same list in the same order, so they can meet on the same test. For each
// test one request makes the week and the other must get those days back, which gives ten Made out
// of twenty requests.
TEST_P(ClientMenusTest, TwoRequestsForOneWeekAtOnceMakeOneWeek) {
    // Two desks ask for the same ten weeks, one after the other, at once.
    menus(1, 20);
    std::vector<int> tests;
    for (int member = 1; member <= 10; ++member) tests.push_back(test(member, 1));
    QString failures[2];
    std::atomic<int> made{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int t : tests) {
            const TestWeek w = MakeTestWeek(data, request(t, desk == 0 ? FirstWeekStart::Rotation : FirstWeekStart::RotationReadOnly));
            if (w.outcome == TestWeek::Outcome::Made) ++made;
            if (w.days.size() != 7) failures[desk] = QStringLiteral("a week of %1 days").arg(w.days.size());
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(made.load(), 10);
    for (int t : tests) EXPECT_EQ(rowsOf(t), 7) << t;
}

// With 200 menus the twenty starts 1, 8 and so on up to 134 never wrap, so a start that appears
// twice would mean that two requests used the same counter value.
TEST_P(ClientMenusTest, NewMembersFirstWeeksAtOnceStartAtDifferentMenus) {
    // Two desks make the first weeks of ten new members each, at once.
    menus(1, 200);
    setLastToday(1);
    std::vector<int> tests[2];
    for (int member = 1; member <= 20; ++member) tests[member % 2].push_back(test(member, 1));
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int t : tests[desk]) MakeTestWeek(data, request(t));
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    std::vector<int> starts;
    // Sorted, because which desk takes which start is not fixed; the set of starts is.
    QSqlQuery q = execSql(d(), "SELECT MenuID FROM clientmenus WHERE Weekday = 1 ORDER BY MenuID");
    while (q.next()) starts.push_back(q.value(0).toInt());
    std::vector<int> expected;
    for (int k = 0; k < 20; ++k) expected.push_back(1 + 7 * k);
    EXPECT_EQ(starts, expected);
    // 1 + 20 * 7: no step of the counter was lost.
    EXPECT_EQ(MenuRotationLastToday(*data_), 141);
}

// A day menu of four lines in two meals, the lines stored out of meal order.
class DayMenuTest : public ClientMenusTest {
protected:
    void SetUp() override {
        ClientMenusTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would still run for a skipped test.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO foods (ID, DescriptionEnglish, DescriptionDutch, Descriptiongerman) VALUES "
                     "(1, 'Bread', 'Brood', 'Brot'), (2, 'Milk', 'Melk', 'Milch')");
        line(12, 2, 2, 200, "ml", 6, 10, 120, 4);
        line(12, 1, 1, 100, "g", 8, 45, 240, 2);
        line(12, 1, 3, 50, "g", 1, 1, 10, 0);  // a food the catalogue does not hold
        line(12, 2, 2, 100, "ml", 3, 5, 60, 2);
        line(13, 1, 1, 10, "g", 0, 0, 0, 0);  // another menu
    }
    void line(int id, int meal, int prod, int qty, const char* unit, double prot, double carb, double cal, double fatt) {
        execSql(d(), "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit, Prot, Carb, Cal, Fatt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {kGroup, id, meal, prod, qty, unit, prot, carb, cal, fatt});
    }
};

// Stored gives the order of insertion; ByMeal sorts on the meal and here keeps the stored order
// within it, so bread stays ahead of the unknown food. The line whose food is not in the catalogue
// stays in, with an empty name.
TEST_P(DayMenuTest, TheLinesComeInTheOrderEachCallerShowsThemNamedInTheLanguage) {
    const std::vector<MenuLine> stored = ReadDayMenu(*data_, kGroup, 12, "Dutch", MenuLineOrder::Stored);
    ASSERT_EQ(stored.size(), 4u);
    std::vector<int> meals;
    QStringList names;
    for (const MenuLine& l : stored) meals.push_back(l.meal), names << l.foodName;
    EXPECT_EQ(meals, (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(names, (QStringList{"Melk", "Brood", "", "Melk"}));
    // Lines are grouped by runs: 2, then 1 and 1, then 2 again. Meal 2 makes two groups, so a
    // caller who wants one group a meal must read ByMeal.
    EXPECT_EQ(GroupLinesByMeal(stored).size(), 3u);

    const std::vector<MenuLine> sheet = ReadDayMenu(*data_, kGroup, 12, "German", MenuLineOrder::ByMeal);
    meals.clear();
    names.clear();
    for (const MenuLine& l : sheet) meals.push_back(l.meal), names << l.foodName;
    EXPECT_EQ(meals, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(names, (QStringList{"Brot", "", "Milch", "Milch"}));
    EXPECT_EQ(sheet[0].qty, 100);
    EXPECT_EQ(sheet[0].unit, "g");
    // A language without a column of its own, or text that is no language, reads English.
    EXPECT_EQ(ReadDayMenu(*data_, kGroup, 12, "Greek", MenuLineOrder::ByMeal)[0].foodName, "Bread");
    EXPECT_EQ(ReadDayMenu(*data_, kGroup, 12, "x; DROP TABLE foods", MenuLineOrder::ByMeal)[0].foodName, "Bread");

    // 240 + 10 + 120 + 60 kcal: the line without a catalogue food counts too, as the figures come
    // from the menu line, not from foods.
    const MenuTotals t = SumMenuLines(sheet);
    EXPECT_DOUBLE_EQ(t.kcal, 430);
    EXPECT_DOUBLE_EQ(t.protein, 18);
    EXPECT_DOUBLE_EQ(t.fat, 8);
    EXPECT_TRUE(ReadDayMenu(*data_, kGroup, 99, "English", MenuLineOrder::Stored).empty());
}

TEST_P(DayMenuTest, AWeeksDaysAreReadInOneStatementAsEachDayAlone) {
    // Another calorie group's menu 12, a menu on two days, a menu without lines.
    line(12, 1, 2, 30, "ml", 1, 1, 20, 1);
    // line() writes under kGroup, so the row just added, the one with the highest IDN, is moved to
    // group 1600. That gives this group a menu 12 of its own.
    execSql(d(), "UPDATE Menu SET CalGroup = 1600 WHERE IDN = (SELECT MAX(IDN) FROM Menu)");
    std::vector<ClientMenuDay> week;
    // The calorie group is taken from the integer part of the menu name, so 1500.12 and 1600.12
    // share the ID 12 and must stay apart. 1500.12 comes twice, on the first and the fourth day.
    for (const auto& [name, id] : std::vector<std::pair<QString, int>>{{"1500.12", 12}, {"1500.13", 13}, {"1600.12", 12}, {"1500.12", 12}, {"1500.99", 99}})
        week.push_back({0, int(week.size()) + 1, name, id, QDate(2024, 3, 1), 1});
    // Counted as a difference, and before the loop below, whose ReadDayMenu calls add statements
    // of their own.
    const qint64 before = statementCounts(d().connectionName()).executed;
    const std::vector<std::vector<MenuLine>> days = ReadWeekMenus(*data_, week, "Dutch");
    EXPECT_EQ(statementCounts(d().connectionName()).executed - before, 1);
    ASSERT_EQ(days.size(), week.size());
    for (std::size_t i = 0; i < week.size(); ++i) {
        const std::vector<MenuLine> alone = ReadDayMenu(*data_, GetIntegerPart(week[i].menu), week[i].menuId, "Dutch", MenuLineOrder::Stored);
        ASSERT_EQ(days[i].size(), alone.size()) << i;
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(days[i][k].idn, alone[k].idn) << i;
            EXPECT_EQ(days[i][k].foodName, alone[k].foodName) << i;
            EXPECT_DOUBLE_EQ(days[i][k].cal, alone[k].cal) << i;
        }
    }
    EXPECT_EQ(days[0].size(), 4u);
    // Matching on the ID alone would give five lines here.
    EXPECT_EQ(days[2].size(), 1u);
    EXPECT_TRUE(days[4].empty());
    EXPECT_TRUE(ReadWeekMenus(*data_, {}, "Dutch").empty());
}

// A week's groceries: foods under their master, one named by a master group.
class GroceryTest : public ClientMenusTest {
protected:
    void SetUp() override {
        ClientMenusTest::SetUp();
        if (IsSkipped()) return;
        // Food 4 has no row here. It is bought under master 1, so its amount appears under the
        // name of food 1.
        execSql(d(), "INSERT INTO foods (ID, DescriptionEnglish, DescriptionDutch) VALUES (1, 'Bread', 'Brood'), (2, 'Milk', 'Melk'), "
                     "(3, 'Apple', 'Appel')");
        execSql(d(), "INSERT INTO Foodsgroups (ID, English, Dutch) VALUES (1, 'Bakery', 'Bakker'), (2, 'Dairy', 'Zuivel')");
        // A master ID that is a food's ID takes its name from foods; 1000005 is no food, so its
        // name comes from this table.
        execSql(d(), "INSERT INTO MasterGroupFood (MasterID, English, Dutch) VALUES (1000005, 'Fruit', 'Fruit NL')");
        // Foods 1 and 4 are both bought as bread; food 3 as the master group fruit.
        execSql(d(), "INSERT INTO Masters (ID, MasterID, GroupID) VALUES (1, 1, 1), (4, 1, 1), (2, 2, 2), (3, 1000005, 2)");
        menus(1, 7);
        menuLine(1, 1, 100, "g");
        menuLine(1, 4, 50, "g");
        menuLine(1, 2, 200, "ml");
        menuLine(2, 3, 1, "pc");
        menuLine(2, 2, 100, "ml");
    }
    void menuLine(int id, int prod, int qty, const char* unit) {
        execSql(d(), "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit) VALUES (?, ?, 1, ?, ?, ?)", {kGroup, id, prod, qty, unit});
    }
};

// Lines are summed per master, not per food: foods 1 and 4 share master 1, so a day of menu 1 adds
// 100 + 50 g of bread. Milk comes from two menus: 200 ml on each of two days and 100 ml once, 500
// in all.
TEST_P(GroceryTest, TheWeeksLinesAreSummedPerMasterAndGroupedByFoodGroup) {
    const int t = test(7, 1);
    EXPECT_TRUE(ReadGroceryList(*data_, t, "English").empty());
    // Menu 1 serves two days of the week.
    TestWeekRequest r = request(t);
    r.familyStartMenu = 7;  // 7, 1, 2, 3, 4, 5, 6
    ASSERT_EQ(MakeTestWeek(*data_, r).outcome, TestWeek::Outcome::Made);
    // Weekday 5 held menu 4, which has no lines; it becomes a second day of menu 1 next to weekday
    // 2. Name and ID are changed together, so the row still describes one menu.
    execSql(d(), "UPDATE clientmenus SET Menu = '1500.1', MenuID = 1 WHERE Weekday = 5");

    const std::vector<GroceryLine> lines = ReadGroceryList(*data_, t, "Dutch");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].groupName, "Bakker");
    EXPECT_EQ(lines[0].productName, "Brood");
    EXPECT_EQ(lines[0].quantity, 2 * (100 + 50));
    EXPECT_EQ(lines[0].unit, "g");
    EXPECT_EQ(lines[1].productName, "Melk");
    EXPECT_EQ(lines[1].quantity, 2 * 200 + 100);
    EXPECT_EQ(lines[2].masterId, 1000005);
    EXPECT_EQ(lines[2].productName, "Fruit NL");
    EXPECT_EQ(lines[2].quantity, 1);

    const std::vector<GroceryGroup> groups = GroupGroceryLines(lines);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Bakker");
    EXPECT_EQ(groups[1].name, "Zuivel");
    EXPECT_EQ(groups[1].lines.size(), 2u);
    EXPECT_EQ(ReadGroceryList(*data_, t, "Spanish")[2].productName, "Fruit");
}

VELDESK_INSTANTIATE_ENGINES(ClientMenusTest);
VELDESK_INSTANTIATE_ENGINES(DayMenuTest);
VELDESK_INSTANTIATE_ENGINES(GroceryTest);

// The week's choice, a day menu and the grocery list on a club of many members' weeks: none reads
// a whole menu or client-menu table.
class ClientMenusQueryPlanTest : public SqlitePlanTest {
protected:
    // The fills agree with each other: clientmenus has 56 rows a member, eight weeks of seven
    // days, so test 616 is the last of member 77, whom the test below asks for. In Menu twelve
    // rows in a row make one menu, and every fifth food has a master above a million, named in
    // MasterGroupFood.
    std::vector<const char*> fills() const override {
        return {
            // Forty calorie groups of fifty menus, each of twelve lines of forty foods.
            "INSERT INTO menuList (CalGroup, ID, Name, Type1, Type2, Type3, Type4) "
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 1999) "
            "SELECT 1000 + 50 * (x / 50), 1 + x % 50, (1000 + 50 * (x / 50)) || '.' || (1 + x % 50), x % 4, 1 + x % 3, x % 5, x % 6 FROM n",
            "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit, Prot, Carb, Cal, Fatt) "
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 23999) "
            "SELECT 1000 + 50 * ((x / 12) / 50), 1 + (x / 12) % 50, 1 + x % 6, 1 + x % 40, 10, 'g', 1, 2, 30, 1 FROM n",
            "INSERT INTO foods (ID, DescriptionEnglish) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) "
            "SELECT x, 'Food ' || x FROM n",
            "INSERT INTO Masters (ID, MasterID, GroupID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) "
            "SELECT x, CASE WHEN x % 5 = 0 THEN 1000000 + x ELSE x END, 1 + x % 8 FROM n",
            "INSERT INTO Foodsgroups (ID, English) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8) "
            "SELECT x, 'Group ' || x FROM n",
            "INSERT INTO MasterGroupFood (MasterID, English) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8) "
            "SELECT 1000000 + 5 * x, 'Master ' || x FROM n",
            // Five thousand members with eight weeks each.
            "INSERT INTO clientmenus (ClientID, TestID, Weekday, Menu, MenuID, \"date\", TestNo, Printed) "
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 279999) "
            "SELECT 1 + x / 56, 1 + x / 7, 1 + x % 7, '1500.' || (1 + x % 50), 1 + x % 50, date('2024-01-01', ((x / 7) % 400) || ' days'), "
            "1 + (x / 7) % 8, 0 FROM n",
        };
    }
    // The word boundaries keep Menu from matching inside menuList; statements that name none of
    // the three tables are left out of the plans.
    bool keep(const QString& sql) const override {
        return sql.contains(QRegularExpression(QStringLiteral("\\b(clientmenus|Menu|menuList)\\b"), QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_P(ClientMenusQueryPlanTest, TheWeekTheDayMenuAndTheGroceriesReadByIndex) {
    SelectWeekMenus(*data_, {1500, 2, 1, 3, {}}, 77, QDate(2024, 6, 1));
    ClientHasNoMenus(*data_, 77);
    ShowClientMenuCount(*data_, 77);
    FamilyStartMenu(*data_, 77);
    ReadTestWeek(*data_, 616);
    ReadDayMenu(*data_, 1500, 12, "English", MenuLineOrder::Stored);
    ReadDayMenu(*data_, 1500, 12, "English", MenuLineOrder::ByMeal);
    // The inner read supplies a stored week, so ReadWeekMenus has seven days to look up and its
    // statement is among those recorded.
    ReadWeekMenus(*data_, ReadTestWeek(*data_, 616), "English");
    ReadGroceryList(*data_, 616, "English");
    // Without recorded statements the checks below would find nothing and pass, so a minimum is
    // asked first.
    ASSERT_GE(seen_->size(), 8u);
    const std::vector<StatementPlan> plans = seen_->plans(d(), false);
    // SQLite's plan names a table by its alias, so the aliases c, m and ml are looked for along
    // with the table names.
    const QStringList found = fullScans(plans, QStringLiteral("clientmenus|Menu|menuList|c|m|ml"));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // Nor an index made for the statement, which reads the whole table first.
    QStringList lines;
    for (const StatementPlan& p : plans) lines << p.lines;
    EXPECT_TRUE(lines.filter(QStringLiteral("AUTOMATIC")).isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ClientMenusQueryPlanTest);

}  // namespace
