// The portal log-in a member gets once he has an address: a user name no other member holds,
// drawn again while taken and chosen among the free ones once the draws keep failing, the
// password stored as its hash and handed over once; the save and the completion of the log-in
// draw it alike, and two desks drawing at once never give one name twice.
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "members/online_login.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

class OnlineLoginTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        CurrentUser().Number = 5;
        CurrentUser().AccessLevel = 3;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode, Province) VALUES (1, 'Club', 7, 2, 3)");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member'), (2, 'Staff')");
    }
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    void member(int number, const QString& email, const QString& userName = QString(), const QString& password = QString()) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, EMail, UserName, Password) VALUES (?, 'Ann', 'Peeters', ?, ?, ?)",
                {number, email, userName.isEmpty() ? QVariant() : QVariant(userName), password.isEmpty() ? QVariant() : QVariant(password)});
    }
    // Other members hold every name of the prefix "a" (written `as`) but those of `free`.
    void takeNamesBut(const std::set<int>& free, const char* as = "a") {
        Transaction tx(d());
        PreparedStatement insert(d(), "INSERT INTO Members (Number, Name, Lastname, UserName) VALUES (?, 'F', 'Filler', ?)");
        for (int n = 0; n < 9999; ++n)
            if (!free.count(n)) insert.exec({100000 + n, QStringLiteral("%1%2").arg(QLatin1String(as)).arg(n)});
        tx.commit();
    }
    QString stored(int number, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {number}).toString();
    }
};

TEST_P(OnlineLoginTest, NameAndPasswordByTheAddress) {
    const struct {
        const char* email;
        const char* userName;   // stored before
        const char* nameRule;   // what the stored name must match; empty: stays empty
        bool drawn;
    } cases[] = {
        {"a@club.be", "", "^a(0|[1-9]\\d{0,3})$", true},
        {"@club.be", "", "^(0|[1-9]\\d{0,3})$", true},
        {"no-address", "", "", false},
        {"kim@club.be", "kimmy", "^kimmy$", true},
    };
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        member(number, c.email, c.userName);
        MemberStore store(*data_);
        QString password;
        EXPECT_EQ(store.completeOnlineLogin(number, &password), c.drawn);
        const QString name = stored(number, "UserName");
        if (QString(c.nameRule).isEmpty()) EXPECT_TRUE(name.isEmpty());
        else EXPECT_TRUE(QRegularExpression(c.nameRule).match(name).hasMatch()) << name.toStdString();
        const int n = name.mid(name.indexOf(QRegularExpression("\\d"))).toInt();
        EXPECT_LE(n, 9998);
        if (c.drawn) {
            // Handed over once, stored only as its hash.
            EXPECT_TRUE(QRegularExpression("^\\d{5}$").match(password).hasMatch());
            EXPECT_NE(stored(number, "Password"), password);
            EXPECT_EQ(matchPassword(stored(number, "Password"), password), PasswordMatch::Hash);
        } else {
            EXPECT_TRUE(password.isEmpty());
            EXPECT_TRUE(stored(number, "Password").isEmpty());
        }
        ++number;
    }
    // A member with both keeps them.
    member(9, "b@club.be", "b1", "stored-hash");
    MemberStore store(*data_);
    EXPECT_FALSE(store.completeOnlineLogin(9));
    EXPECT_EQ(stored(9, "UserName"), "b1");
}

// With every name of the prefix but one held by other members, both the completion and a save
// give that one; with none left the save stores no name rather than a second holder's.
TEST_P(OnlineLoginTest, TheOneFreeNameIsFoundByTheSaveAndTheCompletion) {
    takeNamesBut({4711, 17});
    member(1, "a@club.be");
    MemberStore store(*data_);
    ASSERT_TRUE(store.completeOnlineLogin(1));
    const QString first = stored(1, "UserName");
    EXPECT_TRUE(first == "a4711" || first == "a17") << first.toStdString();

    MemberDraft draft = store.newMember();
    draft.set("Name", "Bea");
    draft.set("Lastname", "Claes");
    draft.set("Sex", 1);
    draft.set("BirthDate", QDate(1990, 4, 2));
    draft.set("IDMethod", 1234);
    draft.set("EMail", "a@other.be");
    const MemberSaveResult saved = store.save(draft);
    ASSERT_TRUE(saved.saved) << saved.message;
    const QString second = stored(draft.number(), "UserName");
    EXPECT_EQ(second, first == "a17" ? "a4711" : "a17");
    EXPECT_EQ(matchPassword(stored(draft.number(), "Password"), saved.drawnPassword), PasswordMatch::Hash);

    MemberDraft third = store.newMember();
    third.set("Name", "Carl");
    third.set("Lastname", "Dams");
    third.set("Sex", 0);
    third.set("BirthDate", QDate(1991, 4, 2));
    third.set("IDMethod", 1235);
    third.set("EMail", "a@third.be");
    ASSERT_TRUE(store.save(third).saved);
    EXPECT_TRUE(stored(third.number(), "UserName").isEmpty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE UserName IS NOT NULL GROUP BY UserName ORDER BY COUNT(*) DESC LIMIT 1").toInt(), 1);
}

// The portal reads a user name without regard to case, so "A12" is taken for "a12" too.
TEST_P(OnlineLoginTest, ANameHeldInOtherCaseIsTaken) {
    takeNamesBut({4711}, "A");
    member(1, "a@club.be");
    MemberStore store(*data_);
    ASSERT_TRUE(store.completeOnlineLogin(1));
    EXPECT_EQ(stored(1, "UserName"), "a4711");
}

// Two desks completing the log-ins of two members of one prefix at once, with two names left:
// each gets one of them, never the same.
TEST_P(OnlineLoginTest, TwoDesksAtOnceGiveTwoNames) {
    takeNamesBut({17, 42});
    member(1, "a@club.be");
    member(2, "a@other.be");
    QString failures[2];
    bool done[2] = {false, false};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { done[desk] = MemberStore(data).completeOnlineLogin(desk + 1); });
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_TRUE(done[0] && done[1]);
    EXPECT_EQ((std::set<QString>{stored(1, "UserName"), stored(2, "UserName")}), (std::set<QString>{"a17", "a42"}));
}

VELDESK_INSTANTIATE_ENGINES(OnlineLoginTest);

}  // namespace
