// Return files read into the debits: what each format confirms or returns, that nothing is paid
// or counted twice (a file read again, a debit confirmed from another state, a second
// rejection, two desks reading one file), that a record fitting two debits is listed, and that a
// refused file, an error or a cancel leaves everything as it was. Rejection by hand.
#include "billing/bank_batches.h"
#include "billing/bank_returns_import.h"
#include "billing/debit_settlement.h"
#include "billing/rejections.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/billing/return_files.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Batches, bookings and setup settlements carry this date, while imports and the settlements made
// later in a test carry kToday.
const QDate kBooked(2026, 3, 1);
const QDate kToday(2026, 3, 20);

Money m(const char* v) { return Money::fromString(QString::fromLatin1(v)); }

// The defaults give an open, unconfirmed debit of 25.00 in batch 1, so a test names just what
// differs; recNo has to be given, since it identifies the row. The tests fill this with designated
// initializers, which must follow the order of declaration, so moving a field breaks those calls.
struct DebitSpec {
    int recNo = 0;
    int batch = 1;
    Money amount = Money::fromCents(2500);
    // 1 is reached through SettleDebit, so the money is booked as well; any other value but 0 is
    // written straight into the row and pays nothing.
    int status = 0;
    bool confirmed = false;
    QString incasso;
    QString cliAccount = QStringLiteral("NL91ABNA0417164300");
    int type = 3;
    int bookedPayment = 0;  // an existing booked payment (a moved debit's copy); 0: a new one
};

// Fixture in which every debit pays client 12's one membership, ID 60. Its AmountPaid therefore
// works as a till for the whole test: three debits of 25.00 paid once give 75.00, and a payment
// made twice or taken back twice shows as a wrong total.
class BankReturnsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        // AmountPaid starts at 0, so membershipPaid() is exactly what the test's own debits have
        // paid.
        execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountPaid) VALUES (60, 4, 12, 0)");
        // DebitSpec puts a debit in batch 1 unless told otherwise, so that batch has to exist
        // before the first debit.
        batch(1);
    }
    void batch(int id, int type = 0, bool deleted = false, int generated = 1) {
        execSql(d(), "INSERT INTO BankBatch (BatchID, batchDate, Type, Deleted, generated) VALUES (?, ?, ?, ?, ?)",
                {id, kBooked, type, deleted, generated});
    }
    // A debit of a membership payment made from an instalment of its own.
    int debit(const DebitSpec& s) {
        // Passing an existing booked payment gives two debits of one payment, as when a debit was
        // moved to a new batch; no second instalment or booking is made then.
        int bp = s.bookedPayment;
        if (bp == 0) {
            execSql(d(), "INSERT INTO MonthlyPayments (ClientID, ActDate, AmountInclVAT, Booked, RejectCnt) VALUES (12, ?, ?, true, 0)",
                    {kBooked, s.amount.toVariant()});
            // The highest ID is the row just inserted only as long as nobody else inserts. The
            // tests with two desks therefore make their debits before the desks start.
            const int instalment = scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
            execSql(d(), "INSERT INTO BookedPayments (Name, PersNo, Date, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, MonthlyID) "
                         "VALUES ('Instalment', 12, ?, 3, 60, 0, ?, 0, ?)",
                    {kBooked, s.amount.toVariant(), instalment});
            bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
            // Instalment and booking point at each other, and the booking's ID is known only now.
            // instalmentRejects() joins over BPID, so without this update it would find no
            // instalment.
            execSql(d(), "UPDATE MonthlyPayments SET BPID = ? WHERE ID = ?", {bp, instalment});
        }
        // The row goes in open and unconfirmed whatever the spec says; the steps below then bring
        // it to the wanted state.
        execSql(d(), "INSERT INTO BankExport (RecNo, BatchID, IDBP, ClientID, Amount, Status, Confirmed, Incasso, CliAccount, Type) "
                     "VALUES (?, ?, ?, 12, ?, 0, false, ?, ?, ?)",
                {s.recNo, s.batch, bp, s.amount.toVariant(), s.incasso, s.cliAccount, s.type});
        // Setting Status to 1 by SQL would leave the booking and the membership unpaid, and the
        // totals the tests compare would not add up.
        if (s.status == 1) SettleDebit(*data_, s.recNo, kBooked);
        else if (s.status != 0) execSql(d(), "UPDATE BankExport SET Status = ? WHERE RecNo = ?", {s.status, s.recNo});
        // Confirming comes after settling, so a debit asked for with status 1 is already paid when
        // it is confirmed.
        if (s.confirmed) ConfirmDebit(*data_, s.recNo, kBooked);
        return s.recNo;
    }
    // A column name cannot be a bound parameter, so it is put into the statement's text; callers
    // pass literals.
    QVariant field(int recNo, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM BankExport WHERE RecNo = ?").arg(QLatin1String(column)), {recNo});
    }
    int status(int recNo) { return field(recNo, "Status").toInt(); }
    // Reads the booking behind the debit, so a moved debit and its copy, which share one, give the
    // same answer.
    int bookingStatus(int recNo) {
        return scalar(d(), "SELECT b.PaymentStatus FROM BookedPayments b JOIN BankExport e ON e.IDBP = b.ID WHERE e.RecNo = ?", {recNo}).toInt();
    }
    int instalmentRejects(int recNo) {
        return scalar(d(), "SELECT m.RejectCnt FROM MonthlyPayments m JOIN BankExport e ON e.IDBP = m.BPID WHERE e.RecNo = ?", {recNo}).toInt();
    }
    Money membershipPaid() { return Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM MemberShips WHERE ID = 60")); }
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }
    // The options are a copy in which only the day is overwritten, so a progress callback or
    // unbookByReference set by the test is kept.
    ReturnImportResult import(ReturnFormat format, const QByteArray& bytes, ReturnImportOptions options = {}) {
        options.today = kToday;
        return ImportBankReturn(*data_, format, bytes, options);
    }
    // Everything an import may change, to compare before and after.
    QString state() {
        QStringList out;
        // The fixed order makes two snapshots comparable as plain strings.
        QSqlQuery q = execSql(d(), "SELECT RecNo, Status, Confirmed, RejectCnt, RejectReason FROM BankExport ORDER BY RecNo");
        while (q.next()) out << QStringLiteral("%1/%2/%3/%4/%5").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toBool()).arg(q.value(3).toInt()).arg(q.value(4).toString());
        // The totals catch what the debit rows cannot show: money paid, bookings closed,
        // rejections logged in UnBook, instalments counted, and the entry in ClieOPImports. That
        // last one matters for a failed import, as a leftover entry would go with a file that was
        // not read in.
        out << Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM MemberShips WHERE ID = 60")).toString()
            << QString::number(count("SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = 1"))
            << QString::number(count("SELECT COUNT(*) FROM UnBook")) << QString::number(count("SELECT COUNT(*) FROM ClieOPImports"))
            << QString::number(count("SELECT COALESCE(SUM(RejectCnt), 0) FROM MonthlyPayments"));
        return out.join(QLatin1Char(' '));
    }
};

}  // namespace

TEST_P(BankReturnsTest, Mt940ConfirmsByTheMarkOfAnEntryUpToSixLinesAbove) {
    // The entry line holding the mark stands `distance` lines above the line naming the debit,
    // hence distance - 1 lines between them. Six is the last distance that counts; RC and D do not
    // confirm, and a missing entry date makes no difference.
    const struct {
        int distance;
        const char* mark;
        bool entryDate;
        int status;
    } cases[] = {
        {6, "C", true, 1}, {7, "C", true, 0}, {1, "C", false, 1}, {3, "RC", true, 0}, {2, "D", true, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const int recNo = 100 + n;
        debit({.recNo = recNo});
        // Each case is a statement of its own, STMT1 to STMT5, so none can be taken for one read
        // before. recNo was worked out before n is raised here: the first case is debit 100 in
        // STMT1.
        const auto r = import(ReturnFormat::Mt940, Mt940File(QStringLiteral("STMT%1").arg(++n)).entry(c.mark, recNo, m("25.00"), c.distance - 1, c.entryDate).bytes());
        ASSERT_TRUE(r.imported()) << r.message;
        EXPECT_EQ(status(recNo), c.status) << c.distance << c.mark;
        EXPECT_EQ(field(recNo, "Confirmed").toBool(), c.status == 1) << c.distance << c.mark;
        // Every entry that names a debit lists its batch, also when it changed nothing.
        ASSERT_EQ(r.batches.size(), c.distance <= 6 ? 1u : 0u) << c.distance;
        // At a distance of seven nothing names the debit and the list is empty, so it must not be
        // indexed. For RC and D the batch is listed with a count of 0.
        if (!r.batches.empty()) {
            EXPECT_EQ(r.batches[0].count, c.status);
        }
    }
    // Two of the five cases confirm, the first and the third: 2 x 25.00.
    EXPECT_EQ(membershipPaid(), m("50.00"));
}

TEST_P(BankReturnsTest, Mt940StornoReturnsTheDebitOnceAndAStatementReadAgainChangesNothing) {
    // Three starting points for a return: not paid yet, settled by hand, and settled and confirmed
    // by the bank. The last two have paid, hence the 50.00 below.
    const int open = debit({.recNo = 5});
    const int byHand = debit({.recNo = 6, .status = 1});
    const int confirmed = debit({.recNo = 7, .status = 1, .confirmed = true});
    ASSERT_EQ(membershipPaid(), m("50.00"));
    const QByteArray file = Mt940File()
                                .entry("D", open, m("25.00"))
                                .line("STORNO")
                                .line("MD06 REFUND REQUESTED BY THE DEBTOR, TOO LONG FOR A REASON")
                                .storno(byHand, m("25.00"), "AC04 ACCOUNT CLOSED")
                                .entry("D", confirmed, m("25.00"))
                                .line("STORNO")
                                .line("MS03")
                                .bytes();
    const auto r = import(ReturnFormat::Mt940, file);
    ASSERT_TRUE(r.imported());
    // The debit was still open, so there is no payment to take back, yet the rejection is counted
    // on the debit and on its instalment.
    EXPECT_EQ(field(open, "RejectCnt").toInt(), 1);
    // What is kept of the reason is its first 32 characters; the text in the file runs on after
    // DEB.
    EXPECT_EQ(field(open, "RejectReason").toString(), QStringLiteral("MD06 REFUND REQUESTED BY THE DEB"));
    EXPECT_EQ(instalmentRejects(open), 1);
    EXPECT_EQ(status(byHand), 0);
    EXPECT_EQ(bookingStatus(byHand), 0);
    EXPECT_FALSE(field(byHand, "Confirmed").toBool());
    EXPECT_EQ(field(byHand, "RejectReason").toString(), QStringLiteral("AC04 ACCOUNT CLOSED"));
    EXPECT_EQ(instalmentRejects(byHand), 1);
    // A debit entry does not take back what the bank confirmed.
    EXPECT_EQ(status(confirmed), 1);
    EXPECT_EQ(field(confirmed, "RejectCnt").toInt(), 0);
    // 50.00 less the 25.00 of byHand. The open debit had paid nothing and the confirmed one keeps
    // its payment.
    EXPECT_EQ(membershipPaid(), m("25.00"));
    EXPECT_EQ(scalar(d(), "SELECT CommentStr FROM UnBook WHERE BPID = ?", {field(byHand, "IDBP")}).toString(), QStringLiteral("AC04 ACCOUNT CLOSED"));
    // One row for the open debit and one for byHand, the two whose rejection was counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 2);

    const QString after = state();
    EXPECT_EQ(import(ReturnFormat::Mt940, file).message, kMsgReturnFileReadBefore);
    EXPECT_EQ(state(), after);

    // Another statement with the same return, after the debit was settled by hand again: it is
    // opened again, but a second rejection counts nothing.
    SettleDebit(*data_, byHand, kToday);
    // The new statement name gets this file past the check for files read before, so it is not
    // that check which keeps the counts at 1 below.
    ASSERT_TRUE(import(ReturnFormat::Mt940, Mt940File("STMT0002").storno(byHand, m("25.00"), "AC04").bytes()).imported());
    EXPECT_EQ(status(byHand), 0);
    EXPECT_EQ(instalmentRejects(byHand), 1);
    EXPECT_EQ(field(byHand, "RejectCnt").toInt(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 2);
}

TEST_P(BankReturnsTest, AProductDebitsStornoReopensEveryClosedProductDebitOfBatchAndAccount) {
    // Debits 1 and 2 share type, batch and account; 3 differs in the account and 4 in the type.
    // The file names debit 2 alone, with the 50.00 that 1 and 2 make together.
    debit({.recNo = 1, .status = 1, .type = 0});
    debit({.recNo = 2, .status = 1, .type = 0});
    debit({.recNo = 3, .status = 1, .cliAccount = QStringLiteral("NL02RABO0123456789"), .type = 0});
    debit({.recNo = 4, .status = 1, .type = 3});
    const auto r = import(ReturnFormat::Mt940, Mt940File().storno(2, m("50.00"), "MD06").bytes());
    ASSERT_TRUE(r.imported());
    EXPECT_EQ(status(1), 0);
    EXPECT_EQ(status(2), 0);
    EXPECT_EQ(status(3), 1);
    EXPECT_EQ(status(4), 1);
    ASSERT_EQ(r.batches.size(), 1u);
    // The batch line counts debits reopened, not records read: one storno record gives 2 debits
    // and 50.00.
    EXPECT_EQ(r.batches[0].count, 2);
    EXPECT_EQ(r.batches[0].amount, m("50.00"));
}

TEST_P(BankReturnsTest, ConfirmingRefusedHeldOrMovedDebitsPaysOnce) {
    batch(2, 0, false, 0);  // the new batch of a regeneration, its file not written yet
    batch(3, 0, false, 1);  // one whose file went to the bank
    // Statuses 5, 8 and 7 are written without paying anything, so the membership stands at 0
    // before the import.
    const int refused = debit({.recNo = 10, .status = 5});
    const int held = debit({.recNo = 11, .status = 8});
    const int moved = debit({.recNo = 12, .status = 7});
    // The copy shares the moved debit's booked payment. If both could be settled, one instalment
    // would be paid twice.
    const int copy = debit({.recNo = 20, .batch = 2, .bookedPayment = field(moved, "IDBP").toInt()});
    const int movedSent = debit({.recNo = 13, .status = 7});
    const int copySent = debit({.recNo = 30, .batch = 3, .bookedPayment = field(movedSent, "IDBP").toInt()});

    Mt940File file;
    // Six entries for four debits: the refused and the moved one come twice, and their second
    // entry must not pay again.
    for (const int recNo : {refused, held, moved, movedSent, refused, moved}) file.entry("C", recNo, m("25.00"));
    const auto r = import(ReturnFormat::Mt940, file.bytes());
    ASSERT_TRUE(r.imported());
    for (const int recNo : {refused, held, moved}) {
        EXPECT_EQ(status(recNo), 1) << recNo;
        EXPECT_TRUE(field(recNo, "Confirmed").toBool()) << recNo;
    }
    EXPECT_EQ(status(copy), 7);  // taken out of the batch that was not sent
    // Here the copy's file has gone to the bank, so the copy may still be collected. Neither row
    // is changed, and the pair is reported for someone to look at.
    EXPECT_EQ(status(movedSent), 7);
    EXPECT_EQ(status(copySent), 0);
    ASSERT_EQ(r.movedAndSent.size(), 1u);
    EXPECT_EQ(r.movedAndSent[0], std::make_pair(movedSent, copySent));
    // Three payments of 25.00; paying at every entry would have given 150.00.
    EXPECT_EQ(membershipPaid(), m("75.00"));
    // The four named debits are all in batch 1. Batch 2 is not listed although its copy was taken
    // out, and movedSent adds nothing to the count of 3.
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].count, 3);
    EXPECT_EQ(r.batches[0].amount, m("75.00"));
}

TEST_P(BankReturnsTest, Dom80ConfirmsTheOneOpenDebitOfAReferenceAndListsOneFittingTwo) {
    batch(2);
    // The second reference stands on open debits in two batches. Nothing in the record tells them
    // apart, so neither is confirmed.
    debit({.recNo = 1, .incasso = "539007547034"});
    debit({.recNo = 2, .incasso = "000000000017"});
    debit({.recNo = 3, .batch = 2, .incasso = "000000000017"});
    const auto r = import(ReturnFormat::Dom80, dom80Return({"539007547034", "000000000017"}));
    ASSERT_TRUE(r.imported());
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(status(2), 0);
    EXPECT_EQ(status(3), 0);
    EXPECT_EQ(r.ambiguousLines, std::vector<int>{3});
    // This file holds other records than the first and is still refused: a DOM80 file is
    // recognised by its identity, not by its whole content.
    EXPECT_EQ(import(ReturnFormat::Dom80, dom80Return({"000000000017"})).message, kMsgReturnFileReadBefore);
}

TEST_P(BankReturnsTest, Dom80ReturnsTheLastPaidDebitOfTheReferenceWhenAskedTo) {
    debit({.recNo = 1, .status = 1, .incasso = "539007547034"});
    debit({.recNo = 2, .status = 1, .incasso = "539007547034"});
    // The highest RecNo, but open: the debit to return is looked for among the paid ones, which
    // makes it debit 2.
    debit({.recNo = 3, .incasso = "539007547034"});
    ReturnImportOptions options;
    // Without this option the same reference would confirm the open debit, as in the test before.
    options.unbookByReference = true;
    const auto r = import(ReturnFormat::Dom80, dom80Return({"539007547034"}), options);
    ASSERT_TRUE(r.imported());
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(status(2), 0);
    EXPECT_EQ(field(2, "RejectCnt").toInt(), 1);
    EXPECT_EQ(status(3), 0);
    // Two debits had paid 50.00 and one of them is returned; debit 3 is not confirmed along the
    // way.
    EXPECT_EQ(membershipPaid(), m("25.00"));
}

TEST_P(BankReturnsTest, OcrMatchesAnAmountOneCentOffButNotTwo) {
    const struct {
        const char* debit;
        const char* collected;
        int status;
    } cases[] = {{"25.00", "25.01", 1}, {"25.00", "24.99", 1}, {"25.00", "25.02", 0}, {"25.00", "24.98", 0}, {"25.00", "25.00", 1}};
    int n = 0;
    QList<OcrItem> items;
    for (const auto& c : cases) {
        // n is raised here, so RecNo and the last four digits of the KID agree: the first case is
        // debit 1 with 00471100000000010001.
        const QString kid = QStringLiteral("0047110000000001%1").arg(++n, 4, 10, QLatin1Char('0'));
        debit({.recNo = n, .amount = m(c.debit), .incasso = kid});
        items.append({kid, m(c.collected)});
    }
    // No debit has this KID. It is the only one expected in unknownKids, so a KID that was found
    // with an amount two cents off is not reported as unknown.
    items.append({QStringLiteral("99999999999999999999"), m("1.00")});
    const auto r = import(ReturnFormat::Ocr, ocrReturn(items));
    ASSERT_TRUE(r.imported());
    for (int i = 0; i < n; ++i) EXPECT_EQ(status(i + 1), cases[i].status) << cases[i].collected;
    EXPECT_EQ(r.unknownKids, QStringList{QStringLiteral("99999999999999999999")});
    EXPECT_EQ(import(ReturnFormat::Ocr, ocrReturn(items)).message, kMsgReturnFileReadBefore);
}

TEST_P(BankReturnsTest, LsvFindsTheRecNoInTheBatchsBlocksAndListsARecordFittingTwoBatches) {
    batch(12);
    // The RecNos run across 100000, where the part carried in the file stops being the whole
    // number: 100005 comes back as 5. The batch has to supply the rest.
    for (int recNo = 99990; recNo <= 100010; ++recNo) debit({.recNo = recNo, .batch = 12, .amount = m("1.00")});
    const auto r = import(ReturnFormat::Lsv, lsvReturn({{100005, 12}, {99995, 12}}));
    ASSERT_TRUE(r.imported());
    EXPECT_EQ(status(100005), 1);
    EXPECT_EQ(status(99995), 1);
    // Two of the 21 debits are closed, so no neighbour was taken for one of them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 1"), 2);

    // Batch 10012 travels as 0012 too: a record that fits an open debit of both is listed.
    batch(10012);
    debit({.recNo = 300007, .batch = 10012});
    const auto again = import(ReturnFormat::Lsv, lsvReturn({{7, 12}}));
    ASSERT_TRUE(again.imported());
    EXPECT_EQ(again.ambiguousLines, std::vector<int>{1});
    EXPECT_EQ(status(300007), 0);
    EXPECT_EQ(status(100007), 0);
}

TEST_P(BankReturnsTest, ARefusedFileAnErrorOrACancelLeavesEverythingAsItWas) {
    for (int recNo = 1; recNo <= 3; ++recNo) debit({.recNo = recNo, .incasso = QStringLiteral("KID%1").arg(recNo)});
    const QByteArray ocr = ocrReturn({{"KID1", m("25.00")}, {"KID2", m("25.00")}, {"KID3", m("25.00")}});
    const QString before = state();

    QByteArray badLine = ocr;
    badLine.remove(82 * 4 + 10, 1);  // a record in the middle loses a character
    auto r = import(ReturnFormat::Ocr, badLine);
    EXPECT_EQ(r.message, kMsgReturnLineLength);
    EXPECT_EQ(state(), before);
    // Forty bytes are less than a line, so the file stops inside its last one; that is reported as
    // cut off, not as a wrong line length.
    EXPECT_EQ(import(ReturnFormat::Ocr, ocr.left(ocr.size() - 40)).message, kMsgReturnFileCutOff);
    EXPECT_EQ(import(ReturnFormat::Ocr, QByteArray("\x89PNG\r\n\x1a\n", 8)).message, kMsgNotAReturnFile);
    EXPECT_EQ(state(), before);

    ReturnImportOptions failing;
    // Throwing at the second step stops the import when it is under way. The error has to reach
    // the caller, and the snapshot shows that nothing of the first step stays behind.
    failing.progress = [](int done, int) -> bool {
        if (done == 2) throw std::runtime_error("disk gone");
        return true;
    };
    EXPECT_THROW(import(ReturnFormat::Ocr, ocr, failing), std::runtime_error);
    EXPECT_EQ(state(), before);
    ReturnImportOptions cancelling;
    // Returning false asks for the cancel. Unlike an error it comes back as a result with its own
    // flag.
    cancelling.progress = [](int done, int) { return done < 2; };
    EXPECT_TRUE(import(ReturnFormat::Ocr, ocr, cancelling).cancelled);
    EXPECT_EQ(state(), before);

    // The same file read whole afterwards is not taken for one read before.
    EXPECT_TRUE(import(ReturnFormat::Ocr, ocr).imported());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 1"), 3);
}

TEST_P(BankReturnsTest, AFileTouchingManyBatchesListsEveryOne) {
    Mt940File file;
    // From 2 to 46 makes 45 batches with one debit each. Batch 1 from SetUp has no debit here and
    // so does not belong in the list.
    for (int b = 2; b <= 46; ++b) {
        batch(b);
        file.entry("C", debit({.recNo = b, .batch = b}), m("25.00"));
    }
    const auto r = import(ReturnFormat::Mt940, file.bytes());
    ASSERT_EQ(r.batches.size(), 45u);
    EXPECT_EQ(r.batches.back().batchId, 46);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 1"), 45);
}

TEST_P(BankReturnsTest, TwoDesksReadingOneFileReadItOnce) {
    for (int recNo = 1; recNo <= 4; ++recNo) debit({.recNo = recNo});
    Mt940File file;
    for (int recNo = 1; recNo <= 4; ++recNo) file.entry("C", recNo, m("25.00"));
    const QByteArray bytes = file.bytes();
    // Both desks add to these at the same time, hence the atomics.
    std::atomic<int> imported{0}, readBefore{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        ReturnImportOptions options;
        // The import() helper works on the fixture's own connection, so each desk calls
        // ImportBankReturn on its own data and sets the day itself.
        options.today = kToday;
        const auto r = ImportBankReturn(data, ReturnFormat::Mt940, bytes, options);
        if (r.imported()) ++imported;
        if (r.message == kMsgReturnFileReadBefore) ++readBefore;
    });
    // The desk that comes second must get the ordinary answer that the file was read before, not
    // an error.
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(imported.load(), 1);
    EXPECT_EQ(readBefore.load(), 1);
    // Four debits of 25.00 paid by one desk; had both paid, it would be 200.00.
    EXPECT_EQ(membershipPaid(), m("100.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClieOPImports"), 1);
}

TEST_P(BankReturnsTest, RejectingByHandReopensAndCountsOnce) {
    const int recNo = debit({.recNo = 8, .status = 1, .confirmed = true});
    const int open = debit({.recNo = 9});
    batch(99, kBatchTest);
    const int test = debit({.recNo = 10, .batch = 99, .status = 1});
    // Debits 8 and 10 have paid, the second one although its batch is a test batch.
    ASSERT_EQ(membershipPaid(), m("50.00"));
    const QString reason = GetCaption(kCaptionRejectedByHand);
    EXPECT_EQ(reason, QStringLiteral("Rejected by hand"));

    // An open debit has no payment to take back, and one in a test batch is left alone even when
    // it is settled.
    EXPECT_FALSE(CanRejectDebitByHand(*data_, open));
    EXPECT_EQ(RejectDebitByHand(*data_, open, reason), ManualRejection::Nothing);
    EXPECT_EQ(RejectDebitByHand(*data_, test, reason), ManualRejection::Nothing);
    EXPECT_EQ(status(test), 1);

    // The bank's confirmation does not stop a rejection by hand, whereas a debit entry in a
    // statement leaves a confirmed debit as it is.
    EXPECT_TRUE(CanRejectDebitByHand(*data_, recNo));
    EXPECT_EQ(RejectDebitByHand(*data_, recNo, reason), ManualRejection::Counted);
    EXPECT_EQ(status(recNo), 0);
    EXPECT_FALSE(field(recNo, "Confirmed").toBool());
    EXPECT_EQ(bookingStatus(recNo), 0);
    EXPECT_EQ(field(recNo, "RejectCnt").toInt(), 1);
    EXPECT_EQ(field(recNo, "RejectReason").toString(), reason);
    EXPECT_EQ(instalmentRejects(recNo), 1);
    // What remains is the 25.00 of the test batch's debit.
    EXPECT_EQ(membershipPaid(), m("25.00"));
    // No WHERE is needed: the two refused attempts wrote no row, so this rejection's is the only
    // one.
    EXPECT_EQ(scalar(d(), "SELECT CommentStr FROM UnBook").toString(), reason);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM UnBook")), m("25.00"));

    // Settled by hand again and rejected again: reopened, nothing counted.
    SettleDebit(*data_, recNo, kToday);
    // Reopened tells the caller that the payment was taken back but the rejection had been counted
    // before.
    EXPECT_EQ(RejectDebitByHand(*data_, recNo, reason), ManualRejection::Reopened);
    EXPECT_EQ(status(recNo), 0);
    EXPECT_EQ(instalmentRejects(recNo), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 1);
}

TEST_P(BankReturnsTest, TwoDesksRejectingOneDebitCountItOnce) {
    const int recNo = debit({.recNo = 8, .status = 1});
    std::atomic<int> counted{0}, reopened{0};
    QString failures[2];
    // Both desks go for the same settled debit; the result tells which of them did the counting.
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        const ManualRejection r = RejectDebitByHand(data, recNo, QStringLiteral("by hand"));
        if (r == ManualRejection::Counted) ++counted;
        if (r == ManualRejection::Reopened) ++reopened;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(counted.load(), 1);
    EXPECT_EQ(instalmentRejects(recNo), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 1);
    // The 25.00 is taken back once; a second time would leave the membership below zero.
    EXPECT_EQ(membershipPaid(), m("0.00"));
}

// TEST_P cases run only through an instantiation, so without this line none of the tests above
// would.
VELDESK_INSTANTIATE_ENGINES(BankReturnsTest);
