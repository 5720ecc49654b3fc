// The member search's outputs as the user works them under the offscreen platform: the export
// chosen in a save dialog that stays in the export folder, read back from the file (through
// QuaZip, and once through openpyxl), the open amounts shown while they are exported, the
// buttons only with right 5, and the printed list with its title read back from the PDF.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/table_report.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Clicks the search form's output buttons and compares what the user sees with the database, the
// exported file and the PDF. SetUp seeds two members and an export folder. The dialogs are modal,
// so a test arms its answer with saveAs() or whenShown() before the click, and the click returns
// once the dialog has closed. Message boxes are recorded in boxes_, where an empty list means the
// form had nothing to report.
class MemberListScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 1, true);
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Sex, City, IDMethod, ZipCode, Phone, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // Smith is inserted first and has the lower number, so a list that begins with Peeters was
        // really sorted by last name.
        execSql(d(), m, {4, "Bob", "Smith", 0, "Brugge", 1004, "8000", "050", 0});
        execSql(d(), m, {8, "Ann", "Peeters", 1, "Gent", 1008, "9000", "09", -12.5});  // owes 12.50 on her club card
        // 99 is neither member's true amount. An export of open amounts must turn it into 12.50
        // for member 8 and 0 for member 4, and any other outcome must leave it at 99.
        execSql(d(), "UPDATE Members SET Opened = 99");
        ws().ExportsearchPath = dir_.filePath("Export");
        QDir().mkpath(ws().ExportsearchPath);
        recordBoxes(boxes_);
    }
    // Answers the save dialog the next click opens with `name`, noting the folder it showed.
    void saveAs(const QString& name, std::function<void()> whileOpen = {}) {
        // The name and the callback are captured by value, because the handler runs later, after
        // saveAs() has returned.
        whenShown<QFileDialog>([this, name, whileOpen](QFileDialog& dialog) {
            dialogFolder_ = dialog.directory().absolutePath();
            // This runs while the dialog is still open, which lets a test look at the form behind
            // it before the answer is given.
            if (whileOpen) whileOpen();
            typeFileName(dialog, name);
            // QFileDialog declares accept() protected, so it is called by name through Qt's
            // meta-object system.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    }
    QString exported(const QString& name) const { return QDir(ws().ExportsearchPath).filePath(name); }

    QTemporaryDir dir_;
    std::vector<int> boxes_;
    QString dialogFolder_;
};

}  // namespace

TEST_F(MemberListScreenTest, ExportTheSearchAndReadTheFileBack) {
    TfrmSearch form(*data_, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.result().size(), 2);
    for (QPushButton* b : {form.bbExport, form.bbExpOp, form.bbPrint}) EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_FALSE(form.bbKRBExp->isVisible());  // no federation at this club

    // The grid's visible columns in their shown order: a column moved first is exported first.
    form.dxDBGrid1->horizontalHeader()->moveSection(form.dxDBGrid1->horizontalHeader()->visualIndex(scCity), 0);
    // The path typed points outside the export folder. The file must still land inside it, under
    // the same file name.
    saveAs(dir_.filePath("elsewhere.xlsx"));
    form.bbExport->click();
    EXPECT_EQ(dialogFolder_, QDir(ws().ExportsearchPath).absolutePath());
    EXPECT_TRUE(boxes_.empty());
    const QString path = exported("elsewhere.xlsx");
    ASSERT_TRUE(QFile::exists(path));

    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    // One title row and two members.
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<MemberListColumn> columns = form.exportColumns();
    ASSERT_EQ(rows[0].size(), columns.size());
    EXPECT_EQ(rows[0][0].value, GetCaption(50));
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(rows[0][i].value, columns[i].title);
        EXPECT_FALSE(form.dxDBGrid1->isColumnHidden(columns[i].column));
    }
    // These columns serve the program and are not shown in the grid, so they must not reach the
    // file either.
    for (int hidden : {scNumber, scOpened, scFedNo})
        EXPECT_TRUE(std::none_of(columns.begin(), columns.end(), [hidden](const MemberListColumn& c) { return c.column == hidden; }));
    // Finds a cell by its column instead of its position, since positions follow the grid's
    // layout. A column that was not exported gives a readable text, so the comparison fails
    // instead of reading a wrong cell.
    auto cell = [&](size_t row, int column) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].column == column) return rows[row][i].value;
        return QStringLiteral("(not exported)");
    };
    // In the grid's order: by last name.
    EXPECT_EQ(cell(1, scLastname), "Peeters");
    EXPECT_EQ(cell(1, scCity), "Gent");
    EXPECT_EQ(cell(1, scSex), GetCaption(11));
    EXPECT_EQ(cell(2, scLastname), "Smith");
    EXPECT_EQ(cell(2, scIDMethod), "1004");

    // The same file as another reader sees it.
    const OpenpyxlRead read = ReadWithOpenpyxl(path);
    // The skip comes last, so the checks above have already run on a machine without openpyxl.
    if (!read.installed) GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const QStringList& lines = read.rows;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(GetCaption(50) + "|")) << lines[0].toStdString();
    // The cells of a row are joined with "|". The city leads because its column was moved to the
    // front, followed by the id 1008 and the first name.
    EXPECT_TRUE(lines[1].startsWith("Gent|1008|Ann|")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("|Smith|")) << lines[2].toStdString();
}

TEST_F(MemberListScreenTest, TheOpenAmountsShowWhileTheyAreExported) {
    TfrmSearch form(*data_, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.dxDBGrid1->isColumnHidden(scOpened));
    bool shownInDialog = false;
    // The lambda refers to locals of this test. That holds because the dialog is answered within
    // the click below, while they still exist.
    saveAs("open", [&] { shownInDialog = !form.dxDBGrid1->isColumnHidden(scOpened); });
    form.bbExpOp->click();
    EXPECT_TRUE(shownInDialog);
    EXPECT_TRUE(form.dxDBGrid1->isColumnHidden(scOpened));
    EXPECT_TRUE(boxes_.empty());
    // Member 8 was seeded with an amount of -12.5, so she owes 12.50, which is 1250 cents.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Opened FROM Members WHERE Number = 8")), Money::fromCents(1250));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Opened FROM Members WHERE Number = 4")), Money());
    // The form's own rows carry the new amount too, without a new search.
    EXPECT_EQ(Money::fromVariant(form.result().value(form.result().rowOfNumber(8), scOpened)), Money::fromCents(1250));

    const std::vector<XlsxSheet> sheets = ReadXlsx(exported("open.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    // The title is taken from the grid's model and looked up in the first row, because the
    // column's place in the file depends on the layout.
    const QString title = form.dxDBGrid1->model()->headerData(scOpened, Qt::Horizontal).toString();
    int column = -1;
    for (size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i].value == title) column = int(i);
    // The index starts at -1. Going on without a match would turn it into a huge unsigned index
    // below.
    ASSERT_GE(column, 0);
    // The cell stores the bare number 12.5; the two decimals come from its format.
    EXPECT_EQ(rows[1][size_t(column)].value, "12.5");  // Peeters
    EXPECT_EQ(rows[1][size_t(column)].format, "0.00");
    EXPECT_EQ(rows[2][size_t(column)].value, "0");     // Smith owes nothing

    // A cancelled dialog stores nothing.
    execSql(d(), "UPDATE Members SET Opened = 99");
    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    form.bbExpOp->click();
    // A value still at 99 shows that the amounts are stored only after the dialog has been
    // accepted.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Opened FROM Members WHERE Number = 8")), Money::fromUnits(99));
}

TEST_F(MemberListScreenTest, WithoutRightFiveNoOutputIsOffered) {
    // The right is taken away before the form is made, so the form sees the user without it from
    // the start.
    CurrentUser().ManageItem = NoRightsString();
    TfrmSearch form(*data_, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QPushButton* b : {form.bbExport, form.bbKRBExp, form.bbExpOp, form.bbPrint}) EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
}

TEST_F(MemberListScreenTest, ThePrintedListCarriesTheTitleTyped) {
    TfrmSearch form(*data_, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString asked, previewed;
    whenShown<QInputDialog>([&](QInputDialog& ask) {
        asked = ask.windowTitle();
        // The preview opens during the same click, once the title has been accepted. Its handler
        // must therefore be armed here, before accept(); otherwise nothing would close the preview
        // and the click would not return.
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            previewed = preview.objectName();
            preview.reject();
        });
        ask.setTextValue("Federation list");
        ask.accept();
    });
    form.bbPrint->click();
    EXPECT_EQ(asked, GetCaption(1510));
    EXPECT_EQ(previewed, "TQRSearchRep");

    QTemporaryDir out;
    const QString pdf = out.filePath("list.pdf");
    // The same kind of report is written straight to a PDF, so its text can be checked without a
    // printer.
    ASSERT_TRUE(WriteTableReportPdf(form.listReport("Federation list"), pdf));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    // The words cover the title, some column headers and values of both members: 1008 belongs to
    // Peeters, Brugge and 050 to Smith.
    for (const QString& word : {QStringLiteral("Federation list"), GetCaption(334), GetCaption(335), GetCaption(3), GetCaption(49),
                                QStringLiteral("Peeters"), QStringLiteral("1008"), QStringLiteral("Brugge"), QStringLiteral("050")})
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();

    // A cancelled title prints nothing.
    previewed.clear();
    whenShown<QInputDialog>([](QInputDialog& ask) { ask.reject(); });
    form.bbPrint->click();
    EXPECT_TRUE(previewed.isEmpty());
}
