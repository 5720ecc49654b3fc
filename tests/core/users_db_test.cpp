// The write path of Users: the editor's rules, the support users and their upload task,
// deleting, staff cards.
#include "core/users/rights.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "platform/chip_card.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <QThread>
#include <latch>
#include <map>

using namespace vd;
using namespace vd::test;

namespace {

TUser actorOfLevel(int level) {
    TUser u;
    u.AccessLevel = quint8(level);
    u.ManageItem = AllRightsString();
    u.ManageItem1 = AllRightsString();
    return u;
}

class UsersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        data_ = db().openData();
        QSqlDatabase d = data_->database();
        const QString ins = "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel, ManageItem, ManageItem1, Support, Email) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        execSql(d, ins, {1, "boss", "Boss", hashPassword("b"), 5, QString(), QString(), 0, QString()});
        execSql(d, ins, {2, "clerk", "Clerk", hashPassword("c"), 2, QString(), QString(), 0, QString()});
        execSql(d, "INSERT INTO UserActivities (UserID, BookID) VALUES (?, ?)", {2, 10});
    }
    void TearDown() override {
        data_.reset();
        setFastPasswordHashing(false);
        EngineTest::TearDown();
    }
    UserEdit newUser(const QString& name) {
        UserEdit e;
        e.row = newUserRecord(*data_);
        e.row.UserName = name;
        e.row.Name = name;
        e.row.AccessLevel = 1;
        e.isNew = true;
        e.passwordEdit = "pw";
        return e;
    }
    UserEdit existing(int number) {
        UserEdit e;
        e.row = *findUserByNumber(*data_, number);
        e.supportCheckedAtOpen = e.row.Support > 0;
        return e;
    }
    UserSaveResult save(const UserEdit& e, const TUser& actor) {
        return saveUser(*data_, actor, e, 4711, 99, SecretStore::installation());
    }
    int count(const QString& sql, const QVariantList& p = {}) { return scalar(data_->database(), sql, p).toInt(); }
    std::unique_ptr<TData> data_;
};

TEST_P(UsersTest, ANewUserGetsTheNextNumberAndAHashedPassword) {
    UserEdit e = newUser("new");
    EXPECT_EQ(e.row.Number, 3);
    e.passwordEdit = "lower";
    const UserSaveResult r = save(e, actorOfLevel(5));
    ASSERT_EQ(r.message, 0);
    const UserRecord u = *findUserByNumber(*data_, r.number);
    EXPECT_TRUE(isPasswordHash(u.Password));
    EXPECT_EQ(matchPassword(u.Password, "LOWER"), PasswordMatch::Hash);  // saved in lower case, logs in upper
    EXPECT_FALSE(u.Coach);
    EXPECT_EQ(u.ManageItem.size(), 96);
}

TEST_P(UsersTest, TheNextNumberOfATableNamedByItsFile) {
    execSql(data_->database(), "INSERT INTO Users (Number, UserName, Name) VALUES (?, ?, ?)", {7, "late", "Late"});
    for (const char* name : {"Users.adt", "USERS.ADT", "users.Adt", "Users"}) EXPECT_EQ(data_->GetNextTableNumber(name), 8) << name;
    EXPECT_EQ(data_->GetNextTableNumber("Nothing.adt"), -1);
    EXPECT_EQ(data_->GetNextTableNumber("Registration.adt"), -1);  // no Number column
}

TEST_P(UsersTest, Refusals) {
    struct Case { const char* what; int actorLevel; std::function<void(UserEdit&)> change; bool isNew; int message; UserField focus; };
    const Case cases[] = {
        {"no user name", 5, [](UserEdit& e) { e.row.UserName = "  "; }, true, 4, UserField::UserName},
        {"new without password", 5, [](UserEdit& e) { e.passwordEdit = " "; }, true, 5, UserField::Password},
        {"level above the actor's", 4, [](UserEdit& e) { e.row.AccessLevel = 5; }, true, 6, UserField::AccessLevel},
        {"support e-mail of five characters", 5, [](UserEdit& e) { e.row.Support = 1; e.row.Email = "a@b.c"; e.row.PasswordSupport = "12345"; }, true, 367, UserField::Email},
        {"support e-mail without a dot", 5, [](UserEdit& e) { e.row.Support = 1; e.row.Email = "ab@cdef"; e.row.PasswordSupport = "12345"; }, true, 367, UserField::Email},
        {"short support password", 5, [](UserEdit& e) { e.row.Support = 1; e.row.Email = "a@b.cd"; e.row.PasswordSupport = " 1234 "; }, true, 368, UserField::SupportPassword},
    };
    for (const Case& c : cases) {
        UserEdit e = newUser("x");
        c.change(e);
        const UserSaveResult r = save(e, actorOfLevel(c.actorLevel));
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Users"), 2);  // nothing was saved
}

TEST_P(UsersTest, AnExistingUserKeepsHisPasswordWhenTheEditIsEmpty) {
    const QString before = findUserByNumber(*data_, 2)->Password;
    UserEdit e = existing(2);
    e.row.Name = "Clerk Two";
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    const UserRecord u = *findUserByNumber(*data_, 2);
    EXPECT_EQ(u.Password, before);
    EXPECT_EQ(u.Name, "Clerk Two");
    e.passwordEdit = "fresh";
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    EXPECT_EQ(matchPassword(findUserByNumber(*data_, 2)->Password, "FRESH"), PasswordMatch::Hash);
}

TEST_P(UsersTest, ALowerLevelCannotSaveAHigherUser) {
    UserEdit e = existing(1);  // level 5
    e.row.AccessLevel = 4;     // even lowering him is refused to a level-4 actor
    EXPECT_EQ(save(e, actorOfLevel(4)).message, 6);
    EXPECT_EQ(findUserByNumber(*data_, 1)->AccessLevel, 5);
}

TEST_P(UsersTest, RightsTheActorLacksKeepTheirStoredValue) {
    TUser actor = actorOfLevel(4);
    actor.ManageItem = NoRightsString();
    actor.ManageItem[0] = '1';               // right 1 only
    actor.ManageItem1 = NoRightsString();
    actor.ManageItem1[4] = '1';              // management right 5 only
    UserEdit e = existing(2);
    e.row.ManageItem = AllRightsString();
    e.row.ManageItem1 = AllRightsString();
    ASSERT_EQ(save(e, actor).message, 0);
    UserRecord u = *findUserByNumber(*data_, 2);
    QString expected = NoRightsString();
    expected[0] = '1';
    EXPECT_EQ(u.ManageItem, expected);
    QString expectedManage = NoRightsString();  // level 2 without a string: none before
    expectedManage[4] = '1';
    EXPECT_EQ(u.ManageItem1, expectedManage);
    // Taking away a right he lacks is refused the same way.
    execSql(data_->database(), "UPDATE Users SET ManageItem = ? WHERE Number = 2", {AllRightsString()});
    e = existing(2);
    e.row.ManageItem = NoRightsString();
    ASSERT_EQ(save(e, actor).message, 0);
    expected = AllRightsString();
    expected[0] = '0';
    EXPECT_EQ(findUserByNumber(*data_, 2)->ManageItem, expected);
}

TEST_P(UsersTest, ANewSupportUserQueuesItsUploadAndKeepsItsPasswordProtected) {
    UserEdit e = newUser("sup");
    e.row.Support = 1;
    e.row.Email = "sup@club.be";
    e.row.PasswordSupport = "site-pass";
    const UserSaveResult r = save(e, actorOfLevel(5));
    ASSERT_EQ(r.message, 0);
    EXPECT_TRUE(r.uploadQueued);
    QSqlQuery q = execSql(data_->database(), "SELECT command, ID, RequestPC, RequestedAt FROM uploadtasks");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 102);
    EXPECT_EQ(q.value(1).toInt(), r.number);
    EXPECT_EQ(q.value(2).toInt(), 4711);
    EXPECT_TRUE(q.value(3).toDateTime().isValid());
    const QString stored = scalar(data_->database(), "SELECT PasswordSupport FROM Users WHERE Number = ?", {r.number}).toString();
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_EQ(findUserByNumber(*data_, r.number)->PasswordSupport, "site-pass");
    // Saving him again skips the support checks and queues nothing.
    UserEdit again = existing(r.number);
    again.row.Email = "x";
    ASSERT_EQ(save(again, actorOfLevel(5)).message, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks"), 1);
}

TEST_P(UsersTest, AtMostThreeSupportUsers) {
    execSql(data_->database(), "UPDATE Users SET Support = 1");
    execSql(data_->database(), "INSERT INTO Users (Number, UserName, Support) VALUES (?, ?, ?)", {50, "third", 1});
    UserEdit e = newUser("fourth");
    e.row.Support = 1;
    e.row.Email = "four@club.be";
    e.row.PasswordSupport = "12345";
    EXPECT_EQ(save(e, actorOfLevel(5)).message, 369);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks"), 0);
}

TEST_P(UsersTest, ActivitiesAreReplacedWhenTheListWasChanged) {
    UserEdit e = existing(2);
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    EXPECT_EQ(userActivityGroups(*data_, 2), QList<int>{10});
    e.activitiesChanged = true;
    e.activityGroups = {3, 4};
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    EXPECT_EQ(userActivityGroups(*data_, 2), (QList<int>{3, 4}));
}

TEST_P(UsersTest, TheServiceUserBoxSetsTheMarker) {
    UserEdit e = existing(2);
    e.masterMode = true;
    e.serviceUserBox = true;
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    EXPECT_EQ(findUserByNumber(*data_, 2)->LeftAlign, 99);
    e = existing(2);  // unchecking leaves it as it was
    e.masterMode = true;
    ASSERT_EQ(save(e, actorOfLevel(5)).message, 0);
    EXPECT_EQ(findUserByNumber(*data_, 2)->LeftAlign, 99);
}

TEST_P(UsersTest, DeletingRespectsTheLevelAndTakesTheActivities) {
    EXPECT_EQ(deleteUser(*data_, actorOfLevel(4), 1), 3);
    EXPECT_TRUE(findUserByNumber(*data_, 1));
    EXPECT_EQ(deleteUser(*data_, actorOfLevel(4), 2), 0);
    EXPECT_FALSE(findUserByNumber(*data_, 2));
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserActivities WHERE UserID = 2"), 0);
}

TEST_P(UsersTest, StaffCards) {
    SimulatedChipCardReader reader(true);
    const UserRecord boss = *findUserByNumber(*data_, 1);
    EXPECT_EQ(writeStaffCard(actorOfLevel(4), boss, &reader), 47);
    EXPECT_EQ(writeStaffCard(actorOfLevel(5), boss, &reader), 502);  // no card in the reader
    reader.insertCard();
    EXPECT_EQ(writeStaffCard(actorOfLevel(5), boss, &reader), 0);
    EXPECT_EQ(reader.memory().mid(kStaffCardOffset, kStaffCardLength), staffCardBytes(1));
    EXPECT_EQ(reader.shutdowns(), 2);  // the PC/SC context is given back after each write
    EXPECT_EQ(writeStaffCard(actorOfLevel(5), boss, nullptr), 0);  // no reader: nothing happens
}

TEST_P(UsersTest, ListsAndCodes) {
    execSql(data_->database(), "UPDATE Users SET Department = 7, code = ? WHERE Number = 2", {"55"});
    EXPECT_EQ(listUsers(*data_).size(), 2u);
    const auto dept = listUsers(*data_, 1, 7);
    ASSERT_EQ(dept.size(), 1u);
    EXPECT_EQ(dept.front().Number, 2);
    EXPECT_EQ(findUserByCode(*data_, "55")->Number, 2);
    clearUserCode(*data_, 2);
    EXPECT_FALSE(findUserByCode(*data_, "55"));
}

// Four desks, each with a data module of its own, create fifty users each at the same moment:
// every save succeeds, and each number is claimed by exactly one user, the one saved under it.
TEST_P(UsersTest, FourDesksCreatingUsersAtOnceNeverCollide) {
    constexpr int kDesks = 4;
    constexpr int kUsers = 50;
    QMutex opening;  // the desks start one after another, then create their users at once
    std::latch start(kDesks);
    std::map<int, QString> saved[kDesks];  // number -> user name
    QString failure[kDesks];
    auto desk = [&](int w) {
        std::unique_ptr<TData> data;
        try {
            QMutexLocker lock(&opening);
            data = db().openData();
        } catch (const std::exception& e) {
            failure[w] = QString::fromUtf8(e.what());
        }
        start.arrive_and_wait();
        if (!data) return;
        try {
            for (int i = 0; i < kUsers && failure[w].isEmpty(); ++i) {
                UserEdit e;
                e.row = newUserRecord(*data);
                e.row.UserName = QStringLiteral("desk%1-%2").arg(w).arg(i);
                e.isNew = true;
                e.passwordEdit = "pw";
                const UserSaveResult r = saveUser(*data, actorOfLevel(5), e, w, 99, SecretStore::installation());
                if (r.message) failure[w] = QStringLiteral("message %1").arg(r.message);
                else if (!saved[w].emplace(r.number, e.row.UserName).second) failure[w] = QStringLiteral("a number twice");
            }
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < kDesks; ++w) threads.emplace_back(QThread::create(desk, w));
    for (auto& t : threads) t->start();
    for (auto& t : threads) t->wait();

    std::map<int, QString> all;
    for (int w = 0; w < kDesks; ++w) {
        EXPECT_TRUE(failure[w].isEmpty()) << "desk " << w << ": " << failure[w].toStdString();
        all.insert(saved[w].begin(), saved[w].end());
    }
    EXPECT_EQ(int(all.size()), kDesks * kUsers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Users"), 2 + kDesks * kUsers);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Number) FROM Users"), 2 + kDesks * kUsers);
    int wrong = 0;
    for (const auto& [number, name] : all)
        if (findUserByNumber(*data_, number)->UserName != name) ++wrong;
    EXPECT_EQ(wrong, 0);
}

VELDESK_INSTANTIATE_ENGINES(UsersTest);

}  // namespace
