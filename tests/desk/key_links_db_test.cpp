// The key links' write path: groups carry their first link's number, a link with an open tab is
// never deleted, and a member's deleted link frees his locker of that number in the same change.
#include "core/db/sql.h"
#include "desk/key_links.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The helpers read and write lockers, tabs and links with plain SQL, so an outcome is checked in
// the tables themselves and not through the key link functions under test.
class KeyLinksTest : public DataTest {
protected:
    // A null holder leaves CLITYPE and CLINUM both null, a taken locker with nobody on record;
    // otherwise the holder is stored with CLITYPE 0.
    void addLocker(int pos, int gender, int nr, int status, QVariant holder) {
        execSql(d(), "INSERT INTO Lockers1 (POS, Gender, Nr, Status, CLITYPE, CLINUM) VALUES (?, ?, ?, ?, ?, ?)",
                {pos, gender, nr, status, holder.isNull() ? QVariant() : QVariant(0), holder});
    }
    // Folds status and holder into one number: the status itself without a holder, ten times it
    // with one. Status 1 held by member 5 gives 10, status 1 without a holder gives 1, a freed
    // locker gives 0 and a missing row -1.
    int lockerStatus(int pos, int gender, int nr) {
        QSqlQuery q = execSql(d(), "SELECT Status, CLINUM FROM Lockers1 WHERE POS = ? AND Gender = ? AND Nr = ?", {pos, gender, nr});
        return q.next() ? q.value(0).toInt() * (q.value(1).isNull() ? 1 : 10) : -1;
    }
    // One ClientList row whose IDLink is the link's number is enough to count as an open tab.
    void putOnTab(int idLink) {
        execSql(d(), "INSERT INTO ClientList (TrNo, IDLink, ProductName) VALUES (?, ?, 'Cola')", {QString::number(idLink), idLink});
    }
    int links() {
        QSqlQuery q = execSql(d(), "SELECT COUNT(*) FROM TrLink");
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// Leaves clType at its default, which the write path takes for a member; the guests below set it
// to 1.
KeyLinkValues member(int number, const QString& key) {
    KeyLinkValues v;
    v.trNo = key;
    v.clientId = number;
    v.name = QStringLiteral("M") + QString::number(number);
    return v;
}

}  // namespace

TEST_P(KeyLinksTest, AGroupCarriesItsFirstLinksNumberAndASingleLinkItsOwnValues) {
    const QDateTime at(QDate(2026, 3, 2), QTime(9, 30));
    KeyLinkValues guest;
    guest.trNo = "4711";
    guest.clType = 1;
    guest.name = "4711";
    guest.status = 3;
    guest.groupNo = 2;
    const std::vector<int> ids = AddKeyLinkGroup(*data_, {guest, member(5, "12"), member(6, "13")}, at);
    ASSERT_EQ(ids.size(), 3u);
    // The loop includes the first link, so the head of a group points to itself.
    for (int id : ids) EXPECT_EQ(FindKeyLink(*data_, id)->linkedTo, ids.front());
    const KeyLinkRow first = *FindKeyLink(*data_, ids.front());
    EXPECT_EQ(first.values.trNo, "4711");
    EXPECT_EQ(first.values.clType, 1);
    EXPECT_EQ(first.values.status, 3);
    EXPECT_EQ(first.values.groupNo, 2);
    EXPECT_EQ(first.linkDate, at.date());
    EXPECT_EQ(first.linkTime, at.time());
    EXPECT_TRUE(AddKeyLinkGroup(*data_, {}, at).empty());

    const int single = AddKeyLink(*data_, member(7, "14"), 0, at);
    EXPECT_EQ(FindKeyLink(*data_, single)->linkedTo, 0);
    ASSERT_TRUE(SetKeyLinkCheckin(*data_, single, "Fitness", 99));
    // Passing kNewKeyLinkGroup makes the single link the head of its own group: linkedTo goes from
    // 0 to the link's own number.
    ASSERT_TRUE(SetKeyLinkDayTicket(*data_, single, 3, kNewKeyLinkGroup));
    const KeyLinkRow s = *FindKeyLinkByTrNo(*data_, "14");
    EXPECT_EQ(s.values.inscription, "Fitness");
    EXPECT_EQ(s.values.visitId, 99);
    EXPECT_EQ(s.values.subscrId, 3);
    EXPECT_EQ(s.linkedTo, single);
    // An unknown link number is reported as false, and an unknown key finds no link.
    EXPECT_FALSE(SetKeyLinkCheckin(*data_, 9999, "x", 1));
    EXPECT_FALSE(FindKeyLinkByTrNo(*data_, "nope"));
}

TEST_P(KeyLinksTest, ADeletedMembersLinkFreesOnlyHisLockerAndATabbedLinkStays) {
    execSql(d(), "INSERT INTO Members (Number, LastName, Sex) VALUES (5, 'A', 1), (6, 'B', 0)");
    addLocker(1, 1, 12, 1, 5);         // his locker: number 12, women's
    addLocker(1, 0, 12, 1, 6);         // the men's locker 12 of another member
    addLocker(2, 1, 12, 1, QVariant()); // a key given at the register records no holder
    addLocker(1, 1, 13, 1, 5);
    const int his = AddKeyLink(*data_, member(5, "12"));
    const int tabbed = AddKeyLink(*data_, member(5, "13"));
    putOnTab(tabbed);

    EXPECT_EQ(DeleteKeyLink(*data_, tabbed), KeyLinkDeleted::KeptOpenTab);
    // 10 is status 1 with the holder still recorded: a refused deletion leaves the locker as it
    // was.
    EXPECT_EQ(lockerStatus(1, 1, 13), 10);
    EXPECT_TRUE(FindKeyLink(*data_, tabbed));

    EXPECT_EQ(DeleteKeyLink(*data_, his), KeyLinkDeleted::Deleted);
    EXPECT_EQ(lockerStatus(1, 1, 12), 0);
    // The locker at the second position is freed too: number and section match, and no other
    // holder is recorded there.
    EXPECT_EQ(lockerStatus(2, 1, 12), 0);
    EXPECT_EQ(lockerStatus(1, 0, 12), 10);  // another member's locker stays taken
    EXPECT_EQ(DeleteKeyLink(*data_, his), KeyLinkDeleted::NotFound);

    // A holder who is no member frees no locker, whatever his key's number.
    KeyLinkValues guest;
    guest.trNo = "12";
    guest.clType = 1;
    addLocker(3, 0, 12, 1, QVariant());
    // The guest's key has the same number as a taken locker without a holder, so clType alone
    // keeps that locker at status 1.
    EXPECT_EQ(DeleteKeyLink(*data_, AddKeyLink(*data_, guest)), KeyLinkDeleted::Deleted);
    EXPECT_EQ(lockerStatus(3, 0, 12), 1);
}

// Only a whole locker number of a member with a gender names a locker; the link goes all the same.
TEST_P(KeyLinksTest, AKeyThatNamesNoLockerOfHisSectionFreesNone) {
    execSql(d(), "INSERT INTO Members (Number, LastName, Sex) VALUES (5, 'A', NULL), (6, 'B', 1)");
    const struct {
        int member;
        const char* key;
    } cases[] = {
        {5, "12"},  // no gender: neither section
        {6, "A7"},  // no locker number
        {9, "12"},  // no such member
    };
    for (const auto& c : cases) {
        execSql(d(), "DELETE FROM Lockers1");
        // All three lockers are held by the case's own member, so a wrong match would not be
        // stopped by a foreign holder. Number 7 is there to catch "A7" being read as 7.
        addLocker(1, 0, 12, 1, c.member);
        addLocker(1, 1, 12, 1, c.member);
        addLocker(1, 1, 7, 1, c.member);
        const int link = AddKeyLink(*data_, member(c.member, c.key));
        EXPECT_EQ(DeleteKeyLink(*data_, link), KeyLinkDeleted::Deleted) << c.key;
        EXPECT_FALSE(FindKeyLink(*data_, link)) << c.key;
        EXPECT_EQ(lockerStatus(1, 0, 12), 10) << c.member << " " << c.key;
        EXPECT_EQ(lockerStatus(1, 1, 12), 10) << c.member << " " << c.key;
        EXPECT_EQ(lockerStatus(1, 1, 7), 10) << c.member << " " << c.key;
    }
}

TEST_P(KeyLinksTest, ClearingTheLinksKeepsEveryTabbedLinkOfAnyDay) {
    execSql(d(), "INSERT INTO Members (Number, LastName, Sex) VALUES (5, 'A', 0)");
    addLocker(1, 0, 21, 1, 5);
    AddKeyLink(*data_, member(5, "21"), 0, QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    const int old = AddKeyLink(*data_, member(8, "22"), 0, QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    // With this group there are four links: 21, 23 and 24 are deleted and 22 stays for its tab,
    // which gives the counts 3 and 1.
    AddKeyLinkGroup(*data_, {member(9, "23"), member(10, "24")});
    putOnTab(old);

    const KeyLinksCleared cleared = DeleteAllKeyLinks(*data_);
    EXPECT_EQ(cleared.deleted, 3);
    EXPECT_EQ(cleared.keptOpenTab, 1);
    EXPECT_EQ(links(), 1);
    EXPECT_TRUE(FindKeyLink(*data_, old));
    // Clearing all links frees the lockers of the deleted ones, just as a single deletion does.
    EXPECT_EQ(lockerStatus(1, 0, 21), 0);
}

VELDESK_INSTANTIATE_ENGINES(KeyLinksTest);
