// A member's check-in through the whole program under the offscreen platform: the self check-in
// screen opened from the launch panel takes his identification number, greets him, writes his
// TgPasses row and the program's own doors pulse the network entrance (a relay peer on
// loopback); a card at the desk's reader reaches the open screen; the Visitors page lists the
// visit. The manual access desk takes a reader's card code while it is the active window.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/visitors_page.h"
#include "tests/support/device_simulators.h"
#include "members/ui/member_page.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class CheckinEndToEndTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7);
        recordBoxes(boxes_);
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, FSNo) "
                     "VALUES (5, 'Ann', 'Lee', 1005, 0, 777)");
        insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-5)},
                                           {"EndDate", QDate::currentDate().addDays(5)}, {"Status", 1}});
        insertRow(*data_, "TCPIPRelay", {{"Name", "Entrance"}, {"IDAct", -3}, {"Turngate", 1}, {"MainGate", 1},
                                         {"address", "127.0.0.1"}, {"Port", peer_.port()}, {"Module", "M0"}, {"Line", 3}});
        startProgram();
        // Read at each opening of the entrance.
        ws().IPTurngateIn = -3;
        ws().TurngatePulseWidth = 2;
    }
    // The relay's worker sends; the peer records on its own thread.
    std::vector<QByteArray> datagramsAfter(std::size_t count) {
        for (int i = 0; i < 150 && peer_.datagrams().size() < count; ++i) QTest::qWait(20);
        return peer_.datagrams();
    }

    UdpRelayPeer peer_;
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(CheckinEndToEndTest, TheScreenChecksAMemberInOpensTheNetworkEntranceAndTheVisitIsListed) {
    TfrmMain& main = program_->mainWindow();
    main.show();
    ReaderDispatch* readers = deskReaderDispatch();
    ASSERT_NE(readers, nullptr);
    auto* button = main.findChild<QToolButton*>("atbCheckin");
    ASSERT_NE(button, nullptr);

    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        auto* hello = screen->findChild<QLabel*>("LbHello");
        auto* code = screen->findChild<QLineEdit*>("nEdbarCode");
        ASSERT_TRUE(hello && code);
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(hello->text(), GetCaption(288) + " Ann Lee");
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TgPasses WHERE ClientID = 5 AND VisType = 0").toInt(), 1);
        EXPECT_EQ(datagramsAfter(1), std::vector<QByteArray>{"{CO|M0|3|002}"});

        // A card at the desk's first swipe reader reaches the open screen: an unknown code is refused
        // there and writes nothing.
        readers->swipeData(1, QByteArray(";0999?\r\n"));
        EXPECT_EQ(hello->text(), GetMessageText(45));
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TgPasses").toInt(), 1);
        ran = true;
        screen->reject();
    });
    button->click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(TfrmCheckin::instance(), nullptr);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 5").toInt(), 1);
    EXPECT_EQ(peer_.datagrams().size(), 1u);  // the refused card opened nothing

    auto* page = main.findChild<TVisitorsPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(main.showPage(pgVisitors));
    page->CBShowClients->setChecked(true);
    QTest::mouseClick(page->bbRefreshLH, Qt::LeftButton);
    ASSERT_EQ(page->dxVisitors->model()->rowCount(), 1);
    EXPECT_EQ(page->dxVisitors->model()->index(0, 0).data().toString(), "1005");
    EXPECT_EQ(page->dxVisitors->model()->index(0, 1).data().toString(), "Ann Lee");
}

TEST_F(CheckinEndToEndTest, TheManualDeskTakesAReadersCodeOnlyWhileItIsActive) {
    TfrmMain& main = program_->mainWindow();
    ReaderDispatch* readers = deskReaderDispatch();
    ASSERT_NE(readers, nullptr);
    main.runCommand("atbManAccess");
    TfrmManAccess* desk = TfrmManAccess::instance();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desk));
    desk->activateWindow();
    QApplication::setActiveWindow(desk);
    ASSERT_TRUE(desk->isActiveWindow());
    readers->dispatchSwipeCode(777, 1);
    EXPECT_EQ(desk->nedOld->text(), "777");
    EXPECT_EQ(desk->edClient->text(), "Ann Lee");
    EXPECT_EQ(desk->shownMember(), 5);

    // Another window active: the desk is left alone.
    desk->edClient->clear();
    desk->nedOld->clear();
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_FALSE(desk->isActiveWindow());
    readers->dispatchSwipeCode(777, 1);
    EXPECT_TRUE(desk->nedOld->text().isEmpty());
}

// The main window while it is active: a card shows its member, an edited member is saved first;
// a scanned code while a member is edited becomes his bar code and nothing else. Codes that
// are no code change nothing.
TEST_F(CheckinEndToEndTest, TheMainWindowShowsTheMemberOfACardAndTakesAScanIntoTheEditedMember) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (6, 'Bo', 'Berg', 1006, 0)");
    TfrmMain& main = program_->mainWindow();
    ReaderDispatch* readers = deskReaderDispatch();
    ASSERT_NE(readers, nullptr);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(main.isActiveWindow());
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    main.memberContext()->setCurrent(6);

    for (const std::int64_t hostile : {std::int64_t(0), std::int64_t(-1), std::int64_t(-777)}) {
        readers->dispatchSwipeCode(hostile, 1);
        EXPECT_EQ(main.memberContext()->current(), 6) << hostile;
    }
    readers->dispatchSwipeCode(778, 1);  // nobody's card
    EXPECT_EQ(main.memberContext()->current(), 6);
    readers->dispatchSwipeCode(777, 1);
    EXPECT_EQ(main.memberContext()->current(), 5);

    // Bo edited: a scan is his new bar code, blank reads leave it; a card saves him first.
    main.memberContext()->setCurrent(6);
    page->sbEditClick();
    ASSERT_TRUE(page->editing());
    for (const char* hostile : {"", " ", "\r\n"}) readers->dispatchBarcode(QString::fromLatin1(hostile));
    EXPECT_TRUE(page->DBEdbarcode->text().isEmpty());
    readers->dispatchBarcode(QStringLiteral("4711"));
    EXPECT_EQ(page->DBEdbarcode->text(), "4711");
    EXPECT_EQ(main.memberContext()->current(), 6);
    readers->dispatchSwipeCode(777, 1);
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(scalar(d(), "SELECT BarCode FROM Members WHERE Number = 6").toString(), "4711");
    EXPECT_EQ(main.memberContext()->current(), 5);
    EXPECT_TRUE(boxes_.empty());
}

