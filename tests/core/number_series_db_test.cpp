// The number series: counters of IDS, numbers already in use skipped, document prefixes, and two
// workstations drawing at the same moment.
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

class NumberSeriesTest : public DataTest {
protected:
    int counter(const char* column) { return scalar(d(), QStringLiteral("SELECT %1 FROM IDS").arg(column)).toInt(); }
    void setCounter(const char* column, const QVariant& v) { execSql(d(), QStringLiteral("UPDATE IDS SET %1 = ?").arg(column), {v}); }
};

}  // namespace

TEST_P(NumberSeriesTest, CounterSeriesSkipNumbersInUse) {
    setCounter("membNumber", 100);
    execSql(d(), "INSERT INTO Members (Number, Name) VALUES (101, 'A'), (102, 'B')");
    EXPECT_EQ(GetNextMemberNumber(d()), 103);
    EXPECT_EQ(counter("membNumber"), 103);
    EXPECT_EQ(GetNextMemberNumber(d()), 104);

    setCounter("maxNo", 10);
    execSql(d(), "INSERT INTO Members (Number, IDMethod) VALUES (200, 11)");
    EXPECT_EQ(GetNextIdMethodNumber(d()), 12);

    setCounter("SmaxNo", QVariant());  // an empty counter starts at 1
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo) VALUES (1, 1)");
    EXPECT_EQ(GetNextFederationNumber(d()), 2);

    setCounter("CmaxNo", 5);
    setCounter("CompNumber", 5);
    execSql(d(), "INSERT INTO Companies (Number, ID) VALUES (6, 7)");
    EXPECT_EQ(GetNextCompanyId(d()), 6);
    EXPECT_EQ(GetNextCompanyNumber(d()), 7);
}

TEST_P(NumberSeriesTest, DocumentNumbersAndPrefixes) {
    setCounter("InvMaxNo", 500);
    execSql(d(), "INSERT INTO Invoices (InvNo, InvType) VALUES (501, 2)");
    EXPECT_EQ(GetNextDocumentNumber(d(), dtInvoice, 0), 501);  // documents are not looked at
    EXPECT_EQ(counter("InvMaxNo"), 501);
    setCounter("AGMaxNo", 7);
    EXPECT_EQ(GetNextDocumentNumber(d(), dtAcceptgiro, 0), 8);
    // A type without a counter gives the fallback and touches nothing.
    EXPECT_EQ(GetNextDocumentNumber(d(), 5, 42), 42);
    EXPECT_EQ(counter("InvMaxNo"), 501);
    EXPECT_EQ(counter("AGMaxNo"), 8);

    execSql(d(), "UPDATE IDS SET SI = 'INV', SOF = NULL");
    EXPECT_EQ(GetDocumentPrefix(d(), 2), QStringLiteral("INV "));
    EXPECT_EQ(GetDocumentPrefix(d(), 8), QStringLiteral("INV "));
    EXPECT_EQ(GetDocumentPrefix(d(), 0), QStringLiteral(" "));
    EXPECT_EQ(GetDocumentPrefix(d(), 10), QString());

    setCounter("InvYear", 0);
    EXPECT_EQ(GetInvoiceYear(d(), QDate(2031, 5, 1)), 2031);
    setCounter("InvYear", 2019);
    EXPECT_EQ(GetInvoiceYear(d(), QDate(2031, 5, 1)), 2019);

    execSql(d(), "DELETE FROM Countries");  // a new database holds the shipped countries
    EXPECT_EQ(GetNextCountryId(d()), 1);
    execSql(d(), "INSERT INTO Countries (ID) VALUES (13)");
    EXPECT_EQ(GetNextCountryId(d()), 14);
}

// The hint is the number the next draw gives, and reading it draws nothing, also when the
// counter lags behind the identification numbers in use.
TEST_P(NumberSeriesTest, TheHintOfTheNextIdentificationNumberDrawsNothing) {
    setCounter("maxNo", 20);
    EXPECT_EQ(NextIdMethodNumberHint(d()), 21);
    EXPECT_EQ(NextIdMethodNumberHint(d()), 21);
    EXPECT_EQ(counter("maxNo"), 20);
    execSql(d(), "INSERT INTO Members (Number, IDMethod) VALUES (1, 21), (2, 40)");
    EXPECT_EQ(NextIdMethodNumberHint(d()), 41);
    EXPECT_EQ(counter("maxNo"), 20);
    EXPECT_EQ(GetNextIdMethodNumber(d()), 41);
}

// Two workstations draw member numbers at the same moment, each on its own connection, and store
// a member under every number they get: no number comes twice and none is lost.
TEST_P(NumberSeriesTest, TwoWorkstationsDrawingAtOnce) {
    setCounter("membNumber", 0);
    constexpr int kDraws = 40;
    std::vector<int> drawn[2];
    QString failure[2];
    auto work = [&](int w) {
        try {
            QSqlDatabase conn = data_->connectionForThread(QStringLiteral("ws%1").arg(w));
            for (int i = 0; i < kDraws; ++i) {
                const int n = GetNextMemberNumber(conn);
                execSql(conn, "INSERT INTO Members (Number, Name) VALUES (?, ?)", {n, QStringLiteral("W%1").arg(w)});
                drawn[w].push_back(n);
            }
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    };
    runOnThreads(2, work);
    ASSERT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    ASSERT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    std::set<int> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    EXPECT_EQ(int(all.size()), 2 * kDraws);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kDraws);
    EXPECT_EQ(counter("membNumber"), 2 * kDraws);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT Number) FROM Members").toInt(), 2 * kDraws);
}

// A run of draws inside one transaction gives the numbers lone draws give at each point and
// leaves the counter where they would: from an empty counter, one behind a gap of numbers in use,
// one ahead of them, with a row stored under each number before the next is drawn.
TEST_P(NumberSeriesTest, ARunOfDrawsGivesWhatLoneDrawsGive) {
    struct Case {
        const char* name;
        QVariant counter;
        std::vector<int> inUse;  // federation numbers held before the run
    };
    const Case cases[] = {
        {"empty counter", QVariant(), {}},
        {"behind numbers in use", 3, {4, 5, 9, 12}},
        {"ahead of them", 20, {2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "DELETE FROM KRB");
        for (size_t i = 0; i < c.inUse.size(); ++i)
            execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo) VALUES (?, ?)", {int(1000 + i), c.inUse[i]});
        setCounter("SmaxNo", c.counter);
        const auto drawSix = [&](const std::function<int()>& draw) {
            std::vector<int> out;
            for (int i = 0; i < 6; ++i) {
                out.push_back(draw());
                execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo) VALUES (?, ?)", {2000 + i, out.back()});
            }
            return out;
        };
        std::vector<int> lone;
        int loneCounter = 0;
        {
            Transaction tx(d());
            lone = drawSix([&] { return GetNextFederationNumber(d()); });
            loneCounter = counter("SmaxNo");
        }  // rolled back
        ASSERT_EQ(counter("SmaxNo"), c.counter.toInt());  // the lone draws were rolled back
        Transaction tx(d());
        SeriesDraws run(d(), DrawnSeries::Federation);
        EXPECT_EQ(drawSix([&] { return run.next(); }), lone);
        run.finish();
        tx.commit();
        EXPECT_EQ(counter("SmaxNo"), loneCounter);
    }
}

// A run holds the counter from its first draw until its transaction ends: a workstation drawing
// meanwhile waits and then starts past the run's numbers.
TEST_P(NumberSeriesTest, ARunHoldsTheCounterUntilItsTransactionEnds) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "two connections writing at once: the server's row lock";
    setCounter("membNumber", 0);
    std::vector<int> drawn[2];
    QString failure[2];
    runOnThreads(2, [&](int w) {
        try {
            QSqlDatabase conn = data_->connectionForThread(QStringLiteral("run%1").arg(w));
            Transaction tx(conn);
            SeriesDraws run(conn, DrawnSeries::MemberNumber);
            for (int i = 0; i < 20; ++i) {
                const int n = run.next();
                execSql(conn, "INSERT INTO Members (Number, Name) VALUES (?, ?)", {n, QStringLiteral("R%1").arg(w)});
                drawn[w].push_back(n);
                if (i == 0) QThread::msleep(50);  // the other one is at its first draw by now
            }
            run.finish();
            tx.commit();
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    });
    ASSERT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    ASSERT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    std::set<int> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    EXPECT_EQ(all.size(), 40u);
    EXPECT_EQ(*all.rbegin(), 40);
    EXPECT_EQ(counter("membNumber"), 40);
}

// After an import the counters stand far behind the numbers in use. A draw catches up in its one
// statement, however far behind, and hands out no number in use.
TEST_P(NumberSeriesTest, ALaggingCounterCatchesUpInOneStatement) {
    struct Case {
        const char* counter;
        int (*draw)(const QSqlDatabase&);
        const char* column;
    };
    const Case cases[] = {{"membNumber", GetNextMemberNumber, "Number"}, {"maxNo", GetNextIdMethodNumber, "IDMethod"}};
    // Ten thousand members, numbered 1..10000, with the same identification numbers.
    execSql(d(), "INSERT INTO Members (Number, IDMethod) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) "
                 "SELECT x, x FROM n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        setCounter(c.counter, 0);
        const int top = scalar(d(), QStringLiteral("SELECT MAX(%1) FROM Members").arg(c.column)).toInt();
        const StatementCounts before = statementCounts(d().connectionName());
        const int n = c.draw(d());
        const StatementCounts after = statementCounts(d().connectionName());
        EXPECT_EQ(n, top + 1);
        EXPECT_EQ(after.executed - before.executed, 1);  // one statement, not one per number taken
        EXPECT_EQ(counter(c.counter), top + 1);
        EXPECT_EQ(scalar(d(), QStringLiteral("SELECT COUNT(*) FROM Members WHERE %1 = ?").arg(c.column), {n}).toInt(), 0);
        EXPECT_EQ(c.draw(d()), top + 2);
    }
}

VELDESK_INSTANTIATE_ENGINES(NumberSeriesTest);

namespace {
class CounterRowTest : public DataTest {};
}  // namespace

TEST_P(CounterRowTest, MadeOnceAndCompanyCounterCatchesUp) {
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM IDS").toInt(), 1);  // made when the data folder was
    execSql(d(), "DELETE FROM IDS");
    execSql(d(), "INSERT INTO Members (Number, IDMethod) VALUES (1, 41), (2, 7)");
    execSql(d(), "INSERT INTO Companies (Number) VALUES (17)");
    PrepareCounterRow(d(), data_->GetNextIDMethodFromMembers());
    QSqlQuery q = execSql(d(), "SELECT basNo, MaxNo, Until, CompNumber FROM IDS");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 42);
    EXPECT_EQ(q.value(1).toInt(), 42);
    EXPECT_EQ(q.value(2).toInt(), 1000042);
    EXPECT_EQ(q.value(3).toInt(), 17);
    execSql(d(), "UPDATE IDS SET CompNumber = 30");
    PrepareCounterRow(d(), 1);  // a second start keeps the row and never lowers a counter
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM IDS").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT CompNumber FROM IDS").toInt(), 30);
    EXPECT_EQ(scalar(d(), "SELECT basNo FROM IDS").toInt(), 42);
}

TEST_P(CounterRowTest, AMissingRowIsNotAFullDayOfDebitDirectFiles) {
    const QDate day(2026, 3, 2);
    EXPECT_EQ(ClaimDebitDirectOrderNumber(d(), day, 2), 1);
    EXPECT_EQ(ClaimDebitDirectOrderNumber(d(), day, 2), 2);
    EXPECT_EQ(ClaimDebitDirectOrderNumber(d(), day, 2), 0);  // the day's numbers are used
    execSql(d(), "DELETE FROM IDS");
    EXPECT_THROW(ClaimDebitDirectOrderNumber(d(), day, 2), DbError);
    EXPECT_THROW(ClaimDebitDirectOrderNumber(d(), day.addDays(1), 2), DbError);
}

VELDESK_INSTANTIATE_ENGINES(CounterRowTest);
