// The agenda page as a desk uses it, on both engines, with stand-ins for the item editor and the
// booking commands: the logged-in user's day, an item made at once by a right click on chosen
// slots, a drag to another day of the week and a resize from the top, a new item the editor does
// not save, the delete of one item of a series, leaving a colleague's item, and the previous
// week; the agenda window made once.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/agenda_search_form.h"
#include "agenda/ui/agenda_window.h"

#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// User numbers that serve at once as Users.Number, as the owner in Agenda.UserID and, for staff,
// as PartID in AgendaParticipants. Ann is the one logged in; the others supply rows that her page
// must leave out or treat as a colleague's.
constexpr int kAnn = 1, kBert = 2, kCarl = 3;
// A fixed week keeps the column and week arithmetic independent of the day the tests run. Tuesday
// is addDays(1) and column 1 of the five-day view, Thursday is addDays(3) and column 3.
const QDate kMonday(2024, 3, 11);

class AgendaPageTest : public DataTest {
protected:
    // The base comes first because it supplies data_, and it may skip the test; then no page is
    // made and the rest of the set-up is left out. Users and the current user are in place before
    // the page is built on them.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The lambda reads answer when a box would appear, so a test can change it just before the
        // action that asks.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes.push_back(plan.number);
            return answer;
        });
        // Ann works in 15-minute slots from 08:00 to 18:00.
        insertRow(*data_, "Users", {{"Number", kAnn}, {"UserName", "ann"}, {"Name", "Ann"}, {"MinutesStep", 1}});
        insertRow(*data_, "Users", {{"Number", kBert}, {"UserName", "bert"}, {"Name", "Bert"}, {"MinutesStep", 1}});
        insertRow(*data_, "Users", {{"Number", kCarl}, {"UserName", "carl"}, {"Name", "Carl"}, {"MinutesStep", 1}});
        CurrentUser().Number = kAnn;
        AgendaPageHooks hooks;
        // The request is recorded before the editor member runs, so it is there to check even when
        // no editor is set. The default result then stands for an editor closed without saving.
        hooks.openEditor = [this](QWidget*, const AgendaEditorRequest& r) {
            requests.push_back(r);
            return editor ? editor(r) : AgendaEditorResult{};
        };
        // The booking stand-ins record what they were handed: the kind, or -1 / -2 for a product
        // or a service.
        hooks.addParticipant = [this](QWidget*, AgendaBookingTarget& t, int partType) {
            // The booking is noted whether or not it succeeds. With no booking function set the
            // answer is false, meaning nothing was booked.
            bookings.push_back({partType, t.agendaId});
            return booking ? booking(t, partType) : false;
        };
        hooks.addProduct = [this](QWidget*, AgendaBookingTarget& t, bool serviceOnly) {
            bookings.push_back({serviceOnly ? -2 : -1, t.agendaId});
            return false;
        };
        // The hooks capture this fixture, so the page must not outlive it; TearDown destroys the
        // page first.
        page = std::make_unique<TAgendaPage>(*data_, hooks);
        page->resize(1200, 900);
        page->show();
        // Lets the pending show and layout events run, so that coordinates taken from the planner
        // later fit its real size.
        QApplication::processEvents();
        // Sets whose agenda it is but loads nothing yet; the planner stays hidden until the first
        // refresh or change of date.
        page->setLoggedInUser(kAnn);
    }
    // The page goes while its database and the objects its hooks point to still exist. The
    // presenter is cleared next because its lambda captures this fixture. After a skipped set-up,
    // reset on the empty pointer does nothing.
    void TearDown() override {
        page.reset();
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }

    // Times as the agenda's writer stores them (whole seconds), so that its lookups find the rows.
    static QString time(QTime t) { return t.toString(QStringLiteral("HH:mm:ss")); }
    // Writes the row straight to the table, past the agenda's own save, so the test chooses the
    // DBkey. The page is not told: insert before the day is loaded, or refresh afterwards. Returns
    // Agenda.ID, which is not the key; a group other than 0 makes the item part of a series.
    int item(int user, const QDate& date, QTime start, QTime end, int key, int group = 0) {
        return insertRow(*data_, "Agenda", {{"UserID", user}, {"Date", date}, {"StartTime", time(start)}, {"EndTime", time(end)},
                                            {"CaptionText", "Intake"}, {"DBkey", key}, {"GroupID", group}, {"Color", 0xFFFFFF},
                                            {"FontColor", 0}, {"CaptionFontColor", 0}, {"TrackColor", 0}})
            .toInt();
    }
    // Gives the first value of any query as a number, so it also serves to read a DBkey or a
    // colour. A null value reads as 0.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Mouse positions are relative to the viewport, which is where the planner gets its mouse
    // events; key presses go to the planner itself.
    QWidget* grid() const { return page->Planner->viewport(); }
    // Refers to the planner's live list. A reload may change its size and order, so tests ask
    // again after each action and assert the size before they index it.
    const std::vector<PlannerItem>& shown() const { return page->Planner->items(); }
    void click(QPoint at) {
        QTest::mouseClick(grid(), Qt::LeftButton, {}, at);
    }
    // Sends the context menu event itself rather than a press of the right button. sendEvent
    // returns only after the planner has handled it, so the result can be checked on the next
    // line.
    void rightClick(QPoint at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid()->mapToGlobal(at));
        QApplication::sendEvent(grid(), &e);
    }
    // Passes through the midpoint so that the planner sees a drag under way before it reaches the
    // goal. Both points are viewport coordinates.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(grid(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid(), (from + to) / 2);
        QTest::mouseMove(grid(), to);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, to);
    }
    // Turns a time into a slot through the planner's current geometry, so it follows the slot
    // length of the user shown. The centre keeps clear of slot borders, where a rounding pixel
    // could hit the neighbour.
    QPoint slot(int column, QTime at) const {
        return page->Planner->slotCentre(column, page->Planner->geometry().slotOfTime(at));
    }

    std::unique_ptr<TAgendaPage> page;
    // Numbers of the message boxes in the order they came; an empty list proves that the user was
    // asked and told nothing.
    std::vector<int> boxes;
    int answer = mrOk;
    std::vector<AgendaEditorRequest> requests;
    // Plays the item editor. A test that sets it must write to the database itself if it reports a
    // save, as the page takes the editor's word for it.
    std::function<AgendaEditorResult(const AgendaEditorRequest&)> editor;
    std::vector<std::pair<int, int>> bookings;  // kind, Agenda.ID
    std::function<bool(AgendaBookingTarget&, int)> booking;
};

TEST_P(AgendaPageTest, ShowsTheLoggedInUsersDayOnceLoaded) {
    // The real date is needed here, because the page opens on it and colours its column as today.
    const QDate today = QDate::currentDate();
    // Of the three rows only 501 fits both filters: 502 is Ann's but tomorrow, 503 is today but
    // Bert's.
    item(kAnn, today, QTime(10, 0), QTime(11, 0), 501);
    item(kAnn, today.addDays(1), QTime(10, 0), QTime(11, 0), 502);
    item(kBert, today, QTime(12, 0), QTime(13, 0), 503);
    EXPECT_FALSE(page->Planner->isVisible());  // hidden until the first load
    EXPECT_EQ(page->calendarDate(), today);

    page->RefreshAgenda(page->calendarDate());
    EXPECT_TRUE(page->Planner->isVisible());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].key, "501");
    EXPECT_EQ(shown()[0].start, QTime(10, 0));
    EXPECT_TRUE(page->lbPlannerTitle->text().startsWith(" Ann "));
    EXPECT_EQ(page->Planner->view().columns.at(0).activeColor, kAgendaToday);

    // A user who is not there leaves the planner as it was.
    page->AgendaUser = 99;
    // User 99 has no row in Users, so the refresh must stop before it clears the items or the
    // title.
    page->RefreshAgenda(today);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_TRUE(page->lbPlannerTitle->text().startsWith(" Ann "));
}

TEST_P(AgendaPageTest, ARightClickOnChosenSlotsWritesTheItemAtOnce) {
    page->GoToAgendaDate(kMonday);
    // 10:00 and two more slots with the keys; the right click inside the choice keeps it.
    click(slot(0, QTime(10, 0)));
    // The selection keys need the planner in focus. Two steps down with Shift extend 10:00 to the
    // slots 10:00, 10:15 and 10:30, so the choice ends at 10:45.
    page->Planner->setFocus();
    QTest::keyClick(page->Planner, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(page->Planner, Qt::Key_Down, Qt::ShiftModifier);
    // 10:15 is the middle slot of the choice. A click outside it would not test that the choice
    // survives.
    rightClick(slot(0, QTime(10, 15)));

    EXPECT_TRUE(requests.empty());  // no editor
    // Must hold before going on: the lookup below reads the DBkey without naming a row, which is
    // clear only while there is one.
    ASSERT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE UserID = ?", {kAnn}), 1);
    // The key is made from the clock and can't be known beforehand, so it is read back and used
    // with owner, date and start to find the row.
    const std::optional<AgendaRow> row = FindAgendaItem(*data_, AgendaLayer::Appointments, kAnn, kMonday, QTime(10, 0),
                                                        QString::number(count("SELECT DBkey FROM Agenda")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->item.end, QTime(10, 45));
    EXPECT_EQ(row->groupId, 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].key, row->item.key);
    EXPECT_EQ(shown()[0].rowId, row->id);
    EXPECT_EQ(page->Planner->selectedItem(), 0);
}

TEST_P(AgendaPageTest, ADragToTheFourthColumnMovesTheItemTwoDaysAndAResizeFromTheTopFindsItAgain) {
    const int id = item(kAnn, kMonday.addDays(1), QTime(10, 0), QTime(11, 0), 700);
    page->GoToAgendaDate(kMonday.addDays(1));
    page->sb5daysClick();
    ASSERT_EQ(shown().size(), 1u);
    // The view starts on Monday although Tuesday was asked for, which puts the item in column 1,
    // counted from 0.
    ASSERT_EQ(shown()[0].position, 1);  // the second column

    const QRect r = page->Planner->itemRect(0);
    const int columnWidth = page->Planner->geometry().columnWidth();
    // Only the horizontal position changes, by two column widths: column 1 becomes 3 and Tuesday
    // becomes Thursday, while start and end stay as they were.
    drag(r.center(), r.center() + QPoint(2 * columnWidth, 0));
    EXPECT_EQ(shown()[0].position, 3);
    EXPECT_EQ(scalar(d(), "SELECT \"date\" FROM Agenda WHERE ID = ?", {id}).toDate(), kMonday.addDays(3));
    std::optional<AgendaRow> row = ReadAgendaItem(*data_, AgendaLayer::Appointments, id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->item.start, QTime(10, 0));
    EXPECT_EQ(row->item.end, QTime(11, 0));
    EXPECT_EQ(page->selectedDate(), kMonday.addDays(3));

    // The top edge up two slots: the row is found by the place it has now.
    const QRect moved = page->Planner->itemRect(0);
    const int slotHeight = page->Planner->geometry().slotHeight;
    // Grips one pixel inside the top edge, so the drag resizes instead of moving. Two slots of 15
    // minutes take the start from 10:00 to 09:30; the end stays at 11:00.
    drag(QPoint(moved.center().x(), moved.top() + 1), QPoint(moved.center().x(), moved.top() + 1 - 2 * slotHeight));
    row = ReadAgendaItem(*data_, AgendaLayer::Appointments, id);
    EXPECT_EQ(row->item.start, QTime(9, 30));
    EXPECT_EQ(row->item.end, QTime(11, 0));
    EXPECT_EQ(row->item.date, kMonday.addDays(3));
    EXPECT_TRUE(boxes.empty());

    // Another desk moved it meanwhile: told, nothing written, shown as stored.
    execSql(d(), "UPDATE Agenda SET StartTime = ? WHERE ID = ?", {time(QTime(8, 0)), id});
    // The page still holds the start 09:30 while the row now says 08:00. The next drag looks the
    // row up by the old place and finds none.
    page->Planner->selectItem(0);
    const QRect now = page->Planner->itemRect(0);
    // One column left would be Wednesday; the stored date checked below must still be Thursday.
    drag(now.center(), now.center() - QPoint(columnWidth, 0));
    EXPECT_EQ(boxes, std::vector<int>{kMsgAgendaItemGone});
    EXPECT_EQ(ReadAgendaItem(*data_, AgendaLayer::Appointments, id)->item.date, kMonday.addDays(3));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].start, QTime(8, 0));
}

TEST_P(AgendaPageTest, ANewItemStaysOnlyWhenTheEditorSavesIt) {
    page->GoToAgendaDate(kMonday);
    click(slot(0, QTime(10, 0)));
    // The click chooses one slot and the three key presses add three more: four times 15 minutes
    // gives 10:00 to 11:00.
    for (int i = 0; i < 3; ++i) QTest::keyClick(page->Planner, Qt::Key_Down, Qt::ShiftModifier);
    page->sbnewitemClick();
    ASSERT_EQ(requests.size(), 1u);
    // A reference into the vector: it may dangle once the next request is pushed, so it is used
    // only before the second new item.
    const AgendaEditorRequest& asked = requests[0];
    EXPECT_TRUE(asked.isNew);
    EXPECT_TRUE(asked.allowPeriodic);
    EXPECT_FALSE(asked.shiftMode);
    EXPECT_EQ(asked.owner, kAnn);
    EXPECT_EQ(asked.item.date, kMonday);
    EXPECT_EQ(asked.item.start, QTime(10, 0));
    EXPECT_EQ(asked.item.end, QTime(11, 0));
    // A new item has no key until it is saved; the editor's result brings the key and the ID back
    // to the page.
    EXPECT_TRUE(asked.item.key.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
    EXPECT_TRUE(shown().empty());

    // An editor that saves, as the real one does through the one write path.
    editor = [this](const AgendaEditorRequest& r) {
        AgendaSave s;
        s.user = r.owner;
        s.item = r.item;
        s.item.caption = QStringLiteral("Intake");
        const AgendaSaveResult saved = SaveAgendaItem(*data_, s);
        AgendaEditorResult out;
        out.saved = true;
        out.id = saved.id;
        out.key = saved.key;
        out.item = s.item;
        // No participant is booked in this test, so the image checked below can only come from
        // this result.
        out.image = kImageParticipants;
        return out;
    };
    page->sbnewitemClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].image, kImageParticipants);
    EXPECT_EQ(shown()[0].key, QString::number(count("SELECT DBkey FROM Agenda")));
    EXPECT_EQ(shown()[0].captionText, "Intake");
}

TEST_P(AgendaPageTest, OpenAndMoveHandTheStoredItemToTheEditorAndShowWhatItSaved) {
    const int id = item(kAnn, kMonday, QTime(10, 0), QTime(11, 0), 620);
    page->GoToAgendaDate(kMonday);
    click(page->Planner->itemRect(0).center());
    QTest::keyClick(page->Planner, Qt::Key_Return);  // Enter opens the item
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].isNew);
    // Repeating is offered for new items only; opening a stored one must not turn it into a
    // series.
    EXPECT_FALSE(requests[0].allowPeriodic);
    EXPECT_FALSE(requests[0].shiftMode);
    EXPECT_EQ(requests[0].item.id, id);
    EXPECT_EQ(requests[0].item.key, "620");
    EXPECT_EQ(requests[0].item.caption, "Intake");

    // Closed unsaved after booking a participant: the page shows the item anew, with its image.
    editor = [this, id](const AgendaEditorRequest&) {
        insertRow(*data_, "AgendaParticipants", {{"AgendaID", id}, {"PartType", kPartMember}, {"PartID", 40}});
        AgendaEditorResult out;
        // saved stays false: the item itself is unchanged, but its participants are not, so the
        // page has to read it again.
        out.needsRefresh = true;
        return out;
    };
    click(page->Planner->itemRect(0).center());
    QTest::keyClick(page->Planner, Qt::Key_Return);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].image, kImageParticipants);
    // Drops the second opening, so that the request for the move below stands at index 1.
    requests.erase(requests.begin() + 1);

    // Moved to Tuesday by the editor: the day shows it no more.
    editor = [this, id](const AgendaEditorRequest& r) {
        execSql(d(), "UPDATE Agenda SET \"date\" = ? WHERE ID = ?", {kMonday.addDays(1), id});
        AgendaEditorResult out;
        out.saved = true;
        out.id = id;
        // Hands back the item as it was received, still with its old date, while the row has
        // moved. The empty day below shows that the page goes by the stored row.
        out.item = r.item;
        return out;
    };
    rightClick(page->Planner->itemRect(0).center());
    // The menu entry works on the selected item, and the right click before it makes that
    // selection.
    page->shiftitem->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].shiftMode);
    EXPECT_TRUE(shown().empty());
}

TEST_P(AgendaPageTest, NoToTheSeriesQuestionDeletesTheOneItem) {
    // Both rows share group 5, which is what makes the page ask about the series.
    const int monday = item(kAnn, kMonday, QTime(10, 0), QTime(11, 0), 801, 5);
    const int tuesday = item(kAnn, kMonday.addDays(1), QTime(10, 0), QTime(11, 0), 802, 5);
    page->GoToAgendaDate(kMonday);
    ASSERT_EQ(shown().size(), 1u);
    click(page->Planner->itemRect(0).center());
    // Set before the delete, since the question comes up inside that call. The single box recorded
    // shows that No leads to no second question.
    answer = mrNo;
    page->sbdelitemClick();
    EXPECT_EQ(boxes, std::vector<int>{kMsgDeleteAgendaSeries});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ?", {monday}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ?", {tuesday}), 1);
    EXPECT_TRUE(shown().empty());
}

TEST_P(AgendaPageTest, LeavingAColleaguesItemRemovesOnlyTheUsersStaffParticipation) {
    const int berts = item(kBert, kMonday, QTime(14, 0), QTime(15, 0), 900);
    const auto part = [&](int type, int id) {
        insertRow(*data_, "AgendaParticipants", {{"AgendaID", berts}, {"PartType", type}, {"PartID", id}});
    };
    // Of these three rows only the first may go. Type 4 is staff and type 0 a member, and their
    // numbers overlap, so a delete by PartID alone would also remove the member, and one by type
    // alone would also remove Carl.
    part(4, kAnn);
    part(0, kAnn);  // a member with Ann's number
    part(4, kCarl);
    page->GoToAgendaDate(kMonday);
    ASSERT_EQ(shown().size(), 1u);
    // Bert owns the item; it is on Ann's day only through her staff participation, so it vanishes
    // from there once she leaves, while the row stays in Bert's agenda.
    EXPECT_EQ(shown()[0].image, kImageStaffElsewhere);
    click(page->Planner->itemRect(0).center());

    QTest::keyClick(page->Planner, Qt::Key_Delete);  // not hers to delete
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ?", {berts}), 1);
    EXPECT_EQ(shown().size(), 1u);

    page->delFromPart->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {berts}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE PartType = 4 AND PartID = ?", {kAnn}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE PartType = 0 AND PartID = ?", {kAnn}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ?", {berts}), 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_P(AgendaPageTest, TheTextEditedInPlaceAndANewColourAreSavedOnTheItem) {
    const int id = item(kAnn, kMonday, QTime(10, 0), QTime(11, 0), 600);
    page->GoToAgendaDate(kMonday);
    click(page->Planner->itemRect(0).center());
    QTest::keyClick(page->Planner, Qt::Key_F2);
    // This local name hides the fixture's editor function for the rest of the test.
    QPlainTextEdit* editor = page->Planner->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Bring shoes");
    // Ctrl+Enter closes the text and saves it.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(page->Planner->inplaceEditor(), nullptr);
    EXPECT_EQ(scalar(d(), "SELECT Description FROM Agenda WHERE ID = ?", {id}).toString(), "Bring shoes");

    // The colour dialog preset to the item's colour; its choice stored as a Windows colour.
    QColor preset;
    page->chooseColor = [&preset](const QColor& current, QWidget*) {
        preset = current;
        return QColor(0xFF, 0xFF, 0x97);
    };
    page->itemcolor->trigger();
    EXPECT_EQ(preset, QColor(Qt::white));
    // A Windows colour keeps red in the lowest byte and blue in the highest: red FF, green FF and
    // blue 97 become 0x97FFFF.
    EXPECT_EQ(count("SELECT Color FROM Agenda WHERE ID = ?", {id}), 0x97FFFF);
    EXPECT_EQ(shown()[0].color, 0x97FFFF);
    // An invalid QColor is how a cancelled dialog answers, so the track colour must stay at the 0
    // it was inserted with.
    page->chooseColor = [](const QColor&, QWidget*) { return QColor(); };  // cancelled
    page->trackcolor->trigger();
    EXPECT_EQ(count("SELECT TrackColor FROM Agenda WHERE ID = ?", {id}), 0);
    EXPECT_EQ(scalar(d(), "SELECT Description FROM Agenda WHERE ID = ?", {id}).toString(), "Bring shoes");
    EXPECT_TRUE(boxes.empty());
}

TEST_P(AgendaPageTest, AnotherUserChosenIsShownInHisOwnSlots) {
    // Step 3 means slots of 30 minutes. His day starts at 07:00, so the first slot is 7 * 60 / 30
    // = 14, as checked below.
    execSql(d(), "UPDATE Users SET MinutesStep = 3, AstartTime = ? WHERE Number = ?", {QStringLiteral("07:00:00"), kBert});
    item(kBert, kMonday, QTime(7, 30), QTime(8, 30), 77);
    // The access level of the current user decides the scope handed to the chooser, so it is set
    // before the button is used.
    CurrentUser().AgendaAccess = 1;
    int scope = 0;
    page->chooseUser = [&scope](QWidget*, int s) {
        scope = s;
        return kBert;
    };
    page->GoToAgendaDate(kMonday);
    page->sbseluserClick();
    EXPECT_EQ(scope, 1);  // his own department only
    EXPECT_EQ(page->AgendaUser, kBert);
    EXPECT_EQ(page->Planner->scale().unitMinutes, 30);
    EXPECT_EQ(page->Planner->scale().firstSlot, 14);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].key, "77");
    EXPECT_TRUE(page->lbPlannerTitle->text().startsWith(" Bert "));
}

TEST_P(AgendaPageTest, TheBookingEntriesHandTheItemOnAndShowWhatWasBooked) {
    const int id = item(kAnn, kMonday, QTime(10, 0), QTime(11, 0), 610);
    page->GoToAgendaDate(kMonday);
    EXPECT_EQ(shown()[0].image, kImageNone);
    // Books number 40 under whichever type the menu entry asks for and returns true only when a
    // row was added, which tells the page to show the item anew.
    booking = [this](AgendaBookingTarget& t, int partType) {
        EXPECT_EQ(t.owner, kAnn);
        EXPECT_EQ(t.item.key, "610");
        EXPECT_EQ(t.item.date, kMonday);
        return AddAgendaParticipant(*data_, t.agendaId, partType, 40) == AgendaPartStatus::Added;
    };
    // Each entry on the item as a right click selects it (a booking reloads the planner).
    for (QAction* entry : {page->addmember, page->addstaffmember, page->addcompany, page->addprod, page->addserv}) {
        rightClick(page->Planner->itemRect(0).center());
        entry->trigger();
    }
    EXPECT_EQ(bookings, (std::vector<std::pair<int, int>>{{kPartMember, id}, {kPartStaff, id}, {kPartCompany, id}, {-1, id}, {-2, id}}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].image, kImageParticipants);
}

TEST_P(AgendaPageTest, TheSearchShowsTheFoundAppointmentSelectedOnItsDay) {
    item(kAnn, kMonday, QTime(9, 0), QTime(10, 0), 701);
    execSql(d(), "UPDATE Agenda SET Description = 'Knee rehab' WHERE DBkey = 701");
    item(kAnn, kMonday.addDays(2), QTime(14, 0), QTime(15, 0), 702);
    execSql(d(), "UPDATE Agenda SET Description = 'Shoulder check' WHERE DBkey = 702");
    page->GoToAgendaDate(kMonday);
    // Registered before the button is clicked, because the search form is modal and the click
    // returns only once the form is closed.
    whenShown<TfrmSearchAgItem>([](TfrmSearchAgItem& f) {
        f.dtFrom->setDate(kMonday);
        // The range covers both appointments, so only the keyword tells them apart. It is in lower
        // case while the stored text has a capital, so the search must ignore case on both
        // engines.
        f.dtUntil->setDate(kMonday.addDays(6));
        f.edKeyWord->setText("shoulder");
        f.bbSearch->click();
        f.bbSelect->click();
    });
    page->sbsearchitemClick();
    EXPECT_EQ(page->calendarDate(), kMonday.addDays(2));
    // Guards the index below: a negative number cast to size_t would point far past the end.
    ASSERT_GE(page->Planner->selectedItem(), 0);
    EXPECT_EQ(shown()[size_t(page->Planner->selectedItem())].key, "702");
    // Closed without a choice: the page stays where it is.
    whenShown<TfrmSearchAgItem>([](TfrmSearchAgItem& f) { f.bbClose->click(); });
    page->sbsearchitemClick();
    EXPECT_EQ(page->calendarDate(), kMonday.addDays(2));
}

TEST_P(AgendaPageTest, PreviousInTheFiveDayViewGoesBackAWeek) {
    page->GoToAgendaDate(QDate(2024, 3, 13));
    page->sb5daysClick();
    // 13 March is a Wednesday; the view goes back to its Monday.
    EXPECT_EQ(page->AgendaViewStart, kMonday);
    page->Planner->btPrev->click();
    // Previous moves the chosen date by seven days, from the 13th to the 6th, and the start of the
    // view follows to Monday the 4th. In the day view below it moves by one day only.
    EXPECT_EQ(page->calendarDate(), QDate(2024, 3, 6));
    EXPECT_EQ(page->AgendaViewStart, QDate(2024, 3, 4));
    page->Planner->btNext->click();
    EXPECT_EQ(page->calendarDate(), QDate(2024, 3, 13));
    page->sb1dayClick();
    page->Planner->btPrev->click();
    EXPECT_EQ(page->calendarDate(), QDate(2024, 3, 12));
}

TEST_P(AgendaPageTest, TheAgendaWindowIsMadeOnceAndShownAgain) {
    TfrmAgenda* first = ShowAgendaWindow();
    EXPECT_EQ(first->windowTitle(), "Agenda");
    // Minimised so that the second call must both find the same window and bring it back to view.
    first->showMinimized();
    TfrmAgenda* second = ShowAgendaWindow();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isMinimized());
    // The window is kept between calls and does not belong to the fixture, so the test lets go of
    // it itself.
    resetAgendaWindow();
}

// The TEST_P cases above run only through this line, once for each engine.
VELDESK_INSTANTIATE_ENGINES(AgendaPageTest);

}  // namespace

// The page in the main window: the login's agenda user, loaded when the navigation bar shows the
// page, the planner commands enabled only then; a new appointment made from three selected slots
// through the item editor, a member booked on it from its menu; and agenda1's window.
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_item_form.h"
#include "app/desk_program.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "tests/support/desk_window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

// One continuous run in which each step builds on the one before: data and login, then the main
// window, the page, the editor, the booking and last the separate window. The asserts stop it
// where a later step would use a missing object.
TEST_F(DeskWindowTest, AnAppointmentIsMadeFromTheAgendaPageThroughTheEditorAndTakesAMember) {
    const QDate today = QDate::currentDate();
    insertRow(*data_, "Users", {{"Number", 1}, {"UserName", "ann"}, {"Name", "Ann"}, {"MinutesStep", 1}});
    insertRow(*data_, "Members", {{"Number", 40}, {"LastName", "Berg"}, {"Name", "Eva"}});
    // The fixed key 42 tells this row from the new one, whose key comes from the clock; the
    // queries below use it for that.
    insertRow(*data_, "Agenda", {{"UserID", 1}, {"Date", today}, {"StartTime", "15:00:00"}, {"EndTime", "16:00:00"},
                                 {"DBkey", 42}, {"Color", 0xFFFFFF}, {"FontColor", 0}, {"CaptionFontColor", 0}, {"TrackColor", 0}});
    logIn(1, 4, true);
    std::vector<int> boxes;
    recordBoxes(boxes);
    // Stands in for the member picker, which would otherwise wait for a choice; it picks the
    // member inserted above.
    data_->hooks().get<AgendaBookingPickers>().member = [](QWidget*) { return std::optional<int>(40); };
    TfrmMain& main = startMainWindow(0);
    program_->context().login.run(LoginMoment::EveryLogin);
    auto* page = main.page(pgAgenda)->findChild<TAgendaPage*>();
    ASSERT_NE(page, nullptr);
    // The reminder of the user's appointments runs from the start.
    auto* reminder = main.findChild<QObject*>(QStringLiteral("frmReminder"));
    ASSERT_NE(reminder, nullptr);
    EXPECT_TRUE(reminder->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    // The page exists but is not the active one yet, so its commands must be off; the same command
    // is checked again after the page is opened.
    EXPECT_FALSE(main.command("sbnewitem")->isEnabled());
    EXPECT_FALSE(main.command("btTasks")->isVisible());

    main.findChild<QAbstractButton*>("apagenda")->click();
    EXPECT_EQ(main.activePage(), pgAgenda);
    EXPECT_EQ(page->AgendaUser, 1);
    ASSERT_EQ(page->Planner->items().size(), 1u);
    EXPECT_EQ(page->Planner->items()[0].key, "42");
    EXPECT_TRUE(main.command("sbnewitem")->isEnabled());
    EXPECT_TRUE(main.command("btTasks")->isVisible());
    EXPECT_FALSE(main.command("sb1month")->isVisible());
    EXPECT_EQ(main.command("sbnewitem")->toolTip(), "New appointment");

    // Three slots chosen with the mouse, 08:00 to 08:45.
    TAgendaPlanner* planner = page->Planner;
    // Settles style and font before any coordinates are taken from the planner.
    planner->ensurePolished();
    const PlannerGeometry g = planner->geometry();
    const QPoint from = planner->slotCentre(0, g.slotOfTime(QTime(8, 0)));
    const QPoint to = planner->slotCentre(0, g.slotOfTime(QTime(8, 30)));
    QTest::mousePress(planner->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(planner->viewport(), to);
    QTest::mouseRelease(planner->viewport(), Qt::LeftButton, {}, to);
    // The difference counts steps, not slots: 2 means the three slots from 08:00, 08:15 and 08:30,
    // which end at 08:45.
    EXPECT_EQ(planner->selection().lastSlot - planner->selection().firstSlot, 2);

    // The editor: 10:00 to 11:00, reminded fifteen minutes before, saved.
    bool edited = false;
    // Queued before the command, since runCommand does not return while the editor is open; the
    // timer fires inside the editor's own event loop.
    QTimer::singleShot(0, &main, [&] {
        auto* editor = qobject_cast<TfrmAgendaItem*>(QApplication::activeModalWidget());
        // If no editor is open, edited stays false and the assert after the command fails the
        // test.
        if (!editor) return;
        // Nothing can be saved until something was changed; the times and the reminder set below
        // enable the button.
        EXPECT_FALSE(editor->bbSave->isEnabled());
        EXPECT_EQ(editor->speedStartTime->time(), QTime(8, 0));
        EXPECT_EQ(editor->speedEndTime->time(), QTime(8, 45));
        editor->speedStartTime->setTime(QTime(10, 0));
        editor->speedEndTime->setTime(QTime(11, 0));
        // Entry 1 is a quarter of an hour: a start at 10:00 gives the stored RemindTime 09:45.
        editor->cbReminder->setCurrentIndex(1);
        EXPECT_TRUE(editor->bbSave->isEnabled());
        editor->bbSave->click();
        edited = true;
    });
    main.runCommand("sbnewitem");
    ASSERT_TRUE(edited);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Agenda").toInt(), 2);
    const QVariant id = scalar(d(), "SELECT ID FROM Agenda WHERE DBkey <> 42");
    EXPECT_EQ(storedTime(scalar(d(), "SELECT StartTime FROM Agenda WHERE ID = ?", {id})), QTime(10, 0));
    EXPECT_EQ(storedTime(scalar(d(), "SELECT RemindTime FROM Agenda WHERE ID = ?", {id})), QTime(9, 45));
    EXPECT_EQ(scalar(d(), "SELECT Remind FROM Agenda WHERE ID = ?", {id}).toInt(), 1);

    // A member booked from the new item's menu; the item shows that it has participants.
    const QString key = scalar(d(), "SELECT DBkey FROM Agenda WHERE ID = ?", {id}).toString();
    // Looks the item up by key each time, because the booking reloads the planner and positions
    // may shift. Gives -1 when the item is not shown, which the asserts catch before the index is
    // used.
    const auto indexOf = [&] {
        for (size_t i = 0; i < planner->items().size(); ++i)
            if (planner->items()[i].key == key) return int(i);
        return -1;
    };
    ASSERT_GE(indexOf(), 0);
    const QPoint on = planner->itemRect(indexOf()).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, on, planner->viewport()->mapToGlobal(on));
    QApplication::sendEvent(planner->viewport(), &menu);
    // Closes the popup that the right click opened; the item stays selected, so the entry
    // triggered next still works on it.
    page->PopupItemColor->close();
    page->addmember->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ? AND PartType = 0 AND PartID = 40", {id}).toInt(), 1);
    ASSERT_GE(indexOf(), 0);
    EXPECT_EQ(planner->items()[indexOf()].image, kImageParticipants);

    main.runCommand("sb5days");
    EXPECT_EQ(page->agendaViewMode, AgendaViewMode::FiveDays);
    EXPECT_EQ(page->Planner->view().days(), 5);

    main.commands().run(QStringLiteral("agenda1"));
    TfrmAgenda* window = ShowAgendaWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Agenda");
    // Let go of here, while the database and the program of this test still exist.
    resetAgendaWindow();
}
