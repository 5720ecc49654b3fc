// The folding of an inscription's contract list: one line per weekly slot with the end of the run
// of back-to-back given it begins; the ordinary list prints every slot with its date.
#include "reservations/inscription_reservation_list.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// A short way to write a slot in the case table. The group defaults to 1, so cases with a single
// court leave it out.
struct S {
    int res;
    QDate day;
    const char* start;
    const char* end;
    int group = 1;
};

// The name follows from the number, so res 2 reads "Court 2". Times must be written as HH:mm;
// other text gives an invalid QTime, which prints as nothing.
InscriptionSlot slot(const S& s) {
    InscriptionSlot r;
    r.resId = s.res;
    r.groupId = s.group;
    r.resName = QStringLiteral("Court %1").arg(s.res);
    r.resDate = s.day;
    r.start = QTime::fromString(QString::fromLatin1(s.start), "HH:mm");
    r.end = QTime::fromString(QString::fromLatin1(s.end), "HH:mm");
    return r;
}

// The order is kept, as the cases list their slots in print order.
std::vector<InscriptionSlot> slotsOf(const std::vector<S>& in) {
    std::vector<InscriptionSlot> out;
    for (const S& s : in) out.push_back(slot(s));
    return out;
}

// "Court 1 18:00-19:00" per line, dated lines with their date first.
std::vector<std::string> texts(const std::vector<ReservationListLine>& lines) {
    std::vector<std::string> out;
    // The date is printed whenever it is valid, so a contract line that wrongly kept its date
    // would fail the text comparison as well.
    for (const ReservationListLine& l : lines)
        out.push_back(((l.resDate.isValid() ? l.resDate.toString(Qt::ISODate) + " " : QString()) + l.resName + " " +
                       l.start.toString("HH:mm") + "-" + l.upTo.toString("HH:mm"))
                          .toStdString());
    return out;
}

// Consecutive weekdays. Adding a multiple of 7 days keeps the weekday, which is how the cases make
// further weeks of the same slot.
const QDate kTue(2026, 5, 5);
const QDate kWed(2026, 5, 6);

struct FoldCase {
    // Printed when a comparison fails, to tell which case it was.
    const char* name;
    std::vector<S> given;  // the slots in print order: group, date, start
    std::vector<std::string> contract;
};

// Slots join when one starts at the end of the one before: 18:00-18:30, 18:30-19:00 and
// 19:00-19:30 give 18:00-19:30, and the same three a week later add no line. In the case of two
// weekdays the expected texts are equal because texts() leaves out the weekday; what is tested
// there is that two lines remain.
TEST(InscriptionReservationListTest, TheContractListFoldsWeeksAndRuns) {
    const std::vector<FoldCase> cases = {
        {"a weekly hour all season",
         {{1, kTue, "18:00", "19:00"}, {1, kTue.addDays(7), "18:00", "19:00"}, {1, kTue.addDays(14), "18:00", "19:00"}},
         {"Court 1 18:00-19:00"}},
        {"back to back", {{1, kTue, "18:00", "18:30"}, {1, kTue, "18:30", "19:00"}}, {"Court 1 18:00-19:00"}},
        {"a gap between", {{1, kTue, "18:00", "18:30"}, {1, kTue, "18:45", "19:15"}}, {"Court 1 18:00-18:30", "Court 1 18:45-19:15"}},
        {"a run of three in two weeks",
         {{1, kTue, "18:00", "18:30"}, {1, kTue, "18:30", "19:00"}, {1, kTue, "19:00", "19:30"},
          {1, kTue.addDays(7), "18:00", "18:30"}, {1, kTue.addDays(7), "18:30", "19:00"}, {1, kTue.addDays(7), "19:00", "19:30"}},
         {"Court 1 18:00-19:30"}},
        {"a gap, then a run",
         {{1, kTue, "17:00", "17:30"}, {1, kTue, "18:00", "18:30"}, {1, kTue, "18:30", "19:00"}},
         {"Court 1 17:00-17:30", "Court 1 18:00-19:00"}},
        {"another court does not continue the run",
         {{1, kTue, "18:00", "18:30", 1}, {2, kTue, "18:30", "19:00", 2}},
         {"Court 1 18:00-18:30", "Court 2 18:30-19:00"}},
        {"two courts at the same hour", {{1, kTue, "18:00", "19:00", 1}, {2, kTue, "18:00", "19:00", 2}},
         {"Court 1 18:00-19:00", "Court 2 18:00-19:00"}},
        {"two weekdays", {{1, kTue, "18:00", "19:00"}, {1, kWed, "18:00", "19:00"}}, {"Court 1 18:00-19:00", "Court 1 18:00-19:00"}},
        {"a slot at midnight is no continuation", {{1, kTue, "00:00", "00:30"}}, {"Court 1 00:00-00:30"}},
        {"a week with a shorter run keeps the first week's line",
         {{1, kTue, "18:00", "18:30"}, {1, kTue, "18:30", "19:00"}, {1, kTue.addDays(7), "18:00", "18:30"}},
         {"Court 1 18:00-19:00"}},
    };
    // Each call gets freshly built slots, so a different second result could only come from
    // something kept between calls.
    for (const FoldCase& c : cases) {
        EXPECT_EQ(texts(FoldReservationList(slotsOf(c.given), true)), c.contract) << c.name;
        // The same list printed again (preview, then print) gives the same lines.
        EXPECT_EQ(texts(FoldReservationList(slotsOf(c.given), true)), c.contract) << c.name;
    }
}

TEST(InscriptionReservationListTest, TheOrdinaryListPrintsEverySlotWithItsDate) {
    // The contract table above folds these same three slots into one line, 18:00-19:00. Here they
    // must stay three, the last dated 5 + 7 = 12 May.
    const std::vector<S> in = {{1, kTue, "18:00", "18:30"}, {1, kTue, "18:30", "19:00"}, {1, kTue.addDays(7), "18:00", "18:30"}};
    const std::vector<ReservationListLine> lines = FoldReservationList(slotsOf(in), false);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"2026-05-05 Court 1 18:00-18:30", "2026-05-05 Court 1 18:30-19:00",
                                                      "2026-05-12 Court 1 18:00-18:30"}));
    // The contract list of the same given has no dates.
    for (const ReservationListLine& l : FoldReservationList(slotsOf(in), true)) EXPECT_FALSE(l.resDate.isValid());
}

TEST(InscriptionReservationListTest, AnyNumberOfWeeklySlotsPrints) {
    // 400 distinct weekly given: every court of its own group at 18:00.
    std::vector<InscriptionSlot> in;
    // Court and group both change with i, so no slot continues or repeats another and nothing may
    // fold.
    for (int i = 1; i <= 400; ++i) in.push_back(slot({i, kTue, "18:00", "19:00", i}));
    const std::vector<ReservationListLine> lines = FoldReservationList(in, true);
    ASSERT_EQ(lines.size(), 400u);
    // The last court comes out last, so the order of the input survives as well as the count.
    EXPECT_EQ(lines.back().resName, "Court 400");
    EXPECT_EQ(FoldReservationList(in, false).size(), 400u);
}

}  // namespace
