// The benchmarks' chain with its nutrition data, on both engines: a food catalogue whose product
// masters and groups are there, a menu catalogue of every calorie group whose lines carry their
// foods' figures, and fitness tests whose figures are the nutrition formulas' and whose week of
// menus comes from the test's calorie group and composition. Without the switch the chain has
// none of it.
#include "agenda/nutrition_formulas.h"
#include "core/db/sql.h"
#include "tests/support/chain_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {

class ChainNutritionDataTest : public ChainTest {
protected:
    bench::ChainSize chainSize() const override {
        bench::ChainSize size;
        size.members = 200;
        size.nutritionData = nutrition_;
        return size;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    bool nutrition_ = true;
};

class ChainWithoutNutritionDataTest : public ChainNutritionDataTest {
protected:
    void SetUp() override {
        nutrition_ = false;
        ChainNutritionDataTest::SetUp();
    }
};

}  // namespace

TEST_P(ChainNutritionDataTest, TheCataloguesHangTogether) {
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ID) FROM foods"), bench::kChainFoods);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foods WHERE DescriptionEnglish = '' OR DescriptionDutch = '' OR DescriptionFrench = '' "
                    "OR Descriptiongerman = '' OR DescriptionEnglish IS NULL OR Descriptiongerman IS NULL"),
              0);
    // One master row per food, as the food says; a master group above a million has its names.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Masters M JOIN foods F ON F.ID = M.ID AND F.MasterID = M.MasterID AND F.GroupID = M.GroupID "
                    "JOIN Foodsgroups G ON G.ID = M.GroupID"),
              bench::kChainFoods);
    const int grouped = count("SELECT COUNT(*) FROM Masters WHERE MasterID > 1000000");
    EXPECT_GT(grouped, bench::kChainFoods / 20);
    EXPECT_LT(grouped, bench::kChainFoods / 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Masters M WHERE M.MasterID > 1000000 AND NOT EXISTS "
                    "(SELECT 1 FROM MasterGroupFood G WHERE G.MasterID = M.MasterID)"),
              0);

    // Every calorie group has its menus, named by group and ID, of 15 to 25 lines over six meals.
    const int groups = (bench::kChainLastCalorieGroup - bench::kChainFirstCalorieGroup) / bench::kChainCalorieGroupStep + 1;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CalGroup) FROM menuList"), groups);
    EXPECT_EQ(count("SELECT COUNT(*) FROM menuList WHERE Type2 BETWEEN 1 AND 3 AND Type1 BETWEEN 1 AND ?", {bench::kChainMenuTypes}),
              groups * bench::kChainMenusPerGroup);
    EXPECT_EQ(count("SELECT COUNT(*) FROM menuList WHERE Name <> CAST(CalGroup AS VARCHAR(8)) || '.' || CAST(ID AS VARCHAR(8))"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT CalGroup, ID FROM Menu GROUP BY CalGroup, ID "
                    "HAVING COUNT(*) < 15 OR COUNT(*) > 25 OR MIN(Meal) <> 1 OR MAX(Meal) <> 6) X"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Menu M WHERE NOT EXISTS (SELECT 1 FROM menuList L WHERE L.CalGroup = M.CalGroup AND L.ID = M.ID)"), 0);
    // A line's figures are its food's for its quantity; a day comes to about its calorie group.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Menu M JOIN foods F ON F.ID = M.ProdID "
                    "WHERE ABS(M.Cal - F.Kcal * M.Qty / F.Quan) > 0.06 OR ABS(M.Prot - F.Prot * M.Qty / F.Quan) > 0.06"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Menu M WHERE NOT EXISTS (SELECT 1 FROM foods F WHERE F.ID = M.ProdID)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT CalGroup, SUM(Cal) AS T FROM Menu GROUP BY CalGroup, ID) X "
                    "WHERE T < 0.8 * CalGroup OR T > 1.2 * CalGroup"),
              0);
}

TEST_P(ChainNutritionDataTest, EveryTestHasItsFiguresAndItsWeek) {
    const int members = count("SELECT COUNT(*) FROM Members");
    const int tested = count("SELECT COUNT(DISTINCT CLIID) FROM mesures");
    EXPECT_GT(tested, members * 4 / 10);
    EXPECT_LT(tested, members * 8 / 10);
    // Numbered 1.. per member in date order, within the chain's years.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mesures T WHERE TESTID <> 1 + (SELECT COUNT(*) FROM mesures P WHERE P.CLIID = T.CLIID AND P.ID < T.ID) "
                    "OR TESTID > 3 OR EXISTS (SELECT 1 FROM mesures P WHERE P.CLIID = T.CLIID AND P.ID < T.ID AND P.\"date\" >= T.\"date\") "
                    "OR T.\"date\" > ? OR T.\"date\" < ?",
                    {today(), today().addYears(-10)}),
              0);

    // The figures are those of the formulas, the calorie group one of the catalogue's.
    QSqlQuery q = execSql(d(), QStringLiteral("SELECT LENGTH, WEIGHT, BMI, CURBODYFAT, LEANBODYMA, PROFESSION, ACTIVITIES, SPORTS, SORTSPORTS, "
                                              "TestType, NEEDENERGY, KCALGROUP FROM mesures"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int length = q.value(0).toInt();
        const double weight = q.value(1).toDouble();
        EXPECT_NEAR(q.value(2).toDouble(), BodyMassIndex(length, weight).value_or(-1), 1e-9);
        const auto mass = FatAndLeanMass(weight, q.value(3).toDouble());
        ASSERT_TRUE(mass);
        EXPECT_NEAR(q.value(4).toDouble(), mass->leanMass, 1e-9);
        EnergyInputs in;
        in.leanMass = q.value(4).toDouble();
        in.profession = *ActivityLevelOfCode(q.value(5).toInt());
        in.activities = *ActivityLevelOfCode(q.value(6).toInt());
        in.sport = *ActivityLevelOfCode(q.value(7).toInt());
        in.aerobic = q.value(8).toInt() == 1;
        in.testType = q.value(9).toInt();
        const double need = CalculateEnergyNeed(in).needEnergy;
        EXPECT_NEAR(q.value(10).toDouble(), need, 1e-9);
        EXPECT_EQ(q.value(11).toInt(), WebCalorieGroup(need));
    }
    EXPECT_GT(rows, tested);

    // Seven menus a test, one a weekday, of the test's calorie group and, when one is chosen, of
    // its composition; the rows name the member, the test's number and its date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM clientmenus"), 7 * rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mesures T WHERE (SELECT COUNT(DISTINCT Weekday) FROM clientmenus C WHERE C.TestID = T.ID "
                    "AND C.Weekday BETWEEN 1 AND 7) <> 7"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clientmenus C JOIN mesures T ON T.ID = C.TestID LEFT JOIN menuList L "
                    "ON L.Name = C.Menu AND L.CalGroup = T.KCALGROUP AND L.ID = C.MenuID "
                    "WHERE L.ID IS NULL OR C.ClientID <> T.CLIID OR C.TestNo <> T.TESTID OR C.\"date\" <> T.\"date\" OR C.Printed <> 0"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM mesures WHERE TYPECALCUL >= 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clientmenus C JOIN mesures T ON T.ID = C.TestID JOIN menuList L ON L.Name = C.Menu "
                    "WHERE T.TYPECALCUL >= 2 AND L.Type2 <> T.TYPECALCUL - 1"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bodyfat"), 1);
}

TEST_P(ChainWithoutNutritionDataTest, TheChainHasNoneOfIt) {
    for (const char* table : {"foods", "Foodsgroups", "Masters", "MasterGroupFood", "MenuTypes", "menuList", "Menu", "mesures",
                              "clientmenus", "Bodyfat"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    EXPECT_GT(count("SELECT COUNT(*) FROM Members"), 0);
}

VELDESK_INSTANTIATE_ENGINES(ChainNutritionDataTest);
VELDESK_INSTANTIATE_ENGINES(ChainWithoutNutritionDataTest);
