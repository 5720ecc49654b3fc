// The once-only corrections of a login: each slot claims its flag and runs in one transaction,
// once per installation even when two workstations log in together; a failure keeps nothing.
// With the repairs themselves: the rights reset, the visits stored twice and the members' titles.
#include "core/texts/captions.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "core/users/users.h"
#include "desk/visits.h"
#include "members/member_store.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <map>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Fixture for the tests that run on a database. Each starts from a single club row with ID 1 whose
// correction flags are all unclaimed; the helpers read those flags and set up users with a known
// rights string.
class DataCorrectionsTest : public DataTest {
protected:
    // The base SetUp can return without a data module, and returning from it does not end this
    // override, hence the check before the first statement.
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // The row inserted next has the fixed ID 1, so existing club rows go first; the tests then
        // also know that no other row holds a claimed flag.
        execSql(d(), "DELETE FROM Registration");
        // An installation from before the update: every flag still at its initial value, one left
        // empty (as an older row has it), which counts as initial too.
        execSql(d(), "INSERT INTO Registration (ID, Name, Corr6, Corr10, Corr8, Corr7, ResRecalc, Corr2, Corr3, Corr5) "
                     "VALUES (1, 'Club', 0, 0, ?, 0, 0, ?, ?, ?)",
                {false, false, false, false});
    }
    // Column names cannot be bound as parameters, so the flag's name is put into the SQL text. The
    // row read is always ID 1, also in tests that add a second club.
    QVariant flag(CorrectionSlot slot) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Registration WHERE ID = 1").arg(CorrectionFlagName(slot)));
    }
    // Some flags are written as the number 0 and others bound as a bool; toInt() brings both to 0
    // or 1 and turns an empty flag into 0, which reads as not done.
    bool done(CorrectionSlot slot) { return flag(slot).toInt() == 1; }
    // The user starts with NoRightsString() in ManageItem, so any correction that writes rights
    // shows up as a difference. Without `rights1` the second string is stored from a null QString.
    void addUser(int number, int level, const QString& rights1 = QString()) {
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel, ManageItem, ManageItem1) VALUES (?, ?, ?, ?, ?, ?)",
                {number, QStringLiteral("u%1").arg(number), QStringLiteral("User %1").arg(number), level, NoRightsString(), rights1});
    }
    QString rights(int number) {
        return scalar(d(), "SELECT ManageItem FROM Users WHERE Number = ?", {number}).toString();
    }
};

// TEST_P bodies run only for the parameters instantiated here, so each of them is repeated for
// each engine.
VELDESK_INSTANTIATE_ENGINES(DataCorrectionsTest);

// Listed in the order in which the slots are expected to run: the first four at EveryLogin, the
// remaining five at NormalLogin. A new slot belongs here too, or the loops over this array leave
// it unchecked.
constexpr CorrectionSlot kAll[] = {CorrectionSlot::Corr6, CorrectionSlot::Corr10, CorrectionSlot::Corr8,
                                   CorrectionSlot::Corr7, CorrectionSlot::ResRecalc, CorrectionSlot::Corr2,
                                   CorrectionSlot::Corr3, CorrectionSlot::Corr5, CorrectionSlot::genMr};

TEST_P(DataCorrectionsTest, OneDatabaseOfSeveralClubsRepairsOnceForAllOfThem) {
    // A terminal server's clubs share one database: the repairs change every club's rows, so the
    // flags are the installation's (its first club row), whichever club logs in.
    execSql(d(), "INSERT INTO Registration (ID, Name, Corr6) VALUES (2, 'Second club', 0)");
    int runs = 0;
    CorrectionRunner runner;
    runner.set(CorrectionSlot::Corr6, [&runs](TData&, const CorrectionProgress&) { return ++runs; });
    // Club 2 logs in first on purpose. If the claim went to the row of the club logging in, row 1
    // would stay open, the login of club 1 would run the repair again and `runs` would reach 2.
    data_->setTerminalServerClub(2, true);
    runner.run(*data_, CorrectionMoment::EveryLogin);
    data_->setTerminalServerClub(1, true);
    runner.run(*data_, CorrectionMoment::EveryLogin);
    data_->setTerminalServerClub(0, false);
    runner.run(*data_, CorrectionMoment::EveryLogin);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(done(CorrectionSlot::Corr6));
}

TEST_P(DataCorrectionsTest, SlotsRunInTheirOrderAtTheirLoginsOnceAndEmptyOnesWait) {
    std::vector<QString> ran;
    CorrectionRunner runner;
    for (CorrectionSlot slot : kAll) {
        // Leaving one slot without a function shows that a run passes over it without claiming its
        // flag; a claimed flag would keep a correction installed later from ever running.
        if (slot == CorrectionSlot::Corr5) continue;  // not installed
        runner.set(slot, [&ran, slot](TData&, const CorrectionProgress&) {
            ran.push_back(CorrectionFlagName(slot));
            return 0;
        });
    }
    runner.run(*data_, CorrectionMoment::EveryLogin);  // a terminal start
    EXPECT_EQ(ran, (std::vector<QString>{"Corr6", "Corr10", "Corr8", "Corr7"}));
    // A slot that belongs to the normal login must stay unclaimed after the other moment,
    // otherwise it would be lost for good.
    EXPECT_FALSE(done(CorrectionSlot::ResRecalc));
    runner.run(*data_, CorrectionMoment::NormalLogin);
    EXPECT_EQ(ran, (std::vector<QString>{"Corr6", "Corr10", "Corr8", "Corr7", "ResRecalc", "Corr2", "Corr3", "genMr"}));
    for (CorrectionSlot slot : kAll) EXPECT_EQ(done(slot), slot != CorrectionSlot::Corr5) << CorrectionFlagName(slot).toStdString();
    // The next logins find them done; the empty slot's flag waits for its correction.
    runner.run(*data_, CorrectionMoment::EveryLogin);
    runner.run(*data_, CorrectionMoment::NormalLogin);
    // Nine slots less the empty Corr5 make eight runs, and the two further logins add none.
    EXPECT_EQ(ran.size(), 8u);
    EXPECT_EQ(runner.runSlot(*data_, CorrectionSlot::Corr5), CorrectionOutcome::Empty);
    // The same slot goes through its three outcomes: Empty while it has no function, Ran once it
    // gets one, DoneBefore from then on.
    runner.set(CorrectionSlot::Corr5, [](TData&, const CorrectionProgress&) { return 0; });
    EXPECT_EQ(runner.runSlot(*data_, CorrectionSlot::Corr5), CorrectionOutcome::Ran);
    EXPECT_EQ(runner.runSlot(*data_, CorrectionSlot::Corr5), CorrectionOutcome::DoneBefore);
}

TEST_P(DataCorrectionsTest, AnErrorAtTheThirdRowKeepsNothingTellsItAndTheNextSlotRuns) {
    for (int n : {1, 2, 3}) addUser(n, 5);
    CorrectionRunner runner;
    runner.set(CorrectionSlot::Corr3, [](TData& data, const CorrectionProgress&) {
        int changed = 0;
        for (int n : {1, 2, 3}) {
            // Users 1 and 2 are already updated when this throws, so the test fails if the slot's
            // writes are not rolled back together.
            if (n == 3) throw DbError(QStringLiteral("the third user cannot be written"));
            changed += execSql(data.database(), "UPDATE Users SET ManageItem = ? WHERE Number = ?", {AllRightsString(), n})
                           .numRowsAffected();
        }
        return changed;
    });
    bool genMrRan = false;
    runner.set(CorrectionSlot::genMr, [&genMrRan](TData&, const CorrectionProgress&) {
        genMrRan = true;
        return 0;
    });
    std::vector<std::pair<int, QString>> told;
    int begun = 0, ended = 0;
    CorrectionDisplay display;
    display.begin = [&](bool) { ++begun; };
    display.end = [&] { ++ended; };
    display.tell = [&](int message, const QString& detail) { told.emplace_back(message, detail); };
    runner.run(*data_, CorrectionMoment::NormalLogin, display);
    // Checks users 1 and 2 for the rollback and user 3 for never having been written.
    for (int n : {1, 2, 3}) EXPECT_EQ(rights(n), NoRightsString()) << n;
    EXPECT_FALSE(done(CorrectionSlot::Corr3));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, kMsgDataCorrectionFailed);
    // The detail begins with the slot's flag name, which tells the reader of the message which
    // correction failed.
    EXPECT_TRUE(told[0].second.startsWith("Corr3")) << told[0].second.toStdString();
    EXPECT_TRUE(genMrRan);
    EXPECT_TRUE(done(CorrectionSlot::genMr));
    // Only Corr3 and genMr have a function here, so two begins also mean that empty slots show no
    // wait label.
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(ended, 2);  // the wait label goes away after a failure too

    // Stopped by its user: nothing kept either, told by its own message.
    runner.set(CorrectionSlot::Corr3, [](TData& data, const CorrectionProgress&) -> int {
        // Corr3 can be run again because its failure left the flag unclaimed. This update has no
        // WHERE, so all three users are changed before the stop and must come back.
        execSql(data.database(), "UPDATE Users SET ManageItem = ?", {AllRightsString()});
        // The lambda names its return type because a body that only throws would be deduced as
        // void, which does not fit a function that returns a count.
        throw CorrectionStopped();
    });
    told.clear();
    EXPECT_EQ(runner.runSlot(*data_, CorrectionSlot::Corr3, display), CorrectionOutcome::Stopped);
    EXPECT_EQ(rights(1), NoRightsString());
    EXPECT_FALSE(done(CorrectionSlot::Corr3));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, kMsgDataCorrectionStopped);
}

TEST_P(DataCorrectionsTest, TheGaugeAndCounterFollowTheLongWalksOnly) {
    CorrectionRunner runner;
    // Walks four rows: step reports each row of 4, counted reports 1 at row 2 and 2 at row 4. Both
    // callbacks are tested first, since a slot may be run without one of them.
    const CorrectionFn walk = [](TData&, const CorrectionProgress& p) {
        for (int row = 1; row <= 4; ++row) {
            if (p.step) p.step(row, 4);
            if (p.counted && row % 2 == 0) p.counted(row / 2);
        }
        return 2;
    };
    runner.set(CorrectionSlot::Corr6, walk);
    runner.set(CorrectionSlot::Corr8, walk);
    std::vector<bool> gauges;
    std::vector<int> percents, counts;
    CorrectionDisplay display;
    display.begin = [&](bool gauge) { gauges.push_back(gauge); };
    display.percent = [&](int p) { percents.push_back(p); };
    display.count = [&](int c) { counts.push_back(c); };
    runner.run(*data_, CorrectionMoment::EveryLogin, display);
    // One entry for each filled slot in running order: Corr6 with a gauge, Corr8 without.
    EXPECT_EQ(gauges, (std::vector<bool>{true, false}));
    // Row 1 of 4 gives 25 and row 4 gives 100. Had both slots driven the gauge, the list would
    // hold eight values.
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));  // Corr6 only
    // Both slots run the same walk, yet the counts arrive once, so only one of the two is
    // connected to the counter.
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST_P(DataCorrectionsTest, ANewClubRowStartsWithEveryCorrectionDone) {
    execSql(d(), "DELETE FROM Registration");
    ClubRegistration entered;
    entered.Name = "New club";
    // The table is empty at this point, so this takes the path of a first registration; the loop
    // below expects its row under ID 1.
    StoreClubRegistration(*data_, ClubRegistration(), entered);
    const int second = AddClubRegistration(*data_);
    for (int id : {1, second})
        for (CorrectionSlot slot : kAll)
            EXPECT_EQ(scalar(d(), QStringLiteral("SELECT %1 FROM Registration WHERE ID = ?").arg(CorrectionFlagName(slot)), {id}).toInt(), 1)
                << id << " " << CorrectionFlagName(slot).toStdString();
    bool ran = false;
    CorrectionRunner runner;
    runner.set(CorrectionSlot::Corr6, [&ran](TData&, const CorrectionProgress&) {
        ran = true;
        return 0;
    });
    // The slot has a function and the row is new, so DoneBefore can only come from the flag that
    // was set when the row was created.
    EXPECT_EQ(runner.runSlot(*data_, CorrectionSlot::Corr6), CorrectionOutcome::DoneBefore);
    EXPECT_FALSE(ran);
}

TEST_P(DataCorrectionsTest, TwoWorkstationsLoggingInTogetherRunEachCorrectionOnce) {
    addUser(1, 5);
    std::map<int, std::atomic<int>> runs;
    // All entries are made before the desks start. Inserting into a std::map from two threads is a
    // data race, while looking up existing keys and raising their atomic counters is not.
    for (CorrectionSlot slot : kAll) runs[int(slot)] = 0;
    CorrectionRunner runner;
    for (CorrectionSlot slot : kAll)
        runner.set(slot, [&runs, slot](TData& data, const CorrectionProgress&) {
            ++runs[int(slot)];
            // A write of its own, held until the slot commits.
            return execSql(data.database(), "UPDATE Users SET Name = Name WHERE Number = 1").numRowsAffected();
        });
    QString failures[2];
    // Both desks share one runner but each brings its own data module, so the claim in the
    // database decides which of them runs a slot.
    runOnDesks(db(), 2, failures, [&runner](TData& data, int) {
        runner.run(data, CorrectionMoment::EveryLogin);
        runner.run(data, CorrectionMoment::NormalLogin);
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    for (CorrectionSlot slot : kAll) {
        // A count of 2 would mean both desks saw the flag open; 0 would mean that each left the
        // slot to the other.
        EXPECT_EQ(runs[int(slot)].load(), 1) << CorrectionFlagName(slot).toStdString();
        EXPECT_TRUE(done(slot)) << CorrectionFlagName(slot).toStdString();
    }
}

// Needs no database, so it is a plain TEST that runs once instead of once per engine.
TEST(ResetRightsString, PositionsByLevel) {
    struct Case {
        int level;
        std::vector<int> zeros;  // positions from 1
    };
    const std::vector<int> both = {15, 27, 28, 33, 35, 36};
    std::vector<int> one = both;
    // Level 1 loses everything level 2 loses and position 18 as well; the other levels listed, 0
    // included, keep every position.
    one.push_back(18);
    const Case cases[] = {{1, one}, {2, both}, {3, {}}, {4, {}}, {7, {}}, {0, {}}};
    for (const Case& c : cases) {
        const QString s = ResetRightsString(c.level);
        ASSERT_EQ(s.size(), kRightsLength);
        // Positions count from 1 and QString from 0, so position 15 is read at index 14. Every
        // position is compared, which also catches a zero too many.
        for (int pos = 1; pos <= kRightsLength; ++pos) {
            const bool zero = std::find(c.zeros.begin(), c.zeros.end(), pos) != c.zeros.end();
            EXPECT_EQ(s.at(pos - 1), zero ? QLatin1Char('0') : QLatin1Char('1')) << "level " << c.level << " position " << pos;
        }
    }
}

TEST_P(DataCorrectionsTest, TheRightsResetKeepsTheSecondStringAndGivesTheUserHisStoredRights) {
    addUser(1, 1, "keep-1");
    addUser(2, 2, "keep-2");
    addUser(3, 3);
    // CurrentUser() is state of the whole process, not of the database, so the test sets the
    // number and rights it relies on.
    CurrentUser().Number = 2;
    CurrentUser().ManageItem = NoRightsString();
    {
        // A reset that is rolled back leaves the user as he logged in.
        Transaction tx(d());
        // Three users, three rows changed. The guard ends without commit(), so the rows go back,
        // and the rights held in memory must not have moved ahead of them.
        EXPECT_EQ(ResetRightsStrings(*data_), 3);
    }
    EXPECT_EQ(CurrentUser().ManageItem, NoRightsString());
    EXPECT_EQ(rights(2), NoRightsString());

    // The program's runner has the reset in its slot.
    ASSERT_TRUE(dataCorrections().filled(CorrectionSlot::Corr3));
    // Goes through the shared runner, which commits; only after that may the logged-in user's
    // rights change.
    ASSERT_EQ(dataCorrections().runSlot(*data_, CorrectionSlot::Corr3), CorrectionOutcome::Ran);
    EXPECT_EQ(rights(1), ResetRightsString(1));
    EXPECT_EQ(rights(2), ResetRightsString(2));
    EXPECT_EQ(rights(3), AllRightsString());
    EXPECT_EQ(scalar(d(), "SELECT ManageItem1 FROM Users WHERE Number = 1").toString(), "keep-1");
    EXPECT_EQ(scalar(d(), "SELECT ManageItem1 FROM Users WHERE Number = 2").toString(), "keep-2");
    // His stored rights, not all of them.
    EXPECT_EQ(CurrentUser().ManageItem, ResetRightsString(2));
    // Compares with a literal as well, because the line above would still pass if
    // ResetRightsString(2) itself gave all rights.
    EXPECT_EQ(CurrentUser().ManageItem.at(15 - 1), QLatin1Char('0'));
}

TEST_P(DataCorrectionsTest, OnlyExactCopiesOfAVisitGoAndLinkedOnesStay) {
    // Stores a visit and returns its ID. The defaults let each call below name just the field in
    // which it differs from the 08:30 visit.
    const auto visit = [&](int client, const QTime& checkin, int subscr = 7, int type = 0, const QDate& day = QDate(2026, 3, 2)) {
        return insertRow(*data_, "Visits",
                         {{"ClientID", client}, {"VisitDate", day}, {"Checkin", checkin}, {"SubscrID", subscr}, {"VisitType", type}})
            .toInt();
    };
    // One client's day at 15:00, 09:00 and 10:00 (15:00 stored first): three visits.
    const int at15 = visit(4, QTime(15, 0));
    const int at9 = visit(4, QTime(9, 0));
    // The three rows differ only in their time and are not stored in time order, so a removal that
    // looked only at the client and day, or relied on storage order, would lose some of them.
    const int at10 = visit(4, QTime(10, 0));
    // An exact copy stored three times: the first stays.
    const int first = visit(5, QTime(8, 30));
    const int copy1 = visit(5, QTime(8, 30));
    const int copy2 = visit(5, QTime(8, 30));
    // A copy named by a visit detail and one named by a key link stay.
    const int linkedFirst = visit(6, QTime(11, 0));
    const int detailed = visit(6, QTime(11, 0));
    // All three rows of client 6 agree in every compared field; only the two links inserted next
    // keep the second and third from being removed.
    const int keyed = visit(6, QTime(11, 0));
    insertRow(*data_, "VisitDetails", {{"VisitID", detailed}, {"VType", 0}});
    insertRow(*data_, "TrLink", {{"TrNo", "12"}, {"ClientID", 6}, {"VisitID", keyed}});
    // Same time but another inscription, another type, another day, or no member: not copies.
    const int otherIns = visit(5, QTime(8, 30), 8);
    const int otherType = visit(5, QTime(8, 30), 7, 2);
    const int otherDay = visit(5, QTime(8, 30), 7, 0, QDate(2026, 3, 3));
    const int guest1 = visit(0, QTime(12, 0));
    const int guest2 = visit(0, QTime(12, 0));
    // Copies without an inscription are copies too.
    const int noInsFirst = insertRow(*data_, "Visits", {{"ClientID", 9}, {"VisitDate", QDate(2026, 3, 2)}, {"Checkin", QTime(7, 0)}, {"VisitType", 0}}).toInt();
    // SubscrID is NULL in both rows. In SQL NULL = NULL is not true, so a plain equality
    // comparison would miss this pair.
    const int noInsCopy = insertRow(*data_, "Visits", {{"ClientID", 9}, {"VisitDate", QDate(2026, 3, 2)}, {"Checkin", QTime(7, 0)}, {"VisitType", 0}}).toInt();

    // Without a check-in time nothing says they are one visit.
    const int noTime1 = insertRow(*data_, "Visits", {{"ClientID", 10}, {"VisitDate", QDate(2026, 3, 2)}, {"SubscrID", 7}, {"VisitType", 0}}).toInt();
    // Here the missing value works the other way: two empty check-in times must not be taken as
    // equal, although all other fields agree.
    const int noTime2 = insertRow(*data_, "Visits", {{"ClientID", 10}, {"VisitDate", QDate(2026, 3, 2)}, {"SubscrID", 7}, {"VisitType", 0}}).toInt();

    Transaction tx(d());
    // The three removed rows are copy1, copy2 and noInsCopy. The removal is called directly,
    // without the runner, so the test opens and commits the transaction itself.
    EXPECT_EQ(RemoveDuplicateVisits(*data_), 3);
    tx.commit();
    const auto exists = [&](int id) { return scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ID = ?", {id}).toInt() == 1; };
    const struct {
        const char* what;
        int id;
        bool kept;
    } cases[] = {{"15:00 stored first", at15, true},   {"09:00", at9, true},       {"10:00", at10, true},
                 {"first of three", first, true},      {"copy", copy1, false},     {"copy", copy2, false},
                 {"first of linked", linkedFirst, true}, {"detail names it", detailed, true}, {"key link names it", keyed, true},
                 {"other inscription", otherIns, true}, {"other type", otherType, true}, {"other day", otherDay, true},
                 {"no member", guest1, true},          {"no member", guest2, true},
                 {"first without inscription", noInsFirst, true}, {"copy without inscription", noInsCopy, false},
                 {"no check-in time", noTime1, true},  {"no check-in time", noTime2, true}};
    for (const auto& c : cases) EXPECT_EQ(exists(c.id), c.kept) << c.what << " " << c.id;
    // A second pass finds nothing, so the first one left no copies behind and the rows kept
    // because of a link are not counted.
    EXPECT_EQ(RemoveDuplicateVisits(*data_), 0);
}

TEST_P(DataCorrectionsTest, EmptyTitlesAreFilledFromTheGenderAndTypedOnesKept) {
    // Members are numbered from 101 upward, and the number returned is the key by which the title
    // is read back.
    int next = 100;
    const auto member = [&](QVariant sex, QVariant title) {
        insertRow(*data_, "Members", {{"Number", ++next}, {"Lastname", "L"}, {"Name", "M"}, {"Sex", sex}, {"Title", title}});
        return next;
    };
    // A title counts as empty when it is NULL, an empty string or only blanks. A member without a
    // gender gets the same caption as gender 0, and a typed title stays even beside a gender.
    const struct {
        QVariant sex;
        QVariant title;
        QString expected;
    } cases[] = {{0, QVariant(), GetCaption(1006)},     {1, QVariant(), GetCaption(1007)},
                 {0, QString(""), GetCaption(1006)},    {1, QString("  "), GetCaption(1007)},
                 {QVariant(), QVariant(), GetCaption(1006)},
                 {1, QString("Dr."), QString("Dr.")},   {0, QString("Mrs."), QString("Mrs.")}};
    std::vector<int> ids;
    for (const auto& c : cases) ids.push_back(member(c.sex, c.title));
    Transaction tx(d());
    // Five of the seven members have an empty title; the two typed ones must not be counted as
    // changed.
    EXPECT_EQ(FillEmptyMemberTitles(*data_), 5);
    tx.commit();
    // The IDs were collected in the order of `cases`, so one index serves both lists.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(scalar(d(), "SELECT Title FROM Members WHERE Number = ?", {ids[i]}).toString(), cases[i].expected) << "case " << i;
}

}  // namespace
