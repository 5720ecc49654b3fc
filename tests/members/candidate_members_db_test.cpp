// Prospects: a prospect keeps his own number unless another holds it, and two workstations adding
// prospects at the same moment never take one number.
#include "core/db/sql.h"
#include "members/candidate_members.h"
#include "tests/support/test_db.h"

#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

class ProspectsTest : public DataTest {
protected:
    QString nameOf(int number) { return scalar(d(), "SELECT Name FROM prospects WHERE Number = ?", {number}).toString(); }
};

}  // namespace

TEST_P(ProspectsTest, KeepsItsNumberOrTakesTheOneAfterTheHighest) {
    execSql(d(), "INSERT INTO prospects (Number, Name) VALUES (1, 'Old'), (5, 'Other')");
    EXPECT_EQ(AddProspect(*data_, {{"Number", 3}, {"name", "Free"}, {"BirthDate", QDate(1990, 2, 3)}}), 3);
    EXPECT_EQ(AddProspect(*data_, {{"Number", 1}, {"Name", "Taken"}}), 6);
    EXPECT_EQ(AddProspect(*data_, {{"Name", "Without"}}), 7);
    EXPECT_EQ(nameOf(1), QStringLiteral("Old"));
    EXPECT_EQ(nameOf(3), QStringLiteral("Free"));
    EXPECT_EQ(nameOf(6), QStringLiteral("Taken"));
    EXPECT_EQ(scalar(d(), "SELECT BirthDate FROM prospects WHERE Number = 3").toDate(), QDate(1990, 2, 3));
}

// The first workstation holds the next number in a transaction not yet committed when the second
// one asks for the same: the second waits or moves on, and takes the number after it.
TEST_P(ProspectsTest, TwoWorkstationsAtOnceTakeTwoNumbers) {
    execSql(d(), "INSERT INTO prospects (Number, Name) VALUES (1, 'Old')");
    int second = 0;
    QString failure;
    {
        Transaction tx(d());
        EXPECT_EQ(AddProspect(*data_, {{"Number", 1}, {"Name", "Desk 1"}}), 2);
        QThread* desk2 = QThread::create([&] {
            try {
                QSqlDatabase conn = data_->connectionForThread(QStringLiteral("desk2"));
                Transaction tx2(conn);
                second = AddProspect(*data_, conn, {{"Number", 1}, {"Name", "Desk 2"}});
                tx2.commit();
            } catch (const DbError& e) {
                failure = e.text();
            }
        });
        desk2->start();
        QThread::msleep(300);  // time for the second desk to reach the number the first one holds
        tx.commit();
        desk2->wait();
        delete desk2;
    }
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(second, 3);
    EXPECT_EQ(nameOf(2), QStringLiteral("Desk 1"));
    EXPECT_EQ(nameOf(3), QStringLiteral("Desk 2"));
}

VELDESK_INSTANTIATE_ENGINES(ProspectsTest);
