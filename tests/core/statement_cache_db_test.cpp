// The prepared statements a connection keeps: reused for the same text, lent while a caller
// holds the results and finished when he lets go, and dropped with the connection's session.
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QSqlRecord>
#include <QUuid>

using namespace vd;
using namespace vd::test;

namespace {

const QString kByNumber = QStringLiteral("SELECT Lastname FROM Members WHERE Number >= ? ORDER BY Number");

class StatementCacheTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname) VALUES (1, 'Aerts'), (2, 'Baert'), (3, 'Claes')");
    }
    QString conn() const { return d().connectionName(); }
    qint64 prepared() const { return statementCounts(conn()).prepared; }
};

}  // namespace

TEST_P(StatementCacheTest, TheSameTextIsPreparedOnceAndRunAgain) {
    const qint64 before = prepared();
    const qint64 ran = statementCounts(conn()).executed;
    for (int from : {1, 2, 3, 2}) EXPECT_EQ(scalar(d(), kByNumber, {from}).toString(), QStringList({"Aerts", "Baert", "Claes"}).at(from - 1));
    EXPECT_EQ(prepared() - before, 1);
    EXPECT_EQ(statementCounts(conn()).executed - ran, 4);
    EXPECT_GE(keptStatementCount(conn()), 1);

    // Switched off, every run prepares a statement of its own and gives it up.
    setStatementCacheEnabled(false);
    for (int from : {1, 2}) scalar(d(), kByNumber, {from});
    setStatementCacheEnabled(true);
    EXPECT_EQ(prepared() - before, 3);

    // A query without values is kept too; other statements without values run directly.
    const qint64 again = prepared();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 3 + i);
        execSql(d(), QStringLiteral("INSERT INTO Members (Number, Lastname) VALUES (%1, 'New')").arg(4 + i));
    }
    EXPECT_EQ(prepared() - again, 1);
}

TEST_P(StatementCacheTest, ResultsStillHeldAreNotTakenOverByTheNextRun) {
    QSqlQuery first = execSql(d(), kByNumber, {2});
    ASSERT_TRUE(first.next());
    // The same text again while the first results are held: it runs on a statement of its own.
    QSqlQuery second = execSql(d(), kByNumber, {1});
    ASSERT_TRUE(second.next());
    EXPECT_EQ(second.value(0).toString(), QStringLiteral("Aerts"));
    EXPECT_EQ(first.value(0).toString(), QStringLiteral("Baert"));
    EXPECT_EQ(first.value(QStringLiteral("Lastname")).toString(), QStringLiteral("Baert"));
    // The results read by name and the other accessors work on a kept statement as on any.
    EXPECT_TRUE(first.isActive());
    EXPECT_TRUE(first.isSelect());
    EXPECT_FALSE(first.isNull(0));
    EXPECT_EQ(execSql(d(), "UPDATE Members SET City = ? WHERE Number > ?", {"Gent", 1}).numRowsAffected(), 2);
}

// A result read in part and let go must end its read: on SQLite an unfinished statement keeps
// the connection on the snapshot it started with, so it would not see another desk's rows.
TEST_P(StatementCacheTest, AResultLetGoInPartNoLongerHoldsItsRead) {
    {
        QSqlQuery q = execSql(d(), kByNumber, {1});
        ASSERT_TRUE(q.next());  // one row of three, and let go
    }
    QSqlDatabase other = data_->connectionForThread(QStringLiteral("other-desk"));
    execSql(other, "INSERT INTO Members (Number, Lastname) VALUES (?, ?)", {4, "Dewulf"});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number > ?", {0}).toInt(), 4);
    QSqlQuery again = execSql(d(), kByNumber, {4});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toString(), QStringLiteral("Dewulf"));
}

TEST_P(StatementCacheTest, AConnectionOpenedAgainPreparesAnew) {
    scalar(d(), kByNumber, {1});
    ASSERT_GE(keptStatementCount(conn()), 1);
    // The driver closes a connection whose session ended; the data module opens it again.
    QSqlDatabase stale = d();
    stale.close();
    QSqlDatabase fresh = data_->database();
    ASSERT_TRUE(fresh.isOpen());
    EXPECT_EQ(keptStatementCount(conn()), 0);
    const qint64 before = prepared();
    EXPECT_EQ(scalar(fresh, kByNumber, {2}).toString(), QStringLiteral("Baert"));
    EXPECT_EQ(prepared() - before, 1);
}

// Another workstation, a newer program, upgrades a table while this one runs. A kept statement
// over named columns goes on; on PostgreSQL, where several workstations share a server, a
// statement over all columns returns the new one, and a kept statement whose column changed
// type is refused by its old plan and prepared anew. (Qt's SQLite driver cannot read a result
// whose "*" grew under it; a SQLite file has one workstation.)
TEST_P(StatementCacheTest, StatementsFollowATableUpgradedMeanwhile) {
    const bool pg = GetParam() == Engine::PostgreSQL;
    const QString all = QStringLiteral("SELECT * FROM Members WHERE Number = ?");
    const QString named = QStringLiteral("SELECT Number, Days FROM Members WHERE Number = ?");
    const int columns = execSql(d(), all, {1}).record().count();
    scalar(d(), named, {1});
    QSqlDatabase other = data_->connectionForThread(QStringLiteral("newer-desk"));
    execSql(other, "ALTER TABLE Members ADD COLUMN Upgraded INTEGER");
    if (pg) execSql(other, "ALTER TABLE Members ALTER COLUMN Days TYPE BIGINT");
    for (int n : {2, 3}) {
        EXPECT_EQ(scalar(d(), named, {n}).toInt(), n);
        if (!pg) continue;
        QSqlQuery q = execSql(d(), all, {n});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.record().count(), columns + 1);
        EXPECT_EQ(q.value(QStringLiteral("Lastname")).toString(), n == 2 ? QStringLiteral("Baert") : QStringLiteral("Claes"));
    }
}

TEST_P(StatementCacheTest, ARemovedConnectionTakesItsStatementsWithIt) {
    const QString name = QStringLiteral("cache-test-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(conn(), name);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(scalar(db, kByNumber, {3}).toString(), QStringLiteral("Claes"));
        EXPECT_EQ(keptStatementCount(name), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(keptStatementCount(name), 0);
    EXPECT_EQ(statementCounts(name).executed, 0);
}

// Many rows through one statement: on SQLite bound straight into the engine, elsewhere as a
// prepared statement. A null text and a value left unset are NULL; a refused row is a DbError,
// and the transaction it ran in keeps nothing.
TEST_P(StatementCacheTest, ABulkInsertBindsEveryKindOfValue) {
    const QByteArray utf8 = QStringLiteral("\u00C7elik").toUtf8();
    {
        Transaction tx(d());
        BulkInsert insert(d(), "INSERT INTO Members (Number, Lastname, Name) VALUES (?, ?, ?), (?, ?, ?)");
        insert.set(0, qint64(10));
        insert.set(1, QStringLiteral("Dewit"));
        insert.setNull(2);
        insert.set(3, qint64(11));
        insert.setUtf8(4, utf8);
        insert.set(5, QString());
        insert.insertRow();
        insert.set(0, qint64(12));
        insert.set(1, QStringLiteral("Ek"));
        insert.set(3, qint64(13));
        insert.setUtf8(4, QByteArray());
        insert.insertRow();
        tx.commit();
    }
    QSqlQuery q = execSql(d(), "SELECT Number, Lastname, Name FROM Members WHERE Number >= ? ORDER BY Number", {10});
    const QList<std::tuple<int, QVariant, QVariant>> expected{
        {10, QStringLiteral("Dewit"), QVariant()}, {11, QStringLiteral("\u00C7elik"), QVariant()}, {12, QStringLiteral("Ek"), QVariant()}, {13, QVariant(), QVariant()}};
    for (const auto& [number, lastname, name] : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), number);
        EXPECT_EQ(q.value(1).isNull(), lastname.isNull()) << number;
        if (!lastname.isNull()) EXPECT_EQ(q.value(1).toString(), lastname.toString());
        EXPECT_TRUE(q.value(2).isNull()) << number;
    }
    EXPECT_FALSE(q.next());
    q.finish();

    {
        Transaction tx(d());
        BulkInsert insert(d(), "INSERT INTO Members (Number, Lastname) VALUES (?, ?)");
        insert.set(0, qint64(20));
        insert.set(1, QStringLiteral("Fonteyn"));
        insert.insertRow();
        insert.set(0, qint64(10));
        EXPECT_THROW(insert.insertRow(), DbError);
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = ?", {20}).toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(StatementCacheTest);
