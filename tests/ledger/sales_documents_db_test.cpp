// A company's sales documents: numbering, header from the company, inscription lines and the
// totals and bookkeeping split they give.
#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Expected values are written as doubles, so they go through the same rounding to cents before
// they are compared with stored Money.
Money eur(double v) { return RoundToCents(v); }

// Each test starts from company 5 with a 14-day pay rule, two invoice addresses and one delivery
// address, and with known document counters.
class SalesDocumentsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base setup can leave no database; the seeding below would have nothing to run on.
        if (!data_) return;
        // The counters are set by an UPDATE, which would change nothing if IDS had no row.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        // With OrderMaxNo at 6 the next order gets 7, and with InvMaxNo at 0 the first invoice
        // gets 1. SOR stays NULL to cover an order number without a prefix, while invoices get the
        // F of SI.
        execSql(d(), "UPDATE IDS SET OrderMaxNo = 6, InvMaxNo = 0, SOR = NULL, SI = 'F', InvYear = 2009");
        execSql(d(), "INSERT INTO payRules (Name, days) VALUES ('two weeks', 14)");
        const int rule = scalar(d(), "SELECT MAX(ID) FROM payRules").toInt();
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, FinVAT, PayRule) VALUES (5, 5, 'Acme', 'BE0123', ?)", {rule});
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City, Country) VALUES (5, 'Main 1', '1000', 'Brussels', 2)");
        // A second invoice address makes the choice visible: the header must take Main 1, not this
        // one.
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City, Country) VALUES (5, 'Second 2', '2000', 'Antwerp', 2)");
        execSql(d(), "INSERT INTO CompDelivAddress (IDComp, CompName, Addr1, City) VALUES (5, 'Acme Depot', 'Dock 3', 'Ghent')");
    }
    // The ID must exist, since front() on an empty result is undefined.
    QVariantMap document(int id) { return selectRows(*data_, tbl::Invoices::TABLE, "ID = ?", {id}).front(); }
    // Ordered by ID, so that ls[0] and ls[1] are the lines in the order they were added.
    std::vector<QVariantMap> lines(int id) { return selectRows(*data_, tbl::InvoiceList::TABLE, "InvoiceNo = ?", {id}, "ID"); }
};

}  // namespace

TEST_P(SalesDocumentsTest, NewCompanyDocument) {
    const QDate today(2009, 5, 12);
    const int order = CreateCompanyDocument(*data_, 1, 5, std::nullopt, today);
    // The date in July makes this a document for that month, although it is created in May.
    const int invoice = CreateCompanyDocument(*data_, 2, 5, QDate(2009, 7, 20), today);
    const QVariantMap o = document(order);
    EXPECT_EQ(valueOf(o, "InvNoStr").toString(), QStringLiteral(" 7/2009"));  // empty prefix: a blank
    EXPECT_EQ(valueOf(o, "InvNo").toInt(), 7);
    EXPECT_EQ(valueOf(o, "CliType").toInt(), 2);
    EXPECT_EQ(valueOf(o, "ClientID").toInt(), 5);
    EXPECT_EQ(valueOf(o, "Par1").toInt(), 1);
    EXPECT_EQ(valueOf(o, "RegDate").toDate(), today);
    // Without a month the term runs from the creation date: 12 May plus 14 days is 26 May.
    EXPECT_EQ(valueOf(o, "PayDate").toDate(), today.addDays(14));
    // Year and month are filled only for a document made for a month, as the invoice below shows.
    EXPECT_TRUE(valueOf(o, "InvYear").isNull());
    EXPECT_EQ(valueOf(o, "VatNo").toString(), QStringLiteral("BE0123"));
    EXPECT_EQ(valueOf(o, "InvCompany").toString(), QStringLiteral("Acme"));
    EXPECT_EQ(valueOf(o, "InvAddress1").toString(), QStringLiteral("Main 1"));  // the first address row
    EXPECT_EQ(valueOf(o, "InvCity").toString(), QStringLiteral("Brussels"));
    EXPECT_EQ(valueOf(o, "DelCompany").toString(), QStringLiteral("Acme Depot"));
    EXPECT_EQ(valueOf(o, "DelCity").toString(), QStringLiteral("Ghent"));
    const QVariantMap i = document(invoice);
    EXPECT_EQ(valueOf(i, "InvNoStr").toString(), QStringLiteral("F 1/2009"));
    EXPECT_EQ(valueOf(i, "InvYear").toInt(), 2009);
    EXPECT_EQ(valueOf(i, "InvMonth").toInt(), 7);
    EXPECT_EQ(valueOf(i, "PayDate").toDate(), QDate(2009, 8, 15));  // 1 August + 14 days

    // Company 99 does not exist. The counter read next is still 7, so the failed call used up no
    // order number, and neither did the invoice.
    EXPECT_THROW(CreateCompanyDocument(*data_, 1, 99, std::nullopt, today), DbError);
    EXPECT_EQ(scalar(d(), "SELECT OrderMaxNo FROM IDS").toInt(), 7);
}

TEST_P(SalesDocumentsTest, InscriptionLinesAndTotals) {
    InscriptionLineInput in;
    in.inscriptionId = 12;
    in.typeName = QStringLiteral("Fitness");
    in.startDate = QDate(2009, 1, 1);
    in.endDate = QDate(2009, 12, 31);
    in.bkNr1 = 7000;
    in.bkNr2 = 7100;
    in.namePrefix = QStringLiteral("Peeters");
    // The columns a1 and a2 include VAT, lines is the number of lines expected, and excl is the
    // sum of the lines' amounts after each is rounded to cents.
    struct Case { const char* name; double a1, a2, v1, v2; int lines; double amount; double excl; };
    // Equal rates merge both parts into one line: 30 + 20 = 50, and 50 / 1.21 = 41.32. A negative
    // part drops the whole input, the positive 30 included.
    const Case cases[] = {
        {"one rate", 50, 0, 21, 6, 1, 50, 41.32},
        {"two rates", 30, 20, 21, 6, 2, 50.0, 43.66},   // 24.79 + 18.87
        {"same rate", 30, 20, 21, 21, 1, 50, 41.32},
        {"negative part", 30, -20, 21, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps its lines and split rows apart from those of the
        // cases before.
        const int doc = CreateCompanyDocument(*data_, 1, 5, std::nullopt, QDate(2009, 5, 12));
        in.amount1 = eur(c.a1);
        in.amount2 = eur(c.a2);
        in.vat1 = c.v1;
        in.vat2 = c.v2;
        EXPECT_EQ(AddInscriptionLine(*data_, doc, in), c.lines);
        // The header totals and the split are checked only after this save.
        SaveDocument(*data_, doc);
        const auto ls = lines(doc);
        // An ASSERT, because the checks below index into ls and must not run on a wrong count.
        ASSERT_EQ(int(ls.size()), c.lines);
        const QVariantMap h = document(doc);
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(c.amount));
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Exclvat")), eur(c.excl));
        // VAT must be what is left after the rounded net amounts, so no cent is lost: for two
        // rates 43.66 + 6.34 = 50.
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Exclvat")) + Money::fromVariant(valueOf(h, "vat")), eur(c.amount));
        if (c.lines == 0) continue;
        EXPECT_EQ(valueOf(ls[0], "ProdType").toInt(), 1);
        EXPECT_EQ(valueOf(ls[0], "ProdNo").toInt(), 12);
        EXPECT_EQ(valueOf(ls[0], "Qty").toInt(), 1);
        EXPECT_EQ(valueOf(ls[0], "BkNr").toInt(), 7000);
        EXPECT_TRUE(valueOf(ls[0], "ProdName").toString().startsWith(QStringLiteral("Peeters Fitness ")));
        // The split by bookkeeping number holds the amounts without VAT.
        Money split;
        for (const auto& r : selectRows(*data_, tbl::InvBkNrSplit::TABLE, "InvNo = ?", {doc}))
            split += Money::fromVariant(valueOf(r, "AmountIncl"));
        EXPECT_EQ(split, eur(c.excl));
        // One split row for each line here, as the two lines of the two-rate case carry different
        // numbers, 7000 and 7100.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvBkNrSplit WHERE InvNo = ?", {doc}).toInt(), c.lines);
        if (c.lines == 2) {
            // The second part's line is told apart by a suffix: caption 144 followed by 2.
            EXPECT_TRUE(valueOf(ls[1], "ProdName").toString().endsWith(GetCaption(144) + QStringLiteral("2")));
            EXPECT_EQ(valueOf(ls[1], "BkNr").toInt(), 7100);
            EXPECT_EQ(valueOf(ls[1], "VatPercent").toDouble(), 6.0);
            EXPECT_EQ(Money::fromVariant(valueOf(ls[1], "PriceInclVatTot")), eur(20));
        }
    }
}

TEST_P(SalesDocumentsTest, FreightAndSavedAgain) {
    const int doc = CreateCompanyDocument(*data_, 2, 5, std::nullopt, QDate(2009, 5, 12));
    // Freight is set straight on the header, as the line input does not carry it. At 21 percent,
    // 12.10 splits into 10.00 and 2.10.
    execSql(d(), "UPDATE Invoices SET ShipIncl = ?, Shipvatpercent = 21 WHERE ID = ?", {12.10, doc});
    InscriptionLineInput in;
    in.amount1 = eur(121);
    in.vat1 = 21;
    in.bkNr1 = 7000;
    AddInscriptionLine(*data_, doc, in);
    SaveDocument(*data_, doc);
    SaveDocument(*data_, doc);  // built anew, not added to
    const QVariantMap h = document(doc);
    EXPECT_EQ(Money::fromVariant(valueOf(h, "ShipExcl")), eur(10));
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Shipvat")), eur(2.10));
    // The total includes freight: 121 + 12.10.
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(133.10));
    // The split holds only the line's net amount, 121 / 1.21 = 100; the 10.00 of freight is not in
    // it.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountIncl FROM InvBkNrSplit WHERE InvNo = ?", {doc})), eur(100));
    // Two saves still leave one row; appending would have left two.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvBkNrSplit").toInt(), 1);
}

TEST_P(SalesDocumentsTest, SavingCarriesThePaymentStateToItsBooking) {
    // The booking starts unpaid, so anything carried over from a document shows.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountPaid) VALUES (1000005, 0, 0)");
    const int booking = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    const int single = CreateCompanyDocument(*data_, 2, 5, std::nullopt, QDate(2009, 5, 12));
    const int monthly = CreateCompanyDocument(*data_, 2, 5, QDate(2009, 6, 1), QDate(2009, 5, 12));
    // There is no WHERE, so both documents get the same booking and payment state and differ only
    // in being for a month or not.
    execSql(d(), "UPDATE Invoices SET BookID = ?, AmountPaid = 30, Status = 1, PaymentMethod = 4", {booking});
    // This one is saved first: after the single document's save the status would already be 1, and
    // the check for 0 could not tell which save had set it.
    SaveDocument(*data_, monthly);  // a month's collective document leaves the booking alone
    EXPECT_EQ(scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {booking}).toInt(), 0);
    SaveDocument(*data_, single);
    EXPECT_EQ(scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {booking}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {booking}).toInt(), 4);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {booking})), eur(30));
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters, here
// the database engines.
VELDESK_INSTANTIATE_ENGINES(SalesDocumentsTest);
