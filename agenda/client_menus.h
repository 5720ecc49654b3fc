#pragma once
// A member's week of day menus, chosen per fitness test out of the catalogue of ready-made menus
// (menuList with the lines of each menu in Menu), the lines of one day menu with its totals and
// energy split, and the grocery list of a test's week. The nutrition page, its printed sheets and
// the member web service all call these functions; what differs between them (the date the week
// is stored under, where a first week begins, the family dialog's choice) is a parameter.
// Every function runs on the data module's connection of the calling thread (TData::database()).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Message numbers of the menu part.
inline constexpr int kMsgTooFewMenus = 389;       // fewer than seven menus fit: no week made
inline constexpr int kMsgMenuWithoutLines = 374;  // a day menu without lines: its sheet prints empty

// --- Menu names -------------------------------------------------------------------------------

// A menu's name is its calorie group, a point and its menu ID ("1500.12"). The whole number
// before the first point (the whole text when there is none), 0 when that is not a number.
int GetIntegerPart(const QString& menuName);
// The whole number after the first point; 0 without a point or when that is not a number.
int GetFractionPart(const QString& menuName);

// --- Language ---------------------------------------------------------------------------------

// The languages the nutrition tables have name columns for; any other interface language reads
// the English ones.
enum class NutritionLanguage { English, Dutch, French, German };
NutritionLanguage NutritionLanguageOf(const QString& uiLanguage);
// The food name column of foods: DescriptionEnglish, DescriptionDutch, DescriptionFrench,
// Descriptiongerman.
QString FoodNameColumn(NutritionLanguage language);
// The name column of Foodsgroups and MasterGroupFood: English, Dutch, French, German.
QString GroupNameColumn(NutritionLanguage language);

// --- Choosing a week --------------------------------------------------------------------------

// What a week's menus must fit. An empty wish (nothing, or 0: no list holds 0) adds no condition.
struct WeekMenuFilter {
    int calGroup = 0;                     // the test's calorie group
    std::optional<int> composition;       // Type2 of the menu; the page's composition list index
    std::optional<int> type1, type3, type4;  // each matches any of the menu's Type1, Type3, Type4
};
// How a test's TYPECALCUL names the composition. The nutrition page stores its composition
// list's index + 1 (1 none chosen, 2..4 the three compositions, which are the menus' Type2 1..3);
// the web service stores the front-end's menu type as sent, the menus' Type2 itself.
enum class CompositionStored { ListIndexPlusOne, AsMenuType };
// The stored wishes of a test (KCALGROUP, TYPECALCUL, Type1, Type3, Type4); nothing when there is
// no test of that ID.
std::optional<WeekMenuFilter> WeekFilterOfTest(const TData& data, int testId, CompositionStored stored);

struct CatalogueMenu {
    int calGroup = 0;
    int id = 0;
    QString name;
};
// The menus a week of the member may be made of, by ID: those that fit the filter and that he did
// not get in a week stored under a date less than 70 days before `today` (a week of 69 days ago
// is left out, one of 70 days ago may come again).
std::vector<CatalogueMenu> SelectWeekMenus(const TData& data, const WeekMenuFilter& filter, int clientId, const QDate& today);

// Whether the member has no client-menu row at all, and how many he has (the page's menu count).
bool ClientHasNoMenus(const TData& data, int clientId);
int ShowClientMenuCount(const TData& data, int clientId);
// The family dialog's Select: the menu of weekday 1 of the chosen member's latest test (the
// highest test ID among his rows), where the new week begins; 0 when he has none.
int FamilyStartMenu(const TData& data, int clientId);
// The family dialog's choice: Medical prints two day sheets, the others seven (seven rows are
// stored in every case).
enum class FamilyChoice { Random = 0, Select = 1, Medical = 2 };
int MenuSheetDayCount(FamilyChoice choice);

// Where the first week of a member without any client menu begins.
enum class FirstWeekStart {
    // The nutrition page: at the first menu with ID >= the rotation counter's LastToday (the first
    // menu when none is), and LastToday moves to that ID + 7, so the day's next new member starts
    // further on.
    Rotation,
    // The web service: at the first menu with ID >= LastToday, the last menu when none is; the
    // counter is only read.
    RotationReadOnly,
};

struct TestWeekRequest {
    int testId = 0;           // mesures.ID; the member and his test number come from the test
    WeekMenuFilter filter;
    QDate storedDate;         // the Date of the seven rows: the page's today, the web's start date
    QDate today;              // the 70 days are counted back from here
    int familyStartMenu = 0;  // above 0: the week begins at the first menu with ID >= it (wrapping
                              // to the first), as the family dialog's Select asks
    FirstWeekStart firstWeek = FirstWeekStart::Rotation;
};

// One day of a test's week, as stored in clientmenus.
struct ClientMenuDay {
    int id = 0;
    int weekday = 0;  // 1..7
    QString menu;     // the menu's name
    int menuId = 0;
    QDate date;       // the week's date, the same on all seven days
    int testNo = 0;   // the member's test number (TESTID)
};

struct TestWeek {
    enum class Outcome {
        Made,         // seven rows were written
        Existing,     // the test had its week already; nothing was written
        TooFewMenus,  // fewer than seven menus fit: nothing was written (message 389, the web's "107")
        NoTest,       // no test of that ID: nothing was written
    };
    Outcome outcome = Outcome::NoTest;
    std::vector<ClientMenuDay> days;  // weekday order; empty unless Made or Existing
    int message = 0;                  // kMsgTooFewMenus for TooFewMenus
};

// The week of a test, made once: when the test has its client menus already, they are the week
// and nothing is written. Otherwise seven menus are chosen (SelectWeekMenus) and written as
// weekdays 1..7, starting at the family member's menu, at the rotation counter's for a member
// without menus, else at the first menu, each next day on the next menu and after the last back
// at the first. One transaction, which holds the test's row locked from before the check, so two
// requests for one week at once make one week; the counter's move is claimed in it. Throws
// DbError and writes nothing when a statement fails.
TestWeek MakeTestWeek(TData& data, const TestWeekRequest& request);
// The stored week of a test: per weekday its oldest row (a test printed twice before a week was
// made once has two), weekday order.
std::vector<ClientMenuDay> ReadTestWeek(const TData& data, int testId);

// --- A day menu -------------------------------------------------------------------------------

struct MenuLine {
    int idn = 0;  // the line's key
    int meal = 0;
    int prodId = 0;
    QString foodName;  // foods in the language's column; empty without a food row
    int qty = 0;
    QString unit;
    double prot = 0, carb = 0, cal = 0, fatt = 0;
};
enum class MenuLineOrder {
    Stored,  // calorie group, menu ID, then as stored (IDN): the web service's days
    ByMeal,  // meal, then as stored: the printed menu sheet
};
// The lines of the menu `menuId` of the calorie group. The sheet takes both from the menu's name
// (GetIntegerPart, GetFractionPart); the web service the calorie group from the name and the ID
// from the day's MenuID.
std::vector<MenuLine> ReadDayMenu(const TData& data, int calGroup, int menuId, const QString& uiLanguage, MenuLineOrder order);
// The lines of every day of a week in one statement, whatever the number of lines: per day, in the
// week's order, what ReadDayMenu gives for its menu (the calorie group from the menu's name, the
// ID from its MenuID) in the Stored order. A menu on two days gives both its lines.
std::vector<std::vector<MenuLine>> ReadWeekMenus(const TData& data, const std::vector<ClientMenuDay>& week, const QString& uiLanguage);

struct MenuTotals {
    double kcal = 0, protein = 0, carb = 0, fat = 0;
};
MenuTotals SumMenuLines(const std::vector<MenuLine>& lines);

// kcal per gram: protein and carbohydrate 4, fat 9 (the Atwater factors).
inline constexpr double kKcalPerGramProtein = 4;
inline constexpr double kKcalPerGramCarb = 4;
inline constexpr double kKcalPerGramFat = 9;

// The energy from protein, carbohydrate and fat of a day, each to one decimal, and each one's
// share of the day's kcal × 100 to one decimal; no shares for a day of 0 kcal.
struct EnergySplit {
    double protein = 0, carb = 0, fat = 0;
    std::optional<double> proteinPercent, carbPercent, fatPercent;
};
EnergySplit SplitMenuEnergy(const MenuTotals& totals);
// A line's kcal as a share of the day's × 100, to one decimal (150 of 1500: 10); nothing for a day
// of 0 kcal.
std::optional<double> KcalPercentOfTotal(double kcal, double totalKcal);

// The lines grouped into meals: a new meal begins at each line whose meal differs from the line
// before (meals 1, 1, 2, 1 make three).
struct MealGroup {
    int meal = 0;
    std::vector<MenuLine> lines;
};
std::vector<MealGroup> GroupLinesByMeal(const std::vector<MenuLine>& lines);
// The caption of meals 1..8 (2087..2094); 0 for any other meal.
int MealCaptionNumber(int meal);

// --- Grocery list -----------------------------------------------------------------------------

// One product of a week's grocery list: the amounts of every menu line of every day of the week
// summed per product master, food group and unit.
struct GroceryLine {
    int masterId = 0;
    int groupId = 0;
    QString groupName;    // Foodsgroups in the language's column
    QString productName;  // a master above 1000000 from MasterGroupFood, else from foods
    QString unit;
    qint64 quantity = 0;
};
// In food-group order; empty for a test without a week. One statement.
std::vector<GroceryLine> ReadGroceryList(const TData& data, int testId, const QString& uiLanguage);

// The lines grouped by food group: a new group begins at each line whose group name differs from
// the line before.
struct GroceryGroup {
    QString name;
    std::vector<GroceryLine> lines;
};
std::vector<GroceryGroup> GroupGroceryLines(const std::vector<GroceryLine>& lines);

}  // namespace vd
