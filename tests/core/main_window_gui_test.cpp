// The main window under the offscreen platform: its pages and commands by module switches and
// rights, translation on a language switch, page changes, the edit state, closing with the
// backup, and the support agent's close message.
#include "core/texts/captions.h"
#include "core/users/rights.h"
#include "core/frame/shared_checks.h"
#include "core/db/sql.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/settings/workstation_settings.h"
#include "core/frame/member_context.h"
#include "platform/local_messages.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vd;
using namespace vd::test;

namespace {

// Rights are numbered from 1 and string positions from 0, so rightsWith({1, 2}) sets the
// characters at 0 and 1. A number must lie between 1 and the length of NoRightsString.
QString rightsWith(std::initializer_list<int> on) {
    QString s = NoRightsString();
    for (int n : on) s[n - 1] = QLatin1Char('1');
    return s;
}

// Runs the event loop until the condition holds or the time is up. The condition is asked once
// more at the end, so one that comes true in the last round still counts.
template <typename Condition>
bool waitFor(Condition done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Gives each test a main window for Anna with access level 7, and records message boxes by number
// instead of showing them. The window is built but not shown; tests that look at real visibility
// show it themselves.
class MainWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().Name = "Anna";
        CurrentUser().AccessLevel = 7;
        // A confirmation gets answer_, any other box gets OK. answer_ is read when the box comes
        // up, so a test can change its reply between two steps.
        recordBoxes(boxes_, [this](const MessageBoxPlan& p) {
            return p.kind == MessageBoxKind::Confirmation ? answer_ : int(mrOk);
        });
        // Built last, so that the constructor already finds the user and the box recorder in
        // place.
        frm_ = std::make_unique<TfrmMain>(*data_);
    }
    void TearDown() override {
        // The window holds a reference to the fixture's data, so it has to go before the base
        // class tears that down.
        frm_.reset();
        DeskWindowTest::TearDown();
    }
    QAction* action(const char* name) { return frm_->command(QString::fromLatin1(name)); }
    QWidget* widget(const char* name) { return frm_->findChild<QWidget*>(QString::fromLatin1(name)); }
    QToolBar* toolbar(const char* name) { return frm_->findChild<QToolBar*>(QString::fromLatin1(name)); }

    std::unique_ptr<TfrmMain> frm_;
    // Numbers of the boxes in the order they came. Tests clear the list between steps, so that
    // comparing the whole list also catches an extra box.
    QList<int> boxes_;
    int answer_ = mrYes;
};

}  // namespace

TEST_F(MainWindowTest, PagesToolbarsAndPanelsOfTheFrame) {
    ASSERT_EQ(frm_->pcMain->count(), kMainPageCount);
    // Every entry of the page table must have its page, toolbar, panel and command in the window,
    // so an entry added without one of them fails here.
    for (const MainPageInfo& p : mainPages()) {
        ASSERT_NE(frm_->page(p.number), nullptr);
        EXPECT_EQ(frm_->page(p.number)->objectName(), p.page);
        EXPECT_NE(toolbar(p.toolbar.toLatin1().constData()), nullptr) << p.toolbar.toStdString();
        EXPECT_NE(widget(p.panel.toLatin1().constData()), nullptr) << p.panel.toStdString();
        EXPECT_NE(frm_->command(p.command), nullptr) << p.command.toStdString();
    }
    for (const HotScreenPanel& p : hotScreenPanels()) EXPECT_NE(widget(p.panel.toLatin1().constData()), nullptr);
    EXPECT_EQ(frm_->objectName(), "frmMain");
    EXPECT_EQ(frm_->activePage(), pgClients);
    // Pages of subsystems that are not there say so.
    auto* placeholder = frm_->page(pgNutri)->findChild<QLabel*>("lbNotBuilt");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), GetCaption(2300));
    frm_->ShowPageToolbar(pgVisitors);
    // The window is not shown in this test, so isVisible would be false for everything.
    // isVisibleTo asks whether the toolbar would show if the window did.
    EXPECT_FALSE(toolbar("tobClients")->isVisibleTo(frm_.get()));
    EXPECT_TRUE(toolbar("tobVisitors")->isVisibleTo(frm_.get()));
    EXPECT_EQ(action("Clients1")->text(), GetCaption(413));
    EXPECT_EQ(action("sbSave")->toolTip(), GetCaption(29));
}

TEST_F(MainWindowTest, CommandsFollowModuleSwitchesAndRights) {
    // A page's own button named like a frame command is the page's business.
    auto* content = new QWidget;
    auto* ownNew = new QToolButton(content);
    ownNew->setObjectName("sbNew");
    ownNew->hide();
    frm_->setPageContent(pgClients, content);
    ws().ModesVis8 = false;
    CurrentUser().AccessLevel = 4;
    // With right 2 alone sbEdit shows and sbNew stays hidden. Once right 1 joins it further down,
    // sbNew shows as well.
    CurrentUser().ManageItem = rightsWith({2});
    CurrentUser().ManageItem1 = rightsWith({50});
    frm_->ApplyModuleVisibility();
    frm_->LoadUserAccess();
    EXPECT_FALSE(action("Companies1")->isVisible());
    EXPECT_FALSE(widget("apCompanies")->isVisibleTo(frm_.get()));
    EXPECT_FALSE(action("gsCompany")->isVisible());
    EXPECT_TRUE(action("gsModules")->isVisible());
    EXPECT_FALSE(action("msUsers")->isVisible());
    EXPECT_FALSE(action("mAdmin")->isVisible());
    EXPECT_TRUE(action("sbEdit")->isVisible());
    EXPECT_FALSE(action("sbNew")->isVisible());
    EXPECT_TRUE(action("sbSave")->isVisible());
    CurrentUser().ManageItem = rightsWith({1, 2});
    frm_->LoadUserAccess();
    EXPECT_TRUE(action("sbNew")->isVisible());
    // The frame's sbNew has just become visible, yet the page's button of the same name keeps its
    // own hidden state. isHidden reads that state whether or not the parents are shown.
    EXPECT_TRUE(ownNew->isHidden());

    ws().ModesVis8 = true;
    // With no rights left, sbSave and sbCancel go too, although right 2 still showed sbSave above.
    CurrentUser().ManageItem = NoRightsString();
    CurrentUser().ServiceLogin = 2;  // the second service login sees the master settings
    frm_->ApplyModuleVisibility();
    frm_->LoadUserAccess();
    EXPECT_TRUE(action("Companies1")->isVisible());
    EXPECT_TRUE(widget("apCompanies")->isVisibleTo(frm_.get()));
    EXPECT_TRUE(action("mAdmin")->isVisible());
    EXPECT_FALSE(action("sbSave")->isVisible());
    EXPECT_FALSE(action("sbCancel")->isVisible());
    EXPECT_FALSE(action("Support1")->isVisible());
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesAtOnce) {
    execSql(data_->database(), "UPDATE Captions SET German = ? WHERE ID = ?", {"Mitglieder", 413});
    execSql(data_->database(), "UPDATE Captions SET German = ? WHERE ID = ?", {"Einstellungen", 7});
    // The German texts were written straight to the table; without this the translation could
    // still use texts read earlier.
    invalidateTexts();
    int translated = 0;
    QObject::connect(frm_.get(), &TfrmMain::translated, [&] { ++translated; });
    data_->UILanguage = "German";
    // The free function is given no window. The single translated signal shows that it finds the
    // main window itself and translates it once.
    TranslateMainForm();
    EXPECT_EQ(translated, 1);
    EXPECT_EQ(action("Clients1")->text(), "Mitglieder");
    EXPECT_EQ(qobject_cast<QToolButton*>(widget("apClients"))->text(), "Mitglieder");
    EXPECT_EQ(frm_->findChild<QMenu*>("msSettings")->title(), "Einstellungen");
    EXPECT_EQ(frm_->pnZagl->text(), "Mitglieder");
    data_->UILanguage = "English";
    frm_->TranslateMainForm();
    EXPECT_EQ(action("Clients1")->text(), GetCaption(413));
}

TEST_F(MainWindowTest, GreekSwitchesTheFontsToAGreekCharacterSet) {
    // On a machine without a Greek font no fallback could pass the coverage check below, so the
    // test is skipped rather than failed.
    if (QFontDatabase::families(QFontDatabase::Greek).isEmpty()) GTEST_SKIP() << "no font with Greek script";
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* plain = new QLabel("text", content);
    // A family that does not exist, so the Greek coverage has to come from a family added behind
    // it while the designed name stays first.
    plain->setFont(QFont("NoSuchFontFamily"));
    auto* symbols = new QLabel("x", content);
    // In a symbol font the letters stand for pictures. Another family would turn them into plain
    // text, so this label must keep its families even in Greek.
    symbols->setFont(QFont("Wingdings"));
    layout->addWidget(plain);
    layout->addWidget(symbols);
    frm_->setPageContent(pgCompanies, content);
    // Taken once the label sits in the window, so that whatever the window itself does to the font
    // is not counted as a change.
    const QFont before = plain->font();

    data_->UILanguage = "German";
    ApplyLanguageCharset(frm_.get());
    EXPECT_EQ(plain->font(), before);  // other languages keep the designed fonts

    data_->UILanguage = "greek";  // the comparison is exact
    ApplyLanguageCharset(frm_.get());
    EXPECT_EQ(plain->font(), before);

    data_->UILanguage = "Greek";
    ApplyLanguageCharset(frm_.get());
    EXPECT_TRUE(fontCoversGreek(plain->font()));
    EXPECT_EQ(plain->font().families().first(), "NoSuchFontFamily");  // designed family first
    EXPECT_EQ(symbols->font().families(), QFont("Wingdings").families());
}

TEST_F(MainWindowTest, RefusedPageChangeKeepsPageToolbarAndPanel) {
    bool allow = true;
    // The guard reads allow by reference: the first page change passes, and after the flag is
    // cleared the next one is refused.
    frm_->setPageChangeGuard([&](int, int) { return allow; });
    ASSERT_TRUE(frm_->showPage(pgVisitors));
    EXPECT_EQ(frm_->activePage(), pgVisitors);
    allow = false;
    // A checkable button moves its mark before it reports the click. A refused change therefore
    // has to put the mark back on apVisitors as well as leave the page alone.
    qobject_cast<QToolButton*>(widget("apClients"))->click();
    EXPECT_EQ(frm_->activePage(), pgVisitors);
    EXPECT_TRUE(toolbar("tobVisitors")->isVisibleTo(frm_.get()));
    EXPECT_TRUE(qobject_cast<QToolButton*>(widget("apVisitors"))->isChecked());
    EXPECT_FALSE(qobject_cast<QToolButton*>(widget("apClients"))->isChecked());
}

TEST_F(MainWindowTest, EleventhNavigationChangeShowsTheReindexReminder) {
    // Five days since the last reindex is long enough for the reminder to be due.
    data_->LastReindexDate = QDateTime::currentDateTime().addDays(-5);
    auto* members = qobject_cast<QToolButton*>(widget("apClients"));
    auto* visitors = qobject_cast<QToolButton*>(widget("apVisitors"));
    // The window starts on the members page, so the first click goes to visitors, the second back
    // to members, and so on. The tenth ends on members, which makes the eleventh click, on
    // visitors, a real change again.
    for (int i = 0; i < 10; ++i) (i % 2 ? members : visitors)->click();
    EXPECT_FALSE(boxes_.contains(310));
    EXPECT_EQ(frm_->navigationCount(), 10);
    visitors->click();
    EXPECT_EQ(boxes_.count(310), 1);
    // The reminder starts the count afresh, so the eleventh change leaves 0 and not 11.
    EXPECT_EQ(frm_->navigationCount(), 0);
    EXPECT_EQ(frm_->activePage(), pgVisitors);  // the change itself still happens
    // A click on the panel already shown is no change of the bar.
    visitors->click();
    EXPECT_EQ(frm_->navigationCount(), 0);
}

TEST_F(MainWindowTest, MembersPanelWorksWhilePersDataHidesItsMenuCommand) {
    ws().PersData = false;
    frm_->ApplyModuleVisibility();
    EXPECT_FALSE(action("Clients1")->isVisible());
    EXPECT_TRUE(widget("apClients")->isVisibleTo(frm_.get()));
    // Leaves the members page first; otherwise the click on apClients would change nothing and
    // prove nothing.
    ASSERT_TRUE(frm_->showPage(pgVisitors));
    qobject_cast<QToolButton*>(widget("apClients"))->click();
    EXPECT_EQ(frm_->activePage(), pgClients);
    EXPECT_TRUE(toolbar("tobClients")->isVisibleTo(frm_.get()));
    // Applying the module visibility brings the window back to the members page as well.
    ASSERT_TRUE(frm_->showPage(pgVisitors));
    frm_->ApplyModuleVisibility();
    EXPECT_EQ(frm_->activePage(), pgClients);
}

TEST_F(MainWindowTest, EditStateFollowsTheTags) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* name = new QLineEdit(content);
    name->setObjectName("DBEdName");
    // The edit state goes by the dynamic properties DataField and Tag. This field has a DataField
    // and no Tag, so it simply follows: read-only in browse, open in edit.
    name->setProperty("DataField", "Name");
    auto* number = new QLineEdit(content);
    number->setObjectName("DBEdIDMethod");
    number->setProperty("DataField", "IDMethod");
    number->setProperty("Tag", 10);
    auto* box = new QCheckBox(content);
    // Has no DataField; Tag 1 is what makes the check box follow the edit state. The combo box
    // below has neither and keeps its own state.
    box->setProperty("Tag", 1);
    auto* other = new QComboBox(content);
    auto* created = new QLineEdit(content);
    created->setObjectName("dbeCreaDate");
    created->setProperty("DataField", "CreationDate");
    created->setProperty("Tag", 10);
    auto* import = new QTableWidget(2, 2, content);
    import->setObjectName("dbgImport");
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(number), static_cast<QWidget*>(box),
                       static_cast<QWidget*>(other), static_cast<QWidget*>(created), static_cast<QWidget*>(import)})
        layout->addWidget(w);
    frm_->setPageContent(pgClients, content);
    // Set by hand before the first state change, so the check after SetEditState shows that a Tag
    // 10 field is not opened.
    number->setReadOnly(true);
    other->setEnabled(true);

    frm_->SetBrowseState();
    EXPECT_FALSE(frm_->editing());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(created->palette().color(QPalette::Base), QColor(203, 225, 252));

    frm_->SetEditState();
    EXPECT_TRUE(frm_->editing());
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_TRUE(number->isReadOnly());  // Tag 10 stays read-only through the edit
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(other->isEnabled());    // a plain combo without Tag 1 is left alone
    // Without the import table in the data folder the import grid stays read-only.
    EXPECT_EQ(import->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Goes through browse again so that SetEditState runs afresh and takes the import table into
    // account.
    frm_->SetBrowseState();
    data_->ImportTablePresent = true;
    frm_->SetEditState();
    EXPECT_NE(import->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A tanning clear button acts only while editing.
    int cleared = 0;
    QObject::connect(frm_.get(), &TfrmMain::tanningCleared, [&](int) { ++cleared; });
    // The first click falls in the edit state and the second in the browse state, so two clicks
    // give a count of one.
    frm_->tanningClearClick(3);
    frm_->SetBrowseState();
    frm_->tanningClearClick(3);
    EXPECT_EQ(cleared, 1);
}

TEST_F(MainWindowTest, CommandsWithoutTheirScreenSaySo) {
    // No handler is set for msUsers yet, so running it brings box 501. Once a handler is set
    // below, the same command calls that instead.
    frm_->runCommand("msUsers");
    EXPECT_EQ(boxes_, QList<int>{501});
    // Screens still to come are offered and say they are not there yet.
    for (const char* name : {"msSales", "msSounds", "gsOld"}) {
        boxes_.clear();
        ASSERT_NE(frm_->command(name), nullptr) << name;
        EXPECT_TRUE(frm_->command(name)->isVisible()) << name;
        frm_->runCommand(name);
        EXPECT_EQ(boxes_, QList<int>{501}) << name;
    }
    boxes_.clear();
    int opened = 0;
    frm_->setCommandHandler("msUsers", [&] { ++opened; });
    frm_->runCommand("msUsers");
    EXPECT_EQ(opened, 1);
    // The member toolbar's launchers open the planner and the check-in desk.
    int planner = 0, desk = 0;
    frm_->setCommandHandler("atbReserv", [&] { ++planner; });
    frm_->setCommandHandler("atbManAccess", [&] { ++desk; });
    // sbReserv runs the handler set for atbReserv, and sbAddVisit the one set for atbManAccess.
    // The toolbar buttons have no handlers of their own here.
    frm_->runCommand("sbReserv");
    frm_->runCommand("sbAddVisit");
    EXPECT_EQ(planner, 1);
    EXPECT_EQ(desk, 1);
    // The cash register needs a point of sale.
    boxes_.clear();
    ws().Pos = 0;
    frm_->runCommand("CashRegistry1");
    EXPECT_EQ(boxes_, QList<int>{35});
    // A hidden command does not run.
    frm_->command("msUsers")->setVisible(false);
    // The handler is still set, but the count stays at the 1 reached before: a hidden command is
    // stopped before its handler.
    frm_->runCommand("msUsers");
    EXPECT_EQ(opened, 1);
    // The price editor is refused once anything has been paid on the row.
    boxes_.clear();
    // One cent is the smallest amount paid, and it is already enough for the refusal in box 125.
    frm_->bbEdPriceClick(Money::fromCents(1));
    EXPECT_EQ(boxes_, QList<int>{125});
}

TEST_F(MainWindowTest, HotScreenMenuShowsAndHidesItsPanel) {
    // Shown for real here, because the checks below use isVisible, which is false for the children
    // of an unshown window.
    frm_->show();
    QAction* item = action("Checkin2");
    ASSERT_TRUE(item->isChecked());
    EXPECT_TRUE(widget("pnCheckin")->isVisible());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(widget("pnCheckin")->isVisible());
    action("HotButtonspanel1")->trigger();
    EXPECT_FALSE(frm_->anbHotScreens->isVisible());
    frm_->hide();
}

TEST_F(MainWindowTest, ShowMemberMovesTheCurrentMember) {
    // The numbers leave a gap on purpose: Next from 4 has to land on 8, the next member there is,
    // and not on 5.
    for (int n : {4, 8}) execSql(data_->database(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {n, "A", "B"});
    // Collects the refresh requests: 4 from the first ShowMember, 8 from the step to the next, and
    // 8 again because showing the current member still refreshes.
    QList<int> refreshed;
    QObject::connect(frm_.get(), &TfrmMain::memberRefreshRequested, [&](int n) { refreshed << n; });
    frm_->ShowMember(4);
    EXPECT_EQ(frm_->memberContext()->current(), 4);
    frm_->navigateMember(RecordMove::Next);
    EXPECT_EQ(frm_->memberContext()->current(), 8);
    frm_->ShowMember(8);  // the same member is shown again
    EXPECT_EQ(refreshed, (QList<int>{4, 8, 8}));
}

TEST_F(MainWindowTest, ClosingMakesTheDailyBackup) {
    QTemporaryDir backups;
    ws().backup = backups.path();
    // A last backup dated yesterday makes today's due, so closing asks with box 20; the fixture
    // answers yes.
    ws().backupdate = QDate::currentDate().addDays(-1);
    int closed = 0;
    QObject::connect(frm_.get(), &TfrmMain::mainWindowClosed, [&] { ++closed; });
    frm_->show();
    frm_->exitCommand(false);
    EXPECT_FALSE(frm_->isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(boxes_, QList<int>{20});
    const QString day = backups.path() + "/" + FormatDateYYYYMMDD(QDate::currentDate());
    EXPECT_TRUE(QFile::exists(day + "/club.db"));
    // Recording today's date is what keeps the second exit quiet: the backup is no longer due, so
    // no box comes up although the window closes again.
    EXPECT_EQ(ws().backupdate, QDate::currentDate());

    // Changing user on the same day: nothing is asked.
    boxes_.clear();
    frm_->show();
    // The argument tells a change of user from a plain close. Both hide the window and emit
    // mainWindowClosed, hence the count of 2.
    frm_->exitCommand(true);
    EXPECT_TRUE(frm_->changeUser());
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(closed, 2);
}

TEST_F(MainWindowTest, AFailedDailyBackupKeepsTheWindowOpen) {
    QTemporaryDir backups;
    // A file where the backup folder should be: the folder cannot be made.
    QFile blocker(backups.path() + "/taken");
    // Opening for writing creates the file; until then the path is free and the backup folder
    // could be made there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ws().backup = blocker.fileName();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    ws().backupdate = yesterday;
    int closed = 0;
    QObject::connect(frm_.get(), &TfrmMain::mainWindowClosed, [&] { ++closed; });
    frm_->show();
    // The question (20) is answered yes, the backup fails and box 21 follows. The window stays,
    // mainWindowClosed is not emitted and the date remains yesterday's, so the backup is still
    // due.
    frm_->exitCommand(false);
    EXPECT_TRUE(frm_->isVisible());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(boxes_, (QList<int>{20, 21}));
    EXPECT_EQ(ws().backupdate, yesterday);  // not recorded
    // The next close offers the backup again; without it the window closes.
    boxes_.clear();
    // The recorder reads answer_ when box 20 comes up, so this no counts for the next close.
    answer_ = mrNo;
    frm_->exitCommand(false);
    EXPECT_EQ(boxes_, QList<int>{20});
    EXPECT_FALSE(frm_->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(MainWindowTest, ALanguageWithoutItsTextsShowsTheEnglishOnes) {
    // The shipped texts fill English; a club's own Dutch wording in its table wins.
    execSql(data_->database(), "UPDATE Captions SET Dutch = ? WHERE ID = ?", {"Instellingen", 7});
    invalidateTexts();
    data_->UILanguage = "Dutch";
    frm_->TranslateMainForm();
    // The English text is read directly from the table, past the current language. It must not be
    // empty, or the comparisons below would also pass with blank captions.
    const QString members = lookupText(TextTable::Captions, 413, "English").value_or(QString());
    ASSERT_FALSE(members.isEmpty());
    EXPECT_EQ(action("Clients1")->text(), members);
    EXPECT_EQ(qobject_cast<QToolButton*>(widget("apClients"))->text(), members);
    EXPECT_EQ(frm_->pnZagl->text(), members);
    // Caption 7 has a Dutch text and shows it, while 413 has none and falls back to English: the
    // choice is made for each text, not for the whole language.
    EXPECT_EQ(frm_->findChild<QMenu*>("msSettings")->title(), "Instellingen");
    EXPECT_FALSE(action("sbSave")->toolTip().isEmpty());
    data_->UILanguage = "English";
}

TEST_F(MainWindowTest, SupportAgentsCloseMessageClosesWithoutBackup) {
    QTemporaryDir runtime;
    QTemporaryDir backups;
    ws().backup = backups.path();
    // The backup is made due on purpose. The empty box list at the end then means that the
    // question was skipped, not that there was nothing to ask.
    ws().backupdate = QDate::currentDate().addDays(-1);
    // Listens in a temporary folder of its own, so messages of a desk running on the same machine
    // do not mix in. It has to listen before the message is sent.
    ASSERT_TRUE(frm_->listenForLocalMessages(runtime.path()));
    int checkinClosed = 0;
    frm_->setCloseCheckinScreen([&] { ++checkinClosed; });
    bool remote = false;
    QObject::connect(frm_.get(), &TfrmMain::remoteCloseRequested, [&] { remote = true; });
    frm_->show();
    ASSERT_TRUE(sendLocalMessage(runtime.path(), kDeskEndpoint, WM_CLOSE_VELM));
    // The message reaches the window through the event loop, so the test has to let events run
    // until the signal comes, for at most the default three seconds.
    ASSERT_TRUE(waitFor([&] { return remote; }));
    EXPECT_TRUE(frm_->closedBySupportTool());
    EXPECT_FALSE(frm_->isVisible());
    EXPECT_EQ(checkinClosed, 1);
    EXPECT_TRUE(boxes_.isEmpty());  // no backup question
    EXPECT_TRUE(QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MainWindowTest, OverviewCodeIsReadFromTheUserBox) {
    // An UPDATE on an empty table changes nothing, so the row that is to hold the code is made
    // first if it is missing.
    if (!scalar(data_->database(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(data_->database(), "INSERT INTO IDS (maxNo) VALUES (0)");
    // The table holds the code in masked form, while the user box holds the plain digits.
    execSql(data_->database(), "UPDATE IDS SET ANr = ?", {maskOverviewCode(1234)});
    frm_->edUser->setText("1234");
    // The check takes no argument and reads the main window's edUser itself, so changing the text
    // there is enough to change the result.
    EXPECT_TRUE(CheckOverviewAccessCode());
    frm_->edUser->setText("Anna");
    EXPECT_FALSE(CheckOverviewAccessCode());
}
