// Document lines from instalments, booked payments, memberships, inscription periods, sales and
// free text: what each line holds, and that every source lands on one document only.
#include "billing/document_lines.h"
#include "billing/product_lines.h"
#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Expected amounts go through the same rounding to cents, so that sums worked out in doubles, such
// as 50 * 1.21 + 4 * 1.21 + 12.10, can be compared with == against a stored Money.
Money eur(double v) { return RoundToCents(v); }
const QDate kToday(2009, 5, 12);

// Gives the tests company 5, member 12 and inscription 40 of type 8 with three open instalments.
// The helpers create a document, read its lines and header back from the tables, and tell which
// document an instalment was put on, so the checks look at what was stored and not just at return
// values.
class DocumentLinesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp can leave data_ empty. Nothing below works without a database, so the
        // fixture stops here.
        if (!data_) return;
        // The UPDATE on the next line changes existing rows only. Without this insert an empty IDS
        // table would stay empty and the invoice counter would not be reset.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        // The counter's year is that of kToday, 2009, and it starts again from 0.
        execSql(d(), "UPDATE IDS SET InvMaxNo = 0, InvYear = 2009");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (5, 5, 'Acme')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Ann', 'Peeters')");
        // An inscription of a type at 21 % with three instalments of 20.00 (16.53 + 3.47).
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (8, 'Fitness', 21)");
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, TypeDef, ClientID) VALUES (40, 8, 1, 12)");
        // The rows differ in their period only. Their amounts are 20.00 split at 21 %: 20 / 1.21 =
        // 16.53 and 3.47 of VAT. Dividing back gives 3.47 / 16.53 = 20.99 %, which is how the
        // tests tell a rate read from the type from one worked out of rounded amounts.
        for (int period = 1; period <= 3; ++period)
            execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, AmountExclvat, AmountVAT, "
                         "AmountInclVAT, BkNr) VALUES (1, 40, 12, ?, 16.53, 3.47, 20, 700)",
                    {period});
    }
    // Ordered by period, so ids[0] is period 1 and ids[2] is period 3, whatever IDs the engine
    // handed out.
    QList<int> instalments() {
        QList<int> ids;
        QSqlQuery q = execSql(d(), "SELECT ID FROM MonthlyPayments ORDER BY PeriodVisit");
        while (q.next()) ids.append(q.value(0).toInt());
        return ids;
    }
    // Creates a new document for member 12 on every call. The source kind is stored in the
    // session, and the functions that add lines compare it with their own kind; 0 stands for a
    // document that belongs to none of the sources tested here.
    DocumentSession memberInvoice(int sourceKind) {
        ClientDocumentRequest r;
        r.memberNumber = 12;
        r.sourceKind = sourceKind;
        return CreateForClient(*data_, r, kToday);
    }
    // Sorted by ID, which is the order in which the lines were added; the tests rely on this when
    // they index the result.
    std::vector<QVariantMap> lines(int doc) { return selectRows(*data_, tbl::InvoiceList::TABLE, "InvoiceNo = ?", {doc}, "ID"); }
    // front() needs at least one row, so the ID has to be that of an existing document.
    QVariantMap header(int id) { return selectRows(*data_, tbl::Invoices::TABLE, "ID = ?", {id}).front(); }
    // A NULL in Invoice reads as 0 here, so "not on a document" is 0 for both ways of storing it.
    int invoiceOf(int rowId) { return scalar(d(), "SELECT Invoice FROM MonthlyPayments WHERE ID = ?", {rowId}).toInt(); }
};

}  // namespace

TEST_P(DocumentLinesTest, InstalmentsGoOnOneDocumentAtTheirOwnAmounts) {
    const QList<int> ids = instalments();
    // The second instalment is made to look taken by document 99 before anything is added. It has
    // to be passed over and keep that number.
    execSql(d(), "UPDATE MonthlyPayments SET Invoice = 99 WHERE ID = ?", {ids[1]});
    const DocumentSession s = memberInvoice(kSourceInscriptionPayments);

    // The source kind is checked before any row is claimed: the call returns 0 and, as the next
    // check shows, the first instalment is still free for the right document.
    EXPECT_EQ(AddSelectedMonthlyPayments(*data_, memberInvoice(0), ids), 0);  // another source kind: nothing
    EXPECT_EQ(invoiceOf(ids[0]), 0);

    // Three IDs go in and two lines come out, because the return value counts the lines added and
    // not the IDs passed.
    EXPECT_EQ(AddSelectedMonthlyPayments(*data_, s, ids), 2);
    EXPECT_EQ(invoiceOf(ids[0]), s.documentId);
    EXPECT_EQ(invoiceOf(ids[1]), 99);
    EXPECT_EQ(invoiceOf(ids[2]), s.documentId);
    EXPECT_EQ(AddSelectedMonthlyPayments(*data_, s, ids), 0);  // taken already
    const auto ls = lines(s.documentId);
    ASSERT_EQ(ls.size(), 2u);
    for (const QVariantMap& l : ls) {
        EXPECT_EQ(valueOf(l, "ProdType").toInt(), kLineInscription);
        EXPECT_EQ(valueOf(l, "ProdNo").toInt(), 40);
        EXPECT_EQ(valueOf(l, "ProdName").toString(), QStringLiteral("Fitness"));
        EXPECT_EQ(valueOf(l, "VatPercent").toDouble(), 21.0);  // the type's rate, not 20.99 from the amounts
        EXPECT_EQ(valueOf(l, "BkNr").toInt(), 700);
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceExclvatTot")), eur(16.53));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "VatTot")), eur(3.47));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceInclVatTot")), eur(20));
    }
    const QVariantMap h = header(s.documentId);
    // The totals are the sums of the two lines: 2 * 20.00 = 40.00, of which 2 * 3.47 = 6.94 is
    // VAT.
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(40));
    EXPECT_EQ(Money::fromVariant(valueOf(h, "vat")), eur(6.94));

    // The inscription's remaining rows; the company's form asks no source kind.
    execSql(d(), "UPDATE MonthlyPayments SET Invoice = NULL WHERE ID = ?", {ids[1]});
    // The second instalment is free again, yet a document of source kind 0 still gets nothing from
    // the inscription. That leaves the row for the company document below.
    EXPECT_EQ(AddMonthlyPaymentLines(*data_, memberInvoice(0), 40), 0);
    CompanyDocumentRequest c;
    c.docType = dtInvoice;
    c.companyNumber = 5;
    const DocumentSession company = CreateDocument(*data_, c, kToday);
    // This variant takes a document ID instead of a session, so there is no source kind to
    // compare. Of the three IDs passed, two are held by the member's invoice and one is added.
    EXPECT_EQ(AddSelectedCompanyMonthlyPayments(*data_, company.documentId, ids), 1);
    EXPECT_EQ(invoiceOf(ids[1]), company.documentId);
}

// The rate shown on a line is chosen among the stored rates by what fits the amounts, and worked
// out from the amounts where no stored rate fits. The amounts themselves are copied as they are.
TEST_P(DocumentLinesTest, AnInstalmentLineShowsTheRateItsAmountsWereMadeAt) {
    struct Case {
        const char* name;
        QVariant ownRate, ownSecondRate, typeRate;  // the inscription's rates and its type's
        double excl, vat, incl;
        QVariant expected;  // null: no percentage
    };
    // The two-rate price is 100 at 21 % (82.64 + 17.36) plus 50 at 6 % (47.17 + 2.83), together
    // 129.81 + 20.19. Neither rate fits that, so 20.19 / 129.81 = 15.55 % is shown. A net of 20
    // with no VAT fits 0 % and not the type's 21 %. With all amounts 0 there is nothing to divide
    // by and the percentage stays null.
    const Case cases[] = {
        {"the type's rate, not 20.99", {}, {}, 21, 16.53, 3.47, 20, 21.0},
        {"the inscription's own rate before its type's", 6, {}, 21, 18.87, 1.13, 20, 6.0},
        {"the second part's rate", 21, 6, {}, 47.17, 2.83, 50, 6.0},
        {"a price of two rates", 21, 6, 21, 129.81, 20.19, 150, 15.55},
        {"a correction keeps its VAT", {}, {}, 21, -16.53, -3.47, -20, 21.0},
        {"without VAT at a type with VAT", {}, {}, 21, 20, 0, 20, 0.0},
        {"no rate anywhere", {}, {}, {}, 16.53, 3.47, 20, 20.99},
        {"no rate and nothing to work it out from", {}, {}, {}, 0, 0, 0, {}},
    };
    // The counter gives every case its own type (101 and up) and inscription (201 and up), clear
    // of the fixture's type 8 and inscription 40. Otherwise an instalment of one case would turn
    // up in the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const int type = 100 + n;
        const int inscription = 200 + n;
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (?, 'Swim', ?)", {type, c.typeRate});
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, TypeDef, ClientID, VATPercent, VAT1) VALUES (?, ?, 1, 12, ?, ?)",
                {inscription, type, c.ownRate, c.ownSecondRate});
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, AmountExclvat, AmountVAT, "
                     "AmountInclVAT) VALUES (1, ?, 12, 1, ?, ?, ?)",
                {inscription, c.excl, c.vat, c.incl});
        const DocumentSession s = memberInvoice(kSourceInscriptionPayments);
        // An ASSERT and not an EXPECT, because the front() on the next line needs a line to be
        // there.
        ASSERT_EQ(AddMonthlyPaymentLines(*data_, s, inscription), 1);
        const QVariantMap l = lines(s.documentId).front();
        if (c.expected.isNull()) EXPECT_TRUE(valueOf(l, "VatPercent").isNull());
        else EXPECT_DOUBLE_EQ(valueOf(l, "VatPercent").toDouble(), c.expected.toDouble());
        // Whatever the percentage, the document asks what the instalment is.
        const QVariantMap h = header(s.documentId);
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(c.incl));
        EXPECT_EQ(Money::fromVariant(valueOf(h, "vat")), eur(c.vat));
    }
}

// An instalment or booked payment that stored only its gross gets its net from the gross at the
// source's rate, and the document's totals are its lines' sums.
TEST_P(DocumentLinesTest, ASourceWithoutItsNetAmountIsSplitAtItsRate) {
    // The stored net and VAT are QVariants because the cases distinguish a NULL from a 0. The
    // expected amounts are given in whole cents, so no rounding of doubles enters the comparison.
    struct Case {
        const char* name;
        QVariant ownRate, typeRate;  // the inscription's rate and its type's
        QVariant excl, vat;          // as stored
        double incl;
        Money wantExcl, wantVat;
    };
    // 25 / 1.21 gives 20.66 net and leaves 4.34 of VAT; at 6 % it is 23.58 and 1.42. The VAT is
    // the gross less the net, so the two add up to the gross again. With no rate the stored VAT is
    // taken off instead: 25 - 3 = 22. A stored 20 + 5 is kept, although 21 % would give other
    // amounts.
    const Case cases[] = {
        {"no net amount at the type's rate", {}, 21, {}, {}, 25, Money::fromCents(2066), Money::fromCents(434)},
        {"the inscription's own rate first", 6, 21, {}, {}, 25, Money::fromCents(2358), Money::fromCents(142)},
        {"a net of nothing beside a gross", {}, 21, 0, 0, 25, Money::fromCents(2066), Money::fromCents(434)},
        {"a correction", {}, 21, {}, {}, -25, Money::fromCents(-2066), Money::fromCents(-434)},
        {"no rate anywhere: the VAT stored", {}, {}, {}, 3, 25, Money::fromCents(2200), Money::fromCents(300)},
        {"a stored net stays as it is", {}, 21, 20, 5, 25, Money::fromCents(2000), Money::fromCents(500)},
    };
    int n = 0;
    // Both sources run through the same cases and must end in the same amounts. n is not reset
    // between the two rounds, so the second round gets types and inscriptions of its own.
    for (const bool booked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (booked ? " (booked payment)" : " (instalment)"));
            ++n;
            const int type = 300 + n;
            const int inscription = 400 + n;
            execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (?, 'Swim', ?)", {type, c.typeRate});
            execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, TypeDef, ClientID, VATPercent) VALUES (?, ?, 1, 12, ?)",
                    {inscription, type, c.ownRate});
            DocumentSession s;
            if (booked) {
                execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, Name, AmountExclVat, AmountVAT, AmountInclVat) "
                             "VALUES (12, 1, ?, 'Swim', ?, ?, ?)",
                        {inscription, c.excl, c.vat, c.incl});
                const int booking = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
                s = CreateAcceptGiro(*data_, AcceptGiroRequest{12, 0, 0, booking, 3}, kToday);
                // For a booked payment the function returns the document's ID, whereas the
                // instalment functions return a number of lines.
                ASSERT_EQ(AddBookedPaymentLine(*data_, s.documentId, booking), s.documentId);
            } else {
                execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, AmountExclvat, AmountVAT, "
                             "AmountInclVAT) VALUES (1, ?, 12, 1, ?, ?, ?)",
                        {inscription, c.excl, c.vat, c.incl});
                s = memberInvoice(kSourceInscriptionPayments);
                ASSERT_EQ(AddMonthlyPaymentLines(*data_, s, inscription), 1);
            }
            const auto ls = lines(s.documentId);
            ASSERT_EQ(ls.size(), 1u);
            const QVariantMap& l = ls.front();
            EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceExclvatTot")), c.wantExcl);
            EXPECT_EQ(Money::fromVariant(valueOf(l, "VatTot")), c.wantVat);
            EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceInclVatTot")), eur(c.incl));
            const QVariantMap h = header(s.documentId);
            // With a single line on the document, the header's net, VAT and gross must equal those
            // of the line.
            EXPECT_EQ(Money::fromVariant(valueOf(h, "Exclvat")), c.wantExcl);
            EXPECT_EQ(Money::fromVariant(valueOf(h, "vat")), c.wantVat);
            EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(c.incl));
        }
    }
}

TEST_P(DocumentLinesTest, TwoDesksTakingTheSameInstalmentsShareThemOut) {
    const QList<int> ids = instalments();
    int docs[2] = {0, 0};
    QString failures[2];
    // Each desk works through the TData it is handed and writes to its own slot of docs. The
    // fixture's memberInvoice() cannot be used inside, since it goes through data_.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        ClientDocumentRequest r;
        r.memberNumber = 12;
        r.sourceKind = kSourceInscriptionPayments;
        const DocumentSession s = CreateForClient(data, r, kToday);
        docs[desk] = s.documentId;
        AddMonthlyPaymentLines(data, s, 40);
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // Three instalments may give three lines in all. If both desks claimed the same instalment,
    // there would be more.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList").toInt(), 3);
    for (const int id : ids) {
        const int doc = invoiceOf(id);
        // How the instalments are divided is left open: 3 and 0 is as good as 2 and 1, depending
        // on which desk comes first.
        EXPECT_TRUE(doc == docs[0] || doc == docs[1]);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}).toInt(), int(lines(doc).size()));
    }
    // With the total of 3 checked above, this also shows that no line ended up on a document other
    // than these two.
    EXPECT_EQ(int(lines(docs[0]).size() + lines(docs[1]).size()), 3);
}

TEST_P(DocumentLinesTest, BookedPaymentsAndMemberships) {
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, Name, AmountExclVat, AmountVAT, AmountInclVat, BkNr) "
                 "VALUES (12, 1, 40, 'Fitness May', 24.79, 5.21, 30, 710)");
    const int booking = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    const DocumentSession slip = CreateAcceptGiro(*data_, AcceptGiroRequest{12, 0, 0, booking, 3}, kToday);
    EXPECT_EQ(AddBookedPaymentLine(*data_, slip.documentId, booking), slip.documentId);
    const QVariantMap l = lines(slip.documentId).front();
    EXPECT_EQ(valueOf(l, "ProdNo").toInt(), 40);
    EXPECT_EQ(valueOf(l, "ProdName").toString(), QStringLiteral("Fitness May"));
    // 5.21 / 24.79 would come to 21.02 %. An exact 21 therefore comes from the stored rate of the
    // inscription's type, reached through SubsOrderNo 40.
    EXPECT_EQ(valueOf(l, "VatPercent").toDouble(), 21.0);
    EXPECT_EQ(valueOf(l, "BkNr").toInt(), 710);
    EXPECT_EQ(Money::fromVariant(valueOf(header(slip.documentId), "Amount")), eur(30));

    // The type supplies the name and the ledger number 720 for the line, while the price of 50
    // comes from the membership row itself.
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent, BkNr) VALUES (4, 'Ten visits', 6, 720)");
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountInclVat2, VATPercent) VALUES (60, 4, 12, 50, 6)");
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountInclVat2, VATPercent, Invoice) VALUES (61, 4, 12, 50, 6, 98)");
    const DocumentSession s = memberInvoice(kSourceMembership);
    EXPECT_EQ(AddMembershipLines(*data_, s, 60), 1);
    EXPECT_EQ(AddMembershipLines(*data_, s, 61), 1);  // the line, but its own document stays
    EXPECT_EQ(scalar(d(), "SELECT Invoice FROM MemberShips WHERE ID = 60").toInt(), s.documentId);
    EXPECT_EQ(scalar(d(), "SELECT Invoice FROM MemberShips WHERE ID = 61").toInt(), 98);
    const QVariantMap m = lines(s.documentId).front();
    EXPECT_EQ(valueOf(m, "ProdType").toInt(), kLineMembership);
    EXPECT_EQ(valueOf(m, "ProdName").toString(), QStringLiteral("Ten visits"));
    EXPECT_EQ(valueOf(m, "BkNr").toInt(), 720);
    // 50.00 at 6 % is 50 / 1.06 = 47.17 net. Membership 60 was added first, so front() is its
    // line.
    EXPECT_EQ(Money::fromVariant(valueOf(m, "PricePerUnitExcl")), eur(47.17));
    EXPECT_EQ(Money::fromVariant(valueOf(m, "PriceInclVatTot")), eur(50));
    // Another source kind: no line, the membership is still marked.
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountInclVat2, VATPercent) VALUES (62, 4, 12, 50, 6)");
    const DocumentSession other = memberInvoice(0);
    EXPECT_EQ(AddMembershipLines(*data_, other, 62), 0);
    // Unlike an instalment, which stays free when the source kind does not match, a membership
    // gets the document's number even though no line was made.
    EXPECT_EQ(scalar(d(), "SELECT Invoice FROM MemberShips WHERE ID = 62").toInt(), other.documentId);
}

// An inscription's price can come in two gross parts, each with its own rate and ledger number. A
// part of zero gives no line, and a negative part stops the whole price from being added.
TEST_P(DocumentLinesTest, InscriptionPeriodLines) {
    struct Case {
        const char* name;
        double a1, v1, a2, v2;
        std::vector<double> unitExcl;
        double amount;
        double lineVat;  // of the first line
        int lineBkNr;
    };
    // 100 / 1.21 = 82.64 and 50 / 1.06 = 47.17 give two lines, while 150 in the first part alone
    // gives one of 123.97. In the negative case the first part is a plain 100, but it gets no line
    // either and the document stays at 0.
    const Case cases[] = {
        {"two rates", 100, 21, 50, 6, {82.64, 47.17}, 150, 21, 700},
        {"second part zero", 150, 21, 0, 6, {123.97}, 150, 21, 700},
        {"negative part", 100, 21, -50, 6, {}, 0, 0, 0},
        // All of the price in the second part: its rate and ledger, so 53.00 at 6 % stays 53.00.
        {"first part zero", 0, 21, 53, 6, {50.00}, 53, 6, 710},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanyDocumentRequest r;
        r.companyNumber = 5;
        const DocumentSession s = CreateDocument(*data_, r, kToday);
        // The status is set to 1 beforehand, so the last check of the loop can see whether adding
        // the line changed it.
        execSql(d(), "UPDATE Invoices SET Status = 1 WHERE ID = ?", {s.documentId});
        InscriptionLineInput in;
        in.inscriptionId = 40;
        in.amount1 = eur(c.a1);
        in.vat1 = c.v1;
        in.amount2 = eur(c.a2);
        in.vat2 = c.v2;
        in.bkNr1 = 700;
        in.bkNr2 = 710;
        EXPECT_EQ(AddInscriptionLine(*data_, s.documentId, in), int(c.unitExcl.size()));
        const auto ls = lines(s.documentId);
        ASSERT_EQ(ls.size(), c.unitExcl.size());
        for (size_t i = 0; i < ls.size(); ++i)
            EXPECT_EQ(Money::fromVariant(valueOf(ls[i], "PricePerUnitExcl")), eur(c.unitExcl[i]));
        // The case without lines has no first line to look at; indexing an empty result would be
        // undefined.
        if (!ls.empty()) {
            EXPECT_EQ(valueOf(ls[0], "VatPercent").toDouble(), c.lineVat);
            EXPECT_EQ(valueOf(ls[0], "BkNr").toInt(), c.lineBkNr);
        }
        const QVariantMap h = header(s.documentId);
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(c.amount));
        EXPECT_EQ(valueOf(h, "Status").toInt(), ls.empty() ? 1 : 0);  // a line with an amount opens it again
    }
}

TEST_P(DocumentLinesTest, SaleLinesAndFreeLines) {
    execSql(d(), "INSERT INTO Products (ID, Name, BkNr) VALUES (7, 'Shake', 800)");
    execSql(d(), "INSERT INTO Orders (PersNo) VALUES (12)");
    const int order = scalar(d(), "SELECT MAX(OrderNo) FROM Orders").toInt();
    // PriceInclVAT is the price of the whole row and not of one piece: 24.20 / 1.21 = 20.00 net,
    // divided by 2 is the 10.00 per unit expected below.
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, VATproc) VALUES (?, 7, 'Shake', 2, 24.20, 21)", {order});
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, VATproc) VALUES (?, 9, 'Towel', 2.5, 5, 0)", {order});
    const DocumentSession s = memberInvoice(0);
    EXPECT_EQ(AddOrderLines(*data_, s.documentId, order), 2);
    auto ls = lines(s.documentId);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(Money::fromVariant(valueOf(ls[0], "PricePerUnitExcl")), eur(10));
    EXPECT_EQ(valueOf(ls[0], "Qty").toInt(), 2);
    EXPECT_EQ(valueOf(ls[0], "BkNr").toInt(), 800);
    EXPECT_EQ(Money::fromVariant(valueOf(ls[0], "PriceInclVatTot")), eur(24.20));
    EXPECT_EQ(valueOf(ls[1], "Qty").toInt(), 2);  // 2.5: a tie goes to the even number
    EXPECT_TRUE(valueOf(ls[1], "BkNr").isNull());  // no such product

    // Two waters of 15.00: the invoice charges the 30.00 the sale charged, not 30.01 from the
    // unit price rounded to 12.40.
    execSql(d(), "INSERT INTO Orders (PersNo) VALUES (12)");
    const int waters = scalar(d(), "SELECT MAX(OrderNo) FROM Orders").toInt();
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, VATproc) VALUES (?, 7, 'Water', 2, 30, 21)", {waters});
    const DocumentSession w = memberInvoice(0);
    ASSERT_EQ(AddOrderLines(*data_, w.documentId, waters), 1);
    const QVariantMap water = lines(w.documentId).front();
    // The net is taken from the row's total, 30 / 1.21 = 24.79. Going through the unit price would
    // give 2 * 12.40 = 24.80 and, with VAT, 30.01.
    EXPECT_EQ(Money::fromVariant(valueOf(water, "PriceExclvatTot")), eur(24.79));
    EXPECT_EQ(Money::fromVariant(valueOf(water, "VatTot")), eur(5.21));
    EXPECT_EQ(Money::fromVariant(valueOf(header(w.documentId), "Amount")), eur(30.00));

    // Free lines: the credit note's sign, another country's VAT, empty texts, refused texts.
    execSql(d(), "UPDATE Registration SET CountryCode = 1");
    // The UPDATE above does nothing on an empty table, so the row is inserted here if there is
    // none. Either way the club's country is 1.
    if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0)
        execSql(d(), "INSERT INTO Registration (ID, CountryCode) VALUES (?, 1)", {data_->registrationRowId()});
    CompanyDocumentRequest r;
    r.docType = dtCreditNote;
    r.companyNumber = 5;
    const DocumentSession credit = CreateDocument(*data_, r, kToday);
    // The texts are passed as typed. For a credit note the price turns negative while the purchase
    // price keeps its sign, and the total is -12.40 * 1.21 = -15.00. A free line has -1 as its
    // product number.
    const int neg = AddFreeProductLine(*data_, credit.documentId, dtCreditNote, {"Refund", "21", "12.40", "", "4", 730});
    const QVariantMap n = selectRows(*data_, tbl::InvoiceList::TABLE, "ID = ?", {neg}).front();
    EXPECT_EQ(Money::fromVariant(valueOf(n, "PricePerUnitExcl")), eur(-12.40));
    EXPECT_EQ(Money::fromVariant(valueOf(n, "PurchasePrice")), eur(4));
    EXPECT_EQ(valueOf(n, "ProdNo").toInt(), -1);
    EXPECT_EQ(valueOf(n, "BkNr").toInt(), 730);
    EXPECT_EQ(Money::fromVariant(valueOf(header(credit.documentId), "Amount")), eur(-15.00));

    execSql(d(), "UPDATE Invoices SET InvCountryCode = 14 WHERE ID = ?", {credit.documentId});
    const int abroad = AddFreeProductLine(*data_, credit.documentId, dtInvoice, {"Export", "21", "10", "", "", {}});
    // The document's country is now 14 and the club's is 1, so the typed 21 is replaced by 0.
    EXPECT_EQ(scalar(d(), "SELECT VatPercent FROM InvoiceList WHERE ID = ?", {abroad}).toDouble(), 0.0);
    // Blank texts for the rate and the prices count as zero; they are not refused as "ten" is
    // below.
    const int blank = AddFreeProductLine(*data_, s.documentId, dtInvoice, {"Note", " ", "", "", "", {}});
    EXPECT_TRUE(Money::fromVariant(scalar(d(), "SELECT PriceInclVatTot FROM InvoiceList WHERE ID = ?", {blank})).isZero());

    const int bulk = AddFreeProductLine(*data_, s.documentId, dtInvoice, {"Bulk", "21", "1", "", "0.125", {}});
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PurchasePrice FROM InvoiceList WHERE ID = ?", {bulk})),
              Money::fromRaw(1250));  // as typed, not rounded to cents

    const FreeLineInput bad{"Bad", "21", "ten", "", "", {}};
    EXPECT_EQ(CheckFreeLine(bad), kMsgFreeLineNotANumber);
    // The count is taken before the refused call, to show that the exception leaves no half-made
    // line behind.
    const int before = scalar(d(), "SELECT COUNT(*) FROM InvoiceList").toInt();
    EXPECT_THROW(AddFreeProductLine(*data_, s.documentId, dtInvoice, bad), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList").toInt(), before);
}

TEST_P(DocumentLinesTest, AFreeLineLeavesVatOffOnlyForAnotherKnownCountry) {
    if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0)
        execSql(d(), "INSERT INTO Registration (ID) VALUES (?)", {data_->registrationRowId()});
    struct Case {
        const char* name;
        QVariant club, document;
        double vat;
    };
    // VAT is dropped when both countries are known and differ. If either one is missing, the typed
    // rate stands.
    const Case cases[] = {
        {"another country", 1, 14, 0},
        {"the club's country", 1, 1, 21},
        {"a document without a country", 1, {}, 21},
        {"a club without a country", {}, 14, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "UPDATE Registration SET CountryCode = ?", {c.club});
        const DocumentSession s = memberInvoice(0);
        // The country has to be on the document before the line is added, because the line's rate
        // is settled at that moment.
        execSql(d(), "UPDATE Invoices SET InvCountryCode = ? WHERE ID = ?", {c.document, s.documentId});
        const int id = AddFreeProductLine(*data_, s.documentId, dtInvoice, {"Service", "21", "10", "", "", {}});
        EXPECT_EQ(scalar(d(), "SELECT VatPercent FROM InvoiceList WHERE ID = ?", {id}).toDouble(), c.vat);
        // The net price is 10, so the VAT is a tenth of the rate: 10 + 21 / 10 = 12.10, or 10.00
        // without VAT.
        EXPECT_EQ(Money::fromVariant(valueOf(header(s.documentId), "Amount")), eur(10 + c.vat / 10));
    }
}

TEST_P(DocumentLinesTest, AnInstalmentThatCannotBeALineStaysOffTheDocument) {
    // VAT beyond what a line stores: refused, and the instalment is not marked either.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, AmountExclvat, AmountVAT, "
                 "AmountInclVAT) VALUES (1, 40, 12, 4, 200000, 42000, 242000)");
    const DocumentSession s = memberInvoice(kSourceInscriptionPayments);
    // The inscription has four open instalments here, of which three would fit. One that cannot be
    // stored undoes the whole call: no lines remain, and the three good ones are not marked
    // either.
    EXPECT_THROW(AddMonthlyPaymentLines(*data_, s, 40), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Invoice IS NOT NULL AND Invoice <> 0").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(DocumentLinesTest);

namespace {

// Adds helpers for documents built out of other documents. It inherits the company and the number
// counter from the base fixture's SetUp.
class BuiltDocumentsTest : public DocumentLinesTest {
protected:
    // Makes a finished source document for company 5. Each tuple holds product number, quantity,
    // net unit price and discount percentage; every line is at 21 %, and the freight is a gross
    // amount.
    int sourceDocument(int type, std::initializer_list<std::tuple<int, int, double, QVariant>> ls, double freight = 0) {
        CompanyDocumentRequest r;
        r.docType = type;
        r.companyNumber = 5;
        const DocumentSession s = CreateDocument(*data_, r, kToday);
        execSql(d(), "UPDATE Invoices SET ShipIncl = ?, Shipvatpercent = 21 WHERE ID = ?", {freight, s.documentId});
        for (const auto& [prodNo, qty, price, discount] : ls) {
            // The insert stores just the given columns and returns the line's ID, with which the
            // recalculation then fills in the amounts and the document's totals.
            const int id = InsertDocumentLine(*data_, {{"InvoiceNo", s.documentId}, {"ProdNo", prodNo}, {"ProdName", "p"}, {"Qty", qty},
                                                       {"PricePerUnitExcl", price}, {"VatPercent", 21}, {"DiscountProc", discount}});
            RecalcLineAndTotals(*data_, id, type, false, false);
        }
        // The session s is const, so saving works on a copy. Saving is also the step that gives a
        // document its number, which the credit note test reads back from its source.
        DocumentSession saving = s;
        SaveDocument(*data_, saving);
        return s.documentId;
    }
    // The order of the sources matters: the first one supplies the freight and the linked invoice,
    // and later ones are merged into its lines. The new document is returned unsaved.
    DocumentSession buildFrom(int type, std::vector<int> sources) {
        CompanyDocumentRequest r;
        r.docType = type;
        r.companyNumber = 5;
        r.sourceDocumentIds = std::move(sources);
        return CreateDocument(*data_, r, kToday);
    }
    std::vector<int> quantities(int doc) {
        std::vector<int> q;
        for (const QVariantMap& l : lines(doc)) q.push_back(valueOf(l, "Qty").toInt());
        return q;
    }
};

}  // namespace

TEST_P(BuiltDocumentsTest, MergingOrdersIntoAnInvoice) {
    const int a = sourceDocument(dtOrder, {{5, 2, 10.0, 0}}, 12.10);
    const int b = sourceDocument(dtOrder, {{5, 3, 10.0, 0}, {-1, 1, 4.0, {}}});
    const int c = sourceDocument(dtOrder, {{5, 1, 10.0, 10}, {5, 1, 10.0, 0}});
    const DocumentSession ab = buildFrom(dtInvoice, {a, b});
    // 2 pieces from the first order and 3 from the second share product, price and discount, so
    // they become one line of 5.
    EXPECT_EQ(quantities(ab.documentId), (std::vector<int>{5, 1}));  // one line of product 5, the free line new
    const QVariantMap h = header(ab.documentId);
    EXPECT_EQ(Money::fromVariant(valueOf(h, "ShipIncl")), eur(12.10));  // freight of the first
    // 50.00 and 4.00 net at 21 % are 60.50 and 4.84; with the freight of 12.10 the invoice comes
    // to 77.44.
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(50 * 1.21 + 4 * 1.21 + 12.10));
    EXPECT_TRUE(valueOf(h, "LinkedInvNo").isNull());
    // Another discount is another line; only the first line of the product is looked at; two
    // lines of one product in the first source stay two.
    EXPECT_EQ(quantities(buildFrom(dtInvoice, {a, c}).documentId), (std::vector<int>{3, 1}));
    // The first order's 2 pieces have no discount, but the first line of product 5 has 10 %. They
    // do not match it, and the second line, which would match, is not tried, so a third line is
    // added.
    EXPECT_EQ(quantities(buildFrom(dtInvoice, {c, a}).documentId), (std::vector<int>{1, 1, 2}));
}

TEST_P(BuiltDocumentsTest, CreditNoteFromTwoInvoices) {
    const int first = sourceDocument(dtInvoice, {{5, 2, 10.0, 0}}, 12.10);
    const int second = sourceDocument(dtInvoice, {{6, 1, 20.0, 0}}, 6.05);
    const DocumentSession cn = buildFrom(dtCreditNote, {first, second});
    const QVariantMap h = header(cn.documentId);
    EXPECT_EQ(valueOf(h, "LinkedInvNo").toInt(), first);
    EXPECT_EQ(valueOf(h, "LinkInvStr").toString(), valueOf(header(first), "InvNoStr").toString());
    EXPECT_EQ(Money::fromVariant(valueOf(h, "ShipIncl")), eur(-12.10));
    const auto ls = lines(cn.documentId);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(Money::fromVariant(valueOf(ls[0], "PricePerUnitExcl")), eur(-10));
    EXPECT_EQ(valueOf(ls[0], "Qty").toInt(), 2);  // the sign is on prices, never on quantities
    // The lines are 2 * 10 + 1 * 20 = 40 net, or 48.40 with VAT. Adding the first invoice's
    // freight of 12.10 gives -60.50; the 6.05 of the second invoice is left out.
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(-(40 * 1.21) - 12.10));
    EXPECT_EQ(valueOf(h, "InvNo").toInt(), 0);  // numbered when saved
}

// Parameterised tests run per suite, so the derived fixture needs its own instantiation besides
// the one for DocumentLinesTest.
VELDESK_INSTANTIATE_ENGINES(BuiltDocumentsTest);
