// Giving the members of a search one inscription each: which types may be given, members gone
// meanwhile, refusals of the save, cancelling, and two desks linking the same group.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/group_linking.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// The tests hand runGroupLinking a list of member numbers, a type, this start date and a save
// function, then compare its result with the rows in the database. Each member is saved in a
// transaction of his own: a refusal undoes that member and the run goes on, while an error or a
// cancel ends the run and keeps the members already done. The save functions stand for the form
// and can write, refuse or throw. The last test lets two desks work through one list at the same
// time.
const QDate kStart(2026, 9, 1);

// Stands in for the inscription form's save: a new inscription of the type from `start`.
bool testSave(TData& data, int member, int typeId, QDate start, QString* /*error*/) {
    InscriptionRecord ins;
    ins.Type = 1;
    ins.TypeDef = 1;
    ins.SubscrID = typeId;
    ins.ClientID = member;
    ins.StartDate = start;
    // Both days count, so a year from 1 September 2026 ends on 31 August 2027.
    ins.EndDate = start.addYears(1).addDays(-1);
    ins.Status = kInscrActive;
    // Writes through the data object handed in, not the fixture's, so that the row belongs to the
    // transaction of the run and is undone with it.
    insertInscription(data, ins);
    return true;
}

class GroupLinkingDbTest : public DataTest {
protected:
    int addType(bool active, int paymentMethod, int club = 0) {
        namespace t = tbl::InscrTypes;
        return insertRow(*data_, t::TABLE,
                         {{t::Name, "Team"}, {t::Active, active}, {t::PaymentMethod, paymentMethod}, {t::ClubID, club}})
            .toInt();
    }
    void addMembers(int from, int to) {
        namespace m = tbl::Members;
        for (int n = from; n <= to; ++n) insertRow(*data_, m::TABLE, {{m::Number, n}, {m::Lastname, "Claes"}});
    }
    // Counts by type and start date, so it finds the rows of testSave whichever member they belong
    // to.
    int inscriptionsOf(int typeId) {
        return scalar(d(), "SELECT COUNT(*) FROM Inscriptions WHERE SubscrID = ? AND StartDate = ?", {typeId, kStart})
            .toInt();
    }
};

}  // namespace

TEST_P(GroupLinkingDbTest, OnlyActiveLocalTypesPaidOtherwiseThanInCash) {
    const int debit = addType(true, 3);
    const int card = addType(true, 2);
    const int cash = addType(true, 1);
    const int inactive = addType(false, 3);
    const int otherClub = addType(true, 3, 4);
    struct Case {
        const char* name;
        int type;
        bool multiClub;
        GroupLinkTypeCheck expected;
    };
    // The same type of club 4 appears twice: it is not offered when the site has several clubs and
    // linkable when it has one, so the club number matters only with multiClub set.
    const std::vector<Case> cases{
        {"direct debit", debit, false, GroupLinkTypeCheck::Linkable},
        {"club card", card, false, GroupLinkTypeCheck::Linkable},
        {"cash", cash, false, GroupLinkTypeCheck::PaidInCash},
        {"inactive", inactive, false, GroupLinkTypeCheck::NotOffered},
        {"other club on a multi-club site", otherClub, true, GroupLinkTypeCheck::NotOffered},
        {"other club's number on a single site", otherClub, false, GroupLinkTypeCheck::Linkable},
        {"none chosen", 0, false, GroupLinkTypeCheck::NoType},
    };
    for (const Case& c : cases) EXPECT_EQ(checkGroupLinkType(*data_, c.type, c.multiClub), c.expected) << c.name;

    addMembers(1, 3);
    // The run checks the type itself, so a caller that skipped checkGroupLinkType still gets
    // nothing written for a cash type.
    const GroupLinkResult r = runGroupLinking(*data_, {1, 2, 3}, cash, kStart, testSave, false);
    EXPECT_EQ(r.typeCheck, GroupLinkTypeCheck::PaidInCash);
    EXPECT_EQ(inscriptionsOf(cash), 0);
}

TEST_P(GroupLinkingDbTest, EveryMemberFoundGetsOneAndTheGoneAreSkipped) {
    const int type = addType(true, 3);
    addMembers(1, 10);
    std::vector<int> found{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // 11 was deleted after the search
    int last = 0;
    // Returning true lets the run go on. In whole numbers 10 of 11 gives 90, so the 100 expected
    // below shows that the member who is gone counts as done too.
    const GroupLinkResult r = runGroupLinking(*data_, found, type, kStart, testSave, false, [&](int done, int total) {
        last = done * 100 / total;
        return true;
    });
    EXPECT_EQ(r.linked, 10);
    EXPECT_EQ(r.gone, 1);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(inscriptionsOf(type), 10);
    EXPECT_EQ(readClientInscriptions(*data_, 4).front().StartDate, kStart);

    // Run again: nobody gets a second one.
    const GroupLinkResult again = runGroupLinking(*data_, found, type, kStart, testSave, false);
    EXPECT_EQ(again.linked, 0);
    // The ten are found by the inscriptions of the first run and counted apart, not as refused.
    EXPECT_EQ(again.alreadyLinked, 10);
    EXPECT_EQ(inscriptionsOf(type), 10);

    // An empty search is no error; it links nobody.
    EXPECT_EQ(runGroupLinking(*data_, {}, type, kStart, testSave, false).linked, 0);
}

TEST_P(GroupLinkingDbTest, RefusalsLeaveNothingAndTheRunGoesOn) {
    const int type = addType(true, 3);
    addMembers(1, 3);
    // Writes, then refuses for member 2: what it wrote is rolled back with the member's transaction.
    const GroupInscriptionSave save = [](TData& data, int member, int typeId, QDate start, QString* error) {
        testSave(data, member, typeId, start, error);
        if (member != 2) return true;
        *error = QStringLiteral("no payment method");
        return false;
    };
    const GroupLinkResult r = runGroupLinking(*data_, {1, 2, 3}, type, kStart, save, false);
    // Member 3 comes after the refused one and is still linked.
    EXPECT_EQ(r.linked, 2);
    ASSERT_EQ(r.refused.size(), 1u);
    // Each refusal keeps the member's number with the text the save put in its error argument.
    EXPECT_EQ(r.refused[0].first, 2);
    EXPECT_EQ(r.refused[0].second, QStringLiteral("no payment method"));
    EXPECT_TRUE(readClientInscriptions(*data_, 2).empty());
    EXPECT_EQ(inscriptionsOf(type), 2);
}

TEST_P(GroupLinkingDbTest, ErrorOrCancelEndsTheRunKeepingWhatWasDone) {
    const int type = addType(true, 3);
    addMembers(1, 5);
    // The callback is asked after a member is done: it says yes at 1 and 2 and no at 3, so the
    // third is kept and the fourth is never begun.
    const GroupLinkResult cancelled =
        runGroupLinking(*data_, {1, 2, 3, 4, 5}, type, kStart, testSave, false, [](int done, int) { return done < 3; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.linked, 3);
    EXPECT_EQ(inscriptionsOf(type), 3);

    const GroupInscriptionSave failing = [](TData& data, int member, int typeId, QDate start, QString* error) {
        if (member == 5) execSql(data.database(), "INSERT INTO NoSuchTable VALUES (1)");
        return testSave(data, member, typeId, start, error);
    };
    // Member 4 is linked, 5 fails and ends the run. With the three from the cancelled run that
    // makes 4 inscriptions.
    const GroupLinkResult failed = runGroupLinking(*data_, {4, 5, 1}, type, kStart, failing, false);
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.linked, 1);
    EXPECT_EQ(inscriptionsOf(type), 4);
    EXPECT_TRUE(readClientInscriptions(*data_, 5).empty());

    // Any other failure of the save ends the run the same way, without its half-written rows.
    addMembers(6, 7);
    const GroupInscriptionSave throwing = [](TData& data, int member, int typeId, QDate start, QString* error) {
        testSave(data, member, typeId, start, error);
        // Not a database error, and thrown after the row was inserted: the row must go, and the
        // exception's text must arrive in the result's error.
        if (member == 6) throw std::runtime_error("schedule cannot be made");
        return true;
    };
    const GroupLinkResult thrown = runGroupLinking(*data_, {6, 7}, type, kStart, throwing, false);
    EXPECT_TRUE(thrown.failed);
    EXPECT_EQ(thrown.error, QStringLiteral("schedule cannot be made"));
    EXPECT_EQ(thrown.linked, 0);
    EXPECT_TRUE(readClientInscriptions(*data_, 6).empty());
    // Member 7 has nothing because the run ended at 6.
    EXPECT_TRUE(readClientInscriptions(*data_, 7).empty());
}

TEST_P(GroupLinkingDbTest, TwoDesksLinkingTheSameGroupGiveEachMemberOne) {
    const int type = addType(true, 3);
    addMembers(1, 8);
    const std::vector<int> found{1, 2, 3, 4, 5, 6, 7, 8};
    constexpr int kDesks = 2;
    QString failure[kDesks];
    GroupLinkResult result[kDesks];
    // Each desk gets its own data object and writes to its own slot of result and failure, so the
    // two arrays need no lock.
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        result[w] = runGroupLinking(data, found, type, kStart, testSave, false);
        // The run reports an error in its result instead of throwing it, so it has to be passed on
        // here to be seen by the check below.
        if (result[w].failed) failure[w] = result[w].error;
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    // How the desks share the members changes from run to run, so only the sums are fixed. If one
    // links 5 and finds 3 taken, the other links 3 and finds 5 taken.
    EXPECT_EQ(result[0].linked + result[1].linked, 8);
    EXPECT_EQ(result[0].alreadyLinked + result[1].alreadyLinked, 8);
    EXPECT_EQ(inscriptionsOf(type), 8);
}

VELDESK_INSTANTIATE_ENGINES(GroupLinkingDbTest);
