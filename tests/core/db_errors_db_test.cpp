// Database errors: a refused statement keeps its SQL apart from the driver's text, and a
// connection that the server drops fails the write as a whole with a connection-lost error;
// the data module connects again on its next use and the same write then succeeds.
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <functional>
#include <optional>

using namespace vd;
using namespace vd::test;

namespace {
using K = ColumnKind;

const QString kInsert = QStringLiteral("INSERT INTO Notes (ID, Body) VALUES (?, ?)");

template <typename F>
std::optional<DbError> failureOf(F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

class DbErrorsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        data_ = db().openData(catalogue_);
    }
    void TearDown() override {
        data_.reset();
        EngineTest::TearDown();
    }
    QSqlDatabase d() const { return data_->database(); }

    // Two rows in one transaction; `drop` runs before BEGIN (0), between the rows (1) or
    // before COMMIT (2).
    void writeTwoNotes(const std::function<void()>& drop, int dropAt) {
        QSqlDatabase c = data_->database();
        if (dropAt == 0) drop();
        Transaction tx(c);
        execSql(c, kInsert, {1, "first"});
        if (dropAt == 1) drop();
        execSql(c, kInsert, {2, "second"});
        if (dropAt == 2) drop();
        tx.commit();
    }

    Catalogue catalogue_{std::vector<TableDef>{
        {"Notes", "core", "", {{"ID", K::Integer}, {"Body", K::Text, 30}}, {"ID"}, {}}}};
    std::unique_ptr<TData> data_;
};

// A second session on the same PostgreSQL database, the way another desk or the administrator
// reaches it.
class OtherSession {
public:
    explicit OtherSession(const DatabaseSettings& s)
        : name_(QStringLiteral("other-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(s.database);
        if (!db.open()) throw DbError::fromDriver(db.lastError(), db, QString());
    }
    ~OtherSession() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    // Ends the server process of session `pid` and waits until it is gone.
    void terminate(int pid) const {
        ASSERT_TRUE(scalar(db(), QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        QElapsedTimer t;
        t.start();
        while (scalar(db(), QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isValid()) {
            ASSERT_LT(t.elapsed(), 10000) << "the session did not end";
            QThread::msleep(20);
        }
    }
    int notes() const { return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Notes")).toInt(); }

private:
    QString name_;
};

}  // namespace

TEST_P(DbErrorsTest, ARefusedStatementKeepsItsSqlApartFromTheDriversText) {
    const struct {
        QString sql;
        QVariantList params;
    } cases[] = {
        {QStringLiteral("SELECT Body FROM NoSuchTable"), {}},                                  // run directly
        {QStringLiteral("INSERT INTO Notes (ID, NoSuchColumn) VALUES (?, ?)"), {1, "s3cret"}},  // prepared
        {kInsert, {1, "s3cret"}},                                                              // a key taken
    };
    execSql(d(), kInsert, {1, "first"});
    for (const auto& c : cases) {
        try {
            execSql(d(), c.sql, c.params);
            ADD_FAILURE() << c.sql.toStdString() << " ran";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sql(), c.sql);
            EXPECT_FALSE(e.text().isEmpty()) << c.sql.toStdString();
            EXPECT_FALSE(e.text().contains(c.sql)) << e.text().toStdString();
            EXPECT_EQ(QString::fromStdString(e.what()), e.text());
            EXPECT_FALSE(e.connectionLost()) << e.text().toStdString();
            // The log gets the statement with its placeholders, never the values bound to them.
            EXPECT_TRUE(e.logText().contains(c.sql));
            EXPECT_FALSE(e.logText().contains(QStringLiteral("s3cret")));
        }
    }
    EXPECT_EQ(scalar(d(), QStringLiteral("SELECT COUNT(*) FROM Notes")).toInt(), 1);
}

TEST_P(DbErrorsTest, AClosedConnectionFailsAsLostAndTheDataModuleOpensItAgain) {
    // What the driver does when the server ends the session: the connection is closed.
    QSqlDatabase stale = d();
    stale.close();
    const std::optional<DbError> statement = failureOf([&] { execSql(stale, kInsert, {1, "first"}); });
    ASSERT_TRUE(statement);
    EXPECT_TRUE(statement->connectionLost());
    EXPECT_EQ(statement->sql(), kInsert);
    EXPECT_FALSE(statement->text().isEmpty());
    const std::optional<DbError> begin = failureOf([&] { Transaction tx(stale); });
    ASSERT_TRUE(begin);
    EXPECT_TRUE(begin->connectionLost());

    writeTwoNotes([] {}, -1);
    EXPECT_TRUE(stale.isOpen());  // every handle of the connection is live again
    EXPECT_EQ(scalar(stale, QStringLiteral("SELECT COUNT(*) FROM Notes")).toInt(), 2);
    if (GetParam() == Engine::SQLite) {
        EXPECT_EQ(scalar(d(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    }
}

TEST_P(DbErrorsTest, AServerSessionEndedMidWriteLeavesNothingAndTheNextUseWritesAgain) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database has no server session to end";
    OtherSession other(db().settings());
    for (int dropAt : {0, 1, 2}) {
        SCOPED_TRACE(dropAt);
        const int pid = scalar(d(), QStringLiteral("SELECT pg_backend_pid()")).toInt();
        const std::optional<DbError> e = failureOf([&] { writeTwoNotes([&] { other.terminate(pid); }, dropAt); });
        ASSERT_TRUE(e) << "the write went through";
        EXPECT_TRUE(e->connectionLost()) << e->logText().toStdString();
        EXPECT_FALSE(e->text().contains(QStringLiteral("INSERT")));
        EXPECT_EQ(other.notes(), 0);

        writeTwoNotes([] {}, -1);
        EXPECT_EQ(other.notes(), 2);
        EXPECT_NE(scalar(d(), QStringLiteral("SELECT pg_backend_pid()")).toInt(), pid);
        execSql(other.db(), QStringLiteral("DELETE FROM Notes"));
    }
}

TEST_P(DbErrorsTest, ALostConnectionIsNotOpenedAgainInsideATransaction) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database has no server session to end";
    OtherSession other(db().settings());
    const int pid = scalar(d(), QStringLiteral("SELECT pg_backend_pid()")).toInt();
    {
        Transaction tx(d());
        execSql(d(), kInsert, {1, "first"});
        other.terminate(pid);
        EXPECT_TRUE(failureOf([&] { execSql(d(), kInsert, {2, "second"}); }));
        // A caller that goes on inside its guard must not write outside the transaction.
        const std::optional<DbError> again = failureOf([&] { execSql(d(), kInsert, {3, "third"}); });
        ASSERT_TRUE(again) << "the third row was written on a new connection, outside the transaction";
        EXPECT_TRUE(again->connectionLost());
    }
    EXPECT_EQ(other.notes(), 0);
    writeTwoNotes([] {}, -1);  // the guard is gone: the next use connects again
    EXPECT_EQ(other.notes(), 2);
}

VELDESK_INSTANTIATE_ENGINES(DbErrorsTest);
