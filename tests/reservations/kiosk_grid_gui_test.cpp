// The kiosk's booking list under the offscreen platform: its columns and their captions in the
// member's language, the columns the settings hide, the cells' colours, and a touch or Enter on a
// cell running its action, reloading the list and telling the kiosk.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "reservations/ui/kiosk_grid.h"
#include "resources/booking_lines.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QKeyEvent>
#include <QSignalSpy>

using namespace vd;
using namespace vd::test;

namespace {

// A fixed day: the slots, the time of loading and the grid's clock all use it, so whether a line
// may be confirmed does not depend on when the test runs.
const QDate kToday(2026, 3, 4);
constexpr int kMember = 41;

// Sets up one court and a session of a member whose language is Dutch. The tests add lines, build
// a grid over the real data with a recording confirm action, and compare what the grid shows with
// what calls_ holds.
class KioskGridWindow : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Squash')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, IsActivity, MaxQty) VALUES (11, 1, 'Court 3', ?, ?, 0)",
                {false, false});
        session_.memberNumber = kMember;
        session_.memberLanguage = 2;  // Dutch
    }
    // The slot's ID is made from the hour, 111 for 11:00 and 110 for 10:30, so a test can add one
    // line per hour and no more. The returned ID is that of the booking line, not of the slot.
    int addLine(QTime start, int extStatus = 0) {
        const int atom = 100 + start.hour();
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                     "VALUES (?, 11, ?, ?, ?, 4, 1, 0, 0)",
                {atom, kToday, start.toString("HH:mm:ss"), start.addSecs(3600).toString("HH:mm:ss")});
        return InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", 11}, {"resDate", kToday}, {"StartTime", start.toString("HH:mm:ss")},
                                          {"CliNum", kMember}, {"ExtStatus", extStatus}});
    }
    // A grid at 10:00 whose actions confirm for real in one statement and record the calls.
    std::unique_ptr<TKioskGrid> grid(const KioskListOptions& options) {
        auto g = std::make_unique<TKioskGrid>(*data_, session_);
        g->setOptions(options);
        g->setClock([] { return QDateTime(kToday, QTime(10, 0)); });
        KioskLineActions a;
        a.confirm = [this](TData& data, int id, const QDateTime&) {
            calls_ << id;
            // The action writes to the database and leaves the grid alone. A changed row therefore
            // shows that the grid has reloaded by itself.
            UpdateBookingLine(data, id, {{"ExtStatus", vsNOTSTARTED}});
            return KioskActionResult{true, 0};
        };
        g->setActions(a);
        g->load(QDateTime(kToday, QTime(10, 0)));
        return g;
    }

    KioskSession session_{};
    QList<int> calls_;
};

}  // namespace

TEST_F(KioskGridWindow, ColumnsInTheMembersLanguageAndTheSettingsColumns) {
    // Only two captions get fixed texts, one for a heading and one for a cell. The other headings
    // are compared with what the caption table yields for language 2.
    execSql(d(), "UPDATE Captions SET Dutch = 'Tijd' WHERE ID = 215");
    execSql(d(), "UPDATE Captions SET Dutch = 'Bevestig' WHERE ID = 699");
    // The captions were changed behind the text functions' back, so the texts are invalidated
    // before the grid asks for them.
    invalidateTexts();
    addLine({11, 0});
    KioskListOptions o;
    // At 10:00 a value of 2 lets the 11:00 line be confirmed. The next test uses 13:00 as the line
    // that is too far ahead.
    o.ConfInfront = 2;
    auto g = grid(o);
    EXPECT_EQ(g->objectName(), "dxDBGridReserv");
    ASSERT_EQ(g->columnCount(), 8);
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "Tijd");
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), GetCaptionNative(721, 2));
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), GetCaptionNative(589, 2));
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), "11:00");
    EXPECT_EQ(g->item(0, 1)->text(), "Squash");
    EXPECT_EQ(g->item(0, 2)->text(), "Court 3");
    EXPECT_EQ(g->item(0, int(KioskColumn::Action1))->text(), "Bevestig");
    EXPECT_EQ(g->item(0, int(KioskColumn::Action1))->background().color(), colorFromWindows(kKioskGreen));
    EXPECT_EQ(g->item(0, int(KioskColumn::Action1))->foreground().color(), colorFromWindows(kKioskLime));
    // Rows are 30 high on a screen lower than 700 and 50 otherwise. The expectation is worked out
    // from the grid's own screen, since its size depends on the platform the test runs on.
    const int height = g->screen()->geometry().height() < 700 ? 30 : 50;
    EXPECT_EQ(g->rowHeight(0), height);
    for (KioskColumn c : {KioskColumn::RoomStatus, KioskColumn::ExtStatus, KioskColumn::Action2, KioskColumn::Action3})
        EXPECT_FALSE(g->isColumnHidden(int(c))) << int(c);
    // Kept from before the change of options, because the widened column is measured against it
    // below.
    const int plainWidth = g->columnWidth(int(KioskColumn::Action1));

    o.NotShowVisitsAndStatus = true;
    o.ConfirmOnCliRes = true;
    // The options change on a loaded grid and take effect without another load. The two settings
    // together hide four columns, and the first action column doubles its width.
    g->setOptions(o);
    for (KioskColumn c : {KioskColumn::RoomStatus, KioskColumn::ExtStatus, KioskColumn::Action2, KioskColumn::Action3})
        EXPECT_TRUE(g->isColumnHidden(int(c))) << int(c);
    EXPECT_EQ(g->columnWidth(int(KioskColumn::Action1)), 2 * plainWidth);
}

TEST_F(KioskGridWindow, EnterOrATouchOnACellActsReloadsAndTellsTheKiosk) {
    const int open = addLine({11, 0});
    const int beyond = addLine({13, 0});  // beyond ConfInfront 2 at 10:00: an empty white cell
    KioskListOptions o;
    o.ConfInfront = 2;
    auto g = grid(o);
    QSignalSpy changed(g.get(), &TKioskGrid::changed);
    const int a1 = int(KioskColumn::Action1);
    // Rows follow the start times, 11:00 before 13:00. The cell numbers used below rest on this.
    ASSERT_EQ(g->rowOfLine(open), 0);
    ASSERT_EQ(g->rowOfLine(beyond), 1);
    EXPECT_TRUE(g->item(1, a1)->text().isEmpty());
    EXPECT_EQ(g->item(1, a1)->background().color(), colorFromWindows(kKioskWhite));

    // Enter on the empty cell: nothing.
    g->setFocus();
    g->setCurrentCell(1, a1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once and straight to the grid, so the checks may follow
    // directly and do not depend on which window is active.
    QApplication::sendEvent(g.get(), &enter);
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    // Space on the confirm cell: confirmed, the list shows the line confirmed.
    g->setCurrentCell(0, a1);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(g.get(), &space);
    EXPECT_EQ(calls_, QList<int>{open});
    EXPECT_EQ(changed.count(), 1);
    // The grid's own copy of the row has the new status, which it can have only from reading the
    // database again after the action.
    EXPECT_EQ(g->rows()[0].ExtStatus, vsNOTSTARTED);
    EXPECT_TRUE(g->item(0, a1)->text().isEmpty());
    // The reload keeps the current row, so a member working with the keys stays on his line.
    EXPECT_EQ(g->currentRow(), 0);

    // A touch on the now empty cell does nothing more.
    emit g->cellClicked(0, a1);
    EXPECT_EQ(calls_.size(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(KioskGridWindow, TheBookingPathConfirmsANewLineThroughTheList) {
    const int line = addLine({10, 30});
    KioskListOptions o;
    o.ConfInfront = 2;
    auto g = grid(o);
    // Here the line is named by its ID, not by a cell. The call runs the same confirm action as a
    // touch would and reports which action it was.
    EXPECT_EQ(g->actOnLine(line, KioskColumn::Action1).action, KioskCellAction::Confirm);
    EXPECT_EQ(calls_, QList<int>{line});
    // An ID that is not in the list gives a result that has not acted.
    EXPECT_FALSE(g->actOnLine(9999, KioskColumn::Action1).acted());
    g->clear();
    EXPECT_EQ(g->rowCount(), 0);
}
