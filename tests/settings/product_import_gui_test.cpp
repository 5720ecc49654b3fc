// The product import from the Companies page: "Import products" of a supplier opens the form, a
// workbook written by our writer is read and imported under the progress window, the supplier's
// new products and the count message follow; a damaged file is told by number and imports nothing.
#include "core/base/spreadsheet.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "members/ui/company_page.h"
#include "settings/ui/product_import_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class ProductImportWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        recordBoxes(plans_);
    }
    void TearDown() override {
        TfrmImpProd::setFileChooser({});
        DeskWindowTest::TearDown();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Runs the form from the page's button with `file` chosen; the form's state when it was done.
    void importFromPage(const QString& file) {
        TfrmMain& main = startMainWindow(0);
        logIn(7, 7, true);
        ws().VAT = 21;  // the rate of new products without one (after the login read the settings)
        main.runCommand(QStringLiteral("Companies1"));
        TCompanyPage* page = main.findChild<TCompanyPage*>();
        ASSERT_TRUE(page);
        page->ShowCompany(3);
        auto* button = page->findChild<QPushButton*>(QStringLiteral("btImpProd"));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisibleTo(page));  // a supplier's button
        TfrmImpProd::setFileChooser([file](QWidget*) { return file; });
        whenShown<TfrmImpProd>([&](TfrmImpProd& form) {
            opened_ = true;
            EXPECT_EQ(form.windowTitle(), GetCaption(1164));
            EXPECT_TRUE(form.EdName->isReadOnly());
            EXPECT_FALSE(form.Gauge->isVisible());
            form.btLoad->click();
            shownName_ = form.EdName->text();
            result_ = form.lastResult();
            form.bbClose->click();
        });
        button->click();
    }
    std::vector<MessageBoxPlan> plans_;
    bool opened_ = false;
    QString shownName_;
    ProductImportResult result_;
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(ProductImportWindowTest, ASuppliersSheetIsImportedFromTheCompaniesPage) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name, Supplier) VALUES (3, 30, 'Acme', 'Acme', ?)", {true});
    const QString file = dir_.filePath(QStringLiteral("acme.xlsx"));
    Sheet s;
    s.name = QStringLiteral("Products");
    s.columns = {{QStringLiteral("PRODUCT_ID"), SheetCellKind::Text},
                 {QStringLiteral("PRODUCT_DESCRIPTION"), SheetCellKind::Text},
                 {QStringLiteral("PRODUCT_GROUP"), SheetCellKind::Text},
                 {QStringLiteral("SalesEX"), SheetCellKind::Text}};  // a price as text, as suppliers write them too
    s.rows = {{QStringLiteral("ab12"), QStringLiteral("Cola"), QStringLiteral("Drinks"), QStringLiteral("10.00")},
              {QStringLiteral("AB13"), QStringLiteral("Fanta"), QStringLiteral("drinks"), QStringLiteral("2,50")},
              {QStringLiteral("AB14"), QStringLiteral("Bad"), QStringLiteral("Drinks"), QStringLiteral("ten")}};
    ASSERT_TRUE(WriteXlsx(file, {s}));
    importFromPage(file);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(shownName_, file);
    EXPECT_EQ(result_.inserted, 2);
    ASSERT_EQ(result_.refused.size(), 1u);
    EXPECT_EQ(result_.refused[0].productId, QStringLiteral("AB14"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products WHERE Supplier = 3"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType"), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT PriceInclVAT FROM Products WHERE Code = 'ab12'").toDouble(), 12.10);
    ASSERT_FALSE(plans_.empty());
    EXPECT_EQ(plans_.back().number, 7207);
    EXPECT_TRUE(plans_.back().text.startsWith(QLatin1String("2 product rows were imported and 1 refused"))) << plans_.back().text.toStdString();
}

TEST_F(ProductImportWindowTest, ADamagedWorkbookIsToldByNumberAndImportsNothing) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name, Supplier) VALUES (3, 30, 'Acme', 'Acme', ?)", {true});
    const QString file = dir_.filePath(QStringLiteral("cut.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'));
    }
    importFromPage(file);
    ASSERT_TRUE(opened_);
    ASSERT_EQ(plans_.size(), 1u);
    EXPECT_EQ(plans_[0].number, 7204);
    EXPECT_TRUE(plans_[0].text.contains(file));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 0);
}
