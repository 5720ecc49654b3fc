// Whether a table-order ticket has anything to print: the table's lines not yet on one, and an
// order's lines, with and without NotKitchenOrder (which leaves dishes off those tickets).
#include "ledger/orders.h"
#include "online/handheld_prices.h"
#include "pos/restaurant_tables.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

TableLine tableLine(bool dish, bool printed1) {
    TableLine l;
    l.dish = dish;
    l.printed1 = printed1;
    l.printed = !printed1;  // the kitchen mark plays no part
    return l;
}

OrderLineInput orderLine(bool dish) {
    OrderLineInput l;
    l.Dish = dish;
    return l;
}

TEST(HandheldTicketRules, UnprintedTableLinesLeaveDishesOutOnlyWithNotKitchenOrder) {
    struct Case {
        const char* what;
        std::vector<TableLine> lines;
        bool withDishes, withoutDishes;  // NotKitchenOrder off, on
    };
    const Case cases[] = {
        {"no lines", {}, false, false},
        {"every line on a ticket", {tableLine(false, true), tableLine(true, true)}, false, false},
        {"only dishes unprinted", {tableLine(true, false), tableLine(false, true)}, true, false},
        {"a drink unprinted", {tableLine(true, true), tableLine(false, false)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HasUnprintedTableLines(c.lines, false), c.withDishes);
        EXPECT_EQ(HasUnprintedTableLines(c.lines, true), c.withoutDishes);
    }
}

TEST(HandheldTicketRules, AnOrdersTableTicketHasLinesUnlessOnlyDishesAreLeftOut) {
    struct Case {
        const char* what;
        std::vector<OrderLineInput> lines;
        bool withoutDishes;  // NotKitchenOrder on
    };
    const Case cases[] = {
        {"no lines", {}, false},
        {"dishes only", {orderLine(true), orderLine(true)}, false},
        {"a drink among dishes", {orderLine(true), orderLine(false)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(HasTableTicketLines(c.lines, false));
        EXPECT_EQ(HasTableTicketLines(c.lines, true), c.withoutDishes);
    }
}

}  // namespace
