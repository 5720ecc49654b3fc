// Lockers: the next free locker after the last one given, the locker step of a locker terminal,
// the daily release once per point of sale, the lockers list's ranges, the give-key dialog, and
// two desks that never hand out one locker twice.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/key_links.h"
#include "desk/lockers.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

class LockersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ws().Pos = 1;
        ws().checkinGender = 0;
        ws().LockersNumberStep = 7;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params); }
    // The numbers successive members get at point of sale 1.
    std::vector<int> give(int members, int gender = 0, bool noGender = false) {
        std::vector<int> out;
        for (int m = 0; m < members; ++m) {
            const auto l = AssignNextFreeLocker(*data_, 1, gender, 100 + static_cast<int>(out.size()), ws().LockersNumberStep, noGender);
            out.push_back(l ? l->nr : 0);
        }
        return out;
    }
};

}  // namespace

TEST_P(LockersTest, TheNextFreeLockerStepsOnFromTheLastOneGiven) {
    AddLockerRange(*data_, 1, 30, 0, 1);
    AddLockerRange(*data_, 1, 30, 1, 1);  // the women's range is apart
    AddLockerRange(*data_, 1, 30, 0, 2);  // so is another point of sale's
    EXPECT_EQ(give(9), (std::vector<int>{1, 8, 15, 22, 29, 2, 9, 16, 23}));
    EXPECT_EQ(value("SELECT MaxM FROM MaxLockers WHERE POS = 1").toInt(), 23);
    EXPECT_TRUE(value("SELECT MaxF FROM MaxLockers WHERE POS = 1").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1 AND (Gender = 1 OR POS = 2)"), 0);
    // A woman's locker goes into MaxF.
    EXPECT_EQ(give(1, 1), (std::vector<int>{1}));
    EXPECT_EQ(value("SELECT MaxF FROM MaxLockers WHERE POS = 1").toInt(), 1);
    EXPECT_EQ(value("SELECT MaxM FROM MaxLockers WHERE POS = 1").toInt(), 23);
}

TEST_P(LockersTest, StepZeroStartsAtTheLastGivenAndAFullRangeGivesNone) {
    AddLockerRange(*data_, 1, 3, 0, 1);
    ws().LockersNumberStep = 0;
    EXPECT_EQ(give(4), (std::vector<int>{1, 2, 3, 0}));
    // The last one given is gone: the search starts at the first locker.
    execSql(d(), "DELETE FROM Lockers1 WHERE Nr = 3");
    execSql(d(), "UPDATE Lockers1 SET Status = 0 WHERE Nr = 1");
    EXPECT_EQ(give(1), (std::vector<int>{1}));
    EXPECT_FALSE(AssignNextFreeLocker(*data_, 9, 0, 1, 7, false));  // an empty range
}

TEST_P(LockersTest, TheLockerStepAtCheckin) {
    AddLockerRange(*data_, 1, 2, 0, 1);
    AddLockerRange(*data_, 1, 2, 1, 1);
    std::vector<int> opened, shown;
    bool freeOwn = false;
    int picked = 0;
    LockerTerminal::Hooks hooks;
    hooks.askFreeOwn = [&](int) { return freeOwn; };
    hooks.open = [&](const LockerRow& l) { opened.push_back(l.nr); };
    hooks.show = [&](int nr) { shown.push_back(nr); };
    hooks.pickLocker = [&](int gender) {
        int id = 0;
        return picked && PickLocker(*data_, 1, gender, picked, 9, &id) == 0 ? id : 0;
    };
    LockerTerminal t(*data_, hooks);

    // Genders this terminal does not serve.
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 1), 3);
    ws().checkinGender = 1;
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 0), 2);
    ws().checkinGender = 0;

    // Given, held until the pass is in, then opened.
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 0), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(count("SELECT CLINUM FROM Lockers1 WHERE POS = 1 AND Gender = 0 AND Nr = 1"), 5);
    t.finish(true);
    EXPECT_EQ(opened, (std::vector<int>{1}));
    // A refused pass frees the locker again.
    EXPECT_EQ(t.HandleLockerAtCheckin(6, 0), 0);
    t.finish(false);
    EXPECT_EQ(count("SELECT Status FROM Lockers1 WHERE POS = 1 AND Gender = 0 AND Nr = 2"), 0);

    // His own locker: No keeps it, Yes frees it; opened either way once the pass is in, and a
    // refused pass neither opens nor frees it.
    opened.clear();
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 0), 4);
    EXPECT_TRUE(opened.empty());
    t.finish(false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(count("SELECT Status FROM Lockers1 WHERE CLINUM = 5"), 1);
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 0), 4);
    t.finish(true);
    EXPECT_EQ(count("SELECT Status FROM Lockers1 WHERE CLINUM = 5"), 1);
    freeOwn = true;
    EXPECT_EQ(t.HandleLockerAtCheckin(5, 0), 4);
    t.finish(true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE CLINUM = 5"), 0);
    EXPECT_EQ(opened, (std::vector<int>{1, 1}));

    // None free of his gender: 1; without genders, a woman counts as a man.
    execSql(d(), "UPDATE Lockers1 SET Status = 1, CLITYPE = 0, CLINUM = 77 WHERE Gender = 0");
    EXPECT_EQ(t.HandleLockerAtCheckin(8, 0), 1);
    ws().ODBCNoGender = true;
    EXPECT_EQ(t.HandleLockerAtCheckin(8, 1), 1);  // the free ones are the women's, outside this range
    ws().ODBCNoGender = false;

    // The keypad: no choice gives 0 and nothing; a choice takes that locker.
    ws().checkinGender = 1;
    ws().FreelockersSelection = true;
    EXPECT_EQ(t.HandleLockerAtCheckin(9, 1), 0);
    EXPECT_EQ(t.pendingLocker(), 0);
    picked = 2;
    EXPECT_EQ(t.HandleLockerAtCheckin(9, 1), 0);
    t.finish(true);
    EXPECT_EQ(count("SELECT CLINUM FROM Lockers1 WHERE POS = 1 AND Gender = 1 AND Nr = 2"), 9);
    EXPECT_EQ(PickLocker(*data_, 1, 1, 2, 10), 285);
    EXPECT_EQ(PickLocker(*data_, 1, 1, 42, 10), 284);
}

TEST_P(LockersTest, TheDailyReleaseRunsOncePerPointOfSaleAndDay) {
    AddLockerRange(*data_, 1, 5, 0, 1);
    AddLockerRange(*data_, 1, 5, 0, 2);
    give(3);
    execSql(d(), "UPDATE Lockers1 SET Status = 1, CLITYPE = 0, CLINUM = 4 WHERE POS = 2");
    const QDate day(2026, 5, 4);
    EXPECT_FALSE(ReleaseLockersOfDay(*data_, -1, day));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1"), 8);

    EXPECT_TRUE(ReleaseLockersOfDay(*data_, 1, day));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1 OR CLINUM IS NOT NULL"), 5);  // point of sale 2's
    EXPECT_TRUE(value("SELECT MaxM FROM MaxLockers WHERE POS = 1").isNull());
    // Later the same day nothing is freed again: a locker given since stays.
    EXPECT_EQ(give(1), (std::vector<int>{1}));
    EXPECT_FALSE(ReleaseLockersOfDay(*data_, 1, day));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE POS = 1 AND Status = 1"), 1);
    // A point of sale without a row yet gets one with its release.
    EXPECT_TRUE(ReleaseLockersOfDay(*data_, 2, day));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE POS = 2 AND Status = 1"), 0);
    EXPECT_TRUE(ReleaseLockersOfDay(*data_, 1, day.addDays(1)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1"), 0);
}

TEST_P(LockersTest, RangesEditsAndTheGiveKeyDialog) {
    EXPECT_EQ(AddLockerRange(*data_, 5, 3, 0, 1), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1"), 0);
    AddLockerRange(*data_, 1, 10, 0, 1);
    execSql(d(), "UPDATE Lockers1 SET Status = 1, CLINUM = 3 WHERE Nr = 4");
    AddLockerRange(*data_, 1, 10, 0, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 0 AND CLINUM IS NULL"), 10);
    EXPECT_EQ(ListLockers(*data_, 0, 1).size(), 10u);
    EXPECT_TRUE(ListLockers(*data_, 1).empty());

    const LockerRow six = *FindLockerByNumber(*data_, 1, 0, 6);
    LockerEdit e;
    e.address = "127.0.0.1";
    e.port = 4000;
    e.module = "M1";
    e.line = 3;
    e.gender = 1;
    e.pos = 2;
    EXPECT_EQ(SaveLockerEdit(*data_, six.id, e), 0);
    const LockerRow edited = *FindLocker(*data_, six.id);
    EXPECT_EQ(edited.address, "127.0.0.1");
    EXPECT_EQ(edited.pos, 2);
    EXPECT_EQ(edited.gender, 1);
    // A move onto a number that is there already is refused and changes nothing.
    AddLockerRange(*data_, 5, 5, 1, 2);
    const LockerRow five = *FindLockerByNumber(*data_, 1, 0, 5);
    ClaimLocker(*data_, five.id, 3);
    EXPECT_EQ(SaveLockerEdit(*data_, five.id, e), kMsgLockerNumberTaken);
    EXPECT_EQ(FindLocker(*data_, five.id)->pos, 1);
    EXPECT_EQ(FindLocker(*data_, five.id)->cliNum, 3);
    e.pos = 1;
    e.gender = 0;
    EXPECT_EQ(SaveLockerEdit(*data_, five.id, e), 0);  // its own place is no duplicate
    EXPECT_EQ(FindLocker(*data_, five.id)->status, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE POS = 2 AND Gender = 1 AND Nr = 5"), 1);

    // The give-key dialog: a locker number of that gender taken anywhere refuses with 154.
    execSql(d(), "INSERT INTO Members (Number, LastName, Sex) VALUES (5, 'Lee', 0)");
    AddLockerRange(*data_, 7, 7, 0, 3);
    ClaimLocker(*data_, FindLockerByNumber(*data_, 3, 0, 7)->id, 8);
    EXPECT_EQ(GiveKey(*data_, FindLockerByNumber(*data_, 1, 0, 7)->id, 5, "Ann Lee"), 154);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink"), 0);
    int link = 0;
    ASSERT_EQ(GiveKey(*data_, FindLockerByNumber(*data_, 1, 0, 8)->id, 5, "Ann Lee", &link), 0);
    const KeyLinkRow k = *FindKeyLink(*data_, link);
    EXPECT_EQ(k.values.trNo, "8");
    EXPECT_EQ(k.values.name, "Ann Lee");
    EXPECT_EQ(FindLockerByNumber(*data_, 1, 0, 8)->status, 1);
    // Returning the key frees the locker.
    EXPECT_EQ(DeleteKeyLink(*data_, link), KeyLinkDeleted::Deleted);
    EXPECT_EQ(FindLockerByNumber(*data_, 1, 0, 8)->status, 0);

    EXPECT_EQ(KeyBatteryText(128), "50%");
    EXPECT_EQ(KeyBatteryText(255), "100%");
    EXPECT_EQ(KeyBatteryText(0), "0%");
}

// Desks giving lockers at once from one range: every locker goes to one member only.
TEST_P(LockersTest, TwoDesksNeverGiveOneLocker) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    AddLockerRange(*data_, 1, 20, 0, 1);
    constexpr int kDesks = 4;
    QString failures[kDesks];
    std::mutex m;
    std::vector<int> given;
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        for (int i = 0; i < 6; ++i) {
            const auto l = AssignNextFreeLocker(data, 1, 0, 1000 + desk * 10 + i, 7, false);
            if (!l) continue;
            std::lock_guard lock(m);
            given.push_back(l->id);
        }
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(given.size(), 20u);
    EXPECT_EQ(std::set<int>(given.begin(), given.end()).size(), given.size());
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CLINUM) FROM Lockers1 WHERE Status = 1"), 20);
}

// Two desks add the same range at once: every number is there once, free.
TEST_P(LockersTest, TwoDesksAddingOneRangeAddEachNumberOnce) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) { AddLockerRange(data, 1, 40, 0, 1); });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE POS = 1 AND Gender = 0 AND Status = 0"), 40);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Nr) FROM Lockers1"), 40);
}

// Two desks release the same point of sale on a new day: one of them does it.
TEST_P(LockersTest, TwoDesksReleaseOnce) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    AddLockerRange(*data_, 1, 5, 0, 1);
    QString failures[2];
    std::atomic<int> released{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (ReleaseLockersOfDay(data, 1, QDate(2026, 5, 4))) ++released;
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(released.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MaxLockers"), 1);
}

// A locker given at the moment of the day's first release: the check-in holds its locker and is
// about to record it as the last given when the release starts. Both go through, one after the
// other, and neither is aborted for waiting on the other.
TEST_P(LockersTest, ALockerGivenDuringTheDailyReleaseAndTheReleaseBothGoThrough) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    AddLockerRange(*data_, 1, 5, 0, 1);
    const QDate day(2026, 5, 4);
    execSql(d(), "INSERT INTO MaxLockers (POS, EmptyDate) VALUES (1, ?)", {day.addDays(-1)});
    std::atomic<std::thread::id> checkinThread{};
    std::atomic<bool> holding{false}, paused{false};
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // The check-in has claimed its locker; give the release time to start and wait.
        if (std::this_thread::get_id() != checkinThread.load() || !sql.startsWith("UPDATE MaxLockers") || paused.exchange(true)) return;
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    QString failures[2];
    std::optional<LockerRow> given;
    bool released = false;
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            checkinThread = std::this_thread::get_id();
            given = AssignNextFreeLocker(data, 1, 0, 77, 7, false);
        } else {
            while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            released = ReleaseLockersOfDay(data, 1, day);
        }
    });
    setStatementObserver({});
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_TRUE(given.has_value());
    EXPECT_TRUE(released);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1"), 0);
    EXPECT_TRUE(value("SELECT MaxM FROM MaxLockers WHERE POS = 1").isNull());
}

VELDESK_INSTANTIATE_ENGINES(LockersTest);
