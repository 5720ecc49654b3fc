// The reductions window of a member (from the acquirer list, the member chosen there): only his rows, in the order granted, under the titles with
// the reduction's percent sign; the export from the grid's pop-up writes the same rows to an .xlsx
// (read back as a spreadsheet program would), a cancelled file choice writes nothing, and a file
// that cannot be written is told.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"
#include "memberships/reduction_list.h"
#include "memberships/ui/reduction_list_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Opens the reductions window on stored rows, both directly and through the member page, and
// compares the grid with the spreadsheet it exports. The fixture gives member 12 two rows with one
// of member 13 between them, so a missing member filter would show at once. The direct tests
// replace the form's file question by a function, which lets the export run without a file dialog.
// The test through the main window has to register its handler for the form before the click that
// opens it.
class ReductionListTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Anna', 'Vries'), (13, 'Bo', 'Other')");
        const char* insert = "INSERT INTO Reductions (ClientID, Type, SubsOrderNo, Name, OrigPrice, Reduction, price, Date) "
                             "VALUES (?, 1, ?, ?, ?, ?, ?, ?)";
        execSql(d(), insert, {12, 7, "Yearly", 400.00, 12.5, 350.00, QDate(2026, 3, 5)});
        execSql(d(), insert, {13, 8, "Elsewhere", 100.00, 10.0, 90.00, QDate(2026, 3, 6)});
        execSql(d(), insert, {12, 9, "Monthly", 33.33, 100.0, 0.00, QDate(2026, 4, 1)});
    }
};

}  // namespace

TEST_F(ReductionListTest, TheMembersReductionsAreListedAndExported) {
    TfrmReduc form(*data_, 12);
    EXPECT_EQ(form.windowTitle(), "Vries");
    const QStringList titles{GetCaption(172), GetCaption(217), GetCaption(148), GetCaption(461) + "%", GetCaption(144)};
    // The counts are asserted before any item is read, because a QTableWidget returns a null
    // pointer for a header or cell that does not exist.
    ASSERT_EQ(form.dxDB->columnCount(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(form.dxDB->horizontalHeaderItem(c)->text(), titles[c]);
    ASSERT_EQ(form.dxDB->rowCount(), 2);
    EXPECT_EQ(form.dxDB->item(0, 1)->text(), "Yearly");
    EXPECT_EQ(form.dxDB->item(1, 1)->text(), "Monthly");

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("reductions.xlsx");
    int asked = 0;
    // An empty path stands for a cancelled choice; the counter proves that the export did ask, so
    // the absent file is not merely an action that never ran.
    form.askExportFile = [&] {
        ++asked;
        return QString();  // cancelled
    };
    form.Excel1->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(path));

    form.askExportFile = [&] { return path; };
    form.Excel1->trigger();
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    // One title row and the two rows of member 12.
    ASSERT_EQ(rows.size(), 3u);
    QStringList head;
    for (const XlsxCell& c : rows[0]) head << c.value;
    EXPECT_EQ(head, titles);
    QStringList first;
    for (const XlsxCell& c : rows[1]) first << c.value;
    // Cells hold raw values: the date is the day count from 30 December 1899, here 46086, and the
    // price is 400 without decimals. How they look is left to the cell formats checked below.
    EXPECT_EQ(first, (QStringList{QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5))), "Yearly", "400", "12.5", "350"}));
    EXPECT_EQ(rows[1][0].format, "yyyy-mm-dd");
    EXPECT_EQ(rows[1][2].format, "0.00");
    EXPECT_EQ(rows[2][1].value, "Monthly");
    EXPECT_EQ(rows[2][2].value, "33.33");

    // Boxes are recorded only from here on, so 5323 can come from nothing but the failing export.
    // The folders in its path do not exist, and creating the file does not create them.
    std::vector<int> boxes;
    recordBoxes(boxes);
    EXPECT_FALSE(form.exportTo(QDir(dir.path()).filePath("missing/folder/r.xlsx")));
    EXPECT_EQ(boxes, std::vector<int>{5323});
}

TEST_F(ReductionListTest, AMemberWithoutReductionsGetsAnEmptyList) {
    // Number 14 is in neither Members nor Reductions, so the form must also open when there is no
    // last name for its title.
    TfrmReduc none(*data_, 14);
    EXPECT_EQ(none.dxDB->rowCount(), 0);
    EXPECT_TRUE(GrantedReductions(*data_, 0).empty());
}

TEST_F(ReductionListTest, TheAcquirerListShowsTheReductionsOfTheMemberChosenThere) {
    execSql(d(), "UPDATE Members SET AcquiredBy = 12 WHERE Number = 13");
    logIn(3, 7, true);
    TfrmMain& main = startMainWindow(0);
    main.ShowMember(12);
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_TRUE(page);
    page->PageControl2->setCurrentWidget(page->tsAcquir);
    ASSERT_EQ(page->dbgAcquir->model()->rowCount(), 1);
    int seen = 0;
    // The title and the single row belong to member 13, although the page shows member 12: the
    // button has to pass on the member chosen in the list. Closing the form from inside the
    // handler lets the click below return.
    whenShown<TfrmReduc>([&](TfrmReduc& form) {
        ++seen;
        EXPECT_EQ(form.windowTitle(), "Other");
        ASSERT_EQ(form.rows().size(), 1u);
        EXPECT_EQ(form.rows()[0].Name, "Elsewhere");
        form.bbClose->click();
    });
    page->sbReduct->click();
    EXPECT_EQ(seen, 1);

    // Nobody brought in: the button opens nothing.
    execSql(d(), "UPDATE Members SET AcquiredBy = NULL");
    // The change was made straight in the table, so the page is moved to another member and back
    // to load the list of 12 again.
    main.ShowMember(13);
    main.ShowMember(12);
    page->PageControl2->setCurrentWidget(page->tsAcquir);
    ASSERT_EQ(page->dbgAcquir->model()->rowCount(), 0);
    page->sbReduct->click();
    EXPECT_EQ(seen, 1);
}
