// The events of a visit, each with the key its insert gave.
#include "core/db/sql.h"
#include "desk/visit_details.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class VisitDetailsTest : public DataTest {
protected:
    QSqlDatabase sql() const { return d(); }
};

}  // namespace

TEST_P(VisitDetailsTest, VisitDetailRows) {
    execSql(sql(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (?, ?)", {5, QDate(2025, 3, 15)});
    const int visit = scalar(sql(), "SELECT MAX(ID) FROM Visits").toInt();
    const int a = AddVisitDetail(*data_, visit, 0, 3, 0, QTime(9, 30));
    const int b = AddVisitDetail(*data_, visit, 44, 1, 7, QTime(10, 0));
    QSqlQuery q = execSql(sql(), "SELECT VisitID, VTime, VType, SubscrID, ResID FROM VisitDetails WHERE ID = ?", {a});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), visit);
    EXPECT_EQ(q.value(1).toTime(), QTime(9, 30));
    EXPECT_EQ(q.value(2).toInt(), 3);
    EXPECT_TRUE(q.value(3).isNull());  // inscription 0 and reservation 0 stay empty
    EXPECT_TRUE(q.value(4).isNull());
    q = execSql(sql(), "SELECT SubscrID, ResID FROM VisitDetails WHERE ID = ?", {b});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 44);
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_THROW(AddVisitDetail(*data_, visit + 100, 0, 1, 0), DbError);
    EXPECT_THROW(AddVisitDetail(*data_, 0, 0, 1, 0), DbError);
}

TEST_P(VisitDetailsTest, TheKeyIsTheRowJustWritten) {
    execSql(sql(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (?, ?)", {5, QDate(2025, 3, 15)});
    const int first = scalar(sql(), "SELECT MAX(ID) FROM Visits").toInt();
    execSql(sql(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (?, ?)", {6, QDate(2025, 3, 15)});
    const int second = scalar(sql(), "SELECT MAX(ID) FROM Visits").toInt();
    // A later event of the second visit, then one of the first: each call names its own row.
    const int later = AddVisitDetail(*data_, second, 0, 1, 0, QTime(11, 0));
    const int earlier = AddVisitDetail(*data_, first, 0, 2, 0, QTime(8, 0));
    EXPECT_NE(later, earlier);
    EXPECT_EQ(scalar(sql(), "SELECT VisitID FROM VisitDetails WHERE ID = ?", {earlier}).toInt(), first);
    EXPECT_EQ(scalar(sql(), "SELECT VType FROM VisitDetails WHERE ID = ?", {later}).toInt(), 1);
}

VELDESK_INSTANTIATE_ENGINES(VisitDetailsTest);
