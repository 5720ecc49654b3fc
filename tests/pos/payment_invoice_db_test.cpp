// The payment screen's invoice key: the invoice it makes holds what is being paid (the selected
// instalments, the membership, the sale's lines), is saved and printed as the editor does, and
// becomes the screen's invoice, so the key makes no second one and the payment pays it.
#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Opens a payment session for instalments, a membership or a register sale, presses the invoice
// key on its screen and reads back what reached the database. The fixture lays the ground each
// case needs: an invoice counter, a client, an instalment type and an open cash session for the
// same desk and user the settings name. Each case fills a context with a print callback, builds
// the session, attaches the service to the screen and then clicks. The click leaves the new
// invoice's ID on the screen, and the header, lines and back references are looked up by that ID.
constexpr int kMember = 12;
constexpr int kCompany = 5;
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Fixture shared by the three payment kinds. The print callback and the assertions meet in
// printed_, which the callback fills and the tests read after the click.
class PaymentInvoiceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can leave data_ empty, and the lines below would dereference it.
        if (!data_) return;
        // A process-wide setting: typed amounts such as "30.00" depend on it, so TearDown puts the
        // null QChar back for the tests that follow.
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        CurrentUser().Number = 7;
        // The UPDATE below needs a row to act on. Inserting only into an empty table keeps IDS at
        // one row whether or not the new database came with one.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        execSql(d(), "UPDATE IDS SET InvMaxNo = 0, SI = 'F', InvYear = 2026");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Ann', 'Peeters')", {kMember});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (?, ?, 'Acme')", {kCompany, kCompany});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (8, 'Fitness', 21)");
        // Uses the desk (2) and user (7) set above; change one and the other must follow.
        OpenCashSession(*data_, 2, 7, Money(), kDay);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    // Three instalments of 20.00 of an inscription of `client` (a member, or 1,000,000 + a company).
    std::vector<int> instalments(int client) {
        // SubscrID 8 is the InscrTypes row made in SetUp. The client is stored as one number, so
        // company 5 goes in as 1000005.
        execSql(d(), "INSERT INTO Inscriptions (SubscrID, TypeDef, ClientID) VALUES (8, 1, ?)", {client});
        // Reads back the key just given; this holds while the test is the sole writer and keys
        // ascend.
        const int inscription = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
        std::vector<int> ids;
        for (int period = 1; period <= 3; ++period) {
            // The amounts add up to the gross, 16.53 + 3.47 = 20.00 at 21%. Booked is bound as a
            // bool, which leaves its form to the driver of the engine in use.
            execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, AmountExclvat, "
                         "AmountVAT, AmountInclVAT, AmountPaid, Booked, BkNr) VALUES (1, ?, ?, 'Fitness', ?, 16.53, 3.47, 20, 0, ?, 700)",
                    {inscription, client, period, false});
            ids.push_back(scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt());
        }
        // In period order, so ids[1] is the instalment of period 2.
        return ids;
    }
    // A print that does what printing does to the document: its print date.
    std::function<bool(int, int, bool)> printer() {
        // Captures the fixture, so the callback must not outlive the test. It writes the date just
        // where none is set, and returning true reports the print as done.
        return [this](int id, int bookingType, bool skip) {
            printed_.push_back({id, bookingType, skip});
            execSql(d(), "UPDATE Invoices SET printdate = ? WHERE ID = ? AND printdate IS NULL", {kDay, id});
            return true;
        };
    }
    std::vector<QVariantMap> lines(int doc) { return selectRows(*data_, tbl::InvoiceList::TABLE, "InvoiceNo = ?", {doc}, "ID"); }
    // front() needs a row, so callers first assert that the ID is above 0. Returning by value
    // copies the row before the temporary result goes.
    QVariantMap header(int id) { return selectRows(*data_, tbl::Invoices::TABLE, "ID = ?", {id}).front(); }
    // Reads any single number, not just a COUNT: the tests also fetch Invoice and OrderNo with it.
    // A null value comes back as 0.
    int count(const QString& sql, const QVariantList& p = {}) { return scalar(d(), sql, p).toInt(); }

    struct Printed {
        int id, bookingType;
        bool skip;
    };
    std::vector<Printed> printed_;
};

}  // namespace

// Both clients run in one test on one database, so rows of the first case are still there during
// the second; the checks therefore filter by document, instalment or client.
TEST_P(PaymentInvoiceTest, SelectedInstalmentsOfAMemberOrACompanyGoOnTheirInvoice) {
    struct Case {
        const char* name;
        bool company;
        int cliType, clientId;
        bool skipBooking;
    };
    for (const Case& c : {Case{"member", false, kDocClientMember, kMember, true},
                          Case{"company", true, kDocClientCompany, kCompany, false}}) {
        SCOPED_TRACE(c.name);
        // The fixture lives through both cases, and the member's print would otherwise be counted
        // with the company's.
        printed_.clear();
        const std::vector<int> ids = instalments(c.company ? 1000000 + kCompany : kMember);
        // All three IDs are still passed to the payment; this one has to be left off because it
        // already carries an invoice.
        execSql(d(), "UPDATE MonthlyPayments SET Invoice = 99 WHERE ID = ?", {ids[1]});  // on an older invoice
        PaymentContext context;
        context.monthlyPaymentIds = ids;
        context.printDocument = printer();
        // The company is named here by its plain number 5 and a flag, unlike the 1000005 on the
        // instalments. The payment is opened for 20.00, yet the invoice is made up from the
        // instalments and comes to 40.00.
        PaymentSession s = InstalmentPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, c.company ? kCompany : kMember, c.company),
                                             m("20.00"), std::move(context));
        // Comes before the click: the wiring of the invoice key is checked after it.
        s.service->attach(&s.screen);
        ASSERT_TRUE(s.screen.invoiceWired());
        EXPECT_TRUE(s.screen.buttons.invoiceEnabled);
        EXPECT_TRUE(s.screen.fcInvoiceClick().handled);
        const int doc = s.screen.InvoiceID;
        // Stops here on failure, since header() cannot handle a missing invoice.
        ASSERT_GT(doc, 0);
        EXPECT_TRUE(s.screen.InvoiceMade);
        EXPECT_FALSE(s.screen.buttons.invoiceEnabled);
        const QVariantMap h = header(doc);
        EXPECT_EQ(valueOf(h, "CliType").toInt(), c.cliType);
        EXPECT_EQ(valueOf(h, "ClientID").toInt(), c.clientId);
        EXPECT_EQ(valueOf(h, "InvType").toInt(), dtInvoice);
        EXPECT_FALSE(valueOf(h, "InvNoStr").toString().trimmed().isEmpty());  // saved: numbered
        // Three instalments of 20.00 less the one on invoice 99: 60.00 - 20.00 = 40.00.
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), m("40.00"));
        EXPECT_FALSE(valueOf(h, "printdate").isNull());
        // Both lines come from instalments with BkNr 700, and they leave a single split row.
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvBkNrSplit WHERE InvNo = ?", {doc}), 1);
        const auto ls = lines(doc);
        ASSERT_EQ(ls.size(), 2u);
        for (const QVariantMap& l : ls) EXPECT_EQ(valueOf(l, "ProdType").toInt(), kLineInscription);
        EXPECT_EQ(count("SELECT Invoice FROM MonthlyPayments WHERE ID = ?", {ids[0]}), doc);
        // The older link must survive, or invoice 99 would lose its instalment.
        EXPECT_EQ(count("SELECT Invoice FROM MonthlyPayments WHERE ID = ?", {ids[1]}), 99);
        EXPECT_EQ(count("SELECT Invoice FROM MonthlyPayments WHERE ID = ?", {ids[2]}), doc);
        ASSERT_EQ(printed_.size(), 1u);
        EXPECT_EQ(printed_[0].id, doc);
        // The booking source is passed for a member, while a company's print gets 0 and does not
        // skip booking.
        EXPECT_EQ(printed_[0].bookingType, c.company ? 0 : kSourceInscriptionPayments);
        EXPECT_EQ(printed_[0].skip, c.skipBooking);

        // A second press makes no second invoice.
        EXPECT_FALSE(s.screen.fcInvoiceClick().handled);
        // The client numbers 12 and 5 differ, so the other case's invoice is not counted.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ClientID = ?", {c.clientId}), 1);
    }
}

TEST_P(PaymentInvoiceTest, AMembershipGoesOnTheMembersInvoice) {
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (4, 'Ten visits', 6, 720)");
    // Membership 60 points at type 4: the line's ProdNo comes from this row, its name and BkNr 720
    // from the type.
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountInclVat2, PriceInclVat, VATPercent) VALUES (60, 4, ?, 53, 53, 6)",
            {kMember});
    PaymentContext context;
    context.printDocument = printer();
    PaymentSession s = MembershipPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), m("53.00"), 60,
                                         std::move(context));
    s.service->attach(&s.screen);
    s.screen.fcInvoiceClick();
    const int doc = s.screen.InvoiceID;
    // The click's result is not checked above, so a refused click shows up here as an ID of 0.
    ASSERT_GT(doc, 0);
    const auto ls = lines(doc);
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(valueOf(ls[0], "ProdType").toInt(), kLineMembership);
    EXPECT_EQ(valueOf(ls[0], "ProdNo").toInt(), 60);
    EXPECT_EQ(valueOf(ls[0], "ProdName").toString(), QStringLiteral("Ten visits"));
    EXPECT_EQ(valueOf(ls[0], "BkNr").toInt(), 720);
    EXPECT_EQ(Money::fromVariant(valueOf(header(doc), "Amount")), m("53.00"));
    // The link back from the membership to its invoice, as the instalments have.
    EXPECT_EQ(count("SELECT Invoice FROM MemberShips WHERE ID = 60"), doc);
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(printed_[0].bookingType, kSourceMembership);
    EXPECT_TRUE(printed_[0].skip);

}

TEST_P(PaymentInvoiceTest, ASalesInvoiceHoldsTheOrderThePaymentThenPays) {
    execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES ('Water', 15, 21, ?, 10)", {false});
    const int water = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    ProductSlot slot;
    slot.ProductId = water;
    slot.Name = QStringLiteral("Water");
    slot.UnitPrice = m("15.00");
    slot.Vat = 21;
    SaleLines saleLines;
    RegisterSale sale;
    sale.client = ReadSaleClient(*data_, kMember, kDay);
    // The same product twice, with the client read beforehand because addProduct takes it.
    saleLines.addProduct(slot, sale.client);
    saleLines.addProduct(slot, sale.client);
    // A pointer to a local: saleLines is declared before the session and so is destroyed after it.
    sale.lines = &saleLines;
    sale.memberNo = kMember;
    sale.userNo = 7;
    sale.sessionDate = QDateTime(kDay, QTime(8, 0));
    PaymentContext context;
    context.printDocument = printer();
    PaymentSession s = RegisterSalePayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), sale, std::move(context));
    s.service->attach(&s.screen);

    EXPECT_TRUE(s.screen.fcInvoiceClick().handled);
    const int doc = s.screen.InvoiceID;
    ASSERT_GT(doc, 0);
    // The key has to write the order first, as the invoice takes its lines from it.
    EXPECT_TRUE(s.screen.OrderWritten);
    EXPECT_FALSE(s.screen.Booked);  // a member's sale is still to be paid
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    // With the count of 1 checked just before, this query can return no other order.
    EXPECT_EQ(s.screen.OrderNo, count("SELECT OrderNo FROM Orders"));
    const QVariantMap h = header(doc);
    EXPECT_EQ(valueOf(h, "CliType").toInt(), kDocClientMember);
    EXPECT_EQ(valueOf(h, "ClientID").toInt(), kMember);
    EXPECT_FALSE(valueOf(h, "printdate").isNull());
    // The order's lines, priced without VAT from what the sale charged.
    int qty = 0;
    for (const QVariantMap& l : lines(doc)) {
        EXPECT_EQ(valueOf(l, "ProdNo").toInt(), water);
        // Per unit, not per line: 15.00 / 1.21 = 12.3967, rounded to 12.40.
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PricePerUnitExcl")), m("12.40"));
        qty += valueOf(l, "Qty").toInt();
    }
    // Adding up accepts one line of 2 or two lines of 1, and an invoice without lines fails with
    // 0.
    EXPECT_EQ(qty, 2);
    ASSERT_EQ(printed_.size(), 1u);

    // The payment that follows books on the order the invoice was made from: no second order.
    s.screen.receivedText = QStringLiteral("30.00");
    // The 30.00 received covers the two units at 15.00 exactly.
    s.screen.fcSBCashClick();
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 1);
    // Paying does not bring the invoice key back to life.
    EXPECT_FALSE(s.screen.fcInvoiceClick().handled);
}

VELDESK_INSTANTIATE_ENGINES(PaymentInvoiceTest);
