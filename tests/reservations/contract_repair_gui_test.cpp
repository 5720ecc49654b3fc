// The "cf" start as the desk program runs it, under the offscreen platform: the login typed at
// the keyboard, then the repair with its question, its boxes and the program's exit status; the
// repair never runs before a login or for a user without its right, and no main window opens.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "reservations/contract_repair.h"
#include "tests/support/desk_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2030, 6, 11);

class ContractRepairStartTest : public DeskWindowTest {
protected:
    void SetUp() override {
        setFastPasswordHashing(true);
        DeskWindowTest::SetUp();
        StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
        const QString users = "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel, ManageItem1) VALUES (?, ?, ?, ?, ?, ?)";
        execSql(d(), users, {1, "Anna", "Anna Smit", hashPassword("secret"), 5, QString()});  // every management right
        execSql(d(), users, {2, "Dora", "Dora Desk", hashPassword("desk"), 2, QString()});    // none
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (12, 'Cy', 'Dahl', 0, 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Contract) VALUES (3, 'Contract', ?)", {true});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status) VALUES (50, 12, 3, 20, 5, 1)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 1', 1)");
        fill();
    }
    // A cancelled and an active line of the contract client on one slot (counted wrong), and a
    // contract line whose row is missing.
    void fill() {
        for (const char* table : {"ReservDetails", "ContractReserv", "Reservations"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '10:00:00', '11:00:00', 4, 2, 0), (2, 6, ?, '11:00:00', '12:00:00', 4, 1, 0)",
                {kDay, kDay});
        const QString line = "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, "
                             "SubscrID, InscrType) VALUES (?, 6, ?, ?, 0, 12, 1, ?, 50, 50)";
        execSql(d(), line, {1, kDay, "10:00:00", srCANCELED});
        execSql(d(), line, {1, kDay, "10:00:00", srRESERVEDINSCR});
        execSql(d(), line, {2, kDay, "11:00:00", srRESERVEDINSCR});  // its contract row is missing
        execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (50, 6, 1, ?, '10:00:00', 1)",
                {kDay});
    }
    void TearDown() override {
        // The end the run asked for is for a program's event loop; none runs here.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        DeskWindowTest::TearDown();
        setFastPasswordHashing(false);
    }
    TfrmLogin& start() {
        program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({"cf"}), frameModules(), runtime_.path());
        program_->start();
        return program_->login();
    }
    static void typeLogin(TfrmLogin& form, const char* user, const char* password) {
        QTest::keyClicks(form.edUser, user);
        QTest::keyClick(form.edUser, Qt::Key_Tab);
        QTest::keyClicks(form.edPassword, password);
        QTest::keyClick(form.edPassword, Qt::Key_Return);
    }
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }
    int lines() { return count("SELECT COUNT(*) FROM ReservDetails"); }
    int rows() { return count("SELECT COUNT(*) FROM ContractReserv"); }
};

TEST_F(ContractRepairStartTest, TheUsersOfALoginAndWhatEachGets) {
    const struct {
        const char* what;
        const char* user;
        const char* password;
        int answer;  // to the question
        std::vector<int> boxes;
        int status;
        int lines;
        int rows;
    } cases[] = {
        {"a manager who says Yes: repaired", "anna", "secret", 6, {kMsgConfirmContractRepair, kMsgContractRepairDone}, 0, 2, 2},
        {"a manager who says No: nothing changed", "anna", "secret", 7, {kMsgConfirmContractRepair}, kRepairExitNotConfirmed, 3, 1},
        {"a user without the right: refused, not asked", "dora", "desk", 6, {kMsgContractRepairNoRight}, kRepairExitNoRight, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        std::vector<int> boxes;
        recordBoxes(boxes, [&c](const MessageBoxPlan& p) { return p.number == kMsgConfirmContractRepair ? c.answer : 1; });
        TfrmLogin& form = start();
        EXPECT_EQ(lines(), 3);  // nothing before the login
        typeLogin(form, c.user, c.password);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(form.exitStatus(), c.status);
        EXPECT_EQ(form.lbWait->text(), GetCaption(744));
        EXPECT_FALSE(program_->mainWindow().isVisible());
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(rows(), c.rows);
        if (c.status == 0) {
            // The repaired slot holds its one active line, counted again.
            EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = 1"), 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE Status = 2"), 0);
        }
        program_.reset();
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    }
}

// A wrong password runs nothing and leaves the login for another try; closing it then ends
// the program saying that the repair did not run.
TEST_F(ContractRepairStartTest, AFailedLoginRunsNothingAndClosingSaysSo) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmLogin& form = start();
    typeLogin(form, "anna", "wrong");
    EXPECT_EQ(boxes, std::vector<int>{500});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.edUser->isEnabled());
    EXPECT_EQ(lines(), 3);
    form.bbClose->click();
    EXPECT_TRUE(form.exitRequested());
    EXPECT_EQ(form.exitStatus(), kRepairExitNotRun);
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(rows(), 1);
}

// A database error ends the run with its message and a status that says so.
TEST_F(ContractRepairStartTest, ADatabaseErrorEndsWithItsMessageAndStatus) {
    execSql(d(), "DROP TABLE ContractReserv");
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan& p) { return p.number == kMsgConfirmContractRepair ? 6 : 1; });
    TfrmLogin& form = start();
    typeLogin(form, "anna", "secret");
    EXPECT_EQ(boxes, (std::vector<int>{kMsgConfirmContractRepair, 522}));
    EXPECT_EQ(form.exitStatus(), kRepairExitFailed);
    EXPECT_EQ(lines(), 3);
}

}  // namespace
