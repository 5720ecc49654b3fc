// What is paid and open on one inscription or membership, an inscription's price, what a
// company's open invoices still charge for an inscription, and the dues over a member's
// inscriptions.
#include "billing/balances.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Writes the rows the balance functions read. Payments and monthly rows belong to client 5; the
// tests vary the kind, the object, the state and the amounts.
class BalancesTest : public DataTest {
protected:
    // `paid` is a QVariant so that a test can store NULL with an empty one, which is a different
    // case from a paid amount of 0.
    void booked(int type, int object, int status, double incl, const QVariant& paid) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) VALUES (5, ?, ?, ?, ?, ?)",
                {type, object, status, incl, paid});
    }
    // Active and running from ten days ago to a hundred days ahead, so that it is current on the
    // day of the test. Returns the new ID.
    int inscription(int client, double price) {
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = today_.addDays(-10);
        r.EndDate = today_.addDays(100);
        r.Status = kInscrActive;
        r.AmountInclVat2 = Money::fromDouble(price);
        return insertInscription(*data_, r);
    }
    void paymentRow(int inscriptionId, double incl) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, AmountInclVAT) VALUES (1, ?, 5, ?)", {inscriptionId, incl});
    }
    // A document with one line; its ID.
    int documentLine(int invType, int cliType, int clientId, int status, int prodType, int prodNo, double total) {
        execSql(d(), "INSERT INTO Invoices (InvType, CliType, ClientID, Status) VALUES (?, ?, ?, ?)", {invType, cliType, clientId, status});
        // The highest ID is the document just inserted, as nothing else writes to the table in
        // these tests.
        const int id = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, PriceInclVatTot) VALUES (?, ?, ?, ?)", {id, prodType, prodNo, total});
        return id;
    }
    QDate today_ = QDate::currentDate();
};

Money m(double v) { return Money::fromDouble(v); }

}  // namespace

// Type 1 with number 11 is the inscription and type 3 with the same number the membership. Status
// 1 is closed and counts as paid, 0 is open and counts for what is left.
TEST_P(BalancesTest, PaidAndOpenPerInscriptionAndMembership) {
    booked(1, 11, 1, 30, 30);
    booked(1, 11, 1, 15, QVariant());  // closed, nothing recorded as paid
    booked(1, 11, 0, 50, 20);          // open: 30
    // A NULL paid amount counts as nothing paid, so the whole 10.005 is open.
    booked(1, 11, 0, 10.005, QVariant());
    booked(1, 12, 1, 99, 99);          // another inscription
    booked(3, 11, 1, 7, 7);            // the membership of the same number
    booked(3, 11, 0, 4, 1);
    booked(3, 11, 8, 6, 0);            // held: neither paid nor open

    // Only the first closed row adds to this. The 15 closed without a paid amount is not taken as
    // paid, and neither is the 20 paid on the open row.
    EXPECT_EQ(GetInscriptionPaidAmount(*data_, 11), m(30));
    EXPECT_EQ(GetInscriptionOpenAmount(*data_, 11), m(40));  // 40.005 to cents, half to even
    EXPECT_EQ(GetMembershipPaidAmount(*data_, 11), m(7));
    // 4 - 1; the held 6 is left out.
    EXPECT_EQ(GetMembershipOpenAmount(*data_, 11), m(3));
    // No rows at all give zero.
    EXPECT_EQ(GetInscriptionOpenAmount(*data_, 13), Money());

    ws().ShowDues = false;
    EXPECT_EQ(GetInscriptionOpenAmount(*data_, 11), Money());
    EXPECT_EQ(GetMembershipOpenAmount(*data_, 11), Money());
    EXPECT_EQ(GetInscriptionPaidAmount(*data_, 11), m(30));  // not gated
}

TEST_P(BalancesTest, InscriptionPriceBySwissOrOtherClub) {
    const int id = inscription(5, 123.4567);
    // With country code 2 the price is the sum of these rows, 50.004 + 50 = 100.004, rounded to
    // 100.00.
    paymentRow(id, 50.004);
    paymentRow(id, 50);
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (?, 'Club', 0, 2)", {data_->registrationRowId()});
    EXPECT_EQ(GetInscriptionTotalPrice(*data_, id), m(100));
    // With code 13 the monthly rows are not used. The raw value counts ten-thousandths, so 1234567
    // is 123.4567.
    execSql(d(), "UPDATE Registration SET CountryCode = 13");
    EXPECT_EQ(GetInscriptionTotalPrice(*data_, id), Money::fromRaw(1234567));  // its own price, unrounded
    ws().ShowDues = false;
    EXPECT_EQ(GetInscriptionTotalPrice(*data_, id), Money());
}

TEST_P(BalancesTest, CompanyInvoicedOpenAmountCountsOpenInvoiceLinesOfTheInscription) {
    // The client number of a company is its own number plus 1,000,000, while the invoices carry
    // the bare 4.
    const int company = 4, client = 1000004;
    const int open = documentLine(2, 2, company, 0, 1, 11, 40);
    // Three more lines on the open invoice: another product type, another inscription, and one
    // that counts. 40 + 0.125 = 40.125, which goes half to even to 40.12.
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, PriceInclVatTot) VALUES (?, 0, 11, 5), (?, 1, 12, 9), (?, 1, 11, 0.125)",
            {open, open, open});
    // Each document from here on differs from the counted one in a single field, so a condition
    // that is dropped shows up as its own amount in the sum.
    documentLine(2, 2, company, 1, 1, 11, 20);  // paid
    documentLine(0, 2, company, 0, 1, 11, 30);  // an offer
    documentLine(3, 2, company, 0, 1, 11, 35);  // a credit note
    documentLine(2, 2, 5, 0, 1, 11, 50);        // another company
    documentLine(2, 0, company, 0, 1, 11, 60);  // a member of that number
    EXPECT_EQ(GetCompanyInvoicedOpenAmount(*data_, 11, client), m(40.12));
    ws().ShowDues = false;
    EXPECT_EQ(GetCompanyInvoicedOpenAmount(*data_, 11, client), Money());
}

TEST_P(BalancesTest, InscriptionsAmountDueAddsTheShownRowsWhateverShowDuesSays) {
    const int first = inscription(5, 100), second = inscription(5, 100);
    inscription(6, 100);  // another member's
    // The monthly rows equal the inscription's own price, so the total is 100 by either way of
    // pricing.
    for (int id : {first, second}) paymentRow(id, 100);
    booked(1, first, 1, 60, 60);
    booked(1, second, 1, 90, 90);
    const InscriptionViewState shown{};
    // 100 - 60 and 100 - 90; the other member's 100 is not in it.
    EXPECT_EQ(GetInscriptionsAmountDue(*data_, 5, shown), m(40 + 10));
    ws().ShowDues = false;
    EXPECT_EQ(GetInscriptionsAmountDue(*data_, 5, shown), m(40 + 10));
    // The call may not leave the setting changed for its caller.
    EXPECT_FALSE(ws().ShowDues);
    InscriptionViewState callerId;
    callerId.callerIdActive = true;  // no amounts computed at all
    EXPECT_EQ(GetInscriptionsAmountDue(*data_, 5, callerId), Money());
}

VELDESK_INSTANTIATE_ENGINES(BalancesTest);
