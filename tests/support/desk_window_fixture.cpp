#include "tests/support/desk_window_fixture.h"

#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "desk/ui/manual_access_form.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace vd::test {

DeskWindowTest::DeskWindowTest() = default;
DeskWindowTest::~DeskWindowTest() = default;

void DeskWindowTest::SetUp() {
    db_ = std::make_unique<TestDatabase>(Engine::SQLite);
    data_ = db_->openData();
    TData::setInstance(data_.get());
    invalidateTexts();
    setShowCaptionNumbers(false);
    ws() = WorkstationSettings();
    CurrentUser() = TUser();
    loginHooks() = LoginHooks();
}

void DeskWindowTest::TearDown() {
    program_.reset();
    setMessageBoxPresenter({});
    loginHooks() = LoginHooks();
    setShowCaptionNumbers(false);
    TData::setInstance(nullptr);
    invalidateTexts();
    data_.reset();
    db_.reset();
    ws() = WorkstationSettings();
    CurrentUser() = TUser();
}

void DeskWindowTest::logIn(int number, int accessLevel, bool allRights) {
    CurrentUser().Number = number;
    CurrentUser().AccessLevel = accessLevel;
    if (allRights) {
        CurrentUser().ManageItem = AllRightsString();
        CurrentUser().ManageItem1 = AllRightsString();
    }
}

namespace {
template <typename List, typename Item>
void recordInto(List& into, std::function<int(const MessageBoxPlan&)> answer, Item item) {
    setMessageBoxPresenter([&into, answer = std::move(answer), item](const MessageBoxPlan& p) {
        into.push_back(item(p));
        return answer ? answer(p) : int(mrOk);
    });
}
}  // namespace

void DeskWindowTest::recordBoxes(std::vector<MessageBoxPlan>& into, Answer answer) {
    recordInto(into, std::move(answer), [](const MessageBoxPlan& p) { return p; });
}
void DeskWindowTest::recordBoxes(std::vector<int>& into, Answer answer) {
    recordInto(into, std::move(answer), [](const MessageBoxPlan& p) { return p.number; });
}
void DeskWindowTest::recordBoxes(QList<int>& into, Answer answer) {
    recordInto(into, std::move(answer), [](const MessageBoxPlan& p) { return p.number; });
}

DeskProgram& DeskWindowTest::startProgram() {
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), frameModules(), runtime_.path());
    return *program_;
}

TfrmMain& DeskWindowTest::startMainWindow(int shown) {
    TfrmMain& main = startProgram().mainWindow();
    main.show();
    main.memberContext()->setCurrent(shown);
    activate(main);
    return main;
}

void DeskWindowTest::activate(TfrmMain& main) {
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(&main, &change);
}

TfrmResCell* DeskWindowTest::openPlannerSlot(const char* resource, const char* time) {
    TfrmReserv* planner = TfrmReserv::instance();
    if (!planner) {
        ADD_FAILURE() << "the planner is not open";
        return nullptr;
    }
    auto* asg = planner->findChild<QTableWidget*>(QStringLiteral("asg"));
    // Row 0 holds the times and column 0 the resources.
    for (int r = 1; asg && r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == QLatin1String(time) && asg->item(r, 0) &&
                asg->item(r, 0)->text().startsWith(QLatin1String(resource))) {
                planner->openCell(r, c);
                TfrmResCell* dialog = planner->openDialog();
                if (!dialog) ADD_FAILURE() << "no booking dialog for " << resource << " at " << time;
                return dialog;
            }
    ADD_FAILURE() << "no planner cell for " << resource << " at " << time;
    return nullptr;
}

TfrmManAccess* DeskWindowTest::openDesk(TfrmMain& main, const char* id) {
    main.findChild<QToolButton*>("atbManAccess")->click();
    TfrmManAccess* desk = TfrmManAccess::instance();
    EXPECT_NE(desk, nullptr);
    if (!desk) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowActive(desk));
    desk->edNum->selectAll();
    QTest::keyClicks(desk->edNum, id);
    QTest::keyClick(desk->edNum, Qt::Key_Return);
    return desk;
}

void DeskWindowTest::addAnnAndBo() {
    const QDate today = QDate::currentDate();
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (4, 'Ann', 'Other', 1004, 1)");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (10, 'Bo', 'Berg', 1010, 1)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (2, 'Fitness', ?)", {true});
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, BonusDays, VisitsDone) "
                 "VALUES (10, 2, 1, ?, ?, 0, 0)",
            {today.addDays(-10), today.addDays(30)});
}

}  // namespace vd::test
