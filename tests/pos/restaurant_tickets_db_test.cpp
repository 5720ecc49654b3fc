// The restaurant's tickets from a table's lines: the kitchen ticket by course and the bar's
// table-order ticket, as the bytes a device receives, each line sent once and marked only when the
// printer took the job; the next-course printer; the table bill with its 0.00 lines, VAT summary
// and split selection; the products on open tables and the X-state's sales per course.
#include "core/db/sql.h"
#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "platform/ticket_printer.h"
#include "pos/restaurant_tables.h"
#include "pos/restaurant_tickets.h"
#include "pos/ticket_receipts.h"
#include "pos/xz_data.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

const QDateTime kNow(QDate(2026, 5, 4), QTime(19, 45));

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

QStringList bandTexts(const TicketLayout& t, const char* name) {
    QStringList out;
    for (const TicketBand& b : t.bands)
        if (b.name == QLatin1String(name))
            for (const TicketLine& l : b.lines) out << l.text();
    return out;
}

class RestaurantTicketsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        ws().Pos = 2;
        ws().TicketText1 = "Enjoy";
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone, URL, CompanyVatNo) "
                     "VALUES (1, 'Sport Club', 'Main Street 1', '9000', 'Gent', '09 123', 'club.example', 'BE0123')");
        execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (2, 'Terrace', 7)");
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    }
    int line(const char* name, double qty, const char* total, double vat, bool dish, int course, const char* unit = nullptr) {
        NewTableLine l;
        l.productsNo = ++product_;
        l.productName = QString::fromLatin1(name);
        l.amount = qty;
        l.priceInclVat = m(total);
        if (unit) l.price = m(unit);
        l.vatPercent = vat;
        l.dish = dish;
        l.kitchenGroup = course;
        l.waiterId = 7;
        return AddTableLine(*data_, table_, l);
    }
    // Two dishes of course 3, one of course 1 and a drink.
    void order() {
        line("Tiramisu", 2, "13.00", 6, true, 3);
        line("Cola", 1, "2.50", 21, false, 0);
        line("Soup", 1, "5.50", 6, true, 1);
        line("Ice cream", 1, "4.00", 6, true, 3);
    }
    int marked(const char* column) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND %1 = ?").arg(QLatin1String(column)),
                      {table_, true})
            .toInt();
    }
    int table_ = 0;
    int product_ = 0;
};

// The device receives the golden bytes: the title, course 1's header and line, course 3's header
// and two lines, a rule after each course; the drink never. A second ticket sends nothing.
TEST_P(RestaurantTicketsTest, KitchenTicketReachesTheDeviceOnceByCourse) {
    order();
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    {
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DeviceTicketPrinter printer(device);
    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", EscPosTicketSink(printer), kNow), 3);
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, goldenFile("pos/golden/kitchen_ticket.escpos", bytes));
    EXPECT_EQ(marked("Printed"), 3);
    EXPECT_EQ(marked("Printed1"), 0);

    const QString rule(48, QLatin1Char('_'));
    const QString text = QString::fromLatin1(bytes);
    const qsizetype aperitif = text.indexOf(GetCaption(1106));
    const qsizetype soup = text.indexOf("Soup");
    const qsizetype mainDish = text.indexOf(GetCaption(1108));
    ASSERT_GT(aperitif, 0);
    EXPECT_LT(aperitif, soup);
    EXPECT_GT(text.indexOf(rule, soup), soup);
    EXPECT_LT(text.indexOf(rule, soup), mainDish);
    EXPECT_LT(mainDish, text.indexOf("Tiramisu"));
    EXPECT_LT(text.indexOf("Tiramisu"), text.indexOf("Ice cream"));
    EXPECT_GT(text.indexOf(rule, text.indexOf("Ice cream")), 0);
    EXPECT_EQ(text.indexOf("Cola"), -1);

    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", EscPosTicketSink(printer), kNow), 0);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().size(), bytes.size());

    // A dish added later goes out alone.
    line("Coffee cake", 1, "3.00", 6, true, 3);
    RecordingTicketPrinter more;
    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", EscPosTicketSink(more), kNow), 1);
    ASSERT_EQ(more.jobs.size(), 1);
    EXPECT_TRUE(more.jobs[0].contains("Coffee cake"));
    EXPECT_FALSE(more.jobs[0].contains("Tiramisu"));
}

// A printer that does not take the job (or a preview) leaves every line unmarked, so the next
// ticket still carries them.
TEST_P(RestaurantTicketsTest, ARefusedJobMarksNothing) {
    order();
    DeviceTicketPrinter missing(QStringLiteral("/nonexistent/lp9"));
    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", EscPosTicketSink(missing), kNow), 0);
    EXPECT_EQ(PrintTableOrderTicket(*data_, table_, "Marc", false, EscPosTicketSink(missing), kNow), 0);
    const TicketSink preview = [](const TicketLayout&) { return false; };
    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", preview, kNow), 0);
    // A printer that fails midway gives its lines back too.
    const TicketSink failing = [](const TicketLayout&) -> bool { throw std::runtime_error("paper jam"); };
    EXPECT_THROW(PrintTableOrderTicket(*data_, table_, "Marc", false, failing, kNow), std::runtime_error);
    EXPECT_EQ(marked("Printed"), 0);
    EXPECT_EQ(marked("Printed1"), 0);
    RecordingTicketPrinter printer;
    EXPECT_EQ(PrintTableKitchenTicket(*data_, table_, "Marc", EscPosTicketSink(printer), kNow), 3);
}

// Two desks printing one table's tickets at once (each after its own hand-over) send every line
// to the kitchen and to the bar once between them, whichever desk wins it.
TEST_P(RestaurantTicketsTest, TwoDesksPrintingOneTableSendEachLineOnce) {
    order();
    for (int round = 0; round < 3; ++round) {
        if (round > 0) line("Pasta", 1, "9.00", 6, true, 3 + round);
        QStringList kitchen[2], bar[2];
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // A printer that takes its time, so both desks read the table before either is done.
            const auto slow = [](QStringList& jobs) {
                return [&jobs](const TicketLayout& t) {
                    QThread::msleep(40);
                    jobs << t.textLines();
                    return true;
                };
            };
            PrintTableKitchenTicket(data, table_, "Marc", slow(kitchen[desk]), kNow);
            PrintTableOrderTicket(data, table_, "Marc", false, slow(bar[desk]), kNow);
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        const QStringList k = kitchen[0] + kitchen[1], b = bar[0] + bar[1];
        for (const char* dish : {"Tiramisu", "Soup", "Ice cream"}) {
            EXPECT_EQ(k.filter(dish).size(), round == 0 ? 1 : 0) << dish << round;
            EXPECT_EQ(b.filter(dish).size(), round == 0 ? 1 : 0) << dish << round;
        }
        EXPECT_EQ(k.filter("Pasta").size(), round == 0 ? 0 : 1) << round;
        EXPECT_EQ(b.filter("Cola").size(), round == 0 ? 1 : 0) << round;
    }
    EXPECT_EQ(marked("Printed"), 5);
    EXPECT_EQ(marked("Printed1"), 6);
}

// The table-order ticket: every new line, or only the drinks with NotKitchenOrder; each once.
TEST_P(RestaurantTicketsTest, TableOrderTicketCarriesDrinksAndDishesUnlessNotKitchenOrder) {
    struct Case {
        bool notKitchenOrder;
        int printed;
        bool dishes;
    };
    for (const Case c : {Case{false, 4, true}, Case{true, 1, false}}) {
        execSql(d(), "DELETE FROM TableList");
        order();
        RecordingTicketPrinter printer;
        EXPECT_EQ(PrintTableOrderTicket(*data_, table_, "Marc", c.notKitchenOrder, EscPosTicketSink(printer), kNow), c.printed);
        ASSERT_EQ(printer.jobs.size(), 1);
        EXPECT_TRUE(printer.jobs[0].contains("Cola"));
        EXPECT_EQ(printer.jobs[0].contains("Soup"), c.dishes);
        EXPECT_TRUE(printer.jobs[0].contains("7 Terrace"));
        EXPECT_EQ(marked("Printed1"), c.printed);
        EXPECT_EQ(marked("Printed"), 0);
        EXPECT_EQ(PrintTableOrderTicket(*data_, table_, "Marc", c.notKitchenOrder, EscPosTicketSink(printer), kNow), 0);
        EXPECT_EQ(printer.jobs.size(), 1);
    }
}

// A plain sale's order lines: every dish, courses without names, nothing marked (no table).
TEST(RestaurantTickets, SaleLinesPrintEveryDishWithoutCourseNames) {
    std::vector<TableLine> lines(3);
    for (TableLine& l : lines) l.amount = 1;
    lines[0].productName = "Soup";
    lines[0].dish = true;
    lines[0].kitchenGroup = 1;
    lines[0].printed = true;  // order lines carry no mark: never read
    lines[1].productName = "Cola";
    lines[2].productName = "Steak";
    lines[2].dish = true;
    lines[2].kitchenGroup = 2;
    const RestaurantTicket k = BuildKitchenTicket(lines, TicketLineSource::Sale, {"Marc", {}, kNow});
    const QStringList text = k.layout.textLines();
    EXPECT_TRUE(text.join('|').contains("Soup"));
    EXPECT_TRUE(text.join('|').contains("Steak"));
    EXPECT_FALSE(text.join('|').contains("Cola"));
    EXPECT_FALSE(text.contains(GetCaption(1106)));
    EXPECT_TRUE(k.lineIds.empty());
    const RestaurantTicket o = BuildTableOrderTicket(lines, TicketLineSource::Sale, true, {"Marc", {}, kNow});
    EXPECT_EQ(bandTexts(o.layout, "detail"), QStringList{"1 Cola"});
    EXPECT_TRUE(BuildKitchenTicket({lines[1]}, TicketLineSource::Sale, {}).layout.isEmpty());
}

TEST(RestaurantTickets, NextCourseGoesToTheBarForCourseOneElseTheKitchen) {
    struct Case {
        int course, kitchen, table, expected;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{2, 1, 0, 1}, Case{5, 1, 0, 1}, Case{1, 1, -1, -1}, Case{3, -1, 0, -1}})
        EXPECT_EQ(NextCoursePrinterIndex(c.course, c.kitchen, c.table), c.expected) << c.course;
    const TicketLayout t = BuildDishFollowTicket("Marc", "7 Terrace", "Main course may follow", kNow);
    const QStringList text = t.textLines();
    EXPECT_TRUE(text.contains(GetCaption(215) + " : 19:45"));
    EXPECT_TRUE(text.contains(GetCaption(216) + " : Marc"));
    EXPECT_TRUE(text.contains(GetCaption(347) + " : 7 Terrace"));
    EXPECT_TRUE(text.contains("Main course may follow"));
    EXPECT_DOUBLE_EQ(t.marginLeftMm, 10.0);
}

// The bill: a line without a price stays off it, the VAT summary groups every line of the
// table; a selection prints its quantities and amounts and no summary.
TEST_P(RestaurantTicketsTest, TableBillLeavesZeroLinesOffAndSummarisesAllLines) {
    const int soup = line("Soup", 2, "11.00", 6, true, 1, "5.50");
    line("Bread", 1, "0.00", 6, false, 0, "0.00");
    line("Wine", 1, "6.05", 21, false, 0, "6.05");
    TicketPayState pay;
    pay.open = true;
    pay.payLineNames = {"Cash"};
    pay.payLineAmounts = {"17.05"};
    TicketContext ctx;
    ctx.waiterName = "Marc";
    RecordingTicketPrinter printer;
    TableBillInput in;
    in.tableName = "Terrace";
    ASSERT_TRUE(PrintTableBill(*data_, table_, in, pay, ctx, EscPosTicketSink(printer)));
    const TicketLayout bill = BuildTableCheck(*data_, ReadTableLines(*data_, table_), in, pay, ctx);
    EXPECT_EQ(bandTexts(bill, "detail"), (QStringList{"2 Soup " + FormatMoney(m("5.50")) + " 11.00",
                                                     "1 Wine " + FormatMoney(m("6.05")) + " 6.05"}));
    EXPECT_TRUE(bandTexts(bill, "summary").contains(GetCaption(166) + " 17.05"));
    const QStringList vat = bandTexts(bill, "vat");
    ASSERT_EQ(vat.size(), 3);  // captions, 6 %, 21 %
    EXPECT_TRUE(vat[1].startsWith(FormatMoney(m("10.38")))) << vat[1].toStdString();
    EXPECT_TRUE(vat[2].startsWith(FormatMoney(m("5.00")))) << vat[2].toStdString();
    EXPECT_TRUE(bill.textLines().contains(GetCaption(347) + " : Terrace " + GetCaption(384) + " : Marc"));
    EXPECT_TRUE(bill.textLines().contains("Enjoy"));
    EXPECT_TRUE(printer.jobs.value(0).contains("Soup"));
    EXPECT_FALSE(printer.jobs.value(0).contains("Bread"));

    in.selection = true;
    in.selected = {{soup, 1, m("5.50")}};
    const TicketLayout part = BuildTableCheck(*data_, ReadTableLines(*data_, table_), in, pay, ctx);
    EXPECT_EQ(bandTexts(part, "detail"), QStringList{"1 Soup " + FormatMoney(m("5.50")) + " 5.50"});
    EXPECT_TRUE(bandTexts(part, "summary").contains(GetCaption(166) + " 5.50"));
    EXPECT_EQ(part.band("vat"), nullptr);

    // The payment screen's TableFlag prints the selection; a part without its amount is priced
    // at the line's unit price.
    PaymentScreen s;
    s.TableName = "Terrace";
    s.TableFlag = true;
    ReceiptSources src;
    src.tableId = table_;
    src.tableSelected = {{soup, 1, Money()}};
    RecordingTicketPrinter screenPrinter;
    EXPECT_EQ(PrintPaymentReceipt(*data_, s, src, 0, 1, EscPosTicketSink(screenPrinter)), 1);
    const QByteArray selected = screenPrinter.jobs.value(0);
    EXPECT_TRUE(selected.contains("5.50"));
    EXPECT_FALSE(selected.contains("11.00"));
    EXPECT_FALSE(selected.contains("Wine"));

    // Nothing with a price: no bill.
    in.selected.clear();
    EXPECT_TRUE(BuildTableCheck(*data_, ReadTableLines(*data_, table_), in, pay, ctx).isEmpty());
}

// The payment screen's PRINT key prints the table bill from the lines it was given (the table's
// lines are gone once paid).
TEST_P(RestaurantTicketsTest, PaymentReceiptOfATablePrintsItsBill) {
    line("Soup", 1, "5.50", 6, true, 1);
    PaymentScreen s;
    s.TableName = "Terrace";
    ReceiptSources src;
    src.tableLines = ReadTableLines(*data_, table_);
    execSql(d(), "DELETE FROM TableList");
    RecordingTicketPrinter printer;
    EXPECT_EQ(PrintPaymentReceipt(*data_, s, src, 0, 1, EscPosTicketSink(printer)), 1);
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(printer.jobs[0].contains("Soup"));
}

TEST_P(RestaurantTicketsTest, OpenTablesListSumsEveryTableByProduct) {
    execSql(d(), "INSERT INTO Products (ID, Name, Code, Barcode, PriceInclVAT) VALUES (1, 'Cola', 'C1', '5410', 2.5)");
    execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (3, 'Bar', 1)");
    const int other = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    NewTableLine cola;
    cola.productsNo = 1;
    cola.productName = "Cola";
    cola.amount = 2;
    cola.priceInclVat = m("5.00");
    cola.vatPercent = 21;
    AddTableLine(*data_, table_, cola);
    cola.amount = 3;
    cola.priceInclVat = m("7.50");
    AddTableLine(*data_, other, cola);
    product_ = 1;
    line("Apple pie", 1, "4.00", 6, true, 3);
    const TicketLayout t = BuildOpenTablesProductList(*data_);
    EXPECT_DOUBLE_EQ(t.pageWidthMm, kA4WidthMm);
    EXPECT_EQ(bandTexts(t, "title"), QStringList{GetCaption(1380)});
    EXPECT_EQ(bandTexts(t, "detail"), (QStringList{" Apple pie   1", "C1 Cola 5410 " + FormatMoney(m("2.50")) + " 5"}));
}

TEST(RestaurantTickets, KitchenGroupsSumTheCoursesOfThePointOfSale) {
    XZData x;
    auto row = [](int pos, int type, std::optional<int> group, const char* incl) {
        XZRow r;
        r.pos = pos;
        r.type = type;
        r.kitchenGroup = group;
        r.incl = m(incl);
        return r;
    };
    x.rows = {row(2, 0, 3, "8.00"), row(2, 0, 1, "5.50"), row(2, 0, 3, "4.00"), row(2, 0, 0, "2.50"),
              row(3, 0, 1, "9.00"), row(2, 5, std::nullopt, "12.00"), row(2, 0, 7, "1.00")};
    const TicketLayout t = BuildKitchenGroupsTicket(x, 2);
    EXPECT_EQ(bandTexts(t, "courses"), (QStringList{GetCaption(1106) + " 5.50", GetCaption(1108) + " 12.00", " 1.00"}));
    EXPECT_EQ(bandTexts(BuildKitchenGroupsTicket(x, 0), "courses").value(0), GetCaption(1106) + " 14.50");
    EXPECT_TRUE(BuildKitchenGroupsTicket(XZData{}, 2).isEmpty());
}

VELDESK_INSTANTIATE_ENGINES(RestaurantTicketsTest);

}  // namespace
