// The desk program as main() makes it: the workstation settings are read before the main
// window and its pages, and the modules of the one list are in place.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "settings/ui/registration_form.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "members/ui/member_page.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "platform/feig_reader.h"
#include "platform/local_messages.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class DeskProgramTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    void writeIni(const QByteArray& text) {
        QFile f(db_->iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    DeskProgram& start() { return startProgram(); }

    QList<int> boxes_;
};

}  // namespace

TEST_F(DeskProgramTest, SettingsReadAtCreationTakeEffect) {
    // Caption debugging and the member page's start tab are read as the window and its pages
    // are made, before anybody logs in.
    writeIni("[Settings]\r\nDebugLang=1\r\nActivePage=2\r\n");
    DeskProgram& program = start();
    EXPECT_TRUE(ws().DebugLang);
    const QString caption = lookupText(TextTable::Captions, 413, "English").value_or(QString());
    EXPECT_EQ(program.mainWindow().command("Clients1")->text(), "413:" + caption);
    auto* tabs = program.mainWindow().page(pgClients)->findChild<QTabWidget*>("PageControl2");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(DeskProgramTest, TheModulesOfTheListArePlugged) {
    for (int n : {4, 8}) execSql(data_->database(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {n, "A", "B"});
    execSql(data_->database(), "INSERT INTO TgPasses (CliName, Visitdate) VALUES (?, ?)", {"old", QDate::currentDate().addDays(-1)});
    DeskProgram& program = start();
    TfrmMain& main = program.mainWindow();
    // Members: the page and its edit commands; the settings: the users list.
    EXPECT_NE(main.page(pgClients)->findChild<TMemberPage*>(), nullptr);
    for (const char* c : {"sbNew", "sbEdit", "sbSave", "sbCancel", "sbDelete", "msUsers"}) EXPECT_TRUE(main.commands().hasHandler(c)) << c;
    // The desk: the turnstile's launch button clears the passes of earlier days, then says that
    // this workstation has no monitors set up.
    main.runCommand("atbCCheckin");
    EXPECT_EQ(boxes_, QList<int>{6320});
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM TgPasses").toInt(), 0);
    // The point of sale: a login makes the loyalty method; the main window's part of the login
    // shows the first member.
    program.login().controller().runLoginJobs(false);
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM PaymentMethods WHERE Type = 6").toInt(), 1);
    loginHooks().run(LoginMoment::MainWindow, false);
    EXPECT_EQ(main.memberContext()->current(), 4);
    EXPECT_EQ(&program.context().member, main.memberContext());
}

// The settings menus' launchers of the other subsystems' screens are all in the program.
TEST_F(DeskProgramTest, TheSettingsLaunchersOpenTheirScreens) {
    DeskProgram& program = start();
    for (const char* c : {"msCardEditor", "msLight", "msCoinReader", "msLockers", "msKelvo", "msLabelseditor", "sbEdCountries",
                          "msHolidays", "msSeasons", "About1", "onlinesearch1"})
        EXPECT_TRUE(program.mainWindow().commands().hasHandler(c)) << c;
}

// From the first login on, the transponder timer hands a key held on the desk's reader to the
// open screens once, another key at once, and nothing while the main window is active.
TEST_F(DeskProgramTest, TheTransponderTimerHandsAHeldKeyOnOnce) {
    auto installed = std::make_unique<SimulatedFeigReader>();
    SimulatedFeigReader* reader = installed.get();
    setFeigReader(std::move(installed));
    writeIni("[Settings]\r\nTransponderAuto=1\r\nMegalock=1\r\nTransponderPort=2\r\n");
    DeskProgram& program = start();
    loginHooks().run(LoginMoment::MainWindow, false);
    QTimer* timer = deskTransponderTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    QList<qint64> got;
    deskReaderDispatch()->screens().cashRegisterByCode = {[] { return true; }, [&got](std::int64_t c) { got << c; }};
    const QByteArray state = QByteArray::fromHex("00000105420300");
    reader->placeKey(state, QByteArray::fromHex("00000000000102"));
    QTest::qWait(2600);  // two ticks or more with the key held
    EXPECT_EQ(got, QList<qint64>{0x0102});
    reader->placeKey(state, QByteArray::fromHex("00000000000103"));
    QTest::qWait(1300);
    EXPECT_EQ(got, (QList<qint64>{0x0102, 0x0103}));
    // With the main window active the desk's own screens are not in front: nothing goes on.
    TfrmMain& main = program.mainWindow();
    main.show();
    activate(main);
    reader->placeKey(state, QByteArray::fromHex("00000000000104"));
    QTest::qWait(1300);
    EXPECT_EQ(got, (QList<qint64>{0x0102, 0x0103}));
    loginHooks().run(LoginMoment::ProgramEnd, false);
    EXPECT_FALSE(timer->isActive());
    setFeigReader(nullptr);
}

TEST_F(DeskProgramTest, AClubWithoutItsRegistrationEntersItBeforeTheLogin) {
    DeskProgram& program = start();
    EXPECT_TRUE(program.mainWindow().commands().hasHandler("msRegForm"));
    // The start shows the registration form; the club types its name and saves.
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfrmRegistration*>(QApplication::activeModalWidget());
        if (!form) return;
        ++shown;
        if (shown > 1) {  // asked again: close it, the test fails below
            form->reject();
            return;
        }
        QTest::keyClicks(form->edit("dbeName"), "Fit & Fun");
        QTest::keyClicks(form->edit("dbeAddress"), "Dorpsstraat 1");
        form->sbSave->click();
        form->bbClose->click();
    });
    poll.start();
    program.start();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(ClubRegistrationMissing(*data_));
    EXPECT_EQ(LoadClubRegistration(*data_).Name, "Fit & Fun");
    EXPECT_EQ(LoadClubRegistration(*data_).Address, "Dorpsstraat 1");
    EXPECT_TRUE(program.login().isVisible());
    // A club with its registration is not asked again.
    program.login().FormCreate();
    EXPECT_EQ(shown, 1);
}

TEST_F(DeskProgramTest, TheSupportAgentIsShownOnRequestAndClosedAtANormalEndOnly) {
    DeskProgram& program = start();
    TfrmMain& main = program.mainWindow();
    // No agent listens: the menu entry does nothing, and says nothing.
    main.runCommand("showsupport");
    EXPECT_TRUE(boxes_.isEmpty());

    LocalMessageServer agent;
    ASSERT_TRUE(agent.listen(runtime_.path(), kSupportEndpoint));
    QStringList received;
    QObject::connect(&agent, &LocalMessageServer::messageReceived, [&](const QString& name) { received << name; });
    main.runCommand("showsupport");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList{"WM_SHOW_SUPPORT"});

    // A normal end tells the agent to close.
    received.clear();
    loginHooks().run(LoginMoment::ProgramEnd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList{"WM_CLOSE_SUPPORT"});

    // Closed by the agent: the agent keeps running.
    received.clear();
    ASSERT_TRUE(sendLocalMessage(runtime_.path(), kDeskEndpoint, WM_CLOSE_VELM));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.login().ClosedBySupportTool; }, 5000));
    loginHooks().run(LoginMoment::ProgramEnd);
    QTest::qWait(100);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(DeskProgramTest, TheMainWindowQueuesAnUnknownWorkstationAtItsCreationAndOnEachPage) {
    writeIni("[Settings]\r\nCompNo=3\r\n");
    execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (1, 'Club', '4711')");
    execSql(d(), "INSERT INTO SuppComp (IdVelm, Name) VALUES (3, 'DESK-3')");
    auto waiting = [&] { return scalar(d(), "SELECT COUNT(*) FROM uploadtasks WHERE command = 103 AND ID = 3").toInt(); };
    TfrmMain& main = start().mainWindow();
    EXPECT_EQ(waiting(), 1);
    execSql(d(), "DELETE FROM uploadtasks");
    // Known at the support site: a page change queues nothing; unknown again, it queues.
    execSql(d(), "UPDATE SuppComp SET IDCentral = '55'");
    ASSERT_TRUE(main.showPage(pgCompanies));
    EXPECT_EQ(waiting(), 0);
    execSql(d(), "UPDATE SuppComp SET IDCentral = NULL");
    ASSERT_TRUE(main.showPage(pgClients));
    EXPECT_EQ(waiting(), 1);
}
