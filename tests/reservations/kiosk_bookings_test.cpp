// The kiosk's booking list without a database: the free-booking values from the member's lines,
// the confirmation limit, and how every cell is drawn and what it does when touched.
#include "core/base/shared_codes.h"
#include "reservations/kiosk_bookings.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Passed in as the rows' day and within `now`, so no check here looks at the real date.
const QDate kToday(2026, 3, 4);

// A row is described by its end, since that is what the free-booking rule looks at. The start is
// set an hour earlier and wraps past midnight: an end of 0:10 gives a start of 23:10.
KioskBookingRow line(const QDate& day, QTime end, bool contract = false, bool notUseEnd = false) {
    KioskBookingRow r;
    r.resDate = day;
    r.StartTime = end.addSecs(-3600);
    r.FinishTime = end;
    r.contract = contract;
    r.NotUseEnd = notUseEnd;
    r.resourceFound = true;
    return r;
}

}  // namespace

TEST(KioskFreeBooking, LatestCountingEndLessMinutesBeforeEnd) {
    struct Case {
        const char* what;
        bool after, always;
        int minBeforeEnd;
        std::vector<KioskBookingRow> today, future;
        // A null time stands for no limit, and a null date for a limit that names no day.
        QTime time;
        QDate date;
    };
    const QDate in2 = kToday.addDays(2), in5 = kToday.addDays(5), in7 = kToday.addDays(7);
    // In the case of the latest day, in7 drops out for UseEnd and in5 is the last day left. Its
    // 20:00 is a contract line, so 9:00 less 30 minutes gives 8:30; the 18:00 of in2 loses
    // although it is later on the clock. The last case shows that the always setting takes over
    // completely: today's 11:30 is not used as a fallback.
    const Case cases[] = {
        {"ends 10:00 and 11:30, 15 minutes before", true, false, 15, {line(kToday, {10, 0}), line(kToday, {11, 30})}, {}, {11, 15}, {}},
        {"contract and UseEnd lines hold nobody back", true, false, 0,
         {line(kToday, {10, 0}), line(kToday, {12, 0}, true), line(kToday, {13, 0}, false, true)}, {}, {10, 0}, {}},
        {"only a contract line: no limit", true, false, 15, {line(kToday, {12, 0}, true)}, {}, {}, {}},
        {"before midnight wraps to the end of the day", true, false, 15, {line(kToday, {0, 10})}, {}, {23, 55}, {}},
        {"setting off: no limit", false, false, 15, {line(kToday, {11, 30})}, {}, {}, {}},
        {"always: the latest end of the latest day", false, true, 30, {line(kToday, {11, 30})},
         {line(kToday, {11, 30}), line(in2, {18, 0}), line(in5, {9, 0}), line(in5, {8, 0}), line(in5, {20, 0}, true),
          line(in7, {10, 0}, false, true)},
         {8, 30}, in5},
        {"always without future lines replaces today's", true, true, 0, {line(kToday, {11, 30})}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // New options for each case, so a setting of one case cannot leak into the next.
        KioskListOptions o;
        o.FreebookingAfter = c.after;
        o.FreebookingAfterAlways = c.always;
        o.MinBeforeEnd = c.minBeforeEnd;
        const FreeBookingAfter got = ComputeFreeBookingAfter(c.today, c.future, o);
        EXPECT_EQ(got.time, c.time) << c.what;
        EXPECT_EQ(got.date, c.date) << c.what;
    }
}

TEST(KioskConfirmationLimit, HoursAheadOrTheEndOfTheDay) {
    // The limit is a time of day without a date, so a sum that reaches 24:00 has to be cut off at
    // 23:59. Left to wrap, 10:00 plus 14 hours would become 0:00, and no later start of today
    // could be confirmed.
    EXPECT_EQ(KioskConfirmationLimit({10, 0}, 2), QTime(12, 0));
    EXPECT_EQ(KioskConfirmationLimit({10, 0}, 23), QTime(23, 59));  // wraps past midnight
    EXPECT_EQ(KioskConfirmationLimit({10, 0}, 14), QTime(23, 59));  // exactly midnight
    EXPECT_EQ(KioskConfirmationLimit({21, 30}, 2), QTime(23, 30));
}

TEST(KioskCellDrawing, TheRulesOfEachColumn) {
    using C = KioskColumn;
    using A = KioskCellAction;
    // Handed over as PanelColor below, so an empty cell proves that it takes its background from
    // the options.
    constexpr int kPanel = 0x123456;
    struct Case {
        const char* what;
        C column;
        // Changes the standard row and options that the loop sets up, so a case states only what
        // differs from them.
        std::function<void(KioskBookingRow&, KioskListOptions&)> set;
        QTime now;
        int caption, background, font;
        A action;
    };
    const auto none = [](KioskBookingRow&, KioskListOptions&) {};
    // The standard row is unconfirmed, from 12:00 to 13:00, in a free room of a resource that is
    // not taken whole. An empty cell has caption 0 and the panel colour, except that a line beyond
    // the confirmation limit is drawn white. For a line that has begun, the first action starts it
    // at once, but a sun bed is only confirmed. The start cell gives Start for a confirmed line
    // and StartUnconfirmed for one that is not.
    const Case cases[] = {
        {"room free (empty state)", C::RoomStatus, none, {10, 0}, 692, kKioskLime, kKioskGreen, A::None},
        {"room taken", C::RoomStatus, [](auto& r, auto&) { r.RoomStatus = 3; }, {10, 0}, 693, kKioskRed, kKioskWhite, A::None},
        {"room of a missing resource", C::RoomStatus, [](auto& r, auto&) { r.resourceFound = false; }, {10, 0}, 0, kPanel, kKioskWhite, A::None},
        {"not confirmed", C::ExtStatus, none, {10, 0}, 694, kKioskLime, kKioskGreen, A::None},
        {"confirmed", C::ExtStatus, [](auto& r, auto&) { r.ExtStatus = 1; }, {10, 0}, 695, kKioskGreen, kKioskLime, A::None},
        {"started", C::ExtStatus, [](auto& r, auto&) { r.ExtStatus = 2; }, {10, 0}, 696, kKioskWhite, kKioskRed, A::None},
        {"stopped: empty", C::ExtStatus, [](auto& r, auto&) { r.ExtStatus = 3; }, {10, 0}, 0, kPanel, kKioskWhite, A::None},
        {"done", C::ExtStatus, [](auto& r, auto&) { r.ExtStatus = 4; }, {10, 0}, 697, kKioskRed, kKioskWhite, A::None},
        {"not done", C::ExtStatus, [](auto& r, auto&) { r.ExtStatus = 5; }, {10, 0}, 698, kKioskBlack, kKioskRed, A::None},
        // Action1: the confirmation limit at 10:00 with ConfInfront 2 is 12:00.
        {"12:00 within two hours", C::Action1, none, {10, 0}, 699, kKioskGreen, kKioskLime, A::Confirm},
        {"12:01 beyond: empty white", C::Action1, [](auto& r, auto&) { r.StartTime = {12, 1}; }, {10, 0}, 0, kKioskWhite, kKioskWhite, A::None},
        {"ConfInfront 23: all of today", C::Action1, [](auto& r, auto& o) { r.StartTime = {23, 30}, o.ConfInfront = 23; }, {10, 0}, 699,
         kKioskGreen, kKioskLime, A::Confirm},
        {"whole court begun: started from its start cell", C::Action1, [](auto& r, auto&) { r.ResComplete = true; }, {12, 10}, 0, kPanel,
         kKioskWhite, A::None},
        {"court not taken whole, begun: started", C::Action1, none, {12, 10}, 699, kKioskGreen, kKioskLime, A::StartUnconfirmed},
        {"sun bed begun: only confirmed", C::Action1, [](auto& r, auto&) { r.ResComplete = true, r.Tanning = true; }, {12, 10}, 699,
         kKioskGreen, kKioskLime, A::Confirm},
        {"ConfirmOnCliRes", C::Action1, [](auto& r, auto& o) { r.ResComplete = true, o.ConfirmOnCliRes = true; }, {12, 10}, 728,
         kKioskGreen, kKioskLime, A::StartUnconfirmed},
        {"started: stop", C::Action1, [](auto& r, auto&) { r.ExtStatus = 2; }, {12, 10}, 700, kKioskWhite, kKioskRed, A::Stop},
        {"started sun bed: nothing", C::Action1, [](auto& r, auto&) { r.ExtStatus = 2, r.Tanning = true; }, {12, 10}, 0, kPanel,
         kKioskWhite, A::None},
        {"started with ConfirmOnCliRes: nothing", C::Action1, [](auto& r, auto& o) { r.ExtStatus = 2, o.ConfirmOnCliRes = true; },
         {12, 10}, 0, kPanel, kKioskWhite, A::None},
        {"confirmed: nothing", C::Action1, [](auto& r, auto&) { r.ExtStatus = 1; }, {10, 0}, 0, kPanel, kKioskWhite, A::None},
        {"too late", C::Action1, [](auto& r, auto&) { r.Status = srREPLACED, r.tooLate = true; }, {11, 58}, 1233, kKioskRed, kKioskYellow,
         A::None},
        {"replaced, not too late: nothing", C::Action1, [](auto& r, auto&) { r.Status = srREPLACED; }, {10, 0}, 0, kPanel, kKioskWhite,
         A::None},
        // Action2: a whole court's start.
        {"start once begun", C::Action2, [](auto& r, auto&) { r.ResComplete = true, r.RoomStatus = 1; }, {12, 0}, 701, kKioskRed,
         kKioskWhite, A::StartUnconfirmed},
        {"start of a confirmed line in a free room", C::Action2, [](auto& r, auto&) { r.ResComplete = true, r.ExtStatus = 1; }, {10, 0},
         701, kKioskRed, kKioskWhite, A::Start},
        {"room taken, not begun, not launched", C::Action2, [](auto& r, auto&) { r.ResComplete = true, r.RoomStatus = 1; }, {10, 0}, 0,
         kPanel, kKioskWhite, A::None},
        {"room taken but the slot launched", C::Action2,
         [](auto& r, auto&) { r.ResComplete = true, r.RoomStatus = 1, r.slotLaunched = true; }, {10, 0}, 701, kKioskRed, kKioskWhite,
         A::StartUnconfirmed},
        {"not a whole court", C::Action2, none, {12, 0}, 0, kPanel, kKioskWhite, A::None},
        {"sun bed", C::Action2, [](auto& r, auto&) { r.ResComplete = true, r.Tanning = true; }, {12, 0}, 0, kPanel, kKioskWhite, A::None},
        // Action3: left in time.
        {"left in time while confirmed", C::Action3, [](auto& r, auto&) { r.ExtStatus = 1; }, {12, 30}, 735, kKioskWhite, kKioskGreen,
         A::CheckoutInTime},
        {"already reported", C::Action3, [](auto& r, auto&) { r.ExtStatus = 2, r.CheckoutInTime = 1; }, {12, 30}, 0, kPanel, kKioskWhite,
         A::None},
        {"after the end", C::Action3, [](auto& r, auto&) { r.ExtStatus = 2; }, {13, 0}, 0, kPanel, kKioskWhite, A::None},
        {"not confirmed", C::Action3, none, {12, 30}, 0, kPanel, kKioskWhite, A::None},
    };
    for (const Case& c : cases) {
        // A new row for each case; fields not set here keep their defaults, which the cases count
        // on for the unconfirmed state and the free room.
        KioskBookingRow r;
        r.ID = 1;
        r.resDate = kToday;
        r.StartTime = QTime(12, 0);
        r.FinishTime = QTime(13, 0);
        // Has to be set, as a row without its resource draws an empty cell even for the room
        // status.
        r.resourceFound = true;
        KioskListOptions o;
        // Puts the confirmation limit at 12:00 when it is 10:00, exactly the start of the standard
        // row, so that case also proves the limit is inclusive.
        o.ConfInfront = 2;
        o.PanelColor = kPanel;
        // Runs after the defaults so that it can replace them, as the case with a start of 23:30
        // and ConfInfront 23 does.
        c.set(r, o);
        // Only the time of day varies between cases. At 13:00 the standard row has reached its
        // end, and leaving in time is no longer offered, while at 12:30 it is.
        const KioskCellLook look = DrawKioskCell(r, c.column, o, QDateTime(kToday, c.now));
        EXPECT_EQ(look.caption, c.caption) << c.what;
        EXPECT_EQ(look.background, c.background) << c.what;
        EXPECT_EQ(look.font, c.font) << c.what;
        // Caption and action are checked separately because a text alone does not imply an action:
        // the status cells show one and do nothing, and so does the too-late notice 1233.
        EXPECT_EQ(look.action, c.action) << c.what;
        // One rule for drawing and touching: a cell acts exactly when it shows a text.
        if (look.caption == 0) EXPECT_EQ(look.action, A::None) << c.what;
    }
}
