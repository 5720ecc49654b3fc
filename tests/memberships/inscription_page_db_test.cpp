// The inscription page's rules on a database: what the payment rows show, closing with a stop
// payment, paying rows at the desk, hold and release, and deleting an inscription whole.
#include "core/db/columns.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/take_back.h"
#include "memberships/inscription_page.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <QRegularExpression>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// Rounds to cents, so an amount written as a double compares equal to the Money values read from
// the database.
Money eur(double v) { return RoundToCents(v); }

// Base for tests that run once per database engine. A test builds its inscription, payment rows
// and booked payments through the helpers, calls one operation on *data_, and reads the tables
// back with count and money.
class InscriptionPageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // With no database for this engine there is nothing to fill, and d() must not be used.
        if (!data_) return;
        // The 400 days are the balance that the deletion tests see reduced.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Days, Reduction) VALUES (47, 'Ann', 'Peeters', 400, 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, Contract) VALUES (3, 'Fitness', 1, true)");
    }

    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    Money money(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), sql, params)); }

    // Member 47's year of Fitness, 730.00 over 365 days at 21 % VAT.
    int inscription(const QDate& start = QDate(2026, 1, 1), int status = kInscrActive) {
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = 47;
        r.StartDate = start;
        r.EndDate = start.addYears(1).addDays(-1);
        r.Status = status;
        r.Restart = true;
        r.VATPercent = 21;
        r.AmountInclVat2 = eur(730);
        return insertInscription(*data_, r);
    }

    // The amount includes 21 % VAT and is split by 100/121: 60.00 gives 49.59 without VAT, and the
    // VAT is the remainder, 10.41, so that the two parts add up to the amount.
    int row(int ins, int period, const QDate& date, double amount, bool booked = false, int bpid = 0, int invoice = 0,
            double paid = 0) {
        namespace mp = tbl::MonthlyPayments;
        return insertRow(*data_, mp::TABLE,
                         {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, 47}, {mp::PeriodVisit, period},
                          {mp::ActDate, date}, {mp::AmountInclVAT, amount}, {mp::AmountPaid, paid}, {mp::Booked, booked},
                          {mp::AmountExclvat, RoundToCents(amount * 100 / 121).toVariant()}, {mp::AmountVAT, amount - RoundToCents(amount * 100 / 121).toDouble()},
                          {mp::BPID, bpid}, {mp::Invoice, invoice}, {mp::Name, "Fitness"}})
            .toInt();
    }

    // A booked payment of the inscription, taken at point of sale 1 unless told.
    int booked(int ins, int status, int method = 1, double paid = 0, int salesDay = 0, int invoice = 0, int pos = 1) {
        namespace bp = tbl::BookedPayments;
        return insertRow(*data_, bp::TABLE,
                         {{bp::PersNo, 47}, {bp::Type, 1}, {bp::SubsOrderNo, ins}, {bp::PaymentStatus, status},
                          {bp::PaymentMethod, method}, {bp::AmountPaid, paid}, {bp::AmountInclVat, paid},
                          {bp::Salesday, salesDay}, {bp::Invoice, invoice}, {bp::BatchID, 7}, {bp::Pos, pos}})
            .toInt();
    }

    // Closes with reason 9, which the tests look for in StopReason. Later inscriptions are left
    // alone unless the caller asks.
    CloseInscriptionResult close(int ins, const QDate& stop, bool later = false) {
        CloseInscriptionRequest r;
        r.inscriptionId = ins;
        r.reason = 9;
        r.stopDate = stop;
        r.stopLaterInscriptions = later;
        return CloseInscription(*data_, r);
    }
};

TEST_P(InscriptionPageTest, PaymentRowsShowTheirStateAndWhetherTheDeskMayTakeThem) {
    const int ins = inscription();
    const int closedBp = booked(ins, psCLOSED);
    // The two open payments are alike, and neither has an invoice itself. What sets their rows
    // apart below is invoice 31 on the payment row.
    const int openOnInvoice = booked(ins, psOPENED, 3, 0, 0, 0);
    const int openNoInvoice = booked(ins, psOPENED, 3);
    execSql(d(), "INSERT INTO Invoices (ID, InvNoStr) VALUES (31, 'INV-31')");
    // The bank line ties the closed payment to batch 7 and its close date, both expected on the
    // third row.
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, CloseDate) VALUES (7, ?, ?)", {closedBp, QDate(2026, 3, 2)});
    row(ins, 0, QDate(2026, 1, 1), 50);                                  // unbooked advance
    row(ins, 1, QDate(2026, 2, 1), 60, true, 0);                         // booked without a payment
    row(ins, 2, QDate(2026, 3, 1), 60, true, closedBp);                  // paid by direct debit
    row(ins, 3, QDate(2026, 4, 1), 60, true, openOnInvoice, 31);         // open, on an invoice
    row(ins, 4, QDate(2026, 5, 1), 60, true, openNoInvoice);             // open, no invoice
    const std::vector<InscriptionPaymentRow> rows = readInscriptionPaymentRows(*data_, ins);
    ASSERT_EQ(rows.size(), 5u);
    struct Expect {
        QString period, status;
        // No value and 0.00 are different outcomes: the open row on an invoice shows no paid
        // amount at all, while the others show one, even if it is zero.
        std::optional<Money> shown;
        int canPay;
        QString invoice;
    };
    // Period 0 shows a caption and not "0". The desk may take the unbooked row and the open one
    // that has an invoice; the booked, the paid and the open one without an invoice are refused.
    // Both open rows join two captions with a plus sign.
    const Expect expect[] = {
        {GetCaption(204), QString(), eur(0), 1, QString()},
        {"1", GetCaption(203), eur(0), 0, QString()},
        {"2", GetCaption(203), eur(60), 0, QString()},
        {"3", GetCaption(1033) + "+" + GetCaption(877), std::nullopt, 1, "INV-31"},
        {"4", GetCaption(1033) + "+" + GetCaption(54), eur(0), 0, QString()},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].PeriodStr, expect[i].period);
        EXPECT_EQ(rows[i].StatusStr, expect[i].status);
        EXPECT_EQ(rows[i].AmountpaidShow, expect[i].shown);
        EXPECT_EQ(rows[i].CanPay, expect[i].canPay);
        EXPECT_EQ(rows[i].InvoiceStr, expect[i].invoice);
    }
    EXPECT_EQ(rows[2].BatchID, 7);
    EXPECT_EQ(rows[2].CloseDate, QDate(2026, 3, 2));
    EXPECT_EQ(rows[3].InvBP, 31);
}

TEST_P(InscriptionPageTest, ClosingOnTheOfferedDateStopsWithoutPayment) {
    const int ins = inscription();
    row(ins, 1, QDate(2026, 12, 1), 60);
    // 31 December is the inscription's own end and there are no bonus days, so there is neither
    // unused time to drop nor extra time to charge. The row of 1 December stays.
    const CloseInscriptionResult r = close(ins, QDate(2026, 12, 31));
    EXPECT_TRUE(r.closed);
    const InscriptionRecord in = *readInscriptionById(*data_, ins);
    EXPECT_EQ(in.Status, kInscrStopped);
    EXPECT_FALSE(in.Restart);
    EXPECT_EQ(in.StopReason, 9);
    EXPECT_EQ(in.StopPayment, Money());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 1);
    // Closing leaves one entry in the member's edit log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 47"), 1);
}

TEST_P(InscriptionPageTest, ClosingEarlyDropsWhatIsUnpaidOfTheLaterUnbookedRows) {
    // Two months early: November's row (unbooked) leaves the schedule as far as it is unpaid;
    // December's (booked) stays.
    struct Case {
        const char* name;
        double novemberPaid;
        int rowsDeleted;
        Money stopPayment;
        int rowsLeft;
    };
    // With a stop on 31 October, November is the one unbooked row after it. Its unpaid part is the
    // stop payment, as a negative amount: 60 - 0 gives -60 and the row goes; 60 - 20 gives -40 and
    // the row stays at 20; 60 - 60 gives nothing.
    const Case cases[] = {
        {"unpaid", 0, 1, -eur(60), 11},
        // What was paid is kept: the row stays at 20.00, its VAT in its own proportion.
        {"paid in part", 20, 0, -eur(40), 12},
        {"paid in full", 60, 0, Money(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int ins = inscription();
        // December alone is booked and November alone may carry a payment. Each case has a fresh
        // inscription, and the queries filter on it because rows of earlier cases are still in the
        // table.
        for (int m = 1; m <= 12; ++m) row(ins, m, QDate(2026, m, 1), 60, m == 12, 0, 0, m == 11 ? c.novemberPaid : 0);
        const CloseInscriptionResult r = close(ins, QDate(2026, 10, 31));
        EXPECT_EQ(r.rowsDeleted, c.rowsDeleted);
        EXPECT_EQ(readInscriptionById(*data_, ins)->StopPayment, c.stopPayment);
        EXPECT_EQ(readInscriptionById(*data_, ins)->EndDate, QDate(2026, 10, 31));
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit = 12", {ins}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {ins}), c.rowsLeft);
        if (c.novemberPaid > 0) {
            const auto nov = selectRows(*data_, tbl::MonthlyPayments::TABLE, "OrderNoSubscrID = ? AND PeriodVisit = 11", {ins});
            ASSERT_EQ(nov.size(), 1u);
            const Money incl = Money::fromVariant(nov.front().value("AmountInclVAT"));
            EXPECT_EQ(incl, eur(c.novemberPaid));
            EXPECT_EQ(Money::fromVariant(nov.front().value("AmountPaid")), incl);
            // For 20.00 paid this is 16.53, with 3.47 VAT beside it. Keeping the old split of
            // 60.00 would leave parts that no longer add up to the amount.
            EXPECT_EQ(Money::fromVariant(nov.front().value("AmountExclvat")), RoundToCents(c.novemberPaid * 100 / 121));
            EXPECT_EQ(Money::fromVariant(nov.front().value("AmountExclvat")) + Money::fromVariant(nov.front().value("AmountVAT")), incl);
        }
    }
}

TEST_P(InscriptionPageTest, ClosingLateAddsTheExtraDaysAsRowsSplitAtTheInscriptionsRate) {
    // 730.00 over 365 days is 2.00 a day; ten days late is 20.00.
    struct Case {
        double lastAmount;
        std::vector<double> added;
    };
    // An added row is no larger than the last row of the schedule: with 60 the 20.00 fits in one
    // row, with 15 it becomes 15 and 5. A last row of 0 sets no such limit, so one row of 20 is
    // added.
    for (const Case& c : {Case{60, {20}}, Case{15, {15, 5}}, Case{0, {20}}}) {
        SCOPED_TRACE(c.lastAmount);
        const int ins = inscription();
        row(ins, 12, QDate(2026, 12, 31), c.lastAmount);
        const CloseInscriptionResult r = close(ins, QDate(2027, 1, 10));
        EXPECT_EQ(r.stopPayment, eur(20));
        EXPECT_EQ(readInscriptionById(*data_, ins)->StopPayment, eur(20));
        // The added rows continue the numbering after period 12, which is how they are told from
        // the row that was there before.
        const std::vector<QVariantMap> rows = selectRows(*data_, tbl::MonthlyPayments::TABLE,
                                                         "OrderNoSubscrID = ? AND PeriodVisit > 12", {ins}, "PeriodVisit");
        ASSERT_EQ(rows.size(), c.added.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Money incl = Money::fromVariant(rows[i].value("AmountInclVAT"));
            const Money vat = Money::fromVariant(rows[i].value("AmountVAT"));
            EXPECT_EQ(incl, eur(c.added[i]));
            // 21 % included in the gross amount, not 21 % of it.
            EXPECT_EQ(vat, RoundToCents(incl.times(21.0 / 121.0)));
            // The net amount is what remains after the VAT, so the rounding cannot lose a cent:
            // 20.00 has 3.47 VAT and 16.53 net.
            EXPECT_EQ(Money::fromVariant(rows[i].value("AmountExclvat")), incl - vat);
            // Each added row falls a month after the one before, counted from 31 December. The
            // first is 31 January; 31 February does not exist, so isValid() is false and the
            // second is expected on 28 February.
            EXPECT_EQ(rows[i].value("ActDate").toDate(), QDate(2027, 1 + int(i), 31).isValid()
                                                             ? QDate(2027, 1 + int(i), 31)
                                                             : QDate(2027, 2, 28));
        }
    }
}

TEST_P(InscriptionPageTest, ClosingCanStopTheLaterInscriptionsToo) {
    const int ins = inscription();
    // The renewal starts the day after the first inscription ends, so it counts as a later one of
    // the same member.
    const int renewal = inscription(QDate(2027, 1, 1));
    row(renewal, 1, QDate(2027, 1, 1), 60);
    row(renewal, 2, QDate(2027, 2, 1), 60, true);
    const CloseInscriptionResult r = close(ins, QDate(2026, 12, 31), true);
    EXPECT_EQ(r.alsoStopped, QList<int>{renewal});
    const InscriptionRecord later = *readInscriptionById(*data_, renewal);
    EXPECT_EQ(later.Status, kInscrStopped);
    // The renewal is ended on its own first day. The stop date asked for, 31 December 2026, lies
    // before its start and would give an end ahead of the beginning.
    EXPECT_EQ(later.EndDate, QDate(2027, 1, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {renewal}), 1);
}

// These rules work on a record in memory, so this is a plain TEST that needs no database and runs
// once, not per engine.
TEST(InscriptionCloseRules, RefusalsAndDayPrice) {
    InscriptionRecord in;
    in.StartDate = QDate(2026, 1, 1);
    in.EndDate = QDate(2026, 12, 31);
    in.BonusDays = 5;
    in.AmountInclVat2 = eur(730);
    in.Status = kInscrActive;
    // A result of 0 means no refusal. The five bonus days extend the end from 31 December to 5
    // January, the last day accepted; a day later the answer is a message number.
    EXPECT_EQ(closeRefusal(in, QDate(2027, 1, 5)), 0);
    EXPECT_EQ(closeRefusal(in, QDate(2027, 1, 6)), kMsgInscriptionNotUsable);
    in.MaxVisits = 10;
    // Visits used up refuse as well, even in the middle of the period: 10 done of 10 allowed.
    in.VisitsDone = 10;
    EXPECT_EQ(closeRefusal(in, QDate(2026, 6, 1)), kMsgInscriptionNotUsable);
    // Back below the limit, so that the Status set next is the sole reason for the refusal. An
    // inscription already stopped gives -1, which is no message number.
    in.VisitsDone = 3;
    in.Status = kInscrStopped;
    EXPECT_EQ(closeRefusal(in, QDate(2026, 6, 1)), -1);
    EXPECT_EQ(offeredStopDate(in), QDate(2027, 1, 5));
    // Ten days after the offered date of 5 January, at 730 / 365 = 2.00 a day. The bonus days
    // delay the charge but do not lower the day price.
    EXPECT_EQ(lateStopPayment(in, QDate(2027, 1, 15)), eur(20));
    // Of an inscription a company shares, the member pays the extra days of his own part only.
    struct Share {
        const char* name;
        std::optional<int> company;
        std::optional<Money> companyPart;
        Money extra;
    };
    // The day price is taken from what the company leaves to the member: 730 - 365 is 1.00 a day,
    // so 10.00, and 730 - 730 leaves nothing. Without a CompanyID the company's part is ignored.
    const Share shares[] = {
        {"own", std::nullopt, std::nullopt, eur(20)},
        {"company pays half", 5, eur(365), eur(10)},
        {"company pays all", 5, eur(730), Money()},
        {"no company, a stray share", std::nullopt, eur(365), eur(20)},
    };
    for (const Share& c : shares) {
        SCOPED_TRACE(c.name);
        InscriptionRecord shared = in;
        shared.CompanyID = c.company;
        shared.PriceCompPart = c.companyPart;
        EXPECT_EQ(lateStopPayment(shared, QDate(2027, 1, 15)), c.extra);
    }
    in.StartDate = QDate();
    // Without a start date no day price can be worked out, and the answer is no value, which
    // differs from an amount of zero.
    EXPECT_EQ(lateStopPayment(in, QDate(2027, 1, 15)), std::nullopt);
}

TEST_P(InscriptionPageTest, PayingSeveralRowsBooksOnlyThePayableOnes) {
    const int ins = inscription();
    const int open = booked(ins, psOPENED, 3);
    const int a = row(ins, 1, QDate(2026, 1, 1), 60);
    const int b = row(ins, 2, QDate(2026, 2, 1), 60, true, open);  // open debit without invoice: not payable
    const int c = row(ins, 3, QDate(2026, 3, 1), 60);
    // Built from the rows as the page reads them. Of three rows of 60.00 the middle one may not be
    // taken at the desk, which leaves a and c and a total of 120.00.
    const DeskPayment p = PrepareDeskPayment(readInscriptionPaymentRows(*data_, ins));
    EXPECT_EQ(p.total, eur(120));
    EXPECT_EQ(p.payableRows, (QList<int>{a, c}));
    // The same prepared payment goes through both calls, start first. After them the two payable
    // rows carry transaction 555 and are booked.
    StartDeskPayment(*data_, p, 555);
    FinishDeskPayment(*data_, p);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Trans = 555"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Trans = 555 AND Booked = ?", {true}), 2);
    // Trans may be NULL on a row that no transaction touched, so COALESCE makes that read as 0.
    EXPECT_EQ(count("SELECT COALESCE(Trans, 0) FROM MonthlyPayments WHERE ID = ?", {b}), 0);
}

TEST_P(InscriptionPageTest, HoldAndReleaseMoveOnlyDebitsOfBatchesNotGenerated) {
    const int ins = inscription();
    // Batch 7 is not generated yet and its lines may still change; batch 8 has been generated and
    // its lines must stay as they are.
    execSql(d(), "INSERT INTO BankBatch (BatchID, generated) VALUES (7, 0)");
    execSql(d(), "INSERT INTO BankBatch (BatchID, generated) VALUES (8, 1)");
    const int waiting = booked(ins, psOPENED, pmMONTHLY);
    // This payment also carries BatchID 7 in its own row, but its bank line below is in batch 8.
    // It stays open during the hold, so the bank line's batch is what counts.
    const int sent = booked(ins, psOPENED, pmMONTHLY);
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, Status) VALUES (7, ?, 0)", {waiting});
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, Status) VALUES (8, ?, 0)", {sent});
    // Nothing is on hold yet, so the release answers false.
    EXPECT_FALSE(ReleaseInscription(*data_, ins));
    ASSERT_TRUE(HoldInscription(*data_, ins));
    EXPECT_EQ(readInscriptionById(*data_, ins)->Status, kInscrOnHold);
    // Status 8 marks a held debit, on the payment and on its bank line alike; the payment in the
    // generated batch keeps 0, which is open.
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {waiting}), 8);
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {sent}), 0);
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE IDBP = ?", {waiting}), 8);
    // A second hold on the same inscription changes nothing and answers false.
    EXPECT_FALSE(HoldInscription(*data_, ins));
    ASSERT_TRUE(ReleaseInscription(*data_, ins));
    EXPECT_EQ(readInscriptionById(*data_, ins)->Status, kInscrActive);
    // Both bank lines are at 0 again: one was put back by the release, the other never left it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 0"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = 0"), 2);
    // One entry for the hold and one for the release; the two calls that answered false logged
    // nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 47"), 2);
}

// Adds an inscription with something in every table the deletion reaches, and two opposite checks:
// expectUntouched for a deletion that must leave no trace, and expectTakenBackOnce for one that
// went through.
class InscriptionDeleteTest : public InscriptionPageTest {
protected:
    // An inscription with two booking lines on one slot, a contract invoice with a line of
    // another product, payment rows, windows, a cash and a card payment on session 5.
    int full() {
        const int ins = inscription(QDate(2026, 3, 1));
        // inscription() makes a full year; cutting it to March gives 31 days, the number later
        // taken from the member's balance.
        execSql(d(), "UPDATE Inscriptions SET EndDate = ? WHERE ID = ?", {QDate(2026, 3, 31), ins});
        // The slot counts 1 booked although two lines point to it. Giving back both would make -1,
        // so this shows whether the count stops at 0.
        execSql(d(), "INSERT INTO Reservations (ID, QtyBooked) VALUES (70, 1)");
        execSql(d(), "INSERT INTO ReservDetails (AtomID, QtyBooked, SubscrID) VALUES (70, 1, ?)", {ins});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, QtyBooked, SubscrID) VALUES (70, 1, ?)", {ins});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, QtyBooked, SubscrID) VALUES (99, 1, ?)", {ins});  // slot gone
        execSql(d(), "INSERT INTO ContractReserv (InscrID, GroupID, ResDate, StartTime, Status) VALUES (?, 1, ?, ?, 1)",
                {ins, QDate(2026, 3, 2), QTime(9, 0)});
        execSql(d(), "INSERT INTO Invoices (ID, InvNoStr) VALUES (31, 'INV-31')");
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo) VALUES (31, 1, ?)", {ins});
        // A line of another product on the same invoice; it must outlive the inscription's own
        // line.
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo) VALUES (31, 0, 12)");
        execSql(d(), "INSERT INTO printQueue (InvNo) VALUES (31)");
        row(ins, 1, QDate(2026, 3, 1), 30, true);
        row(ins, 2, QDate(2026, 4, 1), 30);
        execSql(d(), "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, Visit) VALUES (?, 47, 1, 1)", {ins});
        // Paid at point of sale 1 in session 5, closed since; session 6 is open there now.
        execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status) VALUES (5, 1, 100, 0)");
        execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status) VALUES (6, 1, 40, 1)");
        // Open too, but at point of sale 2, so it must not receive money that was paid at point of
        // sale 1.
        execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status) VALUES (7, 2, 10, 1)");
        // Cash of 12.50 and a club card payment of 7.00, both from session 5. Taking them back
        // makes two credits, of which the cash alone changes a session's takings.
        booked(ins, psCLOSED, pmCash, 12.5, 5);
        booked(ins, psCLOSED, pmCLUBCARD, 7, 5);
        return ins;
    }
    // The day of the deletion is passed as a fixed 1 June 2026, so the outcome does not depend on
    // the clock.
    DeleteInscriptionResult remove(int ins, bool bookings = true) {
        DeleteInscriptionRequest r;
        r.inscriptionId = ins;
        r.deleteBookings = bookings;
        return DeleteInscription(*data_, r, ws(), QDate(2026, 6, 1));
    }
    // Expects the exact state that full() leaves, so it fits right after it and not after further
    // changes to payments or sessions.
    void expectUntouched(int ins) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ?", {ins}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 3);
        EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = 70"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNNo > 0 OR CNfrom > 0"), 0);
        EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = 5"), eur(100));
        EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = 6"), eur(40));
        EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 47"), 400);
    }
    // The sale kept and taken back once: two credit rows in the open session 6 of point of sale 1,
    // the cash out of its takings; the closed session 5 and the other point of sale untouched.
    void expectTakenBackOnce(int ins) {
        // The original payments stay in their closed session and get a CNNo; the credits are new
        // rows with CNfrom set, booked in session 6.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ? AND CNNo > 0 AND Salesday = 5", {ins}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ? AND CNfrom > 0 AND Salesday = 6 AND Pos = 1 "
                        "AND PaymentStatus = 1 AND Type = 1", {ins}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 4);
        // Original and credit cancel out: 12.50 + 7.00 less the same two amounts is zero.
        EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE SubsOrderNo = ?", {ins}), Money());
        EXPECT_EQ(money("SELECT SUM(AmountInclVat) FROM BookedPayments WHERE SubsOrderNo = ?", {ins}), Money());
        EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = 5"), eur(100));
        // 40.00 in session 6 less the 12.50 of cash is 27.50.
        EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = 6"), eur(27.5));  // the card payment never was cash
        EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = 7"), eur(10));
    }
};

TEST_P(InscriptionDeleteTest, DeletesEverythingThatHangsOnTheInscription) {
    const int ins = full();
    const DeleteInscriptionResult r = remove(ins);
    ASSERT_TRUE(r.deleted);
    EXPECT_EQ(r.creditsBooked, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = 70"), 0);  // not -1
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 0);
    // The invoice and its print job are gone while the other product's line is kept, still with
    // number 31.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList"), 1);  // the other product's line stays
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inscrDetails"), 0);
    expectTakenBackOnce(ins);
    // 1 to 31 March is 31 days with both ends counted, which leaves 369.
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 47"), 400 - 31);
    // The deletion and each payment taken back are in the member's edit log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 47"), 3);
}

TEST_P(InscriptionDeleteTest, KeptBookingsAndDaysNeverBelowZero) {
    const int ins = full();
    // With 5 days left and 31 to take off, the balance ends at 0 and not at -26.
    execSql(d(), "UPDATE Members SET Days = 5");
    // Without deleteBookings the inscription goes, but its three booking lines and the slot's
    // count stay.
    ASSERT_TRUE(remove(ins, false).deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 3);
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = 70"), 1);
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 47"), 0);
}

TEST_P(InscriptionDeleteTest, RefusalsComeBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* setup;  // SQL run on the full inscription's data
        int message;
    };
    // Each setup changes full()'s data in one way that must stop the deletion, paired with the
    // message expected for it.
    const Case cases[] = {
        {"an open payment", "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, PaymentMethod) "
                            "SELECT 47, 1, MAX(ID), 0, 3 FROM Inscriptions", kMsgOpenInscriptionPayment},
        // The sale's point of sale has no open session: the sale cannot be taken back there,
        // and no other point of sale's session takes it.
        {"no open session where it was paid", "UPDATE cashreg SET Status = 0 WHERE Pos = 1", kMsgTakeBackNeedsOpenSession},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and full() inserts fixed IDs such as slot 70 and invoice
        // 31, so the earlier case's rows have to go first. It also keeps the plain counts below at
        // one inscription's worth.
        execSql(d(), "DELETE FROM BookedPayments");
        execSql(d(), "DELETE FROM cashreg");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM InvoiceList");
        execSql(d(), "DELETE FROM Invoices");
        execSql(d(), "DELETE FROM MonthlyPayments");
        execSql(d(), "DELETE FROM EditAccess");
        const int ins = full();
        execSql(d(), c.setup);
        const DeleteInscriptionResult r = remove(ins);
        EXPECT_FALSE(r.deleted);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ?", {ins}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNNo > 0 OR CNfrom > 0"), 0);
        // 100 + 40 + 10 over the three sessions: no cash moved. Closing the sessions in the second
        // case alters their Status, not the amounts.
        EXPECT_EQ(money("SELECT SUM(Registered) FROM cashreg"), eur(150));
        EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), 0);
    }
}

TEST_P(InscriptionDeleteTest, AFailureInTheMiddleLeavesNothingChanged) {
    const int ins = full();
    // The payment rows' delete fails after the sale was taken back and the bookings and the
    // invoice went.
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // Matches the delete on MonthlyPayments alone; reads of that table and deletes on others
        // go through, so the failure comes with part of the work already done.
        if (sql.startsWith("DELETE FROM", Qt::CaseInsensitive) && sql.contains("MonthlyPayments", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("simulated failure"));
    });
    EXPECT_THROW(remove(ins), DbError);
    // Removed before the checks, so that no later statement meets the simulated failure.
    setStatementObserver({});
    // Credits, takings, bookings and invoice lines written before the failure must all be undone
    // with it, which means they share one transaction.
    expectUntouched(ins);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), 0);
}

// Two desks on one inscription at once: one of them does it, the other finds it done.
TEST_P(InscriptionDeleteTest, DesksClosingOrDeletingAtOnceDoItOnce) {
    // Two separate inscriptions: the first two threads close this one late, the other two delete
    // the one from full().
    const int late = inscription();
    row(late, 12, QDate(2026, 12, 1), 60);
    const int gone = full();
    constexpr int kDesks = 2;
    // Connections are opened one at a time under this lock; the work itself is meant to overlap
    // and runs outside it.
    QMutex opening;
    // Holds all four threads until each has tried to open its connection, so that the calls start
    // together.
    std::latch start(kDesks * 2);
    // Each thread writes to its own element of these arrays, so they need no lock.
    QString failure[kDesks * 2];
    bool closed[kDesks] = {};
    bool deleted[kDesks] = {};
    runOnThreads(kDesks * 2, [&](int w) {
        std::unique_ptr<TData> data;
        {
            QMutexLocker lock(&opening);
            try {
                data = db().openData();
            } catch (const std::exception& e) {
                failure[w] = QString::fromUtf8(e.what());
            }
        }
        // Also reached when opening failed. A thread that returned before this would leave the
        // other three waiting for good.
        start.arrive_and_wait();
        if (!data) return;
        try {
            if (w < kDesks) {
                CloseInscriptionRequest r;
                r.inscriptionId = late;
                r.reason = 9;
                r.stopDate = QDate(2027, 1, 10);
                closed[w] = CloseInscription(*data, r).closed;
            } else {
                DeleteInscriptionRequest r;
                r.inscriptionId = gone;
                // Threads 2 and 3 are the deleting desks, so the index is shifted to 0 and 1.
                deleted[w - kDesks] = DeleteInscription(*data, r, ws(), QDate(2026, 6, 1)).deleted;
            }
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    });
    // Checked first, because a thread that failed leaves its flag false and would make the
    // comparisons below misleading. Losing the race is not an error: the second desk gets false
    // and no exception.
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    // Unequal flags mean exactly one desk did it, whichever came first.
    EXPECT_NE(closed[0], closed[1]);
    EXPECT_NE(deleted[0], deleted[1]);
    // Ten days late at 2.00 a day fits in one added row; two closings would have added a second.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit > 12", {late}), 1);
    // The sale is taken back once, in the open session.
    expectTakenBackOnce(gone);
}

// The page reads the rows of the inscription in focus each time the focus moves: on a club's
// worth of payment rows, booked payments and bank lines none of its reads may scan a table.
TEST_P(InscriptionPageTest, ThePaymentRowsAreReadThroughIndexes) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    // The recursive query counts x from 1 to 20000, and x % 2000 spreads the rows evenly, so an
    // inscription has ten payments among many others.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, BatchID, Invoice) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
                 "SELECT x % 1000, 1, x % 2000, x % 2, x % 50, x % 7 FROM n");
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, Booked, BPID, Invoice) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
                 "SELECT 1, x % 2000, x % 1000, x % 12, x % 2, x, x % 7 FROM n");
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, CloseDate) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT x % 50, x, '2026-01-01' FROM n");
    execSql(d(), "INSERT INTO Invoices (ID, InvNoStr) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) SELECT x, 'INV' || x FROM n");
    // Run after the filling, so that the planner chooses with these table sizes and not with those
    // of nearly empty tables.
    gatherPlannerStatistics(d(), data_->dialect());
    std::vector<std::pair<QString, QVariantList>> seen;
    // Keeps the text and the parameters of the reads, so that the very statements the page runs
    // can be explained afterwards.
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList& params) {
        if (sql.startsWith("SELECT", Qt::CaseInsensitive)) seen.emplace_back(sql, params);
    });
    const std::vector<InscriptionPaymentRow> rows = readInscriptionPaymentRows(*data_, 77);
    // Taken off before the loop below: the EXPLAIN statements must not reach an observer that
    // writes to the list being walked.
    setStatementObserver({});
    // Inscription 77 has the rows with x = 77, 2077 and so on to 18077, ten in all. It also shows
    // that the reads found data.
    EXPECT_EQ(rows.size(), 10u);
    // SQLite's plan says SCAN for a walk over a whole table and SEARCH for a lookup through an
    // index or key, so a SCAN of one of these four tables is a failure.
    static const QRegularExpression scan("\\bSCAN (MonthlyPayments|BookedPayments|BankExport|Invoices)\\b",
                                         QRegularExpression::CaseInsensitiveOption);
    for (const auto& [sql, params] : seen) {
        QSqlQuery q = execSql(d(), "EXPLAIN QUERY PLAN " + sql, params);
        // The fourth column of EXPLAIN QUERY PLAN holds the readable step, one row per step of the
        // plan.
        while (q.next()) EXPECT_FALSE(scan.match(q.value(3).toString()).hasMatch()) << sql.toStdString() << "  ->  "
                                                                                        << q.value(3).toString().toStdString();
    }
}

// A TEST_P suite runs only where it is instantiated, and the derived fixture is a suite of its
// own, hence a line for each.
VELDESK_INSTANTIATE_ENGINES(InscriptionPageTest);
VELDESK_INSTANTIATE_ENGINES(InscriptionDeleteTest);

}  // namespace
