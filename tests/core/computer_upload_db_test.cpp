// The workstation's registration at the support site as the desk program queues it (task 103):
// the club's support number, the workstation's row, its id at the site, and one waiting task
// however many saves and desks ask at once.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users.h"
#include "reservations/reservation_settings.h"
#include "settings/general_settings.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// One number links the workstation's settings, its SuppComp row and the tasks counted in
// uploadtasks.
constexpr int kDesk = 3;

class ComputerUploadTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The starting state is one that may queue: a usable support number and a workstation row
        // with no id at the site yet.
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (1, 'Club', '4711')");
        execSql(d(), "INSERT INTO SuppComp (IdVelm, Name) VALUES (?, 'DESK-3')", {kDesk});
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        // The two-argument QueueComputerUpload gets no desk number, so it takes the workstation
        // from these settings.
        ws().ComputerNumber = kDesk;
    }
    int waiting() { return scalar(d(), "SELECT COUNT(*) FROM uploadtasks WHERE command = 103 AND ID = ?", {kDesk}).toInt(); }
};

}  // namespace

TEST_P(ComputerUploadTest, QueuesOnlyAKnownClubsKnownWorkstation) {
    struct Case {
        const char* what;
        // A QVariant, so that one case can store NULL, which is different from the empty text.
        QVariant supNo;
        bool row;
        const char* idCentral;
        bool force;
        bool queued;
    };
    // The refused cases without a usable number or row all use force, which shows that force can't
    // replace either of them. It matters only once an id exists: with "55" the task is queued when
    // forced and not otherwise.
    for (const Case& c : {
             Case{"a new workstation", "4711", true, "", false, true},
             Case{"no support number", "", true, "", true, false},
             Case{"support number 0", "0", true, "", true, false},
             Case{"support number not a number", "abc", true, "", true, false},
             Case{"no support number at all", QVariant(), true, "", true, false},
             Case{"no workstation row", "4711", false, "", true, false},
             Case{"registered, not forced", "4711", true, "55", false, false},
             Case{"registered, forced", "4711", true, "55", true, true},
         }) {
        SCOPED_TRACE(c.what);
        // A task left by the previous case would count as already waiting and change the result of
        // this one.
        execSql(d(), "DELETE FROM uploadtasks");
        execSql(d(), "UPDATE Registration SET SupNo = ?", {c.supNo});
        execSql(d(), "DELETE FROM SuppComp");
        if (c.row) execSql(d(), "INSERT INTO SuppComp (IdVelm, IDCentral) VALUES (?, ?)", {kDesk, c.idCentral});
        EXPECT_EQ(QueueComputerUpload(*data_, c.force), c.queued);
        EXPECT_EQ(waiting(), c.queued ? 1 : 0);
    }
    // This reads the row left by the last case, so that case has to stay one that queues.
    QSqlQuery q = execSql(d(), "SELECT ID, RequestPC, RequestedAt FROM uploadtasks");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kDesk);
    EXPECT_EQ(q.value(1).toInt(), kDesk);
    EXPECT_TRUE(q.value(2).toDateTime().isValid());
}

TEST_P(ComputerUploadTest, SavingTheSettingsTwiceQueuesOneTask) {
    // The hook counts its calls and always forces, so neither the save nor an existing id can hide
    // a second request.
    ReservationSettingsHooks hooks;
    int asked = 0;
    hooks.queueComputerUpload = [&] {
        ++asked;
        QueueComputerUpload(*data_, true);
    };
    const ReservationSettingsCheck checked = CheckReservationSettings(LoadReservationSettings(*data_));
    ASSERT_TRUE(checked.ok());
    ASSERT_EQ(SaveReservationSettings(*data_, checked, hooks), 0);
    ASSERT_EQ(SaveReservationSettings(*data_, checked, hooks), 0);
    // Both saves asked, yet one task waits: the duplicate is dropped while queueing, not by the
    // save.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(waiting(), 1);
    // Once the agent has taken the task, the next save queues again.
    execSql(d(), "DELETE FROM uploadtasks");
    ASSERT_EQ(SaveReservationSettings(*data_, checked, hooks), 0);
    EXPECT_EQ(waiting(), 1);

    // The general settings the same.
    execSql(d(), "DELETE FROM uploadtasks");
    GeneralSettingsSaveHooks general;
    general.queueComputerUpload = hooks.queueComputerUpload;
    for (int i = 0; i < 2; ++i) {
        const GeneralSettingsCheck check = CheckGeneralSettings(LoadGeneralSettings(*data_, GeneralSettingsPage::General, false), ws());
        ASSERT_TRUE(SaveGeneralSettings(*data_, check, general).ok());
    }
    // Three reservation saves and two general ones make five requests. The queue was emptied
    // before the general ones, so the single task comes from them.
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(waiting(), 1);
}

TEST_P(ComputerUploadTest, DesksSavingAtOnceQueueOneTask) {
    // The desks may not overlap in a single round, so the race is tried five times from an empty
    // queue.
    for (int round = 0; round < 5; ++round) {
        execSql(d(), "DELETE FROM uploadtasks");
        // Each desk writes only its own element, so the threads need no lock for the results.
        QString failures[4];
        bool queued[4] = {};
        // All four desks ask for the same workstation, named explicitly, so they compete for one
        // task.
        runOnDesks(db(), 4, failures, [&](TData& data, int desk) { queued[desk] = QueueComputerUpload(data, kDesk, true); });
        // Failures come first: a desk that threw leaves its flag false and would look like one
        // that found a task waiting.
        for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        // Exactly one desk is told that it queued the task; the other three get false without an
        // error.
        EXPECT_EQ(std::count(std::begin(queued), std::end(queued), true), 1) << "round " << round;
        EXPECT_EQ(waiting(), 1) << "round " << round;
    }
}

VELDESK_INSTANTIATE_ENGINES(ComputerUploadTest);
