// The resource wizard and editor under the offscreen platform: from the activities entry the
// wizard makes a court of a racket group (held on its panel page while the start does not fit),
// with a break and a time band hung on it on the way; the editor then lowers its capacity, which
// reaches its coming slots; a wizard left with Cancel leaves no row behind.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "platform/url_opener.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "resources/booking_groups.h"
#include "resources/group_editor.h"
#include "resources/resource_editor.h"
#include "resources/resource_prices.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/resource_editor_form.h"
#include "resources/ui/resource_wizard_form.h"
#include "tests/support/modal_forms.h"
#include "resources/ui/resource_details_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Finds a form that is already on screen by its type. Hidden windows are passed over, since a
// closed form may still exist; with no match the result is nullptr, which callers check before
// use.
template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Sets up a racket group with one court on panel 1 and drives the real screens over it. A modal
// form holds up the call that opens it, so each test queues its clicks before it opens the form,
// and they run while the form is waiting. Message boxes aren't shown: their numbers are collected
// in boxes_ for the tests to check.
class ResourceWizardScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // With the full access level the user's rights don't stand in the way of the buttons used
        // here.
        CurrentUser().AccessLevel = kFullAccessLevel;
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
        QVariantMap g = NewBookingGroup(NewGroupOrigin::GroupList);
        g.insert("Name", "Padel");
        g.insert("Tick", QTime(1, 0));
        g.insert("Racket", true);
        group_ = SaveEditedGroup(*data_, 0, g).id;
        racket_ = SaveRacketGroup(*data_, 0, "Padel courts").id;
        QVariantMap c = NewResourceValues(*data_, group_);
        // Court 1 gives panel 1 its pattern of slots: from 08:00, with the group's Tick of one
        // hour. The wizard's new court is later checked against it.
        c.insert({{"Name", "Court 1"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"RacketGroup", racket_}, {"Panel", 1}});
        SaveResource(*data_, 0, c);
    }
    // Runs `work` on the booking groups screen opened from the activities entry.
    void onScreen(const std::function<void(TfrmBookGrNames&)>& work) {
        TfrmMain& main = startProgram().mainWindow();
        // Queued before the menu handler is called, because the handler returns only after the
        // screen has closed. For the same reason the references captured here stay valid.
        QTimer::singleShot(0, [&] {
            auto* screen = openForm<TfrmBookGrNames>();
            ASSERT_NE(screen, nullptr);
            work(*screen);
            // Without this click the handler below would go on waiting.
            screen->bbClose->click();
        });
        main.commands().handler(QStringLiteral("activities1"))();
    }
    // Gives 0 when no resource has the name, and the highest ID when several have it.
    int court(const char* name) { return scalar(d(), "SELECT COALESCE(MAX(ID), 0) FROM Resourses WHERE Name = ?", {name}).toInt(); }
    std::vector<int> boxes_;
    int group_ = 0;
    int racket_ = 0;
};

}  // namespace

TEST_F(ResourceWizardScreenTest, TheWizardMakesACourtWithABreakAndABandAndTheEditorLowersItsCapacity) {
    // Holds the pages in the order they were left, since next() notes the page before it clicks.
    std::vector<int> pages;
    onScreen([&](TfrmBookGrNames& screen) {
        // Must be queued before the button that opens the wizard is clicked further down; that
        // click returns only when the wizard is done.
        QTimer::singleShot(0, [&] {
            auto* wz = openForm<TfrmWzActiv>();
            ASSERT_NE(wz, nullptr);
            const auto next = [&] {
                pages.push_back(wz->currentPage());
                wz->sbNext->click();
            };
            next();  // 0: the screen's group
            next();  // 1: no activity
            wz->edName->clear();
            // Clicked directly and not through next(), as the wizard stays on page 2 and the page
            // would be noted twice.
            wz->sbNext->click();
            EXPECT_EQ(boxes_, std::vector<int>{14});
            EXPECT_EQ(wz->currentPage(), 2);
            wz->edName->setText("Court 7");
            next();
            next();  // 3
            // The half hour matters twice: it gives the stored minutes of 30, and it doesn't fit
            // panel 1.
            wz->edStartTime->setText("08:30");
            wz->edEndTime->setText("22:30");
            next();  // 4
            wz->seMaxQty->setValue(4);
            next();  // 6
            wz->edPrice[0]->setText("10.00");
            wz->edVat[0]->setText("21");
            // A time band through the page's time-band prices: the list, its new band, saved.
            whenShown<TfrmPriceDetails>([&](TfrmPriceDetails& list) {
                // Waits for the inner form before the click on sbNew that opens it; the outer wait
                // is likewise set up before btTimePrices is clicked.
                whenShown<TfrmEdActPrices>([&](TfrmEdActPrices& band) {
                    band.dbeStart->setTime(QTime(18, 0));
                    band.dbeEnd->setTime(QTime(22, 0));
                    band.bbSave->click();
                });
                list.sbNew->click();
                // Reached only after the band's own form has been saved and closed.
                list.bbClose->click();
            });
            wz->btTimePrices->click();
            next();  // 7
            next();  // 8
            next();  // 9: no book-keeping number, 241 answered Yes
            next();  // 10
            next();  // 11
            next();  // 12
            ASSERT_EQ(wz->currentPage(), 14);
            wz->cbRacketGroup->setCurrentIndex(wz->cbRacketGroup->findData(racket_));
            wz->cbPanel->setCurrentIndex(1);  // Court 1's panel runs from 08:00 by the hour
            // Empties the numbers of earlier questions, so that the check below sees only the box
            // of this page.
            boxes_.clear();
            wz->sbNext->click();
            // Panel 1 has slots at 08:00, 09:00 and so on, and a start of 08:30 falls between
            // them, so the wizard warns and stays on the page.
            EXPECT_EQ(boxes_, std::vector<int>{257});
            EXPECT_EQ(wz->currentPage(), 14);
            // No court is on panel 2 yet, so there is no pattern that 08:30 could clash with.
            wz->cbPanel->setCurrentIndex(2);
            next();  // 14
            ASSERT_EQ(wz->currentPage(), 15);
            // A break through the page's breaks: the details on their breaks page, a new break typed in.
            whenShown<TfrmResourceDetails>([&](TfrmResourceDetails& details) {
                whenShown<TfrmBreaksPer>([&](TfrmBreaksPer& added) {
                    // The times are typed key by key, as a user would, instead of being set on the
                    // field.
                    QTest::keyClicks(added.dbeStart, QStringLiteral("12:00"));
                    QTest::keyClicks(added.dbeEnd, QStringLiteral("13:00"));
                    added.bbSave->click();
                });
                details.sbAddBreak->click();
                details.bbClose->click();
            });
            wz->btBreaks->click();
            while (wz->currentPage() != kWizardLastPage) next();
            // On the last page the Next button carries another caption, as it now finishes the
            // wizard.
            EXPECT_EQ(wz->sbNext->text(), GetCaption(1856));
            // One step back and forward again shows that the last page can be left. These clicks
            // aren't noted, so 29 is in the list once.
            wz->sbBack->click();
            EXPECT_EQ(wz->currentPage(), 29);
            wz->sbNext->click();
            wz->sbNext->click();  // Finish
        });
        screen.AdvToolButton1->click();
        const int id = court("Court 7");
        ASSERT_GT(id, 0);
        // The screen has moved its selection to the court the wizard made.
        ASSERT_EQ(screen.currentResource(), id);
        EXPECT_EQ(BreaksOf(*data_, id).size(), 1u);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ActTimePrices WHERE resID = ?", {id}).toInt(), 1);
        // From the 10.00 and 21% entered on page 6: 10 / 1.21 gives 8.26.
        EXPECT_DOUBLE_EQ(scalar(d(), "SELECT PriceExclVat FROM Resourses WHERE ID = ?", {id}).toDouble(), 8.26);
        EXPECT_EQ(scalar(d(), "SELECT Panel FROM Resourses WHERE ID = ?", {id}).toInt(), 2);
        EXPECT_EQ(scalar(d(), "SELECT minutes FROM Resourses WHERE ID = ?", {id}).toInt(), 30);

        // The editor lowers the capacity: the coming slot follows, a past one keeps its own.
        const int coming = EnsureAtom(*data_, {id, QDate::currentDate().addDays(1), QTime(9, 30)}, QTime(10, 30), 4);
        const int past = EnsureAtom(*data_, {id, QDate::currentDate().addDays(-1), QTime(9, 30)}, QTime(10, 30), 4);
        // The wizard's boxes are dropped here, so the check after the editor expects its single
        // question and nothing else.
        boxes_.clear();
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmEdResour>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->seMaxQty->value(), 4);
            EXPECT_EQ(editor->cbPanel->currentIndex(), 2);
            EXPECT_EQ(editor->cbConfirmMethod->count(), 3);
            editor->seMaxQty->setValue(2);
            // The cleared sun bench is what the -1 in SB below comes from.
            editor->btClearSB->click();
            editor->bbSave->click();  // 241 answered Yes
        });
        screen.sbEdit->click();
        EXPECT_EQ(boxes_, std::vector<int>{241});
        // Lowering the capacity from 4 to 2 reaches tomorrow's slot, and yesterday's keeps its 4.
        EXPECT_EQ(ReadAtom(*data_, coming)->qtyMax, 2);
        EXPECT_EQ(ReadAtom(*data_, past)->qtyMax, 4);
        EXPECT_EQ(scalar(d(), "SELECT MaxQty FROM Resourses WHERE ID = ?", {id}).toInt(), 2);
        EXPECT_EQ(scalar(d(), "SELECT SB FROM Resourses WHERE ID = ?", {id}).toInt(), -1);
    });
    // Pages 5, 13, 25 and 27 don't turn up: the wizard passes over them for this court.
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28, 29}));  // then 30, Finish
}

TEST_F(ResourceWizardScreenTest, AWizardLeftWithCancelLeavesNoRowBehind) {
    QVariantMap g = NewBookingGroup(NewGroupOrigin::GroupList);
    g.insert({{"Name", "Zumba events"}, {"SubscrRes", true}, {"Tick", QTime(1, 0)}});
    const int other = SaveEditedGroup(*data_, 0, g).id;
    ASSERT_GT(other, 0);
    // Counted before the wizard opens, because the wizard stores its row at once and that row must
    // not be part of the starting count.
    const int before = scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt();
    int made = 0;
    onScreen([&](TfrmBookGrNames& screen) {
        QTimer::singleShot(0, [&] {
            auto* wz = openForm<TfrmWzActiv>();
            ASSERT_NE(wz, nullptr);
            // The wizard already has a stored resource on opening. The ID is kept outside the
            // lambda for the checks after the cancel.
            made = wz->ResourceID;
            // The break and the reduction are stored directly, without the wizard's own pages, and
            // the cancel must find them all the same.
            ASSERT_GT(SaveBreak(*data_, {0, made, QTime(12, 0), QTime(13, 0)}), 0);
            SaveStatusReduction(*data_, made, 3, {{"Reduction", 10.0}});
            // Page 0 moves the row to the chosen group at once.
            wz->dbcbactgroup->setCurrentIndex(wz->dbcbactgroup->findData(other));
            // Choosing an entry from code doesn't close a drop-down list, so the handler that
            // moves the row is called by hand.
            wz->dbcbactgroupCloseUp();
            EXPECT_EQ(scalar(d(), "SELECT IDBook FROM Resourses WHERE ID = ?", {made}).toInt(), other);
            wz->sbNext->click();
            EXPECT_EQ(wz->currentPage(), 2);  // an event group skips page 1
            wz->sbCancel->click();
        });
        screen.AdvToolButton1->click();
    });
    // Shows that the steps above really ran; with made still 0 the checks below would pass without
    // meaning anything.
    ASSERT_GT(made, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt(), before);
    EXPECT_TRUE(BreaksOf(*data_, made).empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM resStatRed WHERE ResID = ?", {made}).toInt(), 0);
}

TEST_F(ResourceWizardScreenTest, TheScreenFollowsAResourceTheWizardMovedToAnotherGroup) {
    QVariantMap g = NewBookingGroup(NewGroupOrigin::GroupList);
    g.insert({{"Name", "Zumba events"}, {"SubscrRes", true}, {"Tick", QTime(1, 0)}});
    const int other = SaveEditedGroup(*data_, 0, g).id;
    ASSERT_GT(other, 0);
    int made = 0;
    onScreen([&](TfrmBookGrNames& screen) {
        // Starts from the group the resource is first made in, so that the screen has to change
        // group to follow it.
        screen.selectGroup(group_);
        QTimer::singleShot(0, [&] {
            auto* wz = openForm<TfrmWzActiv>();
            ASSERT_NE(wz, nullptr);
            made = wz->ResourceID;
            wz->dbcbactgroup->setCurrentIndex(wz->dbcbactgroup->findData(other));
            wz->dbcbactgroupCloseUp();
            wz->sbNext->click();
            wz->edName->setText("Zumba night");
            // Clicks until the wizard closes, but at most six times, so a page that refuses to go
            // on fails the check below instead of looping for ever.
            for (int i = 0; i < 6 && wz->isVisible(); ++i) wz->sbNext->click();
            EXPECT_TRUE(wz->Finished);
        });
        screen.AdvToolButton1->click();
        ASSERT_GT(made, 0);
        // Both must follow: the group the resource was moved to and, within it, the new resource.
        EXPECT_EQ(screen.currentGroup(), other);
        EXPECT_EQ(screen.currentResource(), made);
    });
}

TEST_F(ResourceWizardScreenTest, ANewResourceClosedInTheEditorTakesItsBandsAndReductionsWithIt) {
    int made = 0;
    onScreen([&](TfrmBookGrNames& screen) {
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmEdResour>();
            ASSERT_NE(editor, nullptr);
            // The editor of a new resource also stores its row on opening, so the highest ID is
            // that row.
            made = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
            ASSERT_TRUE(SaveTimePrice(*data_, 0, {{"resID", made}, {"StartTime", QTime(18, 0)}, {"EndTime", QTime(22, 0)}}).saved());
            SaveStatusReduction(*data_, made, 3, {{"Reduction", 10.0}});
            // Closed without saving, which must remove the row and whatever was hung on it
            // meanwhile.
            editor->bbClose->click();
        });
        screen.sbNew->click();
    });
    ASSERT_GT(made, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses WHERE ID = ?", {made}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ActTimePrices WHERE resID = ?", {made}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM resStatRed WHERE ResID = ?", {made}).toInt(), 0);
}

TEST_F(ResourceWizardScreenTest, OnlineHelpOpensOnlyWebAddressesAndThePageNumberShowsToLevelSeven) {
    const int made = SaveResource(*data_, 0, NewResourceValues(*data_, group_)).id;
    RecordingUrlOpener opener;
    // The opener is a local object and the program holds only a pointer to it, so it is taken out
    // again before the test ends. It records the addresses and opens nothing.
    setUrlOpener(&opener);
    struct Case {
        const char* url;
        bool opens;
    };
    // Only the web address may open. A file path, a script and a command line are kept as text but
    // never handed to the opener.
    for (const Case c : {Case{"https://help.example.org/resources", true}, Case{"file:///etc/passwd", false},
                         Case{"javascript:alert(1)", false}, Case{"xterm -e sh", false}}) {
        execSql(d(), "UPDATE helptexts SET URLEnglish = ? WHERE ID = 60", {QString::fromLatin1(c.url)});
        // The texts are kept in memory, so the changed address is seen only after they are dropped
        // and loaded again, before the wizard is made.
        invalidateTexts();
        preloadTexts();
        TfrmWzActiv wizard(*data_, made, nullptr);
        wizard.Finished = true;  // the resource stays for the next case
        EXPECT_EQ(wizard.HelpUrl, QString::fromLatin1(c.url));
        // The wizard is never shown here, and isVisible() would be false for every label in it.
        // isHidden() tells whether the label itself was hidden.
        EXPECT_EQ(wizard.lbOnlineHelp->isHidden(), !c.opens) << c.url;
        opener.opened.clear();
        // Called even when the link is hidden, so the click itself has to refuse the address too.
        wizard.lbOnlineHelpClick();
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0) << c.url;
    }
    setUrlOpener(nullptr);
    for (const int level : {6, 7}) {
        CurrentUser().AccessLevel = level;
        TfrmWzActiv wizard(*data_, made, nullptr);
        wizard.Finished = true;
        // Level 6 hides the page number and level 7 shows it.
        EXPECT_EQ(wizard.lbPageNo->isHidden(), level != 7);
    }
}
