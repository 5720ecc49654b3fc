// The caller phone book rebuilt from the members' and the day visitors' numbers on both engines:
// the rows a member and a visitor give, a rebuild that stops or fails leaving the old book, and
// two desks rebuilding at once leaving the rows of one rebuild.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/phones.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class PhoneBookTest : public DataTest {
protected:
    void addMember(int number, const char* phone, const char* fax, const char* phone1) {
        insertRow(*data_, "Members",
                  {{"Number", number}, {"Lastname", QStringLiteral("M%1").arg(number)}, {"Phone", phone}, {"Fax", fax}, {"Phone1", phone1}});
    }
    int addVisitor(const char* phoneShort) {
        return insertRow(*data_, "DayVisitors", {{"LastName", "Visser"}, {"Phone", phoneShort}, {"PhoneShort", phoneShort}}).toInt();
    }
    // The book as "client:phone:m|v" in a fixed order.
    QStringList book() const {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT ClientID, Phone, IsMember FROM Phones ORDER BY IsMember DESC, ClientID, Phone");
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toBool() ? "m" : "v");
        return out;
    }
};

TEST_P(PhoneBookTest, MembersAndVisitorsGiveTheirDigitsAndTheOldRowsGo) {
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    addMember(1, "012/34 56", "", "12");                 // the fax gives nothing, 12 is too short
    addMember(2, "0471 11 22 33", "", "0471-112233");    // one number twice: two rows
    addMember(3, "", "+32 (0)9 876", "n/a");             // the fax alone
    addMember(4, "", "", "");
    const int vera = addVisitor("0612345");
    addVisitor("06");                                    // too short
    const PhoneBookRebuild r = RebuildPhoneBook(*data_);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.memberRows, 4);
    EXPECT_EQ(r.visitorRows, 1);
    EXPECT_EQ(book(), (QStringList{"1:0123456:m", "2:0471112233:m", "2:0471112233:m", "3:3209876:m",
                                   QStringLiteral("%1:0612345:v").arg(vera)}));
    // A second run leaves what one run leaves.
    RebuildPhoneBook(*data_);
    EXPECT_EQ(book().size(), 5);
}

TEST_P(PhoneBookTest, NoMembersAndNoVisitorsLeaveAnEmptyBook) {
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    int calls = 0;
    const PhoneBookRebuild r = RebuildPhoneBook(*data_, [&](int, int) { return ++calls, true; });
    EXPECT_TRUE(r.done);
    EXPECT_EQ(book(), QStringList());
    EXPECT_EQ(calls, 2);  // each pass told its start
}

TEST_P(PhoneBookTest, TheProgressMovesPerPassAndAStopOrAnErrorKeepsTheOldBook) {
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    for (int n = 1; n <= 4; ++n) addMember(n, "0123456", "", "");
    addVisitor("0612345");
    addVisitor("0698765");
    QStringList told;
    RebuildPhoneBook(*data_, [&](int pass, int percent) { return told << QStringLiteral("%1:%2").arg(pass).arg(percent), true; });
    EXPECT_EQ(told, (QStringList{"0:0", "0:25", "0:50", "0:75", "0:100", "1:0", "1:50", "1:100"}));

    execSql(d(), "DELETE FROM Phones");
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    const QStringList old = book();
    struct Case {
        const char* what;
        int pass, percent;
        bool fail;
    } cases[] = {{"stopped among the members", 0, 50, false}, {"stopped among the visitors", 1, 50, false},
                 {"failing among the members", 0, 75, true}, {"failing at the last visitor", 1, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto progress = [&](int pass, int percent) {
            if (pass != c.pass || percent != c.percent) return true;
            if (c.fail) throw DbError(QStringLiteral("injected"));
            return false;
        };
        if (c.fail) {
            EXPECT_THROW(RebuildPhoneBook(*data_, progress), DbError);
        } else {
            EXPECT_FALSE(RebuildPhoneBook(*data_, progress).done);
        }
        EXPECT_EQ(book(), old);
    }
}

TEST_P(PhoneBookTest, TwoDesksRebuildingAtOnceLeaveTheRowsOfOneRebuild) {
    for (int n = 1; n <= 30; ++n) addMember(n, "0123456", "", "0471112233");
    for (int n = 0; n < 10; ++n) addVisitor("0612345");
    QString failures[2];
    std::atomic<int> done{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        // Slow enough that the second desk's rebuild starts while the first one writes.
        const PhoneBookRebuild r = RebuildPhoneBook(data, [](int, int) { return QThread::usleep(300), true; });
        if (r.done) ++done;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(book().size(), 70);
}

TEST_P(PhoneBookTest, AClientsOwnNumbersReplaceOnlyHisRows) {
    addMember(1, "0123456", "", "");
    addMember(2, "0987654", "", "");
    RebuildPhoneBook(*data_);
    SetClientPhones(*data_, 1, true, {"0111111", "12", "0222222"});
    EXPECT_EQ(book(), (QStringList{"1:0111111:m", "1:0222222:m", "2:0987654:m"}));
}

VELDESK_INSTANTIATE_ENGINES(PhoneBookTest);

}  // namespace
