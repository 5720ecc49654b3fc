// The bulk removal of inactive members: who goes to the prospects and who stays, the question with
// the count before anything, a stop between two members, an error inside one member's removal
// that leaves him whole, and an inscription sold at another desk while the removal waits for his
// row.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/db/columns.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "settings/inactive_members.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kLastEnd(2025, 6, 30);
const QDateTime kNow(QDate(2025, 9, 1), QTime(10, 0));

class InactiveMembersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 5;
        ws().ShowDues = true;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    void member(int number, double amount = 0, double minutes = 0) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount, Minutes) VALUES (?, 'Ann', ?, ?, ?)",
                {number, QStringLiteral("Member%1").arg(number), amount, minutes});
    }
    // An inscription that ended (status 2) on `end`.
    void inscription(int client, const QDate& end) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (?, 2, ?, ?)",
                {client, end.addYears(-1), end});
    }
    bool isMember(int n) { return count("SELECT COUNT(*) FROM Members WHERE Number = ?", {n}) == 1; }
    bool isProspect(int n) { return count("SELECT COUNT(*) FROM Prospects WHERE Number = ?", {n}) == 1; }
};

}  // namespace

TEST_P(InactiveMembersTest, OnlyMembersWithNothingAfterTheDayGoToTheProspects) {
    struct Case {
        int number;
        double amount, minutes;
        QDate inscriptionEnd;  // invalid: none
        bool goes;
    };
    const Case cases[] = {
        {1, 0, 0, kLastEnd, true},               // ending on the day itself
        {2, 0, 0, kLastEnd.addDays(1), false},   // a day later
        {3, 0, 0, QDate(), true},                // never had one
        {4, 5, 0, QDate(), false},               // club-card money
        {5, -2.5, 0, kLastEnd.addYears(-2), false},  // a debt on the card is not nothing either
        {6, 0, 3, QDate(), false},               // minutes left
    };
    for (const Case& c : cases) {
        member(c.number, c.amount, c.minutes);
        if (c.inscriptionEnd.isValid()) inscription(c.number, c.inscriptionEnd);
    }
    int asked = -1;
    InactiveMembersHooks hooks;
    hooks.confirm = [&](int n) { asked = n; return true; };
    std::vector<std::pair<int, int>> steps;
    hooks.progress = [&](int done, int total) { steps.emplace_back(done, total); return true; };
    const InactiveMembersResult r = MoveInactiveMembersToProspects(*data_, kLastEnd, hooks, kNow);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(r.moved, 2);
    EXPECT_EQ(r.stayed, 0);
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    for (const Case& c : cases) {
        EXPECT_EQ(isMember(c.number), !c.goes) << c.number;
        EXPECT_EQ(isProspect(c.number), c.goes) << c.number;
    }
    // The removal leaves the amount-due switch as it found it.
    EXPECT_TRUE(ws().ShowDues);
}

TEST_P(InactiveMembersTest, NoneFoundAsksNothingAndAnAnsweredNoRemovesNobody) {
    member(1, 5);
    bool asked = false;
    InactiveMembersHooks hooks;
    hooks.confirm = [&](int) { asked = true; return true; };
    InactiveMembersResult r = MoveInactiveMembersToProspects(*data_, kLastEnd, hooks, kNow);
    EXPECT_FALSE(asked);
    EXPECT_EQ(r.selected, 0);
    EXPECT_EQ(r.moved, 0);

    member(2);
    hooks.confirm = [](int) { return false; };
    r = MoveInactiveMembersToProspects(*data_, kLastEnd, hooks, kNow);
    EXPECT_EQ(r.selected, 1);
    EXPECT_FALSE(r.confirmed);
    EXPECT_TRUE(isMember(2));
    EXPECT_FALSE(isProspect(2));
}

TEST_P(InactiveMembersTest, AStopEndsBeforeTheNextMemberAndOneWithSomethingOpenStays) {
    for (int n = 1; n <= 3; ++n) member(n);
    // Member 1 has a coming booking: the delete's own check keeps him.
    execSql(d(), "INSERT INTO ReservDetails (CliNum, Status, resDate) VALUES (1, 0, ?)", {kNow.date().addDays(2)});
    InactiveMembersHooks hooks;
    hooks.progress = [](int done, int) { return done < 2; };
    const InactiveMembersResult r = MoveInactiveMembersToProspects(*data_, kLastEnd, hooks, kNow);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(r.stayed, 1);
    EXPECT_TRUE(isMember(1));
    EXPECT_FALSE(isMember(2));
    EXPECT_TRUE(isMember(3));
}

TEST_P(InactiveMembersTest, AnErrorInsideOneMemberLeavesHimWhole) {
    for (int n = 1; n <= 3; ++n) {
        member(n);
        execSql(d(), "INSERT INTO AddFields (PersNo, ID1) VALUES (?, 7)", {n});
    }
    // The prospect copy of member 2 fails after his detail rows were deleted.
    if (data_->dialect().isPostgres()) {
        execSql(d(), "CREATE FUNCTION refuse_two() RETURNS trigger AS $$ BEGIN "
                     "IF NEW.number = 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_two BEFORE INSERT ON prospects FOR EACH ROW EXECUTE FUNCTION refuse_two()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_two BEFORE INSERT ON Prospects WHEN NEW.Number = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_ANY_THROW(MoveInactiveMembersToProspects(*data_, kLastEnd, {}, kNow));
    EXPECT_FALSE(isMember(1));
    EXPECT_TRUE(isProspect(1));
    EXPECT_TRUE(isMember(2));
    EXPECT_FALSE(isProspect(2));
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = 2"), 1);
    EXPECT_TRUE(isMember(3));
}

TEST_P(InactiveMembersTest, AnInscriptionSoldMeanwhileKeepsTheMember) {
    member(1);
    member(2);
    QString failures[2];
    InactiveMembersResult removal;
    std::latch locked(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            // The sale holds member 1's row while it writes his inscription, as a save does.
            Transaction tx(data.database());
            lockStoredRow(data, tbl::Members::TABLE, "Number = ?", {1});
            locked.arrive_and_wait();
            QThread::msleep(300);
            execSql(data.database(), "INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (1, 2, ?, ?)",
                    {kLastEnd, kLastEnd.addDays(20)});
            tx.commit();
        } else {
            locked.arrive_and_wait();
            removal = MoveInactiveMembersToProspects(data, kLastEnd, {}, kNow);
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(removal.selected, 2);
    EXPECT_EQ(removal.moved, 1);
    EXPECT_EQ(removal.stayed, 1);
    EXPECT_TRUE(isMember(1));
    EXPECT_FALSE(isProspect(1));
    EXPECT_FALSE(isMember(2));
}

VELDESK_INSTANTIATE_ENGINES(InactiveMembersTest);
