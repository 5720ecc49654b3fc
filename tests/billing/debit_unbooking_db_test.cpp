// Unbooking and forgetting the debits of a batch: the instalment open again and fined, the
// booking logged and gone, the batch's totals lowered, one debit at a time and all or nothing.
#include "billing/debit_settlement.h"
#include "billing/debit_unbooking.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Unbooks debits of one batch and checks what is left of the instalment, booking, log, batch
// totals and the inscription or membership behind them. The fixture seeds these parents with fixed
// figures, and its helper adds a booking, an instalment and a debit that refer to each other.
// Tests then unbook or forget through data_ and compare the tables with the seeded figures.
// Booking numbers have to be read before the call, because the debit row that holds them is
// deleted by it.
const QDate kDue(2026, 3, 1);

class DebitUnbookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The totals are seeded as 80 and 2 and are not raised by the helper, so expected batch
        // figures count down from these, whatever debits a test adds.
        execSql(d(), "INSERT INTO BankBatch (BatchID, batchDate, generated, TotalAmount, Transactions) VALUES (3, ?, 1, 80, 2)", {kDue});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, Status, PaymentStatus) VALUES (40, 12, 1, 1)");
        execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountPaid, PaymentStatus) VALUES (60, 4, 12, 100, 1)");
    }
    // An instalment of `paid` collected by a debit of `amount` in batch 3; the debit's RecNo.
    int debit(int type, int object, double amount, double paid, int fineCnt = 0, int status = 0, bool confirmed = false,
              int invoice = 0) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Date, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, Invoice) "
                     "VALUES (12, ?, ?, ?, ?, ?, ?, ?)",
                {kDue, type, object, status == 1 ? 1 : 0, amount, status == 1 ? amount : 0.0, invoice ? QVariant(invoice) : QVariant()});
        const int bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        // The instalment is 50 whatever the debit collects. Tests use that 50 to tell the
        // instalment from a fine row on the same object.
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, ActDate, AmountInclVAT, AmountPaid, Booked, BPID, FineCnt, ClubTS) "
                     "VALUES (?, ?, 12, ?, 50, ?, ?, ?, ?, 2)",
                {type, object, kDue, paid, true, bp, fineCnt});
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (3, ?, 12, ?, ?, ?)",
                {bp, amount, status, confirmed});
        return scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), QString::fromLatin1(sql), p).toInt(); }
    Money money(const char* sql, const QVariantList& p = {}) { return Money::fromVariant(scalar(d(), QString::fromLatin1(sql), p)); }
    // Writes the penalties and VAT rate to the settings first, as fromSettings reads them from
    // there. With add false the same amounts are set, yet no fine may appear.
    UnbookFines fines(bool add) {
        ws().Penalty1 = m("12.10");
        ws().Penalty2 = m("20.00");
        ws().VAT = 21;
        return UnbookFines::fromSettings(add);
    }
    static Money m(const char* v) { return Money::fromString(QString::fromLatin1(v)); }
};

}  // namespace

TEST_P(DebitUnbookingTest, UnbookingAPartOfAnInstalmentOpensItAndLowersTheBatch) {
    // The debit collects 30 of an instalment on which 50 is paid, so 20 must remain paid after
    // unbooking.
    const int recNo = debit(1, 40, 30, 50);
    // Read now, because the debit row is gone after the call and the log can then be matched only
    // by this number.
    const int bp = count("SELECT IDBP FROM BankExport WHERE RecNo = ?", {recNo});

    EXPECT_EQ(UnbookDebit(*data_, recNo, fines(false), false, "R01 no mandate"), UnbookOutcome::Unbooked);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments"), m("20.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ? AND BPID IS NULL", {false}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook WHERE BPID = ? AND CommentStr = 'R01 no mandate'", {bp}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 0);
    // The batch loses this debit's share: 80 - 30 = 50, and one of its two transactions.
    EXPECT_EQ(money("SELECT TotalAmount FROM BankBatch WHERE BatchID = 3"), m("50.00"));
    EXPECT_EQ(count("SELECT Transactions FROM BankBatch WHERE BatchID = 3"), 1);
    EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = 40"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE FineCnt <> 0"), 0);  // fines off

    // The second call finds no debit and must change nothing: still one log row and still 20 paid
    // on the instalment.
    EXPECT_EQ(UnbookDebit(*data_, recNo, fines(false), false), UnbookOutcome::Gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments"), m("20.00"));
}

TEST_P(DebitUnbookingTest, FinesArePenaltyOneThenPenaltyTwoSplitByTheLedgerAndNeverFinedAgain) {
    // FineCnt picks the penalty. At 0 the first one is charged: 12.10 at 21% is 10.00 + 2.10. At 1
    // the second is charged: 20.00 / 1.21 = 16.53, leaving 3.47 as VAT. At -1 the row is itself a
    // fine and gets none.
    struct Case {
        int fineCntBefore;
        int fineRows;
        const char* incl;
        const char* excl;
        const char* vat;
    } cases[] = {
        {0, 1, "12.10", "10.00", "2.10"},
        {1, 1, "20.00", "16.53", "3.47"},
        {-1, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        // Clears the rows of the previous case, so that the amount queries below, which filter on
        // FineCnt = -1 alone, meet a single fine.
        execSql(d(), "DELETE FROM MonthlyPayments");
        const int recNo = debit(1, 40, 30, 30, c.fineCntBefore);
        EXPECT_EQ(UnbookDebit(*data_, recNo, fines(true), false), UnbookOutcome::Unbooked);
        // The instalment's counter goes up by one with each fine, 0 to 1 and 1 to 2, while -1
        // stays as it is. The amount of 50 keeps the new fine row out of this query.
        EXPECT_EQ(count("SELECT FineCnt FROM MonthlyPayments WHERE OrderNoSubscrID = 40 AND AmountInclVAT = 50"),
                  c.fineCntBefore == -1 ? -1 : c.fineCntBefore + 1) << c.fineCntBefore;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE FineCnt = -1 AND AmountInclVAT <> 50"), c.fineRows) << c.fineCntBefore;
        if (!c.fineRows) continue;
        EXPECT_EQ(money("SELECT AmountInclVAT FROM MonthlyPayments WHERE FineCnt = -1"), m(c.incl));
        EXPECT_EQ(money("SELECT AmountExclvat FROM MonthlyPayments WHERE FineCnt = -1"), m(c.excl));
        EXPECT_EQ(money("SELECT AmountVAT FROM MonthlyPayments WHERE FineCnt = -1"), m(c.vat));
        // The fine is an open instalment of its own: not booked, with the date, client, type and
        // object of the one it punishes, so it can be collected like any other.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE FineCnt = -1 AND Booked = ? AND ActDate = ? AND ClientID = 12 "
                        "AND Type = 1 AND OrderNoSubscrID = 40 AND Name = 'Fine'", {false, kDue}), 1);
    }
}

// A debit moved into a newer batch shares its booking and instalment with its open copy there:
// unbooking or forgetting the old row would take both from under the copy that is still sent.
TEST_P(DebitUnbookingTest, AMovedDebitIsNeitherUnbookedNorForgotten) {
    const int moved = debit(1, 40, 30, 50, 0, 7);
    const int bp = count("SELECT IDBP FROM BankExport WHERE RecNo = ?", {moved});
    // The open copy carries the same IDBP, so both debit rows now lean on one booking and one
    // instalment.
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status) VALUES (3, ?, 12, 30, 0)", {bp});
    // Compares all that unbooking or forgetting could touch with the seeded state. The text names
    // the attempt in a failure message, since three attempts share these checks.
    const auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 2) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE ID = ?", {bp}), 1) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 0) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ? AND BPID = ?", {true, bp}), 1) << what;
        EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments"), m("50.00")) << what;
        EXPECT_EQ(money("SELECT TotalAmount FROM BankBatch WHERE BatchID = 3"), m("80.00")) << what;
        EXPECT_EQ(count("SELECT Status FROM Inscriptions WHERE ID = 40"), 1) << what;
    };
    EXPECT_EQ(UnbookDebit(*data_, moved, fines(true), true), UnbookOutcome::Moved);
    expectUnchanged("unbook");
    // The callback says yes to everything, which shows that a yes does not override a moved debit.
    // It is counted under moved and not under unbooked.
    const UnbookRun run = UnbookDebits(*data_, {moved}, fines(false), [](int) { return true; });
    EXPECT_EQ(run.moved, 1);
    EXPECT_EQ(run.unbooked, 0);
    expectUnchanged("unbook run");
    // The client number is handed back only when the debit is really forgotten, so here it must
    // keep its 0.
    int member = 0;
    EXPECT_EQ(ForgetDebit(*data_, moved, true, &member), UnbookOutcome::Moved);
    EXPECT_EQ(member, 0);
    expectUnchanged("forget");
}

TEST_P(DebitUnbookingTest, SettledDebitsAreUnbookedOnlyWhenNotConfirmedAndAfterAYes) {
    // The decision depends on status and confirmation alone. Status 1 is the case where
    // confirmation matters: unconfirmed asks first, confirmed refuses.
    EXPECT_EQ(CheckUnbook(0, false), UnbookCheck::Unbook);
    EXPECT_EQ(CheckUnbook(5, false), UnbookCheck::Unbook);
    EXPECT_EQ(CheckUnbook(1, false), UnbookCheck::AskFirst);
    EXPECT_EQ(CheckUnbook(1, true), UnbookCheck::Refuse);
    EXPECT_EQ(CheckUnbook(7, false), UnbookCheck::Moved);

    // One debit for each path through the run: open, settled and answered no, settled and answered
    // yes, settled and confirmed. The different amounts show in the membership total which of them
    // was taken back.
    const int open = debit(3, 60, 10, 10), byHandNo = debit(3, 60, 20, 20, 0, 1), byHandYes = debit(3, 60, 25, 25, 0, 1),
              confirmed = debit(3, 60, 30, 30, 0, 1, true);
    std::vector<int> asked;
    const UnbookRun run = UnbookDebits(*data_, {open, byHandNo, byHandYes, confirmed}, fines(false), [&](int recNo) {
        asked.push_back(recNo);
        return recNo == byHandYes;
    });
    // The question is put only for settled debits the bank has not confirmed, in the order given.
    // The open one goes without asking and the confirmed one is refused without asking.
    EXPECT_EQ(asked, (std::vector<int>{byHandNo, byHandYes}));
    EXPECT_EQ(run.unbooked, 2);
    EXPECT_EQ(run.skipped, 1);
    EXPECT_EQ(run.refused, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE RecNo IN (?, ?)", {byHandNo, confirmed}), 2);
    // The settled membership debit gave back what it paid once: 100 less 25.
    EXPECT_EQ(money("SELECT AmountPaid FROM MemberShips WHERE ID = 60"), m("75.00"));
    // Giving back part of the payment also sets the membership to unpaid. The open debit's 10 is
    // not taken off, because it had not been paid in.
    EXPECT_EQ(count("SELECT PaymentStatus FROM MemberShips WHERE ID = 60"), 0);
    EXPECT_EQ(UnbookDebit(*data_, confirmed, fines(false), true), UnbookOutcome::Refused);
}

TEST_P(DebitUnbookingTest, AnAcceptGiroDebitTakesItsPaymentSlipAlong) {
    execSql(d(), "INSERT INTO Invoices (ID, InvType, Amount) VALUES (77, 9, 30)");
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdName) VALUES (77, 'x')");
    execSql(d(), "INSERT INTO printQueue (InvNo, InvType) VALUES (77, 9)");
    const int recNo = debit(1, 40, 30, 30, 0, 0, false, 77);
    EXPECT_EQ(UnbookDebit(*data_, recNo, fines(false), false), UnbookOutcome::Unbooked);
    // Counts cannot be negative, so a sum of 0 means that the document, its line and its queue row
    // are all gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices") + count("SELECT COUNT(*) FROM InvoiceList") + count("SELECT COUNT(*) FROM printQueue"), 0);
}

TEST_P(DebitUnbookingTest, AFailureMidwayLeavesTheDebitAsItWas) {
    const int recNo = debit(1, 40, 30, 50);
    // Fails the call when it reaches the batch totals. Case and quotes are removed before
    // comparing, so the match does not depend on how the statement writes its names.
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.toLower().remove(QLatin1Char('"')).startsWith(QLatin1String("update bankbatch"))) throw DbError(QStringLiteral("disk full"));
    });
    // EXPECT rather than ASSERT, so that the test goes on to clear the observer even if nothing is
    // thrown.
    EXPECT_THROW(UnbookDebit(*data_, recNo, fines(true), false), DbError);
    setStatementObserver({});
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 0);
    // Fines were switched on for this call, so a second row here would be a fine that outlived the
    // rollback.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments"), m("50.00"));
    EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = 40"), 1);
}

TEST_P(DebitUnbookingTest, ForgettingHoldsTheInscriptionAndUnbooksTheDebit) {
    const int recNo = debit(1, 40, 30, 50);
    int client = 0;
    // Forgetting does two things: it sets the inscription from status 1 to 3 and unbooks the
    // debit. The client number comes back through the last argument.
    EXPECT_EQ(ForgetDebit(*data_, recNo, false, &client), UnbookOutcome::Unbooked);
    EXPECT_EQ(client, 12);
    EXPECT_EQ(count("SELECT Status FROM Inscriptions WHERE ID = 40"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 0);
    // Without its booking a debit is not forgotten.
    const int orphan = debit(1, 40, 30, 30);
    execSql(d(), "DELETE FROM BookedPayments");
    // The way to the inscription runs through the booking, so without it the call reports Gone and
    // leaves the debit row in place.
    EXPECT_EQ(ForgetDebit(*data_, orphan, false), UnbookOutcome::Gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 1);
}

TEST_P(DebitUnbookingTest, TwoDesksUnbookOneDebitOnce) {
    const int recNo = debit(1, 40, 30, 50);
    std::atomic<int> unbooked{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (UnbookDebit(data, recNo, fines(true), false) == UnbookOutcome::Unbooked) ++unbooked;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(unbooked.load(), 1);
    // FineCnt = 1 selects the instalment, fined once, and not the fine row with its -1. Here 50 -
    // 30 = 20; a second unbooking would have lowered it again.
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE FineCnt = 1"), m("20.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE FineCnt = -1"), 1);
    // Two transactions less one. If both desks had got through, this would be 0 and the log below
    // would hold two rows.
    EXPECT_EQ(count("SELECT Transactions FROM BankBatch"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 1);
}

VELDESK_INSTANTIATE_ENGINES(DebitUnbookingTest);
