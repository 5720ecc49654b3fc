// The desk's fitness ticket on the ESC/POS ticket printer: its label and value rows as lines.
#include "desk/fitness_ticket.h"
#include "core/letters/ticket_escpos.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(FitnessTicketLayout, RowsBecomeLinesOfTheEightyMillimetreTicket) {
    FitnessTicket t;
    t.printedAt = QDateTime(QDate(2026, 5, 4), QTime(9, 5));
    t.mainBand = {{"Name :", "Ann Lee"}, {"Type :", "Fitness"}};
    t.visitsBand = {{"Visits :", "10"}};
    const TicketLayout layout = fitnessTicketLayout(t);
    EXPECT_DOUBLE_EQ(layout.pageWidthMm, 80.0);
    const QStringList lines = layout.textLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).endsWith("09:05"));
    EXPECT_EQ(lines.mid(1), (QStringList{"Name : Ann Lee", "Type : Fitness", "Visits : 10"}));
    EXPECT_TRUE(encodeEscPos(layout, 20).contains("Name :  Ann Lee\n"));
}
