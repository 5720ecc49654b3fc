// The Companies page's rules without a database: the quick search's code, the contacts' orders
// and where their search text moves to.
#include "members/company_store.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(CompanyRules, QuickSearchSeeksTheDigitsAlone) {
    struct Case { const char* text; std::optional<int> code; };
    const Case cases[] = {{"AB-12 3", 123}, {"  42 ", 42}, {"abc", std::nullopt}, {"", std::nullopt}, {"- -", std::nullopt}, {"007", 7}};
    for (const Case& c : cases) EXPECT_EQ(QuickSearchCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(CompanyRules, ContactOrdersAndTheSearchText) {
    EXPECT_EQ(ContactOrderColumn(0), "Name");
    EXPECT_EQ(ContactOrderColumn(4), "Phone");
    EXPECT_EQ(ContactOrderColumn(9), "Name");
    const std::vector<QVariantMap> byPhone{{{"Phone", "100"}, {"Name", "zoe"}}, {{"Phone", "200"}, {"Name", "amy"}}, {{"Phone", "300"}, {"Name", "bob"}}};
    EXPECT_EQ(NearestContactRow(byPhone, 4, "2"), 1);
    EXPECT_EQ(NearestContactRow(byPhone, 4, "250"), 2);
    EXPECT_EQ(NearestContactRow(byPhone, 4, "9"), 2);  // beyond every row: the last
    EXPECT_EQ(NearestContactRow(byPhone, 4, "  "), std::nullopt);
    const std::vector<QVariantMap> byName{{{"Name", "Ann"}}, {{"Name", "bob"}}, {{"Name", "Cy"}}};
    EXPECT_EQ(NearestContactRow(byName, 0, "B"), 1);  // upper case on both sides
}
