// The booking groups screen under the offscreen platform: opened from the main menu's
// activities entry with right 40 only; a group and a court made in the editors are listed for
// the planner; a new court closed without a save goes again; a lower capacity that strands a
// booking is refused with the focus on the capacity; delete buttons from access level 4; the
// group wizard makes a group, offering only web help links; an activity is copied to the next
// year.
#include "app/desk_program.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "platform/url_opener.h"
#include "resources/booking_groups.h"
#include "resources/booking_lines.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/coach_choice_form.h"
#include "resources/ui/event_editor_form.h"
#include "resources/ui/group_wizard_form.h"
#include "resources/ui/resource_details_form.h"
#include "resources/ui/resource_editor_form.h"
#include "resources/ui/rooms_statuses_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Finds the first visible window of the given type, or nullptr. Forms that are closed but not yet
// destroyed are passed over. It is called from a zero timer: the click that opens a modal form
// returns only after the form closes, so the steps inside the form have to be queued before that
// click and then run in the form's own event loop.
template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Runs the screen as a user with full access and has message boxes recorded and answered instead
// of waiting for someone to press a button. Tests change the user's level or clear the record as
// they need.
class BookingGroupsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = kFullAccessLevel;
        // The answer 6 goes to every question, so a test sees which boxes came up and in what
        // order from boxes_, and the code under test carries on as after a Yes.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(BookingGroupsScreenTest, ActivitiesEntryNeedsRight40) {
    TfrmMain& main = startProgram().mainWindow();
    // An assertion and not an expectation, since the handler is fetched and called right after
    // this.
    ASSERT_TRUE(main.commands().hasHandler(QStringLiteral("activities1")));
    // Level 3 with no separate rights is refused with one box. No step is queued to close the
    // screen here, as it should not open.
    CurrentUser().AccessLevel = 3;
    CurrentUser().ManageItem = NoRightsString();
    main.commands().handler(QStringLiteral("activities1"))();
    EXPECT_EQ(boxes_, std::vector<int>{4280});

    CurrentUser().AccessLevel = kFullAccessLevel;
    QString shown;
    QTimer::singleShot(0, [&] {
        // Closing the screen is what lets the handler below return. If the screen never comes up,
        // shown stays empty and the comparison of titles fails.
        if (auto* screen = openForm<TfrmBookGrNames>()) {
            shown = screen->windowTitle();
            screen->bbClose->click();
        }
    });
    main.commands().handler(QStringLiteral("activities1"))();
    EXPECT_EQ(shown, GetCaption(4280));
}

TEST_F(BookingGroupsScreenTest, GroupAndCourtMadeInTheEditorsAreListedForThePlanner) {
    TfrmBookGrNames screen(*data_, nullptr);
    screen.show();
    // A group: the editor refuses a slot under five minutes, then saves.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdBookGrNames>();
        ASSERT_NE(editor, nullptr);
        editor->edName->setText("Tennis");
        // Four minutes is one below the least slot length, so the save shows box 66 and leaves the
        // editor open for a second try with one hour.
        editor->teTick->setTime(QTime(0, 4));
        editor->bbSaveClick();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(boxes_, std::vector<int>{66});
        editor->teTick->setTime(QTime(1, 0));
        editor->bbSave->click();
    });
    // Returns once the queued steps have saved and closed the editor, so the list can be checked
    // straight after it.
    screen.btnNew->click();
    ASSERT_EQ(screen.lbGroups->count(), 1);
    const int group = screen.currentGroup();
    ASSERT_GT(group, 0);

    // A court: stored when the editor opens; closed without a save it goes again.
    QTimer::singleShot(0, [&] { openForm<TfrmEdResour>()->bbClose->click(); });
    // The row is in the table while the editor is open. Both the list and the table are checked,
    // because a row left behind could be missing from the screen and still be stored.
    screen.sbNew->click();
    EXPECT_EQ(screen.lbResources->count(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt(), 0);

    boxes_.clear();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdResour>();
        ASSERT_NE(editor, nullptr);
        editor->edName->setText("Court 1");
        editor->bbSaveClick();
        EXPECT_EQ(boxes_, std::vector<int>{59});  // no opening hours yet
        EXPECT_EQ(editor->focusWidget(), editor->edStartTime);
        // Sent as key presses so that the field's own input handling runs, which setText would
        // pass by. The stored start time is compared with 08:00 further down.
        QTest::keyClicks(editor->edStartTime, "0800");  // typed without its colon
        editor->edEndTime->setText("22:00");
        editor->seMaxQty->setValue(4);
        editor->edPrice[0]->setText("10.00");
        editor->edVat[0]->setText("21");
        editor->bbSave->click();  // asks 241 (no book-keeping number): Yes
    });
    screen.sbNew->click();
    // Box 59 is from the first try without opening hours and 241 from the second, where the
    // recorded Yes lets the save go on.
    EXPECT_EQ(boxes_, (std::vector<int>{59, 241}));
    ASSERT_EQ(screen.lbResources->count(), 1);
    // Read through the list function, not from the widget, so it shows that the court was stored
    // in the right group and with its capacity of 4.
    const auto listed = GroupResourceList(*data_, group, true);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().name, QStringLiteral("Court 1"));
    EXPECT_EQ(listed.front().maxQty, 4);
    // 10.00 including 21 percent VAT is 10.00 / 1.21 = 8.264, stored as 8.26.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT PriceExclVat FROM Resourses WHERE ID = ?", {listed.front().id}).toDouble(), 8.26);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM Resourses WHERE ID = ?", {listed.front().id}).toTime(), QTime(8, 0));
    // The cancel period left empty stays empty (no deadline), not 0 hours.
    EXPECT_TRUE(scalar(d(), "SELECT CancelPeriod FROM Resourses WHERE ID = ?", {listed.front().id}).isNull());

    // Lowering the capacity below a coming slot's bookings is refused; the editor stays.
    const int court = listed.front().id;
    // The slot lies in the future, since the bookings on coming slots are what a lower capacity is
    // held against.
    const QDate day = QDate::currentDate().addDays(1);
    const int atom = EnsureAtom(*data_, {court, day, QTime(9, 0)}, QTime(10, 0), 4);
    InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", court}, {"resDate", day}, {"QtyBooked", 3}});
    // With a book-keeping number to choose, question 241 does not come up again, and the box about
    // the capacity is the only one recorded.
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, ProdType) VALUES (7000, 'Courts', ?, 5)", {false});
    boxes_.clear();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdResour>();
        ASSERT_NE(editor, nullptr);
        // Two places are fewer than the 3 booked, so the save is refused. The 6 entered afterwards
        // is enough for them.
        editor->seMaxQty->setValue(2);
        editor->dblcbBookKeepNo->setCurrentIndex(editor->dblcbBookKeepNo->findData(7000));
        editor->bbSaveClick();
        EXPECT_EQ(boxes_, std::vector<int>{357});
        EXPECT_EQ(editor->focusWidget(), editor->seMaxQty);
        editor->seMaxQty->setValue(6);
        editor->bbSave->click();
    });
    screen.sbEdit->click();
    // The slot was made with room for 4; saving the resource brings the new capacity to slots that
    // exist already.
    EXPECT_EQ(ReadAtom(*data_, atom)->qtyMax, 6);
}

TEST_F(BookingGroupsScreenTest, DeleteButtonsFromAccessLevelFour) {
    // The two levels on either side of the border. The level is set before the screen is built,
    // and isVisibleTo is used because the screen itself is never shown, which would make isVisible
    // false for both.
    for (const int level : {3, 4}) {
        CurrentUser().AccessLevel = level;
        TfrmBookGrNames screen(*data_, nullptr);
        EXPECT_EQ(screen.btnDel->isVisibleTo(&screen), level >= 4) << level;
        EXPECT_EQ(screen.sbDel->isVisibleTo(&screen), level >= 4) << level;
    }
}

// Follows the whole path from the menu: screen, wizard, new group, and then the copy of an
// activity. The callbacks are nested like the windows: each one is registered before the click
// that opens its window and runs while that window is open.
TEST_F(BookingGroupsScreenTest, WizardFromTheActivitiesEntryMakesAGroupAndYearButtonCopiesAnActivity) {
    const int lessons = SaveBookingGroup(*data_, 0, {{"Name", "Lessons"}, {"Tick", QTime(1, 0)}}).id;
    const int court = SaveResource(*data_, 0, {{"Name", "Court 1"}, {"IDBook", lessons}}).id;
    const int yoga = SaveResource(*data_, 0, {{"Name", "Yoga"}, {"IDBook", lessons}, {"IsActivity", true},
                                              {"Startdate", QDate(2025, 9, 1)}, {"EndDate", QDate(2026, 6, 30)}})
                         .id;
    TfrmMain& main = startProgram().mainWindow();
    // Set at the very end of the callback. A failed assertion in a lambda only leaves the lambda,
    // so without this flag a run that stopped halfway, or a screen that never opened, could be
    // missed.
    bool worked = false;
    whenShown<TfrmBookGrNames>([&](TfrmBookGrNames& screen) {
        whenShown<TfrmWzActGroups>([&](TfrmWzActGroups& wizard) {
            EXPECT_FALSE(wizard.bbBack->isEnabled());
            // Without a name the wizard shows box 14 and stays on page 1; the same button moves on
            // once a name is typed.
            wizard.bbNext->click();  // no name yet
            EXPECT_EQ(boxes_, std::vector<int>{14});
            EXPECT_EQ(wizard.page(), 1);
            QTest::keyClicks(wizard.edName, "Spinning");
            wizard.bbNext->click();
            wizard.bbNext->click();
            EXPECT_EQ(wizard.page(), 3);
            ASSERT_EQ(wizard.focusWidget(), wizard.teTick);
            QTest::keyClick(wizard.teTick, Qt::Key_Tab);  // the hours, then the minutes
            // A time field uses Tab to go from one section to the next, so the first press only
            // reaches the minutes and the second one leaves the field.
            QTest::keyClick(wizard.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(wizard.focusWidget(), wizard.seCancelBefore);
            wizard.teTick->setTime(QTime(0, 45));
            wizard.seCancelBefore->setValue(2);
            while (wizard.page() < 12) wizard.bbNext->click();
            // Page 12 is the last one, where the same button carries another caption and its next
            // click stores the group.
            EXPECT_EQ(wizard.bbNext->text(), GetCaption(1856));
            wizard.cbBlueColor->setChecked(true);
            wizard.bbNext->click();
        });
        screen.sbWizard->click();
        const int made = screen.currentGroup();
        EXPECT_NE(made, lessons);
        const auto row = selectRows(*data_, tbl::BookGroupNames::TABLE, "ID = ?", {made});
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row.front().value("Name").toString(), QStringLiteral("Spinning"));
        EXPECT_EQ(row.front().value("Tick").toTime(), QTime(0, 45));
        // Nobody set these two in the wizard, so this checks what a new group starts with.
        EXPECT_TRUE(row.front().value("Visible").toBool());
        EXPECT_FALSE(row.front().value("Client").toBool());
        EXPECT_TRUE(row.front().value("BlueColor").toBool());

        // The copy button is there for an activity only.
        screen.selectGroup(lessons);
        // The row is looked up by the resource number in the item's data, so the test does not
        // depend on how the list is sorted.
        for (int i = 0; i < screen.lbResources->count(); ++i)
            if (screen.lbResources->item(i)->data(Qt::UserRole).toInt() == court) screen.lbResources->setCurrentRow(i);
        EXPECT_FALSE(screen.btYear->isVisibleTo(&screen));
        for (int i = 0; i < screen.lbResources->count(); ++i)
            if (screen.lbResources->item(i)->data(Qt::UserRole).toInt() == yoga) screen.lbResources->setCurrentRow(i);
        ASSERT_TRUE(screen.btYear->isVisibleTo(&screen));
        screen.btYear->click();
        // The court, the yoga activity and its copy. The copy is also the selected row now, which
        // is how its number is found on the next line.
        EXPECT_EQ(screen.lbResources->count(), 3);
        const int copy = screen.currentResource();
        EXPECT_EQ(scalar(d(), "SELECT madeFrom FROM Resourses WHERE ID = ?", {copy}).toInt(), yoga);
        // The copy names the resource it was made from with that one's period; the original names none.
        EXPECT_EQ(screen.lbResources->currentItem()->toolTip(), ResourceMadeFromName("Yoga", QDate(2025, 9, 1), QDate(2026, 6, 30)));
        for (int i = 0; i < screen.lbResources->count(); ++i)
            if (screen.lbResources->item(i)->data(Qt::UserRole).toInt() == yoga) EXPECT_TRUE(screen.lbResources->item(i)->toolTip().isEmpty());
        // The period moves up a year, from 30 June 2026 to 30 June 2027.
        EXPECT_EQ(scalar(d(), "SELECT EndDate FROM Resourses WHERE ID = ?", {copy}).toDate(), QDate(2027, 6, 30));
        worked = true;
        // The handler below waits for this screen, so it has to be closed here.
        screen.bbClose->click();
    });
    main.commands().handler(QStringLiteral("activities1"))();
    EXPECT_TRUE(worked);
    // The wizard's question for a name is the only box of the whole run; neither storing the group
    // nor making the copy asked anything.
    EXPECT_EQ(boxes_, std::vector<int>{14});
}

// For an event group the third page hides the slot length, and the wizard must not insist on a
// value that the user can't enter. An empty record of boxes shows that it finished without
// complaint.
TEST_F(BookingGroupsScreenTest, WizardFinishesAnEventGroupWithoutASlotLength) {
    TfrmBookGrNames screen(*data_, nullptr);
    screen.show();
    whenShown<TfrmWzActGroups>([&](TfrmWzActGroups& wizard) {
        QTest::keyClicks(wizard.edName, "Concerts");
        wizard.bbNext->click();
        wizard.cbSubscrRes->setChecked(true);
        wizard.bbNext->click();
        EXPECT_FALSE(wizard.teTick->isVisibleTo(&wizard));
        wizard.bbNext->click();  // 3 -> 5 -> 12
        wizard.bbNext->click();
        ASSERT_EQ(wizard.page(), 12);
        wizard.bbNext->click();
        EXPECT_FALSE(wizard.isVisible());
    });
    screen.sbWizard->click();
    EXPECT_TRUE(boxes_.empty());
    const auto row = selectRows(*data_, tbl::BookGroupNames::TABLE, "Name = ?", {QStringLiteral("Concerts")});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row.front().value("SubscrRes").toBool());
    EXPECT_EQ(screen.currentGroup(), row.front().value("ID").toInt());
}

TEST_F(BookingGroupsScreenTest, WizardOffersOnlyWebHelpLinksAndACancelLeavesNoGroup) {
    RecordingUrlOpener opener;
    // The opener is a local object and the program keeps a pointer to it, so the pointer is set
    // back to null below before the object goes out of scope.
    setUrlOpener(&opener);
    struct Case {
        const char* url;
        bool offered;
    };
    for (const Case c : {Case{"https://help.example.org/groups", true}, Case{"file:///etc/passwd", false},
                         Case{"javascript:alert(1)", false}}) {
        execSql(d(), "UPDATE helptexts SET URLEnglish = ? WHERE ID = 47", {QString::fromLatin1(c.url)});
        // The texts are held in memory, so after a change in the table they have to be dropped and
        // loaded again before the wizard is built, or it would still use the previous address.
        invalidateTexts();
        preloadTexts();
        TfrmWzActGroups wizard(*data_, nullptr);
        EXPECT_EQ(wizard.lbHelp->isVisibleTo(&wizard), c.offered) << c.url;
        // The help text is shown in each case; only the link depends on the kind of address.
        EXPECT_EQ(wizard.mmHelp->toPlainText(), GetHelpText(47));
        opener.opened.clear();
        // Calls the handler directly, also where the link is hidden, so the check on the address
        // has to hold in the handler as well and not just in what is visible.
        wizard.lbHelpClick();
        EXPECT_EQ(opener.opened, c.offered ? QList<QUrl>{QUrl(QString::fromLatin1(c.url))} : QList<QUrl>{}) << c.url;
        // A name is entered and the next page opened before Cancel, so the empty table at the end
        // shows that nothing is stored on the way.
        wizard.edName->setText("Never stored");
        wizard.bbNextClick();
        wizard.bbCancel->click();
    }
    setUrlOpener(nullptr);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookGroupNames").toInt(), 0);
}

TEST_F(BookingGroupsScreenTest, TheSetUpFormsTakeTheGreekInterfacesFonts) {
    // The result depends on the fonts of the machine. Without one that has Greek script, no form
    // could pass.
    if (QFontDatabase::families(QFontDatabase::Greek).isEmpty()) GTEST_SKIP() << "no font with Greek script";
    const int group = SaveBookingGroup(*data_, 0, {{"Name", "Events"}, {"SubscrRes", true}}).id;
    const int res = SaveResource(*data_, 0, {{"Name", "Gala"}, {"IDBook", group}}).id;
    // Puts the application's font back in a destructor, so it also happens when an assertion
    // leaves the test early. The tests after this one share the same application object.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{QApplication::font()};
    // A family that is not installed, so the forms can't simply inherit a suitable one by name
    // from the application.
    QApplication::setFont(QFont(QStringLiteral("NoSuchFontFamily")));
    data_->UILanguage = QStringLiteral("Greek");
    // Holds functions that make the forms rather than the forms themselves, so each one is built
    // in the loop, after the language and the font are set, and is destroyed before the next.
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> forms[] = {
        {"groups", [&] { return std::make_unique<TfrmBookGrNames>(*data_, nullptr); }},
        {"group editor", [&] { return std::make_unique<TfrmEdBookGrNames>(*data_, 0, NewBookingGroup(NewGroupOrigin::GroupList), nullptr); }},
        {"racket group", [&] { return std::make_unique<TfrmEdracketGroup>(*data_, 0, QString(), 0, nullptr); }},
        {"event", [&] { return std::make_unique<TfrmResEvent>(*data_, res, false); }},
        {"details", [&] { return std::make_unique<TfrmResourceDetails>(*data_, res); }},
        {"option", [&] { return std::make_unique<TfrmEdLinkedOpt>(QString()); }},
        {"rooms", [&] { return std::make_unique<TfrmRooms>(*data_); }},
        {"statuses", [&] { return std::make_unique<TfrmRStatuses>(*data_); }},
        {"coach", [&] { return std::make_unique<TfrmSelCoach>(*data_, 0); }},
    };
    for (const auto& [name, make] : forms) {
        const std::unique_ptr<QDialog> form = make();
        // Any one button stands for the form's fonts; a form without a button fails here instead
        // of passing unchecked.
        auto* button = form->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(fontCoversGreek(button->font())) << name;
    }
}
