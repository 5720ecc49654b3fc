// Writing a new (or renewed) inscription's payments: rows, the company's orders and invoices and
// the closed booking of a free sale, all in one transaction.
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/first_payment.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

using namespace vd;
using namespace vd::test;

namespace {

// The tests save an inscription, have its payments written and compare the payment rows, company
// documents and closed bookings with sums worked out by hand. SetUp fixes the number series and
// the company's payment term, sale() builds the input, and save() stores the inscription. That
// last step must come before the payments are written, because the ID it puts in the record ties
// the rows to the inscription and the totals writer to its row. Amounts go through eur, which
// rounds a double to cents before it is compared as Money.
Money eur(double v) { return RoundToCents(v); }

class FirstPaymentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // An UPDATE on an empty table changes nothing, so the numbering row must exist before the
        // series are set.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        // Both are the last numbers used: the first order becomes number 1 and the first invoice
        // number 41.
        execSql(d(), "UPDATE IDS SET OrderMaxNo = 0, InvMaxNo = 40, SOR = 'ORD', SI = 'INV', InvYear = 2026");
        execSql(d(), "INSERT INTO payRules (Name, days) VALUES ('30 days', 30)");
        // The rule just inserted has the highest ID; the company takes it and with it a term of 30
        // days.
        const int rule = scalar(d(), "SELECT MAX(ID) FROM payRules").toInt();
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, FinVAT, PayRule) VALUES (5, 5, 'Acme', 'BE0123', ?)", {rule});
        execSql(d(), "INSERT INTO Members (Number, Lastname) VALUES (47, 'Peeters')");
    }

    // A saved inscription of member 47: 12 months at `monthly` a month, monthly payment.
    NewInscriptionPayments sale(double monthly) {
        NewInscriptionPayments in;
        InscriptionRecord& ins = in.inscription;
        ins.Type = 1;
        ins.TypeDef = 1;
        ins.SubscrID = 3;
        ins.ClientID = 47;
        ins.StartDate = QDate(2026, 2, 1);
        ins.EndDate = QDate(2027, 1, 31);
        ins.StartPayDate = ins.StartDate;
        // The price is that of the whole term: 40 a month gives 480.
        ins.PriceInclVat = eur(monthly * 12);
        ins.AmountInclVat2 = ins.PriceInclVat;
        ins.VATPercent = 21;
        ins.VAT1 = 21;
        ins.Status = kInscrActive;
        in.type.ID = 3;
        in.type.Name = QStringLiteral("Fitness");
        // Twelve months paid one month at a time make twelve payments, the first due on 1 February
        // 2026.
        in.type.MaxPeriod = 12;
        in.type.PaymentPeriod = 1;
        in.type.BkNr = 8000;
        in.today = QDate(2026, 1, 20);
        in.salesDay = 17;
        return in;
    }

    // Writes the new ID back into the record passed in. Call it on in.inscription itself, not on a
    // copy, before the payments are saved.
    int save(InscriptionRecord& ins) {
        ins.ID = insertRow(*data_, tbl::Inscriptions::TABLE, columnValues(ins)).toInt();
        return *ins.ID;
    }

    // Bound to one inscription, so it can be made only once save() has returned the ID.
    InscriptionTotalsWriter totalsWriter(int id) { return storedInscriptionTotals(*data_, id); }

    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
};

}  // namespace

TEST_P(FirstPaymentTest, CompanyShareIsBilledAsOrdersAndInvoices) {
    NewInscriptionPayments in = sale(40);
    in.inscription.CompanyID = 5;
    // 180 over twelve months is 15 a month for the company, which leaves 40 - 15 = 25 for the
    // member.
    in.inscription.PriceCompPart = eur(180);
    const int id = save(in.inscription);

    const PaymentsWritten w = SaveNewInscriptionPayments(*data_, in, totalsWriter(id));
    EXPECT_EQ(w.paymentRows, 12);
    EXPECT_EQ(w.companyOrders, 12);
    EXPECT_EQ(w.companyInvoices, 12);
    EXPECT_FALSE(w.closedBookingId);

    // Sorted by period, so the row at index n belongs to the month n after February.
    auto rows = selectRows(*data_, tbl::MonthlyPayments::TABLE, "OrderNoSubscrID = ?", {id}, "PeriodVisit");
    ASSERT_EQ(rows.size(), 12u);
    for (size_t n = 0; n < rows.size(); ++n) {
        const QVariantMap& r = rows[n];
        EXPECT_EQ(Money::fromVariant(valueOf(r, "AmountInclVAT")), eur(25));
        EXPECT_EQ(valueOf(r, "Type").toInt(), 1);
        EXPECT_EQ(valueOf(r, "ClientID").toInt(), 47);
        EXPECT_EQ(valueOf(r, "Name").toString(), QStringLiteral("Fitness"));
        EXPECT_EQ(valueOf(r, "ActDate").toDate(), AddMonths(QDate(2026, 2, 1), int(n)));
        EXPECT_FALSE(valueOf(r, "Booked").toBool());
    }

    // Orders numbered 1..12 and invoices 41..52 from their series; each carries one line of
    // 15.00 and is dated by its period's due date.
    const auto orders = selectRows(*data_, tbl::Invoices::TABLE, "InvType = 1", {}, "ID");
    const auto invoices = selectRows(*data_, tbl::Invoices::TABLE, "InvType = 2", {}, "ID");
    // Must be an ASSERT: front() and back() below are undefined on an empty list.
    ASSERT_EQ(orders.size(), 12u);
    ASSERT_EQ(invoices.size(), 12u);
    EXPECT_EQ(valueOf(orders.front(), "InvNoStr").toString(), QStringLiteral("ORD 1/2026"));
    // The twelfth order is for January 2027, yet its number carries 2026 like the first.
    EXPECT_EQ(valueOf(orders.back(), "InvNoStr").toString(), QStringLiteral("ORD 12/2026"));
    EXPECT_EQ(valueOf(invoices.front(), "InvNoStr").toString(), QStringLiteral("INV 41/2026"));
    for (size_t n = 0; n < invoices.size(); ++n) {
        const QVariantMap& doc = invoices[n];
        const QDate due = AddMonths(QDate(2026, 2, 1), int(n));
        EXPECT_EQ(valueOf(doc, "CliType").toInt(), 2);
        EXPECT_EQ(valueOf(doc, "ClientID").toInt(), 5);
        // Year and month come from the due date, not from the day of the sale: the twelfth
        // invoice, due 1 January 2027, has InvYear 2027 and InvMonth 1.
        EXPECT_EQ(valueOf(doc, "InvYear").toInt(), due.year());
        EXPECT_EQ(valueOf(doc, "InvMonth").toInt(), due.month());
        // The first invoice, due 1 February 2026, must be paid by 1 March plus 30 days, which is
        // 31 March.
        EXPECT_EQ(valueOf(doc, "PayDate").toDate(), due.addMonths(1).addDays(30));
        EXPECT_EQ(Money::fromVariant(valueOf(doc, "Amount")), eur(15));
        // InvoiceNo in the lines holds the ID of the document, not its printed number.
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {valueOf(doc, "ID")}), 1);
    }
    EXPECT_EQ(Money::fromVariant(valueOf(orders.front(), "Amount")), eur(15));
    // An order's term runs from the day of the sale instead: 20 January plus 30 days is 19
    // February 2026.
    EXPECT_EQ(valueOf(orders.front(), "PayDate").toDate(), in.today.addDays(30));
    const QString text = scalar(d(), "SELECT ProdName FROM InvoiceList WHERE InvoiceNo = ?", {valueOf(orders.front(), "ID")}).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Peeters Fitness "))) << text.toStdString();
    // The member's part leaves the shared inscription's totals alone.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {id})), eur(480));
}

TEST_P(FirstPaymentTest, FreeSaleGetsOneClosedBooking) {
    struct Case { const char* name; int client; bool companyOwn; double price; bool booked; };
    const Case cases[] = {
        {"member", 47, false, 0, true},
        {"company", CompanyClientNumber(5), true, 0, true},
        {"paid", 47, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewInscriptionPayments in = sale(0);
        in.inscription.ClientID = c.client;
        in.inscription.PriceInclVat = eur(c.price);
        in.inscription.AmountInclVat2 = eur(c.price);
        // One month with a payment period of one month gives a single payment, so the paid case
        // writes exactly one row.
        in.type.MaxPeriod = 1;
        in.companyOwn = c.companyOwn;
        const int id = save(in.inscription);
        const PaymentsWritten w = SaveNewInscriptionPayments(*data_, in, totalsWriter(id));
        // The sum covers both ways of charging, a payment row or a company invoice; a free sale
        // writes neither.
        EXPECT_EQ(w.paymentRows + w.companyInvoices, c.price > 0 ? 1 : 0);
        ASSERT_EQ(w.closedBookingId.has_value(), c.booked);
        // A paid sale has no booking, and reading the empty optional below would be undefined.
        if (!c.booked) continue;
        const auto b = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {*w.closedBookingId});
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(valueOf(b[0], "PersNo").toInt(), c.client);
        // The position is the client number modulo 21, so member 47 gets 47 - 42 = 5.
        EXPECT_EQ(valueOf(b[0], "Position").toInt(), c.client % 21);
        EXPECT_EQ(valueOf(b[0], "Type").toInt(), 1);
        EXPECT_EQ(valueOf(b[0], "SubsOrderNo").toInt(), id);
        EXPECT_EQ(valueOf(b[0], "PaymentStatus").toInt(), 1);
        EXPECT_EQ(valueOf(b[0], "Salesday").toInt(), 17);
        EXPECT_EQ(valueOf(b[0], "Date").toDate(), in.today);
        EXPECT_EQ(Money::fromVariant(valueOf(b[0], "AmountInclVat")), Money());
    }
    // Counts the whole table after the three cases: one booking for each of the two free sales and
    // none for the paid one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
}

// A write that fails after the rows and documents were written takes all of them back, and the
// document numbers drawn with them.
TEST_P(FirstPaymentTest, FailureLeavesNothingWritten) {
    NewInscriptionPayments in = sale(40);
    in.inscription.ClientID = CompanyClientNumber(5);
    in.companyOwn = true;
    in.freePeriods = 1;
    const int id = save(in.inscription);
    bool totalsWritten = false;
    // The real totals are written first and the statement on an unknown column fails after them,
    // so the error comes when there is something to take back.
    const InscriptionTotalsWriter failing = [&](const ScheduleTotals& t) {
        totalsWriter(id)(t);
        totalsWritten = true;
        execSql(d(), "UPDATE Inscriptions SET NoSuchColumn = 1 WHERE ID = ?", {id});
    };
    EXPECT_THROW(SaveNewInscriptionPayments(*data_, in, failing), DbError);
    // Without this flag the test would also pass if the save had failed before it wrote anything.
    EXPECT_TRUE(totalsWritten);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvBkNrSplit"), 0);
    // The counter is back at 0, so the second attempt draws its order numbers from 1 again and
    // leaves no gap.
    EXPECT_EQ(count("SELECT OrderMaxNo FROM IDS"), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {id})), eur(480));

    // The same save without the failure writes the free period's zero row, 11 orders and
    // invoices, and the price the company pays.
    const PaymentsWritten w = SaveNewInscriptionPayments(*data_, in, totalsWriter(id));
    EXPECT_EQ(w.paymentRows, 1);
    EXPECT_EQ(w.companyOrders, 11);
    EXPECT_EQ(count("SELECT OrderMaxNo FROM IDS"), 11);
    // The free month takes 40 off: 480 - 40 = 440 is what the company pays, and OrigPrice keeps
    // the 480.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {id})), eur(440));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT OrigPrice FROM Inscriptions WHERE ID = ?", {id})), eur(480));
    // Eleven orders and eleven invoices each have one split row on the type's number 8000.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvBkNrSplit WHERE BkNr = 8000"), 22);
}

TEST_P(FirstPaymentTest, MonthReductionsOfTheType) {
    // The row of type 4 is there to prove that the reading keeps to the type asked for.
    execSql(d(), "INSERT INTO InsMonthRed (InsType, Month, reduction) VALUES (3, 7, 50), (4, 8, 100)");
    NewInscriptionPayments in = sale(40);
    in.monthReductions = ReadMonthReductions(*data_, 3);
    EXPECT_EQ(in.monthReductions, (MonthReductions{{7, 50.0}}));
    const int id = save(in.inscription);
    SaveNewInscriptionPayments(*data_, in, totalsWriter(id));
    // Periods count from 1 in February, so period 6 is due on 1 July. Its reduction of 50 is a
    // percentage: 40 becomes 20.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVAT FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit = 6",
                                        {id})),
              eur(20));  // due in July
    // The reduction also lowers the stored price: 480 - 20 = 460.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {id})), eur(460));
}

TEST_P(FirstPaymentTest, RefusedScheduleWritesNothing) {
    NewInscriptionPayments in = sale(40);
    in.type.SeasonsList = QStringLiteral("  1");
    // A season list together with payment period 0 is what the schedule refuses.
    in.type.PaymentPeriod = 0;
    const int id = save(in.inscription);
    // Caught by hand rather than with EXPECT_THROW, because the message number is checked too;
    // ADD_FAILURE reports a save that went through.
    try {
        SaveNewInscriptionPayments(*data_, in, totalsWriter(id));
        ADD_FAILURE() << "no refusal";
    } catch (const ScheduleError& e) {
        EXPECT_EQ(e.messageNumber(), kMsgSeasonWithoutPaymentPeriod);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
}

TEST_P(FirstPaymentTest, RenewalWithCompanyShare) {
    RenewalPayments in;
    in.inscription = sale(40).inscription;
    in.inscription.CompanyID = 5;
    in.inscription.PriceCompPart = eur(180);
    // Set so that an advance charged again at the renewal would show, as a thirteenth row or as a
    // row for period 0.
    in.inscription.AdvancedPayment = eur(25);
    in.type = sale(40).type;
    in.today = QDate(2027, 1, 20);
    const int id = save(in.inscription);
    const PaymentsWritten w = SaveRenewalPayments(*data_, in, totalsWriter(id));
    // No advance-payment row for the member and no document for it.
    EXPECT_EQ(w.paymentRows, 12);
    EXPECT_EQ(w.companyOrders, 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE PeriodVisit = 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
}

VELDESK_INSTANTIATE_ENGINES(FirstPaymentTest);
