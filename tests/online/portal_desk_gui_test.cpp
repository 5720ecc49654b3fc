// The member portal at the desk, from the main window under the offscreen platform: the
// member's Internet tab refuses a log-in the portal cannot take and queues a good one, its
// timer runs only while the tab shows and opens the duplicates window once for a refused
// member, whose Select links him to the chosen portal member; the MK period's buttons; and the
// Help menu's about box and FAQ search, with the addresses the desktop was asked to open.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/set_date_form.h"
#include "members/ui/member_page.h"
#include "online/faq_search.h"
#include "online/ui/about_form.h"
#include "online/ui/online_search_form.h"
#include "online/ui/portal_duplicates_form.h"
#include "platform/password_hash.h"
#include "platform/url_opener.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/wait_for.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Two members the portal may know already, in the portal's answer order; a first name with a
// blank shows without it.
const char* const kTwoCandidates =
    R"({"result" :{"error_code" :"1","1" :{"clid" :"501","login_username" :"ann1","first_name" :"Ann Marie",)"
    R"("interjection" :"","last_name" :"Other","zipcode" :"9000","city" :"Gent"},)"
    R"("2" :{"clid" :"502","login_username" :"ann2","first_name" :"Ann","interjection" :"van","last_name" :"Other",)"
    R"("zipcode" :"1000","city" :"Brussel"}},"id" : "12"})";

// The tests click the real widgets and then read what happened from three places: the database,
// the message box numbers in boxes_ and the addresses in opener_. No portal answers here: a test
// writes the Parvolomembers row that an answer would leave and fires the page's timer by hand.
// CanUpload in that row carries the state between page and portal: 2 after the member is queued, 0
// once he is registered, 1 when his data changed since, and 3 when the portal refused him and its
// answer waits in Response.
class PortalDeskTest : public DeskWindowTest {
protected:
    // The base class comes first because the statements below need its database. Fast hashing must
    // be on before hashPassword runs for the member's row.
    void SetUp() override {
        DeskWindowTest::SetUp();
        setFastPasswordHashing(true);
        logIn(1, 7, true);
        recordBoxes(boxes_);
        setUrlOpener(&opener_);
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Sites (Parvolo) VALUES ('https://portal.example')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Sex, EMail, Password) "
                     "VALUES (4, 'Ann', 'Other', 1004, 1, 1, 'a@b.c', ?)",
                {hashPassword("secret")});
    }
    // opener_ dies with the fixture, so the pointer set in SetUp has to be taken back here; the
    // hashing switch would otherwise stay on for later tests.
    void TearDown() override {
        setUrlOpener(nullptr);
        setFastPasswordHashing(false);
        DeskWindowTest::TearDown();
    }
    // Bringing this tab to the front also starts the page's timer. A function that returns a value
    // cannot use ASSERT_NE, so the callers assert on the returned pointer themselves.
    TMemberPage* internetTab(TfrmMain& main) {
        auto* page = main.findChild<TMemberPage*>();
        EXPECT_NE(page, nullptr);
        if (page) page->PageControl2->setCurrentWidget(page->tbChipcard);
        return page;
    }
    // The waiting tasks as pairs of command and member number. The second sort key keeps the order
    // fixed when two tasks carry the same time. Command 1 sends the member, command 2 comes from
    // the duplicates window when he is to become a new portal member.
    std::vector<std::pair<int, int>> queue() {
        std::vector<std::pair<int, int>> out;
        QSqlQuery q = execSql(d(), "SELECT command, ID FROM uploadtasks ORDER BY RequestedAt, command");
        while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        return out;
    }
    // A QLabel has no click() of its own, so the link is pressed with a mouse event.
    static void clickLabel(QLabel* label) {
        QTest::mouseClick(label, Qt::LeftButton);
    }

    // Numbers of the message boxes in the order they came up. Nothing clears the list during a
    // test, so an earlier number stays in later comparisons.
    std::vector<int> boxes_;
    RecordingUrlOpener opener_;
};

TEST_F(PortalDeskTest, ABadAddressIsRefusedAGoodOneQueuesTheMemberAndHidesTheButton) {
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = internetTab(main);
    ASSERT_NE(page, nullptr);
    // isVisibleTo asks whether the button would show if the page did, so the answer does not
    // depend on the state of the window around it.
    EXPECT_TRUE(page->btRegPvl->isVisibleTo(page));
    EXPECT_EQ(page->btRegPvl->text(), GetCaption(1961));
    EXPECT_FALSE(page->lbParvolo->isVisibleTo(page));

    page->btRegPvl->click();
    EXPECT_EQ(boxes_, std::vector<int>{358});
    // A refusal leaves no trace: neither a task nor a row in Parvolomembers.
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Parvolomembers").toInt(), 0);

    // The address changes in the table behind the open page, so the second click has to judge the
    // stored address.
    execSql(d(), "UPDATE Members SET EMail = 'ab@c.d' WHERE Number = 4");
    page->btRegPvl->click();
    // Still the one box of the first click; the second click adds none.
    EXPECT_EQ(boxes_, std::vector<int>{358});
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(scalar(d(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 4").toInt(), 2);
    EXPECT_FALSE(page->btRegPvl->isVisibleTo(page));

    // The agent registered him: the link shows, and opens his page at the portal.
    execSql(d(), "UPDATE Parvolomembers SET PvlNo = 1000, CanUpload = 0 WHERE ClientID = 4");
    // Firing the signal by name runs the refresh at once, so the next line already sees its result
    // without waiting for the interval.
    QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");
    EXPECT_EQ(page->DBPvlNo->text(), "1000");
    ASSERT_TRUE(page->lbParvolo->isVisibleTo(page));
    EXPECT_FALSE(page->btRegPvl->isVisibleTo(page));
    clickLabel(page->lbParvolo);
    // The address is the one in Sites followed by /user/show/ and the member's PvlNo.
    EXPECT_EQ(opener_.opened, QList<QUrl>{QUrl("https://portal.example/user/show/1000")});
    // Saved since: changed data, the button back with the other caption.
    execSql(d(), "UPDATE Parvolomembers SET CanUpload = 1 WHERE ClientID = 4");
    QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");
    EXPECT_TRUE(page->btRegPvl->isVisibleTo(page));
    // Caption 1960 stands for a registered member with changed data, 1961 for one the portal does
    // not have yet.
    EXPECT_EQ(page->btRegPvl->text(), GetCaption(1960));
    // A portal address that is not https opens nothing.
    execSql(d(), "UPDATE Sites SET Parvolo = 'http://portal.example'");
    clickLabel(page->lbParvolo);
    // The one address is that of the earlier click.
    EXPECT_EQ(opener_.opened.size(), 1);
}

TEST_F(PortalDeskTest, TheTimerRunsOnlyWhileTheInternetTabShows) {
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    // Leaving for another tab first makes the next call a real change; a tab widget reports
    // nothing when the current tab is set again.
    page->PageControl2->setCurrentWidget(page->tsPersInfo);
    EXPECT_FALSE(page->TimerRefreshPVL->isActive());
    page->PageControl2->setCurrentWidget(page->tbChipcard);
    EXPECT_TRUE(page->TimerRefreshPVL->isActive());
    EXPECT_EQ(page->TimerRefreshPVL->interval(), 1000);
    // Another page of the main window: the member page is out of sight.
    main.showPage(pgVisitors);
    EXPECT_FALSE(page->TimerRefreshPVL->isActive());
    // Back on the Clients page on the sub-page of the setting: the Internet tab.
    ws().ActivePage = page->PageControl2->indexOf(page->tbChipcard);
    main.showPage(pgClients);
    ASSERT_EQ(page->PageControl2->currentWidget(), page->tbChipcard);
    EXPECT_TRUE(page->TimerRefreshPVL->isActive());
    // No member shown: nothing to watch.
    main.ShowMember(0);
    EXPECT_FALSE(page->TimerRefreshPVL->isActive());
}

TEST_F(PortalDeskTest, ARefusedMemberOpensTheDuplicatesWindowOnceAndSelectLinksTheChosenCandidate) {
    // The state after a refusal: no portal number yet, CanUpload 3 and the portal's answer with
    // both candidates in Response.
    execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, OwnPage, SportNews, CanUpload, Response) "
                 "VALUES (4, 0, ?, ?, ?, 3, ?)",
            {false, false, false, kTwoCandidates});
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = internetTab(main);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->btRegPvl->isVisibleTo(page));

    QStringList titles, rows;
    int windows = 0;
    // The handler has to be in place before the timer fires, because the modal window holds up
    // that call until it is closed. What the handler finds is kept in the variables above and
    // compared afterwards.
    whenShown<TfrmDoubles>([&](TfrmDoubles& form) {
        EXPECT_EQ(form.windowTitle(), GetCaption(1965));
        EXPECT_EQ(form.btSelect->text(), GetCaption(176));
        EXPECT_EQ(form.btCreate->text(), GetCaption(1966));
        for (int c = 0; c < form.dbgDoubles->columnCount(); ++c) titles << form.dbgDoubles->horizontalHeaderItem(c)->text();
        for (int r = 0; r < form.dbgDoubles->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < form.dbgDoubles->columnCount(); ++c) cells << form.dbgDoubles->item(r, c)->text();
            rows << cells.join('|');
        }
        // The timer goes on under the modal window and does not open a second one.
        QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");
        // The count includes the form itself, so 1 means that the tick opened no second window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmDoubles*>(w) && w->isVisible()) ++windows;
        // The second row is chosen so that a window which ignores the selection and takes the
        // first candidate would fail. The link opens the page of the selected row and leaves the
        // window open for Select.
        form.dbgDoubles->selectRow(1);
        QTest::mouseClick(form.lbLink, Qt::LeftButton);
        form.btSelect->click();
    });
    QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");

    EXPECT_EQ(titles, (QStringList{"Parvolo No", GetCaption(122), GetCaption(1), GetCaption(2), GetCaption(3), GetCaption(49),
                                   GetCaption(50)}));
    // An empty interjection keeps its cell, hence the two bars after AnnMarie.
    EXPECT_EQ(rows, (QStringList{"501|ann1|AnnMarie||Other|9000|Gent", "502|ann2|Ann|van|Other|1000|Brussel"}));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(opener_.opened, QList<QUrl>{QUrl("https://portal.example/user/show/502")});
    // Select stores the number of the chosen candidate and settles the row, then queues command 1,
    // because the member exists at the portal and needs no creation.
    EXPECT_EQ(scalar(d(), "SELECT PvlNo FROM Parvolomembers WHERE ClientID = 4").toInt(), 502);
    EXPECT_EQ(scalar(d(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 4").toInt(), 0);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 4}}));
    // Settled: the panel shows the link, and the timer opens nothing more.
    EXPECT_TRUE(page->lbParvolo->isVisibleTo(page));
    EXPECT_EQ(page->DBPvlNo->text(), "502");
    QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");
    // With CanUpload back at 0 a further tick neither asks again nor queues a second task.
    EXPECT_EQ(queue().size(), 1u);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PortalDeskTest, CreateOrSelectOnAnEmptyListQueuesANewPortalMember) {
    // The same refusal, but the answer holds no numbered candidates, so the grid has nothing to
    // select.
    execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, OwnPage, SportNews, CanUpload, Response) "
                 "VALUES (4, 0, ?, ?, ?, 3, ?)",
            {false, false, false, R"({"result" :{"error_code" :"1"}})"});
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = internetTab(main);
    ASSERT_NE(page, nullptr);
    // Starts at -1 so that the 0 expected below proves that the window did open.
    int rows = -1;
    whenShown<TfrmDoubles>([&](TfrmDoubles& form) {
        rows = form.dbgDoubles->rowCount();
        form.btSelect->click();
    });
    QMetaObject::invokeMethod(page->TimerRefreshPVL, "timeout");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(scalar(d(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 4").toInt(), 2);
    // Without a candidate to link, Select queues command 2 and sets CanUpload to 2, as for a
    // member who is still to be sent.
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{2, 4}}));
}

TEST_F(PortalDeskTest, TheMkStartGivesItsEndAndPlusExtendsItSavesAndSendsTheMember) {
    execSql(d(), "UPDATE Members SET EMail = 'ab@c.d' WHERE Number = 4");
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = internetTab(main);
    ASSERT_NE(page, nullptr);
    // Takes the place of the date dialog and answers with a fixed day, so no window opens in this
    // test.
    page->setDatePicker([](const QDate&) { return std::optional<QDate>(QDate(2024, 3, 15)); });
    EXPECT_TRUE(page->DBMKStart->isReadOnly());
    // The button alone puts the page into editing and fills both fields. The period is one year
    // with both days included: 15-03-2024 runs to 14-03-2025.
    page->btMkStart->click();
    ASSERT_TRUE(page->editing());
    EXPECT_EQ(page->DBMKStart->text(), "15-03-2024");
    EXPECT_EQ(page->DBMKEnd->text(), "14-03-2025");
    page->DBMK->setChecked(true);
    // Plus moves only the end, by a year from 14-03-2025 to 14-03-2026. It also saves the page,
    // the ticked MK included, and queues the member, so no separate save follows.
    page->btMKPlus->click();
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(scalar(d(), "SELECT MKEnd FROM Parvolomembers WHERE ClientID = 4").toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(scalar(d(), "SELECT MKStart FROM Parvolomembers WHERE ClientID = 4").toDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(scalar(d(), "SELECT MK FROM Parvolomembers WHERE ClientID = 4").toBool());
    EXPECT_EQ(scalar(d(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 4").toInt(), 2);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(page->DBMKEnd->text(), "14-03-2026");
    EXPECT_FALSE(page->btRegPvl->isVisibleTo(page));
    EXPECT_TRUE(boxes_.empty());
}

// The MK start's button opens the program's date dialog: on today for an empty field, and only
// OK writes the day.
TEST_F(PortalDeskTest, TheMkStartButtonOpensTheDateDialog) {
    TfrmMain& main = startMainWindow(4);
    TMemberPage* page = internetTab(main);
    ASSERT_NE(page, nullptr);
    // Taken from the field itself, so that Escape is compared with whatever an empty field shows.
    const QString empty = page->DBMKStart->text();
    QDate shown;
    whenShown<TfrmSetDate>([&shown](TfrmSetDate& f) {
        shown = f.MCalendar->selectedDate();
        // Another day is picked before Escape, so the unchanged field shows that cancelling drops
        // the choice.
        f.MCalendar->setSelectedDate(QDate(2024, 5, 2));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    page->btMkStart->click();
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(page->DBMKStart->text(), empty);
    whenShown<TfrmSetDate>([](TfrmSetDate& f) {
        f.MCalendar->setSelectedDate(QDate(2024, 5, 2));
        QTest::mouseClick(f.btOK, Qt::LeftButton);
    });
    page->btMkStart->click();
    EXPECT_EQ(page->DBMKStart->text(), "02-05-2024");
    EXPECT_EQ(page->DBMKEnd->text(), "01-05-2025");
}

TEST_F(PortalDeskTest, TooShortAPortalPasswordIsRefusedWhereItIsTyped) {
    TfrmMain& main = startMainWindow(4);
    // The Internet tab is not opened here, because the refused save has to bring it to the front
    // itself.
    TMemberPage* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    page->sbEditClick();
    ASSERT_TRUE(page->editing());
    // Three characters are refused with box 359 and the page stays unsaved; four are the least
    // that pass.
    page->DBPassword->setText("abc");
    EXPECT_FALSE(page->sbSaveClick());
    EXPECT_EQ(boxes_, std::vector<int>{359});
    EXPECT_EQ(page->PageControl2->currentWidget(), page->tbChipcard);
    page->DBPassword->setText("abcd");
    EXPECT_TRUE(page->sbSaveClick());
}

TEST_F(PortalDeskTest, HelpShowsTheAboutBoxWithItsLogoAndSearchesTheFaq) {
    TfrmMain& main = startMainWindow(0);
    QAction* about = main.command(QStringLiteral("About1"));
    QAction* search = main.command(QStringLiteral("onlinesearch1"));
    ASSERT_NE(about, nullptr);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), GetCaption(1826));

    // Opens the about box, checks its texts and tells whether it showed a logo. The values are
    // copied inside the handler, because the form is read only while it is open.
    auto openAbout = [&] {
        QString version, close;
        bool logo = false;
        whenShown<TfrmAbout>([&](TfrmAbout& form) {
            version = form.lbVersion->text();
            close = form.bbClose->text();
            logo = !form.imLogo->pixmap().isNull();
            form.bbClose->click();
        });
        about->trigger();
        EXPECT_EQ(version, "Velmora " + ProgramVersionText() + " build 0012");
        EXPECT_EQ(close, GetCaption(92));
        return logo;
    };
    // The first opening finds no picture and the second does, in the same main window, so the file
    // has to be looked up at each opening.
    EXPECT_FALSE(openAbout());
    ASSERT_TRUE(QDir(db_->appDir()).mkpath("Images"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // appDir() is joined to the name without a slash in between, so it has to end with one.
    ASSERT_TRUE(picture.save(db_->appDir() + "Images/Logo.bmp", "BMP"));
    EXPECT_TRUE(openAbout());

    QStringList captions;
    whenShown<TfrmOnlineSearch>([&](TfrmOnlineSearch& form) {
        captions << form.windowTitle() << form.lbSearch->text() << form.bbGo->text() << form.bbClose->text();
        // Only blanks: Enter must open nothing, which the count of two addresses below confirms.
        QTest::keyClicks(form.edSearch, "   ");
        QTest::keyClick(form.edSearch, Qt::Key_Return);
        form.edSearch->clear();
        QTest::keyClicks(form.edSearch, "opening hours");
        QTest::keyClick(form.edSearch, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());  // Enter searches; the window stays for the next words
        // An ampersand inside the words has to arrive as %26, or it would end the search parameter
        // early. This search goes through the button, the one before through Enter.
        form.edSearch->setText("a&b");
        form.bbGo->click();
        form.bbClose->click();
    });
    search->trigger();
    EXPECT_EQ(captions, (QStringList{GetCaption(1826), GetCaption(28), GetCaption(28), GetCaption(92)}));
    const QString base = online::FaqBaseAddress();
    // Asserted rather than expected, since the lines below read both entries.
    ASSERT_EQ(opener_.opened.size(), 2);
    EXPECT_EQ(opener_.opened.at(0).toEncoded(),
              (base + "/faq/index.php?search=opening+hours&submit=Search&action=search&searchcategory=%25").toUtf8());
    EXPECT_EQ(opener_.opened.at(1).toEncoded(),
              (base + "/faq/index.php?search=a%26b&submit=Search&action=search&searchcategory=%25").toUtf8());
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
