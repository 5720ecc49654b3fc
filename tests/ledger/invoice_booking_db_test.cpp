// Booking a printed document: one booked payment per document, the sales order of its lines with
// the stock they take, the paid amount and status kept in step with the payments against it, and
// two desks printing one document at once.
#include "ledger/invoice_booking.h"
#include "ledger/invoice_payments.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Exercises the booking of printed documents and the upkeep of their paid amount on a real test
// database. A case inserts a document with document() and its lines with line(), calls the ledger
// functions under test, and reads the resulting tables back through count(), money() and stock().
// Two products exist beforehand: number 7 is counted and starts with 3 units, number 8 is not
// counted. Stock expectations are running totals within a test, so reordering its steps changes
// them. A payment row goes in through pays() before UpdateInvoicePaidAmount is called for it.
struct Doc {
    int invType = 2;
    // With type 2 the booking's PersNo is 1000000 plus the client number, so client 4 becomes
    // 1000004; with type 0 the number is stored as it is.
    int cliType = 0;
    int clientId = 42;
    // The defaults fit together: 121 including 21 VAT gives the 100 excluding VAT that the booking
    // is expected to hold.
    double amount = 121;
    double vat = 21;
    double paid = 0;
    int status = 0;
    int invYear = 0;
    int par1 = 0;
};

class InvoiceBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        // Bookings and orders are expected to carry this number as their Pos.
        ws().Pos = 3;
        // The IDs are set explicitly because the tests name products 7 and 8 directly.
        execSql(d(), "INSERT INTO Products (ID, Name, IsCounted, Stock) VALUES (7, 'Shirt', true, 3), (8, 'Drink', false, 0)");
    }
    // Inserts the document and takes the highest ID as its own, which holds because documents are
    // created one at a time. Sales person 9 and payment method 4 are fixed here and are expected
    // again on the booking and the order.
    int document(const Doc& doc) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, Amount, vat, AmountPaid, Status, "
                     "SalesPerson, PaymentMethod, InvYear, Par1) VALUES ('  7/2026', ?, ?, ?, ?, ?, ?, ?, ?, 9, 4, ?, ?)",
                {doc.invType, doc.cliType, doc.clientId, regDate_, doc.amount, doc.vat, doc.paid, doc.status, doc.invYear, doc.par1});
        return scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    }
    // Derives the VAT and the unit price from the totals: 2 units for 60.5 including and 50
    // excluding VAT store 10.5 VAT and 30.25 per unit. The quantity must not be 0, since it is a
    // divisor. A line starts as not sent to an order, and from names the document it was taken
    // over from, 0 for none.
    int line(int doc, int prodType, int prodNo, int qty, double incl, double excl, int from = 0) {
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty, PriceInclVatTot, PriceExclvatTot, VatTot, "
                     "VatPercent, PricePerUnitIncl, OrderNo, SentToOrder) VALUES (?, ?, ?, 'Line', ?, ?, ?, ?, 21, ?, ?, false)",
                {doc, prodType, prodNo, qty, incl, excl, incl - excl, incl / qty, from});
        return scalar(d(), "SELECT MAX(ID) FROM InvoiceList").toInt();
    }
    // Reads the first column of the first row as an int, so it serves for IDs, states and stock as
    // well as for real counts.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int stock(int product) { return count("SELECT Stock FROM Products WHERE ID = ?", {product}); }
    Money money(const char* sql, const QVariantList& params) { return Money::fromVariant(scalar(d(), sql, params)); }
    // Writes just the booked payment row and leaves the invoice untouched, so a test must still
    // call the ledger to bring the invoice's paid amount in step.
    void pays(int doc, double paid) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid, Invoice) VALUES (42, 0, 1, ?, ?, ?)",
                {paid, paid, doc});
    }
    // Registration and printing lie a week apart on purpose: the order must take the first date,
    // the booking and printdate the second, and a mix-up would show.
    QDate regDate_{2026, 3, 2};
    QDate today_{2026, 3, 9};
};

Money m(double v) { return Money::fromDouble(v); }

}  // namespace

// The second print finds the document booked and its lines already sent, so it has neither a
// booking nor an order to write and returns 0 for both.
TEST_P(InvoiceBookingTest, AnInvoicePrintedTwiceIsBookedOnceWithOneOrder) {
    const int doc = document({.paid = 20});
    // The two lines add up to the document's own 121 and 100, so the order, summed from lines, and
    // the booking, taken from the document, must show the same amounts.
    line(doc, 0, 7, 2, 60.5, 50);
    line(doc, 0, 8, 1, 60.5, 50);

    const InvoiceBooking first = BookInvoice(*data_, doc, 0, true, today_);
    ASSERT_GT(first.bookingId, 0);
    ASSERT_GT(first.orderNo, 0);
    // Printing again on a later day lets the date checks below tell whether the second print
    // overwrote anything.
    const InvoiceBooking again = BookInvoice(*data_, doc, 0, true, today_.addDays(1));
    EXPECT_EQ(again.bookingId, 0);
    EXPECT_EQ(again.orderNo, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);

    QSqlQuery b = execSql(d(), "SELECT Name, PersNo, \"date\", Type, SubsOrderNo, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                               "PaymentStatus, UserID, Pos, PaymentMethod, Invoice FROM BookedPayments");
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toString(), "  7/2026");
    EXPECT_EQ(b.value(1).toInt(), 42);
    EXPECT_EQ(b.value(2).toDate(), today_);
    EXPECT_EQ(b.value(4).toInt(), first.orderNo);  // the booking names its order
    EXPECT_EQ(Money::fromVariant(b.value(5)), m(100));
    EXPECT_EQ(Money::fromVariant(b.value(6)), m(21));
    EXPECT_EQ(Money::fromVariant(b.value(7)), m(121));
    EXPECT_EQ(Money::fromVariant(b.value(8)), m(20));
    // With 20 of 121 paid the booking is still open.
    EXPECT_EQ(b.value(9).toInt(), 0);
    EXPECT_EQ(b.value(10).toInt(), 9);
    EXPECT_EQ(b.value(11).toInt(), 3);
    EXPECT_EQ(b.value(12).toInt(), 4);
    EXPECT_EQ(b.value(13).toInt(), doc);
    // The link runs both ways: the booking holds the document's ID and the document holds the
    // booking's.
    EXPECT_EQ(count("SELECT BookID FROM Invoices WHERE ID = ?", {doc}), first.bookingId);
    // The day of the first print stays, although the document was printed again a day later.
    EXPECT_EQ(scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {doc}).toDate(), today_);

    QSqlQuery o = execSql(d(), "SELECT PersNo, Position, SaleDate, Booked, POS, UserID, PaymentMethod, InvNo, AmountExclVAT, AmountVAT, "
                               "AmountInclVAT FROM Orders");
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.value(0).toInt(), 42);
    EXPECT_EQ(o.value(1).toInt(), 0);  // 42 mod 21
    EXPECT_EQ(o.value(2).toDate(), regDate_);
    EXPECT_TRUE(o.value(3).toBool());
    EXPECT_EQ(o.value(4).toInt(), 3);
    EXPECT_EQ(o.value(5).toInt(), 9);
    EXPECT_EQ(o.value(6).toInt(), 4);
    EXPECT_EQ(o.value(7).toInt(), doc);
    EXPECT_EQ(Money::fromVariant(o.value(8)), m(100));
    EXPECT_EQ(Money::fromVariant(o.value(9)), m(21));
    EXPECT_EQ(Money::fromVariant(o.value(10)), m(121));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ?", {first.orderNo}), 2);
    // Having no unsent lines left is what keeps a later print from ordering them again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE SentToOrder = false"), 0);
    // 3 in stock less the 2 sold. Taking them a second time would have left 0.
    EXPECT_EQ(stock(7), 1);
}

// Lines may be added between prints. Each print makes an order of the lines not yet sent, while
// the booking is written by the first print alone.
TEST_P(InvoiceBookingTest, ACollectiveInvoicePrintedThreeTimesHasOneBookingAndThreeOrders) {
    // The document's amount stays at 121 throughout, so the order totals checked below can only
    // come from the lines.
    const int doc = document({.cliType = 2, .clientId = 4, .invYear = 2026});
    line(doc, 0, 8, 1, 12.1, 10);
    const InvoiceBooking first = BookInvoice(*data_, doc, 0, true, today_);
    line(doc, 0, 8, 2, 24.2, 20);
    line(doc, 0, 8, 1, 6.05, 5);
    const InvoiceBooking second = BookInvoice(*data_, doc, 0, true, today_);
    line(doc, 0, 8, 3, 36.3, 30);
    const InvoiceBooking third = BookInvoice(*data_, doc, 0, true, today_);

    EXPECT_GT(first.bookingId, 0);
    EXPECT_EQ(second.bookingId, 0);
    EXPECT_EQ(third.bookingId, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(count("SELECT PersNo FROM BookedPayments"), 1000004);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 3);
    // The second order holds both lines added after the first print: 24.2 + 6.05 = 30.25.
    const struct {
        int orderNo;
        int lines;
        double incl;
    } orders[] = {{first.orderNo, 1, 12.1}, {second.orderNo, 2, 30.25}, {third.orderNo, 1, 36.3}};
    for (const auto& o : orders) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ?", {o.orderNo}), o.lines) << o.orderNo;
        EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders WHERE OrderNo = ?", {o.orderNo}), m(o.incl)) << o.orderNo;
    }
}

// The steps share one stock of product 7, which goes 3, 3, 5, 0, so their order matters.
TEST_P(InvoiceBookingTest, WhichLinesGoToTheOrderAndWhatTheyTakeFromStock) {
    // A company's document with Par1 1 sends its product lines only.
    const int company = document({.cliType = 2, .clientId = 4, .par1 = 1});
    line(company, 0, 8, 1, 10, 8.26);
    const int inscriptionLine = line(company, 1, 55, 1, 100, 82.64);
    BookInvoice(*data_, company, 0, true, today_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 1);
    // The line left out must stay unsent, since marking it would claim an order it is not in.
    EXPECT_FALSE(scalar(d(), "SELECT SentToOrder FROM InvoiceList WHERE ID = ?", {inscriptionLine}).toBool());

    // An inscription line's number is no product's: the product of that number keeps its stock.
    const int member = document({});
    line(member, 1, 7, 1, 100, 82.64);
    BookInvoice(*data_, member, 1, true, today_);
    EXPECT_EQ(stock(7), 3);

    // A credit note gives the units back; an invoice never takes the stock below 0.
    const int credit = document({.invType = 3, .amount = -24.2, .vat = -4.2});
    // The quantity stays positive on a credit note and only the amounts are negative, yet the
    // stock must rise: 3 + 2 = 5.
    line(credit, 0, 7, 2, -24.2, -20);
    BookInvoice(*data_, credit, 0, true, today_);
    EXPECT_EQ(stock(7), 5);
    const int big = document({});
    // 9 units from a stock of 5 must end at 0, not at -4.
    line(big, 0, 7, 9, 108.9, 90);
    BookInvoice(*data_, big, 0, true, today_);
    EXPECT_EQ(stock(7), 0);

    // Without a booking to write the lines still go to an order, and nothing is booked.
    const int unbooked = document({});
    line(unbooked, 0, 8, 1, 10, 8.26);
    const InvoiceBooking b = BookInvoice(*data_, unbooked, 0, false, today_);
    EXPECT_EQ(b.bookingId, 0);
    EXPECT_GT(b.orderNo, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {unbooked}), 0);
    // The last document created has the highest ID, so 100 above it there is none, and booking it
    // must fail loudly instead of returning zeros.
    EXPECT_THROW(BookInvoice(*data_, unbooked + 100, 0, true, today_), DbError);
}

// The state is 1 once the payments reach the amount of 100, also when they pass it, and must fall
// back to 0 when a credit brings the sum below it again.
TEST_P(InvoiceBookingTest, PaidStateFollowsThePaymentsAgainstTheInvoice) {
    const struct {
        const char* what;
        std::vector<double> payments;
        double paid;
        int status;
    } cases[] = {
        {"60 and 40", {60, 40}, 100, 1},
        {"60 and 50", {60, 50}, 110, 1},
        {"60", {60}, 60, 0},
        {"a credit after paying", {60, 40, -40}, 60, 0},
    };
    for (const auto& c : cases) {
        // A fresh document for each case keeps the payments of one case out of the sums of the
        // next.
        const int doc = document({.amount = 100});
        for (double p : c.payments) {
            // The row has to exist before the update, because the paid amount is counted from the
            // booked payments.
            pays(doc, p);
            UpdateInvoicePaidAmount(*data_, doc, m(p));
        }
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {doc}), m(c.paid)) << c.what;
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), c.status) << c.what;
    }
}

// What is paid on a collective invoice fills its lines in order, and each line's part goes to
// the document it came from; a line from no document keeps its part on the collective invoice.
TEST_P(InvoiceBookingTest, ACollectiveInvoiceSpreadsEachPaymentOverTheDocumentsItsLinesCameFrom) {
    const struct {
        const char* what;
        std::vector<double> payments;
        double paidA, paidB;  // after the last payment; A had 10 paid before, B nothing
        int statusA, statusB;
    } cases[] = {
        {"within the first line", {25}, 35, 0, 0, 0},
        {"the first line full, the rest to the second", {25, 15}, 50, 0, 1, 0},
        {"over both lines at once", {60}, 50, 20, 1, 0},
        {"everything", {50, 30}, 50, 30, 1, 1},
        {"a credit takes back from the line filled last", {60, -30}, 40, 0, 0, 0},
        {"past a line from no document", {70, 20}, 50, 30, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A's earlier 10 has no booked payment row, so A's part must be added to its paid amount.
        // A recount from rows would lose the 10.
        const int a = document({.amount = 50, .paid = 10});
        const int b = document({.amount = 30});
        // The case's label decides whether the extra line is inserted, so renaming that case
        // changes what it tests.
        const bool gap = std::string(c.what).starts_with("past");
        const int collective = document({.cliType = 2, .clientId = 4, .amount = gap ? 90.0 : 80.0, .invYear = 2026});
        line(collective, 0, 8, 1, 40, 33.06, a);  // what A still has open
        // This line comes second, so of a payment of 70 it keeps 10 between A's 40 and the 20 left
        // for B.
        if (gap) line(collective, 0, 8, 1, 10, 8.26);
        line(collective, 0, 8, 1, 30, 24.79, b);
        double total = 0;
        for (const double p : c.payments) {
            pays(collective, p);
            total += p;
            UpdateInvoicePaidAmount(*data_, collective, m(p));
        }
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {a}), m(c.paidA));
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {b}), m(c.paidB));
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {a}), c.statusA);
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {b}), c.statusB);
        // The collective invoice itself shows the full sum received, whatever part was passed on.
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {collective}), m(total));
    }
}

TEST_P(InvoiceBookingTest, SyncCarriesThePaidStateToTheBookingOfAnOrdinaryInvoiceOnly) {
    const int doc = document({});
    const int collective = document({.cliType = 2, .clientId = 4, .invYear = 2026});
    const int booking = BookInvoice(*data_, doc, 0, true, today_).bookingId;
    const int collectiveBooking = BookInvoice(*data_, collective, 0, true, today_).bookingId;
    // Changes both invoices alike, so the collective one is refused for its kind and not for lack
    // of a difference. Method 6 differs from the 4 the bookings were made with, which makes the
    // carry-over visible.
    execSql(d(), "UPDATE Invoices SET AmountPaid = 121, Status = 1, PaymentMethod = 6");
    EXPECT_TRUE(SyncInvoiceBooking(*data_, doc));
    EXPECT_FALSE(SyncInvoiceBooking(*data_, collective));
    EXPECT_FALSE(SyncInvoiceBooking(*data_, document({})));  // not booked
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {booking}), m(121));
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {booking}), 1);
    EXPECT_EQ(count("SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {booking}), 6);
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {collectiveBooking}), 0);
}

// Both desks may find the document unbooked at the same moment. The one that loses must end
// without an error and without writing a second booking, order or stock change.
TEST_P(InvoiceBookingTest, TwoDesksPrintingOneInvoiceAtOnceBookItOnce) {
    const int doc = document({});
    line(doc, 0, 7, 1, 60.5, 50);
    line(doc, 0, 8, 1, 60.5, 50);
    QString failures[2];
    // Each desk works through the data module handed to it, not through the fixture's data_.
    runOnDesks(db(), 2, failures, [&](TData& data, int) { BookInvoice(data, doc, 0, true, today_); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 2);
    // One unit taken from 3; taken by both desks it would be 1.
    EXPECT_EQ(stock(7), 2);
}

// A booking is returned when it is the only one of the invoice and nothing is paid on it. None,
// two, or one with even a cent paid give an empty result.
TEST_P(InvoiceBookingTest, TheSingleUnpaidBookingOfAnInvoice) {
    // Takes the paid amount as a QVariant so that a row can also be stored with NULL in it, which
    // must count as unpaid just like 0.
    auto bookedFor = [&](int doc, const QVariant& paid, int method) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid, PaymentMethod, Invoice) "
                     "VALUES (42, 0, 0, 121, ?, ?, ?)",
                {paid, method, doc});
        return count("SELECT MAX(ID) FROM BookedPayments");
    };
    const int none = document({});
    EXPECT_FALSE(FindSingleInvoicePayment(*data_, none));

    const int unpaid = document({});
    const int row = bookedFor(unpaid, QVariant(), 4);
    const auto single = FindSingleInvoicePayment(*data_, unpaid);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->id, row);
    EXPECT_EQ(single->paymentMethod, 4);

    const int cent = document({});
    bookedFor(cent, 0.01, 0);
    EXPECT_FALSE(FindSingleInvoicePayment(*data_, cent));  // something is paid on it already

    const int two = document({});
    // Two unpaid rows leave no way to tell which one a payment should complete, so neither is
    // returned.
    bookedFor(two, 0, 0);
    bookedFor(two, 0, 0);
    EXPECT_FALSE(FindSingleInvoicePayment(*data_, two));
}

// After the separate payment two rows belong to the invoice: its booking with 0 paid and the
// payment with 121. Copying the 121 to the booking as well would make a recount find 242, so the
// sync may set the booking's state but not its amount.
TEST_P(InvoiceBookingTest, SyncNeverCountsAPaymentBookedInItsOwnRowTwice) {
    // The booking keeps its method, so the payment screen paid the invoice in a row of its own.
    const int doc = document({});
    const int booking = BookInvoice(*data_, doc, 0, true, today_).bookingId;
    pays(doc, 121);
    UpdateInvoicePaidAmount(*data_, doc, m(121));
    ASSERT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), 1);

    EXPECT_TRUE(SyncInvoiceBooking(*data_, doc));
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {booking}), 1);  // the debt is settled
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {booking}), Money());
    EXPECT_EQ(GetInvoicePaidAmount(*data_, doc), m(121));
    UpdateInvoicePaidAmount(*data_, doc, Money());  // a later recount finds the same
    EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {doc}), m(121));
}

// Both calls must do nothing for a missing document. An exception, or a failed statement inside
// the transaction, would cost the caller the payment row it had just written.
TEST_P(InvoiceBookingTest, APaymentOnADocumentDeletedMeanwhileLeavesTheCallersChangeStanding) {
    const int gone = document({}) + 100;
    {
        Transaction tx(d());
        pays(gone, 30);
        AddInvoicePayment(*data_, gone, m(30));
        UpdateInvoicePaidAmount(*data_, gone, m(30));
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {gone}), 1);
}

// No booked payment rows are written here: AddInvoicePayment adds each amount to the invoice
// itself, yet must set the state by the same rule as the recount does.
TEST_P(InvoiceBookingTest, APaymentAddedToAnInvoiceFollowsTheSamePaidRule) {
    const struct {
        const char* what;
        std::vector<double> payments;
        double paid;
        int status;
    } cases[] = {
        {"60 and 40", {60, 40}, 100, 1},
        {"60 and 50", {60, 50}, 110, 1},
        {"60", {60}, 60, 0},
        {"paid, then 40 back", {60, 40, -40}, 60, 0},
    };
    for (const auto& c : cases) {
        const int doc = document({.amount = 100});
        for (double p : c.payments) AddInvoicePayment(*data_, doc, m(p));
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {doc}), m(c.paid)) << c.what;
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), c.status) << c.what;
    }
}

VELDESK_INSTANTIATE_ENGINES(InvoiceBookingTest);
