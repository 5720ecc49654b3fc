// The agenda slot editor: "+client" books the current member on every slot of the item and
// lists him, a product added shows in the product grid, closing stores nothing, and Save with a
// participant writes the block box and description and leaves the item read-only.
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "reservations/agenda_rows.h"
#include "reservations/ui/agenda_item_dialog.h"
#include "resources/ui/coach_choice_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the agenda slot editor by its child widgets' object names and checks each step against
// both its grids and the database. Every test starts from the same saved item, two one-hour slots
// on resource 5, so a booking on the whole item shows as 2 rows in ReservDetails and one line in
// the grid. Participants, products and coaches are written as soon as they are added, while the
// block box and the description wait for Save. The editors share the fixture's member context,
// which decides whom "+client" books and which the quick search changes.
class AgendaItemDialog : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // Tomorrow keeps the 10:00 start ahead of the clock, whatever hour the tests run.
        day_ = QDate::currentDate().addDays(1);
        // The one-hour Tick matches the QTime(1, 0) given to SaveAgendaResItem below; 10:00 to
        // 12:00 in steps of one hour gives the two slots the tests count.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?)", {false, false});
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, PriceInclVat) VALUES (5, 1, 'Studio', 4, ?, 9)", {true});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) "
                     "VALUES (31, 'Bo', 'Vink', '0622', 0, 0, '1990-01-01', 0)");
        // Stock 3 is the starting point for the sale check: two mats sold leave 1.
        execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'Mat', 4.13, 5, 21, ?, 3)",
                {true});
        // A rental with Stock 0, so adding it has to be refused.
        execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Rental, Stock) "
                     "VALUES (8, 'Projector', 8.26, 10, 21, ?, ?, 0)",
                {true, true});
        // Number and ID differ on purpose of the lookup: the company picker hands back 41, the
        // Number, not 5.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Phone) VALUES (41, 5, 'Acme', '0201')");
        AgendaResItem it;
        it.resId = 5;
        it.capacity = 4;
        it.date = day_;
        it.start = QTime(10, 0);
        it.end = QTime(12, 0);
        it.dbKey = QStringLiteral("1");
        const AgendaSaveOutcome o = SaveAgendaResItem(*data_, it, AgendaSaveMode::Plain, QTime(1, 0), 1, QDateTime::currentDateTime());
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so
        // no test runs with item_ still 0.
        ASSERT_TRUE(o.saved());
        item_ = o.id;
        member_.setCurrent(31);
    }
    // Built anew on each call, because item_ is known only after SetUp. "Studio" comes back in the
    // window title and "Yoga" as the initial text of the description.
    AgendaItemRef ref() const { return {item_, day_, 5, QStringLiteral("Studio"), false, {QStringLiteral("Yoga")}}; }
    // Binds item_ to the query's placeholder, so the SQL passed in needs exactly one "?". Queries
    // without one go through scalar() directly.
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql), {item_}).toInt(); }

    QDate day_;
    int item_ = 0;
    // Editors get a pointer to this, so it has to outlive them; as a fixture member it does, since
    // they are locals of the test bodies.
    MemberContext member_;
};

}  // namespace

TEST_F(AgendaItemDialog, PlusClientAProductAndSave) {
    QList<int> boxes;
    // Box codes pile up in the list and each check compares the whole of it. An expected box must
    // be cleared before the next step, or a later check for {343} would meet {501, 343}.
    recordBoxes(boxes);
    TfrmResAgendaItem editor(*data_, &member_, ref());
    editor.show();
    // "Studio: " is exactly 8 characters. With the check on the ending, the middle of the title
    // stays unchecked.
    EXPECT_EQ(editor.windowTitle().left(8), "Studio: ");
    EXPECT_TRUE(editor.windowTitle().endsWith("10:00 - 12:00"));
    EXPECT_EQ(editor.findChild<QPlainTextEdit*>("Memo")->toPlainText(), "Yoga");
    EXPECT_FALSE(editor.findChild<QPushButton*>("bbSave")->isEnabled());
    EXPECT_EQ(editor.findChild<QLineEdit*>("edName")->text(), "Bo Vink");
    // isHidden() tells that the button itself is hidden, which isVisible() could not tell apart
    // from a hidden parent.
    for (const char* hidden : {"bbAddCli1", "bbAddGr1", "bbPlus1", "bbMinus1", "btDayVis1"})
        EXPECT_TRUE(editor.findChild<QPushButton*>(hidden)->isHidden()) << hidden;
    QStringList entries;
    // The list comparison pins the order of the menu entries as well as their names.
    for (QAction* a : editor.findChild<QMenu*>("PopupMenuAdd")->actions()) entries << a->objectName();
    EXPECT_EQ(entries, QStringList({"member1", "group1", "company1", "dayvisitor1", "prospect1"}));

    // "+client": the member on both slots of the item, listed once.
    QTest::mouseClick(editor.findChild<QToolButton*>("sbNewPart"), Qt::LeftButton, {}, QPoint(4, 4));
    // value(0) gives 0 on an empty list instead of failing, so the message can name the first
    // unexpected box safely.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    // DISTINCT counts slots rather than booking rows: two rows on one slot and none on the other
    // would give 1, not 2.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT D.AtomID) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                    "WHERE R.AgendaID = ? AND D.CliNum = 31"),
              2);
    auto* dbgMain = editor.findChild<QTableWidget*>("dbgMain");
    // Fatal on purpose: item(0, 0) is null in an empty table and the next line would dereference
    // it.
    ASSERT_EQ(dbgMain->rowCount(), 1);
    EXPECT_EQ(dbgMain->item(0, 0)->text(), "Vink Bo");
    // Taken from columnCount(), so the check holds for the last column however many come before
    // it.
    EXPECT_EQ(dbgMain->item(0, dbgMain->columnCount() - 1)->text(), "Member");
    EXPECT_TRUE(editor.findChild<QPushButton*>("bbSave")->isEnabled());
    EXPECT_TRUE(editor.findChild<QPushButton*>("bbPrint")->isHidden());  // not confirmed yet: no ticket
    // The line's pay key as in the booking dialog: without the register's payment screen, 501.
    QTest::mouseClick(editor.findChild<QPushButton*>("fcbPay"), Qt::LeftButton);
    EXPECT_EQ(boxes, QList<int>{501});
    boxes.clear();

    // A product from the panel's menu, then one more with "+".
    editor.pickers.product = [](bool serviceOnly) { return serviceOnly ? std::nullopt : std::optional<int>(7); };
    editor.findChild<QAction*>("addprod1")->trigger();
    auto* prod = editor.findChild<QTableWidget*>("DBGridProd");
    ASSERT_EQ(prod->rowCount(), 1);
    EXPECT_EQ(prod->item(0, 0)->text(), "Mat");
    EXPECT_EQ(prod->item(0, 1)->text(), "1");
    QTest::mouseClick(editor.findChild<QPushButton*>("AdvToolButton1"), Qt::LeftButton);
    EXPECT_EQ(prod->item(0, 1)->text(), "2");
    // 3 in stock less 2 on the item leaves 1, taken off before Save is pressed.
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = 7").toInt(), 1);
    // A rental with no unit free at this time is refused, the lines as they were.
    editor.pickers.product = [](bool) { return std::optional<int>(8); };
    editor.findChild<QAction*>("addprod1")->trigger();
    EXPECT_EQ(boxes, QList<int>{343});
    EXPECT_EQ(prod->rowCount(), 1);
    boxes.clear();
    // A company from the menu, on both slots too.
    editor.pickers.company = [] { return std::optional<int>(41); };
    editor.findChild<QAction*>("company1")->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ? AND D.CliType = 3"),
              2);
    // Four booking rows, two clients on two slots each, shown as two lines.
    EXPECT_EQ(dbgMain->rowCount(), 2);
    // The sale: 501 until the agenda's form is installed, then that form on this item.
    QTest::mouseClick(editor.findChild<QPushButton*>("btSales"), Qt::LeftButton);
    EXPECT_EQ(boxes, QList<int>{501});
    boxes.clear();
    int soldItem = 0;
    // Installed while the editor is already open, so the click below passes only if the hook is
    // looked up at click time.
    data_->hooks().get<AgendaSlotEditorHooks>().openSale = [&soldItem](QWidget*, TData&, int agendaId) { soldItem = agendaId; };
    QTest::mouseClick(editor.findChild<QPushButton*>("btSales"), Qt::LeftButton);
    EXPECT_EQ(soldItem, item_);

    // Save: the block box and the description stored, the item read-only with its participant.
    editor.findChild<QCheckBox*>("cbBlock")->click();
    editor.findChild<QPlainTextEdit*>("Memo")->setPlainText("Bring a mat");
    QTest::mouseClick(editor.findChild<QPushButton*>("bbSave"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_TRUE(editor.readOnlyAfterSave());
    EXPECT_TRUE(editor.reloadPlanner());
    // Save hides the window but the object lives on, which is why its two result flags can still
    // be read.
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(scalar(d(), "SELECT Blocked FROM ResAgenda WHERE ID = ?", {item_}).toBool());
    EXPECT_EQ(scalar(d(), "SELECT Description FROM ResAgenda WHERE ID = ?", {item_}).toString(), "Bring a mat");
}

TEST_F(AgendaItemDialog, ClosingStoresNothingAndDelTakesTheClientOffEverySlotAndItsWaitingList) {
    QList<int> boxes;
    // Answers Yes to every box, so the question before a removal lets it go through.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrYes; });
    {
        // The inner block destroys the editor before the last check, so a write made while closing
        // or destroying it would be noticed too.
        TfrmResAgendaItem editor(*data_, &member_, ref());
        editor.show();
        // Called directly because its button is hidden, as the first test checks.
        editor.bbAddCli1Click();
        // Makes the 0 after the removal mean something: both slots were booked first.
        ASSERT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ?"), 2);
        editor.findChild<QCheckBox*>("cbBlock")->click();
        QTest::mouseClick(editor.findChild<QPushButton*>("bbdel1"), Qt::LeftButton);
        EXPECT_EQ(boxes, QList<int>{5287});  // asked who is taken off
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ?"), 0);
        EXPECT_EQ(editor.findChild<QTableWidget*>("dbgMain")->rowCount(), 0);
        // The waiting list's "+": the member waits on both slots, "-" takes him off both.
        boxes.clear();
        // The point (4, 4) keeps the click in the top left corner, clear of the right edge where
        // Qt draws the arrow of a tool button that has a menu.
        QTest::mouseClick(editor.findChild<QToolButton*>("AdvToolButton3"), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList W JOIN Reservations R ON R.ID = W.AtomID WHERE R.AgendaID = ?"), 2);
        ASSERT_EQ(editor.findChild<QTableWidget*>("dbgWait")->rowCount(), 1);
        QTest::mouseClick(editor.findChild<QPushButton*>("bbDel4"), Qt::LeftButton);
        // Counts the whole table without the item filter, so a row left behind on any slot shows.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservWaitList").toInt(), 0);
        EXPECT_EQ(editor.findChild<QTableWidget*>("dbgWait")->rowCount(), 0);
        QTest::mouseClick(editor.findChild<QPushButton*>("bbClose"), Qt::LeftButton);
    }
    // The box was ticked but Save was not pressed, so the item must still be unblocked.
    EXPECT_FALSE(scalar(d(), "SELECT Blocked FROM ResAgenda WHERE ID = ?", {item_}).toBool());
}

TEST_F(AgendaItemDialog, PlusCoachAddsEachCoachOnceAndDelTakesHimOff) {
    QList<int> boxes;
    recordBoxes(boxes);
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?)", {true});
    // Working hours of 08:00 to 13:00 cover the item's 10:00 to 12:00 on the same day. The column
    // name is quoted because date is a keyword in SQL.
    execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, bAllowRes) VALUES (7, ?, '08:00:00', '13:00:00', ?)",
            {day_, true});
    // BookID 1 is the group that the Studio resource belongs to.
    execSql(d(), "INSERT INTO UserActivities (UserID, BookID) VALUES (7, 1)");
    TfrmResAgendaItem editor(*data_, &member_, ref());
    editor.show();
    auto* dbgpart = editor.findChild<QTableWidget*>("dbgpart");
    for (int round = 0; round < 2; ++round) {
        // Has to be set up before the click: the coach form is modal, so the click does not return
        // until the form is closed. Each round opens a new form and needs its own handler.
        whenShown<TfrmSelCoach>([](TfrmSelCoach& f) {
            // In the second round the list is empty, so nothing is selected and the select button
            // is pressed without a choice.
            if (f.DBGCoaches->rowCount() > 0) f.DBGCoaches->selectRow(0);
            f.bbSel->click();
        });
        QTest::mouseClick(editor.findChild<QPushButton*>("bbCoach"), Qt::LeftButton);
    }
    // The second time he is not offered again: one row, PartType 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ? AND PartType = 4 AND PartID = 7"), 1);
    ASSERT_EQ(dbgpart->rowCount(), 1);
    EXPECT_EQ(dbgpart->item(0, 0)->text(), "Ann");
    QTest::mouseClick(editor.findChild<QPushButton*>("bbDel2"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ?"), 0);
    EXPECT_EQ(dbgpart->rowCount(), 0);
    // True here without Save, since the coach changes were already written.
    EXPECT_TRUE(editor.reloadPlanner());
}


TEST_F(AgendaItemDialog, TheItemsPlacesTheWaitingMenuEnterAndTheExport) {
    QList<int> boxes;
    recordBoxes(boxes);
    // 4456, the number typed into the search box, is this member's IDMethod and not his Number,
    // 32.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, IDMethod) "
                 "VALUES (32, 'Cas', 'Mees', '0623', 0, 0, '1991-01-01', 0, 4456)");
    execSql(d(), "INSERT INTO prospects (Number, Name, Lastname, Phone) VALUES (51, 'Pia', 'Veld', '0302')");
    // The first slot's places stand for the item, not the resource's 4.
    execSql(d(), "UPDATE Reservations SET QtyMax = 1 WHERE AgendaID = ?", {item_});
    TfrmResAgendaItem editor(*data_, &member_, ref());
    editor.show();
    // Enter in the number box runs the quick search (btGo) and leaves the editor open.
    auto* number = editor.findChild<QLineEdit*>("edNumQsearch");
    number->setText("4456");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(member_.current(), 32);
    // In a QDialog, Return presses the default button unless the key is handled first, so an
    // editor still open shows the search took it.
    EXPECT_TRUE(editor.isVisible());
    // The search made member 32 current, so he is the one booked, filling the single place on each
    // slot.
    editor.bbAddCli1Click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    // prospect2 is offered and adds a participant, here refused: the item's one place is taken.
    QAction* prospect2 = editor.findChild<QAction*>("prospect2");
    ASSERT_NE(prospect2, nullptr);
    EXPECT_TRUE(prospect2->isVisible());
    editor.pickers.prospect = [] { return std::optional<int>(51); };
    prospect2->trigger();
    EXPECT_EQ(boxes, QList<int>{61});
    // Still the 2 rows of member 32: the refusal left no half booking of the prospect on either
    // slot.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ?"), 2);
    execSql(d(), "UPDATE Reservations SET QtyMax = 0 WHERE AgendaID = ?", {item_});
    // Excel1: the participants as the grid shows them.
    const QString file = QDir::temp().filePath(QStringLiteral("agenda_item_%1.xlsx").arg(QCoreApplication::applicationPid()));
    // Without this, a file left by an earlier run could satisfy the size check.
    QFile::remove(file);
    editor.askExportFile = [&file] { return file; };
    QAction* excel = editor.findChild<QAction*>("Excel1");
    ASSERT_NE(excel, nullptr);
    excel->trigger();
    // size() is 0 for a missing file, so this covers both that the file exists and that it has
    // content.
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    QFile::remove(file);
    // The arrow: the waiting member booked on both slots (the item's one place free again) and
    // off the waiting list.
    boxes.clear();
    member_.setCurrent(31);
    // Puts member 31 on the waiting list while member 32 still holds the place.
    editor.member2Click();
    ASSERT_EQ(editor.findChild<QTableWidget*>("dbgWait")->rowCount(), 1);
    execSql(d(), "DELETE FROM ReservDetails");
    // The booked count is stored apart from the detail rows, so deleting those by hand means
    // resetting it too; otherwise the slots would still count as taken.
    execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    QTest::mouseClick(editor.findChild<QPushButton*>("bbleft"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ? AND D.CliNum = 31"), 2);
    EXPECT_EQ(editor.findChild<QTableWidget*>("dbgWait")->rowCount(), 0);
    // Member 32's rows were deleted outside the editor. A grid that kept his line and added the
    // new one would show 2.
    EXPECT_EQ(editor.findChild<QTableWidget*>("dbgMain")->rowCount(), 1);
}

TEST_F(AgendaItemDialog, TakingACoachOffEnablesSave) {
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?)", {true});
    // Added before the editor opens, so the coach is part of the item as loaded and not a change
    // made in it.
    ASSERT_EQ(AddAgendaItemCoach(*data_, item_, 7), AgendaCoachAdd::Added);
    TfrmResAgendaItem editor(*data_, &member_, ref());
    editor.show();
    auto* save = editor.findChild<QPushButton*>("bbSave");
    EXPECT_FALSE(save->isEnabled());
    QTest::mouseClick(editor.findChild<QPushButton*>("bbDel2"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ?"), 0);
    // The item has no participants at all here, so the removal alone is what enables Save.
    EXPECT_TRUE(save->isEnabled());
}
