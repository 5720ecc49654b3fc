// Group messages: one row per member made or overwritten by a sending, all or nothing; what the
// desk shows until its date; the desk pop-up's personal message; the upgrade that leaves each
// member his newest row before PersID becomes unique; two desks sending at once.
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "desk/manual_access.h"
#include "members/group_messages.h"
#include "members/member_store.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class GroupMessagesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        for (int n : {1, 2, 3, 4, 5})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Message, BlockMess) VALUES (?, 'Al', 'Lee', '', ?)", {n, false});
    }
    int rows() { return scalar(d(), "SELECT COUNT(*) FROM GroupMessages").toInt(); }
    QString text(int member) { return scalar(d(), "SELECT Message FROM GroupMessages WHERE PersID = ?", {member}).toString(); }
    QDate today_;
};

TEST_P(GroupMessagesTest, ASendingMakesOrOverwritesOneRowPerMember) {
    EXPECT_EQ(DefaultGroupMessageUntil(QDate(2030, 12, 25), 14), QDate(2031, 1, 8));
    execSql(d(), "INSERT INTO GroupMessages (PersID, MessageDate, ShowMesToDate, Message) VALUES (2, ?, ?, 'old'), (5, ?, ?, 'kept')",
            {today_.addDays(-9), today_.addDays(-1), today_.addDays(-9), today_.addDays(-1)});
    const QDateTime now(today_, QTime(9, 30));
    EXPECT_EQ(SendGroupMessage(*data_, {1, 2, 3, 3}, "Pool closed", today_.addDays(14), now), 3);
    EXPECT_EQ(rows(), 4);
    for (int member : {1, 2, 3}) {
        SCOPED_TRACE(member);
        QSqlQuery q = execSql(d(), "SELECT COUNT(*), MAX(Message), MAX(ShowMesToDate), MAX(MessageDate) FROM GroupMessages WHERE PersID = ?",
                              {member});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toString(), "Pool closed");
        EXPECT_EQ(q.value(2).toDate(), today_.addDays(14));
        EXPECT_EQ(q.value(3).toDate(), today_);
    }
    EXPECT_EQ(text(5), "kept");
    // Nothing to send: nothing changes.
    for (const QString& empty : {QString(), QStringLiteral("   ")}) EXPECT_EQ(SendGroupMessage(*data_, {1, 5}, empty, today_, now), 0);
    EXPECT_EQ(SendGroupMessage(*data_, {}, "x", today_, now), 0);
    EXPECT_EQ(text(1), "Pool closed");
    EXPECT_EQ(text(5), "kept");
    // A member can hold one row only.
    EXPECT_THROW(execSql(d(), "INSERT INTO GroupMessages (PersID, Message) VALUES (1, 'twice')"), DbError);
}

TEST_P(GroupMessagesTest, TheDeskShowsTheMessageUntilItsDate) {
    const struct { int member; int untilDays; bool shown; } cases[] = {{1, -1, false}, {2, 0, true}, {3, 3, true}};
    for (const auto& c : cases) SendGroupMessage(*data_, {c.member}, "Team day", today_.addDays(c.untilDays));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(ShownGroupMessage(*data_, c.member, today_), c.shown ? "Team day" : "");
        EXPECT_EQ(ReadDeskMemberFacts(*data_, c.member, today_).groupMessage, c.shown ? "Team day" : "");
    }
    EXPECT_EQ(ShownGroupMessage(*data_, 4, today_), "");
    EXPECT_TRUE(ClearGroupMessage(*data_, 3));
    EXPECT_EQ(ShownGroupMessage(*data_, 3, today_), "");
    EXPECT_FALSE(ClearGroupMessage(*data_, 4));
}

TEST_P(GroupMessagesTest, AnErrorMidSendLeavesEveryRowAsItWas) {
    execSql(d(), "INSERT INTO GroupMessages (PersID, Message, ShowMesToDate) VALUES (1, 'before', ?)", {today_});
    if (GetParam() == Engine::SQLite) {
        execSql(d(), "CREATE TRIGGER refuse_four BEFORE INSERT ON GroupMessages WHEN NEW.PersID = 4 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        execSql(d(), "CREATE FUNCTION refuse_four() RETURNS trigger AS $$ BEGIN IF NEW.persid = 4 THEN RAISE EXCEPTION 'refused'; "
                     "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_four BEFORE INSERT ON groupmessages FOR EACH ROW EXECUTE FUNCTION refuse_four()");
    }
    EXPECT_THROW(SendGroupMessage(*data_, {1, 2, 4, 5}, "new", today_), DbError);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(text(1), "before");
}

TEST_P(GroupMessagesTest, ClearingThePersonalMessageKeepsTheBlockFlag) {
    execSql(d(), "UPDATE Members SET Message = 'Pay first', BlockMess = ? WHERE Number = 1", {true});
    MemberStore store(*data_);
    const QVariantMap loaded{{"Message", "Pay first"}, {"BlockMess", true}};
    // Another desk unblocked him meanwhile: clearing the text here leaves that flag.
    execSql(d(), "UPDATE Members SET BlockMess = ? WHERE Number = 1", {false});
    EXPECT_TRUE(store.saveDeskMessage(1, loaded, {{"Message", ""}, {"BlockMess", true}}).saved);
    EXPECT_EQ(scalar(d(), "SELECT Message FROM Members WHERE Number = 1").toString(), "");
    EXPECT_FALSE(scalar(d(), "SELECT BlockMess FROM Members WHERE Number = 1").toBool());
    execSql(d(), "UPDATE Members SET Message = 'Pay first', BlockMess = ? WHERE Number = 2", {true});
    EXPECT_TRUE(store.saveDeskMessage(2, loaded, {{"Message", ""}, {"BlockMess", true}}).saved);
    EXPECT_TRUE(scalar(d(), "SELECT BlockMess FROM Members WHERE Number = 2").toBool());
    // Both desks changed the text: refused, nothing written.
    execSql(d(), "UPDATE Members SET Message = 'Seen at the bar' WHERE Number = 2");
    const MemberSaveResult r = store.saveDeskMessage(2, {{"Message", ""}}, {{"Message", "Call him"}});
    EXPECT_EQ(r.message, kMsgMemberChangedElsewhere);
    EXPECT_EQ(scalar(d(), "SELECT Message FROM Members WHERE Number = 2").toString(), "Seen at the bar");
}

// A database of an earlier version may hold several rows of one member: the upgrade keeps his
// newest (the latest sending, then the row made last) and makes PersID unique in the same start.
TEST_P(GroupMessagesTest, TheUpgradeKeepsEachMembersNewestRowAndMakesPersIdUnique) {
    const Dialect& dl = data_->dialect();
    execSql(d(), "DROP INDEX " + dl.indexName("GroupMessages", "PERS_ID"));
    execSql(d(), "CREATE INDEX " + dl.indexName("GroupMessages", "PERS_ID") + " ON GroupMessages (PersID)");
    const QDate old = today_.addDays(-30), newer = today_.addDays(-2);
    execSql(d(), "INSERT INTO GroupMessages (PersID, MessageDate, Message) VALUES (1, ?, 'a'), (1, ?, 'newest'), (1, ?, 'b'), "
                 "(2, ?, 'c'), (2, ?, 'last made'), (3, NULL, 'undated'), (3, ?, 'dated'), (4, ?, 'alone')",
            {old, newer, old, old, old, old, old});
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    const SchemaReport r = ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_EQ(r.indexesMadeUnique, 1);
    EXPECT_TRUE(r.uniqueIndexesBlocked.isEmpty());
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(text(1), "newest");
    EXPECT_EQ(text(2), "last made");
    EXPECT_EQ(text(3), "dated");
    EXPECT_EQ(text(4), "alone");
    EXPECT_THROW(execSql(d(), "INSERT INTO GroupMessages (PersID, Message) VALUES (4, 'twice')"), DbError);
}

TEST_P(GroupMessagesTest, TwoDesksSendingToOverlappingResults) {
    const std::vector<int> results[] = {{1, 2, 3}, {2, 3, 4}};
    const QString texts[] = {"From desk one", "From desk two"};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { SendGroupMessage(data, results[desk], texts[desk], today_); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(text(1), texts[0]);
    EXPECT_EQ(text(4), texts[1]);
    for (int member : {2, 3}) EXPECT_TRUE(text(member) == texts[0] || text(member) == texts[1]) << member;
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(GroupMessagesTest);
