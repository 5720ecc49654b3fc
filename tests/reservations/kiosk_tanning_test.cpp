// The tanning screen's rules on values: how much of a session fits in a bed's free time, and how
// a session is paid from the inscription's visits and the card.
#include "reservations/client_rules.h"
#include "reservations/kiosk_tanning.h"
#include "reservations/tanning_booking.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Checks two calculations on tables of cases, without a database: FitTanningSession cuts a session
// to a bed's free time or refuses it, and ComputeTanningPayment splits the price between visits
// and card. Each row holds an input with its expected outcome, and the loops print the row's name
// on a failure.
Money money(double v) { return Money::fromDouble(v); }

TEST(KioskTanningFit, SessionCutToTheFreeTimeOrRefused) {
    struct Case {
        const char* name;
        QTime start, freeUntil;
        int minutes, activation, coolDown;
        int message;
        bool ask;
        int sessionMinutes;
    };
    // From 10:06 to 10:23 are 17 minutes, just 2 + 12 + 3, so the full session goes without a
    // question. In the refused row 9 minutes remain where half of 20 would need 10.
    const Case cases[] = {
        // 14 free minutes less activation and cool-down leave 9, at least half of 12.
        {"half fits: offered", {10, 6}, {10, 20}, 12, 2, 3, 0, true, 9},
        {"not half: refused", {10, 6}, {10, 20}, 20, 2, 3, kMsgTanningNoTimeLeft, false, 0},
        {"exactly fits", {10, 6}, {10, 23}, 12, 2, 3, 0, false, 12},
        {"whole free day", {10, 6}, {22, 0}, 12, 2, 3, 0, false, 12},
        // The gap counts whole minutes: 13 min 59 s leave 8 of 12.
        {"part minute dropped", {10, 6}, {10, 19, 59}, 12, 2, 3, 0, true, 8},
        {"free time already past", {10, 6}, {10, 0}, 12, 2, 3, kMsgTanningNoTimeLeft, false, 0},
    };
    for (const Case& c : cases) {
        const TanningFit f = FitTanningSession(c.start, c.freeUntil, c.minutes, c.activation, c.coolDown);
        EXPECT_EQ(f.message, c.message) << c.name;
        EXPECT_EQ(f.ask, c.ask) << c.name;
        EXPECT_EQ(f.minutes, c.sessionMinutes) << c.name;
    }
}

TEST(KioskTanningPayment, VisitsFirstThenTheCard) {
    struct Case {
        const char* name;
        TanningPaymentInput in;
        int message;
        int visits;
        Money charged;
    };
    // A price of 10.00 against visits of 4.00: three visits make 12.00 and cover it, two make 8.00
    // and leave 2.00 for the card.
    TanningPaymentInput base;
    base.unitPrice = money(10);
    base.entitled = true;
    base.visitsLeft = 3;
    base.visitPrice = money(4);
    base.balance = money(5);
    // Works on a copy, so a change made for one row does not reach the others.
    const auto with = [&](auto change) {
        TanningPaymentInput in = base;
        change(in);
        return in;
    };
    // With one visit 6.00 is left to pay: a balance of 1.00 is too little, but with 5 of credit it
    // just reaches. Two places cost 20.00, which takes five visits of 4.00 and leaves the sixth.
    const Case cases[] = {
        {"three visits cover it", base, 0, 3, Money()},
        {"two visits and the card", with([](auto& in) { in.visitsLeft = 2; }), 0, 2, money(2)},
        {"not entitled: the card alone", with([](auto& in) { in.entitled = false; in.balance = money(10); }), 0, 0, money(10)},
        {"zero price", with([](auto& in) { in.unitPrice = Money(); }), kMsgTanningZeroPrice, 0, Money()},
        {"VIP now: free", with([](auto& in) { in.vip = true; in.nowMode = true; }), 0, 0, Money()},
        {"VIP later: card, not visits", with([](auto& in) { in.vip = true; in.balance = money(12); }), 0, 0, money(10)},
        {"too little", with([](auto& in) { in.visitsLeft = 1; in.balance = money(1); }), kMsgCannotPayBooking, 0, Money()},
        {"credit makes up for it", with([](auto& in) { in.visitsLeft = 1; in.balance = money(1); in.maxCredit = 5; }), 0, 1, money(6)},
        {"club card without cash session", with([](auto& in) { in.clubCard = true; }), kMsgTanningNoCashSession, 0, Money()},
        {"club card with cash session", with([](auto& in) { in.clubCard = true; in.cashSessionOpen = true; in.visitsLeft = 2; }), 0, 2,
         money(2)},
        {"whole resource: places times price", with([](auto& in) { in.places = 2; in.visitsLeft = 6; }), 0, 5, Money()},
    };
    for (const Case& c : cases) {
        const TanningPayment p = ComputeTanningPayment(c.in);
        EXPECT_EQ(p.message, c.message) << c.name;
        // For a refusal only the message is compared; the visits and charge in such rows are
        // fillers.
        if (c.message) continue;
        EXPECT_EQ(p.visitsUsed, c.visits) << c.name;
        EXPECT_EQ(p.charged(), c.charged) << c.name;
    }
    // Three visits are worth more than the price: the rest is negative and nothing goes back.
    EXPECT_EQ(ComputeTanningPayment(base).rest, money(-2));
}

}  // namespace
