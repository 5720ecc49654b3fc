/*
 * Chooses, stores and reads back a member's week of day menus, and works out the food lines,
 * energy figures and grocery list that belong to it. MakeTestWeek takes its candidates from
 * SelectWeekMenus, picks seven in ID order and writes them as clientmenus rows under a test;
 * ReadTestWeek returns them. Those days feed ReadWeekMenus, while ReadGroceryList starts from the
 * test's ID. The grouping functions compare neighbouring lines only, so they depend on the sort
 * order of the reads before them.
 */
#include "agenda/client_menus.h"

#include "agenda/nutrition_tests.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace vd {

namespace cm = tbl::clientmenus;

namespace {

// How often a first week chooses again after another desk moved the rotation counter first; each
// loss means that desk's week was written, so running out takes that many new members at once.
constexpr int kRotationTries = 50;

// The whole number a text forms, 0 when it forms none.
int wholeNumberOf(const QString& text) {
    // The text must be a number as a whole: "12a", an empty text or a value too large for an int
    // gives 0.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A wish that adds a condition: given and not 0 (no list holds 0).
bool wished(const std::optional<int>& wish) { return wish.has_value() && *wish != 0; }

// A stored 0 and an absent value both come out as no wish, so a filter read from a test holds no
// zeros.
std::optional<int> wishOf(const QVariant& stored) {
    const std::optional<int> v = storedInt(stored);
    if (v && *v == 0) return std::nullopt;
    return v;
}

// The position of the first ID at or above `from` (the IDs ascending); nothing when none is.
std::optional<std::size_t> firstAtOrAbove(const std::vector<CatalogueMenu>& menus, int from) {
    // Relies on SelectWeekMenus ordering by ID. With IDs 3, 8 and 12, a `from` of 5 gives position
    // 1, and 13 gives nothing.
    for (std::size_t i = 0; i < menus.size(); ++i)
        if (menus[i].id >= from) return i;
    return std::nullopt;
}

ClientMenuDay dayOf(const QSqlQuery& q) {
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(),
            storedDate(q.value(4)), q.value(5).toInt()};
}

// dayOf reads these columns by position, so a change of order here needs the same change there.
const QString kWeekColumns = QStringLiteral("ID, Weekday, Menu, MenuID, \"date\", TestNo");

}  // namespace

// --- Menu names -------------------------------------------------------------------------------

int GetIntegerPart(const QString& menuName) {
    // "1500.03" gives 1500, and a name without a point is read whole. ReadWeekMenus uses the
    // result as the calorie group of a stored day.
    const qsizetype point = menuName.indexOf(QLatin1Char('.'));
    return wholeNumberOf(point < 0 ? menuName : menuName.left(point));
}

// Leading zeros are lost: "1500.03" gives 3. Only the first point splits the name, so "1.2.3"
// leaves "2.3", which is no whole number and gives 0.
int GetFractionPart(const QString& menuName) {
    const qsizetype point = menuName.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : wholeNumberOf(menuName.mid(point + 1));
}

// --- Language ---------------------------------------------------------------------------------

NutritionLanguage NutritionLanguageOf(const QString& uiLanguage) {
    // Blanks around the name and its case do not matter; an empty or unlisted language ends as
    // English.
    const QString l = uiLanguage.trimmed();
    if (l.compare(QLatin1String("Dutch"), Qt::CaseInsensitive) == 0) return NutritionLanguage::Dutch;
    if (l.compare(QLatin1String("French"), Qt::CaseInsensitive) == 0) return NutritionLanguage::French;
    if (l.compare(QLatin1String("German"), Qt::CaseInsensitive) == 0) return NutritionLanguage::German;
    return NutritionLanguage::English;
}

// The name is put into the SQL text itself, since a column cannot be a bound value. It therefore
// comes from fixed column constants and not from the language text.
QString FoodNameColumn(NutritionLanguage language) {
    switch (language) {
    case NutritionLanguage::Dutch: return tbl::foods::DescriptionDutch.toString();
    case NutritionLanguage::French: return tbl::foods::DescriptionFrench.toString();
    case NutritionLanguage::German: return tbl::foods::Descriptiongerman.toString();
    case NutritionLanguage::English: break;
    }
    return tbl::foods::DescriptionEnglish.toString();
}

// ReadGroceryList uses this name for MasterGroupFood as well as Foodsgroups, so a language added
// here needs its column in both tables.
QString GroupNameColumn(NutritionLanguage language) {
    switch (language) {
    case NutritionLanguage::Dutch: return tbl::Foodsgroups::Dutch.toString();
    case NutritionLanguage::French: return tbl::Foodsgroups::French.toString();
    case NutritionLanguage::German: return tbl::Foodsgroups::German.toString();
    case NutritionLanguage::English: break;
    }
    return tbl::Foodsgroups::English.toString();
}

// --- Choosing a week --------------------------------------------------------------------------

std::optional<WeekMenuFilter> WeekFilterOfTest(const TData& data, int testId, CompositionStored stored) {
    // Returns nothing when the test does not exist. A test with no calorie group stored gives
    // group 0, since a null reads as 0.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT KCALGROUP, TYPECALCUL, Type1, Type3, Type4 FROM mesures WHERE ID = ?"), {testId});
    if (!q.next()) return std::nullopt;
    WeekMenuFilter f;
    f.calGroup = q.value(0).toInt();
    f.composition = wishOf(q.value(1));
    // In this form a stored 3 means composition 2, and a stored 1 means no wish. Reading it as a
    // plain value would filter on the next composition in the list.
    if (stored == CompositionStored::ListIndexPlusOne) {
        // The page stores its list's index + 1; its first item is "none chosen".
        if (f.composition && *f.composition > 1) *f.composition -= 1;
        else f.composition.reset();
    }
    f.type1 = wishOf(q.value(2));
    f.type3 = wishOf(q.value(3));
    f.type4 = wishOf(q.value(4));
    return f;
}

// Builds the statement piece by piece. The placeholders are positional, so each condition must
// append its values in the same order as its text.
std::vector<CatalogueMenu> SelectWeekMenus(const TData& data, const WeekMenuFilter& filter, int clientId, const QDate& today) {
    QString sql = QStringLiteral("SELECT CalGroup, ID, Name FROM menuList WHERE CalGroup = ?");
    QVariantList params{filter.calGroup};
    if (wished(filter.composition)) {
        sql += QStringLiteral(" AND Type2 = ?");
        params << *filter.composition;
    }
    // A wish may be met by any of the three type columns, but every wish must be met: wishes 2 and
    // 5 accept a menu with Type1 5 and Type4 2.
    for (const std::optional<int>* type : {&filter.type1, &filter.type3, &filter.type4}) {
        if (!wished(*type)) continue;
        sql += QStringLiteral(" AND (Type1 = ? OR Type3 = ? OR Type4 = ?)");
        params << **type << **type << **type;
    }
    // Not a menu the member got in a week of the last 70 days.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM clientmenus c WHERE c.ClientID = ? AND c.\"date\" > ? "
                          "AND c.MenuID = menuList.ID) ORDER BY ID");
    // The comparison is strict, so a menu dated exactly 70 days ago may be chosen again, while one
    // from 69 days ago may not.
    params << clientId << today.addDays(-70);
    std::vector<CatalogueMenu> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return out;
}

// One row is enough to decide, so the limit spares counting them; no row at all leaves the scalar
// invalid.
bool ClientHasNoMenus(const TData& data, int clientId) {
    const QString sql = data.dialect().limit(QStringLiteral("SELECT 1 FROM clientmenus WHERE ClientID = ?"), 1);
    return !scalar(data.database(), sql, {clientId}).isValid();
}

// Counts day rows, not weeks: one complete week adds 7.
int ShowClientMenuCount(const TData& data, int clientId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM clientmenus WHERE ClientID = ?"), {clientId}).toInt();
}

// Takes the weekday 1 menu of the member's highest TestID, the lowest row ID first if there are
// several. Without such a row it gives 0, which MakeTestWeek treats as no family start.
int FamilyStartMenu(const TData& data, int clientId) {
    const QString sql = data.dialect().limit(
        QStringLiteral("SELECT MenuID FROM clientmenus WHERE ClientID = ? AND Weekday = 1 "
                       "AND TestID = (SELECT MAX(TestID) FROM clientmenus WHERE ClientID = ?) ORDER BY ID"),
        1);
    return scalar(data.database(), sql, {clientId, clientId}).toInt();
}

int MenuSheetDayCount(FamilyChoice choice) { return choice == FamilyChoice::Medical ? 2 : 7; }

std::vector<ClientMenuDay> ReadTestWeek(const TData& data, int testId) {
    std::vector<ClientMenuDay> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM clientmenus WHERE TestID = ? ORDER BY Weekday, ID").arg(kWeekColumns), {testId});
    while (q.next()) {
        ClientMenuDay day = dayOf(q);
        // Sorting by weekday and then ID puts duplicates side by side with the lowest ID first, so
        // comparing with the last kept day is enough.
        if (!out.empty() && out.back().weekday == day.weekday) continue;  // the oldest of a weekday
        out.push_back(std::move(day));
    }
    return out;
}

// Works in a fixed order: lock the test, look for an existing week, choose, insert, commit.
// Reading the week before taking the lock would let two requests both find it empty and write it
// twice.
TestWeek MakeTestWeek(TData& data, const TestWeekRequest& request) {
    TestWeek out;
    Transaction tx(data.database());
    // The test's row stays locked until the commit: a second request for this week waits here and
    // then finds the week the first one made.
    const std::optional<QVariantMap> test = lockStoredColumns(
        data, tbl::mesures::TABLE, {tbl::mesures::CLIID.toString(), tbl::mesures::TESTID.toString()}, QStringLiteral("ID = ?"),
        {request.testId});
    if (!test) return out;
    std::vector<ClientMenuDay> existing = ReadTestWeek(data, request.testId);
    if (!existing.empty()) {
        out.outcome = TestWeek::Outcome::Existing;
        out.days = std::move(existing);
        return out;
    }
    const int clientId = valueOf(*test, tbl::mesures::CLIID.toString()).toInt();
    // Two numbers are in play: the new rows' TestID is the ID of the mesures row, while that row's
    // TESTID goes into TestNo.
    const int testNo = valueOf(*test, tbl::mesures::TESTID.toString()).toInt();

    const std::vector<CatalogueMenu> menus = SelectWeekMenus(data, request.filter, clientId, request.today);
    // The choice below wraps around the list, so with fewer than seven candidates a menu would
    // come twice in one week.
    if (menus.size() < 7) {
        out.outcome = TestWeek::Outcome::TooFewMenus;
        out.message = kMsgTooFewMenus;
        return out;
    }

    // A member who already has menus and has no family start keeps position 0, the lowest ID left
    // after the filter. The 70-day rule moves such a member on, not the rotation counter.
    std::size_t start = 0;
    // The family's menu may itself be filtered out for this member; the next higher ID then takes
    // its place, or the first menu when there is none.
    if (request.familyStartMenu > 0) {
        start = firstAtOrAbove(menus, request.familyStartMenu).value_or(0);
    } else if (ClientHasNoMenus(data, clientId)) {
        // This mode leaves the counter where it is. When every ID lies below the counter it starts
        // at the last menu, unlike the claiming branch, which goes back to the first.
        if (request.firstWeek == FirstWeekStart::RotationReadOnly) {
            start = firstAtOrAbove(menus, MenuRotationLastToday(data)).value_or(menus.size() - 1);
        } else {
            // The day's next new member begins seven IDs further on; a desk that moved the
            // counter first makes this one choose again from where it now stands.
            bool claimed = false;
            for (int tries = 0; tries < kRotationTries && !claimed; ++tries) {
                // The counter must be read anew on each try, because the claim is made against the
                // value read. With the counter at 40 and IDs 38, 43 and 45, the week starts at 43
                // and the counter is claimed as 50.
                const int lastToday = MenuRotationLastToday(data);
                start = firstAtOrAbove(menus, lastToday).value_or(0);
                claimed = ClaimMenuRotationStart(data, lastToday, menus[start].id + 7);
            }
            // Reached before any row is inserted, so giving up writes no part of a week.
            if (!claimed) throw DbError(QStringLiteral("the menu rotation counter kept moving under this desk"));
        }
    }

    std::vector<QVariantMap> rows;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // With ten menus and start 8, the week takes positions 8, 9, 0, 1, 2, 3 and 4.
        const CatalogueMenu& m = menus[(start + std::size_t(weekday - 1)) % menus.size()];
        // All seven rows carry the same date, the request's storedDate; the 70-day rule of later
        // weeks counts from it.
        rows.push_back({{cm::ClientID.toString(), clientId},
                        {cm::TestID.toString(), request.testId},
                        {cm::Weekday.toString(), weekday},
                        {cm::Menu.toString(), m.name},
                        {cm::MenuID.toString(), m.id},
                        {cm::Date.toString(), request.storedDate},
                        {cm::TestNo.toString(), testNo},
                        {cm::Printed.toString(), 0}});
    }
    insertRows(data, cm::TABLE, rows);
    data.notifyChanged(cm::TABLE.toString());
    tx.commit();
    out.outcome = TestWeek::Outcome::Made;
    // Read back from the table so that the days carry their row IDs, just as an existing week
    // does.
    out.days = ReadTestWeek(data, request.testId);
    return out;
}

// --- A day menu -------------------------------------------------------------------------------

namespace {

// %1 is the food name column. lineOf reads these ten columns by position, after any that a query
// puts before them.
const QString kLineColumns = QStringLiteral("m.IDN, m.Meal, m.ProdID, f.%1, m.Qty, m.Unit, m.Prot, m.Carb, m.Cal, m.Fatt");

// A line of the columns kLineColumns names, from the query's column `first` on.
MenuLine lineOf(const QSqlQuery& q, int first) {
    return {q.value(first).toInt(),          q.value(first + 1).toInt(),    q.value(first + 2).toInt(),
            q.value(first + 3).toString(),   q.value(first + 4).toInt(),    q.value(first + 5).toString(),
            q.value(first + 6).toDouble(),   q.value(first + 7).toDouble(), q.value(first + 8).toDouble(),
            q.value(first + 9).toDouble()};
}

}  // namespace

// The left join keeps a line whose product has no foods row: its name is empty, but its values
// still count in the totals. GroupLinesByMeal needs the ByMeal order, as the other order can
// return to an earlier meal.
std::vector<MenuLine> ReadDayMenu(const TData& data, int calGroup, int menuId, const QString& uiLanguage, MenuLineOrder order) {
    const QString sql = QStringLiteral("SELECT %1 FROM Menu m LEFT JOIN foods f ON f.ID = m.ProdID "
                                       "WHERE m.CalGroup = ? AND m.ID = ? ORDER BY %2")
                            .arg(kLineColumns.arg(FoodNameColumn(NutritionLanguageOf(uiLanguage))),
                                 order == MenuLineOrder::ByMeal ? QStringLiteral("m.Meal, m.IDN")
                                                                : QStringLiteral("m.CalGroup, m.ID, m.IDN"));
    std::vector<MenuLine> out;
    QSqlQuery q = execSql(data.database(), sql, {calGroup, menuId});
    while (q.next()) out.push_back(lineOf(q, 0));
    return out;
}

// Returns one entry per day, in the order of `week`, with an empty one for a menu that has no
// lines. An empty week returns early because its WHERE clause would have no condition.
std::vector<std::vector<MenuLine>> ReadWeekMenus(const TData& data, const std::vector<ClientMenuDay>& week, const QString& uiLanguage) {
    std::vector<std::vector<MenuLine>> out(week.size());
    if (week.empty()) return out;
    // Each menu asked once, by the (calorie group, ID) pair the day menu's index is on.
    std::vector<std::pair<int, int>> menus;
    // The pair comes from the stored name and ID: a day with name "1500.12" and MenuID 12 asks for
    // (1500, 12). Two days with the same menu add one condition.
    for (const ClientMenuDay& day : week) {
        const std::pair<int, int> menu{GetIntegerPart(day.menu), day.menuId};
        if (std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
    }
    QStringList conditions;
    QVariantList params;
    for (const auto& [calGroup, id] : menus) {
        conditions << QStringLiteral("(m.CalGroup = ? AND m.ID = ?)");
        params << calGroup << id;
    }
    const QString sql = QStringLiteral("SELECT m.CalGroup, m.ID, %1 FROM Menu m LEFT JOIN foods f ON f.ID = m.ProdID "
                                       "WHERE %2 ORDER BY m.CalGroup, m.ID, m.IDN")
                            .arg(kLineColumns.arg(FoodNameColumn(NutritionLanguageOf(uiLanguage))),
                                 conditions.join(QStringLiteral(" OR ")));
    std::vector<std::vector<MenuLine>> byMenu(menus.size());
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        const std::pair<int, int> menu{q.value(0).toInt(), q.value(1).toInt()};
        const auto found = std::find(menus.begin(), menus.end(), menu);
        if (found != menus.end()) byMenu[std::size_t(found - menus.begin())].push_back(lineOf(q, 2));
    }
    // The search needs no end check, since `menus` was built from these same days with the same
    // expression. Days that share a menu each get their own copy of its lines.
    for (std::size_t d = 0; d < week.size(); ++d) {
        const std::pair<int, int> menu{GetIntegerPart(week[d].menu), week[d].menuId};
        out[d] = byMenu[std::size_t(std::find(menus.begin(), menus.end(), menu) - menus.begin())];
    }
    return out;
}

// Adds the values as the lines hold them; Qty is not multiplied in. No lines give all totals at
// their initial values.
MenuTotals SumMenuLines(const std::vector<MenuLine>& lines) {
    MenuTotals t;
    for (const MenuLine& l : lines) {
        t.kcal += l.cal;
        t.protein += l.prot;
        t.carb += l.carb;
        t.fat += l.fatt;
    }
    return t;
}

// Written as a negation so that a total that is not a number is turned away along with zero and
// negative ones. 450 of 1800 gives 25.
std::optional<double> KcalPercentOfTotal(double kcal, double totalKcal) {
    if (!(totalKcal > 0)) return std::nullopt;
    return RoundToOneDecimal(kcal / totalKcal * 100);
}

// The percentages use the unrounded energies, so rounding happens once. They are shares of the
// kcal stored with the lines, not of the sum of the three parts, and so need not add up to 100.
EnergySplit SplitMenuEnergy(const MenuTotals& totals) {
    const double protein = totals.protein * kKcalPerGramProtein;
    const double carb = totals.carb * kKcalPerGramCarb;
    const double fat = totals.fat * kKcalPerGramFat;
    EnergySplit s;
    s.protein = RoundToOneDecimal(protein);
    s.carb = RoundToOneDecimal(carb);
    s.fat = RoundToOneDecimal(fat);
    s.proteinPercent = KcalPercentOfTotal(protein, totals.kcal);
    s.carbPercent = KcalPercentOfTotal(carb, totals.kcal);
    s.fatPercent = KcalPercentOfTotal(fat, totals.kcal);
    return s;
}

// Opens a group whenever the meal differs from the line before: meals 1, 1, 2 give two groups, but
// 1, 2, 1 would give three.
std::vector<MealGroup> GroupLinesByMeal(const std::vector<MenuLine>& lines) {
    std::vector<MealGroup> out;
    for (const MenuLine& l : lines) {
        if (out.empty() || out.back().meal != l.meal) out.push_back({l.meal, {}});
        out.back().lines.push_back(l);
    }
    return out;
}

// Meals 1 to 8 map to captions 2087 to 2094; 0 stands for no caption.
int MealCaptionNumber(int meal) { return meal >= 1 && meal <= 8 ? 2086 + meal : 0; }

// --- Grocery list -----------------------------------------------------------------------------

std::vector<GroceryLine> ReadGroceryList(const TData& data, int testId, const QString& uiLanguage) {
    const NutritionLanguage language = NutritionLanguageOf(uiLanguage);
    const QString group = GroupNameColumn(language);
    // The product's name in the same statement: a master group's from MasterGroupFood (its first
    // row, should it hold more than one), a food's from foods; the sums count every line of every
    // day once, however many name rows there are.
    const QString sql =
        QStringLiteral(
            "SELECT SUM(m.Qty), p.MasterID, m.Unit, p.GroupID, fg.%1, "
            "CASE WHEN p.MasterID > 1000000 THEN (%3) ELSE (SELECT f.%2 FROM foods f WHERE f.ID = p.MasterID) END "
            "FROM clientmenus c "
            "JOIN menuList ml ON ml.Name = c.Menu "
            "JOIN Menu m ON m.CalGroup = ml.CalGroup AND m.ID = ml.ID "
            "JOIN Masters p ON p.ID = m.ProdID "
            "JOIN Foodsgroups fg ON fg.ID = p.GroupID "
            "WHERE c.TestID = ? "
            "GROUP BY p.MasterID, p.GroupID, fg.%1, m.Unit "
            "ORDER BY p.GroupID, p.MasterID, m.Unit")
            .arg(group, FoodNameColumn(language),
                 data.dialect().limit(QStringLiteral("SELECT g.%1 FROM MasterGroupFood g WHERE g.MasterID = p.MasterID").arg(group), 1));
    std::vector<GroceryLine> out;
    QSqlQuery q = execSql(data.database(), sql, {testId});
    while (q.next()) {
        GroceryLine l;
        // A sum over a week can exceed the range of a single quantity, hence the wider type.
        l.quantity = q.value(0).toLongLong();
        l.masterId = q.value(1).toInt();
        l.unit = q.value(2).toString();
        l.groupId = q.value(3).toInt();
        l.groupName = q.value(4).toString();
        l.productName = q.value(5).toString();
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<GroceryGroup> GroupGroceryLines(const std::vector<GroceryLine>& lines) {
    std::vector<GroceryGroup> out;
    for (const GroceryLine& l : lines) {
        // Compares names rather than group IDs, so neighbouring groups with the same name share
        // one heading. The query's order by GroupID keeps the lines of a group together.
        if (out.empty() || out.back().name != l.groupName) out.push_back({l.groupName, {}});
        out.back().lines.push_back(l);
    }
    return out;
}

}  // namespace vd
