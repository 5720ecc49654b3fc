// The one company range: every subsystem asks it who a client number is.
#include "ledger/client_numbers.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Checks both edges of the range: 1000000 and 1010000 are inside, 999999 and 1010001 outside. The
// company number is the offset from 1000000, so 0 comes back both for client 1000000 and for
// non-companies; only IsCompanyClient tells them apart.
TEST(ClientNumbersTest, TheCompanyRangeIsInclusiveAtBothEnds) {
    struct Case {
        int client;
        bool company;
        int companyNumber;
    } cases[] = {{0, false, 0},       {-5, false, 0},       {17, false, 0},         {999999, false, 0},
                 {1000000, true, 0},  {1000001, true, 1},   {1010000, true, 10000}, {1010001, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsCompanyClient(c.client), c.company) << c.client;
        EXPECT_EQ(CompanyOfClient(c.client), c.companyNumber) << c.client;
    }
    EXPECT_EQ(CompanyClientNumber(42), 1000042);
    EXPECT_TRUE(IsCompanyClient(CompanyClientNumber(10000)));
}

}  // namespace
