// The nutrition print commands under the offscreen platform, each report written to a PDF and
// read back: a fresh workstation's full print (anamnesis, weight report, seven menu sheets, the
// grocery list) with the week made once, a refused family choice printing nothing, the evolution
// report with its six charts, the anamnesis print marking the test, and the progress copy of the
// member's tests in the workstation's scratch table.
#include "agenda/nutrition_reports.h"
#include "agenda/nutrition_tests.h"
#include "agenda/ui/nutrition_prints.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 42;
constexpr int kGroup = 1500;

class NutritionPrintsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        insertRow(*data_, "Members", {{"Number", kMember}, {"Name", "Ann"}, {"Lastname", "Wit"}, {"Address", "Dorpsstraat 1"}});
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return 1;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int addTest(double weight, double hip) {
        NutritionTest t;
        t.CLIID = kMember;
        t.DATE = QDate(2024, 3, 4);
        t.WEIGHT = weight;
        t.KCALGROUP = kGroup;
        t.HIP = t.WASTE = t.BELLY1 = t.UpperleggLeft = t.UpperleggRight = hip;
        return InsertNutritionTest(*data_, t).id;
    }
    // Seven catalogue menus of one line of bread each, the bread in the bakery group.
    void catalogue(int count = 7) {
        execSql(d(), "INSERT INTO foods (ID, DescriptionEnglish, MasterID, GroupID) VALUES (1, 'Wholemeal bread', 1, 1)");
        execSql(d(), "INSERT INTO Foodsgroups (ID, English) VALUES (1, 'Bakery')");
        execSql(d(), "INSERT INTO Masters (ID, MasterID, GroupID) VALUES (1, 1, 1)");
        for (int id = 1; id <= count; ++id) {
            execSql(d(), "INSERT INTO menuList (CalGroup, ID, Name) VALUES (?, ?, ?)", {kGroup, id, QStringLiteral("%1.%2").arg(kGroup).arg(id)});
            execSql(d(), "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit, Prot, Carb, Cal, Fatt) VALUES (?, ?, 1, 1, 2, 'slice', 8, 30, 180, 2)",
                    {kGroup, id});
        }
    }
    NutritionPrintContext context(int testId) {
        NutritionPrintContext ctx{*data_};
        ctx.memberNumber = kMember;
        ctx.testId = testId;
        ctx.output = [this](const TableReport& report, const QString& name) {
            const QString path = QDir(out_.path()).filePath(QStringLiteral("%1-%2.pdf").arg(names_.size()).arg(name));
            ASSERT_TRUE(WriteTableReportPdf(report, path));
            names_ << name;
            texts_ << PdfText(path);
            reports_.push_back(report);
        };
        ctx.askFamily = [this] { return family_; };
        return ctx;
    }
    QTemporaryDir out_;
    QStringList names_, texts_;
    std::vector<TableReport> reports_;
    std::vector<int> boxes_;
    FamilyMenuSource family_{0, 0};  // Random
};

TEST_P(NutritionPrintsTest, AFreshWorkstationsFullPrintIsTheAnamnesisTheWeightReportTheMenusAndTheGroceryList) {
    catalogue();
    addTest(82, 100);
    const int id = addTest(80.5, 98);
    const NutritionFullPrint print = RunNutritionFullPrint(context(id));
    EXPECT_FALSE(print.menusRefused);
    QStringList expected{"TQRTestRep", "TQRWeightRep"};
    for (int day = 0; day < 7; ++day) expected << "TQRClientMenuDet";
    expected << "TQRgroceryRep";
    EXPECT_EQ(names_, expected);
    EXPECT_EQ(print.reports, expected.size());
    ASSERT_EQ(texts_.size(), expected.size());
    EXPECT_TRUE(texts_[0].contains("Anamnesis"));
    EXPECT_TRUE(texts_[0].contains("Ann Wit"));
    EXPECT_TRUE(texts_[0].contains("Dorpsstraat 1"));
    EXPECT_TRUE(texts_[1].contains("Weight report"));
    EXPECT_TRUE(texts_[1].contains("80.5"));
    EXPECT_TRUE(texts_[1].contains("82"));  // every test, not only the current one
    EXPECT_TRUE(texts_[2].contains("Wholemeal bread"));
    EXPECT_TRUE(texts_[2].contains("Breakfast"));
    EXPECT_TRUE(texts_[9].contains("Grocery list"));
    EXPECT_TRUE(texts_[9].contains("Bakery"));
    EXPECT_TRUE(texts_[9].contains("14"));  // two slices a day for a week
    EXPECT_TRUE(boxes_.empty());
    // The week is made once: printing again stores no second week.
    RunNutritionFullPrint(context(id));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clientmenus WHERE TestID = ?", {id}).toInt(), 7);
    // Medical prints two day sheets.
    names_.clear();
    family_ = {2, 0};
    RunNutritionFullPrint(context(id));
    EXPECT_EQ(names_.count("TQRClientMenuDet"), 2);
}

TEST_P(NutritionPrintsTest, WithoutAWeekNothingIsPrintedAndTheTestGoesBackToEditing) {
    catalogue(6);
    const int id = addTest(80, 90);
    EXPECT_TRUE(RunNutritionFullPrint(context(id)).menusRefused);  // six menus fit
    EXPECT_EQ(boxes_, std::vector<int>{389});
    family_ = {-1, 0};  // the family dialog closed
    EXPECT_TRUE(RunNutritionFullPrint(context(id)).menusRefused);
    EXPECT_TRUE(names_.isEmpty());
    // Without menus no week is asked for.
    ws().bCutmenuPrint = true;
    EXPECT_FALSE(RunNutritionFullPrint(context(id)).menusRefused);
    EXPECT_EQ(names_, QStringList({"TQRTestRep", "TQRWeightRep"}));
    // No test of the member: nothing.
    names_.clear();
    EXPECT_EQ(RunNutritionFullPrint(context(id + 100)).reports, 0);
    EXPECT_TRUE(names_.isEmpty());
}

TEST_P(NutritionPrintsTest, TheEvolutionReportHasItsSixCharts) {
    addTest(84, 100);
    addTest(82, 98);
    const int id = addTest(80, 95);
    EXPECT_EQ(RunNutritionEvolutionPrint(context(id)), 1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(names_[0], "TQRFitEvolution");
    EXPECT_EQ(reports_[0].pictures.size(), 6u);
    for (const ReportPicture& p : reports_[0].pictures) EXPECT_FALSE(p.image.isNull());
    EXPECT_EQ(reports_[0].rows.size(), 3u);
    EXPECT_TRUE(texts_[0].contains("Fitness evolution"));
    const QString list = RunPdfTool("pdfimages", {"-list", QDir(out_.path()).filePath("0-TQRFitEvolution.pdf")});
    EXPECT_EQ(list.count("image"), 6);
    // Each chart prints across most of the text's width: its picture's pixels spread over some
    // 15 cm, not a thumbnail. The x-ppi column of the list says how densely they print.
    for (const QString& line : list.split('\n')) {
        const QStringList cols = line.simplified().split(' ');
        if (cols.size() < 13 || cols[2] != "image") continue;
        const int widthPx = cols[3].toInt();
        const double ppi = cols[12].toDouble();
        ASSERT_GT(ppi, 0) << line.toStdString();
        EXPECT_GT(widthPx / ppi * 2.54, 12.0) << line.toStdString();
    }
}

TEST_P(NutritionPrintsTest, TheAnamnesisPrintMarksTheTestSoItIsNoLongerOfferedInFull) {
    const int id = addTest(80, 90);
    ws().bShowAddmeas = ws().PrintExtraMeas = true;
    EXPECT_TRUE(FullPrintOffered(*NutritionTestById(*data_, id)));
    EXPECT_EQ(RunNutritionAnamnesisPrint(context(id)), 3);
    EXPECT_EQ(names_, QStringList({"TQRTestRep", "TQRWeightRep", "TQRExtraMeasur"}));
    EXPECT_FALSE(FullPrintOffered(*NutritionTestById(*data_, id)));
    EXPECT_TRUE(texts_[2].contains("Extra measurements"));
    EXPECT_TRUE(texts_[2].contains("mmHg") == false);  // no blood pressure measured: no row
}

TEST_P(NutritionPrintsTest, TheProgressCopyHoldsTheFirstAndTheLastFifteenWeighedTests) {
    for (int n = 1; n <= 20; ++n) addTest(100 - n, 90);
    InsertNutritionTest(*data_, [] {
        NutritionTest t;
        t.CLIID = kMember;  // no weight
        return t;
    }());
    const auto copy = CopyTestsForEvolution(*data_, kMember);
    ASSERT_EQ(copy.size(), 16u);
    const auto stored = ReadTestsCopy(*data_);
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored.front().test.TESTID, 1);
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].IDch, int(i) + 1);
    EXPECT_EQ(stored[1].test.TESTID, 6);
    EXPECT_EQ(stored.back().test.TESTID, 20);
    EXPECT_EQ(stored.back().test.WEIGHT, 80);
    EXPECT_EQ(stored.back().test.TotalCm, 450);
    // The next member's copy replaces it.
    insertRow(*data_, "Members", {{"Number", 43}});
    NutritionTest one;
    one.CLIID = 43;
    one.WEIGHT = 70;
    InsertNutritionTest(*data_, one);
    CopyTestsForEvolution(*data_, 43);
    ASSERT_EQ(ReadTestsCopy(*data_).size(), 1u);
    EXPECT_EQ(ReadTestsCopy(*data_)[0].IDch, 1);
}

VELDESK_INSTANTIATE_ENGINES(NutritionPrintsTest);

}  // namespace
