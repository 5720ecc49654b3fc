// The document editor's state over the database: the lock that makes line keys do nothing, the
// save that writes header, booking and split together or not at all, the print and queue keys
// that wait for a save, and closing, which removes an empty document only when the editor made it.
#include "billing/document_editor.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Expected amounts go through RoundToCents, so a sum of doubles such as 36.30 + 6.05 becomes the
// 42.35 in whole cents that a stored Money is compared with.
Money eur(double v) { return RoundToCents(v); }
// A fixed day in place of the clock, in the same year as the InvYear that SetUp stores, so dates
// and numbers come out alike on every run.
const QDate kToday(2009, 5, 12);

// The price is text, as it would be typed, and excludes VAT: "10" at 21 % makes a line of 12.10.
// Without bkNr the line carries an invalid QVariant and gets no row in InvBkNrSplit.
FreeLineInput freeLine(const char* price, QVariant bkNr = {}) {
    FreeLineInput in;
    in.name = QStringLiteral("service");
    in.vatText = QStringLiteral("21");
    in.priceText = QString::fromLatin1(price);
    in.bkNr = bkNr;
    return in;
}

class DocumentEditorTest : public DataTest {
protected:
    // Without data_ there is nothing to fill, so SetUp stops right after the base class.
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // The UPDATE below makes no row of its own, so a database with an empty IDS table first
        // gets one.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        // The counter at 0 makes the first number drawn 1, which with SI and InvYear reads "F
        // 1/2009". A counter still at 0 later proves that no number was drawn.
        execSql(d(), "UPDATE IDS SET InvMaxNo = 0, SI = 'F', InvYear = 2009");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (5, 5, 'Acme')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Ann', 'Peeters')");
    }
    // Makes a new invoice row at each call and returns the session that points to it. Several
    // editors can be opened on one session, which is how the tests reopen a document or play two
    // desks.
    DocumentSession companyInvoice() {
        CompanyDocumentRequest r;
        r.docType = dtInvoice;
        r.companyNumber = 5;
        return CreateDocument(*data_, r, kToday);
    }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), sql, p).toInt(); }
    // Reads the row afresh from the database, to be set against what the editor holds in memory.
    // The id must exist, because front() is taken without a check.
    QVariantMap stored(int id) { return selectRows(*data_, tbl::Invoices::TABLE, "ID = ?", {id}).front(); }
};

}  // namespace

TEST_P(DocumentEditorTest, ALockedDocumentsLineKeysDoNothing) {
    struct Case {
        const char* name;
        const char* lockSql;  // what locks the stored document; empty: the box ticked in the editor
        bool locked;
    };
    const Case cases[] = {
        {"open", nullptr, false},
        {"printed", "UPDATE Invoices SET printdate = '2009-05-13' WHERE ID = ?", true},
        {"paid", "UPDATE Invoices SET Status = 1 WHERE ID = ?", true},
        {"blocked and saved", "UPDATE Invoices SET Locked = TRUE WHERE ID = ?", true},
        {"box ticked, not saved", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that a lock set by one case can't reach the next.
        const DocumentSession s = companyInvoice();
        {
            // This editor goes away without save() or close(), yet its line is found again below:
            // lines are written at once, only the header waits for a save.
            DocumentEditor setUp(*data_, s);
            ASSERT_TRUE(setUp.addFreeLine(freeLine("10")));
        }
        // The pointer is tested before it is read, since the open case has a null here. The lock
        // is stored before the editor under test is made, so that it is loaded with the document.
        if (c.lockSql && *c.lockSql) execSql(d(), c.lockSql, {s.documentId});
        DocumentEditor e(*data_, s);
        e.finishLoading();
        // The tick locks the lines at once, though nothing about it has been saved yet.
        if (c.lockSql && !*c.lockSql) e.setField("Locked", true);
        EXPECT_EQ(e.locked(), c.locked);
        const int line = valueOf(e.lines().front(), "ID").toInt();
        // Ticking the box is itself a change to the header, so the refused keys are checked for
        // leaving this value as it was, not for making it false.
        const bool pendingBefore = e.changesPending();
        EXPECT_EQ(e.addFreeLine(freeLine("5")), !c.locked);
        EXPECT_EQ(e.editLine(line, {{"Qty", 3}}), !c.locked);
        if (c.locked) {
            EXPECT_FALSE(e.deleteLine(line));
            EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {s.documentId}), 1);
            EXPECT_EQ(count("SELECT Qty FROM InvoiceList WHERE ID = ?", {line}), 1);
            EXPECT_EQ(e.changesPending(), pendingBefore);  // refused silently: nothing to save either
        } else {
            // 10 at quantity 3 is 30, with 21 % VAT 36.30; the added 5 makes 6.05; together 42.35.
            // The stored header already has this amount before any save, yet changesPending() is
            // true.
            EXPECT_EQ(Money::fromVariant(valueOf(stored(s.documentId), "Amount")), eur(36.30 + 6.05));
            EXPECT_EQ(e.totals().amount, eur(36.30 + 6.05));
            EXPECT_TRUE(e.changesPending());
        }
    }
}

TEST_P(DocumentEditorTest, AChosenAddressIsSavedOrDroppedWithTheOtherChanges) {
    execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City, Country) VALUES (5, 'Main St 1', '1000', 'Brussels', 1)");
    execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City, Country) VALUES (5, 'Quay 9', '2000', 'Antwerp', 2)");
    execSql(d(), "INSERT INTO CompDelivAddress (IDComp, CompName, Addr1, City) VALUES (5, 'Acme Depot', 'Dock 3', 'Ghent')");
    // The highest ID is the row inserted last, so this is Antwerp. The Brussels row was inserted
    // just before it and is reached further down as second - 1.
    const int second = count("SELECT MAX(ID) FROM CompInvAddress");
    const int depot = count("SELECT MAX(ID) FROM CompDelivAddress");
    const DocumentSession s = companyInvoice();
    {
        DocumentEditor setUp(*data_, s);
        // The line also keeps the document alive: the session made it, so closing a later editor
        // on it would remove it if it were empty.
        ASSERT_TRUE(setUp.addFreeLine(freeLine("10")));
        setUp.save();
    }
    ASSERT_EQ(valueOf(stored(s.documentId), "InvCity").toString(), QStringLiteral("Brussels"));

    // Chosen, then the window closed without saving: the document keeps its address.
    {
        DocumentEditor e(*data_, s);
        e.finishLoading();
        // True picks for the invoice address, false for the delivery address. The choice goes into
        // the editor's fields only, so field() says Antwerp while the stored row still says
        // Brussels.
        ASSERT_TRUE(e.chooseAddress(true, second));
        EXPECT_EQ(e.field("InvCity").toString(), QStringLiteral("Antwerp"));
        EXPECT_TRUE(e.changesPending());
        EXPECT_EQ(valueOf(stored(s.documentId), "InvCity").toString(), QStringLiteral("Brussels"));
        e.close();
        EXPECT_EQ(valueOf(stored(s.documentId), "InvCity").toString(), QStringLiteral("Brussels"));
    }
    // Chosen and saved: both boxes take their row, the delivery box with the row's own name.
    {
        DocumentEditor e(*data_, s);
        e.finishLoading();
        ASSERT_TRUE(e.chooseAddress(true, second));
        ASSERT_TRUE(e.chooseAddress(false, depot));
        e.save();
        const QVariantMap h = stored(s.documentId);
        EXPECT_EQ(valueOf(h, "InvAddress1").toString(), QStringLiteral("Quay 9"));
        EXPECT_EQ(valueOf(h, "InvCountryCode").toInt(), 2);
        // The chosen invoice address was inserted without a company name, and the name already on
        // the document stays.
        EXPECT_EQ(valueOf(h, "InvCompany").toString(), QStringLiteral("Acme"));
        EXPECT_EQ(valueOf(h, "DelCompany").toString(), QStringLiteral("Acme Depot"));
        EXPECT_EQ(valueOf(h, "DelCity").toString(), QStringLiteral("Ghent"));
    }

    // Printed only: lines are refused, the address and the due date are not. Blocked or paid:
    // those are refused as well, yet typing in the header is still taken and saved.
    struct Case {
        const char* name;
        const char* sql;
        bool mayChoose;
    };
    const Case cases[] = {
        {"printed", "UPDATE Invoices SET printdate = '2009-05-13', Locked = FALSE, Status = 0 WHERE ID = ?", true},
        {"blocked", "UPDATE Invoices SET printdate = NULL, Locked = TRUE, Status = 0 WHERE ID = ?", false},
        {"paid", "UPDATE Invoices SET printdate = NULL, Locked = FALSE, Status = 1 WHERE ID = ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each statement sets all three columns, so the lock of the previous case is lifted and
        // exactly one applies.
        execSql(d(), c.sql, {s.documentId});
        DocumentEditor e(*data_, s);
        e.finishLoading();
        EXPECT_FALSE(e.addFreeLine(freeLine("5")));
        // The document stands at Antwerp here, so a choice that is taken shows up as Brussels and
        // a refused one leaves Antwerp.
        EXPECT_EQ(e.chooseAddress(true, second - 1), c.mayChoose);
        EXPECT_EQ(e.pickDueDate(QDate(2009, 7, 1)), c.mayChoose);
        // The document date is picked after the due date on purpose of the check below: in the
        // printed case the due date of 1 July must still be there once the document date has moved
        // to 20 May.
        e.pickDocumentDate(QDate(2009, 5, 20));
        EXPECT_TRUE(e.setField("Comments", QString::fromLatin1(c.name)));
        e.save();
        const QVariantMap h = stored(s.documentId);
        EXPECT_EQ(valueOf(h, "InvCity").toString(), QString::fromLatin1(c.mayChoose ? "Brussels" : "Antwerp"));
        // Compared as a yes or no, because a refused date may be anything but 1 July. That holds
        // only because PayDate is put back to 1 June at the end of each round; the printed case
        // would otherwise leave 1 July behind for the next two.
        EXPECT_EQ(valueOf(h, "PayDate").toDate() == QDate(2009, 7, 1), c.mayChoose);
        EXPECT_EQ(valueOf(h, "RegDate").toDate(), QDate(2009, 5, 20));
        // The text differs per case, so finding it proves that this round's save went through and
        // not an earlier one.
        EXPECT_EQ(valueOf(h, "Comments").toString(), QString::fromLatin1(c.name));
        // Back to the second address for the next case.
        execSql(d(), "UPDATE Invoices SET InvCity = 'Antwerp', PayDate = '2009-06-01' WHERE ID = ?", {s.documentId});
    }
}

TEST_P(DocumentEditorTest, SaveWritesHeaderBookingAndSplitTogether) {
    const DocumentSession s = companyInvoice();
    DocumentEditor e(*data_, s);
    e.finishLoading();
    // The prices add up to 25, with VAT 30.25. Two lines share number 700, one has 710 and the
    // last has none, which covers adding up, a row of its own and no row at all.
    for (const auto& [price, bkNr] : std::vector<std::pair<const char*, QVariant>>{{"10", 700}, {"5", 700}, {"7", 710}, {"3", {}}})
        ASSERT_TRUE(e.addFreeLine(freeLine(price, bkNr)));
    // The paid box is not the editor's: paid comes from payments only.
    EXPECT_FALSE(e.setField("Status", 1));
    EXPECT_FALSE(e.setField("AmountPaid", 25));
    ASSERT_TRUE(e.setField("Comments", "first"));
    // The freight is given with its VAT included, so it adds 12.10 as it stands and the total
    // becomes 42.35.
    ASSERT_TRUE(e.setField("ShipIncl", 12.10));
    ASSERT_TRUE(e.setField("Shipvatpercent", 21));
    EXPECT_EQ(e.totals().amount, eur(30.25 + 12.10));  // the freight counts before the save

    // A booking sync that fails: the header, the number and the split stay unwritten.
    DocumentEditor failing(*data_, s, [](TData&, const QVariantMap&) { throw DbError("booking refused"); });
    // A second editor on the same document, with its own copy of the header. What was typed in the
    // first one is still unsaved there and is not touched by this failure.
    failing.finishLoading();
    failing.setField("Comments", "never");
    // The error reaches the caller of save(), and the transaction leaves no trace: no comment, no
    // split rows, and the counter still at 0, so the next good save draws number 1. The changes
    // stay pending and can be saved again.
    EXPECT_THROW(failing.save(), DbError);
    EXPECT_TRUE(valueOf(stored(s.documentId), "Comments").toString().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvBkNrSplit"), 0);
    EXPECT_EQ(count("SELECT InvMaxNo FROM IDS"), 0);
    EXPECT_TRUE(failing.changesPending());

    // The second round saves with nothing changed. It must replace the split rather than add to
    // it: still two rows, 10 + 5 = 15 under 700 and 7 under 710, and the number checked afterwards
    // is still the first one.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        const DocumentSaveResult r = e.save();
        EXPECT_TRUE(r.saved);
        EXPECT_FALSE(e.changesPending());
        const auto split = selectRows(*data_, tbl::InvBkNrSplit::TABLE, "InvNo = ?", {s.documentId}, "BkNr");
        ASSERT_EQ(split.size(), 2u);
        EXPECT_EQ(valueOf(split[0], "BkNr").toInt(), 700);
        EXPECT_EQ(Money::fromVariant(valueOf(split[0], "AmountIncl")), eur(15));
        EXPECT_EQ(valueOf(split[1], "BkNr").toInt(), 710);
        EXPECT_EQ(Money::fromVariant(valueOf(split[1], "AmountIncl")), eur(7));
    }
    const QVariantMap h = stored(s.documentId);
    EXPECT_EQ(valueOf(h, "Comments").toString(), QStringLiteral("first"));
    EXPECT_EQ(valueOf(h, "InvNoStr").toString(), QStringLiteral("F 1/2009"));
    EXPECT_EQ(Money::fromVariant(valueOf(h, "Amount")), eur(42.35));
    EXPECT_EQ(valueOf(h, "Status").toInt(), 0);

    // Another desk changed the comments meanwhile: nothing is written, and a second save writes
    // what this desk typed.
    e.setField("Comments", "mine");
    // Written past the editor, as another desk would do it, after this editor last read the row.
    execSql(d(), "UPDATE Invoices SET Comments = 'theirs' WHERE ID = ?", {s.documentId});
    // The one conflict is the Comments field, changed on both sides. It is reported once: the
    // typed text stays in the editor, and saving again overwrites the other desk's text.
    DocumentSaveResult clash = e.save();
    EXPECT_FALSE(clash.saved);
    ASSERT_EQ(clash.conflicts.size(), 1u);
    EXPECT_EQ(valueOf(stored(s.documentId), "Comments").toString(), QStringLiteral("theirs"));
    EXPECT_TRUE(e.save().saved);
    EXPECT_EQ(valueOf(stored(s.documentId), "Comments").toString(), QStringLiteral("mine"));
}

TEST_P(DocumentEditorTest, PrintAndQueueWaitForTheSave) {
    const DocumentSession s = companyInvoice();
    DocumentEditor e(*data_, s);
    e.finishLoading();
    ASSERT_TRUE(e.addFreeLine(freeLine("10")));
    int printed = 0;
    DocumentPrintBooking asked;
    // Stands in for the real printing: it counts the calls, keeps what it was asked to book and
    // sets printdate, the column that locks the lines.
    const DocumentPrinter printer = [&](int id, int bookingType, bool skip) {
        ++printed;
        asked = {bookingType, skip};
        execSql(d(), "UPDATE Invoices SET printdate = ? WHERE ID = ?", {kToday, id});
        return true;
    };
    // print() and queue() return the number of the message to show, or 0 when the request was
    // carried out. While the added line waits for a save, the printer isn't called and no queue
    // row is made.
    EXPECT_EQ(e.print(printer), kMsgSaveFirst);
    EXPECT_EQ(e.queue(), kMsgSaveFirst);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 0);
    e.save();
    EXPECT_EQ(e.print(printer), 0);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(asked.bookingType, 0);
    EXPECT_FALSE(asked.skipBooking);  // a company's invoice is booked when printed
    EXPECT_TRUE(e.locked());          // printed: its lines stay as they are
    EXPECT_FALSE(e.addFreeLine(freeLine("1")));
    // The lock covers the lines, not the queue: a printed document can still be queued. Queueing
    // it again also answers 0 but adds no second row.
    EXPECT_EQ(e.queue(), 0);
    EXPECT_EQ(e.queue(), 0);  // queued once only
    EXPECT_FALSE(e.mayQueue());
    const auto q = selectRows(*data_, tbl::printQueue::TABLE, "InvNo = ?", {s.documentId});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(valueOf(q.front(), "CliType").toInt(), kDocClientCompany);
    EXPECT_EQ(valueOf(q.front(), "CliNum").toInt(), 5);

    // What printing is asked to book, by the editor's kind of document.
    struct Case {
        bool member;
        int sourceKind, docType, bookingType;
        bool skip;
    };
    // Source kinds 1 and 3 of a member's document are passed on as the booking type; 0 and 7 both
    // become 0. Booking is skipped for the member's documents here and not for the company's
    // credit note.
    for (const Case& c : {Case{true, 1, dtInvoice, 1, true}, Case{true, 3, dtInvoice, 3, true}, Case{false, 0, dtCreditNote, 0, false},
                          Case{true, 0, dtAcceptgiro, 0, true}, Case{true, 7, dtInvoice, 0, true}}) {
        DocumentSession k;
        k.memberDocument = c.member;
        k.sourceKind = c.sourceKind;
        k.docType = c.docType;
        EXPECT_EQ(PrintBookingOf(k).bookingType, c.bookingType);
        EXPECT_EQ(PrintBookingOf(k).skipBooking, c.skip);
    }
}

TEST_P(DocumentEditorTest, TwoDesksQueueingOneDocumentGiveItOneRow) {
    const DocumentSession s = companyInvoice();
    {
        DocumentEditor e(*data_, s);
        ASSERT_TRUE(e.addFreeLine(freeLine("10")));
        // queue() refuses while changes are pending, so the line is saved before the desks start.
        e.save();
    }
    // A race may not show up in one try, so it is run five times, with the queue emptied before
    // each.
    for (int round = 0; round < 5; ++round) {
        execSql(d(), "DELETE FROM printQueue");
        QString failures[2];
        // Each desk builds its editor on the data handed to it, not on the fixture's data_. Both
        // must get 0: the desk that comes second is told the document is queued, not that it
        // failed.
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            DocumentEditor e(data, s);
            e.finishLoading();
            EXPECT_EQ(e.queue(), 0);
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue WHERE InvNo = ?", {s.documentId}), 1);
    }
}

TEST_P(DocumentEditorTest, ClosingRemovesAnEmptyDocumentOnlyWhenTheEditorMadeIt) {
    // Made here and closed without lines: gone, with no number drawn.
    const DocumentSession made = companyInvoice();
    {
        DocumentEditor e(*data_, made);
        e.finishLoading();
        e.setField("Comments", "typed");
        EXPECT_EQ(e.messageBeforeClosing(), kMsgCloseWithChanges);
        // True means that the document was removed. The typed comment doesn't save it; only lines
        // count.
        EXPECT_TRUE(e.close());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {made.documentId}), 0);
    EXPECT_EQ(count("SELECT InvMaxNo FROM IDS"), 0);

    // An older empty document only opened: kept, and what was typed is dropped.
    execSql(d(), "INSERT INTO Invoices (InvType, CliType, ClientID, InvNo, InvNoStr) VALUES (2, 2, 5, 40, 'F 40/2008')");
    const int old = count("SELECT MAX(ID) FROM Invoices");
    CompanyDocumentRequest open;
    open.docType = dtInvoice;
    open.companyNumber = 5;
    // With isNew false, CreateDocument opens the document named by currentDocumentId, so the
    // session doesn't count as its maker and closing leaves the empty row in place.
    open.isNew = false;
    open.currentDocumentId = old;
    DocumentEditor opened(*data_, CreateDocument(*data_, open, kToday));
    opened.finishLoading();
    EXPECT_EQ(opened.messageBeforeClosing(), 0);
    opened.setField("Comments", "typed");
    EXPECT_FALSE(opened.close());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {old}), 1);
    EXPECT_TRUE(valueOf(stored(old), "Comments").toString().isEmpty());

    // A member's document opens ready to be saved, so closing it unsaved asks first; with a
    // line it stays when closed.
    ClientDocumentRequest r;
    r.memberNumber = 12;
    DocumentEditor member(*data_, CreateForClient(*data_, r, kToday));
    member.finishLoading();
    EXPECT_EQ(member.messageBeforeClosing(), kMsgCloseWithChanges);
    ASSERT_TRUE(member.addFreeLine(freeLine("4")));
    // This document was made here too and was never saved, but its line is already in the
    // database, so close() keeps it and returns false.
    EXPECT_FALSE(member.close());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {member.documentId()}), 1);
}

// The tests above are TEST_P bodies, which googletest runs only once they are instantiated; a new
// fixture needs such a line too.
VELDESK_INSTANTIATE_ENGINES(DocumentEditorTest);
