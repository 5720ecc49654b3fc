// Renewing a contract inscription: its weekly slots booked again over the new period, the slots
// no longer offered asked about before anything is written, the invoice, all of it with the
// renewal or none of it, and two desks renewing at once.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/contract_renewal.h"
#include "memberships/contract_reservations.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscriptions.h"
#include "memberships/memberships_hooks.h"
#include "tests/support/test_db.h"

#include <stdexcept>

using namespace vd;
using namespace vd::test;

TEST(ContractSlotGrid, StartsOfTheGridAndTheWalkEnds) {
    struct Case {
        const char* what;
        QTime first, last;
        int tick;
        QTime t;
        bool on;
    };
    const Case cases[] = {
        {"19:00 on an hourly grid from 08:00", QTime(8, 0), QTime(22, 0), 3600, QTime(19, 0), true},
        {"19:30 is not", QTime(8, 0), QTime(22, 0), 3600, QTime(19, 30), false},
        {"the closing time itself is a start", QTime(8, 0), QTime(22, 0), 3600, QTime(22, 0), true},
        {"after the closing", QTime(8, 0), QTime(22, 0), 3600, QTime(23, 0), false},
        {"before the opening", QTime(8, 0), QTime(22, 0), 3600, QTime(7, 0), false},
        {"no Tick: the first start only", QTime(8, 0), QTime(22, 0), 0, QTime(8, 0), true},
        {"no Tick: no second start", QTime(8, 0), QTime(22, 0), 0, QTime(9, 0), false},
        {"a negative Tick ends too", QTime(8, 0), QTime(22, 0), -60, QTime(9, 0), false},
        {"half hours", QTime(8, 0), QTime(22, 0), 1800, QTime(19, 30), true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOnSlotGrid(c.first, c.last, c.tick, c.t), c.on) << c.what;

    EXPECT_TRUE(PeriodsOverlap(QDate(2025, 1, 1), QDate(2025, 3, 31), QDate(2025, 3, 31), QDate(2025, 6, 30)));
    EXPECT_FALSE(PeriodsOverlap(QDate(2025, 1, 1), QDate(2025, 3, 30), QDate(2025, 3, 31), QDate(2025, 6, 30)));
    EXPECT_TRUE(PeriodsOverlap(QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2025, 3, 31), QDate(2025, 6, 30)));
}

namespace {

constexpr int kMember = 12;
constexpr int kGroup = 1;
constexpr int kCourt3 = 3;
constexpr int kYoga = 40;      // an activity of the old season, copied from kYogaPast
constexpr int kYogaNext = 41;  // the same activity's next season

class ContractRenewalTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        s.Plus1day = false;
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname, ClubID, Days) VALUES (?, 512, 'Piet', 'Jansen', 0, 0)",
                {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Tennis', ?, ?, ?, '01:00:00')",
                {kGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, ClubcardRes, ResComplete, StartTime, "
                     "EndTime, IsActivity) VALUES (?, 'Court 3', ?, 4, 10, 10, ?, ?, '08:00:00', '22:00:00', ?)",
                {kCourt3, kGroup, false, false, false});
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Court contract");
        t.MaxPeriod = 3;
        t.PeriodUnits = kUnitMonths;
        t.Expdays = 7;
        t.ExpPeriodUnits = kUnitDays;
        t.PaymentPeriod = 1;
        t.Restart = true;
        t.Contract = true;
        type_ = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (?, ?)", {type_, kGroup});
        asker_ = [this](int message, const QStringList& args) {
            // Asked while nothing is held: no transaction of the renewal is open.
            EXPECT_FALSE(transactionOpen(d().connectionName()));
            asked_.push_back({message, args});
            return yes_;
        };
    }

    // The contract of the first quarter of 2025, warned on 24 March.
    int oldContract(const QDate& start = QDate(2025, 1, 1)) {
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = type_;
        r.ClientID = kMember;
        r.StartDate = start;
        r.EndDate = start.addMonths(3).addDays(-1);
        r.ExpirDate = r.EndDate.addDays(-7);
        r.StartPayDate = r.StartDate;
        r.Status = kInscrActive;
        r.Restart = true;
        r.PaymentPeriods = 1;
        r.PriceInclVat = Money::fromUnits(90);
        r.AmountInclVat2 = r.PriceInclVat;
        r.VATPercent = 21;
        return insertInscription(*data_, r);
    }
    // Contract rows of the weekly slot on every such weekday of the old period from `first`.
    void rows(int ins, int resId, const QDate& first, const QTime& start, int count) {
        for (int i = 0; i < count; ++i)
            WriteContractReservation(*data_, {ins, resId, kGroup, first.addDays(7 * i), start, true, 0});
    }
    RenewalResult run(TData& data, int chunk = 200) {
        RenewalRequest r;
        r.ContractsOnly = true;
        r.Date = r.today = QDate(2025, 3, 24);
        r.chunk = chunk;
        RenewalHooks h;
        h.ask = asker_;
        return RenewInscriptions(data, r, s, h);
    }
    RenewalResult run() { return run(*data_); }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), sql, p).toInt(); }
    // The new inscription's booking lines on a weekday at a start, and its contract rows.
    int lines(int ins, const QTime& start) {
        return count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ? AND StartTime = ?", {ins, start.toString("HH:mm:ss")});
    }
    // A slot of court 3 at 19:00 stored with its own places taken and limit.
    int slot(const QDate& date, int qtyMax, int qtyBooked) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked) "
                     "VALUES (?, ?, '19:00:00', '20:00:00', ?, ?, 0, 0, ?)",
                {kCourt3, date, qtyMax, qtyBooked, false});
        return count("SELECT ID FROM Reservations WHERE ResID = ? AND resDate = ?", {kCourt3, date});
    }
    int invoices(int member = kMember) { return count("SELECT COUNT(*) FROM Invoices WHERE ClientID = ? AND InvType = 2", {member}); }

    WorkstationSettings s;
    int type_ = 0;
    bool yes_ = false;
    std::vector<std::pair<int, QStringList>> asked_;
    std::function<bool(int, const QStringList&)> asker_;
};

// Thirteen Tuesday rows at 19:00 on court 3: one series over the new quarter (its thirteen
// Tuesdays, a holiday left out), nothing asked, and the invoice of the new rows, queued.
TEST_P(ContractRenewalTest, ThirteenTuesdaysGiveOneSeriesAndTheInvoice) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2025, 4, 22)});

    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    const int made = r.NewInscriptionID;
    EXPECT_TRUE(asked_.empty());
    // 1 April to 24 June: thirteen Tuesdays, less the holiday.
    EXPECT_EQ(lines(made, QTime(19, 0)), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1 AND ResID = ?", {made, kCourt3}), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND ResDate = ?", {made, QDate(2025, 4, 22)}), 0);
    EXPECT_EQ(scalar(d(), "SELECT MIN(ResDate) FROM ContractReserv WHERE InscrID = ?", {made}).toDate(), QDate(2025, 4, 1));
    // The old rows stay as they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ?", {old}), 13);

    ASSERT_EQ(invoices(), 1);
    const int doc = count("SELECT ID FROM Invoices WHERE ClientID = ?", {kMember});
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {made}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND (Invoice IS NULL OR Invoice <> ?)", {made, doc}), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue WHERE InvNo = ? AND CliNum = ?", {doc, kMember}), 1);
}

// Slots in the order of their first rows: Thursday 19:00, Tuesday 19:30 (off the hourly grid,
// four rows, asked once), Friday 19:00. Yes books the other two and invoices; No keeps the
// Thursday booked before it, books nothing after it and makes no invoice, and the inscription is
// renewed either way.
TEST_P(ContractRenewalTest, ASlotOffTheGridIsAskedOnceAndNoStopsTheRest) {
    struct Case {
        bool yes;
        int fridays;
        int invoices;
    };
    const Case cases[] = {{true, 13, 1}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes);
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM ContractReserv");
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Invoices");
        asked_.clear();
        yes_ = c.yes;
        const int old = oldContract();
        rows(old, kCourt3, QDate(2025, 1, 2), QTime(19, 0), 4);
        rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 30), 4);
        rows(old, kCourt3, QDate(2025, 1, 10), QTime(19, 0), 4);

        const RenewalResult r = run();
        ASSERT_EQ(r.newInscriptions, 1);
        const int made = r.NewInscriptionID;
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].first, kMsgContractSlotNotOffered);
        ASSERT_EQ(asked_[0].second.size(), 5);
        EXPECT_TRUE(asked_[0].second[0].startsWith("Court 3"));
        EXPECT_EQ(asked_[0].second[2], "19:30");
        EXPECT_EQ(asked_[0].second[3], "512: Piet Jansen");
        // Thursdays 3 April to 26 June.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ? AND resDate = ?", {made, QDate(2025, 4, 3)}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ? AND resDate = ?", {made, QDate(2025, 4, 4)}),
                  c.fridays > 0 ? 1 : 0);
        EXPECT_EQ(lines(made, QTime(19, 0)), 13 + c.fridays);
        EXPECT_EQ(lines(made, QTime(19, 30)), 0);
        EXPECT_EQ(invoices(), c.invoices);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ? AND Restarted = ?", {old, true}), 1);
    }
}

// An activity whose season ended: offered in the new period only while its schedule has the slot
// and the resource it was made from runs then; without a source it is asked about.
TEST_P(ContractRenewalTest, AnEndedActivityIsOfferedThroughTheOneItWasMadeFrom) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, IsActivity, StartDate, EndDate, madeFrom, StartTime, EndTime) "
                 "VALUES (?, 'Yoga', ?, ?, ?, ?, ?, '08:00:00', '22:00:00')",
                {kYoga, kGroup, true, QDate(2024, 9, 1), QDate(2025, 3, 31), kYogaNext});
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, IsActivity, StartDate, EndDate, StartTime, EndTime) "
                 "VALUES (?, 'Yoga next', ?, ?, ?, ?, '08:00:00', '22:00:00')",
                {kYogaNext, kGroup, true, QDate(2025, 4, 1), QDate(2025, 8, 31)});
    execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (?, 2, '18:00:00', '19:00:00')", {kYoga});
    const std::optional<SlotResource> yoga = ReadSlotResourceForRenewal(*data_, kYoga);
    ASSERT_TRUE(yoga);
    const QDate from(2025, 4, 1), to(2025, 6, 30);
    EXPECT_EQ(SlotStillOffered(*data_, *yoga, from, to, 2, QTime(18, 0)), kYoga);
    EXPECT_EQ(SlotStillOffered(*data_, *yoga, from, to, 3, QTime(18, 0)), 0);
    EXPECT_EQ(SlotStillOffered(*data_, *yoga, from, to, 2, QTime(19, 0)), 0);
    SlotResource alone = *yoga;
    alone.madeFrom = 0;
    EXPECT_EQ(SlotStillOffered(*data_, alone, from, to, 2, QTime(18, 0)), 0);
    // A group that is gone offers nothing of its resources.
    std::optional<SlotResource> court = ReadSlotResourceForRenewal(*data_, kCourt3);
    ASSERT_TRUE(court);
    EXPECT_EQ(SlotStillOffered(*data_, *court, from, to, 1, QTime(19, 0)), kCourt3);
    court->groupFound = false;
    EXPECT_EQ(SlotStillOffered(*data_, *court, from, to, 1, QTime(19, 0)), 0);
}

// No contract rows: nothing booked, but the invoice of the new rows is made; a row whose
// resource is gone is passed over without a question.
TEST_P(ContractRenewalTest, WithoutRowsOnlyTheInvoiceIsMade) {
    const int old = oldContract();
    rows(old, 999, QDate(2025, 1, 7), QTime(19, 0), 3);
    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ?", {r.NewInscriptionID}), 0);
    EXPECT_EQ(invoices(), 1);
}

// A failure after the bookings (the invoice refused) takes the whole renewal back: no new
// inscription, no lines, no contract rows, no document, and the old one waits unmarked.
TEST_P(ContractRenewalTest, AnErrorMidRenewalLeavesNothing) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    MembershipsHooks& hooks = data_->hooks().get<MembershipsHooks>();
    const auto invoice = hooks.invoiceRenewedInscription;
    hooks.invoiceRenewedInscription = [invoice](TData& data, int member, int ins, const QDate& today) -> int {
        invoice(data, member, ins, today);
        throw DbError(QStringLiteral("the printer queue refused"));
    };
    EXPECT_THROW(run(), DbError);
    hooks.invoiceRenewedInscription = invoice;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE Restarted = ?", {true}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID <> ?", {old}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE QtyBooked > 0"), 0);
    // Run again, it renews whole.
    EXPECT_EQ(run().newInscriptions, 1);
    EXPECT_EQ(invoices(), 1);
}

// A date the booking refuses inside the renewal (its slot stored with a lower limit than the
// court's, already full) is rolled back alone: that date's contract row says not booked, the
// other dates are booked, the inscription is renewed and invoiced, and so is the next one of the
// chunk.
TEST_P(ContractRenewalTest, ARefusedDateLeavesTheRestOfTheRenewal) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    slot(QDate(2025, 4, 8), 1, 1);
    // A second contract of the chunk, renewed after the refused date (its quarter a day later).
    execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname, ClubID, Days) VALUES (13, 513, 'An', 'Smit', 0, 0)");
    const int second = oldContract(QDate(2025, 1, 1));
    execSql(d(), "UPDATE Inscriptions SET ClientID = 13 WHERE ID = ?", {second});
    rows(second, kCourt3, QDate(2025, 1, 9), QTime(19, 0), 13);

    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 2);
    const int made = r.created.front();
    EXPECT_EQ(lines(made, QTime(19, 0)), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1", {made}), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND ResDate = ? AND Status = 0", {made, QDate(2025, 4, 8)}), 1);
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ResID = ? AND resDate = ?", {kCourt3, QDate(2025, 4, 8)}), 1);
    EXPECT_EQ(invoices(), 1);
    EXPECT_EQ(lines(r.created.back(), QTime(19, 0)), 13);
    EXPECT_EQ(invoices(13), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID IN (?, ?) AND Restarted = ?", {old, second, true}), 2);
}

// A date that fails after its slot was made with the member's place on it (the line's insert
// refused by the database): the renewal's dates, run first without a savepoint each, are run
// again each on its own, and that date alone is left out: no slot, no line, its contract row
// not booked; the other twelve are booked with one place each, and the renewal is invoiced.
TEST_P(ContractRenewalTest, ADateFailingAfterItsSlotWasMadeLeavesNothingOfIt) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    const QDate failing(2025, 4, 15);
    if (GetParam() == Engine::PostgreSQL) {
        execSql(d(), "CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'the line is refused'; END $$ "
                     "LANGUAGE plpgsql");
        execSql(d(), QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON reservdetails FOR EACH ROW WHEN (NEW.resdate = '%1') "
                                    "EXECUTE FUNCTION refuse_line()")
                         .arg(failing.toString(Qt::ISODate)));
    } else {
        execSql(d(), QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON ReservDetails WHEN NEW.resDate = '%1' "
                                    "BEGIN SELECT RAISE(ABORT, 'the line is refused'); END")
                         .arg(failing.toString(Qt::ISODate)));
    }
    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    const int made = r.created.front();
    EXPECT_EQ(lines(made, QTime(19, 0)), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ? AND resDate = ?", {kCourt3, failing}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ? AND resDate > ? AND QtyBooked = 1", {kCourt3, QDate(2025, 3, 31)}), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ? AND resDate > ? AND QtyBooked <> 1", {kCourt3, QDate(2025, 3, 31)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND ResDate = ? AND Status = 0", {made, failing}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1", {made}), 12);
    EXPECT_EQ(invoices(), 1);
}

// A date of the series that is full already: the series' question (320) is asked once, before
// the renewal's transaction; Yes puts that date on the waiting list, No leaves it off. Either way
// the other dates are booked, that date's contract row says not booked, and the inscription is
// renewed and invoiced.
TEST_P(ContractRenewalTest, TheSeriesQuestionIsAskedBeforeTheRenewal) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM ContractReserv");
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM Invoices");
        execSql(d(), "DELETE FROM ReservWaitList");
        asked_.clear();
        yes_ = yes;
        const int old = oldContract();
        rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
        const int atom = slot(QDate(2025, 4, 8), 4, 4);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliNum, CliType, ResID, resDate, StartTime, Status, QtyBooked, SubscrID) "
                     "VALUES (?, 77, 0, ?, ?, '19:00:00', ?, 4, 0)",
                {atom, kCourt3, QDate(2025, 4, 8), srBOOKED});

        const RenewalResult r = run();
        ASSERT_EQ(r.newInscriptions, 1);
        const int made = r.NewInscriptionID;
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].first, kMsgRenewalSeriesWaitingList);
        EXPECT_EQ(lines(made, QTime(19, 0)), 12);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND ResDate = ? AND Status = 0", {made, QDate(2025, 4, 8)}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE AtomID = ? AND CliNum = ?", {atom, kMember}), yes ? 1 : 0);
        EXPECT_EQ(invoices(), 1);
    }
}

// A date the member holds a line on already (booked by hand) keeps that line: no second line,
// and its contract row says booked with that line.
TEST_P(ContractRenewalTest, ADateTheMemberHoldsIsRecordedWithHisLine) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    const int atom = slot(QDate(2025, 4, 15), 4, 1);
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliNum, CliType, ResID, resDate, StartTime, Status, QtyBooked, SubscrID) "
                 "VALUES (?, ?, 0, ?, ?, '19:00:00', ?, 1, 0)",
            {atom, kMember, kCourt3, QDate(2025, 4, 15), srBOOKED});
    const int held = count("SELECT ID FROM ReservDetails WHERE AtomID = ?", {atom});

    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    const int made = r.NewInscriptionID;
    EXPECT_EQ(lines(made, QTime(19, 0)), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {atom}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1", {made}), 13);
    EXPECT_EQ(count("SELECT ResDetID FROM ContractReserv WHERE InscrID = ? AND ResDate = ? AND Status = 1", {made, QDate(2025, 4, 15)}), held);
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}), 1);
    EXPECT_EQ(invoices(), 1);
}

// An inscription that will not be renewed (a next one of the client and type already starts
// a day after the new start) is asked nothing about its slots, and nothing is booked.
TEST_P(ContractRenewalTest, AnInscriptionNotDueIsAskedNothing) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 30), 4);
    const int next = oldContract(QDate(2025, 4, 2));
    execSql(d(), "UPDATE Inscriptions SET ExpirDate = ? WHERE ID = ?", {QDate(2025, 12, 31), next});
    yes_ = true;
    const RenewalResult r = run();
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(r.newInscriptions, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ? AND Restarted = ?", {old, true}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(invoices(), 0);
}

// With bDonotRestartReserv the contract inscription is renewed, but its slots are not booked
// again and no invoice is made.
TEST_P(ContractRenewalTest, WithoutRebookingNothingIsBookedOrInvoiced) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    s.bDonotRestartReserv = true;
    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID <> ?", {old}), 0);
    EXPECT_EQ(invoices(), 0);
}

// More than 20 weekly slots (7 starts on Tuesday, Wednesday and Thursday): each booked again on
// its 13 dates of the new quarter.
TEST_P(ContractRenewalTest, MoreThanTwentyWeeklySlotsAreAllBooked) {
    const int old = oldContract();
    for (int day = 0; day < 3; ++day)
        for (int hour = 8; hour < 15; ++hour) rows(old, kCourt3, QDate(2025, 1, 7 + day), QTime(hour, 0), 1);
    const RenewalResult r = run();
    ASSERT_EQ(r.newInscriptions, 1);
    const int made = r.NewInscriptionID;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ?", {made}), 21 * 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1", {made}), 21 * 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ? AND StartTime = ?", {made, QTime(14, 0).toString("HH:mm:ss")}), 3 * 13);
    EXPECT_EQ(invoices(), 1);
}

// Two desks renewing the contracts at once: each inscription once, one set of lines and rows,
// one invoice each.
TEST_P(ContractRenewalTest, TwoDesksRenewOnce) {
    const int old = oldContract();
    rows(old, kCourt3, QDate(2025, 1, 7), QTime(19, 0), 13);
    QString failure[2];
    int made[2] = {};
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) { made[desk] = run(data).newInscriptions; });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(made[0] + made[1], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID <> ?", {old}), 13);
    EXPECT_EQ(count("SELECT MAX(QtyBooked) FROM Reservations"), 1);
    EXPECT_EQ(invoices(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 1);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(ContractRenewalTest);
