// Change notices (TData::tableChanged) wait for the outermost commit and vanish on rollback, so a
// screen that reads again on the notice always finds what was saved and only that.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class ChangeNoticesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        QObject::connect(data_.get(), &TData::tableChanged, [this](const QString& t) { heard << t; });
    }
    // A write with its notice, as a table's write path does it.
    void addUser(int number) {
        insertRow(*data_, tbl::Users::TABLE, {{tbl::Users::Number, number}});
        data_->notifyChanged(tbl::Users::TABLE);
    }
    int users() { return scalar(d(), "SELECT COUNT(*) FROM Users").toInt(); }
    QStringList heard;
};

}  // namespace

TEST_P(ChangeNoticesTest, OutsideATransactionTheNoticeComesAtOnce) {
    addUser(1);
    EXPECT_EQ(heard, QStringList{"Users"});
}

// Inside nested guards nothing is told before the outermost commit; then each table once, in
// the order first asked for.
TEST_P(ChangeNoticesTest, NestedGuardsTellOnceAfterTheOutermostCommit) {
    {
        Transaction outer(d());
        addUser(1);
        {
            Transaction inner(d());
            addUser(2);
            data_->notifyChanged(QStringLiteral("Visits"));
            data_->notifyChanged(QStringLiteral("USERS"));
            inner.commit();
        }
        EXPECT_TRUE(heard.isEmpty());
        outer.commit();
    }
    EXPECT_EQ(heard, (QStringList{"Users", "Visits"}));
    EXPECT_EQ(users(), 2);
    // The next transaction starts without any notice waiting.
    heard.clear();
    {
        Transaction tx(d());
        tx.commit();
    }
    EXPECT_TRUE(heard.isEmpty());
}

// Every way a transaction ends without saving drops its notices: the guard leaving its scope,
// an inner guard that failed, and a commit the engine refuses.
TEST_P(ChangeNoticesTest, RollbackDropsTheNotices) {
    // A constraint checked only at commit makes the engine refuse the commit itself.
    execSql(d(), "CREATE TABLE notice_parent (id INTEGER PRIMARY KEY)");
    execSql(d(), "CREATE TABLE notice_child (parent INTEGER REFERENCES notice_parent (id) DEFERRABLE INITIALLY DEFERRED)");
    struct Case {
        const char* how;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"guard left without commit",
         [&] {
             Transaction tx(d());
             addUser(1);
         }},
        {"inner guard failed",
         [&] {
             Transaction outer(d());
             addUser(1);
             {
                 Transaction inner(d());
                 addUser(2);
             }
             EXPECT_THROW(outer.commit(), DbError);
         }},
        {"commit refused",
         [&] {
             Transaction tx(d());
             addUser(1);
             execSql(d(), "INSERT INTO notice_child (parent) VALUES (?)", {42});
             EXPECT_THROW(tx.commit(), DbError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        heard.clear();
        c.run();
        EXPECT_TRUE(heard.isEmpty()) << heard.join(',').toStdString();
        EXPECT_EQ(users(), 0);
        // A later change is told as usual, without the dropped ones.
        addUser(9);
        EXPECT_EQ(heard, QStringList{"Users"});
        execSql(d(), "DELETE FROM Users");
    }
}

VELDESK_INSTANTIATE_ENGINES(ChangeNoticesTest);

// A screen that fails on its notice cannot undo what is stored: the commit reports success and
// the other screens are still told.
TEST_P(ChangeNoticesTest, AFailingListenerDoesNotMakeTheSavedChangeAFailure) {
    QObject::connect(data_.get(), &TData::tableChanged, [](const QString& t) {
        if (t == QLatin1String("Users")) throw DbError(QStringLiteral("the list could not be read again"));
    });
    {
        Transaction tx(d());
        addUser(1);
        data_->notifyChanged(QStringLiteral("Visits"));
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_EQ(heard, (QStringList{"Users", "Visits"}));
    EXPECT_EQ(users(), 1);
}

// A worker thread (the HTTP server's) writes through the same data module on a connection of
// its own: its transaction is not the window's, and its notices wait for its own commit.
TEST_P(ChangeNoticesTest, AWorkerThreadWritesInTransactionsOfItsOwn) {
    const QString windowConnection = d().connectionName();
    QString workerConnection;
    bool heardBeforeCommit = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        workerConnection = data_->database().connectionName();
        {
            Transaction dropped(data_->database());
            addUser(1);
        }
        Transaction tx(data_->database());
        addUser(2);
        heardBeforeCommit = !heard.isEmpty();
        tx.commit();
    }));
    worker->start();
    worker->wait();
    EXPECT_NE(workerConnection, windowConnection);
    EXPECT_FALSE(heardBeforeCommit);
    EXPECT_EQ(heard, QStringList{"Users"});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Users WHERE Number IN (1, 2)").toInt(), 1);
}
