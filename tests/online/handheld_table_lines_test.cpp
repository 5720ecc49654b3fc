// The line list of the table commands gives exactly the lines it counts or is refused, and an
// update replaces only what the waiter changed of the lines he read: lines sent as read stay
// with their marks, a changed quantity lowers the line or adds the units on a line of their own.
#include "online/handheld_table_lines.h"
#include "pos/restaurant_tables.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::online;

namespace {

// Runs ParseHandheldTableLines and PlanTableUpdate against literal cases, without opening a
// database or a connection. The first two tests start from raw separated text and check the
// refusal or the fields read; the plan test skips the text and builds both sides, the lines read
// and the lines sent back, with small builders. Amounts are made from decimal text, so expected
// values are exact rather than rounded doubles.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

TEST(HandheldTableLineList, GivesExactlyTheLinesItCountsOrIsRefused) {
    struct Case {
        const char* list;
        // Decides the fields per line: product, quantity and amount, plus the member when true.
        bool withMember;
        int lines;  // -1: refused
    };
    // The count fixes how many fields must follow: 2 without members needs six, so
    // "2;12;1;3.50;40;1" with five is refused. A bad count standing alone gives an empty list, but
    // the same count with fields after it is refused, since lines would otherwise be dropped
    // silently.
    const Case cases[] = {
        {"", false, 0},
        {"0", false, 0},
        {"x", false, 0},             // a count that is no number: no lines
        {"-3", false, 0},
        {"2;12;1;3.50;40;1;0.50", false, 2},
        {"2;12;1;3.50;40;1;0.50;", false, 2},     // a trailing separator adds no field
        {"1;12;2;3,50", false, 1},                // a comma workstation
        {"1;12;2;3.50;4021", true, 1},
        {"2;12;1;3.50;40;1", false, -1},          // a field short
        {"3;12;1;3.50;40;1;0.50", false, -1},     // counts more than it holds
        {"1;12;1;3.50;40;1;0.50", false, -1},     // holds more than it counts
        {"1;12;1;3.50", true, -1},                // the member field missing
        {"x;12;1;3.50", false, -1},               // a lost count with lines after it
        {"1;12;0;3.50", false, -1},               // no units
        {"1;12;-1;3.50", false, -1},
        {"1;12;10000;3.50", false, -1},
        {"1;12;1.5;3.50", false, -1},
        {"1;12;1;-3.50", false, -1},
        {"1;12;1;3.505555", false, -1},           // more than four decimals
        {"1;12;1;1e3", false, -1},
        {"1;12;1; 3.50", false, -1},
        {"1;12;1;3.50;-5", true, -1},
        {"1;12;1;3.50;x", true, -1},
        {"99999999999;12;1;3.50", false, -1},     // an overflowing count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const HandheldTableLines r = ParseHandheldTableLines(QString::fromLatin1(c.list), c.withMember);
        // A refusal must carry a reason and no lines, so nothing of a half-read list can be
        // applied.
        if (c.lines < 0) {
            EXPECT_TRUE(r.refused);
            EXPECT_FALSE(r.why.isEmpty());
            EXPECT_TRUE(r.lines.empty());
        } else {
            EXPECT_FALSE(r.refused) << r.why.toStdString();
            EXPECT_EQ(int(r.lines.size()), c.lines);
        }
    }
}

TEST(HandheldTableLineList, ReadsEachLinesFieldsInOrder) {
    const HandheldTableLines r = ParseHandheldTableLines(QStringLiteral("2;12;3;10.50;4021;abc;1;0,5;0"), true);
    ASSERT_FALSE(r.refused) << r.why.toStdString();
    // Stops the test here on a wrong size, because the checks below index both lines.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].productId, 12);
    EXPECT_EQ(r.lines[0].quantity, 3);
    EXPECT_EQ(r.lines[0].amount, m("10.50"));
    EXPECT_EQ(r.lines[0].memberIdent, 4021);
    EXPECT_EQ(r.lines[1].productId, -1);  // no product: the handler refuses it by the catalogue
    EXPECT_EQ(r.lines[1].amount, m("0.50"));
    EXPECT_EQ(r.lines[1].memberIdent, 0);
}

// The price is for the whole line, not per unit: 2 units at "7.00" are 3.50 each. The quantity is
// a double because a stored line can hold part of a unit, while a sent one is whole.
TableLine read(int id, int product, double qty, const char* incl, int clientId = 0, int pType = 0) {
    TableLine l;
    l.id = id;
    l.productsNo = product;
    l.amount = qty;
    l.priceInclVat = m(incl);
    l.clientId = clientId;
    l.pType = pType;
    return l;
}

HandheldUpdateLine sent(int product, int qty, const char* amount, int clientId = 0, bool open = false) {
    return {product, qty, m(amount), clientId, open};
}

// An added line reduced to what the cases compare; its amount is not among them.
struct Added {
    int product, qty, clientId;
    bool operator==(const Added&) const = default;
};
// Found by GoogleTest through the namespace of Added, so it must stay beside it; {12, 3, 0} prints
// as 12x3@0 in a failure.
void PrintTo(const Added& a, std::ostream* os) { *os << a.product << "x" << a.qty << "@" << a.clientId; }

TEST(HandheldTableUpdatePlan, ReplacesOnlyWhatTheWaiterChangedOfTheLinesHeRead) {
    struct Case {
        const char* what;
        std::vector<TableLine> readLines;
        std::vector<HandheldUpdateLine> list;
        // Line ids in the order the lines were read, not sent: the first case sends them as 3, 2,
        // 1 and still expects {1, 2, 3}.
        std::vector<int> kept, removed;
        // Line id and the units taken off, not the units left: 3 lowered to 1 gives {1, 2}. A
        // lowered line is also listed in kept.
        std::vector<std::pair<int, int>> lower;
        std::vector<Added> added;
    };
    const std::vector<TableLine> table = {read(1, 12, 2, "7.00"), read(2, 40, 1, "0.50"), read(3, 12, 1, "3.50")};
    // For open prices the unit price decides. From 1 at 4.20, sending 3 for 12.60 is still 4.20
    // each, so the line stays and 2 are added; 2 for 9.00 is 4.50 each, so the line is removed and
    // both units come anew.
    const Case cases[] = {
        {"sent as read, in another order", table, {sent(12, 1, "3.50"), sent(40, 1, "0.50"), sent(12, 2, "7.00")}, {1, 2, 3}, {}, {}, {}},
        {"a line left out goes", table, {sent(12, 2, "7.00"), sent(12, 1, "3.50")}, {1, 3}, {2}, {}, {}},
        {"everything left out", table, {}, {}, {1, 2, 3}, {}, {}},
        {"more units: a line for the units added", table,
         {sent(12, 5, "17.50"), sent(40, 1, "0.50"), sent(12, 1, "3.50")}, {1, 2, 3}, {}, {}, {{12, 3, 0}}},
        {"a line of the same product left out: the one whose quantity differs goes", table,
         {sent(12, 1, "3.50"), sent(40, 1, "0.50")}, {2, 3}, {1}, {}, {}},
        {"fewer units of a line of two", {read(1, 12, 3, "10.50")}, {sent(12, 1, "3.50")}, {1}, {}, {{1, 2}}, {}},
        {"a new product", table,
         {sent(12, 2, "7.00"), sent(40, 1, "0.50"), sent(12, 1, "3.50"), sent(7, 1, "2.00")}, {1, 2, 3}, {}, {}, {{7, 1, 0}}},
        {"the same product of another member is his own line", {read(1, 12, 1, "3.50", 4021)},
         {sent(12, 1, "3.50", 4022)}, {}, {1}, {}, {{12, 1, 4022}}},
        {"an open price sent with another amount comes anew", {read(1, 50, 1, "4.00")},
         {sent(50, 1, "4.50", 0, true)}, {}, {1}, {}, {{50, 1, 0}}},
        {"an open price as read stays", {read(1, 50, 1, "4.00")}, {sent(50, 1, "4.00", 0, true)}, {1}, {}, {}, {}},
        {"an open price, more units at its unit: a line for the units added", {read(1, 50, 1, "4.20")},
         {sent(50, 3, "12.60", 0, true)}, {1}, {}, {}, {{50, 2, 0}}},
        {"an open price, fewer units at its unit: lowered", {read(1, 50, 2, "8.40")}, {sent(50, 1, "4.20", 0, true)}, {1}, {}, {{1, 1}}, {}},
        {"an open price, more units at another unit, comes anew", {read(1, 50, 1, "4.20")},
         {sent(50, 2, "9.00", 0, true)}, {}, {1}, {}, {{50, 2, 0}}},
        {"lines of one product told apart by their amount", {read(1, 7, 1, "12.00"), read(2, 7, 1, "2.50")},
         {sent(7, 1, "2.50")}, {2}, {1}, {}, {}},
        {"a time line left out stays", {read(1, 90, 1, "6.00", 0, 1), read(2, 12, 1, "3.50")}, {}, {1}, {2}, {}, {}},
        {"a booking line sent back changed stays and adds nothing", {read(1, 12, 2, "30.00", 0, 5)}, {sent(12, 3, "45.00")},
         {1}, {}, {}, {}},
        {"a line read with part of a unit comes anew", {read(1, 12, 1.5, "5.25")}, {sent(12, 2, "7.00")}, {}, {1}, {}, {{12, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TableUpdatePlan plan = PlanTableUpdate(c.readLines, c.list);
        EXPECT_EQ(plan.kept, c.kept);
        EXPECT_EQ(plan.removed, c.removed);
        EXPECT_EQ(plan.lower, c.lower);
        std::vector<Added> added;
        // Copies the plan's lines into the comparable form, keeping their order, which the vector
        // comparison checks too.
        for (const HandheldUpdateLine& a : plan.added) added.push_back({a.productId, a.quantity, a.clientId});
        EXPECT_EQ(added, c.added);
    }
}

}  // namespace
