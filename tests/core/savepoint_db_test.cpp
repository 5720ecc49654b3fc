// A part of a transaction that may fail on its own: what the part wrote goes when it fails, and
// the transaction around it stays sound and commits what it wrote itself.
#include "core/db/savepoint.h"
#include "core/db/sql.h"
#include "core/db/transaction_serial.h"
#include "tests/support/test_db.h"

#include <functional>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

class SavepointTest : public DataTest {
protected:
    void put(int day) { execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2025, 1, day)}); }
    QList<int> kept() {
        QList<int> out;
        QSqlQuery q = execSql(d(), "SELECT Dt FROM holidays ORDER BY Dt");
        while (q.next()) out << q.value(0).toDate().day();
        return out;
    }
};

// Each part runs inside a transaction that wrote day 1 before it and writes day 9 after it.
TEST_P(SavepointTest, APartFailsAloneAndTheTransactionGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> part;
        QList<int> kept;
        int actionsRun;
    };
    int actions = 0;
    const auto action = [&](const char* key) { runAfterCommit(d(), QString::fromLatin1(key), [&] { ++actions; }); };
    const Case cases[] = {
        {"committed: kept", [&] { Savepoint sp(d()); put(2); action("a"); sp.commit(); }, {1, 2, 9}, 1},
        {"left without commit: rolled back, its action dropped", [&] { Savepoint sp(d()); put(2); action("a"); }, {1, 9}, 0},
        {"left by an exception", [&] {
             try {
                 Savepoint sp(d());
                 put(2);
                 throw std::runtime_error("refused");
             } catch (const std::runtime_error&) {
             }
         },
         {1, 9}, 0},
        {"an inner guard refused: the part goes, not the transaction", [&] {
             Savepoint sp(d());
             put(2);
             {
                 Transaction inner(d());
                 put(3);
             }
         },
         {1, 9}, 0},
        {"committed after an inner guard failed: it throws and is rolled back", [&] {
             Savepoint sp(d());
             put(2);
             { Transaction inner(d()); put(3); }
             EXPECT_THROW(sp.commit(), DbError);
         },
         {1, 9}, 0},
        {"a statement the engine refused is rolled back with the part", [&] {
             Savepoint sp(d());
             put(2);
             EXPECT_THROW(execSql(d(), "INSERT INTO no_such_table (x) VALUES (?)", {1}), DbError);
         },
         {1, 9}, 0},
        {"nested: the inner refused, the outer kept", [&] {
             Savepoint a(d());
             put(2);
             { Savepoint b(d()); put(3); action("b"); }
             put(4);
             a.commit();
         },
         {1, 2, 4, 9}, 0},
        {"nested: the inner committed, the outer refused", [&] {
             Savepoint a(d());
             put(2);
             { Savepoint b(d()); put(3); b.commit(); }
         },
         {1, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM holidays");
        actions = 0;
        {
            Transaction tx(d());
            put(1);
            action("outer");
            c.part();
            put(9);
            EXPECT_NO_THROW(tx.commit());
        }
        EXPECT_EQ(kept(), c.kept);
        EXPECT_EQ(actions, 1 + c.actionsRun);
        EXPECT_FALSE(transactionOpen(d().connectionName()));
    }
}

// With no transaction open a part is a transaction of its own.
TEST_P(SavepointTest, WithoutATransactionAPartIsOne) {
    {
        Savepoint sp(d());
        EXPECT_TRUE(transactionOpen(d().connectionName()));
        put(2);
    }
    EXPECT_TRUE(kept().isEmpty());
    {
        Savepoint sp(d());
        put(3);
        sp.commit();
    }
    EXPECT_EQ(kept(), QList<int>{3});
    EXPECT_FALSE(transactionOpen(d().connectionName()));
}

}  // namespace

// A transaction's number is the same for its inner guards and never given to the next one, so
// that what a step kept for one transaction is never taken for another's.
TEST_P(SavepointTest, ATransactionsNumberHoldsForItsInnerGuardsOnly) {
    const QString connection = d().connectionName();
    EXPECT_FALSE(transactionSerial(connection));
    quint64 first = 0;
    {
        Transaction tx(d());
        ASSERT_TRUE(transactionSerial(connection));
        first = *transactionSerial(connection);
        {
            Transaction inner(d());
            EXPECT_EQ(transactionSerial(connection), first);
            inner.commit();
        }
        tx.commit();
    }
    EXPECT_FALSE(transactionSerial(connection));
    {
        Transaction rolledBack(d());
        ASSERT_TRUE(transactionSerial(connection));
        EXPECT_NE(*transactionSerial(connection), first);
    }
    Transaction next(d());
    ASSERT_TRUE(transactionSerial(connection));
    EXPECT_NE(*transactionSerial(connection), first);
}

VELDESK_INSTANTIATE_ENGINES(SavepointTest);
