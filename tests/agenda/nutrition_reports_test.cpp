// The nutrition reports' rules without a database: which tests the progress copy keeps, the
// circumference totals it fills in, the extra measurements' differences, the evolution summary
// and charts, the reports each print command makes under the settings, the rows of the weight and
// evolution reports, a menu sheet of 0 kcal and the free pages' files.
#include "agenda/nutrition_reports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// A test with only its ids and weight set. ID is kept 100 above TESTID so that code mixing up the
// two would show in the checks, and std::nullopt stands for a test that was never weighed.
NutritionTest weighed(int testId, std::optional<double> weight) {
    NutritionTest t;
    t.ID = 100 + testId;
    t.TESTID = testId;
    t.WEIGHT = weight;
    return t;
}

// Builds the numbered copy by hand, giving each test its 1-based position: the size is read before
// the element is added, so the first gets 1. Nothing is sorted or left out, so callers must pass
// the tests oldest first.
std::vector<EvolutionTest> numbered(const std::vector<NutritionTest>& tests) {
    std::vector<EvolutionTest> out;
    for (const NutritionTest& t : tests) out.push_back({int(out.size()) + 1, t});
    return out;
}

// The reference points into the caller's vector, so that vector must outlive it; don't pass a
// temporary.
const ExtraMeasRow& rowOf(const std::vector<ExtraMeasRow>& rows, const char* field) {
    for (const ExtraMeasRow& r : rows)
        if (r.BodyType == QLatin1String(field)) return r;
    // A reference can't stand for "not found", so a missing field throws its own name, which fails
    // the test.
    throw std::runtime_error(field);
}

}  // namespace

// Covers filtering, ordering and trimming in one input: 22 tests in reverse order, 20 of them
// weighed. What remains is test 1 plus tests 6 to 20, which makes 16.
TEST(NutritionReports, TheCopyKeepsTheWeighedTestsTheFirstAndTheLastFifteen) {
    std::vector<NutritionTest> tests;
    for (int n = 20; n >= 1; --n) tests.push_back(weighed(n, 70.0 + n));  // stored out of order
    tests.push_back(weighed(21, std::nullopt));                           // no weight: left out
    // Puts an unweighed test in the middle, between 18 and 17, so leaving out has to work inside
    // the list and not just at its end. Its number 0 would otherwise sort to the front and pass
    // for the first test.
    tests.insert(tests.begin() + 3, weighed(0, std::nullopt));
    const std::vector<NutritionTest> kept = TestsForEvolution(tests);
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept.front().TESTID, 1);
    // After the first test the numbering jumps: kept[1] is test 6 and kept[15] is test 20, in
    // ascending order although the input was descending.
    for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].TESTID, int(i) + 5);

    // Sixteen or fewer stay as they are; one test is one row.
    tests.resize(5);
    // The first five stored entries are 20, 19, 18, the unweighed 0 and 17, so four remain.
    EXPECT_EQ(TestsForEvolution(tests).size(), 4u);
    // A single test is both the first and among the last fifteen, and must not appear twice.
    EXPECT_EQ(TestsForEvolution({weighed(1, 80)}).size(), 1u);
}

// A total of zero or below counts as missing and is replaced by 100 + 80 + 95.5 + 40 = 315.5,
// empty circumferences adding nothing. A positive total stays, even where it disagrees with the
// measurements.
TEST(NutritionReports, AMissingTotalIsTheSumOfTheTenCircumferences) {
    NutritionTest zero = weighed(1, 80), negative = weighed(2, 80), given = weighed(3, 80);
    for (NutritionTest* t : {&zero, &negative, &given}) {
        t->Breast = 100;
        t->WASTE = 80;
        t->HIP = 95.5;
        t->kneeleft = 40;  // the other six are empty
    }
    zero.TotalCm = 0;
    negative.TotalCm = -3;
    given.TotalCm = 12;
    // The vector holds copies and is filled in place, so the results are read from it and not from
    // the variables above.
    std::vector<NutritionTest> tests{zero, negative, given, weighed(4, 80)};
    FillMissingTotalCm(tests);
    EXPECT_EQ(tests[0].TotalCm, 315.5);
    EXPECT_EQ(tests[1].TotalCm, 315.5);
    EXPECT_EQ(tests[2].TotalCm, 12);
    // TotalCm is optional, and an empty optional doesn't equal 0: this also checks that the total
    // is filled in.
    EXPECT_EQ(tests[3].TotalCm, 0);  // nothing measured
}

TEST(NutritionReports, ExtraMeasurementsCompareTheFirstAndTheLastTest) {
    // The middle weight of 99 lies far from both ends, so a comparison that used the wrong test
    // would not give -4.
    NutritionTest first = weighed(1, 80), middle = weighed(2, 99), last = weighed(3, 76);
    first.Breast = 0;  // measured as 0: no difference, no progress
    last.Breast = 98;
    first.BloeddrukBoven = 120;
    last.BloeddrukBoven = 130;
    last.HIP = 90;  // only in the last test
    const std::vector<ExtraMeasRow> rows = ExtraMeasurementRows(numbered({first, middle, last}));
    // There is a row for each measurement whether or not it was taken; printed() tells which ones
    // have something to show.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows.front().BodyType, "Weight");
    EXPECT_EQ(rows.back().BodyType, "KCalGroup");

    const ExtraMeasRow& weight = rowOf(rows, "Weight");
    EXPECT_EQ(weight.Difference, -4);
    // The difference is last minus first, 76 - 80 = -4, so a loss is negative. Both texts have two
    // decimals and are padded on the left, here to seven characters for the difference and five
    // for the percentage.
    EXPECT_EQ(weight.DiffStr, "  -4.00");
    // -4 / 80 * 100 = -5.00, a percentage of the first value.
    EXPECT_EQ(weight.ProgrStr, "-5.00");
    EXPECT_EQ(weight.MeasUnit, "kg");

    const ExtraMeasRow& breast = rowOf(rows, "Breast");
    // A measured 0 is shown as "0", unlike an empty value, yet it can't serve as the base of a
    // percentage.
    EXPECT_EQ(breast.FirstTestStr, "0");
    EXPECT_EQ(breast.LastTestStr, "98");
    EXPECT_TRUE(breast.DiffStr.isEmpty());
    EXPECT_TRUE(breast.ProgrStr.isEmpty());
    EXPECT_FALSE(breast.Progress);
    EXPECT_TRUE(breast.printed());

    const ExtraMeasRow& pressure = rowOf(rows, "BloeddrukBoven");
    EXPECT_EQ(pressure.MeasUnit, "mmHg");
    // (130 - 120) / 120 * 100 = 8.33, with a leading space to fill the width.
    EXPECT_EQ(pressure.ProgrStr, " 8.33");

    EXPECT_TRUE(rowOf(rows, "Hip").printed());         // a value in the last test only
    EXPECT_TRUE(rowOf(rows, "Hip").DiffStr.isEmpty());  // the first counts as 0
    EXPECT_FALSE(rowOf(rows, "KneeLeft").printed());   // in neither test
    // Without tests there is no first or last one to compare, so the result is empty and not a
    // list of blank rows.
    EXPECT_TRUE(ExtraMeasurementRows({}).empty());
}

TEST(NutritionReports, TheEvolutionSummaryAndChartsMeasureAgainstTheFirstAndThePreviousTest) {
    NutritionTest a = weighed(1, 80), b = weighed(2, 78), c = weighed(3, 77);
    a.HIP = 100;
    b.HIP = 0;  // the previous test without a base: 0 %
    c.HIP = 95;
    for (NutritionTest* t : {&a, &b, &c}) t->TotalCm = 300;
    a.UpperleggLeft = 60;  // the right leg never measured: no leg chart
    const auto copy = numbered({a, b, c});
    const std::vector<EvolutionChange> summary = EvolutionSummary(copy);
    ASSERT_EQ(summary.size(), 13u);
    EXPECT_EQ(summary.front().field, "Weight");
    EXPECT_EQ(summary.back().field, "TotalCm");
    // The summary subtracts the later value from the earlier one, 78 - 77 = 1, so here a loss is
    // positive. That is the opposite sign from the extra measurements' rows.
    EXPECT_DOUBLE_EQ(summary[0].sincePrevious, 1);
    EXPECT_DOUBLE_EQ(summary[0].sincePreviousPercent, 1.0 / 78 * 100);
    EXPECT_DOUBLE_EQ(summary[0].sinceFirst, 3);
    // 80 - 77 = 3, and 3 / 80 * 100 = 3.75.
    EXPECT_DOUBLE_EQ(summary[0].sinceFirstPercent, 3.75);
    const EvolutionChange& hip = summary[9];
    EXPECT_EQ(hip.field, "Hip");
    EXPECT_DOUBLE_EQ(hip.sincePrevious, -95);
    // The previous hip is 0, so the change of 0 - 95 = -95 has no base to divide by and the
    // percentage stays 0. Against the first test it is (100 - 95) / 100, or 5 %.
    EXPECT_DOUBLE_EQ(hip.sincePreviousPercent, 0);
    EXPECT_DOUBLE_EQ(hip.sinceFirstPercent, 5);
    // One test: it is its own previous, no change.
    EXPECT_EQ(EvolutionSummary(numbered({a}))[0].sincePrevious, 0);

    // Weight, total, hip: first values above 0; waist, belly and the legs have none.
    const std::vector<EvolutionChart> charts = EvolutionCharts(copy);
    ASSERT_EQ(charts.size(), 3u);
    const EvolutionChart& weight = charts[0];
    EXPECT_EQ(weight.labels, QStringList({"1", "2", "3"}));
    // The first series holds the measured values, the second the same values as a percentage of
    // the first test: 78 / 80 gives 97.5 for the second point.
    ASSERT_EQ(weight.series.size(), 2u);
    // The x value is the test's number in the copy and y the measure itself.
    EXPECT_EQ(weight.series[0].points[2], QPointF(3, 77));
    EXPECT_DOUBLE_EQ(weight.series[1].points[0].y(), 100);
    EXPECT_DOUBLE_EQ(weight.series[1].points[1].y(), 97.5);
    // charts[2] is the hip. Its measured 0 in the second test still takes a point, so the third
    // test stays at index 2.
    EXPECT_DOUBLE_EQ(charts[2].series[1].points[2].y(), 95);
    // A test without the measure leaves a gap in its chart, not a point at 0.
    NutritionTest unmeasured = b;
    // Emptied and not set to 0, since only an absent value leaves a gap.
    unmeasured.TotalCm.reset();
    const auto gap = EvolutionCharts(numbered({a, unmeasured, c}));
    ASSERT_EQ(gap.size(), 3u);
    // The remaining points keep their x values 1 and 3; they are not renumbered to close the gap.
    EXPECT_EQ(gap[1].series[0].points, (std::vector<QPointF>{QPointF(1, 300), QPointF(3, 300)}));

    // Six charts when every first value is there; the legs have two measures and two percentages.
    for (NutritionTest* t : {&a, &b, &c}) t->WASTE = t->BELLY1 = t->UpperleggLeft = t->UpperleggRight = 50;
    const auto all = EvolutionCharts(numbered({a, b, c}));
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[5].series.size(), 4u);
}

// Each case changes a default workstation and lists the expected reports in printing order, for
// the vectors are compared element by element. A new setting that affects a print command belongs
// in this table.
TEST(NutritionReports, EachCommandPrintsTheReportsTheSettingsAskFor) {
    using K = NutritionReportKind;
    const WorkstationSettings fresh;
    struct Case {
        const char* name;
        std::function<void(WorkstationSettings&)> change;
        // The number of tests matters to the full print alone; AnamnesisPrintPlan doesn't take it.
        // That is why, with one test, the evolution report is missing from the first list but
        // present in the second.
        int tests;
        std::vector<K> full, anamnesis;
    } cases[] = {
        {"a fresh workstation", [](WorkstationSettings&) {}, 3, {K::Anamnesis, K::WeightBasic, K::MenuSheets, K::GroceryList},
         {K::Anamnesis, K::WeightBasic}},
        {"both weight reports, basic first", [](WorkstationSettings& s) { s.PrintWeightReport = 2; }, 1,
         {K::Anamnesis, K::WeightBasic, K::WeightExtra, K::MenuSheets, K::GroceryList}, {K::Anamnesis, K::WeightBasic, K::WeightExtra}},
        {"the extra weight report", [](WorkstationSettings& s) { s.PrintWeightReport = 1; }, 1,
         {K::Anamnesis, K::WeightExtra, K::MenuSheets, K::GroceryList}, {K::Anamnesis, K::WeightExtra}},
        {"progress reports need the additional measurements", [](WorkstationSettings& s) { s.PrintExtraMeas = s.PrintFitEvol = true; }, 3,
         {K::Anamnesis, K::WeightBasic, K::MenuSheets, K::GroceryList}, {K::Anamnesis, K::WeightBasic}},
        {"progress reports", [](WorkstationSettings& s) { s.PrintExtraMeas = s.PrintFitEvol = s.bShowAddmeas = true; }, 2,
         {K::Anamnesis, K::WeightBasic, K::ExtraMeasurements, K::Evolution, K::MenuSheets, K::GroceryList},
         {K::Anamnesis, K::WeightBasic, K::ExtraMeasurements, K::Evolution}},
        {"one test: no evolution in the full print", [](WorkstationSettings& s) { s.PrintFitEvol = s.bShowAddmeas = true; }, 1,
         {K::Anamnesis, K::WeightBasic, K::MenuSheets, K::GroceryList}, {K::Anamnesis, K::WeightBasic, K::Evolution}},
        {"no menus", [](WorkstationSettings& s) { s.bCutmenuPrint = true; }, 3, {K::Anamnesis, K::WeightBasic}, {K::Anamnesis, K::WeightBasic}},
        {"menus without the grocery list", [](WorkstationSettings& s) { s.PrintGrosery = false; }, 3,
         {K::Anamnesis, K::WeightBasic, K::MenuSheets}, {K::Anamnesis, K::WeightBasic}},
        {"nothing but the menus", [](WorkstationSettings& s) { s.PrintOvTest = s.PrintWeight = false; }, 3, {K::MenuSheets, K::GroceryList}, {}},
    };
    for (const Case& c : cases) {
        // Every case starts from its own copy of the defaults, so one case's changes can't reach
        // the next.
        WorkstationSettings s = fresh;
        c.change(s);
        EXPECT_EQ(FullPrintPlan(s, c.tests), c.full) << c.name;
        EXPECT_EQ(AnamnesisPrintPlan(s), c.anamnesis) << c.name;
    }
    // The extra weight report works from the numbered copy of the tests, so the copy has to be
    // made before it; the basic one does without.
    EXPECT_TRUE(ReadsTestsCopy(K::WeightExtra));
    EXPECT_FALSE(ReadsTestsCopy(K::WeightBasic));
}

TEST(NutritionReports, TheWeightAndEvolutionReportsListTheirRows) {
    std::vector<NutritionTest> tests;
    for (int n = 1; n <= 4; ++n) tests.push_back(weighed(n, 80 - n));
    WorkstationSettings s;
    const TableReport weights = WeightReport(tests, "Ann Wit", QImage(), s, QDate(2024, 5, 1));
    ASSERT_EQ(weights.rows.size(), 4u);
    EXPECT_EQ(weights.rows[3][1], "76");
    s.bCutmenuPrint = true;
    // Gives the first test a calorie group, so the empty cell below comes from the setting and not
    // from a missing value.
    tests[0].KCALGROUP = 1500;
    const TableReport cut = WeightReport(tests, "Ann Wit", QImage(), s, QDate(2024, 5, 1));
    // The column is blanked but kept: header and cell are still at index 3, so the other columns
    // don't shift.
    EXPECT_TRUE(cut.headers[3].isEmpty());
    EXPECT_TRUE(cut.rows[0][3].isEmpty());

    const auto copy = numbered(tests);
    EXPECT_EQ(WeightReportExtra(copy, "Ann Wit", QImage(), s, QDate(2024, 5, 1)).rows.size(), 4u);
    // Blank images are enough here, as only the number of pictures is checked.
    std::vector<QImage> charts(6, QImage(4, 4, QImage::Format_RGB32));
    const TableReport all = EvolutionReport(copy, "Ann Wit", QImage(), charts, s, QDate(2024, 5, 1));
    EXPECT_EQ(all.rows.size(), 4u);
    EXPECT_EQ(all.pictures.size(), 6u);
    // One summary entry for each of the 13 measures that EvolutionSummary compares.
    EXPECT_EQ(all.summary.size(), 13);
    // Only the first test and the one before the last.
    s.PrintOnlyLastFit = true;
    const TableReport onlyLast = EvolutionReport(copy, "Ann Wit", QImage(), {}, s, QDate(2024, 5, 1));
    ASSERT_EQ(onlyLast.rows.size(), 2u);
    // The four weights are 79, 78, 77 and 76, so the rows kept are tests 1 and 3; the last test,
    // 76, is not listed.
    EXPECT_EQ(onlyLast.rows[0][1], "79");
    EXPECT_EQ(onlyLast.rows[1][1], "77");
    EXPECT_NE(all.summary[0], onlyLast.summary[0]);  // no change since the previous test
}

// Water has a quantity but no energy, so the day's total is 0 and a share of it would mean
// dividing by zero. The food is still listed, with its share cell empty and no percentage in the
// summary.
TEST(NutritionReports, AMenuOfNoEnergyHasNoShares) {
    ClientMenuDay day;
    day.testNo = 3;
    day.menu = "1500.12";
    MenuLine water;
    water.meal = 1;
    water.foodName = "Water";
    water.qty = 2;
    const TableReport sheet = MenuSheetReport(day, 1, "Ann Wit", QImage(), {water}, WorkstationSettings());
    ASSERT_EQ(sheet.groups.size(), 1u);
    ASSERT_EQ(sheet.groups[0].rows.size(), 1u);
    EXPECT_TRUE(sheet.groups[0].rows[0][7].isEmpty());
    EXPECT_FALSE(sheet.summary.join(' ').contains('%'));
    // A meal without lines makes no group, so an empty day gives a sheet without groups.
    EXPECT_TRUE(MenuSheetReport(day, 1, "Ann Wit", QImage(), {}, WorkstationSettings()).groups.empty());
}

TEST(NutritionReports, AFreePageIsAnRtfOrTextFileOfTheLanguageFolder) {
    QTemporaryDir app;
    // Makes the parent folder first, because opening a QFile doesn't create it. The file is closed
    // when the lambda returns, and a failed ASSERT_TRUE leaves only the lambda, not the test.
    const auto write = [&app](const QString& relative) {
        QDir(app.path()).mkpath(QFileInfo(relative).path());
        QFile f(QDir(app.path()).filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text");
    };
    write("Dutch/401_a.doc");  // another file type: passed over
    write("Dutch/401_b.rtf");
    // The extension is matched without regard to case.
    write("Dutch/402_page.TXT");
    write("Dutch/4031_x.txt");  // another page number
    write("English/401_eng.txt");
    write("Dutch/403.txt");  // no "_"
    EXPECT_EQ(FreePageFile(app.path(), "Dutch", 401), QDir(app.path()).filePath("Dutch/401_b.rtf"));
    EXPECT_EQ(FreePageFile(app.path(), "Dutch", 402), QDir(app.path()).filePath("Dutch/402_page.TXT"));
    // Both near misses fail: 4031_x.txt has another digit where the "_" should follow 403, and
    // 403.txt has no "_" at all.
    EXPECT_FALSE(FreePageFile(app.path(), "Dutch", 403));
    EXPECT_FALSE(FreePageFile(app.path(), "Dutch", 404));
    // A language that is none of the interface languages reads the English folder, never a path.
    EXPECT_EQ(FreePageFile(app.path(), "../Dutch", 401), QDir(app.path()).filePath("English/401_eng.txt"));

    WorkstationSettings s;
    // Letter is the paper of a default workstation; PageFormat 1 selects A4.
    EXPECT_EQ(FreePageReport("x", s).paper, ReportPaper::Letter);
    s.PageFormat = 1;
    s.LeftMargin = 12.5;
    const TableReport a4 = FreePageReport("x", s);
    EXPECT_EQ(a4.paper, ReportPaper::A4);
    EXPECT_EQ(a4.marginsMm->left(), 12.5);
    // A free page carries text alone, so the report must not claim a table.
    EXPECT_FALSE(a4.hasTable());
}
