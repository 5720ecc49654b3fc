// Which of a member's open reservations a new inscription takes over: each judged in order
// against those taken before it, by the inscription's weekly and total limits, the type's right
// on the group, the weekly schedule, stop periods and event groups. Weeks are ISO weeks of their
// ISO week-year.
#include "memberships/inscription_contract.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

constexpr int kGroup = 1;
constexpr int kOtherGroup = 2;
// This is an ordinary group number until a case lists it in eventGroups.
constexpr int kEvents = 3;

// The resource number follows from the group, 11 for group 1 and 12 for group 2, so lines of
// different groups never share a resource. The IDs are what the cases expect back.
OpenReservation line(int id, QDate date, int group = kGroup, QTime start = QTime(19, 0)) {
    OpenReservation l;
    l.lineId = id;
    l.resId = 10 + group;
    l.group = group;
    l.date = date;
    l.start = start;
    return l;
}

// setUp fills an empty set of facts, and linked lists the line IDs expected, in order. The name is
// printed when a case fails.
struct JudgeCase {
    const char* name;
    std::function<void(OpenLinkFacts&)> setUp;
    std::vector<int> linked;
};

}  // namespace

TEST(OpenReservationLinks, JudgedInOrderAgainstTheLimits) {
    // The three days lie in ISO week 10 of 2030 and in one month, so they compete for the same
    // weekly and monthly limits.
    const QDate tue(2030, 3, 5), wed(2030, 3, 6), thu(2030, 3, 7);
    const std::vector<JudgeCase> cases = {
        {"the group's two a week: the two earliest of three",
         [&](OpenLinkFacts& f) {
             f.rights[kGroup].visitsPerWeek = 2;
             f.lines = {line(1, tue), line(2, wed), line(3, thu)};
         },
         {1, 2}},
        {"on another inscription, or a no-show: never",
         [&](OpenLinkFacts& f) {
             // An empty right sets no limits. The lines can then be refused only for their own
             // marks, one for each line.
             f.rights[kGroup] = {};
             f.lines = {line(1, tue), line(2, wed), line(3, thu)};
             f.lines[0].subscrId = 7;
             f.lines[1].inscrType = 7;
             f.lines[2].extStatus = 5;
         },
         {}},
        {"a group the type has no right on, or a resource without group: not",
         [&](OpenLinkFacts& f) {
             f.rights[kGroup] = {};
             f.lines = {line(1, tue, kOtherGroup), line(2, wed, 0), line(3, thu)};
         },
         {3}},
        {"an event group whatever the limits and the schedule, but not on a stop day",
         [&](OpenLinkFacts& f) {
             f.maxVisits = 0;
             f.eventGroups = {kEvents};
             f.windows = {InscriptionWindow{std::nullopt, 0, 0, 1, QTime(9, 0), QTime(10, 0), 1}};
             f.stopDays = {wed};
             f.lines = {line(1, tue, kEvents), line(2, wed, kEvents), line(3, thu, kEvents), line(4, thu)};
         },
         {1, 3}},
        {"MaxVisitsPerWeek 1: week 10 of the next year is another week",
         [&](OpenLinkFacts& f) {
             f.maxVisitsPerWeek = 1;
             f.rights[kGroup] = {};
             f.lines = {line(1, QDate(2030, 3, 5)), line(2, QDate(2030, 3, 6)), line(3, QDate(2031, 3, 4))};
         },
         {1, 3}},
        {"the group's one a week over new year: the ISO week of 30 December is that of 2 January",
         [&](OpenLinkFacts& f) {
             f.rights[kGroup].visitsPerWeek = 1;
             f.lines = {line(1, QDate(2030, 12, 30)), line(2, QDate(2031, 1, 2)), line(3, QDate(2031, 1, 6))};
         },
         {1, 3}},
        {"the inscription's total counts every group",
         [&](OpenLinkFacts& f) {
             f.maxVisits = 2;
             f.rights[kGroup] = {};
             f.rights[kOtherGroup] = {};
             f.lines = {line(1, tue, kOtherGroup), line(2, wed), line(3, thu)};
         },
         {1, 2}},
        {"the group's day, month and total",
         [&](OpenLinkFacts& f) {
             f.rights[kGroup].visitsPerDay = 1;
             f.rights[kGroup].visitsPerMonth = 2;
             f.lines = {line(1, tue, kGroup, QTime(9, 0)), line(2, tue, kGroup, QTime(19, 0)), line(3, wed),
                        line(4, thu), line(5, QDate(2030, 4, 2))};
         },
         {1, 3, 5}},
        {"outside the weekly schedule: not",
         [&](OpenLinkFacts& f) {
             f.rights[kGroup] = {};
             f.windows = {InscriptionWindow{std::nullopt, 0, 0, 2, QTime(18, 0), QTime(21, 0), 1}};
             f.lines = {line(1, tue), line(2, wed), line(3, tue, kGroup, QTime(21, 30))};
         },
         {1}},
    };
    for (const JudgeCase& c : cases) {
        // Each case starts from fresh facts, so no limit or line carries over.
        OpenLinkFacts f;
        c.setUp(f);
        EXPECT_EQ(JudgeOpenReservations(f), c.linked) << c.name;
    }
}
