// The resource wizard's road through its pages by the group's kind and the answers given, Back
// walking the same road in reverse, the help texts of the pages and the help addresses it opens.
#include "resources/resource_wizard.h"
#include "core/texts/captions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vd;

namespace {

// Keeps the order of the pages asked for, not that of the road, and leaves out those the road
// misses. Asking the racket court's road for 12 to 16 gives 12, 14, 15, 16; if none is on the road
// the result is empty.
std::vector<int> contains(const std::vector<int>& road, std::initializer_list<int> pages) {
    std::vector<int> found;
    for (int p : pages)
        if (std::find(road.begin(), road.end(), p) != road.end()) found.push_back(p);
    return found;
}

}  // namespace

// Each case fixes the whole road as a list of page numbers. The road is then walked again from its
// far end with WizardPreviousPage, so a rule added to only one direction shows up as a difference
// between the two lists.
TEST(ResourceWizardRoad, PagesFollowTheGroupAndTheAnswersAndBackMirrorsNext) {
    struct Case {
        const char* name;
        ResourceWizardRoad road;
        std::vector<int> expected;  // the whole road
    };
    ResourceWizardRoad event;
    event.eventGroup = true;
    event.racketGroup = true;  // an event group asks nothing of courts
    ResourceWizardRoad racketCourt;
    racketCourt.racketGroup = true;
    ResourceWizardRoad activity;
    activity.activity = true;
    // Every flag set here except eventGroup, which would cut the road down to five pages.
    ResourceWizardRoad everything;
    everything.racketGroup = everything.activity = everything.moduleOn = everything.ageLimits = everything.tanning = true;
    // An activity trades pages 3 and 4 for page 5, with or without a racket group. Page 15 is left
    // to the racket court that is no activity, while 14 also appears for a racket activity. Pages
    // 13, 25 and 27 turn up only in the last case, with its three extra flags.
    const Case cases[] = {
        {"event group", event, {0, 2, 4, 9, 30}},
        {"racket court, module off", racketCourt,
         {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28, 29, 30}},
        {"activity without racket", activity,
         {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28, 29, 30}},
        {"racket activity, module on, age limits, sun bed", everything,
         {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> road = WizardPageSequence(c.road);
        EXPECT_EQ(road, c.expected);
        // The walk starts on the last page and is capped just above the 31 page numbers 0 to 30. A
        // step back that circles or stands still then ends in a failed comparison instead of an
        // endless loop.
        std::vector<int> back{kWizardLastPage};
        while (back.back() != kWizardFirstPage && back.size() <= 31) back.push_back(WizardPreviousPage(back.back(), c.road));
        EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), road);
        // Both ends are fixed points: stepping past them returns the same page, not a number
        // outside the wizard.
        EXPECT_EQ(WizardNextPage(kWizardLastPage, c.road), kWizardLastPage);
        EXPECT_EQ(WizardPreviousPage(kWizardFirstPage, c.road), kWizardFirstPage);
    }
    // One step back jumps over pages 10 to 29, which an event group never shows.
    EXPECT_EQ(WizardPreviousPage(30, event), 9);
    EXPECT_EQ(contains(WizardPageSequence(racketCourt), {12, 13, 14, 15, 16}), (std::vector<int>{12, 14, 15, 16}));
    EXPECT_EQ(contains(WizardPageSequence(activity), {12, 13, 14, 15, 16}), (std::vector<int>{12, 16}));
}

// Text numbers are not page number plus a constant: pages with two texts, or with alternatives,
// push the later ones up. Page 0 has 60, page 6 has 69 and page 30 has 94.
TEST(ResourceWizardRoad, EveryPageHasItsHelpTexts) {
    EXPECT_EQ(WizardHelpTexts(0, false, false), std::vector<int>{60});
    EXPECT_EQ(WizardHelpTexts(1, false, false), (std::vector<int>{61, 62}));
    EXPECT_EQ(WizardHelpTexts(3, false, false), std::vector<int>{64});
    // The second argument swaps the text of page 4, 65 for 66, and does not add one.
    EXPECT_EQ(WizardHelpTexts(4, true, false), std::vector<int>{65});
    EXPECT_EQ(WizardHelpTexts(4, false, false), std::vector<int>{66});
    EXPECT_EQ(WizardHelpTexts(5, false, false), (std::vector<int>{67, 68}));
    EXPECT_EQ(WizardHelpTexts(6, false, false), std::vector<int>{69});
    EXPECT_EQ(WizardHelpTexts(19, false, false), std::vector<int>{82});
    EXPECT_EQ(WizardHelpTexts(20, false, false), std::vector<int>{83});
    // The third argument appends 84 and keeps 83 in front, so the order of the list counts.
    EXPECT_EQ(WizardHelpTexts(20, false, true), (std::vector<int>{83, 84}));
    EXPECT_EQ(WizardHelpTexts(21, false, false), std::vector<int>{85});
    EXPECT_EQ(WizardHelpTexts(30, false, false), std::vector<int>{94});
    // A page number past the last page gives an empty list.
    EXPECT_TRUE(WizardHelpTexts(31, false, false).empty());
}

TEST(ResourceWizardRoad, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {{"https://help.example.com/wizard#page2", true}, {" http://help.example.com/ ", true},
                          {"file:///etc/passwd", false},               {"cmd.exe /c del", false},
                          {"javascript:alert(1)", false},              {"https://", false},
                          {"", false},                                 {"/usr/bin/xterm", false}};
    for (const Case& c : cases) EXPECT_EQ(IsOpenableHelpUrl(QString::fromLatin1(c.address)), c.opened) << c.address;
}
