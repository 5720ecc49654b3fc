// Stop periods saved by each method, ended at the member's return and deleted: the inscription
// dates and the instalments they change, and that a delete gives back exactly what was taken.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_types.h"
#include "memberships/inscriptions.h"
#include "memberships/stop_periods.h"
#include "tests/support/test_db.h"

#include <QRandomGenerator>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

namespace mp = tbl::MonthlyPayments;

// Rounds to whole cents, so that an expected value written as a double compares exactly with the
// Money read from the database.
Money eur(double v) { return RoundToCents(v); }

constexpr int kMember = 4;

// Fixture for stops on member 4. The helpers write inscriptions and instalment rows straight to
// the tables, save() goes through SaveStopPeriod, and amounts(), endOf(), dueOf() and snapshot()
// read the result back. Many tests take a snapshot, save a stop, check worked amounts, delete the
// stop and expect the same snapshot again, to the cent and the day.
class StopMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Days) VALUES (4, 'Ann', 'Peeters', 0)");
        // Type 3 runs twelve periods and type 5 one. A fixed-price stop is refused on type 3 with
        // kMsgStopNeedsMonthInscription, so the fixed-price tests use type 5.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits) VALUES (3, 'Year', 1, 12, 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits) VALUES (5, 'Month', 1, 1, 0)");
    }

    // An inscription of member 4 from `start` to `end`, with `price` over the period.
    int inscription(const QDate& start, const QDate& end, double price = 1200, int type = 3, bool restarted = false) {
        // The price goes into both PriceInclVat and AmountInclVat2, because a fixed-price stop
        // changes both and a delete must give both back. MaxStop is not set and stays null, which
        // means no limit on shift days. The tests pass restarted as true where a renewal already
        // follows.
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = type;
        r.ClientID = kMember;
        r.StartDate = start;
        r.EndDate = end;
        r.ExpirDate = end.addDays(-14);
        r.StartPayDate = start;
        r.Status = kInscrActive;
        r.Restarted = restarted;
        r.PriceInclVat = eur(price);
        r.AmountInclVat2 = eur(price);
        r.VATPercent = 21;
        return insertInscription(*data_, r);
    }
    // A row of 100.00 (82.64 net, 17.36 VAT) due on `due`.
    int row(int ins, int period, const QDate& due, double amount = 100, double excl = 82.64, bool booked = false) {
        // The VAT is the difference of the two amounts, so net and VAT add up to the gross: 73.33
        // with 60.60 net gives 12.73. A booked row counts as fully paid; the stops in these tests
        // leave such rows alone.
        return insertRow(*data_, mp::TABLE,
                         {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, kMember}, {mp::PeriodVisit, period},
                          {mp::ActDate, due}, {mp::AmountInclVAT, amount}, {mp::AmountExclvat, excl},
                          {mp::AmountVAT, eur(amount - excl).toDouble()}, {mp::AmountPaid, booked ? amount : 0.0},
                          {mp::Booked, booked}, {mp::Name, "Year"}})
            .toInt();
    }
    // Twelve monthly rows from the first of `start`'s month.
    void monthlyRows(int ins, const QDate& start) {
        for (int m = 0; m < 12; ++m) row(ins, m + 1, start.addMonths(m));
    }

    // Saves with reason 1 and the settings in settings_. An open stop goes in with an invalid
    // until, and months has to be given for kStopXMonths and kStopShiftPay, which are refused
    // without it.
    StopPeriodSaveResult save(int method, const QDate& from, const QDate& until, bool open = false,
                              std::optional<int> months = std::nullopt, const QDate& today = QDate(2026, 2, 15)) {
        StopPeriodRequest r;
        r.member = kMember;
        r.reason = 1;
        r.method = method;
        r.from = from;
        r.until = until;
        r.onCheckin = open;
        r.months = months;
        r.today = today;
        return SaveStopPeriod(*data_, r, settings_);
    }

    // The stop amounts are optional because null and zero differ: null is a row from which no stop
    // holds anything, whether it was not reached or was given back in full, and a value is what a
    // stop has taken off.
    struct Amounts {
        Money incl, excl, vat;
        std::optional<Money> stopIncl, stopExcl, stopVat;
    };
    Amounts amounts(int rowId) {
        QSqlQuery q = execSql(d(), "SELECT AmountInclVAT, AmountExclvat, AmountVAT, StopIncl, StopExcl, StopVat FROM MonthlyPayments WHERE ID = ?",
                              {rowId});
        EXPECT_TRUE(q.next());
        const auto opt = [&](int i) { return q.value(i).isNull() ? std::nullopt : std::optional<Money>(Money::fromVariant(q.value(i))); };
        return {Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)), opt(3), opt(4), opt(5)};
    }
    QDate date(const char* sql, const QVariantList& params) { return scalar(d(), sql, params).toDate(); }
    QDate endOf(int ins) { return date("SELECT EndDate FROM Inscriptions WHERE ID = ?", {ins}); }
    QDate dueOf(int rowId) { return date("SELECT ActDate FROM MonthlyPayments WHERE ID = ?", {rowId}); }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Finds a row's ID by its due date alone, so it fits only tests where a single inscription has
    // a row on that date.
    int rowDue(const QDate& due) { return count("SELECT ID FROM MonthlyPayments WHERE ActDate = ?", {due}); }

    // Everything a stop may change, as text, to compare before and after.
    QString snapshot() {
        // Rows are ordered by ID so that equal data gives equal text, and amounts pass through
        // Money so that the engines print them alike. A stop's DateUntil, Booked, AmountPaid and
        // Restarted are not in it: a test that cares about those has to read them itself. The
        // stops enter only as the sum of their DaysForReduction, which is 0 with no stops left.
        QString out;
        QSqlQuery i = execSql(d(), "SELECT ID, StartDate, EndDate, ExpirDate, StartPayDate, PriceInclVat, AmountInclVat2, OrigPrice "
                                   "FROM Inscriptions ORDER BY ID");
        while (i.next())
            for (int c = 0; c < 8; ++c)
                out += (c >= 5 ? (i.value(c).isNull() ? QStringLiteral("-") : Money::fromVariant(i.value(c)).toString())
                               : i.value(c).toString()) + QLatin1Char(c == 7 ? '\n' : ' ');
        QSqlQuery r = execSql(d(), "SELECT ID, ActDate, AmountInclVAT, AmountExclvat, AmountVAT, StopIncl, StopExcl, StopVat, OldPrice, "
                                   "SPID FROM MonthlyPayments ORDER BY ID");
        while (r.next())
            for (int c = 0; c < 10; ++c)
                out += (c >= 2 && c <= 8 ? (r.value(c).isNull() ? QStringLiteral("-") : Money::fromVariant(r.value(c)).toString())
                                         : r.value(c).toString()) + QLatin1Char(c == 9 ? '\n' : ' ');
        out += QString::number(count("SELECT COALESCE(SUM(DaysForReduction), 0) FROM StopPeriods"));
        return out;
    }

    // SaveStopPeriod gets these; DeleteStopPeriod and the two ways to end a stop do not, so
    // undoing and settling cannot depend on what a test sets here. Tests change single fields
    // before they save.
    StopPeriodSettings settings_;
};

}  // namespace

VELDESK_INSTANTIATE_ENGINES(StopMethodsTest);

TEST_P(StopMethodsTest, ChecksRefuseBeforeAnythingIsWritten) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    // A stop from 1 to 10 March stands before the checks run, so that the two overlap cases have
    // something to meet. The snapshot is taken after it.
    ASSERT_EQ(save(kStopShift, QDate(2026, 3, 1), QDate(2026, 3, 10)).message, 0);
    const QString before = snapshot();
    struct Case {
        const char* name;
        int reason, method;
        QDate from, until;
        std::optional<int> months;
        int message;
    };
    // Overlap counts both end days: a stop that begins on 10 March meets the standing one on its
    // last day, and one from 20 February to 1 April encloses it. A missing number of months gives
    // the same message as a missing reason.
    const Case cases[] = {
        {"no reason", 0, kStopShift, QDate(2026, 5, 1), QDate(2026, 5, 5), {}, kMsgStopNoReason},
        {"no method", 1, -1, QDate(2026, 5, 1), QDate(2026, 5, 5), {}, kMsgStopNoMethod},
        {"x months without months", 1, kStopXMonths, QDate(2026, 5, 1), QDate(2026, 5, 5), {}, kMsgStopNoReason},
        {"shiftpay without months", 1, kStopShiftPay, QDate(2026, 5, 1), QDate(2026, 5, 5), {}, kMsgStopNoReason},
        {"fixed price on a year", 1, kStopFixedPrice, QDate(2026, 5, 1), QDate(2026, 5, 30), {}, kMsgStopNeedsMonthInscription},
        {"overlapping the stop in March", 1, kStopRecalc, QDate(2026, 3, 10), QDate(2026, 3, 20), {}, kMsgStopOverlaps},
        {"holding the stop in March", 1, kStopXMonths, QDate(2026, 2, 20), QDate(2026, 4, 1), 1, kMsgStopOverlaps},
        {"last day before the first", 1, kStopShift, QDate(2026, 5, 5), QDate(2026, 5, 1), {}, kMsgStopEndsBeforeStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopPeriodRequest r;
        r.member = kMember;
        r.reason = c.reason;
        r.method = c.method;
        r.from = c.from;
        r.until = c.until;
        r.months = c.months;
        r.today = QDate(2026, 2, 15);
        EXPECT_EQ(SaveStopPeriod(*data_, r, settings_).message, c.message);
        EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriods"), 1);
        EXPECT_EQ(snapshot(), before);
    }
    // An open stop runs on: a later stop overlaps it.
    execSql(d(), "DELETE FROM StopPeriods");
    ASSERT_EQ(save(kStopRecalc, QDate(2026, 6, 1), QDate(), true).message, 0);
    EXPECT_EQ(save(kStopShift, QDate(2026, 9, 1), QDate(2026, 9, 5)).message, kMsgStopOverlaps);
}

TEST_P(StopMethodsTest, ShiftExtendsTheInscriptionAndMovesItsFollowUpAndItsOpenRows) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    const int next = inscription(QDate(2027, 1, 1), QDate(2027, 12, 31));
    const int open = row(next, 1, QDate(2027, 1, 1));
    const int booked = row(next, 2, QDate(2027, 2, 1), 100, 82.64, true);
    const QString before = snapshot();
    // Both ends count: 1 to 10 March is 10 days. The year then ends on 10 January 2027, next runs
    // from 11 January 2027 to 10 January 2028, and next's open row goes from 1 to 11 January. Had
    // the follow-up stayed, the two would overlap by ten days.
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 3, 1), QDate(2026, 3, 10));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.days, 10);
    EXPECT_EQ(endOf(year), QDate(2027, 1, 10));
    EXPECT_EQ(date("SELECT ExpirDate FROM Inscriptions WHERE ID = ?", {year}), QDate(2026, 12, 17).addDays(10));
    EXPECT_EQ(date("SELECT StartDate FROM Inscriptions WHERE ID = ?", {next}), QDate(2027, 1, 11));
    EXPECT_EQ(date("SELECT StartPayDate FROM Inscriptions WHERE ID = ?", {next}), QDate(2027, 1, 11));
    EXPECT_EQ(endOf(next), QDate(2028, 1, 10));
    EXPECT_EQ(dueOf(open), QDate(2027, 1, 11));
    EXPECT_EQ(dueOf(booked), QDate(2027, 2, 1));  // a booked row never moves
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 4"), 1);

    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriodChanges"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 4"), 2);
    EXPECT_FALSE(DeleteStopPeriod(*data_, r.stopId));  // gone: nothing undone twice
}

// A follow-up that starts on the last day of its inscription, the day the stop begins: it moves
// once with its inscription and is not extended a second time as an inscription holding that day.
TEST_P(StopMethodsTest, AFollowUpStartingOnTheStopsFirstDayMovesOnce) {
    // 31 December belongs to both inscriptions. The stop of 10 days moves next from 31 December to
    // 10 January and its end from 30 December 2027 to 9 January 2028; handling it again as an
    // inscription that holds the first stopped day would give 19 January.
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    const int next = inscription(QDate(2026, 12, 31), QDate(2027, 12, 30));
    const QString before = snapshot();
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 12, 31), QDate(2027, 1, 9));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(endOf(year), QDate(2027, 1, 10));
    EXPECT_EQ(date("SELECT StartDate FROM Inscriptions WHERE ID = ?", {next}), QDate(2027, 1, 10));
    EXPECT_EQ(endOf(next), QDate(2028, 1, 9));
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(StopMethodsTest, TheStopAllowanceCutsAShiftStop) {
    struct Case {
        const char* name;
        int used;       // days of an earlier stop in the inscription
        int asked;
        int days;       // recorded
        int notice;
    };
    // MaxStop is 30. With 10 days used, 40 asked are cut to 20 with a notice; 20 asked fit exactly
    // and give no notice; with 30 used, nothing is left and no stop is made.
    const Case cases[] = {
        {"cut to what is left", 10, 40, 20, kMsgStopShortened},
        {"reaching the allowance exactly", 10, 20, 20, 0},
        {"used up", 30, 5, 0, kMsgStopAllowanceUsedUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the stops, the inscription and the log entry of the
        // case before are removed first; the counts below depend on it.
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM EditAccess");
        const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
        execSql(d(), "UPDATE Inscriptions SET MaxStop = 30 WHERE ID = ?", {year});
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (4, ?, ?, 1, false)",
                {QDate(2026, 2, 1), QDate(2026, 2, 1).addDays(c.used - 1)});
        const QDate from(2026, 4, 1);
        const StopPeriodSaveResult r = save(kStopShift, from, from.addDays(c.asked - 1));
        // A stop cut down or dropped for the allowance is no refusal: message stays 0 and notice
        // tells what happened, so a caller has to look at days or notice to know that nothing was
        // saved.
        EXPECT_EQ(r.message, 0);
        EXPECT_EQ(r.notice, c.notice);
        EXPECT_EQ(r.days, c.days);
        EXPECT_EQ(endOf(year), QDate(2026, 12, 31).addDays(c.days));
        if (c.days > 0) EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {r.stopId}), from.addDays(c.days - 1));
        EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriods"), c.days > 0 ? 2 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), c.days > 0 ? 1 : 0);  // no stop is logged that was not made
    }
}

TEST_P(StopMethodsTest, CountryThirteenExtendsOnlyTheFirstInscription) {
    const int first = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int second = inscription(QDate(2026, 2, 1), QDate(2026, 7, 31));
    // Both inscriptions hold 1 March. With country code 13 the first one gets the ten days and the
    // second keeps 31 July. The delete is not given the country code, so it must go by what the
    // save left in the database; shortening whatever holds the stop would take ten days from the
    // second one as well.
    settings_.countryCode = 13;
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 3, 1), QDate(2026, 3, 10));
    EXPECT_EQ(endOf(first), QDate(2027, 1, 10));
    EXPECT_EQ(endOf(second), QDate(2026, 7, 31));
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));  // shortens only what was extended
    EXPECT_EQ(endOf(first), QDate(2026, 12, 31));
    EXPECT_EQ(endOf(second), QDate(2026, 7, 31));
}

TEST_P(StopMethodsTest, RecalcTakesTheValueOfTheStoppedDaysOffTheRows) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    const QString before = snapshot();
    const int march = rowDue(QDate(2026, 3, 1)), april = rowDue(QDate(2026, 4, 1)), may = rowDue(QDate(2026, 5, 1));
    // Both end days count, so the stop runs to 9 April. The year costs 1200.00 over 365 days: 1200
    // x 40 / 365 = 131.51. March gives its whole 100.00 and April the remaining 31.51, which
    // leaves 68.49 there, split as 56.60 net and 11.89 VAT. May is not reached, so its stop
    // amounts stay null.
    const StopPeriodSaveResult r = save(kStopRecalc, QDate(2026, 3, 1), QDate(2026, 3, 1).addDays(39));  // 40 days: 131.51
    ASSERT_EQ(r.message, 0);
    const Amounts m = amounts(march), a = amounts(april), n = amounts(may);
    EXPECT_EQ(m.incl, Money());
    EXPECT_EQ(m.excl, Money());
    EXPECT_EQ(m.vat, Money());
    EXPECT_EQ(m.stopIncl, eur(100));
    EXPECT_EQ(m.stopExcl, eur(82.64));
    EXPECT_EQ(m.stopVat, eur(17.36));
    EXPECT_EQ(a.stopIncl, eur(31.51));
    EXPECT_EQ(a.stopExcl, eur(26.04));
    EXPECT_EQ(a.stopVat, eur(5.47));
    EXPECT_EQ(a.incl, eur(68.49));
    EXPECT_EQ(a.excl, eur(56.60));
    EXPECT_EQ(a.vat, eur(11.89));
    EXPECT_EQ(n.incl, eur(100));
    EXPECT_FALSE(n.stopIncl.has_value());
    // LastNotPay is the due date of the last row the stop took something from, here April's, and
    // not the stop's own last day of 9 April.
    EXPECT_EQ(date("SELECT LastNotPay FROM StopPeriods WHERE ID = ?", {r.stopId}), QDate(2026, 4, 1));
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(snapshot(), before);

    // A row paid while the stop stood keeps what was paid: the delete gives back only the others.
    const StopPeriodSaveResult again = save(kStopRecalc, QDate(2026, 3, 1), QDate(2026, 3, 1).addDays(39));
    // April is paid at its reduced 68.49. Raising it to 100.00 again with the delete would leave
    // 31.51 open on a row that was already settled.
    execSql(d(), "UPDATE MonthlyPayments SET AmountPaid = 68.49, Booked = true WHERE ID = ?", {april});
    ASSERT_TRUE(DeleteStopPeriod(*data_, again.stopId));
    EXPECT_EQ(amounts(april).incl, eur(68.49));
    EXPECT_EQ(amounts(march).incl, eur(100));
}

TEST_P(StopMethodsTest, XMonthsWaivesEachInscriptionsNextRowsAndShiftPayMovesThemByMonths) {
    const int a = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int b = inscription(QDate(2026, 1, 1), QDate(2026, 6, 30));
    const int paid = row(a, 1, QDate(2026, 3, 1), 100, 82.64, true);
    const int a1 = row(a, 2, QDate(2026, 4, 1)), a2 = row(a, 3, QDate(2026, 5, 1)), a3 = row(a, 4, QDate(2026, 6, 1));
    const int b1 = row(b, 1, QDate(2026, 3, 1)), b2 = row(b, 2, QDate(2026, 4, 1)), b3 = row(b, 3, QDate(2026, 5, 1));
    const QString before = snapshot();
    // The two months count rows and not calendar days, and for each inscription on its own. In a
    // the booked row of March is passed over, so April and May are waived; in b it is March and
    // April. The stop itself ends on 31 March already.
    const StopPeriodSaveResult x = save(kStopXMonths, QDate(2026, 3, 1), QDate(2026, 3, 31), false, 2);
    for (int id : {a1, a2, b1, b2}) EXPECT_EQ(amounts(id).incl, Money()) << id;
    for (int id : {paid, a3, b3}) EXPECT_EQ(amounts(id).incl, eur(100)) << id;
    ASSERT_TRUE(DeleteStopPeriod(*data_, x.stopId));
    EXPECT_EQ(snapshot(), before);

    // A due date of 31 January tests the short month: one month on gives 28 February. Going back a
    // month from there would give 28 January, so the delete needs the date from before the stop;
    // the snapshot taken here holds 31 January.
    execSql(d(), "UPDATE MonthlyPayments SET ActDate = ? WHERE ID = ?", {QDate(2026, 1, 31), a1});
    const QString shifted = snapshot();
    const StopPeriodSaveResult s = save(kStopShiftPay, QDate(2026, 1, 20), QDate(2026, 1, 29), false, 1);
    EXPECT_EQ(dueOf(a1), QDate(2026, 2, 28));
    EXPECT_EQ(dueOf(paid), QDate(2026, 3, 1));  // booked
    EXPECT_EQ(dueOf(b3), QDate(2026, 6, 1));
    EXPECT_EQ(endOf(a), QDate(2027, 1, 10));    // and extended by its ten days
    const int later = row(a, 9, QDate(2026, 3, 1));  // made after the stop: it never moved
    ASSERT_TRUE(DeleteStopPeriod(*data_, s.stopId));
    EXPECT_EQ(dueOf(later), QDate(2026, 3, 1));
    execSql(d(), "DELETE FROM MonthlyPayments WHERE ID = ?", {later});
    EXPECT_EQ(snapshot(), shifted);
}

TEST_P(StopMethodsTest, EndingAnOpenStopSettlesItOnce) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    const int next = inscription(QDate(2027, 1, 1), QDate(2027, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    // A shift stop open from 1 March: nothing moves until the check-in on 11 March.
    const StopPeriodSaveResult shift = save(kStopShift, QDate(2026, 3, 1), QDate(), true);
    EXPECT_EQ(endOf(year), QDate(2026, 12, 31));
    EXPECT_TRUE(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {shift.stopId}).isNull());
    // The member is back on 11 March, so the last stopped day is 10 March and the year gains 10
    // days. The second check-in below finds no waiting stop, returns false and adds nothing.
    ASSERT_TRUE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 3, 11)));
    EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {shift.stopId}), QDate(2026, 3, 10));
    EXPECT_EQ(endOf(year), QDate(2027, 1, 10));
    EXPECT_EQ(endOf(next), QDate(2027, 12, 31));  // the follow-up does not move
    EXPECT_FALSE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 3, 12)));
    EXPECT_EQ(endOf(year), QDate(2027, 1, 10));
    ASSERT_TRUE(DeleteStopPeriod(*data_, shift.stopId));
    EXPECT_EQ(endOf(year), QDate(2026, 12, 31));

    // A recalc stop open from 1 March waives every open row; the check-in on 11 April settles 134.80.
    const QString before = snapshot();
    const StopPeriodSaveResult recalc = save(kStopRecalc, QDate(2026, 3, 1), QDate(), true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE AmountInclVAT = 0"), 10);
    // The check-in fixes the length at 41 days, worth 134.80. March stays waived, April gives
    // 34.80 and keeps 65.20, and May gets its full amount back. May's stop amounts return to null,
    // so the row looks as if no stop had touched it.
    ASSERT_TRUE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 4, 11)));
    const int march = rowDue(QDate(2026, 3, 1)), april = rowDue(QDate(2026, 4, 1)), may = rowDue(QDate(2026, 5, 1));
    EXPECT_EQ(amounts(march).incl, Money());
    const Amounts a = amounts(april);
    EXPECT_EQ(a.incl, eur(65.20));
    EXPECT_EQ(a.excl, eur(53.88));
    EXPECT_EQ(a.vat, eur(11.32));
    const Amounts m = amounts(may);
    EXPECT_EQ(m.incl, eur(100));
    EXPECT_EQ(m.excl, eur(82.64));
    EXPECT_EQ(m.vat, eur(17.36));
    EXPECT_FALSE(m.stopIncl.has_value());
    ASSERT_TRUE(DeleteStopPeriod(*data_, recalc.stopId));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(StopMethodsTest, EndingAStopEarlyTakesBackTheDaysItNoLongerCovers) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    const int next = inscription(QDate(2027, 1, 1), QDate(2027, 12, 31));
    const int open = row(next, 1, QDate(2027, 1, 1));
    const QString before = snapshot();
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 6, 1), QDate(2026, 6, 30));
    EXPECT_EQ(endOf(year), QDate(2027, 1, 30));
    // The save added 30 days. Ending on 10 June leaves 1 to 9 June, 9 days, so 21 are taken back:
    // 30 January becomes 9 January. The save had also moved the follow-up and its open row to 31
    // January, so they come back too, to 10 January, and stay joined to the year.
    ASSERT_TRUE(EndActiveStopPeriod(*data_, kMember, QDate(2026, 6, 10)));
    EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {r.stopId}), QDate(2026, 6, 9));
    EXPECT_EQ(endOf(year), QDate(2027, 1, 9));  // 21 days back: in step with the 9 days recorded
    EXPECT_EQ(date("SELECT StartDate FROM Inscriptions WHERE ID = ?", {next}), QDate(2027, 1, 10));
    EXPECT_EQ(dueOf(open), QDate(2027, 1, 10));
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(StopMethodsTest, FixedPriceChargesAMonthPerThirtyCollectedDays) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    const int first = row(month, 1, QDate(2026, 2, 1));
    const QString before = snapshot();
    // 1 February to 2 March is 28 + 2 = 30 days, one full month at the stop price. The row goes
    // from 100.00 to 15.00, which is 12.40 net and 2.60 VAT, keeps 100.00 in OldPrice and carries
    // the stop's ID in SPID. The inscription's two price fields follow to 15.00. No day is left
    // over to collect.
    const StopPeriodSaveResult r = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));  // 30 days
    ASSERT_EQ(r.message, 0);
    const Amounts a = amounts(first);
    EXPECT_EQ(a.incl, eur(15));
    EXPECT_EQ(a.excl, eur(12.40));
    EXPECT_EQ(a.vat, eur(2.60));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT OldPrice FROM MonthlyPayments WHERE ID = ?", {first})), eur(100));
    EXPECT_EQ(count("SELECT SPID FROM MonthlyPayments WHERE ID = ?", {first}), r.stopId);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {month})), eur(15));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVat2 FROM Inscriptions WHERE ID = ?", {month})), eur(15));
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {r.stopId}), 0);
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    const Amounts back = amounts(first);
    EXPECT_EQ(back.incl, eur(100));
    EXPECT_EQ(back.excl, eur(82.64));
    EXPECT_EQ(back.vat, eur(17.36));
    EXPECT_EQ(snapshot(), before);

    // A booked row keeps the stop price when the stop goes.
    const StopPeriodSaveResult again = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));
    // Once booked, the 15.00 is settled. The delete leaves the row, and the inscription's price
    // with it, although the stop itself goes.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = true, AmountPaid = 15 WHERE ID = ?", {first});
    ASSERT_TRUE(DeleteStopPeriod(*data_, again.stopId));
    EXPECT_EQ(amounts(first).incl, eur(15));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVat FROM Inscriptions WHERE ID = ?", {month})), eur(15));
}

TEST_P(StopMethodsTest, FixedPriceDaysCollectAcrossStopsUnderTheYearlyCap) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    const int first = row(month, 1, QDate(2026, 2, 1));
    // Twenty days do not make a month of thirty, so nothing is charged and the 20 are kept in
    // DaysForReduction for a later stop.
    const StopPeriodSaveResult a = save(kStopFixedPrice, QDate(2026, 3, 1), QDate(2026, 3, 20));  // 20 days
    EXPECT_EQ(amounts(first).incl, eur(100));
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {a.stopId}), 20);
    // 20 + 15 = 35 days: thirty are charged as one month and 5 remain. The rest is held by the
    // newer stop and the older one drops to 0, so the sum over both is what is still to be
    // charged.
    const StopPeriodSaveResult b = save(kStopFixedPrice, QDate(2026, 4, 1), QDate(2026, 4, 15));  // 15 more
    EXPECT_EQ(amounts(first).incl, eur(15));
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {a.stopId}), 0);
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {b.stopId}), 5);
    ASSERT_TRUE(DeleteStopPeriod(*data_, b.stopId));  // gives the first stop its days back
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {a.stopId}), 20);
    EXPECT_EQ(amounts(first).incl, eur(100));

    // The cap applies to the year's stops together. The stop in January has used 30 of the 40
    // days, so of the 20 in May 10 count; that is below thirty and the row keeps 100.00. The stop
    // from the first part is deleted so that its days do not count.
    settings_.maxStopDaysPerYear = 40;
    execSql(d(), "DELETE FROM StopPeriods");
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (4, ?, ?, 0, false)",
            {QDate(2026, 1, 1), QDate(2026, 1, 30)});
    const StopPeriodSaveResult c = save(kStopFixedPrice, QDate(2026, 5, 1), QDate(2026, 5, 20));
    EXPECT_EQ(count("SELECT DaysForReduction FROM StopPeriods WHERE ID = ?", {c.stopId}), 10);
    EXPECT_EQ(amounts(first).incl, eur(100));
}

TEST_P(StopMethodsTest, AnyStopSavedEndedAndDeletedLeavesRowsAndInscriptionsAsTheyWere) {
    settings_.stopperPrice = eur(15);
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    const int next = inscription(QDate(2027, 1, 1), QDate(2027, 12, 31), 1100);
    monthlyRows(year, QDate(2026, 1, 1));
    monthlyRows(next, QDate(2027, 1, 1));
    row(year, 13, QDate(2026, 12, 15), 73.33, 60.60);
    row(year, 14, QDate(2026, 12, 20), 100, 82.64, true);
    const QString before = snapshot();
    // A fixed seed for each engine makes a failing round repeatable, and the trace below names its
    // dates and method.
    QRandomGenerator rng(GetParam() == Engine::SQLite ? 3901 : 3902);
    for (int round = 0; round < 60; ++round) {
        const int method = rng.bounded(0, 5);
        if (method == kStopFixedPrice) continue;  // needs a one-month type: its own test
        const QDate from = QDate(2026, 1, 1).addDays(rng.bounded(0, 360));
        const QDate until = from.addDays(rng.bounded(0, 75));
        const bool open = method <= kStopRecalc && rng.bounded(0, 3) == 0;
        const int months = rng.bounded(0, 4);
        SCOPED_TRACE(QStringLiteral("round %1: method %2 %3..%4 open %5 months %6")
                         .arg(round).arg(method).arg(from.toString(Qt::ISODate), until.toString(Qt::ISODate)).arg(open).arg(months)
                         .toStdString());
        const StopPeriodSaveResult r = save(method, from, until, open, months, from);
        ASSERT_EQ(r.message, 0);
        ASSERT_GT(r.stopId, 0);
        const int endOn = rng.bounded(0, 3);  // 0 left as it is, 1 check-in, 2 ended from the label
        // The day runs from the stop's first day to 39 days later, so it can fall on the first day
        // or after a closed stop has ended. Whether there is still a stop to end depends on the
        // draw, so the results of the two calls are not checked; the delete still has to find the
        // stop.
        const QDate day = from.addDays(rng.bounded(0, 40));
        if (endOn == 1) EndStopPeriodAtCheckin(*data_, kMember, day);
        if (endOn == 2) EndActiveStopPeriod(*data_, kMember, day);
        ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
        // An assertion and not an expectation, since nothing is rebuilt between rounds: the next
        // one starts from this state and would repeat the first failure.
        ASSERT_EQ(snapshot(), before);
    }
}

TEST_P(StopMethodsTest, AFailureMidSaveOrMidEndLeavesNothing) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31), 1200, 3, true);
    inscription(QDate(2027, 1, 1), QDate(2027, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    const QString before = snapshot();
    // The observer is set through a free function and not on the fixture, so it must be cleared
    // even when an assertion leaves the test early; otherwise it could still throw in later work.
    struct Failing {
        ~Failing() { setStatementObserver({}); }
    } restore;
    // Throws on the second matching statement and not the first: by then one change has been let
    // through, so the checks show that work already begun is rolled back. The counter sits in a
    // shared_ptr because the observer outlives this call.
    const auto failOnSecond = [](const char* text) {
        auto seen = std::make_shared<int>(0);
        setStatementObserver([seen, text](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.contains(QLatin1String(text)) && ++*seen == 2) throw std::runtime_error("disk gone");
        });
    };
    failOnSecond("INSERT INTO StopPeriodChanges");
    EXPECT_ANY_THROW(save(kStopRecalc, QDate(2026, 3, 1), QDate(2026, 4, 9)));
    setStatementObserver({});
    EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriods"), 0);
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(save(kStopRecalc, QDate(2026, 3, 1), QDate(), true).message, 0);
    const QString open = snapshot();
    failOnSecond("INSERT INTO StopPeriodChanges");
    EXPECT_ANY_THROW(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 4, 11)));
    setStatementObserver({});
    EXPECT_EQ(snapshot(), open);
    EXPECT_TRUE(scalar(d(), "SELECT OnCheckin FROM StopPeriods").toBool());  // still waits: the end is not lost
    EXPECT_TRUE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 4, 11)));
}

TEST_P(StopMethodsTest, TwoDesksEndOneOpenStopOnceAndKeepTheAllowanceBetweenThem) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    execSql(d(), "UPDATE Inscriptions SET MaxStop = 30 WHERE ID = ?", {year});
    ASSERT_EQ(save(kStopShift, QDate(2026, 3, 1), QDate(), true).message, 0);
    QString failures[2];
    std::atomic<int> ended{0};
    // Both desks may find the stop open at the same moment. One must win: ended is 1, and the year
    // gains 10 days, not 20.
    runOnDesks(db(), 2, failures, [&](TData& desk, int) {
        if (EndStopPeriodAtCheckin(desk, kMember, QDate(2026, 3, 11))) ++ended;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(ended.load(), 1);
    EXPECT_EQ(endOf(year), QDate(2027, 1, 10));  // extended once

    // 10 used: two desks each enter a 15-day stop; the allowance of 30 lets 20 through in all.
    std::atomic<int> days{0};
    runOnDesks(db(), 2, failures, [&](TData& desk, int n) {
        StopPeriodRequest r;
        r.member = kMember;
        r.reason = 1;
        r.method = kStopShift;
        // The two stops lie in May and July so that neither is refused as an overlap and the
        // allowance alone decides. 15 + 15 are asked with 20 left, so one desk gets 15 and the
        // other 5; which one is left to chance, hence the check on the sum. With the first 10 the
        // year gains 30 days.
        r.from = n == 0 ? QDate(2026, 5, 1) : QDate(2026, 7, 1);
        r.until = r.from.addDays(14);
        r.today = QDate(2026, 2, 15);
        days += SaveStopPeriod(desk, r, StopPeriodSettings{}).days;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(days.load(), 20);
    EXPECT_EQ(endOf(year), QDate(2027, 1, 30));
}

TEST_P(StopMethodsTest, AShiftStopCancelsTheBookingsFromTodayToItsLastDayWithTheirVisitsBack) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 5 WHERE ID = ?", {year});
    execSql(d(), "INSERT INTO Resourses (ID, Name, CancelPeriod, VatPercent) VALUES (6, 'Court 1', 30, 21)");
    const QDate today(2026, 3, 5);
    std::map<QDate, int> lines;
    // Four days around two limits: 3 March lies in the stop but before today, 5 March is today, 10
    // March is the last stopped day and 11 March the day after. Each booking has BorrVisits 1, so
    // the two cancelled ones take VisitsDone from 5 to 3.
    for (const QDate day : {QDate(2026, 3, 3), today, QDate(2026, 3, 10), QDate(2026, 3, 11)}) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (6, ?, '10:00:00', '11:00:00', 4, 1, 0)", {day});
        const int atom = count("SELECT MAX(ID) FROM Reservations");
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, SubscrID, "
                     "InscrType, BorrVisits) VALUES (?, 6, ?, '10:00:00', 0, 4, 1, ?, ?, 0, 1)",
                {atom, day, srRESERVED, year});
        lines[day] = count("SELECT MAX(ID) FROM ReservDetails");
    }
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 3, 1), QDate(2026, 3, 10), false, {}, today);
    EXPECT_EQ(r.bookingsCancelled, 2);
    const auto status = [&](const QDate& day) { return count("SELECT Status FROM ReservDetails WHERE ID = ?", {lines[day]}); };
    EXPECT_EQ(status(QDate(2026, 3, 3)), srRESERVED);   // before today
    EXPECT_EQ(status(today), srCANCELED);
    EXPECT_EQ(status(QDate(2026, 3, 10)), srCANCELED);  // the last stopped day
    EXPECT_EQ(status(QDate(2026, 3, 11)), srRESERVED);  // after the stop
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {year}), 3);
    // An open stop cancels nothing when saved.
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    save(kStopShift, QDate(2026, 3, 11), QDate(), true, {}, today);
    EXPECT_EQ(status(QDate(2026, 3, 11)), srRESERVED);
}

TEST_P(StopMethodsTest, FixedPriceOnAPaidFirstRowRenewsTheInscriptionAndChargesTheNewOne) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    execSql(d(), "UPDATE Inscriptions SET PaymentPeriods = 1 WHERE ID = ?", {month});
    // The only row is booked and so cannot take the stop price. The stop then renews the
    // inscription and charges one row of the renewal; the paid 100.00 stays.
    const int paid = row(month, 1, QDate(2026, 2, 1), 100, 82.64, true);
    const StopPeriodSaveResult r = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(amounts(paid).incl, eur(100));
    const int renewed = count("SELECT MAX(ID) FROM Inscriptions WHERE ClientID = 4");
    ASSERT_NE(renewed, month);
    const int charged = count("SELECT COUNT(*) FROM MonthlyPayments WHERE SPID = ? AND OrderNoSubscrID = ?", {r.stopId, renewed});
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVAT FROM MonthlyPayments WHERE SPID = ?", {r.stopId})), eur(15));
}

TEST_P(StopMethodsTest, FixedPriceStopsSavedAndDeletedInAnyOrderLeaveTheRowsAsTheyWere) {
    settings_.stopperPrice = eur(15);
    settings_.maxStopDaysPerYear = 250;
    // Six months, each renewed into the next, each with its one period row; a stop that needs a
    // seventh month renews the last one.
    for (int m = 0; m < 6; ++m) {
        // February to July 2026, each ending the day before the next begins. The first five are
        // marked as renewed and July is not, so a new renewal follows July. The amounts alternate
        // so that a row given another row's price by the undoing would show.
        const QDate start = QDate(2026, 2, 1).addMonths(m);
        const int id = inscription(start, start.addMonths(1).addDays(-1), 100, 5, m < 5);
        execSql(d(), "UPDATE Inscriptions SET PaymentPeriods = 1 WHERE ID = ?", {id});
        row(id, 1, start, m % 2 ? 73.33 : 100, m % 2 ? 60.60 : 82.64);
    }
    int renewals = 0;
    const QString before = snapshot();
    QRandomGenerator rng(GetParam() == Engine::SQLite ? 3911 : 3912);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> stops;
        QDate from(2026, 2, 1);
        for (int k = 0; k < 4; ++k) {
            // Stops last 6 to 75 days, and the next one begins 1 to 5 days after the last, so they
            // do not overlap. Four of them can exceed the yearly cap of 250 days and can need more
            // than the six months there are.
            const QDate until = from.addDays(rng.bounded(5, 75));
            const StopPeriodSaveResult r = save(kStopFixedPrice, from, until);
            ASSERT_EQ(r.message, 0);
            stops.push_back(r.stopId);
            from = until.addDays(1 + rng.bounded(0, 5));
        }
        // Guards the test itself: a round in which nothing was charged would pass the comparison
        // without proving anything.
        ASSERT_GT(count("SELECT COUNT(*) FROM MonthlyPayments WHERE SPID > 0"), 0);
        if (count("SELECT COUNT(*) FROM Inscriptions") > 6) ++renewals;
        while (!stops.empty()) {
            // Deleted in a random order, so a stop can go while a later one still builds on the
            // days it collected or the months it charged. Whatever the order, the rows must come
            // back to their first amounts.
            const auto at = stops.begin() + rng.bounded(0, int(stops.size()));
            ASSERT_TRUE(DeleteStopPeriod(*data_, *at));
            stops.erase(at);
        }
        ASSERT_EQ(snapshot(), before);
        ASSERT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 6);  // every renewal went with its stop
        ASSERT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE Restarted = true"), 5);
    }
    EXPECT_GT(renewals, 0);  // the rounds did renew
}

// The renewal a fixed-price stop made goes with the stop while nothing has happened on it; once
// it has been used it stays, the old inscription stays renewed, and the delete says which one.
TEST_P(StopMethodsTest, DeletingAFixedPriceStopTakesAwayTheRenewalItMadeWhileUntouched) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    execSql(d(), "UPDATE Inscriptions SET PaymentPeriods = 1 WHERE ID = ?", {month});
    row(month, 1, QDate(2026, 2, 1), 100, 82.64, true);
    const QString before = snapshot();
    const auto restarted = [&] { return scalar(d(), "SELECT Restarted FROM Inscriptions WHERE ID = ?", {month}).toBool(); };
    struct Case {
        const char* name;
        const char* touch;  // run on the renewal (its ID bound), or none
        bool kept;
    };
    // The three touches are a payment, a visit and a booking. After one of them, deleting the
    // renewal would take away something that happened, so it stays.
    const Case cases[] = {
        {"untouched", nullptr, false},
        {"its row booked", "UPDATE MonthlyPayments SET Booked = true, AmountPaid = 15 WHERE OrderNoSubscrID = ?", true},
        {"a visit on it", "INSERT INTO Visits (ClientID, SubscrID, VisitDate, Status) VALUES (4, ?, '2026-03-02', 1)", true},
        {"a booking on it", "INSERT INTO ReservDetails (ResID, resDate, CliType, CliNum, QtyBooked, Status, SubscrID) "
                            "VALUES (1, '2026-03-03', 0, 4, 1, 0, ?)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StopPeriodSaveResult r = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));
        ASSERT_EQ(r.message, 0);
        const int renewed = count("SELECT MAX(ID) FROM Inscriptions WHERE ClientID = 4");
        ASSERT_NE(renewed, month);
        ASSERT_TRUE(restarted());
        if (c.touch) execSql(d(), c.touch, {renewed});
        const StopPeriodDeleteResult gone = DeleteStopPeriod(*data_, r.stopId);
        ASSERT_TRUE(gone);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ?", {renewed}), c.kept ? 1 : 0);
        EXPECT_EQ(restarted(), c.kept);
        // The delete itself succeeds either way. When the renewal is kept, notice and
        // keptInscription tell the caller which one is left over.
        EXPECT_EQ(gone.notice, c.kept ? kMsgStopRenewalKept : 0);
        EXPECT_EQ(gone.keptInscription, c.kept ? renewed : 0);
        if (!c.kept) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {renewed}), 0);
            EXPECT_EQ(snapshot(), before);
        }
        // Back to the one paid month for the next case.
        for (const char* t : {"Visits", "ReservDetails"}) execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        // A kept renewal and its rows would still be there in the next case, and the mark left on
        // the month would make it look renewed already, so rows, inscription and mark are all set
        // back.
        execSql(d(), "DELETE FROM MonthlyPayments WHERE OrderNoSubscrID <> ?", {month});
        execSql(d(), "DELETE FROM Inscriptions WHERE ID <> ?", {month});
        execSql(d(), "UPDATE Inscriptions SET Restarted = false WHERE ID = ?", {month});
    }
}

// The stop price renews only an ordinary inscription: a contract one is left as it is, and the
// charge ends there with nothing charged.
TEST_P(StopMethodsTest, TheStopPriceNeverRenewsAContractInscription) {
    settings_.stopperPrice = eur(15);
    execSql(d(), "UPDATE InscrTypes SET Contract = true WHERE ID = 5");
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    execSql(d(), "UPDATE Inscriptions SET PaymentPeriods = 1 WHERE ID = ?", {month});
    // With its row paid the month could be charged only through a renewal, which a contract type
    // does not get. The save still reports no message, but no row carries a stop's ID.
    row(month, 1, QDate(2026, 2, 1), 100, 82.64, true);
    const StopPeriodSaveResult r = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 1);
    EXPECT_FALSE(scalar(d(), "SELECT Restarted FROM Inscriptions WHERE ID = ?", {month}).toBool());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE SPID > 0"), 0);
}

// A row of nothing takes the stop price split by the inscription's VAT rate, and gets its
// nothing back with the delete.
TEST_P(StopMethodsTest, AStopPriceOnARowOfNothingSplitsByTheVatRate) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 0, 5);
    const int first = row(month, 1, QDate(2026, 2, 1), 0, 0);
    const QString before = snapshot();
    // A row of 0.00 gives no ratio of net to gross to go by. The 21 percent of the inscription
    // does: 15.00 / 1.21 = 12.40 net, and 2.60 is left as VAT.
    const StopPeriodSaveResult r = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 3, 2));
    ASSERT_EQ(r.message, 0);
    const Amounts a = amounts(first);
    EXPECT_EQ(a.incl, eur(15));
    EXPECT_EQ(a.excl, eur(12.40));
    EXPECT_EQ(a.vat, eur(2.60));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT OldPrice FROM MonthlyPayments WHERE ID = ?", {first})), Money());
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(snapshot(), before);
}

// An empty MaxStop sets no limit; 0 allows no shift day at all. An inscription saved with the
// allowance left empty keeps it empty.
TEST_P(StopMethodsTest, AnEmptyAllowanceSetsNoLimitAndZeroAllowsNoDay) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_TRUE(scalar(d(), "SELECT MaxStop FROM Inscriptions WHERE ID = ?", {year}).isNull());
    struct Case {
        const char* name;
        QVariant maxStop;
        int days;
        int notice;
    };
    // The empty value is a null of type int, bound as NULL. Ten days are asked in each case: no
    // limit gives 10, zero gives none and no stop, five gives 5 with a notice that the stop was
    // shortened.
    const Case cases[] = {
        {"empty", QVariant(QMetaType(QMetaType::Int)), 10, 0},
        {"zero", 0, 0, kMsgStopAllowanceUsedUp},
        {"five", 5, 5, kMsgStopShortened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "UPDATE Inscriptions SET MaxStop = ?, EndDate = ? WHERE ID = ?", {c.maxStop, QDate(2026, 12, 31), year});
        const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 4, 1), QDate(2026, 4, 10));
        EXPECT_EQ(r.message, 0);
        EXPECT_EQ(r.days, c.days);
        EXPECT_EQ(r.notice, c.notice);
        EXPECT_EQ(endOf(year), QDate(2026, 12, 31).addDays(c.days));
        EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriods"), c.days > 0 ? 1 : 0);
    }
}

// A shift stop open until the check-in keeps to the allowance too: the end extends by what is
// left of it, the record keeps the real last day, and the delete takes back what was extended.
TEST_P(StopMethodsTest, AnOpenShiftStopEndedAtTheCheckinExtendsOnlyWhatTheAllowanceLeaves) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    execSql(d(), "UPDATE Inscriptions SET MaxStop = 30 WHERE ID = ?", {year});
    ASSERT_EQ(save(kStopShift, QDate(2026, 2, 1), QDate(2026, 2, 10)).days, 10);
    const QString before = snapshot();
    const StopPeriodSaveResult open = save(kStopShift, QDate(2026, 5, 1), QDate(), true);
    ASSERT_EQ(open.message, 0);
    // 1 May to 30 June is 31 + 30 = 61 days, and the stop in February used 10 of the 30. The year
    // gains 20 more and ends on 30 January 2027. DateUntil keeps 30 June, so the length of the
    // stop no longer equals the days it added; a delete that subtracted the length would take 61
    // and not 20.
    ASSERT_TRUE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 7, 1)));  // 61 days stopped
    EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {open.stopId}), QDate(2026, 6, 30));
    EXPECT_EQ(endOf(year), QDate(2026, 12, 31).addDays(30));  // 10 + 20: the allowance
    ASSERT_TRUE(DeleteStopPeriod(*data_, open.stopId));
    EXPECT_EQ(snapshot(), before);
}

// A renewal made after the extension starts the day after the extended end: the delete moves it
// back with its inscription (its open rows too), so that no gap opens between them.
TEST_P(StopMethodsTest, DeletingAShiftStopMovesBackARenewalMadeSince) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const StopPeriodSaveResult r = save(kStopShift, QDate(2026, 6, 1), QDate(2026, 6, 10));
    ASSERT_EQ(endOf(year), QDate(2027, 1, 10));
    execSql(d(), "UPDATE Inscriptions SET Restarted = true WHERE ID = ?", {year});
    // The stop was saved when nothing followed the year, so this renewal was not moved by it. The
    // delete still shifts it by the ten days taken off the year, from 11 to 1 January, with its
    // end going from 10 January 2028 to 31 December 2027.
    const int renewal = inscription(QDate(2027, 1, 11), QDate(2028, 1, 10));
    const int open = row(renewal, 1, QDate(2027, 1, 11));
    const int booked = row(renewal, 2, QDate(2027, 2, 11), 100, 82.64, true);
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    EXPECT_EQ(endOf(year), QDate(2026, 12, 31));
    EXPECT_EQ(date("SELECT StartDate FROM Inscriptions WHERE ID = ?", {renewal}), QDate(2027, 1, 1));
    EXPECT_EQ(date("SELECT StartPayDate FROM Inscriptions WHERE ID = ?", {renewal}), QDate(2027, 1, 1));
    EXPECT_EQ(endOf(renewal), QDate(2027, 12, 31));
    EXPECT_EQ(dueOf(open), QDate(2027, 1, 1));
    EXPECT_EQ(dueOf(booked), QDate(2027, 2, 11));  // a booked row never moves
}

// A row the open recalc stop waived and that was booked before the end keeps its part of the
// stop value: the end takes only the rest from the next rows, not the whole value again.
TEST_P(StopMethodsTest, SettlingAnOpenRecalcStopCountsWhatABookedRowKeeps) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    const int march = rowDue(QDate(2026, 3, 1)), april = rowDue(QDate(2026, 4, 1)), may = rowDue(QDate(2026, 5, 1));
    ASSERT_EQ(save(kStopRecalc, QDate(2026, 3, 1), QDate(), true).message, 0);
    // March stands at 0.00 here, waived by the open stop, and is booked like that. Its 100.00
    // therefore stays counted against the 134.80 and April has to give 34.80. Leaving March out of
    // the sum would waive April whole and take 34.80 from May.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = true WHERE ID = ?", {march});
    ASSERT_TRUE(EndStopPeriodAtCheckin(*data_, kMember, QDate(2026, 4, 11)));  // 134.80: 100.00 kept on March
    EXPECT_EQ(amounts(march).incl, Money());
    const Amounts a = amounts(april);
    EXPECT_EQ(a.incl, eur(65.20));
    EXPECT_EQ(a.excl, eur(53.88));
    EXPECT_EQ(a.vat, eur(11.32));
    EXPECT_EQ(amounts(may).incl, eur(100));
}

// A row paid at another desk between the read and the change keeps what it has: the stop value
// goes on to the next rows, whole.
TEST_P(StopMethodsTest, ARowPaidDuringTheSaveLeavesTheWholeValueForTheNextRows) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    const int march = rowDue(QDate(2026, 3, 1)), april = rowDue(QDate(2026, 4, 1)), may = rowDue(QDate(2026, 5, 1));
    struct Restore {
        ~Restore() { setStatementObserver({}); }
    } restore;
    // The other desk books March just before this desk's first change of a row reaches it.
    const auto payMarchOnTheFirstChange = [march, conn = d()] {
        auto paid = std::make_shared<bool>(false);
        setStatementObserver([paid, march, conn](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            // The text picks out the statement that takes an amount off a row. The flag is set
            // before the booking runs, so March is booked once, however many rows the save changes
            // afterwards.
            if (*paid || !sql.contains(QLatin1String("StopIncl = COALESCE(StopIncl, 0) +"))) return;
            *paid = true;
            execSql(conn, "UPDATE MonthlyPayments SET Booked = true, AmountPaid = 100 WHERE ID = ?", {march});
        });
    };
    payMarchOnTheFirstChange();
    // March was read as open but is paid when the change arrives, so that change must have no
    // effect and must not count. The whole 131.51 goes on: April gives 100.00 and May 31.51, which
    // leaves 68.49.
    const StopPeriodSaveResult r = save(kStopRecalc, QDate(2026, 3, 1), QDate(2026, 3, 1).addDays(39));  // 131.51
    setStatementObserver({});
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(amounts(march).incl, eur(100));
    EXPECT_EQ(amounts(april).incl, Money());
    EXPECT_EQ(amounts(may).incl, eur(68.49));
    EXPECT_EQ(date("SELECT LastNotPay FROM StopPeriods WHERE ID = ?", {r.stopId}), QDate(2026, 5, 1));

    // Waiving N rows counts only the rows really waived.
    ASSERT_TRUE(DeleteStopPeriod(*data_, r.stopId));
    execSql(d(), "UPDATE MonthlyPayments SET Booked = false, AmountPaid = 0 WHERE ID = ?", {march});
    payMarchOnTheFirstChange();
    // Two rows are to be waived. March drops out during the save and is not counted, so April and
    // May go, and not April alone.
    ASSERT_EQ(save(kStopXMonths, QDate(2026, 3, 1), QDate(2026, 3, 31), false, 2).message, 0);
    setStatementObserver({});
    EXPECT_EQ(amounts(march).incl, eur(100));
    EXPECT_EQ(amounts(april).incl, Money());
    EXPECT_EQ(amounts(may).incl, Money());
}

// A fixed-price or x-months stop ended early gets its new last day only: its credited days and
// its waived rows stay as they were.
TEST_P(StopMethodsTest, EndingAFixedPriceOrXMonthsStopEarlyChangesOnlyItsLastDay) {
    settings_.stopperPrice = eur(15);
    const int month = inscription(QDate(2026, 2, 1), QDate(2026, 2, 28), 100, 5);
    row(month, 1, QDate(2026, 2, 1));
    const StopPeriodSaveResult fixed = save(kStopFixedPrice, QDate(2026, 2, 1), QDate(2026, 2, 20));  // 20 days, nothing charged
    const QString before = snapshot();
    // The stop shrinks to 1 to 10 February, yet the 20 collected days stay. DateUntil is not part
    // of the snapshot, so it is read on its own.
    ASSERT_TRUE(EndActiveStopPeriod(*data_, kMember, QDate(2026, 2, 11)));
    EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {fixed.stopId}), QDate(2026, 2, 10));
    EXPECT_EQ(snapshot(), before);  // DaysForReduction 20 too
    ASSERT_TRUE(DeleteStopPeriod(*data_, fixed.stopId));

    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    monthlyRows(year, QDate(2026, 1, 1));
    // The two months cover the rows of March and April. Ending on 15 March gives neither back, as
    // this method counts rows and not days.
    const StopPeriodSaveResult x = save(kStopXMonths, QDate(2026, 3, 1), QDate(2026, 4, 30), false, 2);
    const QString waived = snapshot();
    ASSERT_TRUE(EndActiveStopPeriod(*data_, kMember, QDate(2026, 3, 15)));
    EXPECT_EQ(date("SELECT DateUntil FROM StopPeriods WHERE ID = ?", {x.stopId}), QDate(2026, 3, 14));
    EXPECT_EQ(snapshot(), waived);
}

// A type saved with its stop allowance left empty stores no allowance (no limit), not 0 (none).
TEST_P(StopMethodsTest, ATypeSavedWithAnEmptyAllowanceStoresNone) {
    const int id = AppendNewInscrType(*data_, 21);
    const auto saveAs = [&](std::optional<int> maxStop) {
        InscrTypeSave save;
        save.loaded = *loadInscriptionType(*data_, id);
        save.edited = save.loaded;
        save.edited.MaxStop = maxStop;
        ASSERT_TRUE(saveInscriptionType(*data_, save).saved);
    };
    // The order matters: 14 comes first so that the empty value has something to erase, and 0
    // comes last so that a stored zero is told apart from none.
    saveAs(14);
    EXPECT_EQ(count("SELECT MaxStop FROM InscrTypes WHERE ID = ?", {id}), 14);
    saveAs(std::nullopt);
    EXPECT_TRUE(scalar(d(), "SELECT MaxStop FROM InscrTypes WHERE ID = ?", {id}).isNull());
    EXPECT_FALSE(loadInscriptionType(*data_, id)->MaxStop.has_value());
    saveAs(0);
    EXPECT_EQ(loadInscriptionType(*data_, id)->MaxStop, 0);
}

// A database of an earlier version stored an allowance left empty as 0: its upgrade makes those
// empty again (no limit), so that the stops they allowed stay allowed.
TEST_P(StopMethodsTest, TheUpgradeTurnsTheZeroAllowancesEarlierVersionsStoredIntoNoLimit) {
    const Dialect& dl = data_->dialect();
    const int type = AppendNewInscrType(*data_, 22);
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    execSql(d(), "UPDATE InscrTypes SET MaxStop = 0 WHERE ID = ?", {type});
    execSql(d(), "UPDATE Inscriptions SET MaxStop = 0 WHERE ID = ?", {year});
    // Setting the stored data step back to 2 makes ensureSchema run the later steps again on a
    // database that is otherwise up to date.
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 2 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_TRUE(scalar(d(), "SELECT MaxStop FROM InscrTypes WHERE ID = ?", {type}).isNull());
    EXPECT_TRUE(scalar(d(), "SELECT MaxStop FROM Inscriptions WHERE ID = ?", {year}).isNull());
    EXPECT_EQ(save(kStopShift, QDate(2026, 3, 1), QDate(2026, 3, 10)).message, 0);
    // This line carries the proof: with an allowance still at 0 the save would also return message
    // 0, but the year would stay at 31 December.
    EXPECT_EQ(date("SELECT EndDate FROM Inscriptions WHERE ID = ?", {year}), QDate(2027, 1, 10));
}

// One desk ends an open shift stop while another enters a shift stop on the same inscription:
// the allowance holds between them, whichever comes first.
TEST_P(StopMethodsTest, TwoDesksEndingAndEnteringShiftStopsKeepTheAllowance) {
    const int year = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    execSql(d(), "UPDATE Inscriptions SET MaxStop = 30 WHERE ID = ?", {year});
    ASSERT_EQ(save(kStopShift, QDate(2026, 5, 1), QDate(), true).message, 0);
    QString failures[2];
    StopPeriodSaveResult saved;
    // Desk 0 ends a stop of 20 days, desk 1 asks for 15 in September. The order is not fixed, so
    // the test accepts two outcomes: 20 days added with the new stop refused, or 20 + 10 = 30 with
    // it cut. In both the total stays within the allowance.
    runOnDesks(db(), 2, failures, [&](TData& desk, int n) {
        if (n == 0) {
            EndStopPeriodAtCheckin(desk, kMember, QDate(2026, 5, 21));  // 20 days
            return;
        }
        StopPeriodRequest r;
        r.member = kMember;
        r.reason = 1;
        r.method = kStopShift;
        r.from = QDate(2026, 9, 1);
        r.until = QDate(2026, 9, 15);  // 15 days
        r.today = QDate(2026, 2, 15);
        saved = SaveStopPeriod(desk, r, StopPeriodSettings{});
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // Entered while the open stop still ran, the new one overlaps it; entered after the end, it
    // gets what the 20 days left of the 30.
    if (saved.message == kMsgStopOverlaps) {
        EXPECT_EQ(endOf(year), QDate(2026, 12, 31).addDays(20));
    } else {
        EXPECT_EQ(saved.days, 10);
        EXPECT_EQ(endOf(year), QDate(2026, 12, 31).addDays(30));
    }
}
