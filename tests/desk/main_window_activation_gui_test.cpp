// The main window becoming active again and the open-amount blink, under the offscreen platform:
// activation minimises the windows that joined it and leaves a desk that is still active, so the
// main window shows its own member again; the amount fields of the member page and the desk blink
// between the window colour and red.
#include "app/desk_program.h"
#include "members/ui/due_blink.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/visitors_page.h"
#include "members/ui/member_page.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

QRgb background(const QLineEdit* e) { return e->palette().color(QPalette::Base).rgb() & 0xFFFFFF; }
QRgb windowColour() { return QGuiApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFF; }
void setBackground(QWidget* w, QRgb colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(colour));
    w->setPalette(p);
}

class ActivationGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7);
        recordBoxes(boxes_);
        addAnnAndBo();
    }
    TfrmMain& start(int shown) { return startMainWindow(shown); }

    std::vector<MessageBoxPlan> boxes_;
};

}  // namespace

TEST_F(ActivationGuiTest, ActivationLeavesTheDeskAndMinimisesTheWindowsThatJoined) {
    TfrmMain& main = start(4);
    QWidget planner;  // a window that joins, as the planners do
    planner.setWindowFlag(Qt::Window);
    main.minimiseOnActivation(&planner);
    QWidget hidden;
    hidden.setWindowFlag(Qt::Window);
    main.minimiseOnActivation(&hidden);
    {
        QWidget gone;
        main.minimiseOnActivation(&gone);  // destroyed before the next activation
    }
    planner.show();
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(desk->edClient->text(), "Bo Berg");
    EXPECT_FALSE(desk->isMinimized());

    // Back on the main window without Select: the desk is minimised and left, the main window
    // shows the member it had before the desk; the hidden window stays hidden.
    main.showPage(pgVisitors);
    activate(main);
    EXPECT_TRUE(desk->isMinimized());
    EXPECT_TRUE(planner.isMinimized());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(main.memberContext()->current(), 4);
    EXPECT_EQ(main.pcMain->currentIndex(), int(pgClients));  // back from the desk on the Clients page
    // Without the desk to come back from, an activation leaves the page as it is.
    main.showPage(pgVisitors);
    activate(main);
    EXPECT_EQ(main.pcMain->currentIndex(), int(pgVisitors));

    // After Select the main window takes the desk's member and a later activation keeps him.
    openDesk(main, "1010");
    desk->btSelect->click();
    EXPECT_EQ(main.memberContext()->current(), 10);
    activate(main);
    EXPECT_EQ(main.memberContext()->current(), 10);
    EXPECT_TRUE(desk->isMinimized());
}

TEST_F(ActivationGuiTest, TheDeskMinimisesThePlannerAndCourtGridsAndADoubleClickOpensTheInscriptions) {
    TfrmMain& main = start(4);
    QWidget planner, court, otherCourt, hiddenCourt, other;
    const std::pair<QWidget*, const char*> windows[] = {
        {&planner, "frmReserv"}, {&court, "frmResSquash"}, {&otherCourt, "frmResSquash"}, {&hiddenCourt, "frmResSquash"}, {&other, "frmOther"}};
    for (const auto& [w, name] : windows) {
        w->setWindowFlag(Qt::Window);
        w->setObjectName(QLatin1String(name));
        if (w != &hiddenCourt) w->show();
    }
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(planner.isMinimized());
    EXPECT_TRUE(court.isMinimized());
    EXPECT_TRUE(otherCourt.isMinimized());
    EXPECT_FALSE(hiddenCourt.isVisible());
    EXPECT_FALSE(other.isMinimized());
    EXPECT_FALSE(desk->isMinimized());
    // Back on the main window, which has them step aside again once shown.
    planner.showNormal();
    court.showNormal();
    activate(main);
    EXPECT_TRUE(planner.isMinimized());
    EXPECT_TRUE(court.isMinimized());
    EXPECT_TRUE(desk->isMinimized());
    EXPECT_FALSE(other.isMinimized());

    // A double click in the inscription grid selects the member; with the setting Inscriptions
    // the main window turns to its inscriptions page, without it it stays where it was.
    for (const bool inscriptions : {false, true}) {
        SCOPED_TRACE(inscriptions);
        main.showPage(pgClients);
        ws().Inscriptions = inscriptions;
        desk = openDesk(main, "1010");
        ASSERT_EQ(desk->DBGridAbo->model()->rowCount(), 1);
        emit desk->DBGridAbo->doubleClicked(desk->DBGridAbo->model()->index(0, 0));
        EXPECT_TRUE(desk->isMinimized());
        EXPECT_EQ(main.memberContext()->current(), 10);
        EXPECT_EQ(main.pcMain->currentIndex(), inscriptions ? int(pgInscriptions) : int(pgClients));
    }
}

TEST_F(ActivationGuiTest, ABelgianClubShowsTheUserBoxToSupportUsersOnly) {
    TfrmMain& main = start(4);
    for (const auto& [country, support, visible] : {std::tuple{0, false, true}, {13, false, true}, {1, false, false}, {1, true, true}}) {
        execSql(data_->database(), "DELETE FROM Registration");
        execSql(data_->database(), "INSERT INTO Registration (ID, CountryCode) VALUES (1, ?)", {country});
        CurrentUser().ServiceUser = support;
        main.FormActivate();
        EXPECT_EQ(main.edUser->isVisibleTo(&main), visible) << country << " " << support;
    }
}

TEST_F(ActivationGuiTest, SettingsMenuFollowsTheAccessLevel) {
    TfrmMain& main = start(4);
    auto* settings = main.findChild<QMenu*>("msSettings");
    ASSERT_NE(settings, nullptr);
    for (const auto& [level, visible] : {std::pair{1, false}, {2, false}, {3, true}, {7, true}}) {
        CurrentUser().AccessLevel = quint8(level);
        main.FormActivate();
        EXPECT_EQ(settings->menuAction()->isVisible(), visible) << level;
    }
}

TEST(DueBlinkStep, TogglesEachFieldFromItsOwnColour) {
    const QRgb window = windowColour();
    struct Case {
        const char* name;
        bool dueBlink;
        QRgb birthday;
        QString deskText;
        QRgb memberAfter, deskAfter;  // the member field starts in the window colour, the desk red
    };
    const Case cases[] = {
        {"blinking", true, window, "12,50", kDueBlinkRed, window},
        {"desk shows no amount", true, window, "  ", kDueBlinkRed, kDueBlinkRed},
        {"no amount open", false, window, "12,50", window, kDueBlinkRed},
        {"birthday", true, kBirthdayYellow, "12,50", window, kDueBlinkRed},
    };
    for (const Case& c : cases) {
        QWidget birth;
        setBackground(&birth, c.birthday);
        QLineEdit member, desk;
        setBackground(&member, window);
        setBackground(&desk, kDueBlinkRed);
        desk.setText(c.deskText);
        timerBlinkTimer(c.dueBlink, &birth, {{&member, false}, {&desk, true}, {nullptr, false}});
        EXPECT_EQ(background(&member), c.memberAfter) << c.name;
        EXPECT_EQ(background(&desk), c.deskAfter) << c.name;
    }
    // A second step brings a field back.
    QLineEdit field;
    timerBlinkTimer(true, nullptr, {{&field, false}});
    timerBlinkTimer(true, nullptr, {{&field, false}});
    EXPECT_EQ(background(&field), window);
}

TEST_F(ActivationGuiTest, OpenAmountsOfMemberPageAndDeskBlinkTogether) {
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid) VALUES (10, 0, 0, 12.5, 0)");
    TfrmMain& main = start(4);
    ws().BlinkDue = true;
    main.memberContext()->setCurrent(10);
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->timerBlink->isActive());
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    // The desk shows the member's amount; emptied, the field stays as it is; one that shows an
    // amount blinks with the page's.
    EXPECT_FALSE(desk->edDue->text().trimmed().isEmpty());
    desk->edDue->clear();
    QTRY_COMPARE_WITH_TIMEOUT(background(page->edDue), QRgb(kDueBlinkRed), 3000);
    EXPECT_EQ(background(desk->edDue), windowColour());
    QTRY_COMPARE_WITH_TIMEOUT(background(page->edDue), windowColour(), 3000);
    desk->edDue->setText(page->edDue->text());
    // Both go red on one step and back on the next, in step with each other.
    QTRY_COMPARE_WITH_TIMEOUT(background(page->edDue), QRgb(kDueBlinkRed), 3000);
    EXPECT_EQ(background(desk->edDue), kDueBlinkRed);
    QTRY_COMPARE_WITH_TIMEOUT(background(page->edDue), windowColour(), 3000);
    EXPECT_EQ(background(desk->edDue), windowColour());

    // Once nothing is open the blink stops and the field is left in the window colour.
    execSql(d(), "DELETE FROM BookedPayments");
    QTRY_COMPARE_WITH_TIMEOUT(background(page->edDue), QRgb(kDueBlinkRed), 3000);
    page->ShowMemberDue();
    EXPECT_FALSE(page->timerBlink->isActive());
    EXPECT_EQ(background(page->edDue), windowColour());
    EXPECT_EQ(background(desk->edDue), windowColour());
}
