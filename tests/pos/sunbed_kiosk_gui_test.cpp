// The sun-bed kiosk from the main window's sun-bed button: a skin-type code, a bed, 2.00 through
// the acceptor on a pseudo-terminal, START, and the line, its payment and the cash box's counters.
#include "core/base/app_paths.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "desk/coin_counts.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/sunbed_kiosk_form.h"
#include "resources/coin_acceptor_component.h"
#include "resources/slot_places.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the sun-bed kiosk the way a user would, against a test database, and then reads back the
// rows and counters it left. Coins come from a simulated device, so a test must keep the event
// loop turning until the screen's logic shows the money. An identification opens the way to a
// bed's booking screen; from there START, or a confirmed leave, settles the entered money and
// brings the kiosk back to its welcome. The kiosk's clock, the statement observer and the program
// folder outlive a single form, so whoever replaces one puts it back.
bool waitUntil(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

class SunbedKioskFormTest : public DeskWindowTest {
protected:
    // The first test freezes the kiosk's clock through a global accessor, and without this reset
    // it would stay at 10:05:30 for the tests that run after it. The reset stands here and not at
    // the end of the test because a failed ASSERT leaves the test body early, while TearDown still
    // runs.
    void TearDown() override {
        sunbedKioskClock() = [] { return QDateTime::currentDateTime(); };
        DeskWindowTest::TearDown();
    }
};

TEST_F(SunbedKioskFormTest, TheSunBedButtonTakesTwoEurosAndStartWritesLinePaymentAndCounters) {
    CoinAcceptorSimulator sim;
    ASSERT_TRUE(sim.ok());
    const QDate today = QDate::currentDate();
    // A fixed time inside the bed's 08:00 to 22:00, so the outcome does not depend on the hour of
    // the run. The date is still the real one, shared with the atom and the cash session below.
    const QDateTime now(today, QTime(10, 5, 30));
    sunbedKioskClock() = [now] { return now; };
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    logIn(5, 7);
    // The same point of sale, 2, must be used for the cash session opened below and for the coin
    // counters read later. The reader's port and device are set before the kiosk is opened.
    ws().Pos = 2;
    ws().CoinReaderPort = 1;
    ws().COM1 = sim.device();
    ws().Coinreaderperiod = 100;
    const int group = insertRow(*data_, "BookGroupNames", {{"Name", "Sun"}, {"Tanning", true}}).toInt();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3},
                                                       {"T3", 10}, {"T3MIN", 2}, {"T3MAX", 30}})
                          .toInt();
    const int res = insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", group}, {"SB", bench}, {"Active", true},
                                                    {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"MinutePrice", 2.0}})
                        .toInt();
    // The atom is made beforehand and its ID kept, so the reservation can be checked to sit in
    // this one.
    const int atom = EnsureAtom(*data_, {res, today, QTime(8, 0)}, QTime(22, 0), 1);
    OpenCashSession(*data_, 2, 5, Money(), today);

    main.runCommand(QStringLiteral("atbSunbRes"));
    TfrmCliSun* kiosk = TfrmCliSun::instance();
    ASSERT_NE(kiosk, nullptr);
    ASSERT_TRUE(kiosk->Pan[0]->isVisible());
    EXPECT_FALSE(kiosk->Pan[1]->isVisible());

    // A skin-type code typed into the hidden entry.
    kiosk->nEdbarCode->setText(QStringLiteral("3777"));
    // setText does not send returnPressed, so Enter is played by hand. The skin type expected is
    // the code's first digit: 3777 gives 3, and 4111 gives 4 in the next test.
    emit kiosk->nEdbarCode->returnPressed();
    EXPECT_EQ(kiosk->user().skinType, 3);
    kiosk->Pan[0]->click();
    TfrmCliSunReserv* screen = kiosk->BookingScreen();
    ASSERT_TRUE(screen->isVisible());
    ASSERT_TRUE(screen->tl6->Enabled());

    sim.insertCents(200);
    // The coin crosses the pseudo-terminal and is handled in the event loop, so nothing can be
    // expected of the screen straight after insertCents. Both labels are read only once the logic
    // has the 2.00.
    ASSERT_TRUE(waitUntil([&] { return screen->logic().EnteredMoney() == Money::fromUnits(2); }));
    EXPECT_EQ(screen->stEntered->text(), FormatMoney(Money::fromUnits(2)));
    EXPECT_EQ(kiosk->stEntered->text(), FormatMoney(Money::fromUnits(2)));
    EXPECT_EQ(screen->stMinutes->value(), 4);  // 2.00 at 2 minutes a unit
    // Money put in but not yet spent is not in the cash box's counters; they move at START.
    EXPECT_EQ(ReadCoinCounts(*data_, 2).total, Money());

    screen->fcShapeBtn1->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->tl6->Enabled());
    QSqlQuery q = execSql(d(), "SELECT CliType, ResType, Status, ExtStatus, Price, AtomID FROM ReservDetails");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), rtDAYVISITOR);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), srCAME);
    EXPECT_EQ(q.value(3).toInt(), vsNOTSTARTED);
    EXPECT_EQ(Money::fromVariant(q.value(4)), Money::fromUnits(2));
    EXPECT_EQ(q.value(5).toInt(), atom);
    // No second row: one START makes one reservation.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 5")), Money::fromUnits(2));
    const CoinCounts counts = ReadCoinCounts(*data_, 2);
    EXPECT_EQ(counts.pieces(200), 1);
    EXPECT_EQ(counts.total, Money::fromUnits(2));
    EXPECT_EQ(kiosk->stEntered->text(), FormatMoney(Money()));
    EXPECT_EQ(kiosk->user().skinType, 0);  // back to the welcome state

    // The next user's coin is his, whatever the last one paid.
    EXPECT_EQ(screen->tl6->Credit(), Money());
    kiosk->IdentifyByIDMethod(3777);
    kiosk->Pan[0]->click();
    EXPECT_FALSE(screen->isVisible());  // NotOccupSB: the bed in session sends him back to the welcome
    // With this setting off, the bed that was just started can be chosen again, which the rest of
    // the test needs to reach the booking screen a second time.
    ws().NotOccupSB = false;
    kiosk->IdentifyByIDMethod(3777);
    kiosk->Pan[0]->click();
    ASSERT_TRUE(screen->isVisible());
    sim.insertCents(100);
    // Waits for exactly 1.00. Had the first user's 2.00 been carried over, the amount would read
    // 3.00 and the wait would run out.
    ASSERT_TRUE(waitUntil([&] { return screen->logic().EnteredMoney() == Money::fromUnits(1); }));
    // Leaving without a session asks first: No keeps him on the screen with his money.
    screen->fcClose->click();
    // The whole list is compared: this is the first box since the test began, and it came up once.
    EXPECT_EQ(boxes, std::vector<int>{kMsgSunbedLeaveWithoutSession});
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->logic().EnteredMoney(), Money::fromUnits(1));
    // Yes: the 1.00 is the bed's takings, booked and counted, not a credit for the next user.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    screen->fcClose->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(kiosk->stEntered->text(), FormatMoney(Money()));
    // The 2.00 of the started session and the 1.00 left behind make 3.00, and the coin counters
    // must agree with the payments.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 5")), Money::fromUnits(3));
    EXPECT_EQ(ReadCoinCounts(*data_, 2).total, Money::fromUnits(3));
    EXPECT_EQ(screen->tl6->Credit(), Money());
    kiosk->close();
}

TEST_F(SunbedKioskFormTest, TheTerminalStartOpensItAndTheReadersReachIt) {
    startMainWindow(0);
    ws().SBNoCard = false;
    const int group = insertRow(*data_, "BookGroupNames", {{"Name", "Sun"}, {"Tanning", true}}).toInt();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3}}).toInt();
    insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", group}, {"SB", bench}, {"Active", true}});
    ASSERT_TRUE(loginHooks().openTerminalScreen);
    ws().Pos = 0;  // no point of sale: no kiosk
    // The refusal has to be tried before the successful call, while no kiosk has been opened yet.
    EXPECT_FALSE(loginHooks().openTerminalScreen(TerminalScreen::SunbedKiosk));
    ws().Pos = 2;
    ASSERT_TRUE(loginHooks().openTerminalScreen(TerminalScreen::SunbedKiosk));
    TfrmCliSun* kiosk = TfrmCliSun::instance();
    ASSERT_NE(kiosk, nullptr);
    // Without an identification a bed click does nothing.
    kiosk->Pan[0]->click();
    EXPECT_FALSE(kiosk->BookingScreen()->isVisible());
    // A code read by the desk's reader identifies the user.
    ASSERT_NE(deskReaderDispatch(), nullptr);
    EXPECT_TRUE(deskReaderDispatch()->screens().sunbedKioskByCode.offer(4111));
    EXPECT_EQ(kiosk->user().skinType, 4);
    // The offer is accepted although nobody has this code: the kiosk takes the barcode and answers
    // with its own message.
    EXPECT_TRUE(deskReaderDispatch()->screens().sunbedKioskByBarcode.offer(QStringLiteral("NOBODY")));
    EXPECT_EQ(kiosk->LbHello->text(), GetMessageText(kMsgSunbedUnknownCode));
    kiosk->close();
}

TEST_F(SunbedKioskFormTest, TheClockReadsTheBedsOnlyOnANewMinuteOrWhenAStateRunsOut) {
    startMainWindow(0);
    ws().Pos = 2;
    const QDate today = QDate::currentDate();
    const int group = insertRow(*data_, "BookGroupNames", {{"Name", "Sun"}, {"Tanning", true}}).toInt();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3}}).toInt();
    // Bed 1 goes in first and so has the lower ID, which the MIN(ID) of the reservation below
    // relies on.
    for (const char* name : {"Bed 1", "Bed 2"})
        insertRow(*data_, "Resourses", {{"Name", name}, {"IDBook", group}, {"SB", bench}, {"Active", true},
                                        {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}});
    // Bed 1 in session until 10:15:30 with its cool-down.
    execSql(d(), "INSERT INTO ReservDetails (CliType, ResID, resDate, ActTime, StartTime, FinishTime, EndOfSession, BookTime, Status, Tanning, QtyBooked) "
                 "SELECT 2, MIN(ID), ?, '10:00:00', '10:02:00', '10:12:30', '10:15:30', '09:59:00', 3, ?, 1 FROM Resourses",
            {today, true});
    // The kiosk's clock lambda holds this variable by reference, so assigning it moves the kiosk's
    // time. The form is built at 10:05:10, which makes 10:05 the minute already read when the
    // first case ticks.
    QTime at(10, 5, 10);
    TfrmCliSun kiosk(*data_, nullptr, [&] { return QDateTime(today, at); });
    int statements = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    // Sets the time, ticks once by hand and returns how many SQL statements that tick ran. The
    // count is cleared first, so statements from building the form or from an earlier tick do not
    // show.
    const auto tick = [&](const QTime& t) {
        statements = 0;
        at = t;
        kiosk.RxClock1GetTime();
        return statements;
    };
    struct Case {
        QTime at;
        bool reads;
    };
    // The order matters, as each tick is judged against what the earlier ones read. 10:15:00 reads
    // for the new minute and 10:15:20 does not; 10:15:31 is still 10:15, but the session ended at
    // 10:15:30, so it reads again. By 10:15:40 that end has been dealt with and the beds stay
    // unread.
    const Case cases[] = {
        {QTime(10, 5, 20), false}, {QTime(10, 5, 59), false}, {QTime(10, 6, 0), true},   // a new minute
        {QTime(10, 6, 30), false}, {QTime(10, 15, 0), true}, {QTime(10, 15, 20), false},
        {QTime(10, 15, 31), true},                                                       // the session's end
        {QTime(10, 15, 40), false}, {QTime(10, 15, 59), false},                          // free now: nothing runs out
    };
    for (const Case& c : cases) EXPECT_EQ(tick(c.at) > 0, c.reads) << c.at.toString().toStdString();
    // The observer refers to the local counter, so it must be taken off before the test returns.
    setStatementObserver({});
    EXPECT_NE(kiosk.Pan[0]->text(), QString());
}

TEST_F(SunbedKioskFormTest, TheClubsWelcomeTextCoversTheBedsUntilSomeoneIdentifiesHimself) {
    startMainWindow(0);
    ws().Pos = 2;
    const int group = insertRow(*data_, "BookGroupNames", {{"Name", "Sun"}, {"Tanning", true}}).toInt();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3}}).toInt();
    insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", group}, {"SB", bench}, {"Active", true}});
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(data_->UILanguage));
    QFile rtf(QDir(folder.path()).filePath(data_->UILanguage + "/88.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi Tan with us}");
    // Closed before the form is built, so that the text is on disk when the kiosk looks for it.
    rtf.close();
    const QString before = programFolder();
    setProgramFolder(folder.path() + "/");
    {
        TfrmCliSun kiosk(*data_, nullptr);
        // The form is never shown, so isVisible would be false for every child. isVisibleTo tells
        // whether the child would appear if the form did.
        EXPECT_TRUE(kiosk.re->isVisibleTo(&kiosk));
        EXPECT_TRUE(kiosk.re->toPlainText().contains("Tan with us"));
        EXPECT_FALSE(kiosk.Pan[0]->isVisibleTo(&kiosk));
        kiosk.IdentifyByIDMethod(2111);
        EXPECT_FALSE(kiosk.re->isVisibleTo(&kiosk));
        EXPECT_TRUE(kiosk.Pan[0]->isVisibleTo(&kiosk));
    }
    // Put back after the kiosk's block has ended; otherwise later tests would look for their files
    // in a temporary folder that is deleted with this test.
    setProgramFolder(before);
}

}  // namespace
