// A company's documents screen without its window: an invoice made of orders that then follow
// it up (also one invoiced before), a removal only of what has no money on it and in one
// transaction, what may be paid here, and the list of overdue invoices printed as a letter.
#include "billing/company_documents.h"
#include "billing/document_print.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/invoice_booking.h"
#include "ledger/sales_documents.h"
#include "tests/support/test_db.h"


using namespace vd;
using namespace vd::test;

namespace {

// One fixed day is passed to every call that takes a date, so due and overdue do not depend on the
// clock of the machine. Its year agrees with the InvYear that SetUp stores.
const QDate kToday(2026, 6, 15);

// Each test starts with two companies and a reset numbering row, and builds its documents through
// the same calls that create and save a document in the program. Expected amounts therefore come
// from the real recalculation, not from inserted totals.
class CompanyDocumentsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without data_ there is nothing to seed, so the rest of the set-up is skipped.
        if (!data_) return;
        // The UPDATE that follows changes nothing in an empty table, so one row must exist first.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        execSql(d(), "UPDATE IDS SET OrderMaxNo = 0, InvMaxNo = 0, CreditNoMaxNo = 0, SI = 'F', InvYear = 2026");
        // Number and ID differ on purpose (5 and 55, 6 and 66). A query that mixes up the two
        // finds no company or the wrong one instead of passing by luck.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (6, 66, 'Other', 'Other')");
    }
    void TearDown() override {
        // The observer is cleared before the base class tears down. One that still threw would
        // otherwise hit any statement run during the clean-up.
        setStatementObserver({});
        DataTest::TearDown();
    }
    // A saved, numbered document of the company with one line of `unitExcl` at 21 %.
    int document(int type, double unitExcl, int company = 5) {
        CompanyDocumentRequest r;
        r.docType = type;
        r.companyNumber = company;
        DocumentSession s = CreateDocument(*data_, r, kToday);
        // With a quantity of 1, the total including VAT is the price times 1.21: a unitExcl of 10
        // gives 12.10, and 40 gives 48.40. The tests below rely on these amounts.
        const int line = InsertDocumentLine(*data_, {{"InvoiceNo", s.documentId}, {"ProdType", 0}, {"ProdNo", -1},
                                                     {"ProdName", "Service"}, {"PricePerUnitExcl", unitExcl}, {"Qty", 1},
                                                     {"VatPercent", 21.0}});
        // The line was inserted with a price and a VAT rate but no totals. They are worked out
        // here, before the save, so the saved document has its Amount.
        RecalcLineAndTotals(*data_, line, type, false, false);
        SaveDocument(*data_, s);
        return s.documentId;
    }
    // The orders linked as the user sees them now; -1 when a claim was lost.
    int link(const std::vector<int>& orders, int invoice) {
        // The follow-ups are read right before linking, so what is claimed is what the database
        // holds now. An order that already has an invoice can therefore be moved to another one. A
        // result of 0 means that nothing was linked, which is different from the -1 of a lost
        // claim.
        return LinkOrdersToInvoice(*data_, ReadFollowedOrders(*data_, orders), invoice).value_or(-1);
    }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    QString text(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toString(); }
    // Everything a document is made of and tied to.
    int rowsOf(int id) const {
        // One sum over four tables. As no count can be negative, 0 proves that all four are empty.
        // An unchanged sum after a refused or failed removal shows that no rows went missing.
        return count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {id}) + count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {id}) +
               count("SELECT COUNT(*) FROM InvBkNrSplit WHERE InvNo = ?", {id}) + count("SELECT COUNT(*) FROM printQueue WHERE InvNo = ?", {id});
    }
};

}  // namespace

TEST_P(CompanyDocumentsTest, AnInvoiceOfThreeOrdersIsFollowedUpByAllThree) {
    const int a = document(dtOrder, 10), b = document(dtOrder, 20), c = document(dtOrder, 30);
    const int old = document(dtInvoice, 20);
    // Order b gets an invoice beforehand, so the set {a, b, c} holds one invoiced order and two
    // free ones.
    link({b}, old);
    EXPECT_FALSE(AnyOrderInvoiced(*data_, {a, c}));
    EXPECT_TRUE(AnyOrderInvoiced(*data_, {a, b, c}));  // message 228 is asked

    DocumentSession invoice = MakeCompanyDocumentFrom(*data_, 5, dtInvoice, {a, b, c}, kToday);
    // What each order is linked to at this moment is kept in the session: b with its older
    // invoice, a and c with none. The save compares against this, which is why b's known link does
    // not stop it.
    invoice.followedOrders = ReadFollowedOrders(*data_, {a, b, c});
    EXPECT_TRUE(invoice.startsPending);  // the editor opens with its save key on
    EXPECT_EQ(count("SELECT InvType FROM Invoices WHERE ID = ?", {invoice.documentId}), dtInvoice);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {invoice.documentId}), 3);
    // The three lines add up to 10 + 20 + 30 = 60 without VAT, and 60 * 1.21 = 72.60.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Amount FROM Invoices WHERE ID = ?", {invoice.documentId}).toDouble(), 72.60);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE FollowUp = ?", {invoice.documentId}), 0);  // not before it is saved
    EXPECT_TRUE(SaveDocument(*data_, invoice).saved);
    // The claims are used up by the save that succeeded, so the session holds none for a later
    // save.
    EXPECT_TRUE(invoice.followedOrders.empty());
    const QString number = text("SELECT InvNoStr FROM Invoices WHERE ID = ?", {invoice.documentId});
    ASSERT_FALSE(number.isEmpty());

    for (const int order : {a, b, c}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {order}), invoice.documentId);  // b's older link replaced
        EXPECT_EQ(text("SELECT FollowUpStr FROM Invoices WHERE ID = ?", {order}), number);
    }
    // The orders tab shows the link; an invoice is never made the follow-up of another invoice.
    const auto orders = ReadCompanyDocuments(*data_, 5, dtOrder, kToday);
    ASSERT_EQ(orders.size(), 3u);
    // All three orders carry the same number by now, so this check does not depend on how the list
    // is sorted.
    EXPECT_EQ(orders[1].followUpStr, number);
    // The document to link is itself an invoice. It is passed over with a count of 0, not reported
    // as a lost claim.
    EXPECT_EQ(link({old}, invoice.documentId), 0);
    // No document has the ID 9999. The call throws, and the next line shows that a keeps the link
    // it had.
    EXPECT_THROW(link({a}, 9999), DbError);
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {a}), invoice.documentId);
    // Each tab lists the company's own documents of its type only.
    document(dtOrder, 5, 6);
    EXPECT_EQ(ReadCompanyDocuments(*data_, 5, dtOrder, kToday).size(), 3u);
    // The two are the older invoice and the one made of the three orders.
    EXPECT_EQ(ReadCompanyDocuments(*data_, 5, dtInvoice, kToday).size(), 2u);
}

// An order invoiced at another desk after the user chose it: the save writes nothing, not even
// the number, until the follow-ups are read again (the user asked once more).
TEST_P(CompanyDocumentsTest, AnOrderInvoicedElsewhereMeanwhileStopsTheSaveUntilAskedAgain) {
    const int a = document(dtOrder, 10), b = document(dtOrder, 20);
    DocumentSession invoice = MakeCompanyDocumentFrom(*data_, 5, dtInvoice, {a, b}, kToday);
    // This reading must come before b is linked elsewhere. It records b as free, and that outdated
    // view is what the save has to notice.
    invoice.followedOrders = ReadFollowedOrders(*data_, {a, b});
    const int elsewhere = document(dtInvoice, 20);
    ASSERT_EQ(link({b}, elsewhere), 1);

    const DocumentSaveResult refused = SaveDocument(*data_, invoice);
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.ordersInvoicedMeanwhile);
    EXPECT_EQ(text("SELECT COALESCE(InvNoStr, '') FROM Invoices WHERE ID = ?", {invoice.documentId}), "");
    // Order a was still free, yet it is not linked either: one lost claim holds back the whole
    // save.
    EXPECT_EQ(count("SELECT COALESCE(FollowUp, 0) FROM Invoices WHERE ID = ?", {a}), 0);
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {b}), elsewhere);

    // Reading again records the other invoice as b's known follow-up. The same session can now be
    // saved, and it takes b over.
    invoice.followedOrders = ReadFollowedOrders(*data_, {a, b});
    EXPECT_TRUE(SaveDocument(*data_, invoice).saved);
    for (const int order : {a, b}) EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {order}), invoice.documentId);
    // An order removed meanwhile is left out and does not stop the save.
    const int gone = document(dtOrder, 30);
    DocumentSession second = MakeCompanyDocumentFrom(*data_, 5, dtInvoice, {gone}, kToday);
    second.followedOrders = ReadFollowedOrders(*data_, {gone});
    execSql(d(), "DELETE FROM Invoices WHERE ID = ?", {gone});
    EXPECT_TRUE(SaveDocument(*data_, second).saved);
}

// Two desks invoicing the same order, both having seen it without an invoice: one invoice
// becomes its follow-up, the other desk is asked.
TEST_P(CompanyDocumentsTest, TwoDesksInvoicingOneOrderLinkItOnce) {
    const int order = document(dtOrder, 10);
    std::vector<DocumentSession> invoices;
    for (int i = 0; i < 2; ++i) {
        // Both invoices and both readings are made before either desk saves, so each session
        // believes that the order is free.
        invoices.push_back(MakeCompanyDocumentFrom(*data_, 5, dtInvoice, {order}, kToday));
        invoices.back().followedOrders = ReadFollowedOrders(*data_, {order});
    }
    QString failures[2];
    // Plain arrays with one element for each desk: a desk writes only its own, so no lock is
    // needed. A std::vector<bool> would not do, as its elements can share a byte.
    bool saved[2] = {false, false};
    bool asked[2] = {false, false};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        const DocumentSaveResult r = SaveDocument(data, invoices[desk]);
        saved[desk] = r.saved;
        asked[desk] = r.ordersInvoicedMeanwhile;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // The bools add up as 0 or 1. A sum of 1 means exactly one desk saved, which also makes the
    // choice of the winner below valid.
    EXPECT_EQ(saved[0] + saved[1], 1);
    EXPECT_EQ(asked[0] + asked[1], 1);
    const int winner = saved[0] ? invoices[0].documentId : invoices[1].documentId;
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {order}), winner);
}

TEST_P(CompanyDocumentsTest, ACreditNoteOfAnInvoiceNegatesItAndLinksBack) {
    const int invoice = document(dtInvoice, 10);
    DocumentSession credit = MakeCompanyDocumentFrom(*data_, 5, dtCreditNote, {invoice}, kToday);
    SaveDocument(*data_, credit);
    // The invoice comes to 10 * 1.21 = 12.10, and the credit note holds the same amount with its
    // sign turned.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Amount FROM Invoices WHERE ID = ?", {credit.documentId}).toDouble(), -12.10);
    EXPECT_EQ(count("SELECT LinkedInvNo FROM Invoices WHERE ID = ?", {credit.documentId}), invoice);
    const auto credits = ReadCompanyDocuments(*data_, 5, dtCreditNote, kToday);
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].linkInvStr, text("SELECT InvNoStr FROM Invoices WHERE ID = ?", {invoice}));
    // Paying here: an invoice that was printed, never a credit note (nothing owed to the club).
    const auto payCredit = CheckCompanyDocumentPayment(*data_, credit.documentId);
    ASSERT_TRUE(payCredit);
    // The credit note gets a print date first, so the refusal that follows cannot come from its
    // being unprinted.
    execSql(d(), "UPDATE Invoices SET printdate = ? WHERE ID = ?", {kToday, credit.documentId});
    EXPECT_FALSE(CheckCompanyDocumentPayment(*data_, credit.documentId)->pay);
    EXPECT_EQ(CheckCompanyDocumentPayment(*data_, invoice)->message, kMsgPrintBeforePaying);
    execSql(d(), "UPDATE Invoices SET printdate = ? WHERE ID = ?", {kToday, invoice});
    const auto pay = CheckCompanyDocumentPayment(*data_, invoice);
    EXPECT_TRUE(pay->pay);
    // Nothing has been paid yet, so the full 12.10 is due.
    EXPECT_EQ(pay->amountDue, Money::fromString("12.10"));
    EXPECT_TRUE(pay->company);
    // The client is given by the company's Number, 5, not by its ID, 55.
    EXPECT_EQ(pay->clientNo, 5);
    execSql(d(), "UPDATE Invoices SET Status = 1, AmountPaid = 12.10 WHERE ID = ?", {invoice});
    EXPECT_FALSE(CheckCompanyDocumentPayment(*data_, invoice)->pay);
    // For an unknown document the result itself is empty. A known one that may not be paid gives a
    // result with pay set to false.
    EXPECT_FALSE(CheckCompanyDocumentPayment(*data_, 9999));
}

TEST_P(CompanyDocumentsTest, OnlyADocumentWithoutMoneyOnItIsRemoved) {
    // An unprinted offer and order go with their lines, split and queue rows.
    const int offer = document(dtOffer, 10);
    const int order = document(dtOrder, 10);
    QueueDocument(*data_, order, 5);
    // The document row and its one line make 2. More than that proves there are split or queue
    // rows too, so the check for 0 after the removal covers more than the first two tables.
    ASSERT_GT(rowsOf(order), 2);
    EXPECT_EQ(RemoveCompanyDocument(*data_, offer), DocumentRemoval::Removed);
    EXPECT_EQ(RemoveCompanyDocument(*data_, order), DocumentRemoval::Removed);
    EXPECT_EQ(rowsOf(offer) + rowsOf(order), 0);
    // Removing a document a second time is reported as Gone and is not an error.
    EXPECT_EQ(RemoveCompanyDocument(*data_, order), DocumentRemoval::Gone);

    struct Case {
        const char* what;
        int type;
        const char* sql;  // what hangs on the document (? its ID)
        DocumentRemoval refused;
    };
    // Each case puts a single obstacle on a new document, so the reason returned can only come
    // from that one. The booked payment has an amount of 0: the row alone is enough to refuse the
    // removal. Status 1 counts as paid even where no amount was entered.
    const Case cases[] = {
        {"printed invoice", dtInvoice, "UPDATE Invoices SET printdate = '2026-06-01' WHERE ID = ?", DocumentRemoval::Printed},
        {"printed credit note", dtCreditNote, "UPDATE Invoices SET printdate = '2026-06-01' WHERE ID = ?", DocumentRemoval::Printed},
        {"paid in part", dtInvoice, "UPDATE Invoices SET AmountPaid = 5 WHERE ID = ?", DocumentRemoval::Paid},
        {"paid order", dtOrder, "UPDATE Invoices SET Status = 1 WHERE ID = ?", DocumentRemoval::Paid},
        {"booked", dtInvoice, "INSERT INTO BookedPayments (Invoice, AmountPaid) VALUES (?, 0)", DocumentRemoval::Booked},
        {"sold", dtInvoice, "INSERT INTO Orders (InvNo) VALUES (?)", DocumentRemoval::Booked},
        {"an instalment on it", dtInvoice, "INSERT INTO MonthlyPayments (Invoice) VALUES (?)", DocumentRemoval::Booked},
        {"booked id", dtInvoice, "UPDATE Invoices SET BookID = 77 WHERE ID = ?", DocumentRemoval::Booked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = document(c.type, 10);
        execSql(d(), QString::fromLatin1(c.sql), {id});
        const int before = rowsOf(id);
        // Payments and sales are not part of rowsOf, so they are counted separately to show that a
        // refusal leaves them alone as well.
        const int payments = count("SELECT COUNT(*) FROM BookedPayments") + count("SELECT COUNT(*) FROM Orders");
        EXPECT_EQ(RemoveCompanyDocument(*data_, id), c.refused);
        EXPECT_EQ(rowsOf(id), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments") + count("SELECT COUNT(*) FROM Orders"), payments);
        // The message depends on the type as well as on the refusal: an invoice gets
        // kMsgRemoveRefusedCredit, while the credit note and the order in the table get
        // kMsgRemoveRefused.
        EXPECT_EQ(RemovalRefusalMessage(c.refused, c.type), c.type == dtInvoice ? kMsgRemoveRefusedCredit : kMsgRemoveRefused);
    }
    // A printed offer or order carries no number of the books: it may go.
    const int printedOffer = document(dtOffer, 10);
    execSql(d(), "UPDATE Invoices SET printdate = '2026-06-01' WHERE ID = ?", {printedOffer});
    EXPECT_EQ(RemoveCompanyDocument(*data_, printedOffer), DocumentRemoval::Removed);
}

TEST_P(CompanyDocumentsTest, ARemovedInvoiceFreesItsOrdersAndOneACreditNoteNamesStays) {
    const int a = document(dtOrder, 10), b = document(dtOrder, 20), other = document(dtOrder, 30);
    const int invoice = document(dtInvoice, 30);
    const int kept = document(dtInvoice, 30);
    link({a, b}, invoice);
    // This second pair is the control: clearing the links of the first invoice must not touch an
    // order that follows another one.
    link({other}, kept);
    ASSERT_TRUE(AnyOrderInvoiced(*data_, {a}));
    EXPECT_EQ(RemoveCompanyDocument(*data_, invoice), DocumentRemoval::Removed);
    // Its orders point at nothing and may be invoiced again; another invoice's order keeps its link.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID IN (?, ?) AND COALESCE(FollowUp, 0) = 0 AND COALESCE(FollowUpStr, '') = ''", {a, b}), 2);
    EXPECT_FALSE(AnyOrderInvoiced(*data_, {a, b}));
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {other}), kept);

    // A credit note made of an unprinted invoice keeps it (and its orders' links).
    DocumentSession credit = MakeCompanyDocumentFrom(*data_, 5, dtCreditNote, {kept}, kToday);
    SaveDocument(*data_, credit);
    ASSERT_EQ(count("SELECT LinkedInvNo FROM Invoices WHERE ID = ?", {credit.documentId}), kept);
    const int before = rowsOf(kept);
    EXPECT_EQ(RemoveCompanyDocument(*data_, kept), DocumentRemoval::Credited);
    EXPECT_EQ(rowsOf(kept), before);
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {other}), kept);
    EXPECT_EQ(RemovalRefusalMessage(DocumentRemoval::Credited, dtInvoice), kMsgRemoveRefusedCredited);
    // The credit note itself, unprinted, may go; then the invoice may too.
    EXPECT_EQ(RemoveCompanyDocument(*data_, credit.documentId), DocumentRemoval::Removed);
    // The order of the two removals matters. While the credit note exists, its LinkedInvNo holds
    // the invoice, and the same call was refused above.
    EXPECT_EQ(RemoveCompanyDocument(*data_, kept), DocumentRemoval::Removed);
    EXPECT_EQ(count("SELECT COALESCE(FollowUp, 0) FROM Invoices WHERE ID = ?", {other}), 0);
}

TEST_P(CompanyDocumentsTest, AnErrorClearingTheOrdersLinksKeepsTheInvoice) {
    const int order = document(dtOrder, 10);
    const int invoice = document(dtInvoice, 10);
    link({order}, invoice);
    const int before = rowsOf(invoice);
    // The observer sees each statement's text and throws at the first UPDATE that mentions the
    // follow-up column, as if the database had failed there. If the removal issued no such
    // statement, nothing would be thrown and the check below would fail.
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) && sql.contains(QLatin1String("followup"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(RemoveCompanyDocument(*data_, invoice), DbError);
    // The observer has done its work and is taken away before the state is read back.
    setStatementObserver({});
    EXPECT_EQ(rowsOf(invoice), before);
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {order}), invoice);
}

TEST_P(CompanyDocumentsTest, AnErrorMidRemovalLeavesTheDocumentWhole) {
    const int invoice = document(dtInvoice, 10);
    // The queued row gives the removal something to delete in printQueue, the table where the
    // failure is set off.
    QueueDocument(*data_, invoice, 5);
    const int before = rowsOf(invoice);
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // The comparison ignores case because the table is written printQueue in other statements.
        if (sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) && sql.contains(QLatin1String("printqueue"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(RemoveCompanyDocument(*data_, invoice), DbError);
    setStatementObserver({});
    EXPECT_EQ(rowsOf(invoice), before);
    // The same call succeeds once the cause is gone, so the failed attempt left nothing behind
    // that blocks another.
    EXPECT_EQ(RemoveCompanyDocument(*data_, invoice), DocumentRemoval::Removed);
    EXPECT_EQ(rowsOf(invoice), 0);
}

TEST_P(CompanyDocumentsTest, TwoDesksRemovingAndBookingOneInvoiceNeverLoseTheBooking) {
    const int invoice = document(dtInvoice, 10);
    QString failures[2];
    // Gone is only a starting value. If the removing desk threw before assigning its result, the
    // check of failures[0] would report it.
    DocumentRemoval removal = DocumentRemoval::Gone;
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) removal = RemoveCompanyDocument(data, invoice);
        else BookInvoice(data, invoice, 0, true, kToday);
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    const int kept = count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {invoice});
    const int booked = count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {invoice});
    // Either it was removed before anything was booked on it, or it stays with its booking.
    if (removal == DocumentRemoval::Removed) {
        // The booking desk's failure text is not checked in this branch, since its invoice may
        // have been gone before it could book.
        EXPECT_EQ(kept, 0);
        EXPECT_EQ(booked, 0);
    } else {
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(booked, 1);
    }
}

TEST_P(CompanyDocumentsTest, TheDueListHoldsTheOpenInvoicesDueBeforeToday) {
    const int due = document(dtInvoice, 10);
    const int today = document(dtInvoice, 20);
    const int paid = document(dtInvoice, 30);
    const int part = document(dtInvoice, 40);
    const int other = document(dtInvoice, 50, 6);
    const int credit = document(dtCreditNote, 60);
    // Five invoices and credit notes fall due yesterday, so whatever drops out of the list does so
    // for a reason other than its date.
    for (const int id : {due, paid, part, other, credit})
        execSql(d(), "UPDATE Invoices SET PayDate = ? WHERE ID = ?", {kToday.addDays(-1), id});
    // Due on the day itself is not overdue yet: this is the boundary of the list.
    execSql(d(), "UPDATE Invoices SET PayDate = ? WHERE ID = ?", {kToday, today});
    execSql(d(), "UPDATE Invoices SET Status = 1, AmountPaid = Amount WHERE ID = ?", {paid});
    execSql(d(), "UPDATE Invoices SET AmountPaid = 10 WHERE ID = ?", {part});
    const auto rows = DueCompanyInvoices(*data_, 5, kToday);
    // Two of six remain. The others drop out for one reason each: due today, paid, of another
    // company, or a credit note.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, due);
    EXPECT_EQ(rows[1].id, part);
    // The part payment is taken off: 40 * 1.21 = 48.40, less the 10 paid, leaves 38.40.
    EXPECT_EQ(rows[1].amountDue, Money::fromString("38.40"));

    // A company with nothing overdue prints nothing (the letter itself is read back in the
    // window tests).
    struct Counting : DocumentOutput {
        // The comma expression counts the call and then returns true, so the output reports
        // success for whatever it is given.
        bool output(const DocumentReport&, bool) override { return ++printed, true; }
        int printed = 0;
    } out;
    // Company 6 had one overdue invoice from the list above. Moving its date to today leaves it
    // with none.
    execSql(d(), "UPDATE Invoices SET PayDate = ? WHERE ClientID = 6", {kToday});
    bool none = false;
    // The return value is false here although nothing failed. The flag passed last tells the
    // caller that there was nothing to print.
    EXPECT_FALSE(PrintCompanyDueList(*data_, out, 6, false, false, kToday, &none));
    EXPECT_TRUE(none);
    EXPECT_EQ(out.printed, 0);
}

TEST_P(CompanyDocumentsTest, TheTabsKeysAndQuestions) {
    EXPECT_FALSE(TabHasNewKey(kTabCreditNotes));
    for (const int tab : {kTabOffers, kTabOrders, kTabInvoices}) EXPECT_TRUE(TabHasNewKey(tab));
    // The question numbers follow the tabs in order: tab 0 gives 198 and tab 3 gives 201.
    EXPECT_EQ(std::vector<int>({RemoveQuestion(0), RemoveQuestion(1), RemoveQuestion(2), RemoveQuestion(3)}),
              std::vector<int>({198, 199, 200, 201}));
    EXPECT_TRUE(TabHasOverviewKey(kTabInvoices));
    EXPECT_FALSE(TabHasOverviewKey(kTabOrders));
    // The typed code is matched with the company's ID, ignoring the spaces around it, and the
    // answer is its Number: 66 leads to 6.
    EXPECT_EQ(FindCompanyByTypedCode(*data_, " 66 "), std::optional<int>(6));
    EXPECT_EQ(FindCompanyByTypedCode(*data_, "99"), std::nullopt);
    EXPECT_EQ(CompanyDocumentsName(*data_, 5), "Acme");
}

// The TEST_P bodies above are only patterns. They run for the parameters supplied here.
VELDESK_INSTANTIATE_ENGINES(CompanyDocumentsTest);
