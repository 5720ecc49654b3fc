// The login history offscreen: a login through the dialog is listed by the users list's
// sbHistory with its log-off once the main window closed; and the please-wait form.
#include "core/texts/captions.h"
#include "core/db/sql.h"
#include "core/ui/login_form.h"
#include "core/ui/login_history_form.h"
#include "core/ui/users_list.h"
#include "core/ui/wait_form.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "core/ui/message_boxes.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Anna has number 1 and Bert number 2. The tests type "anna" and "bert" in small letters, so every
// login here also relies on user names being matched without regard to case.
class LoginHistoryWindowTest : public DeskWindowTest {
protected:
    // Fast hashing goes on before the first hashPassword call, so the stored passwords and the
    // check at login both run under it. TearDown switches it off last, because the setting
    // outlives the fixture.
    void SetUp() override {
        setFastPasswordHashing(true);
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {1, "Anna", "Anna Smit", hashPassword("secret"), 5});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {2, "Bert", "Bert Jansen", hashPassword("other"), 5});
    }
    void TearDown() override {
        DeskWindowTest::TearDown();
        setFastPasswordHashing(false);
    }
};

TEST_F(LoginHistoryWindowTest, SbHistoryListsTheChosenUsersLoginWithItsLogoff) {
    // Bert worked earlier; his row must not show under Anna.
    execSql(d(), "INSERT INTO LoginHistory (UserNumber, Name, LogOn, LogOff, Computer) VALUES (?, ?, ?, ?, ?)",
            {2, "Bert Jansen", QDateTime(QDate(2026, 12, 30), QTime(8, 0)), QDateTime(QDate(2026, 12, 30), QTime(9, 0)), 1});
    TfrmLogin login(*data_, StartupOptions::parse({}));
    // Starts as a non-null text: if the launcher is never called, the isNull check below fails
    // instead of passing by accident.
    QVariant logOffAtMainWindow = "not asked";
    // Takes the place of the main window. It reads the log-off while the session is still open,
    // then returns at once, which the login takes as the main window having closed.
    login.setMainWindowLauncher([&] {
        logOffAtMainWindow = scalar(d(), "SELECT LogOff FROM LoginHistory WHERE UserNumber = 1");
        return true;
    });
    login.FormCreate();
    QTest::keyClicks(login.edUser, "anna");
    QTest::keyClicks(login.edPassword, "secret");
    // The whole login runs inside this key press, launcher included, so the lines after it can
    // read the log-off without waiting. The launcher therefore has to be set before it.
    QTest::keyClick(login.edPassword, Qt::Key_Return);
    EXPECT_TRUE(logOffAtMainWindow.isNull()) << "logged in, not yet off";
    const QDateTime off = scalar(d(), "SELECT LogOff FROM LoginHistory WHERE UserNumber = 1").toDateTime();
    ASSERT_TRUE(off.isValid());

    TfrmUsers list(*data_, nullptr, false, false, 0);
    list.show();
    QStringList numbers;
    for (int r = 0; r < list.dbgUsers->model()->rowCount(); ++r) numbers << list.dbgUsers->model()->index(r, 0).data().toString();
    // The row is found by the number in column 0, so the test does not depend on how the list is
    // sorted.
    list.dbgUsers->selectRow(int(numbers.indexOf("1")));
    bool shown = false;
    // The handler must be registered before sbHistory is clicked, as it works on the form while
    // that is open and closes it through bbClose. The flag proves that it ran; otherwise the
    // checks inside could be skipped unnoticed.
    whenShown<TfrmLoginHistory>([&](TfrmLoginHistory& h) {
        shown = true;
        EXPECT_EQ(h.windowTitle(), GetCaption(78));
        EXPECT_EQ(h.size(), QSize(424, 427));
        EXPECT_EQ(h.bbClose->text(), GetCaption(92));
        QAbstractItemModel* m = h.DBGrid1->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), GetCaption(1));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Login");
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Logoff");
        EXPECT_EQ(h.DBGrid1->columnWidth(0), 164);
        EXPECT_EQ(h.DBGrid1->columnWidth(1), 111);
        EXPECT_EQ(h.DBGrid1->columnWidth(2), 101);
        // The table holds two rows by now, Bert's from the morning and Anna's from the login
        // above; one row here means the list is filtered by user.
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->index(0, 0).data().toString(), "Anna Smit");
        EXPECT_FALSE(m->index(0, 1).data().toString().isEmpty());
        // Compared as displayed, to the minute: a log-off on 30 December 2026 at 09:05:41 reads
        // 30/12/26 09:05.
        EXPECT_EQ(m->index(0, 2).data().toString(), off.toString("dd/MM/yy hh:mm"));
        h.grab().save("/tmp/login_history.png");
        h.bbClose->click();
    });
    list.sbHistory->click();
    EXPECT_TRUE(shown);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmLoginHistory*>(w) && w->isVisible());
}

TEST_F(LoginHistoryWindowTest, ThePleaseWaitFormIsBorderlessRedWithItsGaugeHidden) {
    // The QPointer turns null when the form is deleted. frmwait() must follow the form's life in
    // the same way: set by the constructor, null again after the delete.
    QPointer<Tfrmwait> form = new Tfrmwait;
    EXPECT_EQ(frmwait(), form.data());
    form->show();
    EXPECT_EQ(form->size(), QSize(403, 83));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->lbwait->text(), GetCaption(744));
    EXPECT_TRUE(form->lbwait->font().bold());
    EXPECT_EQ(form->lbwait->palette().color(QPalette::WindowText), QColor(Qt::red));
    // This says something because the form is already shown; a child of an unshown form is
    // invisible in any case.
    EXPECT_FALSE(form->Gauge->isVisible());
    EXPECT_EQ(form->Gauge->size(), QSize(295, 19));
    EXPECT_GT(form->Gauge->y(), form->lbwait->y());
    form->grab().save("/tmp/frmwait.png");
    delete form;
    EXPECT_EQ(frmwait(), nullptr);
}

TEST_F(LoginHistoryWindowTest, ALoginThatFailsHalfWayOrEndsInTheCashRegisterGetsItsLogoff) {
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    const auto logOffOf = [this](int user) { return scalar(d(), "SELECT LogOff FROM LoginHistory WHERE UserNumber = ?", {user}); };
    {
        // The main window's preparation throws: the dialog is back and the login is over.
        loginHooks().add(LoginMoment::MainWindow, [](bool) { throw std::runtime_error("the main window cannot be prepared"); });
        TfrmLogin login(*data_, StartupOptions::parse({}));
        int mainWindows = 0;
        // Counts the call and returns true. A count of 0 below shows that the exception struck
        // before the launcher was reached.
        login.setMainWindowLauncher([&] { return ++mainWindows, true; });
        login.FormCreate();
        QTest::keyClicks(login.edUser, "anna");
        QTest::keyClicks(login.edPassword, "secret");
        QTest::keyClick(login.edPassword, Qt::Key_Return);
        EXPECT_EQ(mainWindows, 0);
        EXPECT_FALSE(boxes.empty()) << "the failure is told";
        EXPECT_TRUE(login.isVisible());
        // One row and a filled log-off together show that the login was recorded first and then
        // ended, not left out of the history.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LoginHistory WHERE UserNumber = 1").toInt(), 1);
        EXPECT_FALSE(logOffOf(1).isNull()) << "the failed login was left open";
        // The hooks are shared by the whole process, so the throwing one has to go before the next
        // login.
        loginHooks() = LoginHooks();
    }
    {
        // A cash start: the cash register is the session; the program's end writes its log-off.
        bool cashOpened = false;
        loginHooks().openCashRegister = [&] { return cashOpened = true; };
        // Held by pointer so that the test decides when the dialog is destroyed; that is the
        // moment Bert's log-off gets written.
        auto login = std::make_unique<TfrmLogin>(*data_, StartupOptions::parse({"cash"}));
        login->setMainWindowLauncher([] { return true; });
        login->FormCreate();
        QTest::keyClicks(login->edUser, "bert");
        QTest::keyClicks(login->edPassword, "other");
        QTest::keyClick(login->edPassword, Qt::Key_Return);
        ASSERT_TRUE(cashOpened);
        EXPECT_TRUE(logOffOf(2).isNull()) << "at work in the cash register";
        login.reset();  // the program ends
        EXPECT_FALSE(logOffOf(2).isNull());
    }
}

TEST_F(LoginHistoryWindowTest, ThePleaseWaitFormIsPaintedWhenItIsShown) {
    // Counts the paint events of the object it is installed on. Returning false lets the event go
    // on, so the label still paints itself.
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } paints;
    Tfrmwait form;
    // Installed before the form is shown, so that the first paint is counted too. The filter is
    // declared before the form and so outlives it.
    form.lbwait->installEventFilter(&paints);
    form.showNow();
    // No event loop between: a job runs next.
    EXPECT_TRUE(form.isVisible());
    EXPECT_GT(paints.n, 0) << "the label was not painted before the job";
}

}  // namespace
