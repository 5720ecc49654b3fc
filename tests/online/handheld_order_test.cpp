// The line list of ORDER: exactly its count of lines, or refused; an empty list or a count that is
// no number orders nothing.
#include "online/handheld_order.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::online;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

struct Expected {
    int productId;
    int amount;
    const char* price;
};

struct Case {
    const char* list;
    bool carryClient;
    bool refused;
    std::vector<Expected> lines;
};

TEST(HandheldOrderLines, ReadExactlyTheirCountOrAreRefused) {
    const Case cases[] = {
        {"", false, false, {}},
        {"0", false, false, {}},
        {"x;12;2;5.00", false, false, {}},
        {"1;12;2;5.00", false, false, {{12, 2, "5.00"}}},
        {"2;12;2;5.00;7;1;1,50;", false, false, {{12, 2, "5.00"}, {7, 1, "1.50"}}},
        // Four fields a line: the line's member is read past.
        {"2;12;2;5.00;4021;7;1;1.00;4022", true, false, {{12, 2, "5.00"}, {7, 1, "1.00"}}},
        // Fields after the counted lines are not read.
        {"1;12;2;5.00;9;9", false, false, {{12, 2, "5.00"}}},
        {"2;12;2;5.00", false, true, {}},
        {"2;12;2;5.00;4021;7;1", true, true, {}},
        {"2;12;2;5.00;;;", false, true, {}},
        {"-1", false, true, {}},
        {"99999999;1;1;1", false, true, {}},
        {"1;12;0;5.00", false, true, {}},
        {"1;12;-2;5.00", false, true, {}},
        {"1;12;1.5;5.00", false, true, {}},
        {"1;a;2;5.00", false, true, {}},
        {"1;12;2;five", false, true, {}},
        {"1;12;2;", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto lines = ParseHandheldOrderLines(QString::fromLatin1(c.list), c.carryClient);
        ASSERT_EQ(!lines.has_value(), c.refused);
        if (!lines) continue;
        ASSERT_EQ(lines->size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ((*lines)[i].productId, c.lines[i].productId);
            EXPECT_EQ((*lines)[i].amount, c.lines[i].amount);
            EXPECT_EQ((*lines)[i].linePrice, m(c.lines[i].price));
        }
    }
}

}  // namespace
