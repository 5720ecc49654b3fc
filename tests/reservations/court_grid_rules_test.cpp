// The court grid's rules that need no database: the rows a panel's hours give, the status a
// slot's lines give it, and the text of a cell.
#include "reservations/court_grid.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Feeds the court grid's three pure rules with hand-made input and compares what they return. Row
// times and slot statuses go through tables of cases, each with a text that names the case when it
// fails. The cell's text is checked line by line, first as marks and then as names. The tests
// share no state, and this helper only shortens the times in the tables.
QTime hm(int h, int m = 0) { return QTime(h, m); }

}  // namespace

// A court's closing time gives no row, but a later activity end does: 08-22 hourly stops at 21:00
// with 14 rows, while an activity until 23:00 stops at 23:00 itself with 16.
TEST(CourtGridRules, RowTimes) {
    struct Case {
        const char* what;
        std::optional<QTime> courtStart, courtEnd, actStart, actEnd;
        QTime tick;
        // When set, the rows begin at the slot that holds this time: 10:40 in half-hour slots
        // gives 10:30, 11:00 and 11:30. A time before opening cuts nothing off.
        std::optional<QTime> fromNow;
        QString first, last;
        std::size_t count;
    };
    const Case cases[] = {
        {"a court 08-22 hourly", hm(8), hm(22), {}, {}, hm(1), {}, "08:00", "21:00", 14},
        {"an activity to 23:00 extends the rows", hm(8), hm(22), hm(21), hm(23), hm(1), {}, "08:00", "23:00", 16},
        {"an activity before the courts open", hm(8), hm(22), hm(7), hm(9), hm(1), {}, "07:00", "21:00", 15},
        {"from now: the slot that holds 10:40", hm(8), hm(12), {}, {}, hm(0, 30), hm(10, 40), "10:30", "11:30", 3},
        {"from now before opening", hm(8), hm(12), {}, {}, hm(0, 30), hm(7, 0), "08:00", "11:30", 8},
        {"no hours: one row", {}, {}, {}, {}, hm(1), {}, "23:59", "23:59", 1},
        {"closing not after opening", hm(9), hm(9), {}, {}, hm(1), {}, "23:59", "23:59", 1},
    };
    for (const Case& c : cases) {
        const std::vector<QTime> rows = CourtRowTimes(c.courtStart, c.courtEnd, c.actStart, c.actEnd, c.tick, c.fromNow);
        // Must stop the test on a mismatch: front() and back() below are undefined on an empty
        // list.
        ASSERT_EQ(rows.size(), c.count) << c.what;
        EXPECT_EQ(rows.front().toString("hh:mm"), c.first) << c.what;
        EXPECT_EQ(rows.back().toString("hh:mm"), c.last) << c.what;
    }
}

TEST(CourtGridRules, DerivedStatus) {
    CourtLine limited;  // a member on a visits-limited inscription
    limited.subscrId = 7;
    limited.hasInscription = true;
    limited.inscriptionLimited = true;
    CourtLine unlimited = limited;
    unlimited.inscriptionLimited = false;
    CourtLine plain;  // a member without inscription
    CourtLine visitor;
    visitor.cliType = 2;
    CourtLine series = plain;
    series.periodic = true;
    // Leaves `periodic` as it was, so only the channel can turn this line's 30 into 31.
    CourtLine seriesByChannel = limited;
    seriesByChannel.resType = 5;
    struct Case {
        const char* what;
        std::vector<CourtLine> lines;
        int expected;
    };
    const Case cases[] = {
        {"nothing booked", {}, 0},
        {"one limited member", {limited}, 30},
        {"one member without inscription", {plain}, 2},
        {"one day visitor", {visitor}, 11},
        {"one unlimited member", {unlimited}, 15},
        {"two members without inscription", {plain, plain}, 1},
        {"no inscription with a day visitor", {plain, visitor}, 3},
        {"two day visitors", {visitor, visitor}, 4},
        {"day visitor and inscription", {visitor, unlimited}, 14},
        {"two unlimited members", {unlimited, unlimited}, 12},
        {"inscription and none", {unlimited, plain}, 13},
        {"limited with a day visitor", {limited, visitor}, 18},
        {"limited and unlimited", {limited, unlimited}, 17},
        {"limited and no inscription", {limited, plain}, 17},
        {"two limited members", {limited, limited}, 16},
        {"a series line wins", {limited, limited, series}, 31},
        {"a series by its channel", {seriesByChannel}, 31},
    };
    // The 30 and 31 passed in are the statuses of the two special rows, for a lone limited member
    // and for a series, and come back as given.
    for (const Case& c : cases) EXPECT_EQ(DerivedCourtStatus(c.lines, 30, 31), c.expected) << c.what;
    // Without the special rows their rules do not apply: the earlier match stays.
    EXPECT_EQ(DerivedCourtStatus({limited}, std::nullopt, std::nullopt), 0);
    // The series line counts here as a second member without inscription, so the pair gives 1 as
    // {plain, plain} does.
    EXPECT_EQ(DerivedCourtStatus({plain, series}, std::nullopt, std::nullopt), 1);
}

TEST(CourtGridRules, CellText) {
    // The flag after the lines picks the form of the cell: false gives marks, true gives names.
    auto line = [](const char* name, int status, double price, int ext) {
        CourtLine l;
        l.cliName = name;
        l.status = status;
        l.price = price;
        l.extStatus = ext;
        return l;
    };
    // Sessions first, then the lines still to pay.
    EXPECT_EQ(CourtCellText({line("Ann", 0, 5, 2), line("Bob", 5, 5, 0), line("Cy", 3, 5, 5)}, false), "+**");
    EXPECT_EQ(CourtCellText({line("Ann", 0, 0, 1)}, false), "+");
    CourtLine fee = line("Dee", 2, 5, 0);
    // With this set, a line of status 2 still puts a star in the cell.
    fee.topayAfterCancel = 1;
    EXPECT_EQ(CourtCellText({fee}, false), "*");
    // Names: the first is followed by a line break, a third runs on after the second.
    EXPECT_EQ(CourtCellText({line("Ann", 5, 0, 0), line("Bob", 5, 0, 0), line("Cy", 5, 0, 0)}, true), "Ann\n\rBobCy");
}
