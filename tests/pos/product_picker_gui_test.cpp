// The product chooser as the user works it: the lists narrow the grid, typing jumps in any case,
// OK hands back the product; the stock list prints what is listed with the total stock value,
// and the export writes the same rows to a spreadsheet.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "pos/ui/product_picker_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Each test starts from the same four seeded products and opens its own picker afterwards, so the
// expected lists follow from the rows in SetUp. The two helpers stand in for the user's eyes and
// hand: codes reads the grid's first column from top to bottom, choose picks an entry of a list.
class ProductPickerScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // The column name goes through the dialect's ident and is spliced in with arg, because an
        // identifier cannot be bound as a parameter.
        const QString type = data_->dialect().ident(QStringLiteral("Type"));
        execSql(d(), QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (1, 'Drinks'), (2, 'Snacks')").arg(type));
        execSql(d(), "INSERT INTO ArtBrands (ID, Name) VALUES (1, 'Fizz')");
        execSql(d(), "INSERT INTO Companies (Number, Company, Supplier) VALUES (5, 'Brewery', ?)", {true});
        struct P {
            int id;
            const char* code;
            const char* name;
            int type;
            QVariant brand, supplier;
            int stock;
            double pricePur;
            bool deleted;
        };
        // The rows are chosen so that the filters overlap: type 1 gives COLA and WATER, brand 1
        // gives COLA and CHIPS, supplier 5 gives COLA and WATER. COLA0 shares all three with COLA,
        // so only its Deleted flag keeps it out. WATER has no brand and CHIPS no supplier.
        for (const P& p : {P{1, "COLA", "Cola", 1, 1, 5, 10, 0.8, false}, P{2, "WATER", "Water", 1, QVariant(), 5, 4, 0.25, false},
                           P{3, "CHIPS", "Chips", 2, 1, QVariant(), 3, 0.5, false}, P{4, "COLA0", "Old cola", 1, 1, 5, 9, 1, true}})
            execSql(d(), QStringLiteral("INSERT INTO Products (ID, Code, Name, %1, ArtBrand, Supplier, Stock, PricePur, Price, PriceInclVAT, Deleted) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2.07, 2.50, ?)").arg(type),
                    {p.id, p.code, p.name, p.type, p.brand, p.supplier, p.stock, p.pricePur, p.deleted});
    }
    static QStringList codes(const TfrmselProd1& picker) {
        QStringList out;
        const QAbstractItemModel* m = picker.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. A text that is not in the list gives index -1, which clears the choice.
    static void choose(QComboBox* cb, const QString& text) {
        cb->setCurrentIndex(cb->findText(text));
        emit cb->activated(cb->currentIndex());
    }
};

}  // namespace

TEST_F(ProductPickerScreenTest, ListsNarrowTypingJumpsAndOkHandsBackTheProduct) {
    TfrmselProd1 picker(*data_, nullptr);
    EXPECT_EQ(codes(picker), (QStringList{"CHIPS", "COLA", "WATER"}));  // never the deleted one

    choose(picker.cbType, "Drinks");
    EXPECT_EQ(codes(picker), (QStringList{"COLA", "WATER"}));
    choose(picker.cbBrand, "Fizz");
    EXPECT_EQ(codes(picker), QStringList{"COLA"});
    picker.sbClearType->click();
    // Clearing one list leaves the others in force: the brand alone now lets CHIPS back in, while
    // WATER stays out for want of a brand.
    EXPECT_EQ(codes(picker), (QStringList{"CHIPS", "COLA"}));
    choose(picker.cbSupplier, "Brewery");
    EXPECT_EQ(codes(picker), QStringList{"COLA"});
    picker.sbClearBrand->click();
    picker.sbClearSupplier->click();
    EXPECT_EQ(codes(picker), (QStringList{"CHIPS", "COLA", "WATER"}));

    struct Case {
        const char* typed;
        int row;
    };
    // The rows are CHIPS 0, COLA 1, WATER 2. A text that starts no code goes to the next code in
    // order, so "d" gives WATER; "zzz", beyond the last code, ends on the last row, where "d" had
    // already put the selection. The blank before "chi" is ignored.
    for (const Case& c : {Case{"cola", 1}, Case{"co", 1}, Case{"d", 2}, Case{"zzz", 2}, Case{" chi", 0}}) {
        SCOPED_TRACE(c.typed);
        picker.edSearch->clear();
        QTest::keyClicks(picker.edSearch, QString::fromUtf8(c.typed));
        // A grid without a current row gives -1, which no case expects; otherwise the selected row
        // is compared.
        EXPECT_EQ(picker.DBGrid1->currentIndex().row() >= 0 ? picker.DBGrid1->selectionModel()->selectedRows().first().row() : -1, c.row);
    }
    // The last case left the selection on CHIPS, so COLA has to be found again before OK.
    picker.edSearch->clear();
    QTest::keyClicks(picker.edSearch, "cola");
    picker.bbOK->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.productId(), 1);
    EXPECT_EQ(picker.productName(), "Cola");
}

TEST_F(ProductPickerScreenTest, TheFlagsKeepTheListToAddOnsOrServices) {
    // COLA is given neither flag, so each filter has exactly one product to find.
    execSql(d(), "UPDATE Products SET AddOnGroup = ?, Service = ? WHERE ID = 2", {true, false});
    execSql(d(), "UPDATE Products SET AddOnGroup = ?, Service = ? WHERE ID = 3", {false, true});
    ProductPickerFilter addOns;
    addOns.addonGroupOnly = true;
    EXPECT_EQ(codes(TfrmselProd1(*data_, nullptr, addOns)), QStringList{"WATER"});
    ProductPickerFilter services;
    services.serviceOnly = true;
    services.type = 1;  // ignored: only the lists choose a type
    TfrmselProd1 picker(*data_, nullptr, services);
    // CHIPS is of type 2: had the type 1 of the filter been applied, this list would be empty.
    EXPECT_EQ(codes(picker), QStringList{"CHIPS"});
    choose(picker.cbType, "Drinks");
    // The flag stays in force when a type is chosen: the two drinks are there, but neither is a
    // service.
    EXPECT_TRUE(codes(picker).isEmpty());
}

TEST_F(ProductPickerScreenTest, TheStockListPrintsWhatIsListedWithItsTotal) {
    TfrmselProd1 picker(*data_, nullptr);
    choose(picker.cbType, "Drinks");
    const std::optional<TableReport> report = picker.stockList();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, GetCaption(1132));
    QStringList headers;
    // The order of these numbers is the order of the columns; the export has the same first and
    // last ones, 1093 and 1087.
    for (int caption : {1093, 143, 61, 149, 148, 150, 1087}) headers << GetCaption(caption);
    EXPECT_EQ(report->headers, headers);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("stock.pdf");
    ASSERT_TRUE(WriteTableReportPdf(*report, pdf));
    const QString text = PdfText(pdf);
    // Without this check, an unreadable page would pass the tests for absent words below.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    // 10 x 0.80 + 4 x 0.25 = 9.00; the snack and the deleted cola are not listed.
    for (const char* word : {"Stock list", "Code", "Product", "Stock value at purchase price", "COLA", "Water", "8.00", "1.00", "9.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    for (const char* word : {"CHIPS", "Old cola"}) EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << word;

    // An empty list prints nothing.
    choose(picker.cbType, "Snacks");
    // CHIPS is the only snack and has no supplier, so the two lists together leave no row.
    choose(picker.cbSupplier, "Brewery");
    EXPECT_TRUE(codes(picker).isEmpty());
    EXPECT_FALSE(picker.stockList());
}

TEST_F(ProductPickerScreenTest, TheExportWritesTheListedRowsToASpreadsheet) {
    TfrmselProd1 picker(*data_, nullptr);
    choose(picker.cbType, "Drinks");
    QTemporaryDir dir;
    const QString path = dir.filePath("products.xlsx");
    ASSERT_TRUE(picker.exportSpreadsheet(path));
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    // One heading row, then COLA and WATER.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].value, GetCaption(1093));
    EXPECT_EQ(rows[0][6].value, GetCaption(1087));
    QStringList first;
    for (const XlsxCell& c : rows[1]) first << c.value;
    // The cells hold plain numbers: 2.50 reads back as 2.5, and its two decimals come from the
    // cell format checked below. The last column is stock times purchase price, 10 x 0.80 = 8.
    EXPECT_EQ(first, (QStringList{"COLA", "Cola", "", "2.07", "2.5", "10", "8"}));
    EXPECT_EQ(rows[1][4].format, "0.00");
    EXPECT_EQ(rows[2][0].value, "WATER");

    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 1; });
    // The folder in this path does not exist, so the file cannot be written; the export reports
    // that with one message box and returns false instead of throwing.
    EXPECT_FALSE(picker.exportSpreadsheet(dir.filePath("no/such/folder.xlsx")));
    EXPECT_EQ(boxes, std::vector<int>{5323});
}
