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

// The reservation ticket's photo fills its band, 70 x 30 mm under the rows, whatever the
// picture's shape; the fitness ticket's keeps its proportions at the band's height, never
// wider than the band.
TEST(FitnessTicketLayout, AStretchedPhotoFillsItsBand) {
    FitnessTicket t;
    t.printedAtLine = false;
    t.mainBand = {{"Name :", "Ann Lee"}, {"Type :", "Fitness"}};
    struct Case {
        bool stretch;
        QSize image;
        double width;
    } const cases[] = {
        {true, QSize(100, 100), 70}, {true, QSize(300, 100), 70}, {true, QSize(50, 200), 70},
        {false, QSize(100, 100), 30}, {false, QSize(50, 100), 15}, {false, QSize(400, 100), 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stretch << " " << c.image.width() << "x" << c.image.height());
        t.stretchPhoto = c.stretch;
        const QRectF r = ticketPhotoRectMm(t, c.image);
        EXPECT_DOUBLE_EQ(r.x(), 0);
        EXPECT_DOUBLE_EQ(r.y(), 2 * 6.0 + 3.0);
        EXPECT_DOUBLE_EQ(r.width(), c.width);
        EXPECT_DOUBLE_EQ(r.height(), 30);
    }
}
