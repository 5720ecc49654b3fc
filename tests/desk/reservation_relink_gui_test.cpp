// The first normal login's link of the future reservations to inscriptions, in its slot of the
// login's corrections: behind the please-wait window with its progress, once; stopped from the
// window, it is left to the next login.
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "desk/ui/desk_window_module.h"
#include "memberships/ui/mass_change_progress.h"
#include "tests/support/test_db.h"

#include <QProgressDialog>

using namespace vd;
using namespace vd::test;

namespace {

class ReservationRelinkTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QDate today = QDate::currentDate();
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0) execSql(d(), "INSERT INTO Registration (ID) VALUES (1)");
        execSql(d(), "UPDATE Registration SET ResRecalc = 0");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (21, 'Di', 'Eck')");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted) VALUES (3, 'Courts', ?)", {false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, 1)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 1', 1)");
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, VisitsDone, Status) VALUES (21, 3, ?, ?, 0, 1)",
                {today.addDays(-10), today.addDays(20)});
        for (int day : {1, 2})
            execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, QtyBooked) "
                         "VALUES (0, 21, 6, ?, '12:00:00', 0, 0, 1)",
                    {today.addDays(day)});
        frame = std::make_unique<TfrmMain>(*data_);
        context = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member, frame->commands(), hooks, {}});
        module.install(*context);
    }
    void TearDown() override {
        context.reset();
        frame.reset();
        DataTest::TearDown();
    }
    int linked() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE Status = 1 AND SubscrID > 0").toInt(); }

    MemberContext member;
    LoginHooks hooks;
    std::unique_ptr<TfrmMain> frame;
    std::unique_ptr<AppContext> context;
    DeskWindowFrameModule module;
};

}  // namespace

TEST_P(ReservationRelinkTest, TheFirstLoginLinksOnceAndShowsItsWaitBeforeItsTransaction) {
    // Not at a terminal's login: at the first normal one.
    EXPECT_FALSE(CorrectionRunsAtEveryLogin(CorrectionSlot::ResRecalc));
    // The display lets events through: never while the link's transaction is open.
    std::vector<bool> openAtBegin;
    int ended = 0;
    CorrectionDisplay display;
    display.begin = [&](bool) { openAtBegin.push_back(transactionOpen(d().connectionName())); };
    display.end = [&] { ++ended; };
    EXPECT_EQ(dataCorrections().runSlot(*data_, CorrectionSlot::ResRecalc, display), CorrectionOutcome::Ran);
    EXPECT_EQ(linked(), 2);
    EXPECT_EQ(openAtBegin, std::vector<bool>{false});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scalar(d(), "SELECT ResRecalc FROM Registration").toInt(), 1);
    // Done: the next login links nothing.
    execSql(d(), "UPDATE ReservDetails SET SubscrID = 0, Status = 0");
    EXPECT_EQ(dataCorrections().runSlot(*data_, CorrectionSlot::ResRecalc, display), CorrectionOutcome::DoneBefore);
    EXPECT_EQ(linked(), 0);
}

VELDESK_INSTANTIATE_ENGINES(ReservationRelinkTest);
