// The restaurant's tickets on the workstation's printers: after a hand-over the kitchen printer
// (a serial line on a pseudo-terminal) gets the dishes and the bar's device file every new line;
// a course call goes to the bar for course 1, else to the kitchen, and nowhere at -1; a ticket
// that only reached the preview marks nothing.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/restaurant_tables.h"
#include "pos/ui/product_picker_form.h"
#include "pos/ui/restaurant_ticket_print.h"
#include "tests/support/device_simulators.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// The explicit length of 4 builds the array from exactly these bytes. waitForTickets counts how
// often they occur, so the tests rely on each kitchen ticket carrying them once.
const QByteArray kCut("\x1d\x56\x42\x03", 4);

// A file that can't be opened reads as empty, just like an empty one. A check that something is
// absent therefore needs a positive check on the same output beside it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Polls because serial output arrives after the print call has returned. It gives up after about 3
// seconds and returns whatever came, leaving the failure to the caller's expectations. The count
// covers everything received() holds, which is why the second kitchen ticket is awaited with 2.
QByteArray waitForTickets(const PtyRecorder& pty, int tickets) {
    QElapsedTimer t;
    t.start();
    while (pty.received().count(kCut) < tickets && t.elapsed() < 3000) QThread::msleep(5);
    return pty.received();
}

class RestaurantPrintersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a data module there is no table to insert and nothing to print. TearDown still
        // runs after this early return.
        if (!data_) return;
        execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (1, 'Window', 3)");
        // MAX(ID) finds the row just inserted, as nothing else adds tables in between.
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        bar_ = dir_.filePath("bar");
        QFile f(bar_);
        // Opening for writing creates the empty file, so the device path exists before the first
        // ticket. The handle closes when SetUp returns.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ws().KitchenPrinter = 1;
        // 0 is a usable printer number here; -1 is the value that turns a printer off.
        ws().TablePrinter = 0;
        ws().TablePrinterDevice = bar_;
        ws().NotKitchenOrder = false;
    }
    // The workstation settings outlive the fixture, while dir_ and its files go with it. Leaving
    // the paths set would point a later test at a device that no longer exists.
    void TearDown() override {
        ws().KitchenPrinterDevice.clear();
        ws().TablePrinterDevice.clear();
        ws().KitchenPrinter = ws().TablePrinter = -1;
        DataTest::TearDown();
    }
    void add(const char* name, bool dish, int course) {
        NewTableLine l;
        l.productName = QString::fromLatin1(name);
        l.amount = 1;
        l.priceInclVat = Money::fromString("4.00");
        l.vatPercent = 6;
        l.dish = dish;
        l.kitchenGroup = course;
        AddTableLine(*data_, table_, l);
    }
    // A column name can't be bound as a parameter, so it is spliced into the text; pass literals
    // only. The count runs over the whole of TableList, which is enough while a test fills one
    // table.
    int marked(const char* column) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM TableList WHERE %1 = ?").arg(QLatin1String(column)), {true}).toInt();
    }
    QTemporaryDir dir_;
    QString bar_;
    int table_ = 0;
};

TEST_P(RestaurantPrintersTest, HandOverSendsDishesToTheKitchenAndEveryLineToTheBar) {
    PtyRecorder kitchen;
    ASSERT_TRUE(kitchen.ok());
    ws().COM2 = kitchen.device();
    // The device is named indirectly: this setting says COM2, and the COM2 setting holds the
    // pseudo-terminal's path.
    ws().KitchenPrinterDevice = QStringLiteral("COM2");
    add("Soup", true, 1);
    add("Beer", false, 0);
    const TableTicketsPrinted p = PrintTableTicketsAfterHandOver(*data_, table_, "Marc");
    EXPECT_EQ(p.kitchenLines, 1);
    EXPECT_EQ(p.tableOrderLines, 2);
    // The wait comes before the check that Beer is absent, which would pass on output that has not
    // arrived yet.
    const QByteArray k = waitForTickets(kitchen, 1);
    EXPECT_TRUE(k.contains("Soup"));
    EXPECT_FALSE(k.contains("Beer"));
    EXPECT_TRUE(k.contains("3 Window"));
    const QByteArray b = readAll(bar_);
    EXPECT_TRUE(b.contains("Soup"));
    EXPECT_TRUE(b.contains("Beer"));
    // Each destination has its own mark: Printed for the kitchen, set on the Soup alone, and
    // Printed1 for the bar, set on both lines.
    EXPECT_EQ(marked("Printed"), 1);
    EXPECT_EQ(marked("Printed1"), 2);
    // Nothing new: nothing printed again.
    const TableTicketsPrinted again = PrintTableTicketsAfterHandOver(*data_, table_, "Marc");
    EXPECT_EQ(again.kitchenLines + again.tableOrderLines, 0);
    EXPECT_EQ(readAll(bar_).size(), b.size());

    // Course 1 is called at the bar, course 3 in the kitchen; at -1 nowhere.
    EXPECT_TRUE(PrintNextCourseTicket(1, "Marc", "3 Window", "Drinks may follow"));
    EXPECT_TRUE(readAll(bar_).contains("Drinks may follow"));
    EXPECT_TRUE(PrintNextCourseTicket(3, "Marc", "3 Window", "Dessert may follow"));
    EXPECT_TRUE(waitForTickets(kitchen, 2).contains("Dessert may follow"));
    // Read only after the kitchen ticket has arrived, so the call has certainly gone out by now.
    EXPECT_FALSE(readAll(bar_).contains("Dessert may follow"));
    ws().TablePrinter = -1;
    const qsizetype before = readAll(bar_).size();
    EXPECT_FALSE(PrintNextCourseTicket(1, "Marc", "3 Window", "Drinks again"));
    add("Wine", false, 0);
    EXPECT_EQ(PrintTableTicketsAfterHandOver(*data_, table_, "Marc").tableOrderLines, 0);
    EXPECT_EQ(readAll(bar_).size(), before);
    // The Wine stays unmarked, so the count is still the 2 of Soup and Beer.
    EXPECT_EQ(marked("Printed1"), 2);
}

// Without a device and without any page printer the kitchen ticket opens in the preview, and its
// dishes stay unmarked for the next ticket.
TEST_P(RestaurantPrintersTest, APreviewMarksNothing) {
    // With a page printer present the ticket would have somewhere to go and no preview would open.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a page printer is set up here";
    add("Soup", true, 1);
    QString shown;
    // Must be set up before the print call, because the preview opens and closes while that call
    // runs and shown is filled then.
    closeNextPreview(shown);
    EXPECT_EQ(PrintKitchenTicketOfTable(*data_, table_, "Marc"), 0);
    EXPECT_EQ(shown, "ticketPreview");
    EXPECT_EQ(marked("Printed"), 0);
}

// A plain sale's order lines: the dishes to the kitchen with their course unnamed, the drinks to
// the bar, as the workstation's settings ask.
TEST_P(RestaurantPrintersTest, PlainSaleSendsItsDishesAndDrinksWhenTheWorkstationPrintsThem) {
    execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate) VALUES (40, ?)", {QDate::currentDate()});
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, Dish, KitchenGroup, PriceInclVAT) VALUES "
                 "(40, 'Burger', 2, ?, 2, 17), (40, 'Lemonade', 1, ?, 0, 3)",
            {true, false});
    const QString kitchen = dir_.filePath("kitchen");
    {
        QFile f(kitchen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ws().KitchenPrinterDevice = kitchen;
    EXPECT_EQ(PrintSaleKitchenTickets(*data_, 40, "Marc"), 0);  // PrintOrderTicket off
    ws().PrintOrderTicket = ws().PrintDishes = ws().TableOrderTicket = true;
    EXPECT_EQ(PrintSaleKitchenTickets(*data_, 40, "Marc"), 2);
    const QByteArray k = readAll(kitchen);
    EXPECT_TRUE(k.contains("2") && k.contains("Burger"));
    EXPECT_FALSE(k.contains("Lemonade"));
    // The caption must be missing even though the Burger has KitchenGroup 2.
    EXPECT_FALSE(k.contains(GetCaption(1107).toLatin1()));
    EXPECT_TRUE(readAll(bar_).contains("Lemonade"));
    // Overrules the three ticket settings, which are still on.
    ws().PrintKitchInTablesOnly = true;
    EXPECT_EQ(PrintSaleKitchenTickets(*data_, 40, "Marc"), 0);
    // TearDown does not reset these four, so they are switched off here for the tests that follow.
    ws().PrintOrderTicket = ws().PrintDishes = ws().TableOrderTicket = ws().PrintKitchInTablesOnly = false;
}

// The product picker's open-tables key previews the products on open tables.
TEST_P(RestaurantPrintersTest, ProductPickerPreviewsTheProductsOnOpenTables) {
    add("Soup", true, 1);
    TfrmselProd1 picker(*data_, nullptr);
    QString shown;
    closeNextPreview(shown);
    // click() runs the key's handler before it returns, so shown is already filled on the next
    // line.
    picker.bbTables->click();
    EXPECT_EQ(shown, "ticketPreview");
}

// Needs no database, only a local settings object. In order, the cases have everything on, order
// tickets off (stops both), dishes off (bar only), table orders off (kitchen only), tables only
// (stops both), and both printers at -1 (stops both).
TEST(RestaurantPrinters, SaleTicketsDueFollowTheSettings) {
    struct Case {
        bool order, dishes, tableOrder, tablesOnly;
        int kitchenPrinter, tablePrinter;
        bool kitchen, bar;
    };
    for (const Case c : {Case{true, true, true, false, 1, 0, true, true}, Case{false, true, true, false, 1, 0, false, false},
                         Case{true, false, true, false, 1, 0, false, true}, Case{true, true, false, false, 1, 0, true, false},
                         Case{true, true, true, true, 1, 0, false, false}, Case{true, true, true, false, -1, -1, false, false}}) {
        WorkstationSettings s;
        s.PrintOrderTicket = c.order;
        s.PrintDishes = c.dishes;
        s.TableOrderTicket = c.tableOrder;
        s.PrintKitchInTablesOnly = c.tablesOnly;
        s.KitchenPrinter = c.kitchenPrinter;
        s.TablePrinter = c.tablePrinter;
        const SaleRestaurantTickets due = SaleRestaurantTicketsDue(s);
        EXPECT_EQ(due.kitchen, c.kitchen);
        EXPECT_EQ(due.tableOrder, c.bar);
    }
}

// The TEST_P cases run only through this instantiation; the plain TEST above runs once without it.
VELDESK_INSTANTIATE_ENGINES(RestaurantPrintersTest);

}  // namespace
