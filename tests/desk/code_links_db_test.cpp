// Linking codes to members and staff users: a code names one person (whoever holds it, the
// person himself too, refuses the link with 69), keys are written once per dialog with the
// holder's number as his code, and two desks linking one code at once link it once.
#include "core/db/sql.h"
#include "core/users/users.h"
#include "desk/code_links.h"
#include "desk/reader_codes.h"
#include "desk/tgym_keys.h"
#include "members/member_store.h"
#include "tests/support/test_db.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class CodeLinksTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QString m = "INSERT INTO Members (Number, Name, Lastname, FSNo, Par2) VALUES (?, ?, ?, ?, ?)";
        execSql(d(), m, {1, "Ann", "One", QVariant(), QVariant()});
        execSql(d(), m, {2, "Bob", "Two", 5000, QVariant()});
        execSql(d(), m, {3, "Cid", "Three", QVariant(), 6000});
        const QString u = "INSERT INTO Users (Number, UserName, Name, code) VALUES (?, ?, ?, ?)";
        execSql(d(), u, {7, "anna", "Anna", QString()});
        execSql(d(), u, {8, "ben", "Ben", "777"});
    }
    QVariant member(int number, const char* column) {
        QSqlQuery q = execSql(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(QLatin1String(column)), {number});
        return q.next() ? q.value(0) : QVariant(QStringLiteral("gone"));
    }
    QString userCode(int number) {
        QSqlQuery q = execSql(d(), "SELECT code FROM Users WHERE Number = ?", {number});
        return q.next() ? q.value(0).toString() : QStringLiteral("gone");
    }
};

TEST_P(CodeLinksTest, AMemberCodeIsLinkedOnlyWhileNobodyHoldsIt) {
    struct Case {
        const char* what;
        int number;
        bool second;
        qint64 code;
        int message;  // 0 linked
    } cases[] = {
        {"a free code as first code", 1, false, 4000, 0},
        {"his own first code again", 1, false, 4000, 69},
        {"another's first code", 3, false, 5000, 69},
        {"another's second code as a first code", 1, false, 6000, 69},
        {"another's first code as a second code", 3, true, 5000, 69},
        {"his own first code as his second", 1, true, 4000, 69},
        {"a free code as second code", 2, true, 4100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant before = member(c.number, c.second ? "Par2" : "FSNo");
        CodeLinkSession session(*data_, CodeLinkSession::Person::Member, c.number, c.second);
        const CodeLinkOutcome out = session.linkCode(std::int64_t(c.code));
        EXPECT_TRUE(out.close);
        EXPECT_EQ(out.message, c.message);
        const QVariant after = member(c.number, c.second ? "Par2" : "FSNo");
        if (c.message == 0) EXPECT_EQ(after.toLongLong(), c.code);
        else EXPECT_EQ(after, before);
    }
    // The read button links only a positive low 32-bit value; anything else keeps the dialog.
    CodeLinkSession read(*data_, CodeLinkSession::Person::Member, 3, false);
    EXPECT_FALSE(read.readButtonCode(0).close);
    EXPECT_FALSE(read.readButtonCode(0x1FFFFFFFFLL).close);  // low 32 bits: -1
    EXPECT_TRUE(member(3, "FSNo").isNull());
    EXPECT_EQ(read.readButtonCode(0x100000010LL).message, 0);  // low 32 bits: 16
    EXPECT_EQ(member(3, "FSNo").toLongLong(), 16);
}

TEST_P(CodeLinksTest, AStaffCodeIsLinkedOnlyWhileNobodyHoldsIt) {
    CodeLinkSession anna(*data_, CodeLinkSession::Person::Staff, 7);
    EXPECT_EQ(anna.linkCode(QStringLiteral("777")).message, 69);  // Ben's
    EXPECT_EQ(userCode(7), "");
    const CodeLinkOutcome linked = anna.linkCode(std::int64_t(4242));
    EXPECT_TRUE(linked.close);
    EXPECT_EQ(linked.message, 0);
    EXPECT_EQ(userCode(7), "4242");
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Staff, 7).linkCode(QStringLiteral("4242")).message, 69);
    EXPECT_EQ(linkUserCode(*data_, 8, QString()), UserCodeLink::InUse);  // an empty code links nothing
    EXPECT_EQ(userCode(8), "777");
}

TEST_P(CodeLinksTest, AKeyIsWrittenOncePerDialogWithTheHoldersNumberAsHisCode) {
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, StartDate, EndDate, BonusDays, Status) VALUES (?, ?, ?, ?, ?, ?)",
            {1, 1, QDate(2006, 1, 1), QDate(2006, 12, 31), 0, 1});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, StartDate, EndDate, BonusDays, Status) VALUES (?, ?, ?, ?, ?, ?)",
            {2, 1, QDate(2006, 1, 1), QDate(2008, 12, 31), 0, 2});  // closed: not the key's
    std::vector<QByteArray> written;
    std::vector<int> asked;
    bool answer = true;
    KeyWriteDevices devices;
    devices.writeKey = [&](const QByteArray& key) {
        written.push_back(key);
        return true;
    };
    devices.confirm = [&](int q) {
        asked.push_back(q);
        return answer;
    };
    devices.today = [] { return QDate(2025, 6, 1); };

    CodeLinkSession ann(*data_, CodeLinkSession::Person::Member, 1);
    EXPECT_EQ(ann.writeStatus(0).close, false);  // no write yet: a status is nobody's
    EXPECT_FALSE(ann.keyPresented(devices).close);
    EXPECT_FALSE(ann.keyPresented(devices).close);  // shown again before the answer
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(asked.empty());  // he had no card code
    EXPECT_EQ(member(1, "FSNo").toInt(), 1);
    EXPECT_EQ(TGymKeyNumber(written[0]), 1);
    EXPECT_EQ(ReadKeyBits(written[0], 34, 13), 287);  // 31 December 2006 + 1 day
    const CodeLinkOutcome status = ann.writeStatus(12);
    EXPECT_TRUE(status.close);
    EXPECT_EQ(status.caption, 619);

    // Bob's card code 5000 names another card: asked first, and No leaves card and key alone.
    answer = false;
    CodeLinkSession bob(*data_, CodeLinkSession::Person::Member, 2);
    EXPECT_FALSE(bob.keyPresented(devices).close);
    EXPECT_EQ(asked, std::vector<int>{kMsgKeyReplacesCardCode});
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(member(2, "FSNo").toInt(), 5000);
    EXPECT_TRUE(bob.keyReadEnabled());  // the next key may still be written
    answer = true;
    EXPECT_FALSE(bob.keyPresented(devices).close);
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(member(2, "FSNo").toInt(), 2);
    EXPECT_EQ(ReadKeyBits(written[1], 34, 13), 0);  // no inscription: no date on the key

    // Cid's number is another member's card code: refused with 69, nothing written.
    execSql(d(), "UPDATE Members SET Par2 = 3 WHERE Number = 1");
    CodeLinkSession cid(*data_, CodeLinkSession::Person::Member, 3);
    const CodeLinkOutcome refused = cid.keyPresented(devices);
    EXPECT_TRUE(refused.close);
    EXPECT_EQ(refused.message, 69);
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(member(3, "FSNo").isNull());

    // A staff key: his code becomes his number, the key runs a year from today.
    CodeLinkSession ben(*data_, CodeLinkSession::Person::Staff, 8);
    EXPECT_FALSE(ben.keyPresented(devices).close);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(userCode(8), "8");
    EXPECT_EQ(ReadKeyExpiryDate(written[2], QDate(2025, 6, 1)), QDate(2026, 6, 1));
    // A send that fails: told, the dialog closes, and his code stays as it was.
    devices.writeKey = [](const QByteArray&) { return false; };
    const CodeLinkOutcome noPort = CodeLinkSession(*data_, CodeLinkSession::Person::Staff, 7).keyPresented(devices);
    EXPECT_TRUE(noPort.close);
    EXPECT_EQ(noPort.message, kMsgKeyPortClosed);
    EXPECT_EQ(userCode(7), "");
    execSql(d(), "UPDATE Members SET Par2 = NULL WHERE Number = 1");
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Member, 3).keyPresented(devices).message, kMsgKeyPortClosed);
    EXPECT_TRUE(member(3, "FSNo").isNull());
}

// Without an open key port nothing is asked, written or changed, for a member or a staff user.
TEST_P(CodeLinksTest, AKeyWithoutAnOpenPortChangesNoCode) {
    int sent = 0, asked = 0;
    KeyWriteDevices devices;
    devices.keyPortOpen = [] { return false; };
    devices.writeKey = [&](const QByteArray&) { return ++sent > 0; };
    devices.confirm = [&](int) { return ++asked > 0; };
    for (const auto& [person, number] : {std::pair{CodeLinkSession::Person::Member, 2}, {CodeLinkSession::Person::Staff, 8}}) {
        CodeLinkSession session(*data_, person, number);
        const CodeLinkOutcome out = session.keyPresented(devices);
        EXPECT_TRUE(out.close);
        EXPECT_EQ(out.message, kMsgKeyPortClosed);
        EXPECT_FALSE(session.writeStarted());
    }
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(member(2, "FSNo").toInt(), 5000);
    EXPECT_EQ(userCode(8), "777");
}

// A code names one person across members and staff: member 8's key and staff user 8's key
// would both carry 8, and the cash register, asking the staff first, would take the member
// for the user.
TEST_P(CodeLinksTest, AMemberCodeAndAStaffCodeNeverNameTwoPeople) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (8, 'Dan', 'Eight')");
    KeyWriteDevices devices;
    devices.writeKey = [](const QByteArray&) { return true; };
    devices.confirm = [](int) { return true; };
    // Ben holds 777: no member may link it, in either field, nor get it on a key.
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Member, 1).linkCode(std::int64_t(777)).message, 69);
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Member, 1, true).linkCode(QStringLiteral("777")).message, 69);
    EXPECT_TRUE(member(1, "FSNo").isNull());
    EXPECT_TRUE(member(1, "Par2").isNull());
    // Bob's 5000 and Cid's second code 6000: no user may link them.
    CodeLinkSession anna(*data_, CodeLinkSession::Person::Staff, 7);
    EXPECT_EQ(anna.linkCode(QStringLiteral("5000")).message, 69);
    EXPECT_EQ(anna.linkCode(std::int64_t(6000)).message, 69);
    EXPECT_EQ(linkUserCode(*data_, 7, QStringLiteral("06000")), UserCodeLink::Linked);  // another text: not his card
    // Member 8 gets his key first; staff user 8's key is then refused, and his code stays.
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Member, 8).keyPresented(devices).message, 0);
    EXPECT_EQ(member(8, "FSNo").toInt(), 8);
    const CodeLinkOutcome staffKey = CodeLinkSession(*data_, CodeLinkSession::Person::Staff, 8).keyPresented(devices);
    EXPECT_TRUE(staffKey.close);
    EXPECT_EQ(staffKey.message, 69);
    EXPECT_EQ(userCode(8), "777");
}

// A card code must fit the members' card-code fields; a person deleted meanwhile is told as such.
TEST_P(CodeLinksTest, ACodeOutOfRangeOrAPersonGoneIsToldAndChangesNothing) {
    struct Case {
        const char* what;
        CodeLinkOutcome (*link)(CodeLinkSession&);
        int message;
    } cases[] = {
        {"2^31", [](CodeLinkSession& s) { return s.linkCode(std::int64_t(2147483648LL)); }, kMsgCardCodeOutOfRange},
        {"a long number typed", [](CodeLinkSession& s) { return s.linkCode(QStringLiteral("99999999999")); }, kMsgCardCodeOutOfRange},
        {"the largest code", [](CodeLinkSession& s) { return s.linkCode(std::int64_t(2147483647LL)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Members SET FSNo = NULL WHERE Number = 1");
        CodeLinkSession session(*data_, CodeLinkSession::Person::Member, 1);
        const CodeLinkOutcome out = c.link(session);
        EXPECT_TRUE(out.close);
        EXPECT_EQ(out.message, c.message);
        if (c.message == 0) EXPECT_EQ(member(1, "FSNo").toLongLong(), 2147483647LL);
        else EXPECT_TRUE(member(1, "FSNo").isNull());
    }
    EXPECT_EQ(MemberStore(*data_).linkCardCode(1, QStringLiteral("Par2"), -5), MemberStore::CardCodeLink::OutOfRange);

    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Staff, 99).linkCode(QStringLiteral("123")).message, kMsgCodeHolderGone);
    EXPECT_EQ(CodeLinkSession(*data_, CodeLinkSession::Person::Member, 99).linkCode(std::int64_t(123)).message,
              kMsgMemberDeletedElsewhere);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Users WHERE code = '123'").toInt(), 0);
}

TEST_P(CodeLinksTest, AKeyAcceptedAtCheckinIsRenewedWhenTheInscriptionOutlastsIt) {
    execSql(d(), "UPDATE Members SET FSNo = 1 WHERE Number = 1");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, StartDate, EndDate, BonusDays, Status) VALUES (1, 1, ?, ?, 3, 1)",
            {QDate(2025, 1, 1), QDate(2025, 12, 31)});
    std::vector<QByteArray> written;
    const auto write = [&](const QByteArray& k) {
        written.push_back(k);
        return true;
    };
    const QDate today(2025, 6, 1);
    EXPECT_FALSE(RenewMemberKeyAtCheckin(*data_, 1, BuildTGymKey(1, QDate(2026, 1, 4)), today, write));  // runs as far
    EXPECT_TRUE(RenewMemberKeyAtCheckin(*data_, 1, BuildTGymKey(1, QDate(2025, 7, 1)), today, write));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(ReadKeyExpiryDate(written[0], today), QDate(2026, 1, 4));
    EXPECT_TRUE(RenewMemberKeyAtCheckin(*data_, 1, QByteArray(26, '\0'), today, write));  // no valid date
    // A key that carries a card code of his, not his number, is left alone.
    execSql(d(), "UPDATE Members SET FSNo = 5001 WHERE Number = 1");
    EXPECT_FALSE(RenewMemberKeyAtCheckin(*data_, 5001, BuildTGymKey(5001, QDate(2025, 7, 1)), today, write));
    EXPECT_EQ(member(1, "FSNo").toInt(), 5001);
}

TEST_P(CodeLinksTest, TwoDesksLinkingOneCodeAtOnceLinkItOnce) {
    // Each code is linked by both desks at once, to a member and to a staff user of each desk.
    for (int k = 0; k < 40; ++k) {
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'Racer')", {100 + k});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (?, ?, 'Racer')", {100 + k, QStringLiteral("r%1").arg(k)});
    }
    std::atomic<int> linked{0}, inUse{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int c = 0; c < 20; ++c) {
            const int who = 100 + c + 20 * desk;
            const CodeLinkOutcome out =
                CodeLinkSession(data, CodeLinkSession::Person::Member, who, desk == 1).linkCode(std::int64_t(9000 + c));
            (out.message == 0 ? linked : inUse)++;
            (linkUserCode(data, who, QStringLiteral("S%1").arg(c)) == UserCodeLink::Linked ? linked : inUse)++;
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(linked.load(), 40);
    EXPECT_EQ(inUse.load(), 40);
    for (int c = 0; c < 20; ++c) {
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE FSNo = ? OR Par2 = ?", {9000 + c, 9000 + c}).toInt(), 1) << c;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Users WHERE code = ?", {QStringLiteral("S%1").arg(c)}).toInt(), 1) << c;
    }
}

// Desk one links a code and holds its transaction open; desk two, linking the same code to
// another member meanwhile, waits for it and is then refused.
TEST_P(CodeLinksTest, ASecondDeskWaitsForTheFirstLinkOfTheCodeAndIsRefused) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "two connections writing at once: the server's lock";
    QString failures[2];
    std::atomic<int> results[2] = {-1, -1};
    std::atomic<qint64> waited{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            results[0] = int(MemberStore(data).linkCardCode(1, QStringLiteral("FSNo"), 7777));
            QThread::msleep(400);
            tx.commit();
        } else {
            QThread::msleep(100);
            QElapsedTimer t;
            t.start();
            results[1] = int(MemberStore(data).linkCardCode(3, QStringLiteral("Par2"), 7777));
            waited = t.elapsed();
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(results[0].load(), int(MemberStore::CardCodeLink::Linked));
    EXPECT_EQ(results[1].load(), int(MemberStore::CardCodeLink::InUse));
    EXPECT_GE(waited.load(), 200);
    EXPECT_EQ(member(1, "FSNo").toInt(), 7777);
    EXPECT_EQ(member(3, "Par2").toInt(), 6000);

    QString staffFailures[2];
    std::atomic<int> staff[2] = {-1, -1};
    runOnDesks(db(), 2, staffFailures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            staff[0] = linkUserCode(data, 7, QStringLiteral("K1")) == UserCodeLink::Linked ? 1 : 0;
            QThread::msleep(300);
            tx.commit();
        } else {
            QThread::msleep(100);
            staff[1] = linkUserCode(data, 8, QStringLiteral("K1")) == UserCodeLink::Linked ? 1 : 0;
        }
    });
    EXPECT_EQ(staffFailures[0], "");
    EXPECT_EQ(staffFailures[1], "");
    EXPECT_EQ(staff[0].load(), 1);
    EXPECT_EQ(staff[1].load(), 0);
    EXPECT_EQ(userCode(7), "K1");
    EXPECT_EQ(userCode(8), "777");

    // A member's code and a user's code are one claim: the user's link waits for the member's
    // and is refused.
    QString crossFailures[2];
    std::atomic<int> cross[2] = {-1, -1};
    runOnDesks(db(), 2, crossFailures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            cross[0] = int(MemberStore(data).linkCardCode(1, QStringLiteral("Par2"), 8888));
            QThread::msleep(300);
            tx.commit();
        } else {
            QThread::msleep(100);
            cross[1] = int(linkUserCode(data, 8, QStringLiteral("8888")));
        }
    });
    EXPECT_EQ(crossFailures[0], "");
    EXPECT_EQ(crossFailures[1], "");
    EXPECT_EQ(cross[0].load(), int(MemberStore::CardCodeLink::Linked));
    EXPECT_EQ(cross[1].load(), int(UserCodeLink::InUse));
    EXPECT_EQ(member(1, "Par2").toInt(), 8888);
    EXPECT_EQ(userCode(8), "777");
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(CodeLinksTest);
