// The fast read path: the values of every kind read straight from the engine, the same as
// Qt's driver reads them (amounts exact where the engine keeps them so), the values bound in
// order, the statement run inside the connection's transaction, a refused statement reported
// with its SQL.
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>

using namespace vd;
using namespace vd::test;

namespace {

class RowReaderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "CREATE TABLE ReaderValues (ID INTEGER, Big BIGINT, Ratio DOUBLE PRECISION, Amount NUMERIC(19,4), "
                     "Label VARCHAR(40), Day DATE, Hour TIME, Flag BOOLEAN)");
        const QList<QVariantList> rows{
            {1, qint64(9000000000123), 2.5, "12.3456", QStringLiteral("\u00C7elik's"), QDate(2026, 3, 1), "08:15:30", true},
            {2, qint64(-7), -0.125, "-0.0001", QStringLiteral("plain"), QDate(1999, 12, 31), "23:59:59", false},
            {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
            {4, qint64(0), 1e-300, "1234567890123.4567", QString(""), QDate(2026, 12, 30), "00:00:00", true},
            {5, qint64(1), 3.0, "5", QStringLiteral("?"), QDate(2000, 2, 29), "12:00:01", false},
        };
        for (const QVariantList& r : rows)
            execSql(d(), "INSERT INTO ReaderValues (ID, Big, Ratio, Amount, Label, Day, Hour, Flag) VALUES (?, ?, ?, CAST(? AS NUMERIC(19,4)), ?, ?, ?, ?)", r);
    }
    bool postgres() { return db().engine() == Engine::PostgreSQL; }
};

}  // namespace

// Every kind of value, NULLs included, read as the pages read them through Qt's driver; an
// amount comes exact from PostgreSQL's decimal text even where a double would round it.
TEST_P(RowReaderTest, ReadsEveryKindOfValueAsQtsDriverDoes) {
    const QString sql = QStringLiteral("SELECT ID, Big, Ratio, Amount, Label, Day, Hour, Flag FROM ReaderValues ORDER BY ID");
    RowReader r(d(), sql);
    EXPECT_TRUE(r.direct());
    EXPECT_EQ(r.columnCount(), 8);
    QSqlQuery q = execSql(d(), sql);
    int rows = 0;
    while (r.next()) {
        ASSERT_TRUE(q.next());
        const int id = int(r.int64(0));
        SCOPED_TRACE(id);
        ++rows;
        for (int c = 0; c < 8; ++c) EXPECT_EQ(r.isNull(c), q.value(c).isNull()) << c;
        EXPECT_EQ(r.int64(1), q.value(1).toLongLong());
        EXPECT_EQ(r.optionalInt64(1).has_value(), !q.value(1).isNull());
        EXPECT_EQ(r.real(2), q.value(2).toDouble());
        EXPECT_EQ(r.text(4), q.value(4).toString());
        EXPECT_EQ(r.text(4).isNull(), q.value(4).isNull());
        EXPECT_EQ(r.date(5), storedDate(q.value(5)));
        EXPECT_EQ(r.time(6), storedTime(q.value(6)));
        EXPECT_EQ(r.boolean(7), q.value(7).toBool());
        if (id == 4 && postgres()) EXPECT_EQ(r.money(3).toString(), QStringLiteral("1234567890123.4567"));
        else EXPECT_EQ(r.money(3), Money::fromVariant(q.value(3)));
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(rows, 5);

    // Row by row, the values as stored.
    RowReader first(d(), "SELECT Big, Amount, Label, Day, Hour, Flag, Amount * 3, CAST(1 AS NUMERIC(19,4)) / 3, CAST(? AS NUMERIC(30,8)), CAST(? AS NUMERIC(30,8)) FROM ReaderValues WHERE ID = ?",
                    {QStringLiteral("-2.00005000"), QStringLiteral("2.00015001"), 1});
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.int64(0), qint64(9000000000123));
    EXPECT_EQ(first.money(1).toString(), QStringLiteral("12.3456"));
    EXPECT_EQ(first.text(2), QStringLiteral("\u00C7elik's"));
    EXPECT_EQ(first.date(3), QDate(2026, 3, 1));
    EXPECT_EQ(first.time(4), QTime(8, 15, 30));
    EXPECT_TRUE(first.boolean(5));
    EXPECT_EQ(first.money(6).toString(), QStringLiteral("37.0368"));
    // PostgreSQL's quotient of many decimals, rounded to the amount's four (SQLite divides whole
    // numbers).
    EXPECT_EQ(first.money(7).toString(), postgres() ? QStringLiteral("0.3333") : QStringLiteral("0.0000"));
    // Halves to the even neighbour, the sign apart (SQLite keeps such a number as a double).
    if (postgres()) {
        EXPECT_EQ(first.money(8).toString(), QStringLiteral("-2.0000"));
        EXPECT_EQ(first.money(9).toString(), QStringLiteral("2.0002"));
    }
    EXPECT_FALSE(first.next());
    EXPECT_FALSE(first.next());
}

// The values go to the '?' in order, each of its kind; a '?' inside quoted text is text.
TEST_P(RowReaderTest, BindsTheValuesInOrder) {
    struct Case {
        const char* where;
        QVariantList params;
        std::vector<qint64> ids;
    };
    const std::vector<Case> cases{
        {"Big = ?", {qint64(9000000000123)}, {1}},
        {"ID > ? AND Ratio < ?", {1, 2.75}, {2, 4}},
        {"Label = ? OR Label = '?' AND ID = ?", {QStringLiteral("\u00C7elik's"), 5}, {1, 5}},
        {"Day >= ? AND Day < ?", {QDate(2026, 1, 1), QDate(2026, 12, 30)}, {1}},
        {"Flag = ?", {true}, {1, 4}},
        {"Amount = CAST(? AS NUMERIC(19,4))", {QStringLiteral("-0.0001")}, {2}},
        {"ID = ? OR ID = ?", {QVariant(), 3}, {3}},
        {"Label = ?", {QString()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RowReader r(d(), QStringLiteral("SELECT ID FROM ReaderValues WHERE %1 ORDER BY ID").arg(QLatin1String(c.where)), c.params);
        std::vector<qint64> ids;
        while (r.next()) ids.push_back(r.int64(0));
        EXPECT_EQ(ids, c.ids);
    }
}

// The statement runs on the connection's own transaction: it sees what the transaction wrote
// and has not committed, and nothing of it after the rollback.
TEST_P(RowReaderTest, ReadsInsideTheConnectionsTransaction) {
    const auto count = [this] {
        RowReader r(d(), "SELECT COUNT(*) FROM ReaderValues");
        return r.next() ? r.int64(0) : -1;
    };
    {
        Transaction tx(d());
        execSql(d(), "INSERT INTO ReaderValues (ID) VALUES (?)", {6});
        EXPECT_EQ(count(), 6);
    }
    EXPECT_EQ(count(), 5);

    // A read snapshot holds for the reader as for Qt's queries: another desk's commit meanwhile
    // is not seen.
    if (!postgres()) return;
    ASSERT_TRUE(d().transaction());
    execSql(d(), "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    EXPECT_EQ(count(), 5);
    auto other = db().openData();
    execSql(other->database(), "INSERT INTO ReaderValues (ID) VALUES (?)", {7});
    EXPECT_EQ(count(), 5);
    d().rollback();
    EXPECT_EQ(count(), 6);
}

// A refused statement is a DbError with the statement, and the connection goes on working.
TEST_P(RowReaderTest, ARefusedStatementIsADbErrorWithItsSql) {
    for (const QString sql : {QStringLiteral("SELECT NoSuchColumn FROM ReaderValues WHERE ID = ?"), QStringLiteral("SELECT FROM WHERE")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            RowReader r(d(), sql, {1});
            while (r.next()) {
            }
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sql(), sql);
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_FALSE(e.nativeCode().isEmpty());
            EXPECT_FALSE(e.connectionLost());
        }
    }
    RowReader r(d(), "SELECT COUNT(*) FROM ReaderValues");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.int64(0), 5);
}

VELDESK_INSTANTIATE_ENGINES(RowReaderTest);
