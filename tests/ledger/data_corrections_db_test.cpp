// The once-only repairs of stored money: inscriptions and memberships paid but not marked so
// (the half-unit threshold in whole cents, equal to the paid amount the balances give row by
// row), memberships paid in full by direct debit, the VAT split of booked payments from each
// row's own amount; a failure in the middle leaves every row as it was.
#include "billing/balances.h"
#include "core/db/sql.h"
#include "ledger/data_corrections.h"
#include "tests/support/test_db.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

Money m(double v) { return Money::fromDouble(v); }

class LedgerRepairsTest : public DataTest {
protected:
    // An inscription with its six total parts (price, second part, two advances, stop payment,
    // first month) and its PaymentStatus; its ID.
    int inscription(std::array<double, 6> parts, const QVariant& status = 0, double vat = 21, double vat1 = 6) {
        execSql(d(),
                "INSERT INTO Inscriptions (ClientID, PriceInclVat, AmountInclVat1, AdvancedPayment, AdvancedPayment1, StopPayment, Month1, "
                "PaymentStatus, VATPercent, VAT1) VALUES (5, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], status, vat, vat1});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    int membership(const QVariant& total, const QVariant& status = 0, double vat = 21, const QVariant& paid = QVariant()) {
        execSql(d(), "INSERT INTO MemberShips (ClientID, AmountInclVat2, PaymentStatus, VATPercent, Amountpaid) VALUES (5, ?, ?, ?, ?)",
                {total, status, vat, paid});
        return scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    }
    struct Booked {
        int type = 1;
        int object = 0;
        int status = 1;
        QVariant incl = 0.0;
        QVariant paid = QVariant();
        int method = 1;
        QVariant excl = QVariant();
        QVariant vat = QVariant();
        int period = 1;
    };
    int booked(const Booked& b) {
        execSql(d(),
                "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, PaymentMethod, "
                "AmountExclVat, AmountVAT, PeriodVisit) VALUES (5, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {b.type, b.object, b.status, b.incl, b.paid, b.method, b.excl, b.vat, b.period});
        return scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    }
    int status(const char* table, int id) {
        return scalar(d(), QStringLiteral("SELECT COALESCE(PaymentStatus, -1) FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id}).toInt();
    }
    Money money(const QString& sql, int id) { return Money::fromVariant(scalar(d(), sql, {id})); }
    std::pair<Money, Money> split(int bookedId) {
        return {money("SELECT AmountExclVat FROM BookedPayments WHERE ID = ?", bookedId),
                money("SELECT AmountVAT FROM BookedPayments WHERE ID = ?", bookedId)};
    }
    // A trigger that refuses the update of one row of `table` (of `column` only, when given).
    void refuseUpdate(const QString& table, int id, const QString& column = QString()) {
        const QString of = column.isEmpty() ? QString() : QStringLiteral(" OF ") + column;
        const QString name = QStringLiteral("refuse_") + table.toLower();
        if (data_->dialect().isPostgres()) {
            execSql(d(), QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                        "IF NEW.id = %2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                             .arg(name)
                             .arg(id));
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE%2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                             .arg(name, of.toLower(), table.toLower()));
        } else {
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE%2 ON %3 WHEN NEW.ID = %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(name, of, table)
                             .arg(id));
        }
    }
};

}  // namespace

TEST_P(LedgerRepairsTest, AnInscriptionShortOfItsTotalByLessThanHalfAUnitIsMarkedPaid) {
    struct Case {
        const char* what;
        std::array<double, 6> parts;
        std::vector<Booked> payments;  // `object` filled in
        QVariant status;
        int expected;
    };
    const std::vector<Case> cases{
        {"gap 0.49", {100, 0, 0, 0, 0, 0}, {{.incl = 99.51, .paid = 99.51}}, 0, 1},
        {"gap 0.50 exactly", {100, 0, 0, 0, 0, 0}, {{.incl = 60.0, .paid = 60.0}, {.incl = 39.5, .paid = 39.5}}, 0, 0},
        {"already paid, gap large", {100, 0, 0, 0, 0, 0}, {}, 1, 1},
        {"paid more than the total", {100, 0, 0, 0, 0, 0}, {{.incl = 120.0, .paid = 120.0}}, 0, 1},
        {"every part counts", {50, 20, 10, 5, 3, -8}, {{.incl = 79.6, .paid = 79.6}}, 0, 1},
        {"every part counts, short by 0.60", {50, 20, 10, 5, 3, -8}, {{.incl = 79.4, .paid = 79.4}}, 0, 0},
        {"open and other-type payments do not count",
         {100, 0, 0, 0, 0, 0},
         {{.status = 0, .incl = 100.0, .paid = 100.0}, {.type = 3, .incl = 100.0, .paid = 100.0}},
         0,
         0},
        {"no status and nothing to pay", {0, 0, 0, 0, 0, 0}, {}, QVariant(), 1},
        // To cents, halves to the even cent: 99.505 is 99.50 paid (gap 0.50), 99.515 is 99.52.
        {"paid to the even cent, gap 0.50", {100.004, 0, 0, 0, 0, 0}, {{.incl = 99.505, .paid = 99.505}}, 0, 0},
        {"paid to the even cent, gap 0.48", {100.004, 0, 0, 0, 0, 0}, {{.incl = 99.515, .paid = 99.515}}, 0, 1},
    };
    std::vector<int> ids;
    int changes = 0;
    for (const Case& c : cases) {
        ids.push_back(inscription(c.parts, c.status));
        for (Booked b : c.payments) {
            b.object = ids.back();
            booked(b);
        }
        if (c.expected == 1 && c.status.toInt() != 1) ++changes;
    }
    std::vector<std::pair<int, int>> steps;
    int counted = -1;
    EXPECT_EQ(CorrectPaidInscriptions(*data_, [&](int done, int total) { steps.emplace_back(done, total); },
                                      [&](int n) { counted = n; }),
              changes);
    EXPECT_EQ(counted, changes);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(int(cases.size()) - 1, int(cases.size()) - 1));  // the one already paid is not walked
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(status("Inscriptions", ids[i]), cases[i].expected);
    }
    // Run again: nothing left to mark.
    EXPECT_EQ(CorrectPaidInscriptions(*data_, {}, {}), 0);
}

TEST_P(LedgerRepairsTest, AMembershipShortOfItsTotalByLessThanHalfAUnitIsMarkedPaid) {
    struct Case {
        const char* what;
        QVariant total;
        double paid;
        QVariant status;
        int expected;
    };
    const std::vector<Case> cases{{"gap 0.49", 45.0, 44.51, 0, 1},           {"gap 0.50", 45.0, 44.5, 0, 0},
                                  {"already paid", 45.0, 0, 1, 1},           {"paid more", 45.0, 50, 0, 1},
                                  {"no total, nothing paid", QVariant(), 0, QVariant(), 1}};
    std::vector<int> ids;
    for (const Case& c : cases) {
        ids.push_back(membership(c.total, c.status));
        if (c.paid != 0) booked({.type = 3, .object = ids.back(), .incl = c.paid, .paid = c.paid});
    }
    booked({.type = 1, .object = ids[1], .incl = 1.0, .paid = 1.0});  // an inscription's payment of the same number
    EXPECT_EQ(CorrectPaidMemberships(*data_, {}, {}), 3);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(status("MemberShips", ids[i]), cases[i].expected);
    }
}

// The paid amount read for all rows at once is the one the balances give for each alone: on a
// varied fixture (amounts to four decimals, empty amounts, open, closed and other-type payments)
// each inscription and membership ends marked paid exactly when its own total less
// GetInscriptionPaidAmount / GetMembershipPaidAmount is under 0.50.
TEST_P(LedgerRepairsTest, TheWholeRunMarksWhatTheRowByRowPaidAmountSays) {
    QRandomGenerator rng(66);
    const auto amount = [&](int upTo) { return QVariant(double(rng.bounded(upTo * 10000)) / 10000.0); };
    const auto maybe = [&](int upTo) { return rng.bounded(5) == 0 ? QVariant() : amount(upTo); };
    std::vector<std::pair<int, Money>> inscriptions, memberships;
    for (int k = 0; k < 60; ++k) {
        const std::array<double, 6> parts{amount(300).toDouble(), amount(50).toDouble(), amount(20).toDouble(),
                                          amount(10).toDouble(),  amount(5).toDouble(),  -amount(20).toDouble()};
        const int i = inscription(parts, rng.bounded(4) == 0 ? QVariant() : QVariant(0));
        Money total;
        for (double p : parts) total += Money::fromDouble(p);
        inscriptions.emplace_back(i, RoundToCents(total));
        const QVariant t = maybe(100);
        const int ms = membership(t, 0);
        memberships.emplace_back(ms, RoundToCents(Money::fromVariant(t)));
        // Payments summing near the total now and then, so both sides of the threshold occur.
        for (int p = 0, n = rng.bounded(4); p < n; ++p) {
            const bool nearTotal = p == 0 && rng.bounded(2) == 0;
            const QVariant paid = nearTotal ? QVariant(RoundToCents(total).toDouble() - double(rng.bounded(100)) / 100.0) : maybe(100);
            booked({.type = 1, .object = i, .status = int(rng.bounded(4) != 0), .incl = paid, .paid = paid});
            const QVariant mpaid = nearTotal ? QVariant(Money::fromVariant(t).toDouble() - double(rng.bounded(100)) / 100.0) : maybe(50);
            booked({.type = 3, .object = ms, .status = int(rng.bounded(4) != 0), .incl = mpaid, .paid = mpaid});
        }
    }
    std::vector<int> expectI, expectM;
    for (const auto& [id, total] : inscriptions) expectI.push_back(total - GetInscriptionPaidAmount(*data_, id) < m(0.50) ? 1 : 0);
    for (const auto& [id, total] : memberships) expectM.push_back(total - GetMembershipPaidAmount(*data_, id) < m(0.50) ? 1 : 0);
    // Both outcomes occur, or the comparison proves little.
    EXPECT_GT(std::count(expectI.begin(), expectI.end(), 1), 5);
    EXPECT_GT(std::count(expectI.begin(), expectI.end(), 0), 5);
    CorrectPaidInscriptions(*data_, {}, {});
    CorrectPaidMemberships(*data_, {}, {});
    for (size_t k = 0; k < inscriptions.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::max(0, status("Inscriptions", inscriptions[k].first)), expectI[k]);
        EXPECT_EQ(std::max(0, status("MemberShips", memberships[k].first)), expectM[k]);
    }
}

// The gauge moves now and then, forward, and ends full; not once a row.
TEST_P(LedgerRepairsTest, TheGaugeMovesEveryFewThousandRowsAndEndsFull) {
    execSql(d(), "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 10000) "
                 "INSERT INTO Inscriptions (ClientID, PriceInclVat, PaymentStatus) SELECT 5, (n % 2) * 0.25, 0 FROM k");
    std::vector<std::pair<int, int>> steps;
    EXPECT_EQ(CorrectPaidInscriptions(*data_, [&](int done, int total) { steps.emplace_back(done, total); }, {}), 10000);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_LE(steps.size(), 10u);
    for (size_t k = 1; k < steps.size(); ++k) EXPECT_GE(steps[k].first, steps[k - 1].first);
    EXPECT_EQ(steps.back(), std::make_pair(10000, 10000));
}

TEST_P(LedgerRepairsTest, AMembershipPaidInFullByDirectDebitTakesItsTotalAsPaid) {
    struct Case {
        const char* what;
        Booked payment;  // `object` filled in
        QVariant paidBefore;
        Money expected;
    };
    const std::vector<Case> cases{
        {"closed, by direct debit, in full", {.type = 3, .incl = 45.0, .paid = 45.0, .method = 3}, QVariant(), m(60)},
        {"paid part of its total before", {.type = 3, .incl = 20.0, .paid = 20.0, .method = 3}, 20.0, m(60)},
        {"paid in part", {.type = 3, .incl = 45.0, .paid = 40.0, .method = 3}, QVariant(), Money()},
        {"open", {.type = 3, .status = 0, .incl = 45.0, .paid = 45.0, .method = 3}, QVariant(), Money()},
        {"paid in cash", {.type = 3, .incl = 45.0, .paid = 45.0, .method = 1}, 10.0, m(10)},
        {"an inscription's payment", {.type = 1, .incl = 45.0, .paid = 45.0, .method = 3}, QVariant(), Money()},
        {"already its total", {.type = 3, .incl = 45.0, .paid = 45.0, .method = 3}, 60.0, m(60)},
    };
    std::vector<int> ids;
    for (const Case& c : cases) {
        ids.push_back(membership(60.0, 0, 21, c.paidBefore));
        Booked b = c.payment;
        b.object = ids.back();
        booked(b);
    }
    booked({.type = 3, .object = ids[0], .incl = 45.0, .paid = 45.0, .method = 3});  // a second debit of the first changes it once
    int counted = -1;
    EXPECT_EQ(CorrectDirectDebitMemberships(*data_, {}, [&](int n) { counted = n; }), 2);
    EXPECT_EQ(counted, 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", ids[i]), cases[i].expected);
    }
}

TEST_P(LedgerRepairsTest, ABookedPaymentIsSplitFromItsOwnAmountAtItsObjectsVat) {
    const int single = inscription({600, 0, 0, 0, 0, 0});
    const int twoRates = inscription({400, 100, 0, 0, 0, 0}, 0, 21, 6);
    const int firstMonth = inscription({650, 0, 0, 0, 0, 50});  // the first month is no part of the price split
    const int allInFirstMonth = inscription({50, 0, 0, 0, 0, 50}, 0, 21, 6);  // neither part weighs: VATPercent
    const int ms = membership(121.0, 0, 21);
    const int ms6 = membership(45.0, 0, 6);
    struct Case {
        const char* what;
        Booked row;
        std::pair<Money, Money> expected;
        bool changes;
    };
    const std::vector<Case> cases{
        // An instalment of 50.00 of 600.00 at 21 %: its own amount split, not the inscription's net.
        {"instalment, one rate", {.type = 1, .object = single, .incl = 50.0, .excl = 495.87, .vat = -445.87}, {m(41.32), m(8.68)}, true},
        // 40.00 of it at 21 % (6.94 VAT), 10.00 at 6 % (0.57 VAT).
        {"instalment, two rates", {.type = 1, .object = twoRates, .incl = 50.0, .excl = 50.0, .vat = 0}, {m(42.49), m(7.51)}, true},
        {"instalment beside a first month", {.type = 1, .object = firstMonth, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(100), m(21)}, true},
        {"both parts weightless", {.type = 1, .object = allInFirstMonth, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(100), m(21)}, true},
        {"membership at 21 %", {.type = 3, .object = ms, .incl = 121.0, .excl = 121.0, .vat = 0}, {m(100), m(21)}, true},
        {"membership at 6 %", {.type = 3, .object = ms6, .incl = 45.0, .excl = 40.0, .vat = 5.0}, {m(42.45), m(2.55)}, true},
        {"already split so", {.type = 3, .object = ms, .incl = 121.0, .excl = 100.0, .vat = 21.0}, {m(100), m(21)}, false},
        {"no split stored", {.type = 3, .object = ms, .incl = 121.0, .excl = 0.0, .vat = 5.0}, {Money(), m(5)}, false},
        {"no split stored, empty", {.type = 1, .object = single, .incl = 50.0, .excl = QVariant(), .vat = 3.0}, {Money(), m(3)}, false},
        {"a product sale", {.type = 0, .object = single, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(1), m(1)}, false},
        {"a booking's payment", {.type = 2, .object = ms, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(1), m(1)}, false},
        {"inscription gone", {.type = 1, .object = 9999, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(1), m(1)}, false},
        {"membership gone", {.type = 3, .object = 9999, .incl = 121.0, .excl = 1.0, .vat = 1.0}, {m(1), m(1)}, false},
        {"the advance (period 0)", {.type = 1, .object = single, .incl = 121.0, .excl = 1.0, .vat = 1.0, .period = 0}, {m(1), m(1)}, false},
    };
    std::vector<int> ids;
    int changes = 0;
    for (const Case& c : cases) {
        ids.push_back(booked(c.row));
        changes += c.changes;
    }
    std::pair<int, int> last{-1, -1};
    EXPECT_EQ(CorrectBookedPaymentVat(*data_, [&](int done, int total) { last = {done, total}; }, {}), changes);
    EXPECT_EQ(last, std::make_pair(12, 12));  // the rows of inscriptions and memberships
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(split(ids[i]), cases[i].expected);
        EXPECT_EQ(money("SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", ids[i]), Money::fromVariant(cases[i].row.incl));
    }
    EXPECT_EQ(CorrectBookedPaymentVat(*data_, {}, {}), 0);
}

// A failure at the third row: the correction throws and every row is as before. The VAT split
// also where the failing row is in a later batch of its writes than rows it had already written.
TEST_P(LedgerRepairsTest, AFailureAtTheThirdRowLeavesEveryRowAsItWas) {
    std::vector<int> ins;
    for (int k = 0; k < 5; ++k) ins.push_back(inscription({0, 0, 0, 0, 0, 0}));
    refuseUpdate(QStringLiteral("Inscriptions"), ins[2]);
    EXPECT_THROW(CorrectPaidInscriptions(*data_, {}, {}), DbError);
    for (int id : ins) EXPECT_EQ(status("Inscriptions", id), 0);

    const int ms = membership(121.0, 0, 21);
    std::vector<int> ids;
    for (int k = 0; k < 5; ++k) ids.push_back(booked({.type = 3, .object = ms, .incl = 121.0, .excl = 1.0, .vat = 1.0}));
    refuseUpdate(QStringLiteral("BookedPayments"), ids[2]);
    EXPECT_THROW(CorrectBookedPaymentVat(*data_, {}, {}), DbError);
    for (int id : ids) EXPECT_EQ(split(id), std::make_pair(m(1), m(1)));

    execSql(d(), data_->dialect().isPostgres() ? "DROP TRIGGER refuse_bookedpayments ON bookedpayments" : "DROP TRIGGER refuse_bookedpayments");
    execSql(d(), "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 25000) "
                 "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountExclVat, AmountVAT) "
                 "SELECT 5, 3, ?, 1, 121, 1, 1 FROM k",
            {ms});
    const int last = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    refuseUpdate(QStringLiteral("BookedPayments"), last - 2);
    EXPECT_THROW(CorrectBookedPaymentVat(*data_, {}, {}), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE AmountExclVat = 1 AND AmountVAT = 1").toInt(), 25005);
}

// Two desks marking paid at once (as if both found the flag open): each inscription is changed
// by one of them, so their counts add up to the rows that needed it.
TEST_P(LedgerRepairsTest, TwoDesksMarkingPaidAtOnceChangeEachInscriptionOnce) {
    std::vector<int> ids;
    for (int k = 0; k < 40; ++k) {
        ids.push_back(inscription({double(k % 2), 0, 0, 0, 0, 0}));  // 0.00 or 1.00 to pay, nothing paid
    }
    QString failures[2];
    std::atomic<int> changed{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) { changed += CorrectPaidInscriptions(data, {}, {}); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(changed.load(), 20);
    for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(status("Inscriptions", ids[k]), k % 2 == 0 ? 1 : 0);
}

// Inside the caller's transaction: a caller that rolls back takes the correction's changes with
// it; one that commits keeps them.
TEST_P(LedgerRepairsTest, TheCorrectionsJoinTheCallersTransaction) {
    const int i = inscription({10, 0, 0, 0, 0, 0});
    booked({.type = 1, .object = i, .incl = 10.0, .paid = 10.0});
    const int ms = membership(45.0, 0, 21);
    booked({.type = 3, .object = ms, .incl = 45.0, .paid = 45.0, .method = 3, .excl = 1.0, .vat = 1.0});
    {
        Transaction outer(d());
        EXPECT_EQ(CorrectPaidInscriptions(*data_, {}, {}), 1);
        EXPECT_EQ(CorrectPaidMemberships(*data_, {}, {}), 1);
        EXPECT_EQ(CorrectDirectDebitMemberships(*data_, {}, {}), 1);
        EXPECT_EQ(CorrectBookedPaymentVat(*data_, {}, {}), 1);
    }
    EXPECT_EQ(status("Inscriptions", i), 0);
    EXPECT_EQ(status("MemberShips", ms), 0);
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", ms), Money());
    EXPECT_EQ(split(scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt()), std::make_pair(m(1), m(1)));
    {
        Transaction outer(d());
        EXPECT_EQ(CorrectPaidInscriptions(*data_, {}, {}), 1);
        EXPECT_EQ(CorrectBookedPaymentVat(*data_, {}, {}), 1);
        outer.commit();
    }
    EXPECT_EQ(status("Inscriptions", i), 1);
    EXPECT_EQ(split(scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt()), std::make_pair(m(37.19), m(7.81)));
}

VELDESK_INSTANTIATE_ENGINES(LedgerRepairsTest);
