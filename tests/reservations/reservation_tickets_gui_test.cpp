// Letter template 1000 merged for a booking line and drawn on the ticket's paper (80 x 225.4
// mm), read back from the PDF.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/reservation_tickets.h"
#include "resources/slot_places.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2027, 3, 2);

class ReservationTicketTemplateTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Squash')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (6, 1, 'Court 1')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (31, 'Ann', 'Roos')");
        const int atom = EnsureAtom(*data_, {6, kDay, QTime(18, 0)}, QTime(19, 0), 4);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status) "
                     "VALUES (?, 6, ?, '18:00:00', 0, 31, 'Roos Ann', 1, 0)",
                {atom, kDay});
        member_ = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int member_ = 0;
};

}  // namespace

// Template 1000 merged for the line: its resource, activity and time, on a PDF page of the
// ticket's paper. Without the template nothing is merged.
TEST_P(ReservationTicketTemplateTest, TheTemplateTicketMergesTheLineOnTheTicketsPaper) {
    QTextDocument doc;
    EXPECT_FALSE(MergeReservationTicketTemplate(*data_, member_, doc, kDay));
    const QString folder = QDir(data_->AppDir).filePath(data_->UILanguage);
    QDir().mkpath(folder);
    {
        QFile f(folder + "/1000_reservation.rtf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Booked: @[ReservationResource]@ @[ReservationActivity]@ at @[ReservationTime]@\\par}");
    }
    EXPECT_FALSE(MergeReservationTicketTemplate(*data_, 999999, doc, kDay));
    ASSERT_TRUE(MergeReservationTicketTemplate(*data_, member_, doc, kDay));
    EXPECT_TRUE(doc.toPlainText().contains("Booked: Court 1 Squash at 18:00")) << doc.toPlainText().toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath("ticket.pdf");
    ASSERT_TRUE(writeTemplateTicketPdf(doc, pdf));
    // The ticket is narrow: the line may break.
    EXPECT_TRUE(PdfText(pdf).simplified().contains("Booked: Court 1 Squash at 18:00")) << PdfText(pdf).toStdString();
    // 80 x 225.4 mm in points.
    const QString info = RunPdfTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("227 x 639 pts")) << info.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ReservationTicketTemplateTest);
