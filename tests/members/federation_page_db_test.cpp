// The member page's federation sub-page: the status line, the completeness of a member's data,
// the register button (at a club: the record marked and the portal's federation task; at the
// central station: the federation's own routine) and the copy of federation data into the members.
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "members/federation_page.h"
#include "members/member_store.h"
#include "members/members_hooks.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// The central level wins over everything. Below it a club number above 0 gives 944, and without
// one UplStatus decides: 2 and 3 give 945, 0 and 1 give 946. The case with -1 shows that a
// negative club number counts as none.
TEST(FederationStatusLine, CaptionByLevelAndClubRegistration) {
    struct Case {
        bool central;
        int clubId, uplStatus;
        int caption;
    } cases[] = {
        {true, 0, 0, 933},  {true, 12, 2, 933},  // the central level whatever the record holds
        {false, 12, 0, 944}, {false, 12, 2, 944},
        {false, 0, 2, 945}, {false, 0, 3, 945},
        {false, 0, 1, 946}, {false, 0, 0, 946}, {false, -1, 1, 946},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FederationStatusCaption(c.central, {c.clubId, c.uplStatus}), c.caption)
            << c.central << " " << c.clubId << " " << c.uplStatus;
}

// Starts from a complete member and spoils one field at a time, so each failure is due to that
// field alone. A null value, an absent key and, for the text fields, a value of blanks must all
// count as not filled.
TEST(FederationMemberData, CompleteOnlyWithEverySevenFieldsFilled) {
    const QVariantMap full{{"Name", "Ann"},        {"Lastname", "Berg"},          {"Address", "Lane 1"},
                           {"City", "Gent"},        {"ZipCode", "9000"},           {"AccountNo", "BE68539007547034"},
                           {"BirthDate", QDate(1990, 1, 2)}};
    EXPECT_TRUE(IsMemberDataComplete(full));
    for (const QString& column : full.keys()) {
        QVariantMap missing = full;
        missing.insert(column, QVariant());
        EXPECT_FALSE(IsMemberDataComplete(missing)) << column.toStdString();
        missing.remove(column);
        EXPECT_FALSE(IsMemberDataComplete(missing)) << column.toStdString();
        // BirthDate is a date, so the blank text is tried on the other six fields.
        if (column != "BirthDate") {
            missing.insert(column, "  ");
            EXPECT_FALSE(IsMemberDataComplete(missing)) << column.toStdString();
        }
    }
}

// The facts are changed step by step on one f, so the order of the steps matters: each expectation
// builds on the values set before it.
TEST(FederationRegisterButton, ShownOnlyWhenEveryConditionHolds) {
    FederationButtonFacts f;
    f.federationModule = true;
    f.hasRecord = true;
    f.clubId = 7;
    f.dataComplete = true;
    EXPECT_TRUE(FederationButtonVisible(f));
    f.recordStart = QDate(2026, 1, 1);
    EXPECT_TRUE(FederationButtonVisible(f));  // started, but not on the portal yet
    f.pvlNo = 44;
    // A start date and a portal number together hide the button; either of them alone, as in the
    // checks around this one, leaves it shown.
    EXPECT_FALSE(FederationButtonVisible(f));
    f.recordStart = QDate();
    EXPECT_TRUE(FederationButtonVisible(f));
    // The loop walks over pointers to the bool members and switches one off in a copy, so f itself
    // keeps all conditions fulfilled for the next round.
    for (bool FederationButtonFacts::*off : {&FederationButtonFacts::federationModule, &FederationButtonFacts::hasRecord,
                                              &FederationButtonFacts::dataComplete}) {
        FederationButtonFacts g = f;
        g.*off = false;
        EXPECT_FALSE(FederationButtonVisible(g));
    }
    f.clubId = 0;
    EXPECT_FALSE(FederationButtonVisible(f));
    // The central level does without a club number: clubId is still 0 here, and the button comes
    // back.
    f.centralLevel = true;
    EXPECT_TRUE(FederationButtonVisible(f));
}

// Four members whose IDMethod is Number + 100 and whose CreationDate is 1 January 2020, a pattern
// the copy test uses to recognise an untouched row. Member 6 has the log-in "bo", which is no
// e-mail address, for the case the portal refuses.
class FederationPageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The switch outlives the fixture, so TearDown sets it back.
        setFastPasswordHashing(true);
        const QString ins = "INSERT INTO Members (Number, IDMethod, Name, Lastname, EMail, Password, CreationDate) VALUES (?, ?, ?, ?, ?, ?, ?)";
        execSql(d(), ins, {5, 105, "Ann", "Berg", "ann@club.be", hashPassword("secret"), QDate(2020, 1, 1)});
        execSql(d(), ins, {6, 106, "Bo", "Mol", "bo", hashPassword("secret"), QDate(2020, 1, 1)});
        execSql(d(), ins, {7, 107, "Cas", "Vos", "cas@club.be", hashPassword("secret"), QDate(2020, 1, 1)});
        execSql(d(), ins, {8, 108, "Dirk", "Aa", "dirk@club.be", hashPassword("secret"), QDate(2020, 1, 1)});
    }
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    // An empty number or an invalid date is stored as NULL. UplStatus starts at 0, so a 1 found
    // later was set by the code under test.
    void record(int member, std::optional<int> fedNo, QDate start, bool insurance = false) {
        execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, StartDate, Insurance, UplStatus, Valid) VALUES (?, ?, ?, ?, 0, ?)",
                {member, fedNo ? QVariant(*fedNo) : QVariant(), start.isValid() ? QVariant(start) : QVariant(), insurance,
                 false});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    const QDate today_{2026, 4, 14};
};

}  // namespace

// At a club: a member without a record gets one; StartDate today, InsurStart only with the
// insurance, UplStatus 1; the portal gets the federation's task 5.
TEST_P(FederationPageTest, RegisterAtAClubMarksTheRecordAndQueuesTheFederationTask) {
    // Member 7 already has a record without a start date while member 5 has none, so the loop
    // covers both filling an existing record and adding a new one.
    record(7, std::nullopt, QDate(), true);
    for (const auto& [member, insurance] : {std::pair{5, false}, std::pair{7, true}}) {
        SCOPED_TRACE(member);
        const FederationRegisterResult r = RegisterMemberWithFederation(*data_, member, false, insurance, today_, 3);
        EXPECT_TRUE(r.registered);
        EXPECT_EQ(r.message, 0);
        EXPECT_TRUE(r.portalQueued);
        QSqlQuery q = execSql(d(), "SELECT StartDate, InsurStart, UplStatus FROM KRB WHERE PersNoKRB = ?", {member});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDate(), today_);
        EXPECT_EQ(q.value(1).toDate(), insurance ? today_ : QDate());
        EXPECT_EQ(q.value(2).toInt(), 1);
        // A second row would mean that member 7's record was added again instead of updated.
        EXPECT_FALSE(q.next());
        EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks WHERE command = 5 AND ID = ?", {member}), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks WHERE command <> 5"), 0);
    // A log-in the portal cannot take: the record is marked all the same, the refusal told.
    const FederationRegisterResult refused = RegisterMemberWithFederation(*data_, 6, false, false, today_, 3);
    EXPECT_TRUE(refused.registered);
    EXPECT_EQ(refused.message, 358);
    EXPECT_EQ(count("SELECT UplStatus FROM KRB WHERE PersNoKRB = 6"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks WHERE ID = 6"), 0);
    // A member who is gone: nothing.
    EXPECT_FALSE(RegisterMemberWithFederation(*data_, 99, false, false, today_, 3).registered);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE PersNoKRB = 99"), 0);
}

TEST_P(FederationPageTest, RegisterCentrallyRunsTheFederationsRoutineOr501) {
    auto& hook = data_->hooks().get<MembersHooks>().addMemberToFederation;
    // The hook is emptied first so that the answer for a missing routine, 501, is reached whatever
    // was installed before.
    hook = nullptr;
    FederationRegisterResult r = RegisterMemberWithFederation(*data_, 5, true, false, today_, 3);
    EXPECT_FALSE(r.registered);
    EXPECT_EQ(r.message, 501);
    int asked = 0;
    // The lambda writes to the local variable asked, which is why the hook is emptied again at the
    // end of the test.
    hook = [&](TData&, int member, QString* error) {
        asked = member;
        *error = "refused";
        return false;
    };
    r = RegisterMemberWithFederation(*data_, 5, true, false, today_, 3);
    EXPECT_EQ(asked, 5);
    EXPECT_FALSE(r.registered);
    EXPECT_EQ(r.error, "refused");
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB"), 0);  // the club's own marking is not done
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks"), 0);
    hook = nullptr;
}

// Two desks pressing the button for one member without a record at once make one record.
TEST_P(FederationPageTest, TwoDesksRegisteringOneMemberMakeOneRecord) {
    // Desk 0 marks the member inside an open transaction, meets desk 1 at the latch, waits 300 ms
    // and then commits. Desk 1 starts its own mark after the latch, while the first is still
    // uncommitted. Without the latch the two could run one after the other and the clash would not
    // be tested.
    QString failures[2];
    std::latch started(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        MemberStore store(data);
        if (desk == 0) {
            Transaction tx(data.database());
            // An EXPECT, not an ASSERT: an ASSERT would return before the latch on failure and
            // leave the other desk waiting forever.
            EXPECT_TRUE(store.markFederationRegistration(8, today_, false));
            started.arrive_and_wait();
            QThread::msleep(300);
            tx.commit();
        } else {
            started.arrive_and_wait();
            EXPECT_TRUE(store.markFederationRegistration(8, today_.addDays(1), true));
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE PersNoKRB = 8"), 1);
    // The later mark wins: desk 1 finds the record of desk 0 and moves its start date from 14 to
    // 15 April 2026.
    EXPECT_EQ(scalar(d(), "SELECT StartDate FROM KRB WHERE PersNoKRB = 8").toDate(), today_.addDays(1));
}

// The copy skips members without a record or a start date; given up, it writes nothing.
TEST_P(FederationPageTest, CopyIntoTheMembersCountsSkipsAndGivesUpWhole) {
    record(5, 9001, QDate(2024, 3, 1));
    record(6, 9002, QDate());          // no start date: left alone
    record(7, std::nullopt, QDate(2025, 6, 2));  // no number: the identification number emptied
    MemberStore store(*data_);
    // Three records, but member 6 has no start date, which leaves members 5 and 7.
    EXPECT_EQ(store.federationCopyCount(), 2);

    int asked = 0;
    EXPECT_FALSE(store.copyFederationDataIntoMembers([&](int done, int total) {
        EXPECT_EQ(total, 2);
        asked = done;
        // The run goes on at done = 1 and is given up at done = 2, when the last member has been
        // reported, so the check below shows that finished work is undone as well.
        return done < 2;  // Cancel after the second member
    }));
    EXPECT_EQ(asked, 2);
    // All four rows still follow the pattern set up by the fixture, so neither column was changed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE IDMethod = Number + 100 AND CreationDate = ?", {QDate(2020, 1, 1)}), 4);

    // A finished run returns the number of members copied; a run given up returns an empty
    // optional.
    EXPECT_EQ(store.copyFederationDataIntoMembers(), std::optional<int>(2));
    auto member = [&](int n) {
        QSqlQuery q = execSql(d(), "SELECT IDMethod, CreationDate FROM Members WHERE Number = ?", {n});
        EXPECT_TRUE(q.next());
        // The number stays a QVariant so that a NULL can be told from 0 for member 7.
        return std::pair{q.value(0), q.value(1).toDate()};
    };
    EXPECT_EQ(member(5).first.toInt(), 9001);
    EXPECT_EQ(member(5).second, QDate(2024, 3, 1));
    EXPECT_EQ(member(6).first.toInt(), 106);
    EXPECT_EQ(member(6).second, QDate(2020, 1, 1));
    EXPECT_TRUE(member(7).first.isNull());
    EXPECT_EQ(member(7).second, QDate(2025, 6, 2));
    EXPECT_EQ(member(8).first.toInt(), 108);  // no record at all
}

// Runs the fixture's TEST_P cases for the engines; the three plain TESTs at the top need no
// database and stand outside it.
VELDESK_INSTANTIATE_ENGINES(FederationPageTest);
