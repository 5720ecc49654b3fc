// The rules of the member search that need no database: the order a run gives its result, what a
// change of the search-by item does, the item a column header sets, and the operator lists.
#include "members/member_search.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(MemberSearchRules, OrderOfTheResultAndTheSearchByChange) {
    // Without criteria on the first tab the items with an index sort by it; the other items
    // re-run the search.
    EXPECT_EQ(resultOrder(SearchBy::LastName, SearchTab::All, false), (SearchOrder{{scLastname, scName}}));
    EXPECT_TRUE(searchByChangeReSorts(SearchBy::LastName, SearchTab::All, false));
    for (SearchBy by : {SearchBy::ZipCode, SearchBy::City, SearchBy::Phone})
        EXPECT_FALSE(searchByChangeReSorts(by, SearchTab::All, false)) << int(by);
    EXPECT_FALSE(searchByChangeReSorts(SearchBy::LastName, SearchTab::All, true));
    EXPECT_FALSE(searchByChangeReSorts(SearchBy::LastName, SearchTab::Debtors, true));
    // With criteria: the statement's order, only for some items; post code, city, address and
    // e-mail always sort by their field.
    EXPECT_EQ(resultOrder(SearchBy::LastName, SearchTab::Debtors, true), (SearchOrder{{scLastname}}));
    EXPECT_EQ(resultOrder(SearchBy::City, SearchTab::All, false), (SearchOrder{{scCity}}));
    EXPECT_EQ(resultOrder(SearchBy::EMail, SearchTab::All, false), (SearchOrder{{scEMail}}));
    EXPECT_TRUE(resultOrder(SearchBy::Phone, SearchTab::All, true).keys.empty());
    EXPECT_TRUE(resultOrder(SearchBy::AccountNo, SearchTab::OnHold, true).keys.empty());
}

TEST(MemberSearchRules, HeaderClickSetsTheItemOfItsField) {
    EXPECT_EQ(searchByForColumn(scIDMethod), SearchBy::IDMethod);
    EXPECT_EQ(searchByForColumn(scName), SearchBy::Name);
    EXPECT_EQ(searchByForColumn(scLastname), SearchBy::LastName);
    EXPECT_EQ(searchByForColumn(scZipCode), SearchBy::ZipCode);
    EXPECT_EQ(searchByForColumn(scCity), SearchBy::City);
    EXPECT_EQ(searchByForColumn(scPhone), SearchBy::Phone);
    EXPECT_EQ(searchByForColumn(scEMail), SearchBy::LastName);
    EXPECT_EQ(searchByForColumn(scAddress2), std::nullopt);
    EXPECT_EQ(searchByForColumn(scAmount), std::nullopt);
    EXPECT_EQ(compareOpFromText(" >= "), CompareOp::AtLeast);
    EXPECT_EQ(compareOpFromText("<"), CompareOp::Below);
    EXPECT_EQ(compareOpFromText("; DROP"), CompareOp::None);
    EXPECT_EQ(compareOpFromText(""), CompareOp::None);
}
