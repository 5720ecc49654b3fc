// Which engine errors mean a lost connection, and a DbError made from a text alone.
#include "core/db/sql.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(DbError, ConnectionLostIsTheDriversConnectionErrorOrAServerStateOfAnEndedSession) {
    const struct {
        QSqlError::ErrorType type;
        const char* state;
        const char* driver;
        bool lost;
    } cases[] = {
        {QSqlError::ConnectionError, "", "QSQLITE", false},   // how Qt's SQLite driver reports a failed step
        {QSqlError::ConnectionError, "", "QODBC", true},
        {QSqlError::ConnectionError, "", "QPSQL", true},
        {QSqlError::StatementError, "57P01", "QPSQL", true},  // terminated by the administrator
        {QSqlError::StatementError, "57P02", "QPSQL", true},  // the server crashed
        {QSqlError::TransactionError, "57P03", "QPSQL", true},
        {QSqlError::StatementError, "08006", "QPSQL", true},  // connection failure
        {QSqlError::StatementError, "08003", "QPSQL", true},  // connection does not exist
        {QSqlError::StatementError, "23505", "QPSQL", false},  // a unique key taken
        {QSqlError::StatementError, "40001", "QPSQL", false},  // serialization failure: try again, same session
        {QSqlError::StatementError, "57014", "QPSQL", false},  // statement cancelled: the session lives
        {QSqlError::StatementError, "", "QPSQL", false},
        {QSqlError::StatementError, "5", "QSQLITE", false},   // busy
        {QSqlError::StatementError, "08006", "QSQLITE", false},  // no SQLSTATE on SQLite
    };
    for (const auto& c : cases) {
        const QSqlError e(QStringLiteral("driver"), QStringLiteral("database"), c.type, QString::fromLatin1(c.state));
        EXPECT_EQ(isConnectionLost(e, QString::fromLatin1(c.driver)), c.lost) << c.state << " " << c.driver;
    }
}

TEST(DbError, FromATextAloneHasNoStatementAndKeepsItsConnection) {
    const DbError e(QStringLiteral("a part of the change failed"));
    EXPECT_EQ(e.text(), QStringLiteral("a part of the change failed"));
    EXPECT_STREQ(e.what(), "a part of the change failed");
    EXPECT_TRUE(e.sql().isEmpty());
    EXPECT_FALSE(e.connectionLost());
    EXPECT_EQ(e.logText(), e.text());

    const DbError lost(QStringLiteral("server closed the connection"), QStringLiteral("SELECT 1"), true, QStringLiteral("57P01"));
    EXPECT_EQ(lost.text(), QStringLiteral("server closed the connection"));
    EXPECT_TRUE(lost.logText().contains(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(lost.logText().contains(QStringLiteral("57P01")));
    EXPECT_TRUE(lost.logText().contains(QStringLiteral("connection lost")));
}
