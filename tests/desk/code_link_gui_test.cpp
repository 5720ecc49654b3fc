// The card-link dialogs in the program, offscreen: the member page's link button opens TfrmSwipe,
// a code the readers hand it is stored (or refused with 69 when taken), a key shown at the key
// reader on its pseudo-terminal is written back once ("P" in, "W" out, "S" in, byte for byte),
// and without a reader port the four buttons do nothing. The staff list's link button opens
// TfrmSwipeUser the same way.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/users_list.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/tgym_keys.h"
#include "desk/ui/please_swipe_form.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/swipe_forms.h"
#include "members/ui/member_page.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"
#include "tests/support/modal_forms.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QSerialPort>
#include <QTest>
#include <QToolButton>
#include <mutex>

using namespace vd;
using namespace vd::test;

namespace {

// The key reader and writer on the master side of a pseudo-terminal.
using KeyReaderLine = PtyRecorder;

class CodeLinkDialogsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        const QString m = "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, FSNo) VALUES (?, ?, ?, ?, 1, ?)";
        execSql(d(), m, {4, "Bob", "Smith", 1004, 5000});
        execSql(d(), m, {8, "Ann", "Peeters", 1008, QVariant()});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel, code) VALUES (?, ?, ?, ?, ?)", {21, "ed", "Ed", 1, QString()});
        recordBoxes(boxes_, [](const MessageBoxPlan& plan) { return plan.kind == MessageBoxKind::Confirmation ? mrYes : mrOk; });
    }
    QVariant fsNo(int member) { return scalar(d(), "SELECT FSNo FROM Members WHERE Number = ?", {member}); }
    // The main window on member `shown`, the reader ports opened as after a login.
    // The program reads the workstation's settings as it starts: `settings` changes them after.
    TMemberPage* openPage(int shown, const std::function<void()>& settings = {}) {
        TfrmMain& main = startMainWindow(shown);
        if (settings) settings();
        loginHooks().run(LoginMoment::MainWindow, false);
        auto* page = main.findChild<TMemberPage*>();
        return page;
    }
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const MessageBoxPlan& p : boxes_) out.push_back(p.number);
        return out;
    }
    std::vector<MessageBoxPlan> boxes_;
};

TEST_F(CodeLinkDialogsTest, TheLinkButtonStoresTheCodeTheReadersHandTheDialogOrRefusesATakenOne) {
    KeyReaderLine keys;
    ASSERT_TRUE(keys.ok());
    TMemberPage* page = openPage(8, [&] {
        ws().COM3 = keys.device();
        ws().TechnogymPort = 3;
    });
    ASSERT_NE(page, nullptr);
    ASSERT_NE(deskReaderDispatch(), nullptr);
    ASSERT_TRUE(page->sbLink->isVisibleTo(page));

    // A free code from the first swipe reader: stored as his card code, the dialog gone.
    bool shown = false;
    whenShown<TfrmSwipe>([&](TfrmSwipe& dialog) {
        shown = true;
        EXPECT_EQ(TfrmSwipe::current(), &dialog);
        EXPECT_EQ(dialog.bbRead->text(), GetCaption(855));
        deskReaderDispatch()->dispatchSwipeCode(4321, 1);
    });
    page->sbLink->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(TfrmSwipe::current(), nullptr);
    EXPECT_EQ(fsNo(8).toInt(), 4321);
    EXPECT_TRUE(numbers().empty());
    EXPECT_TRUE(page->sbUnLink->isVisibleTo(page));  // the buttons follow the new code
    EXPECT_FALSE(page->sbLink->isVisibleTo(page));

    // Unlinked again (asked 67), then Bob's code: refused with 69, nothing stored.
    page->sbUnLink->click();
    EXPECT_TRUE(fsNo(8).isNull());
    boxes_.clear();
    whenShown<TfrmSwipe>([&](TfrmSwipe&) { deskReaderDispatch()->dispatchSwipeCode(5000, 1); });
    page->sbLink->click();
    EXPECT_EQ(numbers(), std::vector<int>{69});
    EXPECT_TRUE(fsNo(8).isNull());
    EXPECT_EQ(TfrmSwipe::current(), nullptr);

    // A key shown at the key reader, twice before the writer answers: written once, as his key.
    QSerialPort* port = deskReaderPorts()->port(QStringLiteral("CommTGym"));
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->isOpen());
    boxes_.clear();
    const QByteArray shownKey = QByteArray("\x02P5") + BuildTGymKey(777, QDate(2020, 1, 1)).toHex().toUpper() + "\x03";
    QByteArray written;
    whenShown<TfrmSwipe>([&](TfrmSwipe& dialog) {
        keys.send(shownKey);
        for (int i = 0; i < 150 && keys.received().size() < 56; ++i) QTest::qWait(20);
        keys.send(shownKey);
        QTest::qWait(200);
        written = keys.received();
        EXPECT_TRUE(dialog.session().writeStarted());
        EXPECT_EQ(TfrmSwipe::current(), &dialog);  // open until the writer answers
        keys.send(QByteArray("\x02S53\x03"));
        for (int i = 0; i < 150 && dialog.isVisible(); ++i) QTest::qWait(20);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);  // closed by the answer
        if (dialog.isVisible()) dialog.reject();
    });
    page->sbLink->click();
    ASSERT_EQ(written.size(), 56) << written.toHex().toStdString();
    EXPECT_EQ(written, TGymWriteFrame('5', BuildTGymKey(8, QDate())));  // no inscription: no date
    EXPECT_EQ(fsNo(8).toInt(), 8);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, GetCaption(611));
    EXPECT_EQ(TfrmSwipe::current(), nullptr);
}

TEST_F(CodeLinkDialogsTest, WithoutAReaderPortTheFourButtonsDoNothingAndTheClosedPromptGivesNoCode) {
    execSql(d(), "UPDATE Members SET Par2 = 6000 WHERE Number = 4");
    TMemberPage* page = openPage(4, [] { ws().Use2Swipe = true; });
    ASSERT_NE(page, nullptr);
    bool shown = false;
    whenShown<TfrmSwipe>([&](TfrmSwipe& dialog) {
        shown = true;
        dialog.reject();
    });
    for (QToolButton* b : {page->sbLink, page->sbLink1, page->sbUnLink, page->sbUnLink1}) b->click();
    QTest::qWait(50);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(fsNo(4).toInt(), 5000);
    EXPECT_EQ(scalar(d(), "SELECT Par2 FROM Members WHERE Number = 4").toInt(), 6000);

    // The please-swipe prompt closed with its button gives no code.
    whenShown<TfrmPleaseSwipe>([](TfrmPleaseSwipe& prompt) { prompt.bbClose->click(); });
    EXPECT_EQ(AskPleaseSwipe(page), 0);
    EXPECT_EQ(TfrmPleaseSwipe::current(), nullptr);
}

TEST_F(CodeLinkDialogsTest, TheStaffListsLinkButtonLinksTheScannedCodeToTheUser) {
    startMainWindow(4);
    ws().SwipePort = 3;
    ASSERT_NE(deskReaderDispatch(), nullptr);
    TfrmUsers users(*data_, nullptr, false, false, 0);
    ASSERT_TRUE(users.sbLink->isVisibleTo(&users));
    // Select Ed.
    for (int r = 0; r < int(users.dbgUsers->model()->rowCount()); ++r)
        if (users.dbgUsers->model()->index(r, 0).data().toInt() == 21) users.dbgUsers->selectRow(r);
    ASSERT_EQ(users.currentUser()->Number, 21);
    bool shown = false;
    whenShown<TfrmSwipeUser>([&](TfrmSwipeUser&) {
        shown = true;
        deskReaderDispatch()->dispatchBarcodeLine(QStringLiteral("A55"));
    });
    users.sbLink->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT code FROM Users WHERE Number = 21").toString(), "A55");
    EXPECT_EQ(TfrmSwipeUser::current(), nullptr);
}

// A key accepted at the self check-in screen whose date the inscription outlasts is written
// again on the key reader's port; a key it refuses is not.
TEST_F(CodeLinkDialogsTest, TheCheckinScreenRenewsAnAcceptedKeyThatTheInscriptionOutlasts) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, FSNo) VALUES (5, 'Lee', 'Ann', 1005, 0, 5)");
    const QDate end = QDate::currentDate().addDays(40);
    insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-5)},
                                       {"EndDate", end}, {"BonusDays", 2}, {"Status", 1}});
    KeyReaderLine keys;
    ASSERT_TRUE(keys.ok());
    TfrmMain& main = startMainWindow(5);
    ws().COM3 = keys.device();
    ws().TechnogymPort = 3;
    loginHooks().run(LoginMoment::MainWindow, false);
    auto* button = main.findChild<QToolButton*>("atbCheckin");
    ASSERT_NE(button, nullptr);
    QByteArray written, afterRefused;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        ASSERT_NE(screen, nullptr);
        // His key, dated a week ago: accepted, and written again to run with his inscription.
        keys.send(QByteArray("\x02P1") + BuildTGymKey(5, QDate::currentDate().addDays(-7)).toHex().toUpper() + "\x03");
        for (int i = 0; i < 150 && keys.received().size() < 56; ++i) QTest::qWait(20);
        written = keys.received();
        // A key nobody holds is refused: nothing written.
        keys.send(QByteArray("\x02P1") + BuildTGymKey(99, QDate::currentDate().addDays(-7)).toHex().toUpper() + "\x03");
        QTest::qWait(300);
        afterRefused = keys.received();
        ran = true;
        screen->reject();
    });
    button->click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(written, TGymWriteFrame('1', BuildTGymKey(5, end.addDays(3))));
    EXPECT_EQ(afterRefused, written);
}

}  // namespace
