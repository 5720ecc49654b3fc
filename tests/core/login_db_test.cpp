// Who logs in: service passwords, the table login, staff card, swipe and code; the jobs of a
// login, the support row and program end.
#include "core/base/app_paths.h"
#include "core/texts/captions.h"
#include "core/base/ini_file.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "core/settings/workstation_settings.h"
#include "platform/database_aliases.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Slot i of passwordHash belongs to service login i + 1, so a match on slot 0 is reported as login
// 1. The support marker is the number that user 2 carries in LeftAlign.
ServiceLogins testServiceLogins() {
    ServiceLogins s;
    s.passwordHash[0] = hashPassword("marten62");
    s.passwordHash[1] = hashPassword("plover731");
    s.passwordHash[2] = hashPassword("BRAVOHELD58");
    s.secondDisplayName = "Second";
    s.supportMarker = 4321;
    return s;
}

class LoginTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base class only leaves the base SetUp(), so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped()) return;
        // Has to come before the first hashPassword() call; the service logins and the user rows
        // below hash several passwords for every test.
        setFastPasswordHashing(true);
        setServiceLogins(testServiceLogins());
        data_ = db().openData();
        // The instance pointer does not own the data module; data_ does. TearDown() therefore
        // clears the pointer before it frees the object.
        TData::setInstance(data_.get());
        CurrentUser() = TUser();
        QSqlDatabase d = data_->database();
        // Each user stands for one path: 1 has a hashed password, a code and 100 rights
        // characters, 2 an older plain password and the support marker, 3 an empty password, and
        // 300 a number for the staff card and a code for the swipe.
        const QString ins = "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel, ManageItem, ManageItem1, "
                            "AgendaAccess, Department, LeftAlign, code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        execSql(d, ins, {1, "Anna", "Anna Smit", hashPassword("secret"), 5, QString(100, '1'), "10", 1, 3, 0, "777"});
        execSql(d, ins, {2, "bert", "Bert Old", "oldpass", 2, QString(), QString(), 0, 0, 4321, QString()});
        execSql(d, ins, {3, "Cees", "Cees Empty", QString(""), 2, QString(), QString(), 0, 0, 0, QString()});
        execSql(d, ins, {300, "Dora", "Dora Card", hashPassword("x"), 1, QString(), QString(), 0, 0, 0, "12345"});
        controller_ = std::make_unique<LoginController>(*data_, StartupOptions::parse({}));
    }
    void TearDown() override {
        // The controller was built on *data_ and goes first. After a skipped SetUp() both pointers
        // are still null, and resetting them does nothing.
        controller_.reset();
        TData::setInstance(nullptr);
        data_.reset();
        setFastPasswordHashing(false);
        // Service logins and the current user are shared by the whole process, so they go back to
        // their empty state for the next test.
        setServiceLogins(ServiceLogins());
        CurrentUser() = TUser();
        EngineTest::TearDown();
    }
    std::unique_ptr<TData> data_;
    std::unique_ptr<LoginController> controller_;
};

TEST_P(LoginTest, TableLoginPaths) {
    struct Case { const char* user; const char* password; bool ok; int message; int number; };
    // Message 0 on a refusal means that nothing is shown. Blanks count as empty only for that
    // decision: a name and password of blanks are refused silently, but "Anna " is not trimmed to
    // Anna and gets message 500.
    const Case cases[] = {
        {"Anna", "SECRET", true, 0, 1},
        {"anna", "secret", true, 0, 1},     // user and password without regard to case
        {"Anna", "wrong", false, 500, 0},
        {"Nobody", "SECRET", false, 500, 0},
        {"", "", false, 0, 0},              // both empty: refused without a message
        {"  ", " ", false, 0, 0},
        {"Cees", "", false, 500, 0},        // an empty stored password never logs in
        {"Anna ", "SECRET", false, 500, 0}, // the name as typed
    };
    for (const Case& c : cases) {
        // Starting from an empty user lets Number show what this attempt did: a refused login
        // leaves it at 0.
        CurrentUser() = TUser();
        const LoginAttempt a = controller_->checkCredentials(c.user, c.password);
        EXPECT_EQ(a.ok, c.ok) << c.user << "/" << c.password;
        EXPECT_EQ(a.message, c.message) << c.user << "/" << c.password;
        EXPECT_EQ(CurrentUser().Number, c.number) << c.user;
    }
}

TEST_P(LoginTest, TableLoginFillsTheCurrentUser) {
    // Set beforehand, so that the check at the end can tell "left alone" from "cleared".
    CurrentUser().DisplayName = "from before";
    ASSERT_TRUE(controller_->checkCredentials("Anna", "SECRET").ok);
    const TUser& u = CurrentUser();
    EXPECT_EQ(u.Name, "Anna Smit");
    EXPECT_EQ(u.AccessLevel, 5);
    // The row holds 100 characters of rights.
    EXPECT_EQ(u.ManageItem.size(), 96);     // cut to 96
    EXPECT_EQ(u.ManageItem1, "10");
    EXPECT_EQ(u.AgendaAccess, 1);
    EXPECT_EQ(u.Department, 3);
    EXPECT_FALSE(u.ServiceUser);
    EXPECT_EQ(u.ServiceLogin, 0);
    EXPECT_TRUE(u.Password.isEmpty());      // the typed password is not kept
    EXPECT_EQ(u.DisplayName, "from before"); // a table login leaves it as it was
    // A table login records the actual time, so a few seconds are allowed between the login and
    // this check.
    EXPECT_LE(qAbs(u.LoginTime.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(LoginTest, AnOlderPlainPasswordLogsInAndIsHashed) {
    // User name and plain password are both compared without regard to case, as for a hashed one.
    ASSERT_TRUE(controller_->checkCredentials("BERT", "OLDPASS").ok);
    EXPECT_TRUE(CurrentUser().ServiceUser);  // LeftAlign holds the support marker
    // The successful login has replaced the plain text in the row, so the two attempts after this
    // check are matched against the hash.
    const QString stored = scalar(data_->database(), "SELECT Password FROM Users WHERE Number = 2").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(controller_->checkCredentials("bert", "oldpass").ok);
    EXPECT_FALSE(controller_->checkCredentials("bert", "other").ok);
}

TEST_P(LoginTest, ServiceLogins) {
    struct Case { const char* password; int login; const char* name; const char* display; int level; bool service; };
    // The third login is a service login but does not set ServiceUser. ServiceLogin, which holds 1
    // to 3, is the field that tells them all from a table login.
    const Case cases[] = {
        {"MARTEN62", 1, "Vlmo support", "Administrator", 7, true},
        {"PLOVER731", 2, "Vlmo support", "Second", 4, true},
        {"bravoheld58", 3, "Support", "Supp.Team", 4, false},
    };
    for (const Case& c : cases) {
        CurrentUser() = TUser();
        // A service login has no department of its own; the 9 must still be there afterwards.
        CurrentUser().Department = 9;
        // The password alone decides. The user name belongs to nobody in the table and is not
        // checked.
        const LoginAttempt a = controller_->checkCredentials("whoever", c.password);
        ASSERT_TRUE(a.ok) << c.password;
        EXPECT_EQ(a.serviceLogin, c.login);
        const TUser& u = CurrentUser();
        // No row in Users stands behind a service login, hence number 0.
        EXPECT_EQ(u.Number, 0);
        EXPECT_EQ(u.Name, c.name);
        EXPECT_EQ(u.DisplayName, c.display);
        EXPECT_EQ(u.AccessLevel, c.level);
        EXPECT_EQ(u.ServiceUser, c.service);
        EXPECT_EQ(u.AgendaAccess, 2);
        EXPECT_EQ(u.ManageItem, AllRightsString());
        EXPECT_EQ(u.ManageItem1, AllRightsString());
        // Midnight of the current day, unlike a table login, which keeps the time of day.
        EXPECT_EQ(u.LoginTime, QDateTime(QDate::currentDate(), QTime(0, 0)));
        EXPECT_EQ(u.ServiceLogin, c.login);
        EXPECT_TRUE(u.Password.isEmpty());
        EXPECT_EQ(u.Department, 9);
    }
    // An empty password setting switches that login off; it never opens with an empty password.
    ServiceLogins off = testServiceLogins();
    off.passwordHash[0].clear();
    setServiceLogins(off);
    EXPECT_FALSE(controller_->checkCredentials("", "MARTEN62").ok);
    EXPECT_FALSE(controller_->checkCredentials("", "").ok);
}

TEST_P(LoginTest, ServiceLoginSettingsFallBackToTheShippedDefaults) {
    // Two passwords, a display name and a marker as defaults. The workstation file then replaces
    // the second password and the name only.
    const IniFile shipped = IniFile::fromText("[ServiceLogins]\nPassword1=" + hashPassword("one") +
                                              "\nPassword2=" + hashPassword("two") + "\nDisplayName2=Shipped\nSupportMarker=11\n");
    IniFile workstation = IniFile::fromText("[ServiceLogins]\nDisplayName2=Mine\n");
    ServiceLogins::storePassword(workstation, 2, "zwei");
    // The file gets a hash. The search ignores case because passwords are hashed in upper case, so
    // either spelling would give the text away.
    EXPECT_FALSE(workstation.toText().contains("ZWEI", Qt::CaseInsensitive));
    // The two files are merged key by key: password 1 and the marker come from the shipped file,
    // password 2 and the display name from the workstation.
    const ServiceLogins s = ServiceLogins::load(workstation, shipped);
    EXPECT_EQ(s.match("ONE"), 1);
    EXPECT_EQ(s.match("TWO"), 0);   // replaced on this workstation
    EXPECT_EQ(s.match("zwei"), 2);
    // 0 means no service login. An empty entry must end here even though the third password is not
    // set in either file.
    EXPECT_EQ(s.match(""), 0);
    EXPECT_EQ(s.secondDisplayName, "Mine");
    EXPECT_EQ(s.supportMarker, 11);
    // The installation's own defaults open with the documented passwords.
    const ServiceLogins defaults = ServiceLogins::load(IniFile(), IniFile::load(shippedDataFolder() + "service_logins.ini"));
    EXPECT_EQ(defaults.match("MARTEN62"), 1);
    EXPECT_EQ(defaults.match("PLOVER731"), 2);
    EXPECT_EQ(defaults.match("BRAVOHELD58"), 3);
}

TEST_P(LoginTest, ATerminalLoginKeepsTheCurrentUserAndGetsLevelOne) {
    CurrentUser().Name = "kept";
    // The terminal flag accepts empty credentials, which are refused without it. The access level
    // is set in a separate step by applyTerminalLogin(), which leaves the name alone.
    const LoginAttempt a = controller_->checkCredentials("", "", true);
    EXPECT_TRUE(a.ok);
    controller_->applyTerminalLogin();
    EXPECT_EQ(CurrentUser().Name, "kept");
    EXPECT_EQ(CurrentUser().AccessLevel, 1);
    EXPECT_EQ(controller_->route(true), LoginRoute::Terminal);
}

TEST_P(LoginTest, ALoginSwitchesTheFederationFunctionsByTheWorkstationsSwitch) {
    for (const bool terminal : {false, true}) {
        data_->FederationModule = false;
        bool seenByJobs = false;
        // The job copies the flag at the moment it runs. This proves the order: the federation
        // switch is set before the EveryLogin jobs and not just by the end of runLoginJobs().
        loginHooks().add(LoginMoment::EveryLogin, [&] { seenByJobs = data_->FederationModule; });
        ASSERT_TRUE(controller_->checkCredentials("Anna", "SECRET", terminal).ok);
        controller_->runLoginJobs(terminal);
        EXPECT_TRUE(data_->FederationModule) << terminal;
        EXPECT_TRUE(seenByJobs) << terminal;  // the login's jobs (the master settings) see it on
        // The job refers to a variable of this loop pass, and the hooks outlive it, so they are
        // emptied before the variable goes.
        loginHooks() = LoginHooks();
    }
    // The workstation's federation switch off: the functions stay off.
    ws().KRB = false;
    // Switched on beforehand, so that false afterwards means the login turned it off and not that
    // it was never set.
    data_->FederationModule = true;
    ASSERT_TRUE(controller_->checkCredentials("Anna", "SECRET", false).ok);
    controller_->runLoginJobs(false);
    EXPECT_FALSE(data_->FederationModule);
    ws().KRB = true;
}

TEST_P(LoginTest, TheExternalFitnessProgramsAreLinkedByFolderOrAlias) {
    QTemporaryDir folders;
    const QString pc = folders.path() + "/pc";
    const QString fs = folders.path() + "/fs";
    QDir().mkpath(pc);
    QDir().mkpath(fs);
    // Opening for writing creates the empty file, and the temporary closes it at once. Only its
    // presence counts, and the name must be found without regard to case.
    QFile(pc + "/MEMBERS.ADT").open(QIODevice::WriteOnly);  // copied from Windows in capitals
    SimulatedDatabaseAliases aliases;
    aliases.define("FitSys", fs);
    struct Case { bool linkPC; QString dirPC; bool linkFS; QString dirFS; bool pcLinked; bool fsLinked; };
    // With the link switched on and no folder given, the alias is tried, and being defined is
    // enough for it: FitSys names the very folder that the second case refuses for lack of a
    // members table. A folder that is given but does not qualify is not replaced by the alias.
    const Case cases[] = {
        {false, QString(), false, QString(), false, false},
        {true, pc, true, fs, true, false},               // no members table in the second folder
        {true, QString(), true, QString(), false, true}, // by alias: "SportDB" is not defined, "FitSys" is
        {false, "D:\\Fit", false, QString(), true, false},  // a folder longer than 3 characters links anyway
        {true, "D:\\", false, QString(), false, false},     // 3 characters: only a members table would
        {false, QString(), false, "D:\\FitSys", false, false},  // no length rule for the second program
    };
    for (const Case& c : cases) {
        WorkstationSettings s;
        s.LinkToPC = c.linkPC;
        s.DirLinkPC = c.dirPC;
        s.LinkToFS = c.linkFS;
        s.DirLinkFS = c.dirFS;
        const ExternalProgramLinks l = CheckExternalProgramLinks(s, aliases);
        EXPECT_EQ(l.PCLinked, c.pcLinked) << c.dirPC.toStdString() << " " << c.linkPC;
        EXPECT_EQ(l.FSLinked, c.fsLinked) << c.dirFS.toStdString() << " " << c.linkFS;
    }
    // The start of the login sets the program-wide flags.
    {
        // The block closes the file, so its text is on disk before prepareAtStart() reads the
        // settings.
        QFile f(db().iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nCompNo=12\r\nLinkToFS=1\r\nDirLinkPC=D:\\Fit\r\n");
    }
    LoginController lc(*data_, StartupOptions::parse({}));
    // The aliases have to be in place before prepareAtStart(), which sets the link flags.
    lc.setDatabaseAliases(aliases);
    lc.prepareAtStart();
    // The first program links through its folder D:\Fit, which is longer than 3 characters; the
    // second has LinkToFS but no folder and links through the alias.
    EXPECT_TRUE(ws().PCLinked);
    EXPECT_TRUE(ws().FSLinked);
    ws() = WorkstationSettings();
}

TEST_P(LoginTest, TheClubRegistrationIsAskedForUntilItHasAName) {
    EXPECT_TRUE(ClubRegistrationMissing(*data_));
    EXPECT_TRUE(LoadClubRegistration(*data_).Name.isEmpty());
    ClubRegistration entered;
    entered.Name = "Fit & Fun";
    entered.City = "Gouda";
    entered.CountryCode = 2;
    // The second argument is the registration as it was read, the third as it should be. Against
    // an empty one all entered fields are changes, and the missing row is created.
    StoreClubRegistration(*data_, ClubRegistration(), entered);
    EXPECT_FALSE(ClubRegistrationMissing(*data_));
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Registration").toInt(), 1);
    EXPECT_EQ(data_->registrationRowId(), 1);
    EXPECT_EQ(scalar(data_->database(), "SELECT VerNo FROM Registration WHERE ID = 1").toString(), "2009 Velmora 1 0012");
    const ClubRegistration loaded = LoadClubRegistration(*data_);
    EXPECT_EQ(loaded.City, "Gouda");
    EXPECT_EQ(loaded.CountryCode, 2);
    // An edit writes only what it changed: another desk's phone number meanwhile stays.
    execSql(data_->database(), "UPDATE Registration SET Phone = ? WHERE ID = 1", {"0182-1"});
    // The copy was loaded before the phone number was stored, so its Phone is still empty. Writing
    // the whole row back would wipe the number; comparing with the loaded state writes the city
    // only.
    ClubRegistration edited = loaded;
    edited.City = "Delft";
    StoreClubRegistration(*data_, loaded, edited);
    EXPECT_EQ(LoadClubRegistration(*data_).City, "Delft");
    EXPECT_EQ(LoadClubRegistration(*data_).Phone, "0182-1");
    // A row without a name is asked for again.
    execSql(data_->database(), "UPDATE Registration SET Name = ? WHERE ID = 1", {"  "});
    EXPECT_TRUE(ClubRegistrationMissing(*data_));

    execSql(data_->database(), "DELETE FROM Countries");  // the club's own list, not the shipped one
    execSql(data_->database(), "INSERT INTO Countries (ID, English, Dutch) VALUES (?, ?, ?)", {2, "Netherlands", "Nederland"});
    execSql(data_->database(), "INSERT INTO Countries (ID, English) VALUES (?, ?)", {1, "Belgium"});
    const auto countries = CountryChoices(*data_, "Dutch");
    // The rows went in as 2 and then 1, so the list does not follow the order of insertion.
    ASSERT_EQ(countries.size(), 2u);
    EXPECT_EQ(countries[0], (std::pair<int, QString>{1, "Belgium"}));  // none in Dutch: the English name
    EXPECT_EQ(countries[1], (std::pair<int, QString>{2, "Nederland"}));
}

TEST_P(LoginTest, DirectLoginsFindTheirUser) {
    EXPECT_EQ(controller_->userForStaffCard(staffCardBytes(300))->UserName, "Dora");
    // The card itself is well formed, but there is no user 301.
    EXPECT_FALSE(controller_->userForStaffCard(staffCardBytes(301)));
    QByteArray notStaff = staffCardBytes(300);
    // The first byte marks the kind of card. The user number is still 300, so the refusal comes
    // from the marker alone.
    notStaff[0] = 9;
    EXPECT_FALSE(controller_->userForStaffCard(notStaff));
    // Swipe and typed code are looked up in the same code column: 12345 is what user 300 has
    // there.
    EXPECT_EQ(controller_->userForSwipe(12345)->Number, 300);
    // ParseSwipeCode() gives 0 when it finds no number, so 0 must not lead to a user.
    EXPECT_FALSE(controller_->userForSwipe(0));
    EXPECT_EQ(controller_->userForCode("777")->Number, 1);
    // Users 2 and 3 have no code, and an empty entry must not find them.
    EXPECT_FALSE(controller_->userForCode(""));
    controller_->fillFromUser(*controller_->userForCode("777"));
    EXPECT_EQ(CurrentUser().Name, "Anna Smit");
    EXPECT_TRUE(CurrentUser().Password.isEmpty());
}

TEST_P(LoginTest, RoutesByTheFirstParameter) {
    struct Case { QStringList args; LoginRoute route; };
    // Only the first parameter counts, without regard to case: Cash in second place still opens
    // the main window.
    const Case cases[] = {
        {{}, LoginRoute::MainWindow},
        {{"cash"}, LoginRoute::Cash},
        {{"Cash"}, LoginRoute::Cash},
        {{"DIR", "Cash"}, LoginRoute::MainWindow},
    };
    for (const Case& c : cases) {
        LoginController lc(*data_, StartupOptions::parse(c.args));
        EXPECT_EQ(lc.route(false), c.route) << c.args.join(' ').toStdString();
    }
    EXPECT_EQ(terminalScreenFor("C"), TerminalScreen::SelfCheckin);
    EXPECT_EQ(terminalScreenFor("X"), TerminalScreen::SelfCheckin);
    EXPECT_EQ(terminalScreenFor("RES"), TerminalScreen::ReservationKiosk);
    EXPECT_EQ(terminalScreenFor("Y"), TerminalScreen::ReservationKiosk);
    EXPECT_EQ(terminalScreenFor("SUNB"), TerminalScreen::SunbedKiosk);
}

TEST_P(LoginTest, LoginJobsRunAtTheirMoments) {
    std::vector<QString> ran;
    // Each job notes its name, with +t when it is told that the login is at a terminal. The jobs
    // write into the local vector by reference, so the hooks have to be emptied before this test
    // ends.
    auto job = [&ran](const char* name) { return [&ran, name](bool terminal) { ran.push_back(name + QString(terminal ? "+t" : "")); }; };
    LoginHooks& hooks = loginHooks();
    hooks.add(LoginMoment::EveryLogin, job("every"));
    hooks.add(LoginMoment::EveryLogin, job("every2"));  // in the order added
    hooks.add(LoginMoment::NormalLogin, job("normal"));
    hooks.add(LoginMoment::DailyReminders, job("reminders"));
    hooks.add(LoginMoment::CashSession, job("cash"));
    hooks.add(LoginMoment::ProgramEnd, job("end"));

    // Only the EveryLogin jobs run here. The normal, reminder and cash jobs wait for
    // runNormalLoginJobs().
    controller_->runLoginJobs(true);
    EXPECT_EQ(ran, (std::vector<QString>{"every+t", "every2+t"}));

    struct Case { bool reminder; bool cashOpenLogin; bool cashMode; int pos; std::vector<QString> expected; };
    // The cash job needs either CashOpenLogin or a start in cash mode, and in both cases a Pos
    // other than 0. The reminders do not depend on Pos.
    const Case cases[] = {
        {false, false, false, 1, {"normal"}},
        {true, false, false, 0, {"normal", "reminders"}},
        {false, true, false, 1, {"normal", "cash"}},
        {false, true, false, 0, {"normal"}},  // a cash session needs a point of sale
        {false, false, true, 2, {"normal", "cash"}},
    };
    for (const Case& c : cases) {
        ran.clear();
        ws().Reminder = c.reminder;
        ws().CashOpenLogin = c.cashOpenLogin;
        ws().Pos = c.pos;
        // Cash mode comes from the start parameters and not from the workstation settings, so each
        // case needs its own controller.
        LoginController lc(*data_, StartupOptions::parse(c.cashMode ? QStringList{"cash"} : QStringList{}));
        lc.runNormalLoginJobs();
        EXPECT_EQ(ran, c.expected) << c.reminder << c.cashOpenLogin << c.cashMode << c.pos;
    }
    ran.clear();
    controller_->programEnd();
    EXPECT_EQ(ran, std::vector<QString>{"end"});
    loginHooks() = LoginHooks();
    ws() = WorkstationSettings();
}

TEST_P(LoginTest, StartWritesTheSupportRowWithoutSecrets) {
    {
        QFile f(db().iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nCompNo=4711\r\nmailPassw=clear-text\r\nAgendaResScale=3\r\n");
    }
    LoginController lc(*data_, StartupOptions::parse({"DIR", "Club2"}));
    lc.prepareAtStart();
    EXPECT_EQ(ws().ComputerNumber, 4711);
    QSqlQuery q = execSql(data_->database(), "SELECT Name, LastPars, Ini FROM SuppComp WHERE IdVelm = ?", {4711});
    ASSERT_TRUE(q.next());
    // Every parameter is followed by a blank, the last one too.
    EXPECT_EQ(q.value(1).toString(), "DIR Club2 ");
    const QString ini = q.value(2).toString();
    EXPECT_TRUE(ini.contains("CompNo=4711"));
    EXPECT_FALSE(ini.contains("clear-text"));
    // The key itself is left out of the stored copy, while ordinary settings such as
    // AgendaResScale stay in it.
    EXPECT_FALSE(IniFile::fromText(ini).value("Settings", "mailPassw")) << "not even in protected form";
    EXPECT_TRUE(ini.contains("AgendaResScale=3"));
    EXPECT_TRUE(QFile::exists(data_->AppDir + "KRBOut"));
    // A second start updates the same row.
    lc.prepareAtStart();
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM SuppComp").toInt(), 1);
    // A start without the file keeps the copy taken before.
    StoreSupportRow(*data_, 4711, {}, QString());
    EXPECT_EQ(scalar(data_->database(), "SELECT Ini FROM SuppComp WHERE IdVelm = ?", {4711}).toString(), ini);

    // Program end writes the planner scale back and frees the current user.
    ws().AgendaResScale = 9;
    CurrentUser().Name = "someone";
    lc.programEnd();
    EXPECT_EQ(IniReadInteger("Settings", "AgendaResScale", 0), 9);
    EXPECT_TRUE(CurrentUser().Name.isEmpty());
    ws() = WorkstationSettings();
}

// Only the TEST_P cases above are run through this line. The tests below need no database and use
// no fixture.
VELDESK_INSTANTIATE_ENGINES(LoginTest);

TEST(SwipeCodes, ParsedAsTheReaderSendsThem) {
    struct Case { const char* text; int code; };
    // Leading zeros fall away, and text without a usable number gives 0. A stray letter ends a
    // number that follows a leading semicolon, so ;12a4 gives 12, but is skipped in bare text, so
    // 12x45 gives 1245.
    const Case cases[] = {
        {";0012345?", 12345}, {"%B123;999?", 0}, {"12345", 12345}, {";1234567?", 1234567},
        {"", 0}, {";?", 0}, {"ab1;", 0}, {"12x45", 1245}, {";12a4", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSwipeCode(c.text), c.code) << c.text;
}

TEST(SwipeCodes, ALineFeedEndsTheSwipe) {
    SwipeBuffer b;
    // The reader may deliver a swipe in pieces. feed() returns nothing until the line feed, then
    // joins them: ;00123 and 45? give 12345, and the buffer is empty again.
    EXPECT_FALSE(b.feed(";00123"));
    EXPECT_FALSE(b.feed("45?"));
    EXPECT_EQ(b.feed("\n"), 12345);
    EXPECT_TRUE(b.pending().isEmpty());
    EXPECT_EQ(b.feed("12345\n"), 12345);
    // Noise without a line feed is dropped once it passes the bound; the next swipe reads clean.
    EXPECT_FALSE(b.feed(QByteArray(10 * 1024, '7')));
    EXPECT_TRUE(b.pending().isEmpty());
    // The line feed in the same piece does not rescue the noise: it gives no code, and nothing of
    // it leaks into the swipe that follows.
    EXPECT_FALSE(b.feed(QByteArray(10 * 1024, '7') + '\n'));
    EXPECT_EQ(b.feed(";42?\r\n"), 42);
}

TEST(StaffCards, BytesAndNumbers) {
    const QByteArray b = staffCardBytes(0x1234);
    // After four fixed bytes the number follows with its low byte first: 0x1234 is stored as 34
    // 12. User 300, which is 0x012C, would end in 2C 01.
    EXPECT_EQ(b, QByteArray("\x08\x05\x02\x04\x34\x12", 6));
    EXPECT_EQ(staffCardUserNumber(b), 0x1234);
    // One wrong byte in the fixed part or a card that is too short gives no number at all.
    EXPECT_FALSE(staffCardUserNumber(QByteArray("\x08\x05\x02\x05\x34\x12", 6)));
    EXPECT_FALSE(staffCardUserNumber(QByteArray("\x08\x05", 2)));
}

TEST(Passwords, HashedOfTheUpperCaseText) {
    setFastPasswordHashing(true);
    const QString h = hashPassword("lower");
    EXPECT_TRUE(isPasswordHash(h));
    EXPECT_NE(h, hashPassword("lower"));  // a new salt each time
    // The text is put into upper case before hashing, so both spellings match the same hash.
    EXPECT_EQ(matchPassword(h, "LOWER"), PasswordMatch::Hash);
    EXPECT_EQ(matchPassword(h, "lower"), PasswordMatch::Hash);
    EXPECT_EQ(matchPassword(h, "other"), PasswordMatch::None);
    // Plain is reported apart from Hash so that a login can tell that the stored text still has to
    // be replaced by a hash.
    EXPECT_EQ(matchPassword("Plain", "PLAIN"), PasswordMatch::Plain);
    // An empty stored password matches nothing, not even an empty entry.
    EXPECT_EQ(matchPassword("", ""), PasswordMatch::None);
    setFastPasswordHashing(false);
}

}  // namespace
