// Changing many inscriptions of one type at once: the selection, the four runs over the stored
// inscriptions and their payment rows, cancelling, and two desks running the same change.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscriptions.h"
#include "memberships/mass_change.h"
#include "ledger/monthly_payments.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// Builds a type, members and inscriptions with their period rows, runs a change over them and
// reads both tables back. A change has two steps: prepareMassChange reads the selection into a
// plan, and runMassChange later applies new values to the inscriptions in that plan. Most tests do
// both at once through the fixture's run helper; those about concurrent edits keep the steps
// apart, so that rows can change in between. Amounts pass through eur, which rounds to cents, so
// expected and stored values compare exactly.
Money eur(double v) { return RoundToCents(v); }
// Handed to every run in place of the current date, so results do not shift with the day the tests
// run.
const QDate kToday(2026, 5, 1);

// Holds the one type that addInscription and fromJanuary share; a test needing another type must
// set it on its own selection.
class MassChangeDbTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a data object there is nothing to insert into, and addType would dereference
        // null.
        if (!data_) return;
        typeId_ = addType(false);
    }

    int addType(bool noReduction) {
        namespace t = tbl::InscrTypes;
        return insertRow(*data_, t::TABLE,
                         {{t::Name, "Fitness"}, {t::MaxPeriod, 12}, {t::PaymentPeriod, 1}, {t::PeriodUnits, 0},
                          {t::Active, true}, {t::PaymentMethod, 3}, {t::NoReduction, noReduction}})
            .toInt();
    }

    // The status matters only where a reduction is stored for it on the type; the default 0 has
    // none in these tests.
    void addMember(int number, int status = 0) {
        namespace m = tbl::Members;
        insertRow(*data_, m::TABLE, {{m::Number, number}, {m::Lastname, "Janssens"}, {m::Status, status}});
    }

    // An inscription of the type with `rows` period rows of `monthly` each (PeriodVisit 1..rows).
    int addInscription(int client, const QDate& start, double monthly, int rows = 12) {
        InscriptionRecord ins;
        ins.Type = 1;
        ins.TypeDef = 1;
        ins.SubscrID = typeId_;
        ins.ClientID = client;
        ins.StartDate = start;
        ins.StartPayDate = start;
        // The last day is inclusive: a start on 1 February 2026 ends on 31 January 2027.
        ins.EndDate = start.addYears(1).addDays(-1);
        // The total matches the rows added below, for example 12 rows of 50.00 make 600.00. A test
        // that alters single rows must correct the stored price itself.
        ins.PriceInclVat = eur(monthly * rows);
        ins.AmountInclVat2 = ins.PriceInclVat;
        ins.VATPercent = 21;
        ins.Status = kInscrActive;
        // Needed for a selection on renewal, which skips inscriptions that are not to be renewed.
        ins.Restart = true;
        // Inserted before its period rows because they refer to it by the new id.
        const int id = insertInscription(*data_, ins);
        for (int p = 1; p <= rows; ++p) addRow(id, client, p, monthly);
        return id;
    }

    int addRow(int id, int client, int period, double amount) {
        NewPaymentRow r;
        r.OrderNoSubscrID = id;
        r.ClientID = client;
        r.Name = "Fitness";
        r.PeriodVisit = period;
        r.AmountInclVAT = eur(amount);
        // Both amounts are the same, so the rows carry no VAT split; the tests look at the
        // inclusive amount only.
        r.AmountExclvat = eur(amount);
        return AppendPaymentRow(*data_, r);
    }

    // Has no upper bound, as the second condition stays unset. Inscriptions starting before 2026
    // are outside it.
    MassChangeSelection fromJanuary() {
        MassChangeSelection s;
        s.typeId = typeId_;
        s.first = {StartDateOperator::AtLeast, QDate(2026, 1, 1)};
        return s;
    }

    MassChangeResult run(MassChangeKind kind, const MassChangeValues& v, MassChangeSelection s = {},
                         const MassChangeProgress& progress = {}) {
        // A selection without a type is replaced whole, so any conditions set on it are lost. Set
        // typeId when passing your own.
        if (s.typeId == 0) s = fromJanuary();
        return runMassChange(*data_, prepareMassChange(*data_, s), kind, v, WorkstationSettings{}, progress, kToday);
    }

    // Dereferences the result unchecked, so call it only for an inscription that is still stored.
    InscriptionRecord ins(int id) { return *readInscriptionById(*data_, id); }
    // Keeps the order in which the rows are read, which the tests compare with the periods from 1
    // upward.
    std::vector<Money> amounts(int id) {
        std::vector<Money> out;
        for (const StoredPaymentRow& r : readStoredPaymentRows(*data_, 1, id)) out.push_back(r.AmountInclVAT);
        return out;
    }

    int typeId_ = 0;
};

}  // namespace

TEST_P(MassChangeDbTest, SelectionTakesOnlyTheConditionsGiven) {
    addMember(1);
    const int jan = addInscription(1, QDate(2026, 1, 1), 10);
    // 31 March and 1 April lie on either side of the quarter's end, which shows that AtMost
    // includes its own date.
    const int mar = addInscription(1, QDate(2026, 3, 31), 10);
    const int apr = addInscription(1, QDate(2026, 4, 1), 10);
    const int dec = addInscription(1, QDate(2025, 12, 31), 10);
    // Each of these two updates fails one half of the renewal condition: one inscription is not to
    // be renewed, the other already has been. Only the first two remain for that case.
    updateInscriptionFields(*data_, dec, {{QString(tbl::Inscriptions::Restart), false}});
    updateInscriptionFields(*data_, apr, {{QString(tbl::Inscriptions::Restarted), true}});
    const int otherType = addType(false);

    struct Case {
        const char* name;
        StartDateCondition first, second;
        std::optional<Money> having;
        bool onRenewal;
        std::vector<int> expected;
    };
    const QDate q1(2026, 1, 1), q1end(2026, 3, 31);
    // A condition counts only with both an operator and a date. When neither condition is usable
    // the selection is empty rather than the whole type, so a blank form cannot change every
    // inscription.
    const std::vector<Case> cases{
        {"first quarter", {StartDateOperator::AtLeast, q1}, {StartDateOperator::AtMost, q1end}, {}, false, {jan, mar}},
        {"operator without date is left out", {StartDateOperator::AtLeast, QDate()}, {StartDateOperator::AtMost, q1end}, {}, false, {dec, jan, mar}},
        {"only the second condition", {}, {StartDateOperator::AtLeast, QDate(2026, 3, 1)}, {}, false, {mar, apr}},
        {"no usable condition selects nothing", {StartDateOperator::None, q1}, {StartDateOperator::AtMost, QDate()}, {}, false, {}},
        {"total price", {StartDateOperator::AtLeast, QDate(2025, 1, 1)}, {}, eur(120), false, {jan, mar, apr, dec}},
        {"other total price", {StartDateOperator::AtLeast, QDate(2025, 1, 1)}, {}, eur(121), false, {}},
        {"on renewal: to renew and not yet renewed", {StartDateOperator::AtLeast, QDate(2025, 1, 1)}, {}, {}, true, {jan, mar}},
    };
    for (const Case& c : cases) {
        MassChangeSelection s;
        s.typeId = typeId_;
        s.first = c.first;
        s.second = c.second;
        s.havingTotal = c.having;
        s.onRenewal = c.onRenewal;
        std::vector<int> got;
        for (const MassChangeItem& item : prepareMassChange(*data_, s).items) got.push_back(item.id);
        std::vector<int> expected = c.expected;
        // Only the expected ids are sorted. The plan must therefore deliver its items in ascending
        // id order by itself.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
    MassChangeSelection other = fromJanuary();
    other.typeId = otherType;
    EXPECT_EQ(prepareMassChange(*data_, other).count(), 0);
}

// The runs on stored inscriptions, each case with its own inscription.
TEST_P(MassChangeDbTest, RunsChangePricesAndRowsAsExpected) {
    struct Case {
        const char* name;
        MassChangeKind kind;
        MassChangeValues values;
        double monthly;
        double price;            // stored PriceInclVat
        int status;              // 7 has a status reduction of 10 percent on the type
        double origPrice;        // expected OrigPrice
        double priceInclVat;     // expected PriceInclVat
        double rowAmount;        // expected amount of every period row
    };
    MassChangeValues plus10;
    plus10.percent1 = 10;
    MassChangeValues plus5;
    plus5.percent1 = 5;
    MassChangeValues price60;
    price60.price1 = eur(60);
    namespace s = tbl::InsTypeStatusReductions;
    // The reduction belongs to this type and status 7, so of the cases below only the third is
    // affected: 60.00 less 10 percent is 54.00, or 4.50 for each of 12 rows. The renewal case
    // stores 400.00 plus 5 percent, 420.00, as OrigPrice and leaves the current price and rows
    // alone.
    insertRow(*data_, s::TABLE, {{s::InsID, typeId_}, {s::Status, 7}, {s::Reduction, 10.0}});
    const std::vector<Case> cases{
        {"+10 % now on 12 unpaid rows of 50.00", MassChangeKind::PercentNow, plus10, 50, 600, 0, 660, 660, 55},
        {"+5 % at renewal without a renewal price", MassChangeKind::PercentOnRenewal, plus5, 400.0 / 12, 400, 0, 420, 400, 400.0 / 12},
        {"new price 60.00 for a member with 10 % off", MassChangeKind::Now, price60, 50, 600, 7, 54, 54, 4.5},
    };
    int number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection goes by type and date, so inscriptions left from an earlier case would be
        // changed too and the count would no longer be 1.
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MonthlyPayments");
        // Members are not deleted between cases, hence a new number each time.
        addMember(++number, c.status);
        const int id = addInscription(number, QDate(2026, 2, 1), c.monthly);
        updateInscriptionFields(*data_, id, {{QString(tbl::Inscriptions::PriceInclVat), eur(c.price).toVariant()},
                                             {QString(tbl::Inscriptions::AmountInclVat2), eur(c.price).toVariant()}});
        const MassChangeResult r = run(c.kind, c.values);
        EXPECT_EQ(r.changed, 1);
        const InscriptionRecord after = ins(id);
        // Stops here when no price was stored, since the next line dereferences it.
        ASSERT_TRUE(after.OrigPrice);
        EXPECT_EQ(*after.OrigPrice, eur(c.origPrice));
        EXPECT_EQ(after.PriceInclVat, eur(c.priceInclVat));
        EXPECT_EQ(after.AmountInclVat2, eur(c.priceInclVat));
        for (Money m : amounts(id)) EXPECT_EQ(m, eur(c.rowAmount));
    }
}

TEST_P(MassChangeDbTest, PaidRowsAndCreditsKeepTheirAmounts) {
    addMember(1);
    const int id = addInscription(1, QDate(2026, 2, 1), 50);
    const auto rows = readStoredPaymentRows(*data_, 1, id);
    // A part payment of 10.00 on a row of 50.00 is enough to keep that row's amount.
    execSql(d(), "UPDATE MonthlyPayments SET AmountPaid = 10 WHERE ID = ?", {rows[0].ID});
    execSql(d(), "UPDATE MonthlyPayments SET AmountInclVAT = -5 WHERE ID = ?", {rows[1].ID});
    // Brings the stored price in line with the altered rows: 50 - 5 + 10 times 50 is 545.
    updateInscriptionFields(*data_, id, {{QString(tbl::Inscriptions::PriceInclVat), eur(545).toVariant()},
                                         {QString(tbl::Inscriptions::AmountInclVat2), eur(545).toVariant()}});
    MassChangeValues v;
    v.price1 = eur(720);  // 60.00 a row
    const MassChangeResult r = run(MassChangeKind::Now, v);
    EXPECT_EQ(r.changed, 1);
    std::vector<Money> expected(12, eur(60));
    expected[0] = eur(50);
    expected[1] = eur(-5);
    EXPECT_EQ(amounts(id), expected);
    // Ten rows rise from 50.00 to 60.00, so 545.00 grows by 100.00. It does not become the 720.00
    // that was entered.
    EXPECT_EQ(ins(id).PriceInclVat, eur(645));  // only the ten rewritten rows add
}

TEST_P(MassChangeDbTest, AllBookedRowsKeepPricesButTakeLimitsAndWindows) {
    addMember(1);
    const int id = addInscription(1, QDate(2026, 2, 1), 50);
    // Booking every row blocks the new VAT, advance and OrigPrice, but not the limits, the windows
    // or the row amounts: 120.00 over 12 unpaid rows gives 10.00 each.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = true");
    MassChangeValues v;
    v.price1 = eur(120);
    v.vatPrice1 = 6;
    v.advance1 = eur(25);
    v.perWeek = 3;
    v.visits = 80;
    // The grid counts from 0 and the stored windows from 1, so [2][1] comes back as weekday 3,
    // visit 2.
    v.week[2][1] = std::make_pair(QTime(8, 0), QTime(12, 0));
    run(MassChangeKind::Now, v);
    const InscriptionRecord after = ins(id);
    EXPECT_EQ(after.VATPercent, 21);
    EXPECT_EQ(after.AdvancedPayment, Money());
    EXPECT_FALSE(after.OrigPrice);
    EXPECT_EQ(after.MaxVisitsPerWeek, 3);
    EXPECT_EQ(after.MaxVisits, 80);
    EXPECT_EQ(amounts(id), std::vector<Money>(12, eur(10)));  // not paid: still recalculated
    const auto windows = readInscriptionWindows(*data_, id);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].WeekDay, 3);
    EXPECT_EQ(windows[0].Visit, 2);
    EXPECT_EQ(windows[0].StartTime, QTime(8, 0));
    EXPECT_EQ(windows[0].EndTime, QTime(12, 0));

    // An empty grid leaves the windows as they are.
    MassChangeValues limitsOnly;
    limitsOnly.perWeek = 4;
    run(MassChangeKind::Now, limitsOnly);
    EXPECT_EQ(readInscriptionWindows(*data_, id).size(), 1u);
}

TEST_P(MassChangeDbTest, OnRenewalStoresTheNextTermsOnly) {
    addMember(1);
    const int id = addInscription(1, QDate(2026, 2, 1), 50);
    MassChangeValues v;
    v.price1 = eur(700);
    v.vatPrice1 = 6;
    v.advance2 = eur(15);
    v.perMonth = 8;
    // Values for renewal go to the Orig fields, while the current price, VAT, limits and period
    // rows stay as they are until then.
    const MassChangeResult r = run(MassChangeKind::OnRenewal, v);
    EXPECT_EQ(r.changed, 1);
    const InscriptionRecord after = ins(id);
    EXPECT_EQ(after.OrigPrice, eur(700));
    EXPECT_EQ(after.OrigVatPrice, 6);
    EXPECT_EQ(after.OrigAdv2, eur(15));
    EXPECT_EQ(after.OrigMaxVisitsPerMonth, 8);
    EXPECT_EQ(after.VATPercent, 21);
    EXPECT_EQ(after.PriceInclVat, eur(600));
    EXPECT_FALSE(after.MaxVisitsperMonth);
    for (Money m : amounts(id)) EXPECT_EQ(m, eur(50));

    // A raise at renewal takes the stored renewal price, not the current one.
    MassChangeValues raise;
    raise.percent1 = 10;
    run(MassChangeKind::PercentOnRenewal, raise);
    // 700.00 plus 10 percent is 770.00; starting from the current 600.00 would have given 660.00.
    EXPECT_EQ(ins(id).OrigPrice, eur(770));
    EXPECT_EQ(ins(id).PriceInclVat, eur(600));
}

TEST_P(MassChangeDbTest, CancelledRunKeepsWhatWasDone) {
    std::vector<int> ids;
    for (int n = 1; n <= 5; ++n) {
        addMember(n);
        ids.push_back(addInscription(n, QDate(2026, 2, n), 50));
    }
    MassChangeValues v;
    v.percent1 = 10;
    std::vector<int> seen;
    const MassChangeResult r = run(MassChangeKind::PercentNow, v, {}, [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 5);
        // Returning false stops the run. The callback comes after an inscription is done, so the
        // second one is already written when the run stops, and no further call follows.
        return done < 2;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(ins(ids[k]).PriceInclVat, eur(k < 2 ? 660 : 600)) << "inscription " << k;
}

TEST_P(MassChangeDbTest, InscriptionsGoneOrChangedSinceTheSelectionAreLeft) {
    addMember(1);
    const int gone = addInscription(1, QDate(2026, 2, 1), 50);
    const int changed = addInscription(1, QDate(2026, 2, 2), 50);
    const int kept = addInscription(1, QDate(2026, 2, 3), 50);
    // Prepared here rather than through run, which would select afresh and so never see the
    // deletion and the edit below.
    const MassChangePlan plan = prepareMassChange(*data_, fromJanuary());
    execSql(d(), "DELETE FROM Inscriptions WHERE ID = ?", {gone});
    // The price no longer matches the one in the plan, so the inscription is counted as changed
    // elsewhere and keeps its 90.00 instead of being raised to 99.00.
    updateInscriptionFields(*data_, changed, {{QString(tbl::Inscriptions::PriceInclVat), eur(90).toVariant()}});
    MassChangeValues v;
    v.percent1 = 10;
    const MassChangeResult r = runMassChange(*data_, plan, MassChangeKind::PercentNow, v, WorkstationSettings{}, {}, kToday);
    EXPECT_EQ(r.gone, 1);
    EXPECT_EQ(r.changedElsewhere, 1);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(ins(changed).PriceInclVat, eur(90));
    EXPECT_EQ(ins(kept).PriceInclVat, eur(660));
}

TEST_P(MassChangeDbTest, TwoDesksRunningTheSameChangeRaiseEachInscriptionOnce) {
    std::vector<int> ids;
    for (int n = 1; n <= 6; ++n) {
        addMember(n);
        ids.push_back(addInscription(n, QDate(2026, 2, n), 50));
    }
    constexpr int kDesks = 2;
    // Lets one desk at a time open its data and read the selection; the runs themselves are not
    // under this lock and may overlap.
    QMutex opening;
    std::latch selected(kDesks);
    QString failure[kDesks];
    MassChangeResult result[kDesks];
    MassChangeValues v;
    v.percent1 = 10;
    runOnThreads(kDesks, [&](int w) {
        std::unique_ptr<TData> data;
        MassChangePlan plan;
        {
            QMutexLocker lock(&opening);
            // An exception must not skip the latch below, or the other desk would wait there
            // forever. The text is kept per desk and checked once the threads are done.
            try {
                data = db().openData();
                plan = prepareMassChange(*data, fromJanuary());
            } catch (const std::exception& e) {
                failure[w] = QString::fromUtf8(e.what());
            }
        }
        selected.arrive_and_wait();  // both desks read the selection before either writes
        // Comes after the latch on purpose: a desk that could not open its data must still be
        // counted as arrived.
        if (!data) return;
        try {
            result[w] = runMassChange(*data, plan, MassChangeKind::PercentNow, v, WorkstationSettings{}, {}, kToday);
        } catch (const std::exception& e) {
            failure[w] = QString::fromUtf8(e.what());
        }
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_FALSE(result[0].failed || result[1].failed) << result[0].error.toStdString() << result[1].error.toStdString();
    // How the six inscriptions are divided between the desks is left to chance. Only the sums are
    // fixed: each is changed by one desk and found changed by the other.
    EXPECT_EQ(result[0].changed + result[1].changed, 6);
    EXPECT_EQ(result[0].changedElsewhere + result[1].changedElsewhere, 6);
    for (int id : ids) {
        // A second raise would show as 726.00 here and as 60.50 in the rows.
        EXPECT_EQ(ins(id).PriceInclVat, eur(660));
        for (Money m : amounts(id)) EXPECT_EQ(m, eur(55));
    }
}

// TEST_P only defines the tests; they run for the parameters the suite is instantiated with.
VELDESK_INSTANTIATE_ENGINES(MassChangeDbTest);
