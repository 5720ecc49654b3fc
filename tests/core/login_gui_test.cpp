// The login dialog driven with the keyboard and the card reader, under the offscreen platform.
#include "core/texts/captions.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/ui/login_form.h"
#include "core/ui/message_boxes.h"
#include "core/users/users.h"
#include "platform/chip_card.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives a real TfrmLogin with simulated keys, clicks, swipes and card images, and checks what
// reaches the main window launcher, the message boxes and the database. SetUp fills the database
// with two users and one service login. makeForm builds the dialog with a launcher that only
// counts and notes the user, so a login ends in mainWindows_ and userAtMainWindow_ instead of a
// real window. The hooks, corrections, card reader and service logins are set through free
// functions rather than on the form, so a test puts them in place before the step that uses them.
class LoginDialogTest : public DeskWindowTest {
protected:
    void SetUp() override {
        // Comes before the first hashPassword call, so every hash of the fixture is made under the
        // setting that the login later checks with. TearDown switches it off last but one.
        setFastPasswordHashing(true);
        ServiceLogins s;
        s.passwordHash[0] = hashPassword("MARTEN62");
        setServiceLogins(s);
        DeskWindowTest::SetUp();
        // Anna (1, level 5) serves the typed logins. Dora (300, level 2) serves the card, the code
        // and the rights reset.
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {1, "Anna", "Anna Smit", hashPassword("secret"), 5});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {300, "Dora", "Dora Card", hashPassword("x"), 2});
        recordBoxes(boxes_);
    }
    // Puts back what outlives a test: the reader, the hashing speed and the service logins. The
    // reader goes first, which also ends the life of a simulated reader that a test handed over.
    void TearDown() override {
        setCardReader(nullptr);
        DeskWindowTest::TearDown();
        setFastPasswordHashing(false);
        setServiceLogins(ServiceLogins());
    }
    // Takes the words of a command line, such as "RES" or "cash". The launcher is set before
    // FormCreate, and FormCreate already does start work, such as asking for a missing club
    // registration, so a hook for that must be set before this call. The launcher captures the
    // fixture, so the form may not outlive it.
    std::unique_ptr<TfrmLogin> makeForm(const QStringList& args = {}) {
        auto form = std::make_unique<TfrmLogin>(*data_, StartupOptions::parse(args));
        form->setMainWindowLauncher([this] {
            ++mainWindows_;
            // Read while the launcher runs, because the current user can change again once the
            // dialog is back.
            userAtMainWindow_ = CurrentUser().Name;
            return true;  // back to the login, as after a change of user
        });
        form->FormCreate();
        return form;
    }
    // The club's row with every correction done but `flag` (an integer flag) still to run.
    void clubWithCorrectionPending(const char* flag) {
        QVariantMap row = CorrectionFlagsDone();
        row.insert("ID", 1);
        row.insert("Name", "Club");
        // QVariantMap::insert replaces the value under an existing key, so just this flag turns to
        // 0 and the others stay done.
        row.insert(flag, 0);
        insertRow(*data_, "Registration", row);
    }
    QString rights(int number) { return scalar(d(), "SELECT ManageItem FROM Users WHERE Number = ?", {number}).toString(); }
    std::vector<MessageBoxPlan> boxes_;
    int mainWindows_ = 0;
    QString userAtMainWindow_;
};

TEST_F(LoginDialogTest, KeyboardAloneLogsIn) {
    auto form = makeForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lbUser->text(), GetCaption(122));
    EXPECT_EQ(form->bbClose->text(), GetCaption(507));
    EXPECT_EQ(form->focusWidget(), form->edUser);
    // The stored name is "Anna": the user name matches whatever its case.
    QTest::keyClicks(form->edUser, "anna");
    QTest::keyClick(form->edUser, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->edPassword);
    QTest::keyClicks(form->edPassword, "secret");
    // The hash was made from "secret" and the field now holds "SECRET", so this login also proves
    // that the password check ignores case.
    EXPECT_EQ(form->edPassword->text(), "SECRET");  // typed letters become upper case
    EXPECT_EQ(form->edPassword->echoMode(), QLineEdit::Password);
    QTest::keyClick(form->edPassword, Qt::Key_Return);
    // Return in the password field does the work of the OK button, and the launcher has already
    // run when keyClick comes back.
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_EQ(userAtMainWindow_, "Anna Smit");
    EXPECT_TRUE(boxes_.empty());
    // The main window closed with a change of user: the dialog is back, empty.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->edUser->text().isEmpty());
    EXPECT_TRUE(form->edPassword->text().isEmpty());
}

TEST_F(LoginDialogTest, AClubWithoutItsRegistrationIsAskedForItAtStart) {
    int asked = 0;
    loginHooks().showClubRegistration = [&] {
        ++asked;
        // The hook has to store a name. The next form looks in the database again, and would ask a
        // second time if it found none.
        StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
        return true;
    };
    auto first = makeForm();
    EXPECT_EQ(asked, 1);
    auto second = makeForm();
    EXPECT_EQ(asked, 1);  // registered now
    // Keeps the row and empties just its name, which tells "no name" apart from "no row". The
    // count goes 1, 1, 2 over the three forms.
    execSql(data_->database(), "UPDATE Registration SET Name = NULL");
    auto third = makeForm();
    EXPECT_EQ(asked, 2);  // a row without a name is asked for again
}

TEST_F(LoginDialogTest, ALanguageWithoutItsTextsShowsTheEnglishOnes) {
    execSql(data_->database(), "UPDATE Captions SET Dutch = ? WHERE ID = ?", {"Wachtwoord", 123});
    // The UPDATE went straight to the table, so texts already loaded have to be dropped before the
    // form asks for them.
    invalidateTexts();
    data_->UILanguage = "Dutch";
    auto form = makeForm();
    // Text 122 was given no Dutch here, so the English one is expected. The "?" makes a missing
    // English text fail the comparison instead of passing as two empty strings.
    EXPECT_EQ(form->lbUser->text(), lookupText(TextTable::Captions, 122, "English").value_or("?"));
    EXPECT_FALSE(form->lbUser->text().isEmpty());
    EXPECT_EQ(form->lbPassword->text(), "Wachtwoord");  // the club's own translation
    EXPECT_FALSE(form->bbClose->text().isEmpty());
    // EXPECT does not leave the test on a failure, so this line is reached even when a comparison
    // above went wrong.
    data_->UILanguage = "English";
}

TEST_F(LoginDialogTest, AWrongLoginClearsTheFieldsAndSaysSo) {
    auto form = makeForm();
    QTest::keyClicks(form->edUser, "Anna");
    QTest::keyClicks(form->edPassword, "nope");
    // Key_Enter is the key of the numeric pad; KeyboardAloneLogsIn uses Key_Return. Both must
    // submit.
    QTest::keyClick(form->edPassword, Qt::Key_Enter);
    EXPECT_EQ(mainWindows_, 0);
    // ASSERT, not EXPECT: the next lines index boxes_[0], which must exist.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 500);
    EXPECT_EQ(boxes_[0].kind, MessageBoxKind::Error);
    EXPECT_TRUE(form->edUser->text().isEmpty());
    EXPECT_TRUE(form->edPassword->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), form->edUser);
    // Both fields empty: nothing happens and nothing is said.
    form->bbOK->click();
    // Still the one box of the wrong login above; the empty click added none.
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(mainWindows_, 0);
}

TEST_F(LoginDialogTest, AServicePasswordNeedsNoUserName) {
    auto form = makeForm();
    // The user field stays empty. The letters become upper case while typed and match the hash
    // that SetUp put in slot 0, which shows up as ServiceLogin 1.
    QTest::keyClicks(form->edPassword, "marten62");
    form->bbOK->click();
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_EQ(userAtMainWindow_, "Vlmo support");
    EXPECT_EQ(CurrentUser().ServiceLogin, 1);
}

TEST_F(LoginDialogTest, AStaffCardLogsIn) {
    auto reader = std::make_unique<SimulatedChipCardReader>(true);
    // Taken before the move, since setCardReader becomes the owner. The pointer stays good until
    // TearDown sets the reader to null.
    SimulatedChipCardReader* sim = reader.get();
    setCardReader(std::move(reader));
    auto form = makeForm();
    // The tick is called directly, so the test need not wait for the timer's interval.
    form->TimerLoginTimer();  // no card: nothing
    EXPECT_EQ(mainWindows_, 0);
    // A blank card image of full size; only the staff range is overwritten, with the bytes for
    // user 300.
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(300));
    sim->insertCard(memory);
    form->TimerLoginTimer();
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_EQ(userAtMainWindow_, "Dora Card");
    // The login shut the reader down once; the earlier tick without a card did not get that far.
    EXPECT_EQ(sim->shutdowns(), 1);
    // A staff card of an unknown user clears the fields.
    memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(999));
    sim->insertCard(memory);
    // Gives the field something to lose, otherwise the check for an empty field would prove
    // nothing.
    form->edUser->setText("typed");
    form->TimerLoginTimer();
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_TRUE(form->edUser->text().isEmpty());
    // The refused card leaves the timer running, so a next card can still be read.
    EXPECT_TRUE(form->TimerLogin->isActive());
}

TEST_F(LoginDialogTest, ASwipeAndACodeLogIn) {
    execSql(data_->database(), "UPDATE Users SET code = ? WHERE Number = 300", {"4455"});
    auto form = makeForm();
    // A swipe may arrive in pieces. This one is kept until the line end comes, and only then are
    // the frame characters and leading zeros dropped: ";0004455?" becomes 4455.
    form->CommSwipeReceiveData(";0004455?");
    EXPECT_EQ(mainWindows_, 0);
    form->CommSwipeReceiveData("\n");
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_EQ(userAtMainWindow_, "Dora Card");
    // A code that belongs to nobody opens no window, so the count stays at 1 until the real code
    // makes it 2.
    form->LoginByCode("nothing");
    EXPECT_EQ(mainWindows_, 1);
    form->LoginByCode("4455");
    EXPECT_EQ(mainWindows_, 2);
}

// A staff key carries the user's number as his code, and numbers are no secret: a code equal to
// his number names him but asks his password, by code or by swipe.
TEST_F(LoginDialogTest, ACodeThatIsTheUsersOwnNumberAsksHisPassword) {
    execSql(data_->database(), "UPDATE Users SET code = ? WHERE Number = 300", {"300"});
    auto form = makeForm();
    form->LoginByCode("300");
    EXPECT_EQ(mainWindows_, 0);
    // The field gets the UserName "Dora", not the full name "Dora Card", since it is what the
    // login looks up.
    EXPECT_EQ(form->edUser->text(), "Dora");
    EXPECT_TRUE(form->edPassword->text().isEmpty());
    // The whole swipe with its line end in one piece. 0000300 comes down to 300, the same number,
    // so the swipe must not log in either.
    form->CommSwipeReceiveData(";0000300?\n");
    EXPECT_EQ(mainWindows_, 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LoginDialogTest, ATerminalStartWithoutItsScreenSaysSoAndGoesOn) {
    std::vector<bool> corrections;  // the terminal flag of each run
    int normalJobs = 0;
    // An EveryLogin hook is told whether a terminal is starting; a NormalLogin hook takes no
    // argument.
    loginHooks().add(LoginMoment::EveryLogin, [&](bool terminal) { corrections.push_back(terminal); });
    loginHooks().add(LoginMoment::NormalLogin, [&] { ++normalJobs; });
    auto form = makeForm({"RES"});
    form->bbCheckin->click();  // no user in the fields, none needed
    EXPECT_EQ(mainWindows_, 0);
    ASSERT_EQ(boxes_.size(), 1u);
    // No openTerminalScreen hook is set yet, so the click ends in box 501 and the dialog stays.
    // The user is then one of level 1, without anybody having logged in.
    EXPECT_EQ(boxes_[0].number, 501);
    EXPECT_EQ(CurrentUser().AccessLevel, 1);
    EXPECT_TRUE(form->isVisible());
    // The corrections of every login run for a terminal too; the others wait for a normal login.
    EXPECT_EQ(corrections, std::vector<bool>{true});
    EXPECT_EQ(normalJobs, 0);

    // Starts at a different screen than the one expected, so the check passes only if the hook was
    // really called with ReservationKiosk.
    TerminalScreen opened = TerminalScreen::SelfCheckin;
    loginHooks().openTerminalScreen = [&](TerminalScreen s) {
        opened = s;
        return true;
    };
    form->bbCheckin->click();
    EXPECT_EQ(opened, TerminalScreen::ReservationKiosk);
    EXPECT_FALSE(form->isVisible());  // the terminal screen alone
}

TEST_F(LoginDialogTest, ACorrectionShowsTheWaitCaptionGaugeAndCounterWhileItRuns) {
    clubWithCorrectionPending("Corr6");
    auto form = makeForm();
    // The defaults are values that the checks below refuse; -1 in particular cannot be mistaken
    // for a gauge position.
    struct Seen {
        bool formVisible = false, waitVisible = false, gaugeVisible = false, countVisible = false;
        QString wait, count;
        int gauge = -1;
    } seen;
    int runs = 0;
    // Replaces the work of Corr6 for this test. The lambda refers to local variables and the form,
    // so it is taken out again right after the login.
    SetCorrection(CorrectionSlot::Corr6, [&](TData&, const CorrectionProgress& p) {
        ++runs;
        // A slow walk over three rows; what the dialog shows after the second.
        for (int row = 1; row <= 3; ++row) {
            QTest::qWait(20);
            // Step 2 of 4 puts the gauge at 50 percent. The counter is separate and shows the bare
            // row number, "2".
            p.step(row, 4);
            p.counted(row);
            // Looked at halfway, because the gauge and counter are hidden again by the time
            // click() returns.
            if (row == 2) {
                seen.formVisible = form->isVisible();
                seen.waitVisible = form->lbWait->isVisible();
                seen.wait = form->lbWait->text();
                seen.gaugeVisible = form->Gauge->isVisible();
                seen.gauge = form->Gauge->value();
                seen.countVisible = form->lbCnt->isVisible();
                seen.count = form->lbCnt->text();
            }
        }
        return 3;
    });
    QTest::keyClicks(form->edUser, "anna");
    QTest::keyClicks(form->edPassword, "secret");
    form->bbOK->click();
    SetCorrection(CorrectionSlot::Corr6, {});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mainWindows_, 1);
    EXPECT_TRUE(seen.formVisible);
    EXPECT_TRUE(seen.waitVisible);
    EXPECT_EQ(seen.wait, GetCaption(744));
    EXPECT_TRUE(seen.gaugeVisible);
    EXPECT_EQ(seen.gauge, 50);
    EXPECT_TRUE(seen.countVisible);
    EXPECT_EQ(seen.count, "2");
    // Hidden when it ended; the flag is done, so the next login runs nothing.
    EXPECT_FALSE(form->Gauge->isVisible());
    EXPECT_FALSE(form->lbCnt->isVisible());
    EXPECT_TRUE(form->lbWait->text().isEmpty());
    EXPECT_EQ(scalar(d(), "SELECT Corr6 FROM Registration WHERE ID = 1").toInt(), 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(LoginDialogTest, ATerminalRunsTheCorrectionsOfEveryLoginAndTheFirstNormalLoginTheRest) {
    clubWithCorrectionPending("Corr6");
    // Now two corrections are open: Corr6, which runs at every login, and Corr3, which waits for a
    // normal one.
    execSql(d(), "UPDATE Registration SET Corr3 = ?", {false});
    // Starts Dora with no rights, so that the string stored by the reset can be told from what she
    // had.
    execSql(d(), "UPDATE Users SET ManageItem = ? WHERE Number = 300", {NoRightsString()});
    int corr6 = 0;
    SetCorrection(CorrectionSlot::Corr6, [&corr6](TData&, const CorrectionProgress&) { return ++corr6; });
    auto form = makeForm({"RES"});
    form->bbCheckin->click();
    EXPECT_EQ(corr6, 1);
    EXPECT_FALSE(scalar(d(), "SELECT Corr3 FROM Registration").toBool());
    EXPECT_EQ(rights(300), NoRightsString());

    // Dora, level 2, logs in normally: the rights reset runs, and she works with what it stored
    // for her, not with every right.
    QString rightsAtMainWindow;
    // Replaces the launcher of makeForm, so mainWindows_ does not count here. It notes the rights
    // at the moment the main window would open, which shows that the reset came before it and
    // reached the current user too.
    form->setMainWindowLauncher([&] {
        rightsAtMainWindow = CurrentUser().ManageItem;
        return true;
    });
    form->show();
    QTest::keyClicks(form->edUser, "Dora");
    QTest::keyClicks(form->edPassword, "x");
    form->bbOK->click();
    SetCorrection(CorrectionSlot::Corr6, {});
    // Still 1: the terminal start marked Corr6 as done, so the normal login did not run it again.
    EXPECT_EQ(corr6, 1);
    EXPECT_TRUE(scalar(d(), "SELECT Corr3 FROM Registration").toBool());
    EXPECT_EQ(rights(300), ResetRightsString(2));
    EXPECT_EQ(rightsAtMainWindow, ResetRightsString(2));
}

TEST_F(LoginDialogTest, AFailedCorrectionIsToldByNumberAndTheLoginGoesOn) {
    clubWithCorrectionPending("Corr10");
    auto form = makeForm();
    // The return type must be written out. The body only throws, so it would otherwise be deduced
    // as void, which does not fit a correction that returns a count.
    SetCorrection(CorrectionSlot::Corr10, [](TData&, const CorrectionProgress&) -> int { throw DbError(QStringLiteral("disk full")); });
    QTest::keyClicks(form->edUser, "anna");
    QTest::keyClicks(form->edPassword, "secret");
    form->bbOK->click();
    SetCorrection(CorrectionSlot::Corr10, {});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgDataCorrectionFailed);
    EXPECT_TRUE(boxes_[0].text.contains("Corr10")) << boxes_[0].text.toStdString();
    EXPECT_EQ(mainWindows_, 1);
    // The flag stays 0 after the failure, so the correction is still pending at the next login.
    EXPECT_EQ(scalar(d(), "SELECT Corr10 FROM Registration WHERE ID = 1").toInt(), 0);
}

TEST_F(LoginDialogTest, CashWithoutTheCashRegisterOpensTheMainWindow) {
    auto form = makeForm({"cash"});
    QTest::keyClicks(form->edUser, "Anna");
    QTest::keyClicks(form->edPassword, "secret");
    QTest::keyClick(form->edPassword, Qt::Key_Return);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 501);
    // Unlike the terminal start, the same box 501 is followed by the main window, for here a user
    // has logged in.
    EXPECT_EQ(mainWindows_, 1);
}

TEST_F(LoginDialogTest, TheFederationTimerIsToldTheDialogIsShownAlsoWhenItIsNotActive) {
    // Declared before the form, so it is destroyed after it and the form's timer cannot write to a
    // dead vector.
    std::vector<bool> told;
    loginHooks().federationTimer = [&](bool loginFormShown) { told.push_back(loginFormShown); };
    auto form = makeForm();
    ASSERT_TRUE(form->TimerSBN->isActive());
    // Another window has the focus; the dialog is still there and nobody is logged in.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    // Losing the activation takes a round of window events, hence the wait. ASSERT stops here if
    // it never happens, since the rest would test nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isActiveWindow(); }, 2000));
    // A tick after 1 ms instead of the normal interval keeps the waits below well inside their 2
    // seconds.
    form->TimerSBN->setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 2000));
    EXPECT_TRUE(told.back());
    // Logged in, the dialog hidden: the timer's tick may run the exchange.
    form->hide();
    // Emptied after hide(), so the entries that follow come from ticks with the dialog hidden.
    told.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 2000));
    EXPECT_FALSE(told.back());
}

}  // namespace
