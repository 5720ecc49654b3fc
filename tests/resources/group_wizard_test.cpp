// The group wizard's road through its twelve pages: an event group skips the slot length's
// follow-ups and the court grid's choices (3 -> 5 -> 12) and Back walks the same road home; the
// checks that hold a page; the Next caption and the help texts of each page.
#include "resources/group_editor.h"
#include "resources/save_outcome.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

std::vector<int> roadForward(bool subscrRes) {
    std::vector<int> road{kGroupWizardFirstPage};
    for (int guard = 0; guard < 20; ++guard) {
        const GroupWizardMove m = GroupWizardNext(road.back(), QStringLiteral("Yoga"), QTime(1, 0), subscrRes);
        EXPECT_EQ(m.message, 0);
        if (m.page == kGroupWizardFinished) return road;
        road.push_back(m.page);
    }
    ADD_FAILURE() << "the road never ends";
    return road;
}

TEST(GroupWizardRoad, NextAndBackWalkTheSameRoadBothWays) {
    struct Case {
        bool subscrRes;
        std::vector<int> road;
    };
    const Case cases[] = {
        {false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {true, {1, 2, 3, 5, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subscrRes);
        EXPECT_EQ(roadForward(c.subscrRes), c.road);
        std::vector<int> back{c.road.back()};
        while (back.back() != kGroupWizardFirstPage) back.push_back(GroupWizardBack(back.back(), c.subscrRes));
        EXPECT_EQ(back, std::vector<int>(c.road.rbegin(), c.road.rend()));
    }
}

TEST(GroupWizardRoad, PagesHoldOnAMissingNameOrSlotLength) {
    struct Case {
        int page;
        const char* name;
        QTime tick;
        bool subscrRes;
        int page_after;  // the page shown afterwards
        int message;
        GroupField focus;
    };
    const Case cases[] = {
        {1, "", QTime(1, 0), false, 1, 14, GroupField::Name},
        {1, "   ", QTime(1, 0), true, 1, 14, GroupField::Name},
        {3, "Tennis", QTime(0, 0), false, 3, 14, GroupField::Tick},
        {3, "Tennis", QTime(), false, 3, 14, GroupField::Tick},
        // A slot the store would refuse is caught on its own page, not at the end.
        {3, "Tennis", QTime(0, 4), false, 3, kMsgTickTooShort, GroupField::Tick},
        {3, "Tennis", QTime(0, 5), false, 4, 0, GroupField::None},
        // An event group has no slot length.
        {3, "Gala", QTime(0, 0), true, 5, 0, GroupField::None},
    };
    for (const Case& c : cases) {
        const GroupWizardMove m = GroupWizardNext(c.page, QString::fromLatin1(c.name), c.tick, c.subscrRes);
        EXPECT_EQ(m.page, c.page_after) << c.page << " '" << c.name << "'";
        EXPECT_EQ(m.message, c.message) << c.page << " '" << c.name << "'";
        EXPECT_EQ(m.focus, c.focus) << c.page << " '" << c.name << "'";
    }
}

TEST(GroupWizardRoad, LastPageFinishesAndItsHelpTextsFollowThePages) {
    for (int page = kGroupWizardFirstPage; page <= kGroupWizardLastPage; ++page)
        EXPECT_EQ(GroupWizardNextCaption(page), page == kGroupWizardLastPage ? 1856 : 723) << page;
    EXPECT_EQ(GroupWizardHelpTexts(1, false), std::vector<int>{47});
    EXPECT_EQ(GroupWizardHelpTexts(2, true), std::vector<int>{48});
    EXPECT_EQ(GroupWizardHelpTexts(3, false), (std::vector<int>{49, 50}));
    EXPECT_EQ(GroupWizardHelpTexts(3, true), std::vector<int>{50});
    EXPECT_EQ(GroupWizardHelpTexts(4, false), std::vector<int>{51});
    EXPECT_EQ(GroupWizardHelpTexts(12, true), std::vector<int>{59});
    EXPECT_TRUE(GroupWizardHelpTexts(13, false).empty());
}

}  // namespace
