// The tanning ticket of a sun-bed booking line: its eight lines in order from the stored line, on
// a page of 80 x 297 mm with margins of 10 mm top and bottom and 5 mm at the sides.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "desk/tanning_ticket.h"
#include "tests/support/test_db.h"

#include <QLocale>

using namespace vd;
using namespace vd::test;

namespace {

class TanningTicketTest : public DataTest {};

TEST_P(TanningTicketTest, TheTicketPrintsTheSessionOnItsOwnPaper) {
    const QDate day(2026, 3, 12), booked(2026, 3, 10);
    const int line = insertRow(*data_, "ReservDetails",
                               {{"Cliname", "Ann Other"}, {"resDate", day}, {"ActTime", QTime(10, 0)}, {"StartTime", QTime(10, 2)},
                                {"FinishTime", QTime(10, 14)}, {"EndOfSession", QTime(10, 19)}, {"Bookdate", booked},
                                {"BookTime", QTime(9, 41, 7)}, {"Tanning", true}})
                         .toInt();
    const FitnessTicket t = buildTanningTicket(*data_, line, 12, "Sunbed 1", "Ergoline 600");
    const QString d1 = QLocale().toString(day, QLocale::ShortFormat), d2 = QLocale().toString(booked, QLocale::ShortFormat);
    const std::vector<std::pair<QString, QString>> expected{
        {GetCaption(378) + " :", "Ann Other"}, {GetCaption(721) + " :", "Sunbed 1"}, {QString(), "Ergoline 600"},
        {GetCaption(739) + " :", d1 + " 10:00"}, {GetCaption(810) + " :", "10:02"}, {GetCaption(812) + " :", "12min"},
        {GetCaption(811) + " :", "10:14"},       {GetCaption(203) + " :", d2 + " 09:41"}};
    EXPECT_EQ(t.mainBand, expected);
    EXPECT_TRUE(t.visitsBand.empty());
    EXPECT_FALSE(t.printedAtLine);

    const TicketLayout layout = fitnessTicketLayout(t);
    EXPECT_DOUBLE_EQ(layout.pageHeightMm, 297.0);
    EXPECT_DOUBLE_EQ(layout.marginTopMm, 10.0);
    EXPECT_DOUBLE_EQ(layout.marginBottomMm, 10.0);
    EXPECT_DOUBLE_EQ(layout.marginLeftMm, 5.0);

}

TEST_P(TanningTicketTest, ALineThatIsNotStoredLeavesItsValuesEmpty) {
    const FitnessTicket t = buildTanningTicket(*data_, 4711, 8, "Sunbed 2", "Bed");
    ASSERT_EQ(t.mainBand.size(), 8u);
    EXPECT_TRUE(t.mainBand[0].second.isEmpty());
    EXPECT_EQ(t.mainBand[1].second, "Sunbed 2");
    EXPECT_EQ(t.mainBand[5].second, "8min");
    EXPECT_TRUE(t.mainBand[7].second.isEmpty());
}

TEST_P(TanningTicketTest, ALineByItselfTakesItsMinutesResourceAndBench) {
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline 600"}, {"ActivationTime", 2}, {"CoolDownTime", 5}}).toInt();
    const int res = insertRow(*data_, "Resourses", {{"Name", "Sunbed 1"}, {"Tanning", true}, {"SB", bench}}).toInt();
    const int line = insertRow(*data_, "ReservDetails", {{"ResID", res}, {"Cliname", "Bo"}, {"StartTime", QTime(10, 2)},
                                                         {"FinishTime", QTime(10, 17)}, {"Tanning", true}})
                         .toInt();
    const FitnessTicket t = buildTanningTicketOfLine(*data_, line);
    ASSERT_EQ(t.mainBand.size(), 8u);
    EXPECT_EQ(t.mainBand[0].second, "Bo");
    EXPECT_EQ(t.mainBand[1].second, "Sunbed 1");
    EXPECT_EQ(t.mainBand[2].second, "Ergoline 600");
    EXPECT_EQ(t.mainBand[5].second, "15min");
    // A resource without a bench: the machine's line stays empty.
    execSql(d(), "UPDATE Resourses SET SB = -1");
    EXPECT_EQ(buildTanningTicketOfLine(*data_, line).mainBand[2].second, "");
}

VELDESK_INSTANTIATE_ENGINES(TanningTicketTest);

}  // namespace
