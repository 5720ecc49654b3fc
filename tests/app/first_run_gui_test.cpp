// A new club from its first start: the launchers that need something set up say what and where
// (a point of sale, a racket group), and the program ends whatever was opened.
#include "app/desk_program.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/pos_choice_form.h"
#include "pos/ui/pos_editor_form.h"
#include "reservations/ui/court_grid_window.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

class FirstRunTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(1, 4, true);
        recordBoxes(boxes_);
    }
    void addRacketGroup() {
        execSql(d(), "INSERT INTO RacketGroups (ID, Name, Color) VALUES (3, 'Squash', ?)", {0xC0FFC0});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (1, 'Squash', '01:00:00', ?, ?)", {true, true});
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, Panel) "
                     "VALUES (1, 1, 1, 'Court 1', 2, '08:00:00', '22:00:00', ?, ?, ?, 3, 1)",
                {true, true, false});
    }
    static TfrmResSquash* courtWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmResSquash*>(w)) return s;
        return nullptr;
    }
    // Answers the modal forms as they show: the chooser by `choose`, the drawer count by
    // cancelling it; counts what showed.
    struct Answers {
        std::function<void(TfrmChoosePos*)> choose;
        std::function<void(TfrmPointsOfSales*)> pointsOfSale;
        int chooser = 0;
        int screens = 0;
        int count = 0;
        QTimer poll;
        Answers() {
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [this] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* f = qobject_cast<TfrmChoosePos*>(modal); f && f->isVisible()) {
                    ++chooser;
                    if (choose) choose(f);
                    else f->reject();
                } else if (auto* s = qobject_cast<TfrmPointsOfSales*>(modal); s && s->isVisible()) {
                    ++screens;
                    if (pointsOfSale) pointsOfSale(s);
                    else s->reject();
                } else if (auto* c = qobject_cast<TfrmCash*>(modal); c && c->isVisible()) {
                    ++count;
                    c->bbCancel->click();
                }
            });
            poll.start();
        }
    };

    QList<int> boxes_;
};

}  // namespace

TEST_F(FirstRunTest, TheProgramEndsWhateverWasOpened) {
    addRacketGroup();
    TfrmMain& main = startMainWindow(0);
    QPointer<TfrmReserv> planner;
    QPointer<TfrmResSquash> court;
    const auto open = [&] {
        main.runCommand("atbReserv");
        main.runCommand("atbRacket");
        planner = TfrmReserv::instance();
        court = courtWindow();
        return planner && court;
    };
    // The exit command frees the planner and the court grids; the next main window makes them anew.
    ASSERT_TRUE(open());
    main.exitCommand(false);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(planner.isNull());
    EXPECT_TRUE(court.isNull());
    main.show();
    ASSERT_TRUE(open());

    // Closed by their own close button they only minimise and stay.
    planner->close();
    court->close();
    EXPECT_TRUE(planner->isVisible());
    EXPECT_TRUE(court->isVisible());

    // The main window closed by its close button leaves both; the login's Exit still ends the
    // program (the application's quit closes every window, and one that refused would cancel it).
    main.close();
    ASSERT_FALSE(main.isVisible());
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(5000);
    QTimer::singleShot(0, [this] { program_->login().bbExitClick(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    giveUp.stop();
    EXPECT_FALSE(planner && planner->isVisible());
    EXPECT_FALSE(court && court->isVisible());
}

TEST_F(FirstRunTest, RacketSportsWithoutARacketGroupSaysWhereOneIsMade) {
    TfrmMain& main = startMainWindow(0);
    main.runCommand("atbRacket");
    EXPECT_EQ(boxes_, QList<int>{5285});
    EXPECT_EQ(courtWindow(), nullptr);
    // The menu entries run their launch buttons: racket sports, and the planner.
    boxes_.clear();
    main.command("Racketsport1")->trigger();
    EXPECT_EQ(boxes_, QList<int>{5285});
    main.command("Desktopreservation1")->trigger();
    EXPECT_NE(TfrmReserv::instance(), nullptr);
    EXPECT_EQ(boxes_, QList<int>{5285});
}

TEST_F(FirstRunTest, TheCashRegisterWithoutAPointOfSaleOffersTheClubsPointsOfSale) {
    TfrmMain& main = startMainWindow(0);
    // A club without a point of sale: message 35, then where points of sale are made.
    main.commands().run("CashRegistry1");
    EXPECT_EQ(boxes_, (QList<int>{35, 5282}));
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);
    EXPECT_EQ(ws().Pos, 0);

    // Offered the screen where they are made: a manager makes one there, and it is chosen at once.
    Answers answers;
    recordBoxes(boxes_, [](const MessageBoxPlan& p) { return p.number == 5282 ? int(mrYes) : int(mrOk); });
    boxes_.clear();
    answers.pointsOfSale = [this](TfrmPointsOfSales* f) {
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
        f->reject();
    };
    answers.choose = [](TfrmChoosePos* f) {
        EXPECT_EQ(f->lbPos->count(), 1);
        f->reject();
    };
    main.commands().run("CashRegistry1");
    EXPECT_EQ(boxes_, (QList<int>{35, 5282}));
    EXPECT_EQ(answers.screens, 1);
    EXPECT_EQ(answers.chooser, 1);
    EXPECT_EQ(ws().Pos, 0);
    recordBoxes(boxes_);
    answers.choose = {};
    answers.chooser = 0;
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (2, 'Shop')");
    // The chooser cancelled: nothing is written, the register stays closed.
    boxes_.clear();
    main.commands().run("CashRegistry1");
    EXPECT_EQ(answers.chooser, 1);
    EXPECT_EQ(answers.count, 0);
    EXPECT_EQ(boxes_, QList<int>{35});
    EXPECT_EQ(ws().Pos, 0);
    EXPECT_EQ(IniReadString("Settings", "Pos", "none"), "none");

    // The shop chosen: the workstation's settings keep it, and the register asks for the count
    // of the drawer of that point of sale's cash session.
    boxes_.clear();
    answers.choose = [](TfrmChoosePos* f) {
        EXPECT_EQ(f->lbPos->count(), 2);
        f->lbPos->setCurrentRow(1);
        f->accept();
    };
    main.commands().run("CashRegistry1");
    EXPECT_EQ(answers.chooser, 2);
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(ws().Pos, 2);
    EXPECT_EQ(IniReadInteger("Settings", "Pos", 0), 2);
    EXPECT_EQ(boxes_, (QList<int>{35, 4730}));  // the count cancelled: no open session
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);

    // With its point of sale the workstation is not asked again.
    boxes_.clear();
    main.commands().run("CashRegistry1");
    EXPECT_EQ(answers.chooser, 2);
    EXPECT_EQ(answers.count, 2);
    EXPECT_EQ(boxes_, QList<int>{4730});
}
