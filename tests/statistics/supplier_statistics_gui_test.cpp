// The supplier statistics from the Companies page: the supplier's button opens the period dialog
// for the company shown; Print previews the report, the export writes the workbook asked for
// (nothing when the save dialog is cancelled). The report read back from its PDF, the workbook
// from its cells: the title, the supplier and the period only in the report, a product's sums and
// the report's only there, every figure of the rows in both.
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/table_report.h"
#include "members/ui/company_page.h"
#include "statistics/supplier_statistics.h"
#include "statistics/ui/from_until_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"
#include "tests/support/xlsx_reader.h"

#include <QDateEdit>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class SupplierStatisticsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        recordBoxes(boxes_);
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Supplier) VALUES (10, 10, 'Acme Supplies', ?)", {true});
        execSql(d(), "INSERT INTO Products (ID, Name, Supplier) VALUES (1, 'Racket', 10), (2, 'Balls', 10)");
        execSql(d(), "INSERT INTO Invoices (ID, InvType, InvNoStr, InvCompany, RegDate) VALUES "
                     "(100, 2, '2026/001', 'Client A', ?), (101, 3, 'CN/001', 'Client B', ?)",
                {QDate(2026, 3, 1), QDate(2026, 3, 31)});
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdNo, ProdName, ProdType, Qty, PriceExclvatTot, VatTot, PriceInclVatTot) VALUES "
                     "(100, 1, 'Racket', 0, 2, 100, 21, 121), (100, 1, 'Racket', 0, 1, 50, 10.5, 60.5), "
                     "(100, 2, 'Balls', 0, 4, 8.26, 1.74, 10), (101, 1, 'Racket', 0, 1, -50, -10.5, -60.5)");
    }
    std::vector<MessageBoxPlan> boxes_;
};

QString shortDate(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

}  // namespace

TEST_F(SupplierStatisticsScreenTest, TheSuppliersButtonPreviewsTheReportAndExportsTheWorkbook) {
    TfrmMain& main = startMainWindow(0);
    main.runCommand(QStringLiteral("Companies1"));
    auto* page = main.findChild<TCompanyPage*>();
    ASSERT_TRUE(page);
    page->ShowCompany(10);
    ASSERT_TRUE(page->pnbtStatSupp->isVisibleTo(page));
    QTemporaryDir dir;
    const QString book = dir.filePath("supplier.xlsx");
    int seen = 0;
    QString previewed;
    whenShown<TfrmFromUntil>([&](TfrmFromUntil& form) {
        ++seen;
        EXPECT_FALSE(form.letterMode());
        EXPECT_EQ(form.supplier(), 10);
        EXPECT_EQ(form.windowTitle(), GetCaption(1171));
        EXPECT_TRUE(form.btExp->isVisibleTo(&form));
        form.dtpFrom->setDate(QDate(2026, 3, 1));
        form.dtpUntil->setDate(QDate(2026, 3, 31));
        closeNextPreview(previewed);
        form.PrintBtn->click();
        // A cancelled save dialog writes nothing.
        form.askExportPath = [] { return QString(); };
        form.btExp->click();
        EXPECT_FALSE(QFile::exists(book));
        form.askExportPath = [&book] { return book; };
        form.btExp->click();
        form.bbClose->click();
    });
    page->findChild<QPushButton*>("btStatSupp")->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(previewed, "QRSupplStat");
    EXPECT_TRUE(boxes_.empty());

    // The workbook: the headings and the rows, no title, product sums or report sums.
    const std::vector<XlsxSheet> sheets = ReadXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<QStringList> cells;
    for (const auto& row : sheets[0].rows) {
        QStringList l;
        for (const XlsxCell& c : row) l << c.value;
        while (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        cells.push_back(l);
    }
    const std::vector<QStringList> want = {
        {"Product", "Company", "Invoice", "Quantity", "Excl. VAT", "VAT", "Incl. VAT"},
        {"Racket"},
        {"", "Client A", "2026/001", "3", "150", "31.5", "181.5"},
        {"", "Client B", "CN/001", "-1", "-50", "-10.5", "-60.5"},
        {"Balls"},
        {"", "Client A", "2026/001", "4", "8.26", "1.74", "10"},
    };
    EXPECT_EQ(cells, want);
    EXPECT_EQ(sheets[0].rows[2][4].format, "0.00");
}

TEST_F(SupplierStatisticsScreenTest, TheReportPrintsTitlePeriodRowsAndSumsAndItsHeadingsWhenEmpty) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(WriteTableReportPdf(SupplierStatisticsReport(ReadSupplierStatistics(*data_, 10, QDate(2026, 3, 1), QDate(2026, 3, 31))), pdf));
    const QString text = PdfText(pdf);
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto lineWith = [&](const QString& what) {
        for (const QString& l : lines)
            if (l.simplified().contains(what)) return l.simplified();
        return QString();
    };
    for (const QString& expected : {GetCaption(1171), QStringLiteral("Acme Supplies"), GetCaption(114) + ":" + shortDate(QDate(2026, 3, 1)),
                                    GetCaption(115) + ":" + shortDate(QDate(2026, 3, 31))})
        EXPECT_FALSE(lineWith(expected).isEmpty()) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(lineWith("Product"), "Product Company Invoice Quantity Excl. VAT VAT Incl. VAT");
    // Each product under its name: its documents, then its sums (the racket's net quantity 2),
    // and at the end the report's sums (no quantity).
    const QStringList rows = {"Racket", "Client A 2026/001 3 150.00 31.50 181.50", "Client B CN/001 -1 -50.00 -10.50 -60.50",
                              "2 100.00 21.00 121.00", "Balls", "Client A 2026/001 4 8.26 1.74 10.00", "4 8.26 1.74 10.00",
                              "108.26 22.74 131.00"};
    int at = -1;
    for (const QString& row : rows) {
        int found = -1;
        for (int i = at + 1; i < int(lines.size()) && found < 0; ++i)
            if (lines[i].simplified() == row) found = i;
        EXPECT_GT(found, at) << row.toStdString() << " missing or out of order\n" << text.toStdString();
        at = std::max(at, found);
    }

    // No sales in the period: the headings, no rows.
    const QString empty = dir.filePath("empty.pdf");
    ASSERT_TRUE(WriteTableReportPdf(SupplierStatisticsReport(ReadSupplierStatistics(*data_, 10, QDate(2026, 3, 31), QDate(2026, 3, 1))), empty));
    const QString none = PdfText(empty);
    EXPECT_TRUE(none.simplified().contains("Product Company Invoice Quantity Excl. VAT VAT Incl. VAT")) << none.toStdString();
    EXPECT_FALSE(none.contains("Racket"));
    EXPECT_FALSE(none.contains("Client A"));
}
