// The member toolbar's minutes card in the desk program: nothing without a point of sale; with
// one the payment screen opens for the current member as a minutes card, dated the open cash
// session's sales day.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_screen.h"
#include "pos/ui/payment_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class MinutesCardCommandTest : public DeskWindowTest {};

TEST_F(MinutesCardCommandTest, SoldOnTheSessionsSalesDayOnlyWithAPointOfSale) {
    setFixedPayMethod(d(), 1, "Cash");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex) VALUES (21, 'Ann', 'Peeters', 1)");
    TfrmMain& main = startMainWindow(21);
    logIn(7, 0, true);
    struct Seen {
        bool shown = false;
        int kind = -1;
        int client = 0;
        QDate payDate;
    };
    const auto watch = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            TfrmCashPay* pay = TfrmCashPay::current();
            if (!pay) return;
            seen = {true, pay->screen().Kind, pay->screen().ClientNo, pay->screen().payDate};
            pay->reject();
        });
    };

    // No point of sale here nor in the club: nothing is sold, and the user is told why.
    ws().Pos = 0;
    std::vector<int> boxes;
    recordBoxes(boxes);
    Seen none;
    watch(none);
    main.runCommand("sbMinutesCard");
    EXPECT_FALSE(none.shown);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), 35);  // then where points of sale are made
    EXPECT_EQ(ws().Pos, 0);

    ws().Pos = 2;
    const QDate salesDate = QDate::currentDate().addDays(-1);  // a session left open since yesterday
    OpenCashSession(*data_, 2, 7, Money(), salesDate);
    Seen sold;
    watch(sold);
    main.runCommand("sbMinutesCard");
    ASSERT_TRUE(sold.shown);
    EXPECT_EQ(sold.kind, int(pkMinuteCard));
    EXPECT_EQ(sold.client, 21);
    EXPECT_EQ(sold.payDate, salesDate);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 0);  // given up: nothing booked

    // A session whose opening day is missing: the sale is dated today, never left without a date.
    execSql(d(), "UPDATE cashreg SET DateIn = NULL WHERE Pos = 2");
    Seen undated;
    watch(undated);
    main.runCommand("sbMinutesCard");
    ASSERT_TRUE(undated.shown);
    EXPECT_EQ(undated.payDate, QDate::currentDate());
}

}  // namespace
