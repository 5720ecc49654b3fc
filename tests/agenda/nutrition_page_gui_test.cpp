// The nutrition page as a coach uses it from the main window: a first test typed in with the
// body-mass index shown as he leaves the weight, the first page left only once the energy need can
// be computed, the calorie group on the calculation page and the stored test; a member without a
// birth date gets no test; the overview asks before it removes a test; the scale button shows only
// with a scale port while a test is edited; and the body-data form signs its record.
#include "agenda/nutrition_tests.h"
#include "agenda/ui/nutrition_page.h"
#include "members/ui/body_form.h"
#include "members/ui/family_form.h"
#include "agenda/ui/tanita_scale_window.h"

#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"
#include "tests/support/wait_for.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kAnn = 4, kBo = 10;

class NutritionPageTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // Ann is 40 and a man by the members' Sex; Bo has no birth date.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, BirthDate, Sex) VALUES (4, 'Ann', 'Other', 1004, 1, ?, 0)",
                {QDate::currentDate().addYears(-40).addDays(-10)});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (10, 'Bo', 'Berg', 1010, 1)");
        execSql(d(), "INSERT INTO durninwomersley (GENDER, SUM__MM, \"17-29\", \"30-39\", \"40-49\", \"50+\") "
                     "VALUES ('Male', 45, '10', '15', '20', '25')");
        logIn(1, 4, true);
        recordBoxes(boxes, [this](const MessageBoxPlan&) { return answer; });
    }

    TNutritionPage& openNutri(int member) {
        TfrmMain& main = startMainWindow(member);
        main.runCommand("Nutri1");
        EXPECT_EQ(main.activePage(), pgNutri);
        auto* page = main.findChild<TNutritionPage*>();
        EXPECT_TRUE(page);
        return *page;
    }
    static void type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void choose(QGroupBox* group, int index) { group->findChild<QButtonGroup*>()->button(index)->click(); }

    std::vector<int> boxes;
    int answer = 1;
};

TEST_F(NutritionPageTest, AFirstTestIsTypedCheckedAndStored) {
    TNutritionPage& page = openNutri(kAnn);
    ASSERT_EQ(page.member(), kAnn);
    QToolBar* bar = TfrmMain::instance()->findChild<QToolBar*>("tobNutri");
    ASSERT_TRUE(bar && bar->actions().contains(page.sbAddNutri));
    // Nothing to print while the member has no test.
    EXPECT_FALSE(page.Print1->isEnabled());
    EXPECT_FALSE(page.sbNutriSave->isVisible());

    page.sbAddNutri->trigger();
    ASSERT_TRUE(page.NutritionEditFlag());
    EXPECT_TRUE(page.sbNutriSave->isVisible());
    EXPECT_FALSE(page.edLength->isReadOnly());
    EXPECT_TRUE(page.edBasicMetab->isReadOnly());  // computed, not a Bodygem test
    type(page.edLength, "180");
    type(page.edWeight, "81");
    EXPECT_EQ(page.edBMI->text(), "25");

    // The energy need lacks the body fat: one message, the focus on it, the page stays.
    page.bbNext->click();
    EXPECT_EQ(boxes, std::vector<int>({388}));
    EXPECT_EQ(page.pcNutri->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), page.edCurBodyFat);

    // The skin folds give the body fat (age 40: the 40-49 column) and the fat and lean mass.
    page.edBiceps->setText("10");
    page.edTriceps->setText("10");
    page.edBelly->setText("10");
    type(page.edBack, "15");
    EXPECT_EQ(page.edCurBodyFat->text(), "20");
    EXPECT_EQ(page.edBodyMass->text(), "16.2");
    EXPECT_EQ(page.edLeanMass->text(), "64.8");
    type(page.edDesBodyFat, "15");
    boxes.clear();
    // A click on the calculation tab is refused as the button is: no profession level yet.
    page.pcNutri->setCurrentIndex(1);
    EXPECT_EQ(boxes, std::vector<int>({379}));
    EXPECT_EQ(page.pcNutri->currentIndex(), 0);

    choose(page.rgProf, 1);      // light
    choose(page.rgActivit, 0);   // none
    choose(page.rgSport, 2);     // average
    choose(page.rgAerobic, 0);   // aerobic
    choose(page.rgStress, 1);    // no
    boxes.clear();
    page.bbNext->click();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(page.pcNutri->currentIndex(), 1);
    // Labour raise 25 %, basic metabolism 1550, sport raise 155, specific effect 232.5, labour
    // raise 387.5: 2325 kcal, calorie group 2350.
    EXPECT_EQ(page.edLabRaisePerc->text(), "25");
    EXPECT_EQ(page.edNeedEnergy->text(), "2325");
    EXPECT_EQ(page.cbCalGroup1->currentText(), "2350");
    EXPECT_EQ(page.edMenuCount->text(), "0");

    page.sbNutriSave->trigger();
    EXPECT_FALSE(page.NutritionEditFlag());
    EXPECT_TRUE(page.edLength->isReadOnly());
    const std::vector<NutritionTest> tests = MemberNutritionTests(*data_, kAnn);
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].TESTID, 1);
    EXPECT_EQ(tests[0].Result, 0);
    EXPECT_EQ(tests[0].KCALGROUP, 2350);
    EXPECT_EQ(tests[0].PROFESSION, 2);
    EXPECT_EQ(tests[0].LENGTH, 180);
    EXPECT_TRUE(page.sbEditNutri->isEnabled());
}

// Every print preview the print commands open, by name, closed as soon as it shows.
class PreviewRecorder {
public:
    PreviewRecorder() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
                    names << preview->objectName();
                    preview->reject();
                }
        });
        timer_.start(10);
    }
    QStringList names;

private:
    QTimer timer_;
};

TEST_F(NutritionPageTest, TheFullPrintMakesTheWeekOnceAndGoesBackToEditingWithoutMenus) {
    // A stored test of calorie group 1500 without a week.
    NutritionTest t;
    t.CLIID = kAnn;
    t.DATE = QDate::currentDate();
    t.WEIGHT = 80;
    t.KCALGROUP = 1500;
    const int id = InsertNutritionTest(*data_, t).id;
    ws().Preview1 = true;
    TNutritionPage& page = openNutri(kAnn);
    ASSERT_TRUE(page.Print1->isEnabled());

    // No menus of the group: message 389, nothing printed, the test open for editing again.
    whenShown<TFrmFamily>([](TFrmFamily& dialog) { dialog.bbRandom->click(); });
    {
        PreviewRecorder previews;
        page.Print1->trigger();
        EXPECT_TRUE(previews.names.isEmpty());
    }
    EXPECT_EQ(boxes, std::vector<int>({389}));
    EXPECT_TRUE(page.NutritionEditFlag());
    page.sbNutriCancel->trigger();

    // Seven menus: a fresh workstation prints the anamnesis, the basic weight report, the seven
    // day menus and the grocery list; a second print uses the same week.
    execSql(d(), "INSERT INTO foods (ID, DescriptionEnglish, MasterID, GroupID) VALUES (1, 'Bread', 1, 1)");
    execSql(d(), "INSERT INTO Foodsgroups (ID, English) VALUES (1, 'Bakery')");
    execSql(d(), "INSERT INTO Masters (ID, MasterID, GroupID) VALUES (1, 1, 1)");
    for (int menu = 1; menu <= 7; ++menu) {
        execSql(d(), "INSERT INTO menuList (CalGroup, ID, Name) VALUES (1500, ?, ?)", {menu, QStringLiteral("1500.%1").arg(menu)});
        execSql(d(), "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit, Prot, Carb, Cal, Fatt) VALUES (1500, ?, 1, 1, 2, 'slice', 8, 30, 180, 2)",
                {menu});
    }
    boxes.clear();
    for (int round = 0; round < 2; ++round) {
        whenShown<TFrmFamily>([](TFrmFamily& dialog) { dialog.bbRandom->click(); });
        PreviewRecorder previews;
        page.Print1->trigger();
        EXPECT_EQ(previews.names, QStringList({"TQRTestRep", "TQRWeightRep", "TQRClientMenuDet", "TQRClientMenuDet", "TQRClientMenuDet",
                                               "TQRClientMenuDet", "TQRClientMenuDet", "TQRClientMenuDet", "TQRClientMenuDet",
                                               "TQRgroceryRep"}))
            << round;
        EXPECT_FALSE(page.NutritionEditFlag());
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clientmenus WHERE TestID = ?", {id}).toInt(), 7);
    EXPECT_EQ(page.edMenuCount->text(), "7");
}

TEST_F(NutritionPageTest, AValueThatIsNoNumberIsSaidAndATestBeingTypedIsNotDroppedUnasked) {
    TNutritionPage& page = openNutri(kAnn);
    page.sbAddNutri->trigger();
    type(page.edLength, "180");
    type(page.edWeight, "81");
    page.edBiceps->setText("12.5.3");
    boxes.clear();
    page.sbNutriSave->trigger();
    EXPECT_EQ(boxes, std::vector<int>({7226}));
    EXPECT_TRUE(page.NutritionEditFlag());
    EXPECT_EQ(QApplication::focusWidget(), page.edBiceps);
    EXPECT_EQ(NutritionTestCount(*data_, kAnn), 0);

    // Another member becomes current while the test is typed: asked first; Yes stores it.
    page.edBiceps->clear();
    boxes.clear();
    answer = 6;
    TfrmMain::instance()->ShowMember(kBo);
    EXPECT_EQ(boxes.front(), 7227);
    EXPECT_FALSE(page.NutritionEditFlag());
    ASSERT_EQ(NutritionTestCount(*data_, kAnn), 1);
    EXPECT_EQ(MemberNutritionTests(*data_, kAnn)[0].LENGTH, 180);
}

TEST_F(NutritionPageTest, AMemberWithoutBirthDateGetsNoTest) {
    TNutritionPage& page = openNutri(kBo);
    ASSERT_EQ(page.member(), kBo);
    page.sbAddNutri->trigger();
    EXPECT_EQ(boxes, std::vector<int>({386}));
    EXPECT_FALSE(page.NutritionEditFlag());
    EXPECT_EQ(NutritionTestCount(*data_, kBo), 0);
    // No member at all: the page has nothing to do.
    TfrmMain::instance()->ShowMember(0);
    EXPECT_FALSE(page.isEnabled());
}

TEST_F(NutritionPageTest, TheOverviewAsksBeforeItRemovesATest) {
    NutritionTest t;
    t.CLIID = kAnn;
    t.DATE = QDate::currentDate();
    t.WEIGHT = 80;
    InsertNutritionTest(*data_, t);
    TNutritionPage& page = openNutri(kAnn);
    int countAfterNo = -1, countAfterYes = -1;
    whenShown<TfrmOverNutri>([&](TfrmOverNutri& form) {
        answer = 7;
        form.bbRemoveClick();
        countAfterNo = form.edCount->text().toInt();
        answer = 6;
        form.bbRemoveClick();
        countAfterYes = form.edCount->text().toInt();
        form.bbClose->click();
    });
    page.atbNutriOverview->trigger();
    EXPECT_EQ(boxes, std::vector<int>({393, 393}));
    EXPECT_EQ(countAfterNo, 1);
    EXPECT_EQ(countAfterYes, 0);
    EXPECT_EQ(NutritionTestCount(*data_, kAnn), 0);
}

TEST_F(NutritionPageTest, TheScaleButtonShowsWithAScalePortWhileATestIsEdited) {
    TNutritionPage& page = openNutri(kAnn);
    ws().TanitaPort = 0;
    page.sbAddNutri->trigger();
    EXPECT_FALSE(page.btTanita->isVisible());
    page.sbNutriCancel->trigger();

    ws().TanitaPort = 2;
    EXPECT_FALSE(page.btTanita->isVisible());  // browsing
    page.sbAddNutri->trigger();
    EXPECT_TRUE(page.btTanita->isVisible());
    page.bbNext->click();  // refused, but the next button hides the scale button
    EXPECT_FALSE(page.btTanita->isVisible());
    page.sbNutriCancel->trigger();
    page.sbAddNutri->trigger();
    EXPECT_TRUE(page.btTanita->isVisible());
    page.sbNutriCancel->trigger();
    EXPECT_FALSE(page.btTanita->isVisible());
}

TEST_F(NutritionPageTest, TheScaleButtonSendsTheMembersDataAndShowsTheAnswer) {
    BodyScaleSimulator scale;
    ASSERT_TRUE(scale.ok());
    scale.setReply("W  80.1\r\n");
    TNutritionPage& page = openNutri(kAnn);
    ws().TanitaPort = 3;
    ws().COM3 = scale.device();
    page.sbAddNutri->trigger();
    type(page.edLength, "183");
    page.btTanita->click();
    // Ann is a man of 40 (Sex 0) of 183 cm.
    ASSERT_TRUE(waitFor([&] { return scale.frames().size() == 8u; }, 5000)) << scale.frames().size() << " frames, boxes " << boxes.size() << " first " << (boxes.empty() ? 0 : boxes[0]);
    const auto frames = scale.frames();
    EXPECT_EQ(frames[0].bytes, QByteArray("\x1e\r\n"));
    EXPECT_EQ(frames[1].bytes, "D11\r\n");
    EXPECT_EQ(frames[4].bytes, "D440\r\n");
    EXPECT_EQ(frames[5].bytes, "D300183\r\n");
    EXPECT_EQ(frames[7].bytes, "D?\r\n");
    TanitaScaleWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* scaleWindow = qobject_cast<TanitaScaleWindow*>(w); scaleWindow && scaleWindow->isVisible()) window = scaleWindow;
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitFor([&] { return window->receivedText().contains("W  80.1"); }, 5000));
    // The waiting label goes once the answer came.
    EXPECT_TRUE(waitFor([&] { return !page.LbWait->isVisible(); }, 5000));
    window->close();
    page.sbNutriCancel->trigger();
}

TEST_F(NutritionPageTest, TheBodyFormStoresARecordDatedNowForTheMemberAndTheUser) {
    CurrentUser().Name = QStringLiteral("Coach Carla");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TfrmBody form(*data_, kAnn);
    form.edGewicht->setText("80,5");
    form.edBMI->setText("24.8");
    form.bbSaveClick();
    ASSERT_GT(form.savedId(), 0);
    QSqlQuery q = execSql(d(), "SELECT ClientID, Datum, \"User\", Gewicht, BMI, Lengte FROM Body WHERE ID = ?", {form.savedId()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kAnn);
    const QDateTime stamped = q.value(1).toDateTime();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(q.value(2).toString(), "Coach Carla");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 80.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 24.8);
    EXPECT_TRUE(q.value(5).isNull());
}

}  // namespace
