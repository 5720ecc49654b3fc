// A member's payments overview and his purchases of the day as the desk reads them from what the
// ledger booked: the closed rows newest first in one statement (every position listed), the
// club-card rows alone, the keys each row offers, the reprint of a ticket without the payment's
// blocks, each line's share of each part of a sale paid in parts, and the purchases' ticket.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/payments_overview.h"
#include "pos/todays_purchases.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace vd {
// Lets GoogleTest show amounts as text in failure messages. It has to stand in namespace vd,
// because the framework finds it by argument-dependent lookup on Money.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

namespace {

// A fixed day keeps the expected dates independent of the clock: the sales day is opened on it and
// the other dates are offsets from it, such as kDay.addDays(3) = 7 May 2026.
const QDate kDay(2026, 5, 4);
constexpr int kMember = 21;
constexpr int kOther = 22;
// SetUp registers this method number under the name "Card", which the list test expects back as
// payMethodName.
constexpr int kCard = 10;

// Amounts are written as text, so no expected value starts out as a floating-point literal.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// A layout without the band and a band without lines both give an empty list, so an isEmpty()
// check on the result cannot tell the two apart.
QStringList band(const TicketLayout& t, const char* name) {
    QStringList out;
    if (const TicketBand* b = t.band(QString::fromLatin1(name)))
        for (const TicketLine& l : b->lines) out << l.text();
    return out;
}

// Runs on every engine that the instantiation at the end names. The tests share two members with a
// zero balance, an open cash session and two products; bookSale goes through the register's own
// booking, while booked appends a single ledger row with the values under test.
class PaymentsOverviewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can leave data_ null, and everything below dereferences it.
        if (!data_) return;
        // The same number is passed to OpenCashSession below, so the sales booked here have an
        // open session to go to.
        ws().Pos = 2;
        CurrentUser().Number = 7;
        // Differs on purpose from the name Users holds for number 7. A row that reports "Anna"
        // therefore took its name from the table by number and not from the logged-in user.
        CurrentUser().Name = "Desk";
        setFixedPayMethod(d(), kCard, "Card");
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna')");
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone) VALUES (1, 'Sport Club', 'Main Street 1', "
                     "'9000', 'Gent', '09 123')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount) VALUES (?, 'Anna', 'Peeters', 4021, 0), "
                     "(?, 'Bo', 'Berg', 4022, 0)",
                {kMember, kOther});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        execSql(d(), "INSERT INTO Products (Name, Vat) VALUES ('Water', 21), ('Towel', 21)");
    }
    // A sale of two lines (10.00 and 5.00) to `member`, paid by `parts` (method, amount) one
    // after the other on one payment screen, as the register books it. Its order.
    int bookSale(int member, const std::vector<std::pair<int, const char*>>& parts, const QDate& day = kDay) {
        // One screen state serves all the parts. It carries the order number from one BookPayment
        // call to the next, which is what ties the parts to a single order.
        PaymentScreenState screen;
        // What is still to pay before the next part. With parts of 9.00 and 6.00 the calls get
        // amount 15.00 and then 6.00, while origAmount stays 15.00 throughout.
        Money due = m("15.00");
        for (const auto& [method, amount] : parts) {
            PaymentInput in;
            in.paymentMethod = method;
            in.amount = due;
            in.origAmount = m("15.00");
            in.tendered = m(amount);
            in.date = day;
            in.memberNumber = member;
            // The third figure is the line's total and the fourth the unit price: 2 x 5.00 =
            // 10.00, plus 1 x 5.00, makes the 15.00 of origAmount. A change here shifts the shares
            // that the split test expects.
            in.sale.lines = {{-1, "Water", 2, m("10.00"), m("5.00"), 21}, {-1, "Towel", 1, m("5.00"), m("5.00"), 21}};
            // The same check covers a first part that leaves something due and the part that
            // completes the sale, so it accepts any result except Declined.
            EXPECT_NE(BookPayment(*data_, screen, in).result, BookingResult::Declined);
            due -= m(amount);
        }
        return screen.orderNo;
    }
    // Appends one ledger row for kMember on kDay without booking a sale, so amounts and status can
    // be combined freely. `more` names further columns and their values, such as BatchID, and the
    // returned ID identifies the row in the expectations.
    int booked(int type, int status, const char* incl, const char* paid, int method, QVariantMap more = {}) {
        NewBookedPayment row{kMember, kDay, type, 0, QStringLiteral("Row")};
        row.PaymentStatus = status;
        row.AmountInclVat = m(incl);
        row.AmountPaid = m(paid);
        row.PaymentMethod = method;
        return AppendBookedPaymentWith(*data_, row, more);
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection.
    std::vector<int> ids(const std::vector<PaymentsOverviewRow>& rows) const {
        std::vector<int> out;
        for (const PaymentsOverviewRow& r : rows) out.push_back(r.id);
        return out;
    }
    int salesDay_ = 0;
};

TEST_P(PaymentsOverviewTest, ListsTheMembersClosedRowsNewestFirstInOneStatement) {
    // The closed rows all carry kDay, so the date alone cannot order them: the list is expected in
    // the reverse of the booking order.
    const int sale = booked(ptPRODUCT, psCLOSED, "7.00", "7.00", pmCash);
    const int topUp = booked(cCARD, psCLOSED, "20.00", "20.00", pmCash);
    booked(ptPRODUCT, psOPENED, "8.00", "0", pmBASKET);                            // open: not in the closed view
    const int debit = booked(ptINSCRIPTION, psCLOSED, "35.50", "35.50", pmMONTHLY, {{"BatchID", 4}});
    // A row filed under a position beyond the member's own is listed like any other.
    const int hidden = booked(ptPRODUCT, psCLOSED, "3.00", "3.00", kCard);
    execSql(d(), "UPDATE BookedPayments SET Position = 25 WHERE ID = ?", {hidden});
    // A closed row of the other member, which would turn up in the list if the read did not filter
    // on the member.
    NewBookedPayment other{kOther, kDay, ptPRODUCT, 0, QStringLiteral("Other")};
    other.PaymentStatus = psCLOSED;
    AppendBookedPayment(*data_, other);
    // The export row matches the debit by payment ID and batch. The debit's settlement day (7 May)
    // and its bank status are expected from here; a row without an export has a null closeDate.
    execSql(d(), "INSERT INTO BankExport (IDBP, BatchID, CloseDate, Confirmed) VALUES (?, 4, ?, ?)", {debit, kDay.addDays(3), true});

    // Counts the statements that mention BookedPayments; lookups that leave this table out do not
    // count.
    StatementRecorder seen([](const QString& sql) { return sql.contains(QLatin1String("BookedPayments")); });
    const std::vector<PaymentsOverviewRow> rows = ReadMemberBookedPayments(*data_, kMember, false);
    seen.stop();
    // A second statement here would mean that the table is read again, for instance per row or per
    // position.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(ids(rows), (std::vector<int>{hidden, debit, topUp, sale}));
    EXPECT_EQ(rows[0].payMethodName, "Card");
    // Cash gets its name from a caption, whereas the card above got the name registered for its
    // method number.
    EXPECT_EQ(rows[3].payMethodName, GetCaption(142));
    EXPECT_EQ(rows[3].userName, "Anna");
    EXPECT_EQ(rows[1].batchId, 4);
    EXPECT_EQ(rows[1].closeDate, kDay.addDays(3));
    EXPECT_EQ(rows[1].bankStatus, GetCaption(1660));
    EXPECT_TRUE(rows[3].closeDate.isNull());
    // 7.00 booked less 7.00 paid leaves nothing due.
    EXPECT_EQ(rows[3].amountDue, Money());
    const OverviewTotals totals = OverviewTotalsOf(rows);
    EXPECT_EQ(totals.rows, 4);
    // 3.00 + 35.50 + 20.00 + 7.00 = 65.50.
    EXPECT_EQ(totals.amountPaid, m("65.50"));

    // The club-card box: the club-card rows alone.
    EXPECT_EQ(ids(ReadMemberBookedPayments(*data_, kMember, true)), (std::vector<int>{topUp}));
    // The open items: the sales put on the basket, as their booked payments, newest first.
    const int older = booked(ptPRODUCT, psOPENED, "5.00", "0", pmBASKET);
    // Moved back to 29 April although it has the higher ID. Finding it second below shows that the
    // open items run by date and not by ID.
    execSql(d(), "UPDATE BookedPayments SET Date = ? WHERE ID = ?", {kDay.addDays(-5), older});
    const std::vector<PaymentsOverviewRow> open = ReadMemberOpenItems(*data_, kMember);
    ASSERT_EQ(open.size(), 2u);
    // 8.00 booked with nothing paid, so the whole amount is due.
    EXPECT_EQ(open[0].amountDue, m("8.00"));
    EXPECT_EQ(open[0].paymentStatus, psOPENED);
    EXPECT_EQ(open[1].id, older);
}

TEST_P(PaymentsOverviewTest, EachRowOffersTheKeysOfWhatItIs) {
    // The cases vary what decides the keys: the type, the sign of the amount paid, the links to a
    // credit (cnNo on the credited row, cnFrom on the credit itself) and the user's level. Thus
    // 7.00 paid with no link can be credited, while the same row with cnNo 99 cannot.
    const struct {
        const char* what;
        int type, status;
        const char* paid;
        int cnNo, cnFrom, level;
        bool credit, unbook;
    } cases[] = {
        {"a paid sale", ptPRODUCT, psCLOSED, "7.00", 0, 0, 2, true, false},
        {"a credited sale", ptPRODUCT, psCLOSED, "7.00", 99, 0, 2, false, false},
        {"a credit row", ptPRODUCT, psCLOSED, "-7.00", 0, 98, 2, false, false},
        {"a club-card top-up", cCARD, psCLOSED, "20.00", 0, 0, 2, false, true},
        {"a top-up below level 2", cCARD, psCLOSED, "20.00", 0, 0, 1, false, false},
        {"an inscription payment", ptINSCRIPTION, psCLOSED, "35.50", 0, 0, 2, true, true},
        {"a membership payment", ptMEMBERSHIP, psCLOSED, "35.50", 0, 0, 2, true, true},
        {"a key-link inscription", 4, psCLOSED, "8.00", 0, 0, 2, true, false},
        {"a reservation", ptRESERVATION, psCLOSED, "12.00", 0, 0, 2, true, false},
        {"a minutes top-up", cMINCARD, psCLOSED, "30", 0, 0, 2, false, true},
        {"nothing paid", ptPRODUCT, psCLOSED, "0", 0, 0, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentsOverviewRow row;
        row.id = 5;
        row.type = c.type;
        row.paymentStatus = c.status;
        // Paid and booked amounts are set equal, so no case has anything left to pay.
        row.amountPaid = row.amountInclVat = m(c.paid);
        row.cnNo = c.cnNo;
        row.cnFrom = c.cnFrom;
        // Every case gets an order number, so the order-lines key below has to follow from the
        // type and not from the presence of a number.
        row.subsOrderNo = 3;
        const OverviewKeys k = OverviewKeysFor(*data_, &row, c.level);
        EXPECT_EQ(k.credit, c.credit);
        EXPECT_EQ(k.unbook, c.unbook);
        // All the cases are closed rows, and writing off is for open items.
        EXPECT_FALSE(k.closePay);
        EXPECT_EQ(k.orderLines, c.type == ptPRODUCT);
    }
    // With no row selected there is nothing to credit, not even for a user of level 7.
    EXPECT_FALSE(OverviewKeysFor(*data_, nullptr, 7).credit);
    // An open item that is a booked payment may be closed (written off) from level 2 on.
    booked(ptPRODUCT, psOPENED, "8.00", "2.00", pmBASKET);
    const std::vector<PaymentsOverviewRow> open = ReadMemberOpenItems(*data_, kMember);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(OverviewKeysFor(*data_, &open[0], 2).closePay);
    EXPECT_FALSE(OverviewKeysFor(*data_, &open[0], 1).closePay);
    // The 2.00 already paid on the open item does not make it creditable.
    EXPECT_FALSE(OverviewKeysFor(*data_, &open[0], 2).credit);
}

TEST_P(PaymentsOverviewTest, TheOrderPanelReadsTheSalesLinesAndTheReasonOfAReturn) {
    const int sale = bookSale(kMember, {{pmCash, "15.00"}});
    // One reason is padded with blanks and the other is empty. The first is expected back trimmed,
    // as "Broken bottle".
    execSql(d(), "INSERT INTO Returns (ID, Reason) VALUES (3, '  Broken bottle '), (4, '')");
    const struct {
        const char* what;
        QVariant returnId;
        QString reason;
    } cases[] = {
        {"no return", QVariant(), QString()},
        {"a return with its reason", 3, QStringLiteral("Broken bottle")},
        {"a return whose comment is empty", 4, QString()},
        {"a return whose comment is gone", 9, QString()},
    };
    // The same order is relabelled for each case, so its two lines must be read alike whatever
    // becomes of the reason. ID 9 does not exist in Returns: the order is still found and its
    // reason is empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Orders SET \"return\" = ? WHERE OrderNo = ?", {c.returnId, sale});
        const OverviewOrder o = ReadOverviewOrder(*data_, sale);
        EXPECT_TRUE(o.found);
        ASSERT_EQ(o.lines.size(), 2u);
        EXPECT_EQ(o.lines[0].productName, "Water");
        // amount is the quantity and priceInclVat the line's total: 2 pieces for 10.00, not the
        // unit price of 5.00.
        EXPECT_DOUBLE_EQ(o.lines[0].amount, 2);
        EXPECT_EQ(o.lines[0].priceInclVat, m("10.00"));
        EXPECT_EQ(o.lines[1].productName, "Towel");
        EXPECT_EQ(o.returnReason, c.reason);
    }
    // An order without lines is found with none; an order that is gone is not found.
    execSql(d(), "INSERT INTO Orders (PersNo, SaleDate) VALUES (?, ?)", {kMember, kDay});
    // The order just inserted has the highest number, so empty + 50 below is a number that no
    // order has.
    const int empty = scalar(d(), "SELECT MAX(OrderNo) FROM Orders").toInt();
    const OverviewOrder none = ReadOverviewOrder(*data_, empty);
    EXPECT_TRUE(none.found);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_FALSE(ReadOverviewOrder(*data_, empty + 50).found);
}

TEST_P(PaymentsOverviewTest, ThePrintedListHasTheMembersTitleTheColumnsAndARowPerPayment) {
    const int debit = booked(ptINSCRIPTION, psCLOSED, "35.50", "35.50", pmMONTHLY, {{"BatchID", 4}, {"BookTime", QTime(9, 15)}});
    execSql(d(), "INSERT INTO BankExport (IDBP, BatchID, CloseDate) VALUES (?, 4, ?)", {debit, kDay.addDays(3)});
    booked(cCARD, psCLOSED, "20.00", "20.00", pmCash);
    const std::vector<PaymentsOverviewRow> rows = ReadMemberBookedPayments(*data_, kMember, false);
    const OverviewReport r = BuildOverviewReport(QStringLiteral("Anna Peeters"), rows);
    EXPECT_EQ(r.title, GetCaption(163) + ": Anna Peeters");
    QStringList headers;
    // The captions stand in column order, and a cell's index in a row is the index of its heading:
    // 4 is the amount paid, 5 the payment method, 6 the batch and 7 the settlement day.
    for (int c : {170, 172, 215, 136, 406, 212, 320, 363}) headers << GetCaption(c);
    EXPECT_EQ(r.headers, headers);
    ASSERT_EQ(r.rows.size(), 2u);
    const QLocale locale;
    // Newest first, as the list shows them: the top-up, then the debit with its batch and the day it was settled.
    EXPECT_EQ(r.rows[0][4], FormatMoney(m("20.00")));
    EXPECT_EQ(r.rows[0][5], GetCaption(142));
    // A payment without a batch or settlement day prints blank cells instead of a zero or an
    // invalid date.
    EXPECT_TRUE(r.rows[0][6].isEmpty());
    EXPECT_TRUE(r.rows[0][7].isEmpty());
    // Dates and amounts are formatted by the same means as in the report, so the test holds under
    // whatever locale it runs. The method's name is taken from the row read, since the fixture
    // sets none for pmMONTHLY.
    const QStringList expected{"Row", locale.toString(kDay, QLocale::ShortFormat), "09:15", FormatMoney(Money()), FormatMoney(m("35.50")),
                               rows[1].payMethodName, "4", locale.toString(kDay.addDays(3), QLocale::ShortFormat)};
    EXPECT_EQ(r.rows[1], expected);
    // An empty list still prints its title and columns.
    const OverviewReport empty = BuildOverviewReport(QStringLiteral("Bo Berg"), {});
    EXPECT_EQ(empty.headers, headers);
    EXPECT_TRUE(empty.rows.empty());
}

TEST_P(PaymentsOverviewTest, TheReprintPrintsNoPaymentBlocksAndNothingForADirectDebit) {
    std::vector<TicketLayout> printed;
    // Stands in for the printer: it keeps the layouts for inspection and reports success by
    // returning true.
    const TicketSink sink = [&printed](const TicketLayout& t) {
        printed.push_back(t);
        return true;
    };
    const TicketContext ctx = StandardTicketContext(kMember);
    // 20.00 handed over for 15.00 gives 5.00 change, so the empty change block below is a real
    // omission and not just a sale paid exactly.
    const int order = bookSale(kMember, {{pmCash, "20.00"}});
    const int sale = scalar(d(), "SELECT ID FROM BookedPayments WHERE SubsOrderNo = ? AND Type = 0", {order}).toInt();
    // The return value is the number of tickets handed to the sink: 1 here, 0 for the refused rows
    // at the end.
    EXPECT_EQ(ReprintBookedPayment(*data_, sale, ctx, sink), 1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(band(printed[0], "detail").size(), 2);
    EXPECT_TRUE(band(printed[0], "paidBy").isEmpty());
    EXPECT_TRUE(band(printed[0], "change").isEmpty());

    execSql(d(), "INSERT INTO InscrTypes (Name, AmountInclVAT, VATPercent) VALUES ('Fitness', 35.5, 21)");
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID) VALUES (?, ?)", {kMember, scalar(d(), "SELECT MAX(ID) FROM InscrTypes")});
    const int inscription = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    // The booked amount differs from the amount paid, and the ticket's line is expected to show
    // 35.50 and not 50.00. SubsOrderNo holds the inscription's ID here, through which the name
    // "Fitness" is reached.
    const int paid = booked(ptINSCRIPTION, psCLOSED, "50.00", "35.50", pmCash, {{"SubsOrderNo", inscription}, {"PeriodVisit", 1}});
    // Emptied first, so that printed[0] is the inscription's ticket and not the sale's.
    printed.clear();
    EXPECT_EQ(ReprintBookedPayment(*data_, paid, ctx, sink), 1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(band(printed[0], "detail"), (QStringList{"Fitness " + FormatMoney(m("35.50"))}));
    EXPECT_EQ(band(printed[0], "vat").size(), 2);
    for (const char* block : {"paidBy", "clubCard", "change"}) EXPECT_TRUE(band(printed[0], block).isEmpty()) << block;

    // Monthly direct debit, an open row, a top-up, a row that is gone: nothing.
    printed.clear();
    // Names the inscription that was reprinted a moment ago, so a missing inscription cannot be
    // the reason that nothing comes out. The open row below likewise names an existing order.
    const int debit = booked(ptINSCRIPTION, psCLOSED, "35.50", "35.50", pmMONTHLY, {{"SubsOrderNo", inscription}});
    const int open = booked(ptPRODUCT, psOPENED, "8.00", "0", pmBASKET, {{"SubsOrderNo", order}});
    const int topUp = booked(cCARD, psCLOSED, "20.00", "20.00", pmCash);
    for (int id : {debit, open, topUp, topUp + 100}) EXPECT_EQ(ReprintBookedPayment(*data_, id, ctx, sink), 0) << id;
    EXPECT_TRUE(printed.empty());
}

TEST_P(PaymentsOverviewTest, EachLineShowsItsShareOfEachPaymentPart) {
    // A line's share is its price times the part over the whole sale. Of the 9.00 in cash Water
    // takes 10 x 9 / 15 = 6.00 and Towel 3.00; of the 6.00 by card they take 4.00 and 2.00.
    const int split = bookSale(kMember, {{pmCash, "9.00"}, {kCard, "6.00"}});
    const int basket = bookSale(kMember, {{pmBASKET, "15.00"}});
    const int zero = bookSale(kMember, {{pmCash, "15.00"}});
    // With a booked amount of zero there is nothing to divide in proportion. Both lines must still
    // be listed, each with a share of 0.
    execSql(d(), "UPDATE BookedPayments SET AmountInclVat = 0 WHERE SubsOrderNo = ?", {zero});
    bookSale(kMember, {{pmCash, "15.00"}}, kDay.addDays(-1));
    // Another member's sale on the same day, which must stay out of the rows.
    bookSale(kOther, {{pmCash, "15.00"}});
    execSql(d(), "INSERT INTO Resourses (Name) VALUES ('Court')");
    const int court = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    // For a reservation SubsOrderNo holds the resource. The club-card balances fit the price: 30
    // before less 12.00 leaves 18 after.
    booked(ptRESERVATION, psCLOSED, "12.00", "12.00", pmCash, {{"SubsOrderNo", court}, {"CCBefore", 30}, {"CCAfter", 18}});

    const std::vector<TodaysPurchase> rows = ReadTodaysPurchases(*data_, kMember, kDay);
    struct Expected {
        int order;
        const char* product;
        const char* part;
        int method;
    };
    // Rows run by order, then by payment part, then by line, so a sale of two lines paid in two
    // parts takes four rows.
    const std::vector<Expected> expected = {
        {split, "Water", "6.00", pmCash}, {split, "Towel", "3.00", pmCash},   {split, "Water", "4.00", kCard},
        {split, "Towel", "2.00", kCard},  {basket, "Water", "10.00", pmBASKET}, {basket, "Towel", "5.00", pmBASKET},
        {zero, "Water", "0", pmCash},     {zero, "Towel", "0", pmCash},
    };
    // The one row more is the reservation, checked separately as the last.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].orderNo, expected[i].order);
        EXPECT_EQ(rows[i].productName, expected[i].product);
        EXPECT_EQ(rows[i].partPrice, m(expected[i].part));
        EXPECT_EQ(rows[i].paymentMethod, expected[i].method);
        EXPECT_FALSE(rows[i].reservation);
    }
    // The quantity is not divided among the parts: it stays 2 though cash covers just 6.00 of
    // Water's 10.00.
    EXPECT_EQ(rows[0].amount, 2.0);
    EXPECT_EQ(rows[0].userName, "Anna");
    const TodaysPurchase& res = rows.back();
    EXPECT_TRUE(res.reservation);
    EXPECT_EQ(res.productName, "Row");
    EXPECT_EQ(res.partPrice, m("12.00"));
    EXPECT_EQ(res.ccBefore, std::optional<Money>(m("30")));
    // 15.00 for the split sale, 15.00 on the basket, 0 and 12.00 for the reservation. Summing
    // shares keeps a sale paid in parts from counting twice.
    EXPECT_EQ(TodaysPurchasesTotal(rows), m("42.00"));
    // Every day: the day before's sale too.
    EXPECT_EQ(ReadTodaysPurchases(*data_, kMember, std::nullopt).size(), rows.size() + 2);
    EXPECT_TRUE(ReadTodaysPurchases(*data_, kMember, kDay.addDays(1)).empty());
}

TEST_P(PaymentsOverviewTest, PurchasesRunByOrderNumberAcrossSalesAndReservations) {
    execSql(d(), "INSERT INTO Resourses (Name) VALUES ('Court')");
    const int court = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    // The reservation is paid first: its number (its payment's) comes before the later sale's order.
    const int reservation = booked(ptRESERVATION, psCLOSED, "12.00", "12.00", pmCash, {{"SubsOrderNo", court}});
    const int first = bookSale(kMember, {{pmCash, "15.00"}});
    const int second = bookSale(kMember, {{pmCash, "15.00"}});
    // Payment IDs and order numbers are separate counters, and the expected sequence holds only if
    // they fall this way. With payment 1 and orders 1 and 2, for example, the numbers run 1, 1, 1,
    // 2, 2.
    ASSERT_LE(first, reservation);
    ASSERT_GT(second, reservation);
    std::vector<std::pair<int, bool>> seen;
    for (const TodaysPurchase& r : ReadTodaysPurchases(*data_, kMember, kDay)) seen.emplace_back(r.orderNo, r.reservation);
    // On the same number the sale's lines come first.
    const std::vector<std::pair<int, bool>> expected{{first, false}, {first, false}, {reservation, true}, {second, false}, {second, false}};
    EXPECT_EQ(seen, expected);
}

TEST_P(PaymentsOverviewTest, OnATerminalServerThePurchasesPricesStandLeft) {
    bookSale(kMember, {{pmCash, "15.00"}});
    const std::vector<TodaysPurchase> rows = ReadTodaysPurchases(*data_, kMember, kDay);
    const TicketContext ctx = StandardTicketContext(kMember);
    // Rows and context are built once and only the setting changes, so the alignment must be
    // decided while the ticket is built.
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        ws().Terminalserver = terminal;
        const TicketLayout t = BuildTodaysPurchasesTicket(*data_, kMember, rows, ctx);
        const TicketAlign expected = terminal ? TicketAlign::Left : TicketAlign::Right;
        const TicketBand* header = t.band(QStringLiteral("columns"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->lines.front().cells.back().text, GetCaption(144));
        EXPECT_EQ(header->lines.front().cells.back().align, expected);
        int prices = 0;
        // Of the detail lines, those with three cells carry a price. The count afterwards makes
        // sure that both were met and that the loop did not pass over an empty selection.
        for (const TicketLine& l : t.band(QStringLiteral("detail"))->lines)
            if (l.cells.size() == 3) {
                EXPECT_EQ(l.cells.back().align, expected) << l.text().toStdString();
                ++prices;
            }
        EXPECT_EQ(prices, 2);
    }
    // The workstation settings are not part of the fixture, so the switch is put back for whatever
    // runs next.
    ws().Terminalserver = false;
}

TEST_P(PaymentsOverviewTest, ThePurchasesTicketEndsWithWhatIsStillToPay) {
    bookSale(kMember, {{pmCash, "15.00"}});
    const std::vector<TodaysPurchase> rows = ReadTodaysPurchases(*data_, kMember, kDay);
    ASSERT_EQ(rows.size(), 2u);
    const TicketContext ctx = StandardTicketContext(kMember);
    // A negative balance is what the member owes: -12.50 prints as 12.50 to pay, without the sign.
    // At zero or above the line stays empty.
    const struct {
        const char* balance;
        QString toPay;
    } cases[] = {{"-12.50", GetCaption(1261) + " " + FormatMoney(m("12.50"))}, {"0", QString()}, {"4.00", QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        // Only the stored balance changes between the cases, so the builder has to read it anew
        // for each ticket.
        execSql(d(), "UPDATE Members SET Amount = ? WHERE Number = ?", {m(c.balance).toVariant(), kMember});
        const TicketLayout t = BuildTodaysPurchasesTicket(*data_, kMember, rows, ctx);
        const QStringList summary = band(t, "summary");
        // The summary keeps four lines even with nothing to pay; the last is then empty, not left
        // out.
        ASSERT_EQ(summary.size(), 4);
        // Trimmed because the total is compared as a bare figure, without the spacing of its
        // column.
        EXPECT_EQ(summary[1].trimmed(), "15.00");
        EXPECT_EQ(summary[2], GetCaption(1263) + " " + FormatMoney(m(c.balance)));
        EXPECT_EQ(summary[3], c.toPay);
        // No club-card row: the balance before is the member's present one.
        EXPECT_TRUE(band(t, "title").contains(GetCaption(1262) + " " + FormatMoney(m(c.balance))));
    }
    EXPECT_TRUE(band(BuildTodaysPurchasesTicket(*data_, kMember, rows, ctx), "detail").join('|').contains("Towel"));
    // Nothing bought: nothing prints.
    EXPECT_TRUE(BuildTodaysPurchasesTicket(*data_, kMember, {}, ctx).isEmpty());
}

VELDESK_INSTANTIATE_ENGINES(PaymentsOverviewTest);

}  // namespace
