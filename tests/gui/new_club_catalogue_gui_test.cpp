// A new club sets up what it sells and sells it, from the main window as staff do it: a type
// and two products made on the maintenance screen, stock scanned in, both placed on the
// register's layout, and one of them sold for cash at the register.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/cash_layout_form.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cash_settings_form.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/product_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/register_payments.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

constexpr const char* kColaBarcode = "5449000000996";

// The product form on the screen's new product, filled in and saved.
void makeProduct(TfrmCashSettings& screen, const char* name, const char* barcode, const char* inclVat, const char* vat,
                 const char* countedStock = nullptr) {
    whenShown<TfrmEdProd>([=](TfrmEdProd& f) {
        ProductFields& p = *f.fields;
        QTest::keyClicks(p.DBEdName, name);
        QTest::keyClicks(p.DBEdBarcode, barcode);
        p.DBEdVat->clear();
        QTest::keyClicks(p.DBEdVat, vat);
        QTest::keyClicks(p.DBEdPriceInclVat, inclVat);
        emit p.DBEdPriceInclVat->editingFinished();
        if (countedStock) {
            p.cbIsCounted->setChecked(true);
            p.DBEdStock->clear();
            QTest::keyClicks(p.DBEdStock, countedStock);
        }
        f.bbSave->click();
    });
    screen.sbNewProd->click();
}

}  // namespace

TEST_F(DeskWindowTest, ANewClubMakesItsDrinksPlacesThemAndSellsACola) {
    logIn(3, 7);
    // A new club has no bookkeeping numbers yet: its products are saved without one (message 241,
    // Yes); nothing else asks.
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    startProgram();
    ws().Pos = 1;  // the program read the workstation's settings
    ws().MovementVis = true;  // the editor's stock page
    TfrmMain& main = program_->mainWindow();

    // The products command: the type, then Cola and Water through the product editor.
    bool made = false;
    whenShown<TfrmCashSettings>([&](TfrmCashSettings& screen) {
        whenShown<TfrmEdType>([](TfrmEdType& f) {
            QTest::keyClicks(f.DBEdName, "Drinks");
            f.bbSave->click();
        });
        screen.sbNewType->click();
        ASSERT_EQ(screen.dbgTypes->rowCount(), 1);
        makeProduct(screen, "Cola", kColaBarcode, "2.50", "21", "10");
        makeProduct(screen, "Water", "", "1.50", "9");
        ASSERT_EQ(screen.dbgProducts->rowCount(), 2);
        made = true;
        screen.bbClose->click();
    });
    main.runCommand("msSetProducts");
    ASSERT_TRUE(made);
    EXPECT_EQ(boxes, (std::vector<int>{241, 241}));
    QSqlQuery q = execSql(d(), "SELECT p.Name, p.Price, p.Vat, p.Stock, t.Name FROM Products p JOIN prodType t ON t.Type = p.Type ORDER BY p.Name");
    QStringList stored;
    while (q.next())
        stored << QStringLiteral("%1 %2 @%3 stock %4 in %5")
                      .arg(q.value(0).toString(), FormatMoney(Money::fromVariant(q.value(1))), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString());
    EXPECT_EQ(stored, (QStringList{"Cola " + FormatMoney(Money::fromCents(207)) + " @21 stock 10 in Drinks",
                                   "Water " + FormatMoney(Money::fromCents(138)) + " @9 stock  in Drinks"}));

    // The layout: Drinks on the first type key, then both drinks listed under it and placed.
    QStringList listed, placed;
    whenShown<TfrmCashLayout>([&](TfrmCashLayout& form) {
        ASSERT_EQ(form.sgList->rowCount(), 1);
        EXPECT_EQ(form.sgList->item(0, 1)->text(), "Drinks");
        form.sgList->setCurrentCell(0, 1);
        form.tpb[0]->click();
        form.sbSave->click();
        form.sbProducts->click();
        form.tpb[0]->click();
        for (int r = 0; r < form.sgList->rowCount(); ++r) listed << form.sgList->item(r, 1)->text();
        for (int key = 0; key < 2; ++key) {
            form.sgList->setCurrentCell(0, 1);
            form.shb[size_t(key)]->click();
            placed << form.shb[size_t(key)]->text();
        }
        form.sbSave->click();
        form.sbClose->click();
    });
    main.runCommand("msCRlayout");
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Cola", "Water"}));
    placed.sort();
    EXPECT_EQ(placed, (QStringList{"Cola", "Water"}));

    // The register, its session opened by the day's opening count: one Cola, 5.00 in cash.
    const int salesDay = OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    main.findChild<QToolButton*>("atbCashReg")->click();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    QPushButton* cola = nullptr;
    for (QPushButton* b : reg->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("shb")) && b->text() == "Cola" && b->isVisible()) cola = b;
    ASSERT_NE(cola, nullptr);
    QTest::mouseClick(cola, Qt::LeftButton);
    const CashPaid paid = payInCashAtRegister(*reg, QStringLiteral("5.00"));
    EXPECT_TRUE(paid.booked);
    EXPECT_EQ(paid.change, FormatMoney(Money::fromCents(250)));

    QSqlQuery lines = execSql(d(), "SELECT ProductName, PriceExclVAT, VAT, PriceInclVAT FROM OrdersList");
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.value(0).toString(), "Cola");
    EXPECT_EQ(Money::fromVariant(lines.value(1)), Money::fromCents(207));
    EXPECT_EQ(Money::fromVariant(lines.value(2)), Money::fromCents(43));
    EXPECT_EQ(Money::fromVariant(lines.value(3)), Money::fromCents(250));
    EXPECT_FALSE(lines.next());
    QSqlQuery rows = execSql(d(), "SELECT Type, AmountPaid, SalesDay FROM BookedPayments");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(rows.value(1)), Money::fromCents(250));
    EXPECT_EQ(rows.value(2).toInt(), salesDay);
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE Name = 'Cola'").toInt(), 9);
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
