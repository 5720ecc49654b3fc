// The handhelds' bill commands from request to the exact bytes on the connection: the
// recalculation at member prices (a list with a bad line gets no answer at all), the provisional
// bill of PRINT (written to the scratch tables only, numbered from 1, accepted before it prints),
// SERVE on the printer of its course, REPRINTTICKET, and the order and payment-method lists.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "online/handheld_bills.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

#include <QThread>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// Sends request strings through a HandheldTestContext and compares the recorded wire, the
// recording printers and the scratch tables with amounts worked out by hand. Those amounts rest on
// the products, the member and the reduction that SetUp seeds, so a changed price there moves the
// expected values of several tests. With runJobsAtOnce off a print job waits in pendingJobs until
// runJobs is called, which lets a test look at the state between the answer and the print. Tests
// that change the decimal separator put it back themselves, since TearDown does not.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The wire as readable text (03 shown as "|").
QStringList wireOf(const HandheldTestContext& ctx) {
    // One entry for each recorded write, so an empty list means that nothing was answered at all.
    QStringList out;
    for (const QByteArray& b : ctx.wire) out << QString::fromLatin1(b).replace(QChar(3), QLatin1Char('|'));
    return out;
}

class HandheldBillsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without data_ the members below stay unset; each test repeats this check before it
        // touches them.
        if (!data_) return;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (4, 'w1', 'Wendy')");
        // 12: soup at 2.50 (21 %), 7: water at 1.50 (6 %), 40: an open price (6 %).
        execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, Dish, KitchenGroup) VALUES "
                     "(12, 'Soup', 2.07, 2.50, 21, ?, 2), (7, 'Water', 1.42, 1.50, 6, ?, 0), (40, 'Special', NULL, NULL, 6, ?, 0)",
                {true, false, false});
        // Member 55 of status 1, which takes 10 % off the soup.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (300, 'Ann', 'Peeters', 55, 1)");
        // The member's soup costs 2.50 less 10 %, so 2.25, and two of them 4.50. Water has no
        // reduction row and stays at 1.50 for him. Requests name him by his IDMethod 55, stored
        // orders by his number 300.
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (12, 1, 10)");
        execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (2, 'Terrace', 7)");
        // The database hands out the ID, and the SERVE requests need it, so it is read back from
        // the row just added.
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        ctx_ = std::make_unique<HandheldTestContext>(*data_);
        // Printer 1 for the kitchen and 2 for the bar; the SERVE test overrides both for each of
        // its cases, with -1 for no printer.
        ctx_->editSettings().KitchenPrinter = 1;
        ctx_->editSettings().TablePrinter = 2;
        // User 4 at point of sale 2: the provisional orders below are expected to carry both
        // numbers, and the bills the name Wendy.
        client_ = HandheldTestContext::loggedIn("w1", 4, 2);
    }
    void TearDown() override {
        // The context was built on *data_, so it goes before the base class tears down.
        ctx_.reset();
        DataTest::TearDown();
    }
    // Forgets the earlier output first, so the result and the sink belong to this request alone.
    // pendingJobs is not emptied here: a test that holds its jobs back has to run them before it
    // counts the next ones.
    QStringList run(const QByteArray& request) {
        ctx_->wire.clear();
        ctx_->sink->clear();
        ctx_->execute(client_, request);
        return wireOf(*ctx_);
    }
    QSqlDatabase scratch() const { return data_->scratch(); }
    int table_ = 0;
    std::unique_ptr<HandheldTestContext> ctx_;
    HandheldClient client_;
};

TEST_P(HandheldBillsTest, CalculateDiscountAnswersEachLineOrNothing) {
    if (!data_) return;
    struct Case {
        const char* what;
        // The literals are split after \x02 because a hex escape takes in every hex digit that
        // follows it; written in one piece, the count after it would become part of the character.
        const char* request;
        QStringList wire;
    };
    // The amount of a line is a price per piece here: 2 at 2.50 gives 5.00. For member 55 product
    // 12 costs 2.25 whatever was sent, so 2 x 2.25 = 4.50, while 999 is no product and keeps 3 x
    // 1.00 = 3.00. The answer is the count, then one total for each line. An empty expected list
    // stands for no answer, which differs from the 0 sent for an empty list.
    const Case cases[] = {
        {"a guest: the prices sent", "CALCULATEDISCOUNT 0 0 0 0 \x02" "2;12;2;2.50;7;1;1.00", {"2;5.00;1.00;|"}},
        {"a member: his price of 12, the price sent for a product that is none",
         "CALCULATEDISCOUNT 0 0 55 0 \x02" "2;12;2;9.99;999;3;1.00", {"2;4.50;3.00;|"}},
        {"an identification nobody has prices for a guest", "CALCULATEDISCOUNT 0 0 56 0 \x02" "1;12;2;9.99", {"1;19.98;|"}},
        {"a comma as the separator", "CALCULATEDISCOUNT 0 0 0 0 \x02" "1;7;3;1,25", {"1;3.75;|"}},
        {"count 0", "CALCULATEDISCOUNT 0 0 0 0 \x02" "0", {"0|"}},
        {"a count that is no number", "CALCULATEDISCOUNT 0 0 0 0 \x02" "x;12;2;2.50", {"0|"}},
        {"the second line's quantity is no number: no part of the answer", "CALCULATEDISCOUNT 0 0 0 0 \x02" "2;12;2;2.50;7;x;1.00",
         {}},
        {"a price that is no number", "CALCULATEDISCOUNT 0 0 0 0 \x02" "1;12;2;abc", {}},
        {"fewer lines than the count", "CALCULATEDISCOUNT 0 0 0 0 \x02" "3;12;2;2.50;7;1;1.00", {}},
        {"a line beyond any sale, whose amount would wrap", "CALCULATEDISCOUNT 0 0 0 0 \x02" "1;12;10000;999999999999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.request), c.wire);
        // A calculation only answers; it must not bring anything to a printer.
        EXPECT_TRUE(ctx_->sink->jobs().empty());
    }
    // The workstation's decimal separator.
    setDecimalSeparator(QLatin1Char(','));
    // Only the answer takes the comma; the request still sends 2.50 with a point and is read as
    // before.
    EXPECT_EQ(run("CALCULATEDISCOUNT 0 0 0 0 \x02" "1;12;2;2.50"), QStringList{"1;5,00;|"});
    setDecimalSeparator(QChar());
}

// Two guest lines of 5.00 and 1.50: one provisional order of 6.50 in the scratch tables, its VAT
// split per line, accepted before its bill prints; the club's orders stay as they were.
TEST_P(HandheldBillsTest, PrintWritesAProvisionalOrderAndAcceptsBeforeTheBill) {
    if (!data_) return;
    execSql(d(), "INSERT INTO cashreg (Pos, Status, DateIn) VALUES (2, 1, ?)", {QDate::currentDate()});
    // The insert gives no SalesDay, so the one of the new session is looked up, to be compared
    // with the order and its lines.
    const int salesDay = scalar(d(), "SELECT MAX(SalesDay) FROM cashreg").toInt();
    const int ordersBefore = scalar(d(), "SELECT COUNT(*) FROM Orders").toInt();
    // Holding the job back makes the order of events visible: the acceptance is on the wire and
    // one job waits while the printers have received nothing.
    ctx_->runJobsAtOnce = false;
    // Unlike in CALCULATEDISCOUNT, the amount is that of the whole line: 5.00 is for both soups,
    // which gives the Price of 2.50 checked below.
    EXPECT_EQ(run("PRINT 0 Terrace \x02" "2;12;2;5.00;7;1;1.50"), QStringList{"PRINTACCEPTED|"});
    EXPECT_TRUE(ctx_->sink->jobs().empty());
    ASSERT_EQ(ctx_->pendingJobs.size(), 1u);
    ctx_->runJobs();
    const QList<QByteArray> bills = ctx_->sink->jobsOf(HandheldPrinterKind::Ticket);
    ASSERT_EQ(bills.size(), 1);
    EXPECT_TRUE(bills[0].contains("Terrace"));
    EXPECT_TRUE(bills[0].contains("Wendy"));
    EXPECT_TRUE(bills[0].contains("6.50"));

    QSqlQuery o = execSql(scratch(), "SELECT OrderNo, AmountInclVAT, AmountVAT, AmountExclVAT, Booked, Position, UserID, POS, "
                                     "SalesDay, SaleDate FROM OTemp");
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.value(0).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(o.value(1)), m("6.50"));
    // 5.00 at 21 %: 0.87; 1.50 at 6 %: 0.08.
    EXPECT_EQ(Money::fromVariant(o.value(2)), m("0.95"));
    // The order's amounts are sums of the rounded line amounts: VAT 0.87 + 0.08 = 0.95, and 6.50 -
    // 0.95 = 5.55.
    EXPECT_EQ(Money::fromVariant(o.value(3)), m("5.55"));
    EXPECT_TRUE(o.value(4).toBool());
    EXPECT_EQ(o.value(5).toInt(), 0);
    EXPECT_EQ(o.value(6).toInt(), 4);
    EXPECT_EQ(o.value(7).toInt(), 2);
    EXPECT_EQ(o.value(8).toInt(), salesDay);
    EXPECT_EQ(o.value(9).toDate(), QDate::currentDate());
    EXPECT_FALSE(o.next());
    QSqlQuery l = execSql(scratch(), "SELECT OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VAT, Price, "
                                     "VATproc, Dish, Pos, SalesDay FROM OListTemp ORDER BY IDN");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), 1);
    EXPECT_EQ(l.value(1).toInt(), 12);
    EXPECT_EQ(l.value(2).toString(), "Soup");
    EXPECT_EQ(l.value(3).toDouble(), 2.0);
    EXPECT_EQ(Money::fromVariant(l.value(4)), m("5.00"));
    // What is left of the line after its VAT: 5.00 - 0.87 = 4.13.
    EXPECT_EQ(Money::fromVariant(l.value(5)), m("4.13"));
    EXPECT_EQ(Money::fromVariant(l.value(6)), m("0.87"));
    EXPECT_EQ(Money::fromVariant(l.value(7)), m("2.50"));
    EXPECT_EQ(l.value(8).toDouble(), 21.0);
    EXPECT_TRUE(l.value(9).toBool());
    EXPECT_EQ(l.value(10).toInt(), 2);
    EXPECT_EQ(l.value(11).toInt(), salesDay);
    ASSERT_TRUE(l.next());
    EXPECT_EQ(Money::fromVariant(l.value(4)), m("1.50"));
    EXPECT_FALSE(l.next());
    // The club's own tables are counted again, because a provisional bill must not turn into a
    // sale.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), ordersBefore);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM OrdersList").toInt(), 0);

    // The next one is number 2; a new start of the program begins again at 1.
    run("PRINT 0 Terrace \x02" "1;7;1;1.50");
    EXPECT_EQ(scalar(scratch(), "SELECT MAX(OrderNo) FROM OTemp").toInt(), 2);
    // A second TData stands in for the restarted program. It has to have scratch tables of its
    // own: in those of data_ the highest number would already be 2.
    std::unique_ptr<TData> restarted = db().openData();
    HandheldTestContext other(*restarted);
    other.execute(client_, "PRINT 0 Terrace \x02" "1;7;1;1.50");
    EXPECT_EQ(scalar(restarted->scratch(), "SELECT MAX(OrderNo) FROM OTemp").toInt(), 1);
    // The server empties them when it starts.
    ClearHandheldRequestOrders(*data_);
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OTemp").toInt(), 0);
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OListTemp").toInt(), 0);
}

// Runs `work` on a thread of its own, as the server and its print worker do, and gives back that
// thread's connections (the club's and the scratch one) before it ends.
void onOwnThread(TData& data, const std::function<void()>& work) {
    // The lambda captures by reference, which holds only because wait() below keeps this function
    // alive until the thread has ended. work must not throw, as an exception leaving a QThread's
    // run ends the process.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        work();
        // Qt ties a database connection to the thread that opened it, so the clean-up has to
        // happen in here and not after wait().
        data.releaseThreadConnection();
        // Only the name is kept. A QSqlDatabase held in this scope would still refer to the
        // connection when it is removed.
        const QString name = data.scratchForThread(QStringLiteral("handheld")).connectionName();
        forgetStatements(name);
        { QSqlDatabase db = QSqlDatabase::database(name, false); db.close(); }
        // The handle used for closing has left its block by now; Qt warns about a connection that
        // is still in use when it is removed.
        QSqlDatabase::removeDatabase(name);
    }));
    thread->start();
    // Makes the call synchronous, so the test can read the wire, the jobs and the tables right
    // after it.
    thread->wait();
}

// The server writes the provisional order on its thread and the print worker, on another with
// connections of its own, finds it committed and bills exactly its lines.
TEST_P(HandheldBillsTest, PrintIsBilledByAPrintWorkerOfItsOwn) {
    if (!data_) return;
    // Otherwise the bill could be printed within the request, on the thread that wrote the order,
    // and the test would show nothing about a second connection.
    ctx_->runJobsAtOnce = false;
    onOwnThread(*data_, [&] { ctx_->execute(client_, "PRINT 0 Terrace \x02" "2;12;2;5.00;7;1;1.50"); });
    EXPECT_EQ(wireOf(*ctx_), QStringList{"PRINTACCEPTED|"});
    ASSERT_EQ(ctx_->pendingJobs.size(), 1u);
    // A new thread, so the job cannot read the order through the connection that wrote it.
    onOwnThread(*data_, [&] { ctx_->runJobs(); });
    const QList<QByteArray> bills = ctx_->sink->jobsOf(HandheldPrinterKind::Ticket);
    ASSERT_EQ(bills.size(), 1);
    const QString bill = QString::fromLatin1(bills[0]);
    EXPECT_TRUE(bill.contains("Soup"));
    EXPECT_TRUE(bill.contains("Water"));
    EXPECT_TRUE(bill.contains("6.50"));
    // Read from the test's own thread after both workers gave up their connections: the two lines
    // have outlived them, and billing did not remove them.
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OListTemp").toInt(), 2);
}

// The acceptance went out before printing, so a bill or ticket that does not come out fails its
// print job, for the server's log to say so; nothing else is undone.
TEST_P(HandheldBillsTest, AJobWhosePrinterTakesNothingFails) {
    if (!data_) return;
    // REPRINTTICKET needs a stored order; for an unknown number it answers but queues nothing that
    // could fail.
    execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, AmountInclVAT, POS, PaymentMethod) VALUES (31, ?, 5.00, 2, 1)",
            {QDate::currentDate()});
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VAT, VATproc, "
                 "Price) VALUES (31, 12, 'Soup', 2, 5.00, 4.13, 0.87, 21, 2.50)");
    ctx_->runJobsAtOnce = false;
    struct Case {
        const char* request;
        const char* accepted;
    };
    for (const Case c : {Case{"PRINT 0 T \x02" "1;12;2;5.00", "PRINTACCEPTED|"}, Case{"SERVE 1 2", "SERVEACCEPTED|"},
                         Case{"REPRINTTICKET 31", "TICKETREPRINTED|"}}) {
        SCOPED_TRACE(c.request);
        // The refusing round comes first and the same request succeeds after it, so the failure is
        // down to the printer and not to the request.
        for (const bool refusing : {true, false}) {
            ctx_->sink->setRefusing(refusing);
            // The answer is the same in both rounds, as it leaves before anybody knows whether the
            // printer takes the job.
            EXPECT_EQ(run(c.request), QStringList{c.accepted});
            // Exactly one job in the second round as well, so a job that threw must not stay in
            // the queue.
            ASSERT_EQ(ctx_->pendingJobs.size(), 1u);
            if (refusing) {
                EXPECT_THROW(ctx_->runJobs(), std::runtime_error);
                EXPECT_TRUE(ctx_->sink->jobs().empty());
            } else {
                EXPECT_NO_THROW(ctx_->runJobs());
                EXPECT_EQ(ctx_->sink->jobs().size(), 1u);
            }
        }
    }
    // PRINT ran once in each round, and the order whose bill failed stays next to the one that
    // printed.
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OTemp").toInt(), 2);
}

// The lines are priced as the table lines are: a guest from the catalogue (an open price or an
// unknown product keeps the amount sent), a member at his member price; no cash session: day 0.
TEST_P(HandheldBillsTest, PrintPricesFromTheCatalogueAndAtMemberPrices) {
    if (!data_) return;
    struct Case {
        const char* what;
        const char* request;
        const char* incl;   // the lines' PriceInclVAT, joined
        const char* price;  // their Price
    };
    // A guest's 9.99 gives way to the catalogue: 2 x 2.50 = 5.00. With an open price the amount
    // sent is kept and divided for the Price: 7.50 / 3 = 2.50. The member pays 2 x 2.25 = 4.50 for
    // the soup and the normal 1.50 for the water.
    const Case cases[] = {
        {"a guest sending another amount", "PRINT 0 T \x02" "1;12;2;9.99", "5.00", "2.50"},
        {"an open price: the amount sent", "PRINT 0 T \x02" "1;40;3;7.50", "7.50", "2.50"},
        {"a product that is none", "PRINT 0 T \x02" "1;x;1;4.00", "4.00", "4.00"},
        {"a member", "PRINT 55 T \x02" "2;12;2;5.00;7;1;1.50", "4.50 1.50", "2.25 1.50"},
        {"an identification nobody has", "PRINT 56 T \x02" "1;12;2;5.00", "5.00", "2.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines of the case before would otherwise be read along with those of this one.
        execSql(scratch(), "DELETE FROM OListTemp");
        EXPECT_EQ(run(c.request), QStringList{"PRINTACCEPTED|"});
        QStringList incl, price;
        QSqlQuery l = execSql(scratch(), "SELECT PriceInclVAT, Price, SalesDay FROM OListTemp ORDER BY IDN");
        while (l.next()) {
            // Money writes four decimals, so two are cut off: 5.0000 becomes 5.00.
            incl << Money::fromVariant(l.value(0)).toString().chopped(2);
            price << Money::fromVariant(l.value(1)).toString().chopped(2);
            EXPECT_EQ(l.value(2).toInt(), 0);
        }
        EXPECT_EQ(incl.join(' '), c.incl);
        EXPECT_EQ(price.join(' '), c.price);
    }
}

// Nothing is written for a list of no lines, a list with a bad line (no answer) or a handheld
// that is gone.
TEST_P(HandheldBillsTest, PrintWritesNothingWithoutAGoodList) {
    if (!data_) return;
    // An empty list is a good one: it is accepted, yet it makes no order and no bill.
    EXPECT_EQ(run("PRINT 0 T \x02" "0"), QStringList{"PRINTACCEPTED|"});
    EXPECT_EQ(run("PRINT 0 T \x02" "2;12;2;5.00;7;one;1.50"), QStringList{});
    EXPECT_EQ(run("PRINT 0 T \x02" "2;12;2;5.00"), QStringList{});
    // The list sent next is a good one, so only the closed connection can keep the order from
    // being written.
    ctx_->open = false;
    EXPECT_EQ(run("PRINT 0 T \x02" "1;12;2;5.00"), QStringList{});
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OTemp").toInt(), 0);
    EXPECT_EQ(scalar(scratch(), "SELECT COUNT(*) FROM OListTemp").toInt(), 0);
    EXPECT_TRUE(ctx_->sink->jobs().empty());
}

TEST_P(HandheldBillsTest, ServeGoesToThePrinterOfItsCourseOrIsNotAnswered) {
    if (!data_) return;
    struct Case {
        const char* what;
        int kitchen, bar;
        const char* request;
        QStringList wire;
        int kind;            // printer kind of the ticket; -1 none
        int course;          // caption of the course; 0 an empty name
    };
    // A missing printer is not replaced by the other one: kind 1 without a bar gets no answer
    // although the kitchen has a printer. Kind 7 has no course name but is still accepted and goes
    // to the kitchen.
    const Case cases[] = {
        {"kind 2 on the kitchen printer", 1, 2, "SERVE %1 2", {"SERVEACCEPTED|"}, int(HandheldPrinterKind::Kitchen), 1107},
        {"kind 1 on the bar", 1, 2, "SERVE %1 1", {"SERVEACCEPTED|"}, int(HandheldPrinterKind::Bar), 1106},
        {"kind 1 without a bar printer: nothing at all", 1, -1, "SERVE %1 1", {}, -1, 0},
        {"kind 2 without a kitchen printer", -1, 2, "SERVE %1 2", {}, -1, 0},
        {"kind 7: no course name, the kitchen", 1, -1, "SERVE %1 7", {"SERVEACCEPTED|"}, int(HandheldPrinterKind::Kitchen), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx_->editSettings().KitchenPrinter = c.kitchen;
        ctx_->editSettings().TablePrinter = c.bar;
        // The requests hold %1 for the table, as its ID is known only after SetUp.
        EXPECT_EQ(run(QString::fromLatin1(c.request).arg(table_).toLatin1()), c.wire);
        const std::vector<RecordingHandheldPrinters::Job> jobs = ctx_->sink->jobs();
        if (c.kind < 0) {
            EXPECT_TRUE(jobs.empty());
            // There is no ticket to look into, and jobs[0] below needs one.
            continue;
        }
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(int(jobs[0].kind), c.kind);
        const QString text = QString::fromLatin1(jobs[0].bytes);
        const QString course = c.course ? GetCaption(c.course) : QString();
        // Trimmed because an empty course name can leave a blank at the edge of the message.
        EXPECT_TRUE(text.contains(GetMessageText(203).arg(course).trimmed())) << text.toStdString();
        EXPECT_TRUE(text.contains("Wendy"));
        EXPECT_TRUE(text.contains("7 Terrace"));
    }
}

TEST_P(HandheldBillsTest, ReprintTicketAnswersOnceAndPrintsAStoredOrder) {
    if (!data_) return;
    // An unknown order and a number that cannot be read are answered just like a good one; only
    // the printer shows the difference.
    EXPECT_EQ(run("REPRINTTICKET 99999"), QStringList{"TICKETREPRINTED|"});
    EXPECT_EQ(run("REPRINTTICKET abc"), QStringList{"TICKETREPRINTED|"});
    EXPECT_TRUE(ctx_->sink->jobs().empty());

    // The order belongs to another user than the one logged in, so the bill can show which of the
    // two names it prints.
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (5, 'w2', 'Walter')");
    execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT, UserID, POS, PaymentMethod) "
                 "VALUES (31, 300, ?, 5.00, 5, 2, 2)",
            {QDate::currentDate()});
    execSql(d(), "INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VAT, "
                 "VATproc, Price) VALUES (31, 300, 12, 'Soup', 2, 5.00, 4.13, 0.87, 21, 2.50)");
    EXPECT_EQ(run("REPRINTTICKET 31"), QStringList{"TICKETREPRINTED|"});
    const QList<QByteArray> bills = ctx_->sink->jobsOf(HandheldPrinterKind::Ticket);
    ASSERT_EQ(bills.size(), 1);
    const QString bill = QString::fromLatin1(bills[0]);
    EXPECT_TRUE(bill.contains("Ann Peeters"));
    // The order stores member 300, but the bill shows his identification 55.
    EXPECT_TRUE(bill.contains(GetCaption(786) + ": 55"));
    EXPECT_TRUE(bill.contains("5.00"));
    EXPECT_TRUE(bill.contains(GetCaption(129)));   // the payment method's name
    EXPECT_TRUE(bill.contains("Wendy"));            // who asked for the reprint
    EXPECT_FALSE(bill.contains("Walter"));
    EXPECT_FALSE(bill.contains(GetCaption(785)));   // no change line
    EXPECT_FALSE(bill.contains(GetCaption(408)));
}

TEST_P(HandheldBillsTest, OrderListsAnswerTheirFieldsInShortNumbers) {
    if (!data_) return;
    // An empty list still gets an answer, while GETORDER below stays silent when it finds no
    // lines.
    EXPECT_EQ(run("GETORDERSLIST"), QStringList{"0;|"});
    const QDate today = QDate::currentDate();
    // Only 17 and 18 qualify: 19 is of point of sale 3 and 16 of yesterday. They are inserted in
    // the wrong order to show that the answer goes by number.
    execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, AmountInclVAT, POS) VALUES (18, ?, 3.00, 2), (17, ?, 12.50, 2), "
                 "(19, ?, 4.00, 3), (16, ?, 8.00, 2)",
            {today, today, today, today.addDays(-1)});
    EXPECT_EQ(run("GETORDERSLIST"), QStringList{"17;12.5;18;3;|"});

    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, Amount, PriceInclVAT) VALUES (17, 12, 2, 5.00), (17, 7, 1, 2.50), "
                 "(18, 7, 1, NULL)");
    // Product, quantity and amount of each line, without trailing zeros: 5.00 becomes 5 and 2.50
    // becomes 2.5. The missing amount of order 18 is sent as 0.
    EXPECT_EQ(run("GETORDER 17"), QStringList{"12;2;5;7;1;2.5;|"});
    EXPECT_EQ(run("GETORDER 18"), QStringList{"7;1;0;|"});
    EXPECT_EQ(run("GETORDER 19"), QStringList{});      // an order without lines
    EXPECT_EQ(run("GETORDER 99999"), QStringList{});
    EXPECT_EQ(run("GETORDER x"), QStringList{});

    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(run("GETORDERSLIST"), QStringList{"17;12,5;18;3;|"});
    setDecimalSeparator(QChar());
}

TEST_P(HandheldBillsTest, PaymentMethodsWithANameOnly) {
    if (!data_) return;
    // Takes the name off all methods already in the table, so that only those named below can
    // appear.
    execSql(d(), "UPDATE PaymentMethods SET Name = ?", {QString()});
    EXPECT_EQ(run("GETPAYMENTMETHODS"), QStringList{});
    setFixedPayMethod(d(), 1, "Cash");
    // A name of nothing but blanks counts as none, so method 4 is missing from the answer.
    setFixedPayMethod(d(), 4, "  ");
    setFixedPayMethod(d(), 5, "Voucher");
    EXPECT_EQ(run("GETPAYMENTMETHODS"), QStringList{"1;Cash;5;Voucher;|"});
}

}  // namespace

// TEST_P only describes the tests; without an instantiation none of them would run.
VELDESK_INSTANTIATE_ENGINES(HandheldBillsTest);
