// A caller's number in the phone book's form: its digits alone, nothing added or taken away.
#include "members/caller_id.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(CallerBookNumber, KeepsTheDigitsInTheirOrderAndNothingElse) {
    struct Case {
        const char* received;
        const char* book;
    } cases[] = {
        {"+32 (0)9.123.45.67", "32091234567"},  // the trunk 0 in brackets stays: no rewriting
        {"09/123 45 67", "091234567"},
        {"0032-9-1234567", "003291234567"},
        {"+31 20 555 0101 ext. 7", "312055501017"},
        {"  0470 11 22 33  ", "0470112233"},
        {"anonymous", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CallerBookNumber(c.received), c.book) << c.received;
}
