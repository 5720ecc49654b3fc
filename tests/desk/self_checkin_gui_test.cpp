// The self check-in screen opened from the main window's check-in button checks a member in by
// his identification number typed into the code edit; the desk's member dialogs work from the
// keyboard; the fitness ticket prints on an 80 mm page.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "desk/member_documents.h"
#include "desk/reader_dispatch.h"
#include "desk/self_checkin.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "desk/ui/member_dialogs.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/self_checkin_module.h"
#include "members/edit_access_log.h"
#include "platform/door_opener.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the desk's self check-in screen and member dialogs through key events, scanner lines and
// direct calls, then reads the database back. SetUp gives the tests member 5 with a running
// inscription, a recording door opener and recorded message boxes, so doors and boxes can be
// checked without hardware or a waiting user. Tests of the check-in screen build a CheckinFrame
// and queue a zero timer before clicking atbCheckin, because click() returns only after the screen
// has closed. The timer's lambda works on the open screen, closes it, and leaves the flag ran for
// the test to check afterwards.
class SelfCheckinScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        // 1005 is the number the member types; 5 is his key in the other tables. The tests use
        // both, so the two must stay different.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (5, 'Ann', 'Lee', 1005, 0)");
        // The dates are counted from today, so the inscription is running on whatever day the
        // tests run.
        insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-5)},
                                           {"EndDate", QDate::currentDate().addDays(5)}, {"Status", 1}});
        // A confirmation is answered with yes and other boxes with OK, so no box blocks a test.
        // Their message numbers collect in boxes_ in the order shown.
        recordBoxes(boxes_, [](const MessageBoxPlan& plan) {
            return plan.kind == MessageBoxKind::Confirmation ? mrYes : mrOk;
        });
        setCheckinDoorOpener(&door_);
    }
    void TearDown() override {
        // door_ dies with the fixture, so the global pointer to it is cleared first.
        setCheckinDoorOpener(nullptr);
        DeskWindowTest::TearDown();
    }

    RecordingDoorOpener door_;
    std::vector<int> boxes_;
};

// The main window shown with the self check-in module installed.
struct CheckinFrame {
    explicit CheckinFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(module, context);
        frame.show();
    }
    // Members are built in this order, whatever the initializer list says. context takes
    // frame.commands(), member and hooks, so it must stay below them; module is destroyed first
    // and frame last.
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    SelfCheckinModule module;
};

// One accepted and one refused number are typed into the same open screen, so the second also
// shows that the screen is ready again after the first.
TEST_F(SelfCheckinScreenTest, TheScreenFromTheMainWindowChecksAMemberInByHisNumber) {
    CheckinFrame window(*data_);
    TfrmMain& frame = window.frame;
    auto* button = frame.findChild<QToolButton*>("atbCheckin");
    ASSERT_NE(button, nullptr);

    bool ran = false;
    // The timer cannot fire until an event loop runs, which here is the one the screen starts
    // inside click(). Queued after click(), it would come too late.
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        EXPECT_TRUE(CheckinScreenOpen());
        auto* hello = screen->findChild<QLabel*>("LbHello");
        auto* code = screen->findChild<QLineEdit*>("nEdbarCode");
        ASSERT_TRUE(hello && code);
        EXPECT_EQ(hello->text(), GetMessageText(18));
        EXPECT_TRUE(code->hasFocus());
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(hello->text(), GetCaption(288) + " Ann Lee");
        // The edit is emptied and keeps the focus, so the next member can type at once. The
        // unknown number below relies on this: without it "999" would be appended to "1005".
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_TRUE(code->hasFocus());
        EXPECT_EQ(screen->findChild<QLabel*>("lbName")->text(), "Fitness");
        EXPECT_TRUE(screen->findChild<QLabel*>("lbName")->isVisible());
        EXPECT_EQ(door_.entries, 1);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TgPasses WHERE ClientID = 5 AND VisType = 0").toInt(), 1);
        // An unknown number: the refusal, and nothing more written.
        QTest::keyClicks(code, "999");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(hello->text(), GetMessageText(45));
        // Counted over all members, so a pass written under another number would show up too.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TgPasses").toInt(), 1);
        ran = true;
        // Ends the screen's event loop, which lets button->click() return to the test.
        screen->reject();
    });
    button->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmCheckin::instance(), nullptr);
    EXPECT_FALSE(CheckinScreenOpen());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 5").toInt(), 1);
}

// Escape leaves the unattended screen, and so shows the logged-in main window, only for the staff
// code of a user with the right over the check-in screen; a member pressing it stays on the screen.
TEST_F(SelfCheckinScreenTest, EscapeLeavesTheScreenOnlyForAStaffCodeWithTheRight) {
    // ManageItem1 gets a single right, the character at index 6, counted from zero. User 21 has
    // just that one, while user 20 has everything in ManageItem and nothing in ManageItem1, so the
    // test fails if the wrong string is consulted.
    QString checkinRight = NoRightsString();
    checkinRight[6] = QLatin1Char('1');
    insertRow(*data_, "Users", {{"Number", 20}, {"UserName", "DESK"}, {"AccessLevel", 1}, {"ManageItem", AllRightsString()},
                                {"ManageItem1", NoRightsString()}, {"code", "1111"}});
    insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                {"ManageItem1", checkinRight}, {"code", "4711"}});
    ws().staffbarcodePrefix = QStringLiteral("ST");
    EXPECT_TRUE(TfrmCheckin::StaffMayLeave(*data_, "4711"));
    EXPECT_TRUE(TfrmCheckin::StaffMayLeave(*data_, "ST4711"));  // as a scanner reads his card
    EXPECT_FALSE(TfrmCheckin::StaffMayLeave(*data_, "1111"));   // a staff code without the right
    EXPECT_FALSE(TfrmCheckin::StaffMayLeave(*data_, "1005"));   // a member's number

    CheckinFrame window(*data_);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        // Three refusals come first: no entry, a staff code without the right, and the prefix with
        // nothing behind it. The fourth is accepted. Each Escape takes one answer, so the list
        // must hold as many as there are key presses.
        QStringList answers{"", "1111", "ST", "4711"};
        int asked = 0;
        // Stands in for the question to the user, so that no input dialog opens, and counts how
        // often it is asked.
        screen->askStaffCode = [&] {
            ++asked;
            return answers.takeFirst();
        };
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(screen, Qt::Key_Escape);
            EXPECT_TRUE(screen->isVisible()) << i;
            EXPECT_EQ(TfrmCheckin::instance(), screen);
        }
        EXPECT_EQ(asked, 3);
        // Set before the last Escape, since that key press is the one that closes the screen.
        ran = true;
        QTest::keyClick(screen, Qt::Key_Escape);
        EXPECT_EQ(asked, 4);
    });
    window.frame.findChild<QToolButton*>("atbCheckin")->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmCheckin::instance(), nullptr);
    EXPECT_TRUE(window.frame.isVisible());
}

// The bar-code scanner's line (ended by CR LF) reaches the screen's code edit as the code alone,
// in each mode that reads it as a bar code; the staff prefix alone is no code.
TEST_F(SelfCheckinScreenTest, TheScannersLineChecksInByBarcodeAndItsPrefixAloneIsNoCode) {
    execSql(d(), "UPDATE Members SET BarCode = '$77' WHERE Number = 5");
    execSql(d(), "UPDATE Inscriptions SET BarCode = 'INS9' WHERE ClientID = 5");
    // Member 6 also has a running inscription, so a bare prefix wrongly matched to him could let
    // him in. The count of his visits at the end checks that it did not.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, BarCode, Status) VALUES (6, 'No', 'Code', 0, '', 0)");
    insertRow(*data_, "Inscriptions", {{"ClientID", 6}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-5)},
                                       {"EndDate", QDate::currentDate().addDays(5)}, {"Status", 1}});
    ws().OpenDoorMin = 0;
    ws().staffbarcodePrefix = QStringLiteral("ST");
    CheckinFrame window(*data_);
    TfrmMain& frame = window.frame;
    ReaderScreens screens;
    connectReaderScreens(screens);
    ReaderDispatch readers(screens, {}, {});
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        // Each case sets the two modes, sends one raw line and names the member expected. "$77" is
        // found through the member's own bar code and "INS9" through his inscription's, and both
        // lead to member 5. The bare prefix is tried in three mode combinations.
        const struct Case {
            bool use2BarCode, useBarcodeIns;
            const char* line;
            int member;  // 0: refused
        } cases[] = {
            {true, false, "$77\r\n", 5},
            {false, true, "INS9\r\n", 5},
            {true, false, "ST\r\n", 0},
            {false, true, "ST\r\n", 0},
            {false, false, "ST\r\n", 0},
        };
        // The door count expected so far: 1 and 2 after the two good lines, then still 2 after the
        // three refusals.
        int entries = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            ws().Use2BarCode = c.use2BarCode;
            ws().UseBarcodeIns = c.useBarcodeIns;
            readers.barcodeData(c.line);
            // A refusal must also clear the member shown before: the first "ST" follows a
            // successful check-in of member 5 and still expects 0.
            EXPECT_EQ(screen->logic().display().memberNumber, c.member);
            if (c.member) ++entries;
            EXPECT_EQ(door_.entries, entries);
        }
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 6").toInt(), 0);
        ran = true;
        screen->reject();
    });
    frame.findChild<QToolButton*>("atbCheckin")->click();
    EXPECT_TRUE(ran);
    ws().Use2BarCode = ws().UseBarcodeIns = false;
}

// The list holds one entry for every entrance, checked at the start, followed by the two relays.
// Checking a single entrance clears the first entry, and saving with nothing checked is refused.
TEST_F(SelfCheckinScreenTest, BlockEntrancesAreChosenWithTheKeyboard) {
    insertRow(*data_, "TCPIPRelay", {{"Name", "Main door"}, {"IDAct", -3}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Pool gate"}, {"IDAct", -7}});
    TfrmBlockMess dialog(*data_, 5);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>("CBLb");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);  // the main door: "every entrance" goes off
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    QTest::keyClick(list, Qt::Key_Space);  // and off again: nothing is checked
    dialog.save();
    // The refused save shows message 286, keeps the dialog open and writes no row, so the choice
    // can be corrected in place.
    EXPECT_EQ(boxes_, std::vector<int>{286});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BlockMess").toInt(), 0);
    // Moves from the main door in row 1 to the pool gate in row 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // What is stored is the IDAct of the checked relay, -7, not its row in the list or its name.
    EXPECT_EQ(scalar(d(), "SELECT List FROM BlockMess WHERE PersNo = 5").toString(), "-7");
}

// Both dialogs delete the selected row with the Delete key once their grid has the focus. The
// documents part also covers a file that cannot be copied.
TEST_F(SelfCheckinScreenTest, DocumentsAndTheChangeLogAreKeptFromTheKeyboard) {
    const QString chosen = db_->appDir() + "Contract.doc";
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contract");
    f.close();
    TfrmDocs docs(*data_, 5);
    docs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&docs));
    docs.addFile(chosen);
    auto* grid = docs.findChild<QTableWidget*>("DBGrid1");
    ASSERT_EQ(grid->rowCount(), 1);
    // The name listed for the stored document begins with the member's number, here 5.
    EXPECT_TRUE(grid->item(0, 1)->text().startsWith("5_"));
    docs.addFile(db_->appDir() + "gone.doc");  // nothing to copy: a message, no row
    // This is the whole list of boxes so far, so the successful addFile before it showed none.
    EXPECT_EQ(boxes_, std::vector<int>{kMsgDocumentNotCopied});
    EXPECT_EQ(grid->rowCount(), 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    // Deleting brings up message 156. The fixture's handler answers it, and the row then leaves
    // both the grid and the table.
    EXPECT_EQ(boxes_.back(), 156);
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Docs").toInt(), 0);

    LogEditAccess(*data_, 5, "Address changed");
    // Stamped a minute ahead, so the order of the two entries does not depend on how fast they are
    // written one after the other.
    LogEditAccess(*data_, 5, "Phone changed", CurrentUser(), QDateTime::currentDateTime().addSecs(60));
    TfrmEdAccess log(*data_, 5, "Ann Lee");
    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    EXPECT_EQ(log.windowTitle(), "Ann Lee  : " + GetCaption(294));
    auto* entries = log.findChild<QTableWidget*>("DBGrid1");
    ASSERT_EQ(entries->rowCount(), 2);
    EXPECT_EQ(entries->item(0, 2)->text(), "Phone changed");  // newest first
    entries->setFocus();
    // The newest entry goes and the older one stays, so the key removes the selected row and not
    // the whole log.
    QTest::keyClick(entries, Qt::Key_Delete);
    ASSERT_EQ(entries->rowCount(), 1);
    EXPECT_EQ(entries->item(0, 2)->text(), "Address changed");
}

// The ticket is printed twice, through a printer set up by the test and through the function that
// writes a PDF itself, and both must give the same page width.
TEST_F(SelfCheckinScreenTest, TheFitnessTicketPrintsOnAnEightyMillimetrePage) {
    // SetUp stores a single inscription, so the query needs no condition.
    const int ins = scalar(d(), "SELECT ID FROM Inscriptions").toInt();
    const FitnessTicket ticket = buildFitnessTicket(*data_, 5, ins);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = db_->appDir() + "fitness.pdf";
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(printFitnessTicket(ticket, printer));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // PDF sizes are in points, 72 to the inch: 80 / 25.4 * 72 = 226.8, which is 227 in whole
    // points. The match stops at the decimal point, so the height of the page is left open. On
    // failure the start of the file is printed to show the size it has.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 227.")) << bytes.left(1500).toStdString();

    const QString written = db_->appDir() + "written.pdf";
    ASSERT_TRUE(writeFitnessTicketPdf(ticket, written));
    QFile w(written);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    EXPECT_TRUE(w.readAll().contains("/MediaBox [0 0 227."));
}

}  // namespace

TEST_F(SelfCheckinScreenTest, ACheckinAtTheGateEndsTheMembersOpenStopAndExtendsHisInscription) {
    const QDate today = QDate::currentDate();
    // DateUntil is NULL, so the stop is still open, and OnCheckin marks it to be ended by a
    // check-in. It began three days ago, inside the running inscription.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (5, ?, NULL, 0, true)",
            {today.addDays(-3)});
    CheckinFrame window(*data_);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        auto* code = screen->findChild<QLineEdit*>("nEdbarCode");
        ASSERT_NE(code, nullptr);
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        // The open stop does not keep the member out: the door opens at this same check-in.
        EXPECT_EQ(door_.entries, 1);
        ran = true;
        screen->reject();
    });
    window.frame.findChild<QToolButton*>("atbCheckin")->click();
    // The checks below read what the check-in wrote, so they make sense only if the lambda reached
    // its end.
    ASSERT_TRUE(ran);
    // The stop ends yesterday, because the day of the check-in no longer counts as stopped.
    EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 5").toDate(), today.addDays(-1));
    // The mark is cleared with the same check-in, so the closed stop is no longer one that a
    // check-in should end.
    EXPECT_FALSE(scalar(d(), "SELECT OnCheckin FROM StopPeriods WHERE ClientNo = 5").toBool());
    // Three days stopped (from three days ago to yesterday) are added once.
    EXPECT_EQ(scalar(d(), "SELECT EndDate FROM Inscriptions WHERE ClientID = 5").toDate(), today.addDays(8));
}
