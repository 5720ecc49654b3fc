// The management overview as a manager uses it: opened from the main window's executive-summary
// command, January 2008 chosen with only the visits ticked, previewed (printed from the preview
// to a PDF file) and exported, and the visits' figures found in both files.
#include "statistics/ui/overview_form.h"

#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/wait_for.h"
#include "tests/support/xlsx_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

class OverviewEndToEndTest : public DeskWindowTest {};

TEST_F(OverviewEndToEndTest, JanuarysVisitsArePreviewedAndExportedFromTheMainWindow) {
    // Three visits in January 2008 (a man of 34, a woman of 35, a man of 41), one in January 2007.
    const char* visit = "INSERT INTO Visits (ClientID, VisitDate, Age, Gender) VALUES (?, ?, ?, ?)";
    execSql(d(), visit, {1, QDate(2008, 1, 7), 34, 0});
    execSql(d(), visit, {2, QDate(2008, 1, 8), 35, 1});
    execSql(d(), visit, {3, QDate(2008, 1, 31), 41, 0});
    execSql(d(), visit, {4, QDate(2007, 1, 15), 50, 1});
    TfrmMain& main = startMainWindow(0);
    std::vector<int> boxes;
    recordBoxes(boxes);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("overview.pdf"), xlsx = dir.filePath("visits.xlsx");
    QString proposed, accepted;
    // The dialog proposes its name in the working folder: the test's own, so nothing is left in
    // the build's.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    bool opened = false;
    whenShown<TfrmOverRepSel>([&](TfrmOverRepSel& form) {
        opened = true;
        form.dxEd->setValue(2008);
        form.cbMonth->setCurrentIndex(0);
        for (int i = 0; i < form.cbItems->count(); ++i) form.cbItems->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
        QSignalSpy finished(&form, &TfrmOverRepSel::pressFinished);
        // The preview: its pages printed to a PDF file, then closed.
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            preview.findChild<QPrintPreviewWidget*>()->print();
            preview.reject();
        });
        form.btPrint->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
        // The workbook: the save dialog answered with a path.
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            proposed = dialog.selectedFiles().value(0);
            QObject::connect(&dialog, &QFileDialog::fileSelected, [&accepted](const QString& path) { accepted = path; });
            typeFileName(dialog, xlsx);
            QMetaObject::invokeMethod(&dialog, "accept");
        }, 3000);  // the dialog comes after the build, which a loaded machine makes slow
        form.btExcel->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msExecsummary"));
    ASSERT_TRUE(opened);

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(GetCaption(433))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2008 ") + GetCaption(706))) << text.toStdString();
    // Column 1: 3 visits, 2 by men, 1 by a woman, average age 36.7; column 2: 1 visit at 50.
    const QString totals = text.section(GetCaption(1669), 1, 1).section(QLatin1Char('\n'), 0, 0).simplified();
    EXPECT_EQ(totals, QStringLiteral("3 1 0")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("36.7"))) << text.toStdString();

    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(GetCaption(433) + QStringLiteral("_2008_") + GetCaption(706)))
        << proposed.toStdString();
    // No message: a workbook that was not written says why.
    EXPECT_EQ(boxes, std::vector<int>{});
    QDir::setCurrent(workingFolder);
    // The workbook is where the dialog was answered with.
    EXPECT_EQ(accepted, xlsx);
    const std::vector<XlsxSheet> book = ReadXlsx(accepted.isEmpty() ? xlsx : accepted);
    ASSERT_EQ(book.size(), 1u);
    bool found = false;
    for (const auto& row : book[0].rows)
        if (!row.empty() && row[0].value == GetCaption(1669)) {
            found = true;
            ASSERT_GE(row.size(), 4u);
            EXPECT_EQ(row[1].value, QStringLiteral("3"));
            EXPECT_EQ(row[3].value, QStringLiteral("1"));
        }
    EXPECT_TRUE(found);
}

}  // namespace
