// The handhelds' bills and tickets as the ESC/POS bytes their printers receive: the bill of an
// order with its given and change lines and the VAT summary by rate, the provisional bill, the
// kitchen ticket in the order the dishes were added, the table-order tickets of a table and of an
// order; a table line is marked only when the printer took the ticket.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "online/handheld_bills.h"
#include "online/handheld_tickets.h"
#include "pos/restaurant_tables.h"
#include "tests/support/golden_files.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

const QDateTime kNow(QDate(2026, 5, 4), QTime(19, 45));

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The printed lines of a job, without the printer's bold switches.
QStringList linesOf(QByteArray job) {
    job.replace(QByteArray("\x1b" "E\x01", 3), "").replace(QByteArray("\x1b" "E\x00", 3), "");
    return QString::fromLatin1(job).split(QLatin1Char('\n'));
}
// The first line holding `text`; -1 when none.
int lineWith(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    return -1;
}

class HandheldTicketsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        ws().TicketText1 = "Thank you";
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone, URL, CompanyVatNo) "
                     "VALUES (1, 'Sport Club', 'Main Street 1', '9000', 'Gent', '09 123', 'club.example', 'BE0123')");
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (4, 'w1', 'Wendy')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (300, 'Ann', 'Peeters', 55)");
        execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (2, 'Terrace', 7)");
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        settings_ = ws();
        settings_.KitchenPrinter = 1;
        settings_.TablePrinter = 2;
    }
    // An order of 7.50: wine 5.38 at 21 %, water 2.12 at 6 %, booked at 19:40.
    int order() {
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT, UserID, POS, PaymentMethod) "
                     "VALUES (41, 300, ?, 7.50, 4, 2, 1)",
                {kNow.date()});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VAT, VATproc, "
                     "Price, Dish) VALUES (41, 3, 'Wine', 1, 5.38, 4.45, 0.93, 21, 5.38, ?), "
                     "(41, 5, 'Water', 2, 2.12, 2.00, 0.12, 6, 1.06, ?), (41, 6, 'Steak', 1, 0, 0, 0, 6, 0, ?)",
                {false, false, true});
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, AmountInclVat, Date, BookTime, PaymentMethod) "
                     "VALUES (0, 41, 7.50, ?, ?, 1)",
                {kNow.date(), QTime(19, 40)});
        return 41;
    }
    int line(const char* name, bool dish, int course, bool printed = false) {
        NewTableLine l;
        l.productsNo = ++product_;
        l.productName = QString::fromLatin1(name);
        l.priceInclVat = m("4.00");
        l.vatPercent = 6;
        l.dish = dish;
        l.kitchenGroup = course;
        const int id = AddTableLine(*data_, table_, l);
        if (printed) execSql(d(), "UPDATE TableList SET Printed = ?, Printed1 = ? WHERE ID = ?", {true, true, id});
        return id;
    }
    int marked(const char* column) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND %1 = ?").arg(QLatin1String(column)),
                      {table_, true})
            .toInt();
    }
    int table_ = 0;
    int product_ = 0;
    WorkstationSettings settings_;
    RecordingHandheldPrinters printers_;
};

// 7.50 paid with 10.00: caption 408 with 10.00 and 785 with -2.50, each with caption 142; the VAT
// summary at 6 % (2.00, 0.12, 2.12) before 21 %; the member, the booking time, table and waiter.
TEST_P(HandheldTicketsTest, OrderBillShowsGivenChangeAndVatByRate) {
    if (!data_) return;
    HandheldOrderBill bill{order(), true, 55, 4, m("10.00"), 1, QStringLiteral("7 Terrace")};
    ASSERT_TRUE(PrintHandheldOrderBill(*data_, settings_, printers_, bill, kNow));
    const QList<QByteArray> jobs = printers_.jobsOf(HandheldPrinterKind::Ticket);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0], goldenFile("online/golden/handheld_order_bill.escpos", jobs[0]));

    const QStringList l = linesOf(jobs[0]);
    const QString cash = GetCaption(142);
    const int given = lineWith(l, GetCaption(408));
    const int change = lineWith(l, GetCaption(785));
    ASSERT_GE(given, 0);
    ASSERT_GE(change, 0);
    EXPECT_TRUE(l[given].contains("10.00 " + cash)) << l[given].toStdString();
    EXPECT_TRUE(l[change].contains("-2.50 " + cash)) << l[change].toStdString();
    EXPECT_EQ(change, given + 1);
    const int six = lineWith(l, "6.00");
    const int twentyOne = lineWith(l, "21.00");
    ASSERT_GE(six, 0);
    EXPECT_LT(six, twentyOne);
    EXPECT_EQ(l[six].simplified(), "2.00 6.00 0.12 2.12");
    EXPECT_EQ(l[twentyOne].simplified(), "4.45 21.00 0.93 5.38");
    EXPECT_GE(lineWith(l, "Ann Peeters"), 0);
    EXPECT_GE(lineWith(l, GetCaption(786) + ": 55"), 0);
    EXPECT_GE(lineWith(l, "19:40"), 0);
    EXPECT_GE(lineWith(l, "7 Terrace"), 0);
    EXPECT_GE(lineWith(l, "Wendy"), 0);
    EXPECT_LT(lineWith(l, "Wine"), lineWith(l, "Water"));
    EXPECT_GE(lineWith(l, GetCaption(212)), 0);
    EXPECT_LT(lineWith(l, GetCaption(212)), given);

    // Paid exactly (or by club card): neither line; without a member no member block.
    printers_.clear();
    bill.given = m("7.50");
    bill.hasMember = false;
    ASSERT_TRUE(PrintHandheldOrderBill(*data_, settings_, printers_, bill, kNow));
    const QStringList exact = linesOf(printers_.jobsOf(HandheldPrinterKind::Ticket).value(0));
    EXPECT_EQ(lineWith(exact, GetCaption(408)), -1);
    EXPECT_EQ(lineWith(exact, GetCaption(785)), -1);
    EXPECT_EQ(lineWith(exact, "Ann Peeters"), -1);
}

// A printer that is gone or does not take the bill: false, and nothing recorded.
TEST_P(HandheldTicketsTest, ABillWithoutItsPrinterIsNotPrinted) {
    if (!data_) return;
    const HandheldOrderBill bill{order(), false, 0, 4, {}, 1, {}};
    printers_.setMissing(HandheldPrinterKind::Ticket);
    EXPECT_FALSE(PrintHandheldOrderBill(*data_, settings_, printers_, bill, kNow));
    printers_.setMissing(HandheldPrinterKind::Ticket, false);
    printers_.setRefusing(true);
    EXPECT_FALSE(PrintHandheldOrderBill(*data_, settings_, printers_, bill, kNow));
    EXPECT_TRUE(printers_.jobs().empty());
    printers_.setRefusing(false);
    const HandheldOrderBill none{9999, false, 0, 4, {}, 1, {}};
    EXPECT_FALSE(PrintHandheldOrderBill(*data_, settings_, printers_, none, kNow));
    EXPECT_TRUE(printers_.jobs().empty());
}

// The provisional bill: its lines and total, no VAT summary, payment or change.
TEST_P(HandheldTicketsTest, RequestBillHasLinesAndTotalOnly) {
    if (!data_) return;
    execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, Vat) VALUES (12, 'Soup', 2.50, 21), (7, 'Water', 1.50, 6)");
    const int orderNo = WriteHandheldRequestOrder(*data_, {4, 2, 0, 0}, {{12, 2, m("5.00")}, {7, 1, m("1.50")}});
    ASSERT_TRUE(PrintHandheldRequestBill(*data_, settings_, printers_, orderNo, 4, "Terrace", kNow));
    const QList<QByteArray> jobs = printers_.jobsOf(HandheldPrinterKind::Ticket);
    ASSERT_EQ(jobs.size(), 1);
    QByteArray stable = jobs[0];
    // The sale date is today's: the golden file holds it as a
    // marker, and the blanks that pad it to its column as one (a date's text is not always as wide).
    stable.replace(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toLatin1(), "<today>");
    const qsizetype marker = stable.indexOf("<today>");
    if (marker >= 0) {
        qsizetype end = marker + 7;
        while (end < stable.size() && stable[end] == ' ') ++end;
        stable.replace(marker + 7, end - (marker + 7), " ");
    }
    EXPECT_EQ(stable, goldenFile("online/golden/handheld_request_bill.escpos", stable));
    const QStringList l = linesOf(jobs[0]);
    EXPECT_GE(lineWith(l, "6.50"), 0);
    EXPECT_GE(lineWith(l, "Terrace"), 0);
    EXPECT_EQ(lineWith(l, GetCaption(173)), -1);
    EXPECT_EQ(lineWith(l, GetCaption(212)), -1);
    EXPECT_EQ(lineWith(l, GetCaption(785)), -1);
}

// The dishes not yet printed in the order they were added, a course header wherever the course
// changes (so the aperitif shows twice), the drink and the printed dish left out; marked once.
TEST_P(HandheldTicketsTest, KitchenTicketKeepsTheOrderOfTheDishes) {
    if (!data_) return;
    line("Olives", true, 1, true);
    line("Cola", false, 0);
    line("Soup", true, 1);
    line("Steak", true, 3);
    line("Bread", true, 1);
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace", true, 55, kNow), 3);
    const QList<QByteArray> jobs = printers_.jobsOf(HandheldPrinterKind::Kitchen);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0], goldenFile("online/golden/handheld_kitchen_ticket.escpos", jobs[0]));
    const QStringList l = linesOf(jobs[0]);
    QStringList shown;
    for (const QString& s : l) {
        const QString t = s.simplified();
        for (const QString& w : {GetCaption(1106), GetCaption(1108), QString("Soup"), QString("Steak"), QString("Bread"),
                                 QString("Olives"), QString("Cola")})
            if (t == w || t.endsWith(QLatin1Char(' ') + w)) shown << w;
    }
    EXPECT_EQ(shown, (QStringList{GetCaption(1106), "Soup", GetCaption(1108), "Steak", GetCaption(1106), "Bread"}));
    EXPECT_GE(lineWith(l, "Ann Peeters"), 0);
    EXPECT_GE(lineWith(l, "7 Terrace"), 0);
    EXPECT_EQ(marked("Printed"), 4);
    EXPECT_EQ(marked("Printed1"), 1);
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace", false, 0, kNow), 0);
    EXPECT_EQ(printers_.jobsOf(HandheldPrinterKind::Kitchen).size(), 1);
}

// No kitchen printer, one that is gone or one that does not take the job: the dishes stay
// unmarked for the next ticket.
TEST_P(HandheldTicketsTest, KitchenDishesStayUnmarkedUntilAPrinterTakesThem) {
    if (!data_) return;
    line("Soup", true, 1);
    line("Steak", true, 3);
    WorkstationSettings none = settings_;
    none.KitchenPrinter = -1;
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, none, printers_, table_, "Wendy", "7 Terrace"), 0);
    printers_.setMissing(HandheldPrinterKind::Kitchen);
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace"), 0);
    printers_.setMissing(HandheldPrinterKind::Kitchen, false);
    printers_.setRefusing(true);
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace"), 0);
    EXPECT_EQ(marked("Printed"), 0);
    printers_.setRefusing(false);
    EXPECT_EQ(PrintHandheldKitchenTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace"), 2);
    EXPECT_EQ(marked("Printed"), 2);
}

// With NotKitchenOrder the bar's ticket of a table carries its drinks only and marks them; the
// dishes keep Printed1 unset. The ticket of an order prints twice alike and marks nothing.
TEST_P(HandheldTicketsTest, TableOrderTicketsOfATableAndOfAnOrder) {
    if (!data_) return;
    const int cola = line("Cola", false, 0);
    line("Soup", true, 1);
    settings_.NotKitchenOrder = true;
    EXPECT_EQ(PrintHandheldTableTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace", kNow), 1);
    const QList<QByteArray> bar = printers_.jobsOf(HandheldPrinterKind::Bar);
    ASSERT_EQ(bar.size(), 1);
    EXPECT_TRUE(bar[0].contains("Cola"));
    EXPECT_FALSE(bar[0].contains("Soup"));
    EXPECT_TRUE(bar[0].contains("7 Terrace"));
    EXPECT_EQ(scalar(d(), "SELECT ID FROM TableList WHERE Printed1 = ?", {true}).toInt(), cola);
    EXPECT_EQ(PrintHandheldTableTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace", kNow), 0);

    printers_.clear();
    const int orderNo = order();
    EXPECT_EQ(PrintHandheldOrderTickets(*data_, settings_, printers_, orderNo, "Wendy", "7 Terrace", 2, kNow), 2);
    const QList<QByteArray> copies = printers_.jobsOf(HandheldPrinterKind::Bar);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0], copies[1]);
    EXPECT_TRUE(copies[0].contains("Wine"));
    EXPECT_FALSE(copies[0].contains("Steak"));
    settings_.TablePrinter = -1;
    EXPECT_EQ(PrintHandheldOrderTickets(*data_, settings_, printers_, orderNo, "Wendy", "7 Terrace", 2, kNow), 0);
    EXPECT_EQ(PrintHandheldTableTicket(*data_, settings_, printers_, table_, "Wendy", "7 Terrace", kNow), 0);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(HandheldTicketsTest);
