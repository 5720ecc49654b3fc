// Renewing inscriptions: which rows a run picks, the new inscription it makes from the old one,
// what it leaves marked, and desks renewing at once.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscriptions.h"
#include "memberships/payment_schedule.h"
#include "memberships/visit_points.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

#include <QMutex>
#include <functional>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

class RenewalTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Members (Number, Name, ClubTS, Province, Days) VALUES (12, 'Jansen', 3, 7, 100)");
    }

    // A plain monthly type: one month, warning 7 days before the end, renewed automatically.
    InscriptionTypeRecord monthly() {
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Monthly");
        t.MaxPeriod = 1;
        t.PeriodUnits = kUnitMonths;
        t.Expdays = 7;
        t.ExpPeriodUnits = kUnitDays;
        t.PaymentPeriod = 1;
        t.Restart = true;
        return t;
    }
    int addType(InscriptionTypeRecord t) {
        return insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
    }
    InscriptionRecord old(int type, QDate start, QDate end, QDate warn, int client = 12) {
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = type;
        r.ClientID = client;
        r.StartDate = start;
        r.EndDate = end;
        r.ExpirDate = warn;
        r.StartPayDate = start;
        r.Status = kInscrActive;
        r.Restart = true;
        r.PaymentPeriods = 1;
        r.PriceInclVat = Money::fromUnits(50);
        r.AmountInclVat2 = r.PriceInclVat;
        r.VATPercent = 21;
        return r;
    }
    int add(const InscriptionRecord& r) { return insertInscription(*data_, r); }
    InscriptionRecord stored(int id) { return *readInscriptionById(*data_, id); }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    RenewalResult run(const WorkstationSettings& s, QDate day, int id = 0, bool manual = false) {
        RenewalRequest r;
        r.ID = id;
        r.Date = day;
        r.today = day;
        r.Manual = manual;
        return RenewInscriptions(*data_, r, s, {});
    }
    WorkstationSettings s;
};

TEST_P(RenewalTest, ADueMonthIsRenewedOnceWithItsRowsAndTheMembersDays) {
    const int type = addType(monthly());
    InscriptionRecord o = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25));
    o.Memo = QStringLiteral("locker 4");
    o.BarCode = QStringLiteral("C-77");
    o.VIP = true;
    o.OrigPrice = Money::fromUnits(45);
    o.VisitsDone = 6;
    const int id = add(o);
    replaceInscriptionWindows(*data_, id, {{std::nullopt, 0, 0, 2, QTime(9, 0), QTime(12, 0), 1}});

    const RenewalResult first = run(s, QDate(2024, 1, 25));
    ASSERT_EQ(first.newInscriptions, 1);
    const InscriptionRecord n = stored(first.NewInscriptionID);
    EXPECT_EQ(n.StartDate, QDate(2024, 2, 1));
    EXPECT_EQ(n.EndDate, QDate(2024, 3, 1));
    EXPECT_EQ(n.ExpirDate, QDate(2024, 2, 23));
    EXPECT_EQ(n.SellDate, QDate(2024, 1, 25));
    EXPECT_EQ(n.VisitsDone, 0);
    EXPECT_FALSE(n.Restarted);
    EXPECT_TRUE(n.Restart);
    // Copied by name, with the price kept for renewals.
    EXPECT_EQ(n.Memo, o.Memo);
    EXPECT_EQ(n.BarCode, o.BarCode);
    EXPECT_TRUE(n.VIP);
    EXPECT_EQ(n.PriceInclVat, Money::fromUnits(45));
    EXPECT_EQ(n.ClubTS, 3);
    EXPECT_EQ(n.Province, 7);
    EXPECT_TRUE(stored(id).Restarted);
    EXPECT_EQ(stored(id).EndDate, QDate(2024, 2, 1));

    EXPECT_GT(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Type = 1", {n.ID.value()}), 0);
    ASSERT_EQ(readInscriptionWindows(*data_, *n.ID).size(), 1u);
    EXPECT_EQ(readInscriptionWindows(*data_, *n.ID).front().WeekDay, 2);
    // 1 February to 1 March, both included.
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 12"), 130);

    EXPECT_EQ(run(s, QDate(2024, 1, 25)).selected, 0);
}

// A next inscription of the client and type starting on the new start or up to three days after
// it (sold by hand for the next period) means the client has his next period already: the old
// one is marked, nothing is made, and the period is billed once.
TEST_P(RenewalTest, ANextInscriptionJustAfterTheNewStartStopsTheRenewal) {
    const int type = addType(monthly());
    struct Case {
        int daysAfter;
        bool renewed;
    };
    const Case cases[] = {{-1, true}, {0, false}, {1, false}, {2, false}, {3, false}, {4, true}};
    int client = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysAfter);
        ++client;
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {client});
        const int id = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client));
        const QDate next = QDate(2024, 2, 1).addDays(c.daysAfter);
        InscriptionRecord later = old(type, next, next.addMonths(1), next.addMonths(1), client);
        later.Restart = false;
        add(later);
        EXPECT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, c.renewed ? 1 : 0);
        EXPECT_TRUE(stored(id).Restarted);
    }
}

// With fixed payment days the renewed rows fall on the payment day before their plain date, once:
// the pay start is moved there, and the rows counted from it are not moved again.
TEST_P(RenewalTest, FixedPaymentDaysMoveTheRenewedRowsOnce) {
    s.UseFixedDays = true;
    const int type = addType(monthly());
    struct Case {
        const char* name;
        int day1, day2;
        QDate oldEnd;  // with Plus1day the new period starts on it
        QDate due;
    };
    const Case cases[] = {
        {"a 1 February start on days 5 and 20", 5, 20, QDate(2024, 2, 1), QDate(2024, 1, 20)},
        {"a 16 February start on days 5 and 20", 5, 20, QDate(2024, 2, 16), QDate(2024, 2, 5)},
        {"a 1 February start on day 5", 5, 0, QDate(2024, 2, 1), QDate(2024, 1, 5)},
    };
    int client = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.MPDay1 = c.day1;
        s.MPDay2 = c.day2;
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {++client});
        const int id = add(old(type, c.oldEnd.addMonths(-1), c.oldEnd, QDate(2024, 1, 25), client));
        const RenewalResult r = run(s, QDate(2024, 1, 25), id);
        ASSERT_EQ(r.newInscriptions, 1);
        const InscriptionRecord n = stored(r.NewInscriptionID);
        EXPECT_EQ(n.StartDate, c.oldEnd);
        EXPECT_EQ(n.StartPayDate, c.due);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit = 1 AND ActDate = ?",
                        {*n.ID, c.due}),
                  1);
    }
}

// An inscription that cannot be renewed as its type stands is left as it was, unmarked and
// without rows, and the run names it in its summary; the others are renewed.
TEST_P(RenewalTest, InscriptionsThatCannotBeRenewedAreLeftAndReported) {
    struct Case {
        const char* name;
        std::function<void(InscriptionTypeRecord&)> type;
        std::function<void(int typeId)> store;
        int message;
    };
    const Case cases[] = {
        // No season of the type is stored: there are no dates to renew into.
        {"a season type without a stored season", [](InscriptionTypeRecord& t) { t.SeasonsList = QStringLiteral("  1"); },
         [](int) {}, kMsgRenewalNoStoredSeason},
        // A month reduction above 100 % would write a row below zero.
        {"a month reduction above 100 %", [](InscriptionTypeRecord&) {},
         [this](int typeId) { execSql(d(), "INSERT INTO InsMonthRed (InsType, Month, reduction) VALUES (?, 2, 120)", {typeId}); },
         kMsgMonthReductionOver100},
    };
    int client = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MonthlyPayments");
        InscriptionTypeRecord t = monthly();
        c.type(t);
        const int bad = addType(t);
        c.store(bad);
        const int good = addType(monthly());
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {++client});
        const int refused = add(old(bad, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client));
        const int renewed = add(old(good, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client));
        const int inscriptionsBefore = count("SELECT COUNT(*) FROM Inscriptions");
        const int rowsBefore = count("SELECT COUNT(*) FROM MonthlyPayments");

        const RenewalResult r = run(s, QDate(2024, 1, 25));
        EXPECT_EQ(r.newInscriptions, 1);
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(r.refused.front().inscriptionId, refused);
        EXPECT_EQ(r.refused.front().message, c.message);
        EXPECT_FALSE(stored(refused).Restarted);
        EXPECT_TRUE(stored(renewed).Restarted);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), inscriptionsBefore + 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE SubscrID = ?", {bad}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {refused}), 0);
        EXPECT_GT(count("SELECT COUNT(*) FROM MonthlyPayments"), rowsBefore);
        EXPECT_TRUE(RenewalRefusalsText(r).contains(QString::number(refused)));
        // It stays due, and is reported again until its type is mended.
        EXPECT_EQ(run(s, QDate(2024, 1, 25)).refused.size(), 1u);
    }
}

// The partial first month of a Restart1 type is billed only when the price comes from OrigPrice;
// without it the old first month is taken off the copied price instead.
TEST_P(RenewalTest, APartialFirstMonthNeedsThePriceKeptForRenewals) {
    s.Plus1day = false;
    InscriptionTypeRecord year = monthly();
    year.MaxPeriod = 12;
    year.Restart1 = true;
    const int type = addType(year);
    struct Case {
        std::optional<Money> origPrice;
        const char* price;
        int partialRows;
    };
    const Case cases[] = {{Money::fromUnits(600), "600.00", 1}, {std::nullopt, "600.00", 0}};
    int client = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partialRows);
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {++client});
        InscriptionRecord o = old(type, QDate(2023, 3, 15), QDate(2024, 3, 14), QDate(2024, 3, 1), client);
        o.PriceInclVat = Money::fromUnits(620);
        o.Month1 = Money::fromUnits(20);
        o.AmountInclVat2 = Money::fromUnits(600);
        o.OrigPrice = c.origPrice;
        add(o);
        const RenewalResult r = run(s, QDate(2024, 3, 1));
        ASSERT_EQ(r.newInscriptions, 1);
        const InscriptionRecord n = stored(r.NewInscriptionID);
        EXPECT_EQ(n.StartDate, QDate(2024, 3, 15));
        EXPECT_EQ(n.StartPayDate, QDate(2024, 4, 1));
        EXPECT_EQ(n.EndDate, QDate(2025, 3, 31));
        EXPECT_EQ(n.PriceInclVat, Money::fromString(c.price));
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit = 0 AND AmountInclVAT = ?",
                        {*n.ID, 27.42}),
                  c.partialRows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND PeriodVisit > 0", {*n.ID}), 12);
    }
}

// A company's own inscription needs the company; it is renewed even with a next inscription close
// by (that test is for members), and no member's days change.
TEST_P(RenewalTest, ACompanysOwnInscriptionSkipsTheMembersTests) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (123, 123, 'Acme')");
    const int type = addType(monthly());
    const int client = CompanyClientNumber(123);
    const int id = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client));
    InscriptionRecord later = old(type, QDate(2024, 2, 3), QDate(2024, 3, 3), QDate(2024, 3, 3), client);
    later.Restart = false;
    add(later);
    EXPECT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, 1);
    EXPECT_TRUE(stored(id).Restarted);
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 12"), 100);
}

// The club of the new inscription: the member's own club, or with the setting off the club's
// registration record, also for a company's own inscription.
TEST_P(RenewalTest, TheNewInscriptionTakesItsClubAsTheSettingSays) {
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, Province) VALUES (5, 'Club', 0, 9)");
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (123, 123, 'Acme')");
    const int type = addType(monthly());
    struct Case {
        bool motherClub;
        int client;
        int clubTS, province;
    } cases[] = {
        {true, 12, 3, 7},                           // the member's club
        {false, 12, 5, 9},                          // the club's own record
        {true, CompanyClientNumber(123), 1, 2},     // a company's keeps its own
        {false, CompanyClientNumber(123), 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motherClub " << c.motherClub << " client " << c.client);
        InscriptionRecord r = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), c.client);
        r.ClubTS = 1;
        r.Province = 2;
        const int id = add(r);
        s.UseMotherClubForInscr = c.motherClub;
        const RenewalResult done = run(s, QDate(2024, 1, 25), id);
        ASSERT_EQ(done.newInscriptions, 1);
        const InscriptionRecord n = stored(done.NewInscriptionID);
        EXPECT_EQ(n.ClubTS, c.clubTS);
        EXPECT_EQ(n.Province, c.province);
        execSql(d(), "DELETE FROM Inscriptions");
    }
}

TEST_P(RenewalTest, TheRenewalStopDateEndsTheChain) {
    const int type = addType(monthly());
    struct Case {
        int stopAfterStart;
        bool renewed;
    };
    const Case cases[] = {{-1, false}, {0, false}, {1, true}};
    int client = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAfterStart);
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {++client});
        InscriptionRecord o = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client);
        o.StopDate = QDate(2024, 2, 1).addDays(c.stopAfterStart);
        const int id = add(o);
        EXPECT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, c.renewed ? 1 : 0);
        EXPECT_TRUE(stored(id).Restarted);
    }
}

// Loyalty points for the renewal and the first minutes credit go to the services that keep them.
TEST_P(RenewalTest, PointsAndAFirstMinutesCreditAreHandedOn) {
    s.GivePointsOnRestart = true;
    s.pointsPurchaseIns = 10;
    InscriptionTypeRecord t = monthly();
    t.FreeMinutes = Money::fromUnits(60);
    const int type = addType(t);
    execSql(d(), "INSERT INTO Members (Number, Name, Minutes) VALUES (13, 'Had minutes', 5)");
    add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
    add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 13));
    std::vector<std::pair<int, int>> points, minutes;  // member, amount
    std::vector<int> expired;
    RenewalHooks hooks;
    hooks.addPointsHistory = [&](int member, int p, int, const QString&) { points.emplace_back(member, p); };
    hooks.changeMinuteCredit = [&](int member, Money m, const QString&) { minutes.emplace_back(member, int(m.toDouble())); };
    hooks.expireClientPoints = [&](int member) { expired.push_back(member); };
    RenewalRequest r;
    r.Date = r.today = QDate(2024, 1, 25);
    ASSERT_EQ(RenewInscriptions(*data_, r, s, hooks).newInscriptions, 2);
    // 50.00 at 10 a point; the type's own Points would win.
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{12, 5}, {13, 5}}));
    EXPECT_EQ(minutes, (std::vector<std::pair<int, int>>{{12, 60}}));
    EXPECT_EQ(expired, (std::vector<int>{12, 13}));
}

TEST_P(RenewalTest, RowsThatCannotBeRenewedStayUnmarked) {
    InscriptionTypeRecord contract = monthly();
    contract.Contract = true;
    const int contractType = addType(contract);
    const int type = addType(monthly());
    const int ofContract = add(old(contractType, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
    const int noType = add(old(999, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
    const int noClient = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 77));
    const int noCompany = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), CompanyClientNumber(123)));
    InscriptionRecord onHold = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25));
    onHold.Status = kInscrOnHold;
    const int held = add(onHold);
    const int fine = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));

    const RenewalResult r = run(s, QDate(2024, 1, 25));
    EXPECT_EQ(r.selected, 5);
    EXPECT_EQ(r.newInscriptions, 1);
    for (int id : {ofContract, noType, noClient, noCompany, held}) EXPECT_FALSE(stored(id).Restarted) << id;
    EXPECT_TRUE(stored(fine).Restarted);

    // The contract run takes the contract inscription; with bDonotRestartReserv either run does.
    RenewalRequest contracts;
    contracts.ContractsOnly = true;
    contracts.Date = contracts.today = QDate(2024, 1, 25);
    EXPECT_EQ(RenewInscriptions(*data_, contracts, s).newInscriptions, 1);
    EXPECT_TRUE(stored(ofContract).Restarted);
}

TEST_P(RenewalTest, VisitsLeftGoToAManualRenewalOnly) {
    InscriptionTypeRecord card = monthly();
    card.MaxVisits = 10;
    card.AddVisitsToRestarted = true;
    const int type = addType(card);
    struct Case {
        bool manual;
        int maxVisits;
        int oldVisitsDone;
        int client;
    };
    execSql(d(), "INSERT INTO Members (Number, Name) VALUES (13, 'Peeters')");
    const Case cases[] = {{true, 13, 10, 12}, {false, 10, 7, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manual);
        InscriptionRecord o = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), c.client);
        o.MaxVisits = 10;
        o.VisitsDone = 7;
        const int id = add(o);
        const RenewalResult r = run(s, QDate(2024, 1, 25), c.manual ? id : 0, c.manual);
        ASSERT_EQ(r.newInscriptions, 1);
        EXPECT_EQ(stored(r.NewInscriptionID).MaxVisits, c.maxVisits);
        EXPECT_EQ(stored(id).VisitsDone, c.oldVisitsDone);
    }
}

TEST_P(RenewalTest, RenewingUntilADateMakesEachMonthUpToIt) {
    s.Plus1day = false;
    const int type = addType(monthly());
    const int id = add(old(type, QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 1, 24)));
    const int april = RenewInscriptionUntil(*data_, id, QDate(2024, 4, 15), s, {}, {}, QDate(2024, 1, 10));
    ASSERT_GT(april, 0);
    EXPECT_EQ(stored(april).StartDate, QDate(2024, 4, 1));
    EXPECT_EQ(stored(april).EndDate, QDate(2024, 4, 30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 12"), 4);

    InscriptionRecord onHold = old(type, QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 1, 24));
    onHold.Status = kInscrOnHold;
    EXPECT_EQ(RenewInscriptionUntil(*data_, add(onHold), QDate(2024, 4, 15), s, {}, {}, QDate(2024, 1, 10)), 0);
}

TEST_P(RenewalTest, ACancelledRunKeepsWhatItFinished) {
    const int type = addType(monthly());
    std::vector<int> ids;
    // One client each: a client's next period starting on the new start is his renewal already.
    for (int i = 0; i < 4; ++i) {
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {300 + i});
        ids.push_back(add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 300 + i)));
    }
    RenewalHooks hooks;
    // Stopped after the first chunk of two.
    hooks.progress = [](int done, int) { return done < 2; };
    RenewalRequest r;
    r.Date = r.today = QDate(2024, 1, 25);
    r.chunk = 2;
    const RenewalResult out = RenewInscriptions(*data_, r, s, hooks);
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.handled, 2);
    EXPECT_EQ(out.newInscriptions, 2);
    EXPECT_TRUE(stored(ids[1]).Restarted);
    EXPECT_FALSE(stored(ids[2]).Restarted);
    EXPECT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, 2);
}

// A run reads its chunk's inscriptions, members, stops and windows once and writes each renewal
// in a few statements: the existence test, the claim, the new row with its totals, the member's
// days and the payment row. A member with two due inscriptions in one chunk counts both.
TEST_P(RenewalTest, EachRenewalOfAChunkTakesAFewStatements) {
    const int type = addType(monthly());
    const int other = addType(monthly());
    constexpr int kRows = 10;
    for (int i = 0; i < kRows; ++i) {
        execSql(d(), "INSERT INTO Members (Number, Name, Days) VALUES (?, 'x', 0)", {300 + i});
        add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 300 + i));
    }
    add(old(other, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 300));
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) VALUES (301, ?, ?, 0)",
            {QDate(2024, 2, 5), QDate(2024, 2, 9)});
    const QString connection = d().connectionName();
    const qint64 before = statementCounts(connection).executed;
    const RenewalResult out = run(s, QDate(2024, 1, 25));
    const qint64 ran = statementCounts(connection).executed - before;
    ASSERT_EQ(out.newInscriptions, kRows + 1);
    // Five a renewal; the selection, the club and the two types (three reads each); the chunk's
    // five reads, and member 300 read again for his second renewal.
    EXPECT_LE(ran, 5 * (kRows + 1) + 1 + 2 + 6 + 5 + 1);
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 300"), 2 * 30);
    EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 302"), 30);
    // The stop of five days pushes the end of 301's new month out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 301 AND EndDate = ?", {QDate(2024, 3, 6)}), 1);
}

// A renewal that fails halfway through a chunk stops the run with its error, and the renewals of
// the chunk before it stay; it and those after it are left as they were.
TEST_P(RenewalTest, AFailureInAChunkKeepsTheRenewalsBeforeIt) {
    InscriptionTypeRecord t = monthly();
    t.FreeMinutes = Money::fromUnits(60);
    const int type = addType(t);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {300 + i});
        ids.push_back(add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 300 + i)));
    }
    RenewalHooks hooks;
    hooks.changeMinuteCredit = [&](int member, Money, const QString&) {
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'note')", {9000 + member});
        if (member == 302) throw DbError(QStringLiteral("the minutes credit failed"));
    };
    RenewalRequest r;
    r.Date = r.today = QDate(2024, 1, 25);
    EXPECT_THROW(RenewInscriptions(*data_, r, s, hooks), DbError);
    EXPECT_TRUE(stored(ids[0]).Restarted);
    EXPECT_TRUE(stored(ids[1]).Restarted);
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(stored(ids[size_t(i)]).Restarted) << i;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE StartDate = ?", {QDate(2024, 2, 1)}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 2);
    // What the hook wrote for the failed renewal went with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number >= 9000"), 2);
    EXPECT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, 3);
}

// Two desks renewing at once, a chunk of three inscriptions at a time, over members with two due
// inscriptions that fall in different chunks: every inscription is renewed once and every member
// counts both his renewals.
TEST_P(RenewalTest, DesksRenewingAtOnceRenewEachInscriptionOnce) {
    const int types[] = {addType(monthly()), addType(monthly())};
    constexpr int kMembers = 8;
    for (int i = 0; i < kMembers; ++i) execSql(d(), "INSERT INTO Members (Number, Name, Days) VALUES (?, 'x', 0)", {300 + i});
    for (int type : types)
        for (int i = 0; i < kMembers; ++i) add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 300 + i));
    constexpr int kRows = 2 * kMembers;
    constexpr int kDesks = 2;
    QString failure[kDesks];
    int made[kDesks] = {};
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        RenewalRequest r;
        r.Date = r.today = QDate(2024, 1, 25);
        r.chunk = 3;
        made[w] = RenewInscriptions(data, r, s).newInscriptions;
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(made[0] + made[1], kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE StartDate = ?", {QDate(2024, 2, 1)}), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE Restarted = ?", {true}), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number >= 300 AND Days = 60"), kMembers);
}

// The claim of a renewal holds only while the inscription is still open for one: a run that
// selected it earlier bills nothing once it is closed, held or stopped, or (automatic runs) no
// longer renews by itself.
TEST_P(RenewalTest, TheClaimHoldsOnlyWhileTheInscriptionIsOpenForARenewal) {
    const int type = addType(monthly());
    struct Case {
        const char* what;
        int status;
        bool restart;
        bool autoRenewing;
        bool claimed;
    };
    const Case cases[] = {
        {"active", kInscrActive, true, true, true},
        {"closed", kInscrClosed, true, true, false},
        {"on hold", kInscrOnHold, true, false, false},
        {"stopped", kInscrStopped, true, false, false},
        {"no longer renewing, automatic run", kInscrActive, false, true, false},
        {"no longer renewing, by hand", kInscrActive, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InscriptionRecord o = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25));
        o.Status = c.status;
        o.Restart = c.restart;
        const int id = add(o);
        Transaction tx(d());
        EXPECT_EQ(markInscriptionRestarted(*data_, id, std::nullopt, c.autoRenewing), c.claimed);
        tx.commit();
        EXPECT_EQ(stored(id).Restarted, c.claimed);
        if (c.claimed) EXPECT_FALSE(markInscriptionRestarted(*data_, id, std::nullopt, c.autoRenewing));  // never twice
    }
}

// Another desk closes or holds an inscription after the run selected it: the run bills nothing
// for it and leaves it unmarked.
TEST_P(RenewalTest, AnInscriptionClosedAtAnotherDeskAfterTheSelectionIsNotBilled) {
    const int type = addType(monthly());
    execSql(d(), "INSERT INTO Members (Number, Name) VALUES (301, 'x')");
    for (int status : {int(kInscrClosed), int(kInscrOnHold)}) {
        SCOPED_TRACE(status);
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MonthlyPayments");
        const int first = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
        const int second = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), 301));
        std::unique_ptr<TData> otherDesk = db().openData();
        RenewalHooks hooks;
        // Between the two chunks of the run (one inscription each) the other desk closes the
        // second one.
        hooks.progress = [&](int done, int) {
            if (done == 1) updateInscriptionFields(*otherDesk, second, {{QString(tbl::Inscriptions::Status), status}});
            return true;
        };
        RenewalRequest r;
        r.Date = r.today = QDate(2024, 1, 25);
        r.chunk = 1;
        const RenewalResult out = RenewInscriptions(*data_, r, s, hooks);
        EXPECT_EQ(out.selected, 2);
        EXPECT_EQ(out.newInscriptions, 1);
        EXPECT_TRUE(stored(first).Restarted);
        EXPECT_FALSE(stored(second).Restarted);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 301"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClientID = 301"), 0);
    }
}

// A desk closing an inscription while another renews it: either the renewal came first (the
// close finds it renewed) or the close did (nothing billed), never both, every round.
TEST_P(RenewalTest, ACloseAndARenewalAtOnceNeverBothWin) {
    const int type = addType(monthly());
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int client = 500 + round;
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {client});
        const int id = add(old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), client));
        QString failure[2];
        int made = 0;
        bool closedFirst = false;
        runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
            if (desk == 0) {
                RenewalRequest r;
                r.ID = id;
                r.Date = r.today = QDate(2024, 1, 25);
                made = RenewInscriptions(data, r, s).newInscriptions;
                return;
            }
            Transaction tx(data.database());
            const std::optional<InscriptionRecord> now = lockInscriptionForChange(data, id);
            closedFirst = now && !now->Restarted;
            if (closedFirst) updateInscriptionFields(data, id, {{QString(tbl::Inscriptions::Status), int(kInscrClosed)}});
            tx.commit();
        });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        const int newRows = count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ? AND ID <> ?", {client, id});
        EXPECT_EQ(newRows, closedFirst ? 0 : 1);
        EXPECT_EQ(made, newRows);
        EXPECT_EQ(stored(id).Restarted, !closedFirst);
        if (closedFirst) EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClientID = ?", {client}), 0);
    }
}

// Where several clubs share the data, every run renews only this club's inscriptions, also the
// runs whose callers give no switches (the desk's visit, a booking's renewal until its date).
TEST_P(RenewalTest, AMultiClubInstallationRenewsOnlyThisClubsInscriptions) {
    const int type = addType(monthly());
    InscriptionRecord own = old(type, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25));
    InscriptionRecord other = own;
    other.ClubID = 5;
    const int ownId = add(own);
    const int otherId = add(other);
    EXPECT_FALSE(RenewalEnvironmentOf(*data_).MultiClub);
    data_->ClubsTablesPresent = true;  // the club keeps clubs and their clients
    EXPECT_TRUE(RenewalEnvironmentOf(*data_).MultiClub);

    const RenewalResult out = run(s, QDate(2024, 1, 25));
    EXPECT_EQ(out.selected, 1);
    EXPECT_TRUE(stored(ownId).Restarted);
    EXPECT_FALSE(stored(otherId).Restarted);
    EXPECT_EQ(RenewInscriptionUntil(*data_, otherId, QDate(2024, 4, 15), s, {}, {}, QDate(2024, 1, 10)), 0);

    InscriptionTypeRecord card = monthly();
    card.MaxVisits = 10;
    card.RestartVisitsAfter = true;
    InscriptionRecord otherCard = old(addType(card), QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 3, 25));
    otherCard.ClubID = 5;
    otherCard.MaxVisits = 10;
    otherCard.VisitsDone = 10;
    const int cardId = add(otherCard);
    EXPECT_EQ(ApplyVisitPointsAndRestart(*data_, cardId, 12, false, s, {}, QDate(2024, 3, 10)).renewedBy, 0);
    EXPECT_FALSE(stored(cardId).Restarted);
    // Switches given by the caller still decide.
    const RenewalRequest byHand{otherId, false, QDate(2024, 1, 25), true, false, QDate(2024, 1, 25)};
    EXPECT_EQ(RenewInscriptions(*data_, byHand, s, {}, RenewalEnvironment{false}).newInscriptions, 1);
}

// The last visit of a card that renews by its visits renews it at once; other visits give only
// their points.
TEST_P(RenewalTest, TheLastVisitOfACardRenewsIt) {
    InscriptionTypeRecord card = monthly();
    card.MaxVisits = 10;
    card.RestartVisitsAfter = true;
    const int renewing = addType(card);
    card.RestartVisitsAfter = false;
    const int plain = addType(card);
    const QDate today(2024, 3, 10);
    struct Case {
        const char* what;
        int type;
        bool restart;
        std::optional<int> maxVisits;
        int visitsDone;
        bool settingOn;
        bool renewed;
    };
    const Case cases[] = {
        {"tenth visit", renewing, false, 10, 10, false, true},
        {"ninth visit", renewing, true, 10, 9, false, false},
        {"no visit limit", renewing, true, std::nullopt, 10, false, false},
        {"type does not ask", plain, true, 10, 10, false, false},
        {"setting, Restart set", plain, true, 10, 10, true, true},
        {"setting, Restart off", plain, false, 10, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InscriptionRecord o = old(c.type, QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 3, 25));
        o.Restart = c.restart;
        o.MaxVisits = c.maxVisits;
        o.VisitsDone = c.visitsDone;
        const int id = add(o);
        s.RestartVisitInscriptionOnLastVisit = c.settingOn;
        const VisitOutcome out = ApplyVisitPointsAndRestart(*data_, id, 12, false, s, {}, today);
        EXPECT_EQ(out.renewedBy > 0, c.renewed);
        EXPECT_EQ(stored(id).Restarted, c.renewed);
        if (!c.renewed) continue;
        EXPECT_EQ(stored(id).EndDate, today);
        const InscriptionRecord n = stored(out.renewedBy);
        EXPECT_EQ(n.StartDate, today.addDays(-1));
        EXPECT_EQ(n.MaxVisits, 10);
        EXPECT_EQ(n.VisitsDone, 0);
    }
}

TEST_P(RenewalTest, VisitPointsFollowTheSettings) {
    const int type = addType(monthly());
    const int id = add(old(type, QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 3, 25)));
    struct Case {
        int perVisit;
        bool noPoints;
        bool onceADay;
        bool recentVisit;
        int points;
    };
    const Case cases[] = {
        {5, false, false, true, 5}, {5, true, false, false, 0}, {5, false, true, true, 0},
        {5, false, true, false, 5}, {0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        s.PntPerVisit = c.perVisit;
        s.givePntperVisitOnceAday = c.onceADay;
        std::vector<std::pair<int, int>> history;  // type, points
        VisitPointsHooks hooks;
        hooks.hasRecentVisit = [&](int) { return c.recentVisit; };
        hooks.addPointsHistory = [&](int member, int kind, int points, int, const QString&) {
            EXPECT_EQ(member, 12);
            history.emplace_back(kind, points);
        };
        EXPECT_EQ(ApplyVisitPointsAndRestart(*data_, id, 12, c.noPoints, s, hooks, QDate(2024, 3, 10)).points, c.points);
        if (c.points > 0) EXPECT_EQ(history, (std::vector<std::pair<int, int>>{{kVisitPointsType, c.points}}));
        else EXPECT_TRUE(history.empty());
    }
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(RenewalTest);

namespace {

// A renewed federation membership or insurance moves the member's federation dates and marks the
// record to be sent; elsewhere, or without the federation at the central level, nothing changes.
TEST_P(RenewalTest, TheFederationRecordFollowsARenewedFederationType) {
    const int membership = addType(monthly());
    const int insurance = addType(monthly());
    execSql(d(), "INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, ?)", {membership, insurance});
    execSql(d(), "INSERT INTO KRB (PersNoKRB, UplStatus) VALUES (12, 0)");
    data_->FederationModule = true;
    s.CentralLevel = true;
    add(old(membership, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
    add(old(insurance, QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 1, 25)));
    ASSERT_EQ(run(s, QDate(2024, 1, 25)).newInscriptions, 2);
    QSqlQuery q = execSql(d(), "SELECT StartDate, EndDate, InsurStart, InsurEnd, UplStatus FROM KRB WHERE PersNoKRB = 12");
    ASSERT_TRUE(q.next());
    const QVariant newStart = scalar(d(), "SELECT StartDate FROM Inscriptions WHERE SubscrID = ? AND Restarted = false", {membership});
    const QVariant newEnd = scalar(d(), "SELECT EndDate FROM Inscriptions WHERE SubscrID = ? AND Restarted = false", {membership});
    EXPECT_EQ(q.value(0).toDate(), newStart.toDate());
    EXPECT_EQ(q.value(1).toDate(), newEnd.toDate());
    EXPECT_EQ(q.value(2).toDate(), newStart.toDate());
    EXPECT_EQ(q.value(3).toDate(), newEnd.toDate());
    EXPECT_EQ(q.value(4).toInt(), -1);

    // Not at the central level: the record stays as it is.
    execSql(d(), "UPDATE KRB SET StartDate = NULL, UplStatus = 0");
    s.CentralLevel = false;
    ASSERT_EQ(run(s, QDate(2024, 2, 25)).newInscriptions, 2);
    EXPECT_TRUE(scalar(d(), "SELECT StartDate FROM KRB").isNull());
    EXPECT_EQ(scalar(d(), "SELECT UplStatus FROM KRB").toInt(), 0);
}

}  // namespace
