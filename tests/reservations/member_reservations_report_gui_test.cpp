// The member reservations report printed to PDF and read back: the title band with the member
// and his inscription, the column headers and a whole court's line with the other player; the
// planner's entry opens it in the preview TQROverRes.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/member_reservations_report.h"
#include "reservations/ui/member_reservations_preview.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QPrintPreviewDialog>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// A parameterised case that fills the tables by SQL, builds the report for one member and prints
// it to a PDF in a temporary folder. The text is then read back from that file, so the check
// covers the printed output and not just the report structure. The same member and options go to
// the preview at the end.
class MemberReservationsReportTest : public DataTest {};

TEST_P(MemberReservationsReportTest, PrintsTheMemberHisInscriptionAndHisLines) {
    const QDate day(2030, 6, 10);
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Phone, Phone1) VALUES (12, 'Ann', 'Peeters', 4711, '011223', '047799')");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (13, 'Bob', 'Smith')");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Tennis year')");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate) VALUES (50, 12, 3, ?, ?)",
            {QDate(2030, 1, 1), QDate(2030, 12, 31)});
    execSql(d(), "INSERT INTO Resourses (ID, Name, ResComplete, MaxQty) VALUES (6, 'Centre court', ?, 2)", {true});
    // Both players' lines share slot 100 and session 1. They start at 18:00 while the session row
    // runs 18:05 to 18:55, so the times expected in the PDF can only come from ResSessions.
    const QString l = "INSERT INTO ReservDetails (ID, AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, Status, ExtStatus, Session) "
                      "VALUES (?, 100, 6, ?, '18:00:00', 0, ?, ?, 3, 4, 1)";
    execSql(d(), l, {1, day, 12, "Ann Peeters"});
    execSql(d(), l, {2, day, 13, "Bob Smith"});
    execSql(d(), "INSERT INTO ResSessions (AtomID, ResID, ResDate, Session, StartTime, EndTime, ExtStatus) "
                 "VALUES (100, 6, ?, 1, '18:05:00', '18:55:00', 4)", {day});

    MemberReservationsOptions o;
    o.inscription = 50;
    const TableReport report = BuildMemberReservationsReport(*data_, 12, o, QDateTime(day, QTime(10, 0)));
    // Two lines were stored but one row is expected: Bob's line appears as the second player in
    // Ann's row.
    ASSERT_EQ(report.rows.size(), 1u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("res.pdf");
    ASSERT_TRUE(WriteTableReportPdf(report, pdf));
    const QString text = PdfText(pdf);
    // The number printed is her IDMethod 4711, not her member number 12.
    for (const QString& expected : {QString("Ann Peeters"), QString("No.: 4711"), QString("011223"), QString("047799"), QString("Tennis year"),
                                    GetCaption(kCapSecondPlayer), GetCaption(kCapSessionFinished), QString("Centre court"),
                                    QString("Bob Smith"), QString("18:05"), QString("18:55")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    const QString info = RunPdfTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("595 x 842 pts")) << info.toStdString();  // A4 portrait

    bool previewed = false;
    // The handler must be registered before the preview is opened. It rejects the dialog so that
    // the call returns, and previewed stays false if no such dialog appears.
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        previewed = preview.objectName() == QLatin1String("TQROverRes");
        preview.reject();
    });
    PreviewMemberReservations(*data_, 12, o);
    EXPECT_TRUE(previewed);
}

VELDESK_INSTANTIATE_ENGINES(MemberReservationsReportTest);

}  // namespace
