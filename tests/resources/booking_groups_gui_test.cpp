// The booking groups screen under the offscreen platform: opened from the main menu's
// activities entry with right 40 only; a group and a court made in the editors are listed for
// the planner; a new court closed without a save goes again; a lower capacity that strands a
// booking is refused with the focus on the capacity; delete buttons from access level 4.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "resources/booking_lines.h"
#include "resources/resource_lists.h"
#include "resources/slot_places.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/resource_editor_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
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

template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

class BookingGroupsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = kFullAccessLevel;
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(BookingGroupsScreenTest, ActivitiesEntryNeedsRight40) {
    TfrmMain& main = startProgram().mainWindow();
    ASSERT_TRUE(main.commands().hasHandler(QStringLiteral("activities1")));
    CurrentUser().AccessLevel = 3;
    CurrentUser().ManageItem = NoRightsString();
    main.commands().handler(QStringLiteral("activities1"))();
    EXPECT_EQ(boxes_, std::vector<int>{4280});

    CurrentUser().AccessLevel = kFullAccessLevel;
    QString shown;
    QTimer::singleShot(0, [&] {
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
        editor->teTick->setTime(QTime(0, 4));
        editor->bbSaveClick();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(boxes_, std::vector<int>{66});
        editor->teTick->setTime(QTime(1, 0));
        editor->bbSave->click();
    });
    screen.btnNew->click();
    ASSERT_EQ(screen.lbGroups->count(), 1);
    const int group = screen.currentGroup();
    ASSERT_GT(group, 0);

    // A court: stored when the editor opens; closed without a save it goes again.
    QTimer::singleShot(0, [&] { openForm<TfrmEdResour>()->bbClose->click(); });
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
        QTest::keyClicks(editor->edStartTime, "0800");  // typed without its colon
        editor->edEndTime->setText("22:00");
        editor->seMaxQty->setValue(4);
        editor->edPrice[0]->setText("10.00");
        editor->edVat[0]->setText("21");
        editor->bbSave->click();  // asks 241 (no book-keeping number): Yes
    });
    screen.sbNew->click();
    EXPECT_EQ(boxes_, (std::vector<int>{59, 241}));
    ASSERT_EQ(screen.lbResources->count(), 1);
    const auto listed = GroupResourceList(*data_, group, true);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().name, QStringLiteral("Court 1"));
    EXPECT_EQ(listed.front().maxQty, 4);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT PriceExclVat FROM Resourses WHERE ID = ?", {listed.front().id}).toDouble(), 8.26);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM Resourses WHERE ID = ?", {listed.front().id}).toTime(), QTime(8, 0));
    // The cancel period left empty stays empty (no deadline), not 0 hours.
    EXPECT_TRUE(scalar(d(), "SELECT CancelPeriod FROM Resourses WHERE ID = ?", {listed.front().id}).isNull());

    // Lowering the capacity below a coming slot's bookings is refused; the editor stays.
    const int court = listed.front().id;
    const QDate day = QDate::currentDate().addDays(1);
    const int atom = EnsureAtom(*data_, {court, day, QTime(9, 0)}, QTime(10, 0), 4);
    InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", court}, {"resDate", day}, {"QtyBooked", 3}});
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, ProdType) VALUES (7000, 'Courts', ?, 5)", {false});
    boxes_.clear();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdResour>();
        ASSERT_NE(editor, nullptr);
        editor->seMaxQty->setValue(2);
        editor->dblcbBookKeepNo->setCurrentIndex(editor->dblcbBookKeepNo->findData(7000));
        editor->bbSaveClick();
        EXPECT_EQ(boxes_, std::vector<int>{357});
        EXPECT_EQ(editor->focusWidget(), editor->seMaxQty);
        editor->seMaxQty->setValue(6);
        editor->bbSave->click();
    });
    screen.sbEdit->click();
    EXPECT_EQ(ReadAtom(*data_, atom)->qtyMax, 6);
}

TEST_F(BookingGroupsScreenTest, DeleteButtonsFromAccessLevelFour) {
    for (const int level : {3, 4}) {
        CurrentUser().AccessLevel = level;
        TfrmBookGrNames screen(*data_, nullptr);
        EXPECT_EQ(screen.btnDel->isVisibleTo(&screen), level >= 4) << level;
        EXPECT_EQ(screen.sbDel->isVisibleTo(&screen), level >= 4) << level;
    }
}
