// The Agenda reservations page in the main window, on both engines: reservations1 shows it with
// the first agenda-mode group's day, New makes a committed item on the chosen cells, a double
// click opens the slot editor's hook with the item's row and the item is read again afterwards,
// the popup's delete is offered only for a span without bookings, and the group-activities view
// shows its own buttons and keeps the scale within 1 to 6. An editor ending by an error stays in
// the page and the item is refreshed and saved all the same; a right click commits a new item, a
// resize and an in-place edit are saved; Next, Prev and Today move the date; coach columns are
// narrow, "All" shows none; without a group or hours the title stays.
#include "agenda/ui/agenda_frame_module.h"
#include "agenda/ui/agenda_mode_res_page.h"
#include "agenda/ui/agenda_planner.h"

#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "reservations/ui/agenda_item_dialog.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

struct AgendaFrame {
    explicit AgendaFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(module, context);
        frame.resize(1400, 900);
        frame.show();
    }
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    AgendaFrameModule module;
};

class AgendaModeResPageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes.push_back(plan.number);
            return int(mrOk);
        });
        CurrentUser().Number = 1;
        ws().AgendaResScale = 5;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, AgendaMode, ResActGroups) VALUES (5, 'Rooms', '00:30:00', ?, ?), "
                     "(6, 'Classes', '01:00:00', ?, ?)",
                {true, false, true, true});
        execSql(d(),
                "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, Visible, IsActivity, StartTime, EndTime, MaxQty, Active) "
                "VALUES (1, 5, 'Room A', 1, 0, ?, ?, '08:00:00', '12:00:00', 12, ?)",
                {true, false, true});
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    static TAgendaModeResPage* open(AgendaFrame& window) {
        window.frame.ApplyModuleVisibility();
        window.frame.runCommand("reservations1");
        QApplication::processEvents();
        return window.frame.findChild<TAgendaModeResPage*>();
    }
    static int itemOfRow(const TAgendaPlanner* planner, int id) {
        for (int i = 0; i < int(planner->items().size()); ++i)
            if (planner->items()[size_t(i)].rowId == id) return i;
        return -1;
    }
    void yogaClasses(const QDate& today) {
        execSql(d(),
                "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, IsActivity, MaxQty, Active, Startdate, EndDate) "
                "VALUES (9, 6, 'Yoga', 1, 0, ?, 12, ?, ?, ?)",
                {true, true, today.addDays(-30), today.addDays(30)});
        for (int w = 0; w < 7; ++w)
            execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (9, ?, '10:00:00', '11:00:00')", {w});
    }
    std::vector<int> boxes;
};

TEST_P(AgendaModeResPageTest, Reservations1OpensThePageNewMakesAnItemAndADoubleClickOpensIt) {
    AgendaFrame window(*data_);
    TfrmMain& main = window.frame;
    main.ApplyModuleVisibility();
    QAction* entry = main.command("reservations1");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    main.runCommand("reservations1");
    QApplication::processEvents();
    EXPECT_EQ(main.activePage(), pgAgendaModeRes);

    auto* page = main.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    auto* bar = main.findChild<QToolBar*>("tobAgendaModeRes");
    ASSERT_NE(bar, nullptr);
    for (const char* name : {"cbGroupActivities", "sbNewResItem", "btToday1", "DBLCGroup", "lbBookGroup", "lbgroupActivities"})
        EXPECT_NE(bar->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(page->DBLCGroup->currentText(), "Rooms");
    EXPECT_EQ(page->DBLCGroup->count(), 1);  // the activity group only in its own view
    EXPECT_TRUE(page->PlannerAgendaRes->isVisible());
    EXPECT_TRUE(page->sbNewResItem->isVisibleTo(page->toolbar()));
    EXPECT_FALSE(page->sb5daysres->isVisibleTo(page->toolbar()));

    std::vector<AgendaItemOpenRequest> opened;
    page->setOpenItemHook([&](const AgendaItemOpenRequest& r) {
        opened.push_back(r);
        // The editor booked a client meanwhile.
        const int slot = AgendaAtoms(*data_, r.agendaId).front().id;
        InsertBookingLine(*data_, {{"AtomID", slot}, {"ResID", 1}, {"resDate", r.date}, {"StartTime", slotTimeValue(QTime(9, 0))},
                                   {"QtyBooked", 3}, {"Cliname", "Anna"}, {"Status", srRESERVED}, {"CliNum", 101}});
        return false;
    });

    // New over 09:00–10:00 (rows 18 and 19 at 30 minutes).
    const PlannerGeometry g = page->PlannerAgendaRes->geometry();
    page->PlannerAgendaRes->setSelection({0, g.slotOfTime(QTime(9, 0)), g.slotOfTime(QTime(9, 30))});
    page->sbNewResItem->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
    const int id = count("SELECT ID FROM ResAgenda");
    QString failures[1];
    std::atomic<int> seen{0};
    runOnDesks(db(), 1, failures, [&](TData& other, int) { seen = scalar(other.database(), "SELECT COUNT(*) FROM ResAgenda").toInt(); });
    EXPECT_EQ(seen.load(), 1);  // committed
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ?", {id}), 2);

    int index = -1;
    for (int i = 0; i < int(page->PlannerAgendaRes->items().size()); ++i)
        if (page->PlannerAgendaRes->items()[size_t(i)].rowId == id) index = i;
    ASSERT_GE(index, 0);
    EXPECT_EQ(page->PlannerAgendaRes->items()[size_t(index)].captionText, "12  ");
    EXPECT_FALSE(page->PlannerAgendaRes->items()[size_t(index)].readOnly);
    // The same cells again: covered, nothing more.
    page->PlannerAgendaRes->setSelection({0, g.slotOfTime(QTime(9, 30)), g.slotOfTime(QTime(9, 30))});
    page->sbNewResItem->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);

    const QRect r = page->PlannerAgendaRes->itemRect(index);
    QTest::mouseDClick(page->PlannerAgendaRes->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].agendaId, id);
    EXPECT_EQ(opened[0].resId, 1);
    EXPECT_EQ(opened[0].resName, "Room A");
    EXPECT_EQ(opened[0].date, page->plannerDate());
    EXPECT_EQ(opened[0].view, AgendaResViewKind::PerGroup);
    // Read again after the editor: the free places, the client, read-only, booked.
    const PlannerItem& after = page->PlannerAgendaRes->items()[size_t(index)];
    EXPECT_EQ(after.captionText, "9  Anna");
    EXPECT_TRUE(after.readOnly);
    EXPECT_EQ(after.image, 1);
    EXPECT_EQ(page->PlannerAgendaRes->inplaceEditor(), nullptr);
    // ... and the row stores what the item shows.
    EXPECT_EQ(scalar(d(), "SELECT CaptionText FROM ResAgenda WHERE ID = ?", {id}).toString(), "9  Anna");
    EXPECT_EQ(count("SELECT Color FROM ResAgenda WHERE ID = ?", {id}), kAgendaResFree);

    // The popup offers no delete for the booked span, and the delete itself refuses it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), page->PlannerAgendaRes->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(page->PlannerAgendaRes->viewport(), &menu);
    EXPECT_FALSE(page->delcancelall1->isVisible());
    page->PopupAgendaRes->hide();
    page->delcancelall1Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
}

TEST_P(AgendaModeResPageTest, TheDeleteEntryRemovesASpanWithoutBookings) {
    AgendaFrame window(*data_);
    window.frame.ApplyModuleVisibility();
    window.frame.runCommand("reservations1");
    auto* page = window.frame.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    const PlannerGeometry g = page->PlannerAgendaRes->geometry();
    page->PlannerAgendaRes->setSelection({0, g.slotOfTime(QTime(10, 0)), g.slotOfTime(QTime(10, 0))});
    page->sbNewResItem->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
    int index = -1;
    for (int i = 0; i < int(page->PlannerAgendaRes->items().size()); ++i)
        if (!page->PlannerAgendaRes->items()[size_t(i)].background) index = i;
    ASSERT_GE(index, 0);
    const QRect r = page->PlannerAgendaRes->itemRect(index);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), page->PlannerAgendaRes->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(page->PlannerAgendaRes->viewport(), &menu);
    EXPECT_TRUE(page->delcancelall1->isVisible());
    page->PopupAgendaRes->hide();
    page->delcancelall1->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE COALESCE(AgendaID, 0) <> 0"), 0);
    EXPECT_TRUE(boxes.empty());
}

// A drag to the next room moves the span there, its row with its coach and participant rows kept;
// a booked span does not move.
TEST_P(AgendaModeResPageTest, ADragMovesTheSpanToAnotherRoomAndABookedOneStays) {
    execSql(d(),
            "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, Visible, IsActivity, StartTime, EndTime, MaxQty, Active) "
            "VALUES (2, 5, 'Room B', 2, 0, ?, ?, '08:00:00', '12:00:00', 8, ?)",
            {true, false, true});
    AgendaFrame window(*data_);
    window.frame.ApplyModuleVisibility();
    window.frame.runCommand("reservations1");
    auto* page = window.frame.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    TAgendaPlanner* planner = page->PlannerAgendaRes;
    const PlannerGeometry g = planner->geometry();
    planner->setSelection({0, g.slotOfTime(QTime(9, 0)), g.slotOfTime(QTime(9, 30))});
    page->sbNewResItem->click();
    const int id = count("SELECT ID FROM ResAgenda");
    ASSERT_GT(id, 0);
    execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, 3, ?)", {id, page->plannerDate()});
    execSql(d(), "INSERT INTO ResAgendaParticipants (ID, AgendaID, PartType, PartID) VALUES (1, ?, 0, 21)", {id});
    auto itemIndex = [&] {
        for (int i = 0; i < int(planner->items().size()); ++i)
            if (planner->items()[size_t(i)].rowId == id) return i;
        return -1;
    };
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(planner->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(planner->viewport(), (from + to) / 2);
        QTest::mouseMove(planner->viewport(), to);
        QTest::mouseRelease(planner->viewport(), Qt::LeftButton, {}, to);
    };
    const QRect r = planner->itemRect(itemIndex());
    const QPoint from(r.center().x(), planner->slotCentre(0, g.slotOfTime(QTime(9, 0))).y());
    drag(from, planner->slotCentre(1, g.slotOfTime(QTime(10, 0))));
    EXPECT_EQ(count("SELECT ResID FROM ResAgenda WHERE ID = ?", {id}), 2);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT StartTime FROM ResAgenda WHERE ID = ?", {id})), QTime(10, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ? AND ResID = 2", {id}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = 1 AND COALESCE(AgendaID, 0) <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ?", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaParticipants WHERE AgendaID = ?", {id}), 1);
    ASSERT_GE(itemIndex(), 0);
    EXPECT_EQ(planner->items()[size_t(itemIndex())].position, 1);

    // Booked now: read-only, it stays where it is.
    const int slot = AgendaAtoms(*data_, id).front().id;
    InsertBookingLine(*data_, {{"AtomID", slot}, {"ResID", 2}, {"resDate", page->plannerDate()}, {"StartTime", slotTimeValue(QTime(10, 0))},
                               {"QtyBooked", 1}, {"Cliname", "Anna"}, {"Status", srRESERVED}, {"CliNum", 101}});
    page->RefreshAgendaResPlanner();
    const QRect booked = planner->itemRect(itemIndex());
    drag(QPoint(booked.center().x(), planner->slotCentre(1, g.slotOfTime(QTime(10, 0))).y()), planner->slotCentre(0, g.slotOfTime(QTime(8, 0))));
    EXPECT_EQ(count("SELECT ResID FROM ResAgenda WHERE ID = ?", {id}), 2);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT StartTime FROM ResAgenda WHERE ID = ?", {id})), QTime(10, 0));
}

// The group-activities view: a right click makes nothing, a double click on a schedule item opens
// the hook with its row, slot and activity, and the item's text is read again afterwards.
TEST_P(AgendaModeResPageTest, InTheGroupActivitiesViewADoubleClickOpensTheScheduleItem) {
    const QDate today = QDate::currentDate();
    execSql(d(),
            "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, IsActivity, MaxQty, Active, Startdate, EndDate) "
            "VALUES (9, 6, 'Yoga', 1, 0, ?, 12, ?, ?, ?)",
            {true, true, today.addDays(-30), today.addDays(30)});
    for (int w = 0; w < 7; ++w)
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (9, ?, '10:00:00', '11:00:00')", {w});
    AgendaFrame window(*data_);
    window.frame.ApplyModuleVisibility();
    window.frame.runCommand("reservations1");
    auto* page = window.frame.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    page->cbGroupActivities->click();
    TAgendaPlanner* planner = page->PlannerAgendaRes;
    ASSERT_TRUE(planner->isVisible());
    ASSERT_EQ(planner->items().size(), 1u);
    EXPECT_TRUE(planner->items()[0].readOnly);
    const int rows = count("SELECT COUNT(*) FROM ResAgenda");
    EXPECT_EQ(rows, 1);

    // A right click on an empty cell.
    const PlannerGeometry g = planner->geometry();
    const QPoint empty = planner->slotCentre(0, g.slotOfTime(QTime(10, 30)) + 2);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, empty, planner->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(planner->viewport(), &menu);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), rows);

    std::vector<AgendaItemOpenRequest> opened;
    page->setOpenItemHook([&](const AgendaItemOpenRequest& r) {
        opened.push_back(r);
        InsertBookingLine(*data_, {{"AtomID", r.atomId}, {"ResID", 9}, {"resDate", r.date}, {"StartTime", slotTimeValue(QTime(10, 0))},
                                   {"QtyBooked", 3}, {"Cliname", "Anna"}, {"Status", srRESERVED}, {"CliNum", 101}});
        return false;
    });
    QTest::mouseDClick(planner->viewport(), Qt::LeftButton, {}, planner->itemRect(0).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].view, AgendaResViewKind::GroupActivities);
    EXPECT_EQ(opened[0].agendaId, count("SELECT ID FROM ResAgenda"));
    EXPECT_EQ(opened[0].atomId, count("SELECT ID FROM Reservations WHERE ResID = 9"));
    EXPECT_EQ(opened[0].resId, 9);
    EXPECT_EQ(opened[0].resName, "Yoga");
    EXPECT_EQ(opened[0].date, today);
    EXPECT_EQ(planner->items()[0].body, "Yoga 9/12\nAnna");

    // An editor ending by an error: told as a failed action, the item's text still read again.
    page->setOpenItemHook([&](const AgendaItemOpenRequest& r) -> bool {
        InsertBookingLine(*data_, {{"AtomID", r.atomId}, {"ResID", 9}, {"resDate", r.date}, {"StartTime", slotTimeValue(QTime(10, 0))},
                                   {"QtyBooked", 2}, {"Cliname", "Bert"}, {"Status", srRESERVED}, {"CliNum", 102}});
        throw std::runtime_error("the editor failed");
    });
    boxes.clear();
    QTest::mouseDClick(planner->viewport(), Qt::LeftButton, {}, planner->itemRect(0).center());
    EXPECT_EQ(boxes, std::vector<int>{kMsgActionFailed});
    ASSERT_EQ(planner->items().size(), 1u);
    EXPECT_TRUE(planner->items()[0].body.startsWith("Yoga 7/12\n")) << planner->items()[0].body.toStdString();
}

TEST_P(AgendaModeResPageTest, TheGroupActivitiesViewHasItsOwnButtonsAndKeepsTheScale) {
    AgendaFrame window(*data_);
    window.frame.ApplyModuleVisibility();
    window.frame.runCommand("reservations1");
    auto* page = window.frame.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    page->cbGroupActivities->click();
    EXPECT_TRUE(page->groupActivities());
    EXPECT_FALSE(page->sbNewResItem->isVisibleTo(page->toolbar()));
    for (QToolButton* b : {page->sb1dayRes, page->sb5daysres, page->sb7daysres, page->sbPlus, page->sbMinus, page->btALL})
        EXPECT_TRUE(b->isVisibleTo(page->toolbar())) << b->objectName().toStdString();
    EXPECT_EQ(page->DBLCGroup->count(), 1);
    EXPECT_EQ(page->DBLCGroup->currentIndex(), -1);  // all groups
    EXPECT_EQ(page->sbPlus->text(), "-");
    page->sbPlusClick();
    EXPECT_EQ(ws().AgendaResScale, 6);
    page->sbPlusClick();
    EXPECT_EQ(ws().AgendaResScale, 6);
    for (int i = 0; i < 7; ++i) page->sbMinus->click();
    EXPECT_EQ(ws().AgendaResScale, 1);
    page->cbGroupActivities->click();
    EXPECT_EQ(page->DBLCGroup->currentText(), "Rooms");
}

// The editor of a per-group item ends by an error: the error is shown as a failed action and
// does not leave the slot; the item is read again and the row stores its colour and caption.
TEST_P(AgendaModeResPageTest, AnEditorEndingByAnErrorStillRefreshesAndSavesTheItem) {
    AgendaFrame window(*data_);
    TAgendaModeResPage* page = open(window);
    ASSERT_NE(page, nullptr);
    TAgendaPlanner* planner = page->PlannerAgendaRes;
    const PlannerGeometry g = planner->geometry();
    planner->setSelection({0, g.slotOfTime(QTime(9, 0)), g.slotOfTime(QTime(9, 0))});
    page->sbNewResItem->click();
    const int id = count("SELECT ID FROM ResAgenda");
    ASSERT_GT(id, 0);
    page->setOpenItemHook([&](const AgendaItemOpenRequest& r) -> bool {
        const int slot = AgendaAtoms(*data_, r.agendaId).front().id;
        InsertBookingLine(*data_, {{"AtomID", slot}, {"ResID", 1}, {"resDate", r.date}, {"StartTime", slotTimeValue(QTime(9, 0))},
                                   {"QtyBooked", 12}, {"Cliname", "Anna"}, {"Status", srRESERVED}, {"CliNum", 101}});
        throw std::runtime_error("the editor failed");
    });
    QTest::mouseDClick(planner->viewport(), Qt::LeftButton, {}, planner->itemRect(itemOfRow(planner, id)).center());
    EXPECT_EQ(boxes, std::vector<int>{kMsgActionFailed});
    const int index = itemOfRow(planner, id);
    ASSERT_GE(index, 0);
    EXPECT_EQ(planner->items()[size_t(index)].captionText, "0  Anna");
    EXPECT_EQ(planner->items()[size_t(index)].color, kAgendaResFull);
    EXPECT_TRUE(planner->items()[size_t(index)].readOnly);
    EXPECT_EQ(scalar(d(), "SELECT CaptionText FROM ResAgenda WHERE ID = ?", {id}).toString(), "0  Anna");
    EXPECT_EQ(count("SELECT Color FROM ResAgenda WHERE ID = ?", {id}), kAgendaResFull);
}

// A right click on free cells makes an item committed at once; stretching it and editing its
// text in place are saved into its row.
TEST_P(AgendaModeResPageTest, ARightClickMakesACommittedItemAndItsResizeAndTextAreSaved) {
    AgendaFrame window(*data_);
    TAgendaModeResPage* page = open(window);
    ASSERT_NE(page, nullptr);
    TAgendaPlanner* planner = page->PlannerAgendaRes;
    const PlannerGeometry g = planner->geometry();
    const QPoint cell = planner->slotCentre(0, g.slotOfTime(QTime(9, 0)));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell, planner->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(planner->viewport(), &menu);
    ASSERT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
    const int id = count("SELECT ID FROM ResAgenda");
    QString failures[1];
    std::atomic<int> seen{0};
    runOnDesks(db(), 1, failures, [&](TData& other, int) { seen = scalar(other.database(), "SELECT COUNT(*) FROM ResAgenda").toInt(); });
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT StartTime FROM ResAgenda WHERE ID = ?", {id})), QTime(9, 0));
    EXPECT_EQ(storedTime(scalar(d(), "SELECT EndTime FROM ResAgenda WHERE ID = ?", {id})), QTime(9, 30));

    // The bottom edge pulled down to 10:30.
    QRect r = planner->itemRect(itemOfRow(planner, id));
    const QPoint edge(r.center().x(), r.bottom() - 1);
    const QPoint to(edge.x(), g.yOfSlot(g.slotOfTime(QTime(10, 30))));
    QTest::mousePress(planner->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(planner->viewport(), (edge + to) / 2);
    QTest::mouseMove(planner->viewport(), to);
    QTest::mouseRelease(planner->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT EndTime FROM ResAgenda WHERE ID = ?", {id})), QTime(10, 30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ?", {id}), 3);

    // F2, the text, Ctrl+Enter.
    planner->selectItem(itemOfRow(planner, id));
    planner->setFocus();
    QTest::keyClick(planner, Qt::Key_F2);
    QPlainTextEdit* editor = planner->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->setPlainText("Lesson\nBring rackets");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(scalar(d(), "SELECT Description FROM ResAgenda WHERE ID = ?", {id}).toString(), "Lesson\nBring rackets");
    EXPECT_EQ(storedTime(scalar(d(), "SELECT EndTime FROM ResAgenda WHERE ID = ?", {id})), QTime(10, 30));
    const int index = itemOfRow(planner, id);
    ASSERT_GE(index, 0);
    EXPECT_EQ(planner->items()[size_t(index)].body, "Lesson\nBring rackets");
    EXPECT_TRUE(boxes.empty());
}

// The planner's own Next and Prev and Today move the planner date and the side calendar: one
// day in the per-group view (whatever days mode the other view left), a week in the 5-day mode.
TEST_P(AgendaModeResPageTest, NextPrevAndTodayMoveTheDate) {
    const QDate today = QDate::currentDate();
    yogaClasses(today);
    AgendaFrame window(*data_);
    TAgendaModeResPage* page = open(window);
    ASSERT_NE(page, nullptr);
    auto* next = page->PlannerAgendaRes->findChild<QToolButton*>("btPlannerNext");
    auto* prev = page->PlannerAgendaRes->findChild<QToolButton*>("btPlannerPrev");
    ASSERT_TRUE(next && prev);
    const auto at = [&](const QDate& day) {
        EXPECT_EQ(page->plannerDate(), day);
        EXPECT_EQ(page->PlannerCalendarGroupRes->selectedDate(), day);
    };
    next->click();
    at(today.addDays(1));
    prev->click();
    prev->click();
    at(today.addDays(-1));
    page->btToday1->click();
    at(today);

    page->cbGroupActivities->click();
    page->sb5daysres->click();
    next->click();
    at(today.addDays(7));
    prev->click();
    at(today);
    page->cbGroupActivities->click();  // back to the per-group view, the 5-day mode kept
    next->click();
    at(today.addDays(1));
}

TEST(AgendaModeResColumnWidthsTest, CoachColumnsAreNarrowAndTheDaysShareTheRest) {
    const struct {
        int width;
        std::vector<bool> coach;
        std::vector<int> widths;
    } cases[] = {
        {1000, {true, false}, {40, 900}},
        {1000, {true, false, true, false, true, false, true, false, true, false}, {40, 148, 40, 148, 40, 148, 40, 148, 40, 148}},
        {1003, {true, false, true, false}, {40, 431, 40, 431}},
        {1000, {false, false, false}, {}},  // no coach columns: equal widths
        {1000, {}, {}},
        {50, {true, false}, {40, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(AgendaResColumnWidths(c.width, c.coach), c.widths) << c.width << " " << c.coach.size();
}

// One activity group chosen with coaches in the agenda: a 40-pixel coach column before each day
// column, the days sharing the rest, again after a resize; "All": no coach columns, equal widths
// and a title without a group name.
TEST_P(AgendaModeResPageTest, CoachColumnsAreNarrowAndAllShowsNoneAndNoGroupName) {
    const QDate today = QDate::currentDate();
    yogaClasses(today);
    ws().UsersInResAgenda = true;
    AgendaFrame window(*data_);
    TAgendaModeResPage* page = open(window);
    ASSERT_NE(page, nullptr);
    TAgendaPlanner* planner = page->PlannerAgendaRes;
    page->cbGroupActivities->click();
    page->sb5daysres->click();
    page->DBLCGroup->setCurrentIndex(page->DBLCGroup->findText("Classes"));
    emit page->DBLCGroup->activated(page->DBLCGroup->currentIndex());
    ASSERT_TRUE(page->activitiesView().coachColumnsShown);
    ASSERT_EQ(planner->view().columns.size(), 10u);
    const auto dayWidth = [&] { return (planner->width() - 60 - 5 * 40) / 5; };
    ASSERT_EQ(planner->columnWidths().size(), 10u);
    for (size_t p = 0; p < 10; ++p) EXPECT_EQ(planner->columnWidths()[p], p % 2 == 0 ? 40 : dayWidth()) << p;
    const PlannerGeometry g = planner->geometry();
    EXPECT_EQ(g.xOfColumn(1) - g.xOfColumn(0), 40);
    EXPECT_EQ(g.xOfColumn(2) - g.xOfColumn(1), dayWidth());
    EXPECT_TRUE(page->lbPlannerTitle->text().contains("Classes"));

    const int before = planner->width();
    window.frame.resize(1700, 900);
    QApplication::processEvents();
    ASSERT_NE(planner->width(), before);
    EXPECT_EQ(planner->columnWidths()[1], dayWidth());
    EXPECT_EQ(planner->columnWidths()[0], 40);

    page->btALL->click();
    EXPECT_FALSE(page->activitiesView().coachColumns);
    EXPECT_EQ(planner->view().columns.size(), 5u);
    EXPECT_TRUE(planner->columnWidths().empty());
    EXPECT_TRUE(planner->items().size() >= 5u);
    EXPECT_FALSE(page->lbPlannerTitle->text().contains("Classes"));
    EXPECT_TRUE(page->lbPlannerTitle->text().startsWith("     "));
}

// Without a group (an empty list) the rebuild ends before the title, which stays as it was.
TEST_P(AgendaModeResPageTest, WithoutAGroupOrHoursTheTitleStays) {
    AgendaFrame window(*data_);
    TAgendaModeResPage* page = open(window);
    ASSERT_NE(page, nullptr);
    const QString shown = page->lbPlannerTitle->text();
    ASSERT_TRUE(shown.contains("Rooms"));
    execSql(d(), "UPDATE Resourses SET Visible = ?", {false});  // no hours
    page->RefreshAgendaResPlanner();
    EXPECT_FALSE(page->PlannerAgendaRes->isVisible());
    EXPECT_EQ(page->lbPlannerTitle->text(), shown);
    page->DBLCGroup->setCurrentIndex(-1);  // no group
    page->PlannerAgendaResPlannerNext();
    EXPECT_EQ(page->lbPlannerTitle->text(), shown);
    // The group-activities view without schedule hours leaves it too.
    page->cbGroupActivities->click();
    EXPECT_EQ(page->lbPlannerTitle->text(), shown);
}

}  // namespace

// The page's own slot editor: a double click opens it, "+client" books the current member on
// both slots, a product is added, Save stores the item and the page reads it again with its free
// places and first client, read-only.
TEST_P(AgendaModeResPageTest, TheSlotEditorBooksEverySlotAndSaveLeavesTheItemReadOnly) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) "
                 "VALUES (31, 'Bo', 'Vink', '0622', 0, 0, '1990-01-01', 0)");
    execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'Mat', 4.13, 5, 21, ?, 3)", {true});
    AgendaFrame window(*data_);
    window.member.setCurrent(31);
    window.frame.runCommand("reservations1");
    QApplication::processEvents();
    auto* page = window.frame.findChild<TAgendaModeResPage*>();
    ASSERT_NE(page, nullptr);
    const PlannerGeometry g = page->PlannerAgendaRes->geometry();
    page->PlannerAgendaRes->setSelection({0, g.slotOfTime(QTime(9, 0)), g.slotOfTime(QTime(9, 30))});
    page->sbNewResItem->click();
    const int id = count("SELECT ID FROM ResAgenda");
    ASSERT_GT(id, 0);
    const auto itemIndex = [&] {
        for (int i = 0; i < int(page->PlannerAgendaRes->items().size()); ++i)
            if (page->PlannerAgendaRes->items()[size_t(i)].rowId == id) return i;
        return -1;
    };
    ASSERT_GE(itemIndex(), 0);

    bool edited = false;
    whenShown<TfrmResAgendaItem>([&](TfrmResAgendaItem& editor) {
        edited = true;
        QTest::mouseClick(editor.sbNewPart, Qt::LeftButton, {}, QPoint(4, 4));
        editor.pickers.product = [](bool) { return std::optional<int>(7); };
        editor.findChild<QAction*>("addprod1")->trigger();
        EXPECT_EQ(editor.DBGridProd->rowCount(), 1);
        editor.bbSave->click();
    });
    QTest::mouseDClick(page->PlannerAgendaRes->viewport(), Qt::LeftButton, {}, page->PlannerAgendaRes->itemRect(itemIndex()).center());
    ASSERT_TRUE(edited);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ? AND D.CliNum = 31", {id}),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts WHERE AgendaID = ?", {id}), 1);
    ASSERT_GE(itemIndex(), 0);
    EXPECT_EQ(page->PlannerAgendaRes->items()[size_t(itemIndex())].captionText, "11  Vink Bo");
    EXPECT_TRUE(page->PlannerAgendaRes->items()[size_t(itemIndex())].readOnly);
}

VELDESK_INSTANTIATE_ENGINES(AgendaModeResPageTest);
