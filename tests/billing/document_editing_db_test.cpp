// The document editor's logic: numbers drawn with the first saved lines, the month's collective
// document, closing, saving in one transaction, line recalculation, the lock and the pay checks.
#include "billing/product_lines.h"
#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// Tests the document logic below the forms, against a real database. The usual path is
// CreateDocument, then InsertDocumentLine with RecalcLineAndTotals, then SaveDocument, which draws
// the number and writes the split by bookkeeping number, and at last CloseDocument, which removes
// a new document without lines. The series counters sit in the IDS row, so the expected numbers
// follow from what prepareClub or the test writes there. Some tests let several desks work at once
// through runOnDesks, each with its own TData. The final test needs no database and hands header
// maps straight to the lock and payment rules.
Money eur(double v) { return RoundToCents(v); }
// Handed in where the logic needs today's date, so the results do not move with the clock. Its
// year equals the InvYear set in IDS, and the expected numbers end in /2009.
const QDate kToday(2009, 5, 12);

// Expects the tables of a fresh test database: the fixed keys 3 and 5 can be inserted only once.
void prepareClub(const QSqlDatabase& db) {
    if (scalar(db, "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(db, "INSERT INTO IDS (maxNo) VALUES (0)");
    // Sets the start of each series: the next order is 7 and the next invoice 1. SOR stays NULL to
    // test a number without a prefix.
    execSql(db, "UPDATE IDS SET OrderMaxNo = 6, InvMaxNo = 0, CreditNoMaxNo = 0, SOR = NULL, SI = 'F', InvYear = 2009");
    // The 14 days explain the due dates of the monthly documents: a May document falls due on 15
    // June, 14 days after 1 June.
    execSql(db, "INSERT INTO payRules (ID, Name, days) VALUES (3, 'two weeks', 14)");
    execSql(db, "INSERT INTO Companies (Number, ID, Company, FinVAT, PayRule) VALUES (5, 5, 'Acme', 'BE0123', 3)");
}

class DocumentEditingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        prepareClub(d());
    }
    // Reads the row anew on each call. The id must exist, as front() on an empty result is
    // undefined.
    QVariantMap header(int id) { return selectRows(*data_, tbl::Invoices::TABLE, "ID = ?", {id}).front(); }
    int countOf(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    DocumentSession newInvoice() {
        CompanyDocumentRequest r;
        r.docType = dtInvoice;
        r.companyNumber = 5;
        return CreateDocument(*data_, r, kToday);
    }
    // A line of one unit as the builders leave it, recalculated.
    int addLine(int doc, double unitExcl, double vat, QVariant bkNr = {}, int docType = dtInvoice, QVariant discount = {}) {
        QVariantMap v{{"InvoiceNo", doc}, {"ProdType", 0}, {"ProdNo", -1}, {"ProdName", "line"},
                      {"PricePerUnitExcl", unitExcl}, {"Qty", 1}, {"VatPercent", vat}};
        // A null number or discount is left out of the map, so the line is inserted without that
        // column.
        if (!bkNr.isNull()) v.insert("BkNr", bkNr);
        if (!discount.isNull()) v.insert("DiscountProc", discount);
        const int id = InsertDocumentLine(*data_, v);
        // Inserting alone leaves the totals unset. This step fills them on the line and adds them
        // up in the header, and docType has to be the document's own type.
        RecalcLineAndTotals(*data_, id, docType, false, false);
        return id;
    }
};

}  // namespace

TEST_P(DocumentEditingTest, NumbersComeWithTheFirstSavedLines) {
    // Closed empty: gone, and the series has no gap.
    DocumentSession empty = newInvoice();
    EXPECT_EQ(valueOf(header(empty.documentId), "InvNo").toInt(), 0);
    EXPECT_TRUE(valueOf(header(empty.documentId), "InvNoStr").toString().isEmpty());
    // Saving alone is not enough to draw a number. Were it drawn here, deleting the empty document
    // would leave a gap in the series.
    SaveDocument(*data_, empty);  // saved without lines: still no number
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), 0);
    // True means that the document was deleted; the count below confirms it.
    EXPECT_TRUE(CloseDocument(*data_, empty));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {empty.documentId}), 0);

    DocumentSession s = newInvoice();
    addLine(s.documentId, 10, 21);
    // numbered is true only for the save that drew the number. The second save keeps it, and the
    // counter ends at 1.
    EXPECT_TRUE(SaveDocument(*data_, s).numbered);
    EXPECT_FALSE(SaveDocument(*data_, s).numbered);
    EXPECT_TRUE(s.saved);
    // The text is built from prefix, blank, number, slash and year: "F", 1 and 2009.
    EXPECT_EQ(valueOf(header(s.documentId), "InvNoStr").toString(), QStringLiteral("F 1/2009"));
    EXPECT_EQ(valueOf(header(s.documentId), "Year").toInt(), 2009);
    EXPECT_FALSE(CloseDocument(*data_, s));  // it has lines
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), 1);

    // An empty prefix still gets its blank.
    CompanyDocumentRequest order;
    // docType is left at its default, which draws from the order series: OrderMaxNo stood at 6, so
    // the number is 7.
    order.companyNumber = 5;
    DocumentSession o = CreateDocument(*data_, order, kToday);
    addLine(o.documentId, 10, 21);
    SaveDocument(*data_, o);
    EXPECT_EQ(valueOf(header(o.documentId), "InvNoStr").toString(), QStringLiteral(" 7/2009"));

    // A document that was only opened stays when it is closed empty.
    execSql(d(), "INSERT INTO Invoices (InvType, CliType, ClientID, InvNo, InvNoStr) VALUES (2, 2, 5, 40, 'F 40/2008')");
    // The row inserted just before has the highest ID. It has a number but no lines, so only isNew
    // can keep it from being deleted on closing.
    const int old = countOf("SELECT MAX(ID) FROM Invoices");
    CompanyDocumentRequest open;
    open.docType = dtInvoice;
    open.companyNumber = 5;
    // With isNew off, currentDocumentId names the document to open and no row is made.
    open.isNew = false;
    open.currentDocumentId = old;
    const DocumentSession opened = CreateDocument(*data_, open, kToday);
    EXPECT_FALSE(opened.isNew);
    EXPECT_FALSE(CloseDocument(*data_, opened));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {old}), 1);
}

TEST_P(DocumentEditingTest, TheMonthsDocumentIsReused) {
    CompanyDocumentRequest r;
    r.docType = dtInvoice;
    r.companyNumber = 5;
    r.monthly = true;
    // For a new document this ID ends up in orderRef, as the reference to the order it came from.
    r.currentDocumentId = 77;
    const DocumentSession first = CreateDocument(*data_, r, kToday);
    EXPECT_TRUE(first.isNew);
    EXPECT_EQ(first.orderRef, 77);
    EXPECT_EQ(valueOf(header(first.documentId), "PayDate").toDate(), QDate(2009, 6, 15));
    addLine(first.documentId, 10, 21);
    // SaveDocument changes the session it is given, so the const one is copied first.
    DocumentSession saving = first;
    SaveDocument(*data_, saving);

    // Three days later is still May, so the search by company and month finds the first document
    // and keeps its ID.
    const DocumentSession again = CreateDocument(*data_, r, kToday.addDays(3));
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.documentId, first.documentId);
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), 1);  // no second number

    // A date decides over the month of today.
    r.date = QDate(2009, 7, 20);
    const DocumentSession july = CreateDocument(*data_, r, kToday);
    EXPECT_TRUE(july.isNew);
    EXPECT_EQ(valueOf(header(july.documentId), "InvMonth").toInt(), 7);
    // Again 14 days after the first of the following month: 1 August gives 15 August, though today
    // is still in May.
    EXPECT_EQ(valueOf(header(july.documentId), "PayDate").toDate(), QDate(2009, 8, 15));
    // There is no company 99, and a document without its company is refused with an exception.
    EXPECT_THROW(CreateDocument(*data_, CompanyDocumentRequest{dtOrder, 99}, kToday), DbError);
}

TEST_P(DocumentEditingTest, DesksDrawingNumbersAtOnceGetNoDuplicateAndNoGap) {
    constexpr int kDesks = 3;
    constexpr int kEach = 4;
    // One slot for each desk, so a failure is kept apart and reported after all the desks are
    // done.
    QString failures[kDesks];
    runOnDesks(db(), kDesks, failures, [&](TData& data, int) {
        for (int i = 0; i < kEach; ++i) {
            CompanyDocumentRequest r;
            r.docType = dtInvoice;
            r.companyNumber = 5;
            DocumentSession s = CreateDocument(data, r, kToday);
            // Created between the numbered ones and closed without lines. It must not use up a
            // number, even while the other desks are drawing theirs.
            DocumentSession dropped = CreateDocument(data, r, kToday);
            // The line totals are written directly, as this test is about the numbers and does no
            // recalculation.
            InsertDocumentLine(data, {{"InvoiceNo", s.documentId}, {"ProdNo", -1}, {"Qty", 1}, {"PricePerUnitExcl", 5},
                                      {"PriceExclvatTot", 5}, {"VatTot", 0}});
            SaveDocument(data, s);
            CloseDocument(data, dropped);
        }
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    std::set<int> numbers;
    QSqlQuery q = execSql(d(), "SELECT InvNo FROM Invoices WHERE InvType = 2");
    while (q.next()) numbers.insert(q.value(0).toInt());
    // 3 desks with 4 invoices each give 12 different numbers. A duplicate would make the set
    // smaller, and a leftover empty document would add a 0.
    ASSERT_EQ(int(numbers.size()), kDesks * kEach);  // no duplicate, no leftover empty document
    EXPECT_EQ(*numbers.begin(), 1);
    // Twelve different numbers with 1 as the lowest and 12 as the highest leave no room for a gap.
    EXPECT_EQ(*numbers.rbegin(), kDesks * kEach);
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), kDesks * kEach);
}

TEST_P(DocumentEditingTest, EachTypeIsNumberedFromItsOwnSeries) {
    // The counters start ten apart, so a number drawn from the wrong series shows at once in its
    // tens.
    execSql(d(), "UPDATE IDS SET OfferMaxNo = 10, OrderMaxNo = 20, InvMaxNo = 30, CreditNoMaxNo = 40, AGMaxNo = 50, "
                 "SOF = 'OF', SOR = 'OR', SI = 'F', SCN = 'CN', AG = 'AG'");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Ann', 'Peeters')");
    struct Case {
        int docType;
        const char* text;
    };
    const Case cases[] = {{dtOffer, "OF 11/2009"}, {dtOrder, "OR 21/2009"}, {dtInvoice, "F 31/2009"},
                          {dtCreditNote, "CN 41/2009"}, {dtAcceptgiro, "AG 51/2009"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DocumentSession s;
        // A payment slip is made for a member, through its own function, so it cannot share the
        // company request below.
        if (c.docType == dtAcceptgiro) {
            s = CreateAcceptGiro(*data_, AcceptGiroRequest{12, 0, 0, 0, 0}, kToday);
        } else {
            CompanyDocumentRequest r;
            r.docType = c.docType;
            r.companyNumber = 5;
            s = CreateDocument(*data_, r, kToday);
        }
        addLine(s.documentId, 10, 21, {}, c.docType);
        SaveDocument(*data_, s);
        EXPECT_EQ(valueOf(header(s.documentId), "InvNoStr").toString(), QString::fromLatin1(c.text));
    }
    // The start values add up to 150. One number from each of the five series makes 11 + 21 + 31 +
    // 41 + 51 = 155, so no counter moved twice.
    EXPECT_EQ(countOf("SELECT OfferMaxNo + OrderMaxNo + InvMaxNo + CreditNoMaxNo + AGMaxNo FROM IDS"), 155);
}

TEST_P(DocumentEditingTest, DesksSavingCreditNotesAtOnceDrawEachNumberOnce) {
    // Each round: one credit note both desks save at once (a document open at two desks), and
    // one of each desk's own.
    constexpr int kRounds = 4;
    CompanyDocumentRequest r;
    r.docType = dtCreditNote;
    r.companyNumber = 5;
    for (int round = 0; round < kRounds; ++round) {
        // Made and given its line before the desks start, so both of them find the same document
        // still without a number.
        const int shared = CreateDocument(*data_, r, kToday).documentId;
        addLine(shared, -10, 21, {}, dtCreditNote);
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            // Both desks save by the document's ID. One of them draws the number, and the other
            // has to see it and draw none.
            SaveDocument(data, shared);
            DocumentSession own = CreateDocument(data, r, kToday);
            InsertDocumentLine(data, {{"InvoiceNo", own.documentId}, {"ProdNo", -1}, {"Qty", 1}, {"PricePerUnitExcl", -5},
                                      {"PriceExclvatTot", -5}, {"VatTot", 0}});
            SaveDocument(data, own);
        });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    }
    std::set<int> numbers;
    QSqlQuery q = execSql(d(), "SELECT InvNo FROM Invoices WHERE InvType = 3");
    while (q.next()) numbers.insert(q.value(0).toInt());
    // Each round leaves three credit notes, the shared one and one for each desk, so 4 rounds make
    // 12.
    EXPECT_EQ(int(numbers.size()), 3 * kRounds);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 3 * kRounds);  // no number drawn twice for one document
    // The rows alone might hide a number drawn and then overwritten; the counter would show it by
    // standing above 12.
    EXPECT_EQ(countOf("SELECT CreditNoMaxNo FROM IDS"), 3 * kRounds);
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), 0);
}

TEST_P(DocumentEditingTest, DesksOpeningTheMonthsDocumentAtOnceShareOne) {
    // Each desk writes only at its own index, so the arrays need no lock.
    int ids[2] = {0, 0};
    bool made[2] = {false, false};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        CompanyDocumentRequest r;
        r.docType = dtInvoice;
        r.companyNumber = 5;
        r.monthly = true;
        // Looking for the month's document and making it has to be one step across desks.
        // Otherwise both could find nothing and each would make one.
        const DocumentSession s = CreateDocument(data, r, kToday);
        ids[desk] = s.documentId;
        made[desk] = s.isNew;
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(made[0], made[1]);  // one made it, the other found it
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Invoices"), 1);
}

TEST_P(DocumentEditingTest, LineRecalculation) {
    // The expected amounts are in the order of the columns: unit price with VAT, line with VAT
    // before discount, discount, then the totals after discount. vatUnits is the VAT before
    // discount in whole units.
    struct Case {
        const char* name;
        double unit;
        int qty;
        QVariant vat, discount;
        int docType;
        double unitIncl, incl, discountAmount, exclTot, inclTot, vatTot;
        int vatUnits;
    };
    // The discount takes its sign from the percentage, not from the price. On a credit note of
    // -100, -10% gives -10 and leaves -90, while +10% gives 10 and leads to -110. Halves in the
    // whole units go to the even number: 2.50 becomes 2 and 3.50 becomes 4.
    const Case cases[] = {
        {"plain", 10, 3, 21, {}, dtInvoice, 12.10, 36.30, 0, 30, 36.30, 6.30, 6},
        {"no VAT", 12.34, 1, {}, {}, dtInvoice, 12.34, 12.34, 0, 12.34, 12.34, 0, 0},
        {"discount", 100, 1, 21, 10, dtInvoice, 121, 121, 10, 90, 108.90, 18.90, 21},
        {"credit note discount", -100, 1, 21, -10, dtCreditNote, -121, -121, -10, -90, -108.90, -18.90, -21},
        {"credit note, a typed discount raises it", -100, 1, 21, 10, dtCreditNote, -121, -121, 10, -110, -133.10, -23.10, -21},
        {"VAT 2.50 stores 2", 12.50, 1, 20, {}, dtInvoice, 15, 15, 0, 12.50, 15, 2.50, 2},
        {"VAT 3.50 stores 4", 17.50, 1, 20, {}, dtInvoice, 21, 21, 0, 17.50, 21, 3.50, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so the header totals checked below come from this one line
        // alone.
        const DocumentSession s = newInvoice();
        QVariantMap v{{"InvoiceNo", s.documentId}, {"PricePerUnitExcl", c.unit}, {"Qty", c.qty}, {"VatPercent", c.vat},
                      {"DiscountProc", c.discount}};
        const int id = InsertDocumentLine(*data_, v);
        RecalcLineAndTotals(*data_, id, c.docType, false, false);
        const QVariantMap l = selectRows(*data_, tbl::InvoiceList::TABLE, "ID = ?", {id}).front();
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PricePerUnitIncl")), eur(c.unitIncl));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceInclVat")), eur(c.incl));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "Discount")), eur(c.discountAmount));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceExclvatTot")), eur(c.exclTot));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceInclVatTot")), eur(c.inclTot));
        EXPECT_EQ(Money::fromVariant(valueOf(l, "VatTot")), eur(c.vatTot));
        // With a 10% discount on 100 this column still says 21, while VatTot says 18.90.
        EXPECT_EQ(valueOf(l, "Vat").toInt(), c.vatUnits);
        // The document's VAT is the lines' VatTot in cents, never their whole units.
        const QVariantMap h = header(s.documentId);
        EXPECT_EQ(Money::fromVariant(valueOf(h, "vat")), eur(c.vatTot));
        EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(c.inclTot));
    }
    // VAT beyond the stored whole units: refused, the line keeps what it had.
    const DocumentSession s = newInvoice();
    // 21% of 200000 is 42000 of VAT, more than the line can store.
    const int id = InsertDocumentLine(*data_, {{"InvoiceNo", s.documentId}, {"PricePerUnitExcl", 200000}, {"Qty", 1}, {"VatPercent", 21}});
    EXPECT_THROW(RecalcLineAndTotals(*data_, id, dtInvoice, false, false), DbError);
    // Still NULL, as the insert left it: the refused recalculation wrote no part of its result.
    EXPECT_TRUE(scalar(d(), "SELECT PriceInclVatTot FROM InvoiceList WHERE ID = ?", {id}).isNull());
}

TEST_P(DocumentEditingTest, PurchaseTotalFollowsTheSignOfTheDocument) {
    struct Case {
        int docType;
        double unit, purchase;
        int qty;
        double total;
    };
    // The purchase price is positive in both cases. 4 * 3 gives 12 on the invoice and -12 on the
    // credit note, so the total has the same sign as the sale.
    const Case cases[] = {{dtInvoice, 10, 4, 3, 12}, {dtCreditNote, -10, 4, 3, -12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.docType);
        CompanyDocumentRequest r;
        r.docType = c.docType;
        r.companyNumber = 5;
        const DocumentSession s = CreateDocument(*data_, r, kToday);
        const int id = InsertDocumentLine(*data_, {{"InvoiceNo", s.documentId}, {"ProdNo", 7}, {"Qty", c.qty},
                                                   {"PricePerUnitExcl", c.unit}, {"VatPercent", 21}, {"PurchasePrice", c.purchase}});
        RecalcLineAndTotals(*data_, id, c.docType, false, false);
        EXPECT_EQ(Money::fromVariant(valueOf(header(s.documentId), "PurchasePrice")), eur(c.total));
    }
}

TEST_P(DocumentEditingTest, AnInscriptionsContractInvoiceGoesWithItsSplit) {
    const DocumentSession contract = newInvoice();
    // For a line of type kLineInscription, ProdNo holds the inscription's number. This 40 is what
    // DeleteInscriptionInvoice looks for below.
    const int id = InsertDocumentLine(*data_, {{"InvoiceNo", contract.documentId}, {"ProdType", kLineInscription}, {"ProdNo", 40},
                                               {"Qty", 1}, {"PricePerUnitExcl", 100}, {"VatPercent", 21}, {"BkNr", 700}});
    RecalcLineAndTotals(*data_, id, dtInvoice, false, false);
    // Saving writes the split row, since the line has a BkNr. Without this step the later check on
    // an empty split would prove nothing.
    SaveDocument(*data_, contract.documentId);
    QueueCurrentDocument(*data_, contract.documentId, 40);
    ASSERT_EQ(countOf("SELECT COUNT(*) FROM InvBkNrSplit"), 1);
    {
        // The delete touches several tables, and here the caller owns the transaction. The block
        // ends it before the counts are read.
        Transaction tx(d());
        EXPECT_EQ(DeleteInscriptionInvoice(*data_, 40), contract.documentId);
        tx.commit();
    }
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Invoices"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM printQueue"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM InvBkNrSplit"), 0);  // no split left of a document that is gone
    // Nothing is left to find, so the second call returns 0 and does not throw.
    EXPECT_EQ(DeleteInscriptionInvoice(*data_, 40), 0);
}

TEST_P(DocumentEditingTest, SplitByBookkeepingNumber) {
    DocumentSession s = newInvoice();
    addLine(s.documentId, 10, 21, 700);
    addLine(s.documentId, 5, 21, 700);
    addLine(s.documentId, 7, 6, 710);
    // This line has no bookkeeping number, so its 3 appears in no split row.
    addLine(s.documentId, 3, 21);
    // Saves twice, because the second save has to replace the split rows and not add to them.
    for (int save = 0; save < 2; ++save) {
        SaveDocument(*data_, s);
        const auto rows = selectRows(*data_, tbl::InvBkNrSplit::TABLE, "InvNo = ?", {s.documentId}, "BkNr");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(valueOf(rows[0], "BkNr").toInt(), 700);
        // The column holds the amounts without VAT, whatever its name says: 10 + 5 = 15, where 21%
        // VAT would make it 18.15.
        EXPECT_EQ(Money::fromVariant(valueOf(rows[0], "AmountIncl")), eur(15));
        EXPECT_EQ(valueOf(rows[1], "BkNr").toInt(), 710);
        EXPECT_EQ(Money::fromVariant(valueOf(rows[1], "AmountIncl")), eur(7));
    }
}

TEST_P(DocumentEditingTest, SaveIsOneTransaction) {
    DocumentSession s = newInvoice();
    addLine(s.documentId, 10, 21, 700);
    // The header as the editor would have loaded it. The edit carries it twice, as loaded and as
    // edited, and the difference between the two is what gets written.
    const QVariantMap loaded = header(s.documentId);

    // A sync that fails: the header edit, the number and the split are all left unwritten.
    DocumentHeaderEdit edit{loaded, loaded};
    edit.edited.insert("Comments", "first try");
    // The sync callback runs inside the save's transaction, so its exception undoes what was
    // written before it, including the drawn number.
    EXPECT_THROW(SaveDocument(*data_, s, &edit, [](TData&, const QVariantMap&) { throw DbError("booking refused"); }), DbError);
    EXPECT_TRUE(valueOf(header(s.documentId), "Comments").toString().isEmpty());
    EXPECT_EQ(countOf("SELECT InvMaxNo FROM IDS"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM InvBkNrSplit"), 0);
    // The session's flag must not run ahead of the database: it is set only after a save that
    // succeeded.
    EXPECT_FALSE(s.saved);

    // The paid box and the totals are not the editor's to write; the sync sees the saved header.
    edit.edited.insert("Status", 1);
    edit.edited.insert("AmountPaid", 99);
    // Status, AmountPaid and Amount are changed in the edit but must be ignored. The header keeps
    // 0, 0 and the 12.10 that its line of 10 with 21% VAT gives.
    edit.edited.insert("Amount", 1);
    QString seenNumber;
    const DocumentSaveResult r = SaveDocument(*data_, s, &edit, [&](TData&, const QVariantMap& h) { seenNumber = valueOf(h, "InvNoStr").toString(); });
    EXPECT_TRUE(r.saved);
    // The number of the failed attempt was given back, so this save gets 1 and not 2.
    EXPECT_EQ(seenNumber, QStringLiteral("F 1/2009"));
    const QVariantMap h = header(s.documentId);
    EXPECT_EQ(valueOf(h, "Comments").toString(), QStringLiteral("first try"));
    EXPECT_EQ(valueOf(h, "Status").toInt(), 0);
    EXPECT_TRUE(Money::fromVariant(valueOf(h, "AmountPaid")).isZero());
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(12.10));

    // Another desk changed a field this edit changed: nothing of the edit is written.
    const QVariantMap before = header(s.documentId);
    // Writes past the editor, as another desk would, so the row no longer matches the copy in
    // before.
    execSql(d(), "UPDATE Invoices SET InvCity = 'Ghent' WHERE ID = ?", {s.documentId});
    DocumentHeaderEdit late{before, before};
    late.edited.insert("InvCity", "Bruges");
    late.edited.insert("Comments", "second");
    const DocumentSaveResult c = SaveDocument(*data_, s, &late);
    EXPECT_FALSE(c.saved);
    // Only InvCity was changed on both sides. Comments is no conflict, yet it is not written
    // either, as the whole edit is dropped.
    ASSERT_EQ(c.conflicts.size(), 1u);
    // Lower case on both sides, so the spelling of the column name does not matter.
    EXPECT_EQ(c.conflicts[0].column.toLower(), QStringLiteral("invcity"));
    EXPECT_EQ(valueOf(header(s.documentId), "InvCity").toString(), QStringLiteral("Ghent"));
    EXPECT_EQ(valueOf(header(s.documentId), "Comments").toString(), QStringLiteral("first try"));
}

TEST_P(DocumentEditingTest, MemberDocumentsAndPaymentSlips) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Address, ZipCode, City, VATNO, IncassoNo) "
                 "VALUES (12, 'Ann', 'Peeters', 1, 'Lane 4', '3000', 'Leuven', 'NL99', 'INC-7')");
    // The booking's date differs from kToday, so the due date of the slip shows which of the two
    // was used.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Date, AmountInclVat) VALUES (12, ?, 30)", {QDate(2009, 6, 1)});
    const int booking = countOf("SELECT MAX(ID) FROM BookedPayments");
    ClientDocumentRequest r;
    r.memberNumber = 12;
    r.sourceKind = kSourceInscriptionPayments;
    r.status = 1;
    const DocumentSession s = CreateForClient(*data_, r, kToday);
    EXPECT_TRUE(s.memberDocument);
    QVariantMap h = header(s.documentId);
    EXPECT_EQ(valueOf(h, "CliType").toInt(), kDocClientMember);
    EXPECT_EQ(valueOf(h, "Status").toInt(), 1);
    EXPECT_EQ(valueOf(h, "BankAccount").toString(), QStringLiteral("INC-7"));  // no account: the debit reference
    // Only the end is compared, which leaves room for text before the name.
    EXPECT_TRUE(valueOf(h, "InvCompany").toString().endsWith(QStringLiteral("Ann Peeters")));
    // A member's document is due on the day it is made, with no payment term added.
    EXPECT_EQ(valueOf(h, "PayDate").toDate(), kToday);

    // The last two values are the booking and the batch; they come back below as BookID and
    // batchID.
    AcceptGiroRequest g{12, 1, 0, booking, 44};
    const DocumentSession slip = CreateAcceptGiro(*data_, g, kToday);
    h = header(slip.documentId);
    EXPECT_EQ(valueOf(h, "InvType").toInt(), dtAcceptgiro);
    // The slip takes the date of its booking, 1 June, and not the 12 May it was made on.
    EXPECT_EQ(valueOf(h, "PayDate").toDate(), QDate(2009, 6, 1));
    EXPECT_EQ(valueOf(h, "BookID").toInt(), booking);
    EXPECT_EQ(valueOf(h, "batchID").toInt(), 44);
    // Member 404 does not exist, so creating the document throws, as it does for an unknown
    // company.
    EXPECT_THROW(CreateForClient(*data_, ClientDocumentRequest{2, true, 0, 0, 404}, kToday), DbError);

    // Queued for the client with its batch; the queue knows it.
    EXPECT_FALSE(IsDocumentQueued(*data_, slip.documentId));
    QueueCurrentDocument(*data_, slip.documentId, 61);
    EXPECT_TRUE(IsDocumentQueued(*data_, slip.documentId));
    const auto q = selectRows(*data_, tbl::printQueue::TABLE, "InvNo = ?", {slip.documentId}).front();
    EXPECT_EQ(valueOf(q, "CliNum").toInt(), 12);
    EXPECT_EQ(valueOf(q, "batchID").toInt(), 44);
    // The third argument of QueueCurrentDocument is stored as LinkedNr. The client, the batch and
    // the postal code were not passed in; the queue takes them from the document's data.
    EXPECT_EQ(valueOf(q, "LinkedNr").toInt(), 61);
    EXPECT_EQ(valueOf(q, "ZIP").toString(), QStringLiteral("3000"));
}

TEST_P(DocumentEditingTest, LinesOfALockedDocumentStayAsTheyAre) {
    DocumentSession s = newInvoice();
    // Freight of 12.10 with 21% VAT included is 10.00 and 2.10 of VAT. It counts in the header
    // totals without being a line.
    execSql(d(), "UPDATE Invoices SET ShipIncl = 12.10, Shipvatpercent = 21 WHERE ID = ?", {s.documentId});
    const int id = addLine(s.documentId, 10, 21);
    // The VatTot of 1 given here does not last: the recalculation that follows the edit makes it
    // 21% of 3 * 10, which is 6.30.
    EXPECT_TRUE(EditDocumentLine(*data_, id, dtInvoice, {{"Qty", 3}, {"VatTot", 1}}));
    EXPECT_EQ(Money::fromVariant(valueOf(header(s.documentId), "Amount")), eur(36.30 + 12.10));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT VatTot FROM InvoiceList WHERE ID = ?", {id})), eur(6.30));

    // Each of the three columns has to lock the lines by itself.
    for (const char* lock : {"UPDATE Invoices SET printdate = '2009-05-13' WHERE ID = ?", "UPDATE Invoices SET Locked = ? WHERE ID = ?",
                             "UPDATE Invoices SET Status = 1 WHERE ID = ?"}) {
        SCOPED_TRACE(lock);
        // Clears all three first, so that only the one set next can be the reason for a refusal.
        execSql(d(), "UPDATE Invoices SET printdate = NULL, Locked = ?, Status = 0 WHERE ID = ?", {false, s.documentId});
        if (QString(lock).contains("Locked")) execSql(d(), lock, {true, s.documentId});
        else execSql(d(), lock, {s.documentId});
        EXPECT_FALSE(EditDocumentLine(*data_, id, dtInvoice, {{"Qty", 1}}));
        EXPECT_FALSE(DeleteDocumentLine(*data_, id));
        // A refused new line returns 0 where an accepted one would return its ID.
        EXPECT_EQ(AddFreeProductLine(*data_, s.documentId, dtInvoice, {"Extra", "21", "5", "", "", {}}), 0);
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {s.documentId}), 1);
        // The quantity of 3 comes from the accepted edit above; the refused edit to 1 left it
        // alone.
        EXPECT_EQ(scalar(d(), "SELECT Qty FROM InvoiceList WHERE ID = ?", {id}).toInt(), 3);
    }
    // Only Status needs clearing, as the last round had already reset the print date and the lock.
    execSql(d(), "UPDATE Invoices SET Status = 0 WHERE ID = ?", {s.documentId});
    EXPECT_TRUE(DeleteDocumentLine(*data_, id));
    const QVariantMap h = header(s.documentId);  // the freight alone is left
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(12.10));
    EXPECT_EQ(Money::fromVariant(valueOf(h, "vat")), eur(2.10));
    // Freight does not count as content: a new document without lines is removed even though its
    // total is 12.10.
    EXPECT_TRUE(CloseDocument(*data_, s));

    // What the payment screen is offered: from the register the sale's order, else what is due.
    CompanyDocumentRequest order;
    order.companyNumber = 5;
    const DocumentSession o = CreateDocument(*data_, order, kToday);
    // No VAT on this line, so the amount to pay is exactly 20.
    addLine(o.documentId, 20, 0);
    const QVariantMap oh = header(o.documentId);
    EXPECT_EQ(AmountOfferedForPayment(*data_, oh, o.documentId, false), std::optional<Money>(eur(20)));
    // Another order than the one the sale belongs to: nothing is offered, which is not the same as
    // an offer of 0.
    EXPECT_EQ(AmountOfferedForPayment(*data_, oh, 999999, false), std::nullopt);
    execSql(d(), "UPDATE Invoices SET AmountPaid = 5 WHERE ID = ?", {o.documentId});
    // Outside the register the order's ID plays no part, and the offer is what is still due: 20 -
    // 5 = 15.
    EXPECT_EQ(AmountOfferedForPayment(*data_, header(o.documentId), 0, true), std::optional<Money>(eur(15)));
}

VELDESK_INSTANTIATE_ENGINES(DocumentEditingTest);

// Plain TEST and not TEST_P: the rules read nothing but the map, so they need no engine and run
// once.
TEST(DocumentRules, LockAndPayChecks) {
    const QVariant printed = QDate(2009, 5, 1);
    struct Case {
        const char* name;
        bool locked;
        QVariant printdate;
        int status;
        bool expectLocked, mayChooseAddress;
    };
    // Printing locks the lines but still lets the address or due date be chosen. A blocked or paid
    // document allows neither.
    const Case lockCases[] = {
        {"open", false, {}, 0, false, true},
        {"blocked", true, {}, 0, true, false},
        {"printed", false, printed, 0, true, true},
        {"paid", false, {}, 1, true, false},
    };
    for (const Case& c : lockCases) {
        SCOPED_TRACE(c.name);
        const QVariantMap h{{"Locked", c.locked}, {"printdate", c.printdate}, {"Status", c.status}};
        EXPECT_EQ(IsDocumentLocked(h), c.expectLocked);
        EXPECT_EQ(MayChooseAddressOrDueDate(h), c.mayChooseAddress);
    }
    struct Pay {
        const char* name;
        int cliType, lineType;
        QVariant printdate;
        double amount, paid;
        int status;
        bool byButton, pay;
        int message;
    };
    // The member's inscription is refused before the print date matters. An unprinted document is
    // refused only by the button, not from the register. With nothing due or already paid the
    // refusal has message 0, and for the paid one Status decides, as 40 of the 50 is still open.
    const Pay payCases[] = {
        {"member's inscription, even printed", 0, kLineInscription, printed, 50, 0, 0, true, false, kMsgInscriptionAtDesk},
        {"company inscription, printed", 2, kLineInscription, printed, 50, 0, 0, true, true, 0},
        {"unprinted by the button", 2, 0, {}, 50, 0, 0, true, false, kMsgPrintBeforePaying},
        {"unprinted from the register", 2, 0, {}, 50, 0, 0, false, true, 0},
        {"nothing due", 2, 0, printed, 50, 50, 0, true, false, 0},
        {"paid", 2, 0, printed, 50, 10, 1, true, false, 0},
    };
    for (const Pay& c : payCases) {
        SCOPED_TRACE(c.name);
        // Holds only the columns the check needs; the type of the line is passed beside it, as it
        // is no part of the header.
        const QVariantMap h{{"CliType", c.cliType}, {"printdate", c.printdate}, {"Amount", c.amount}, {"AmountPaid", c.paid},
                            {"Status", c.status}};
        const DocumentPayCheck r = CheckDocumentPayable(h, c.lineType, c.byButton);
        EXPECT_EQ(r.pay, c.pay);
        EXPECT_EQ(r.message, c.message);
    }
}
