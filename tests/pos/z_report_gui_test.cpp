// The Z reports drawn: the A4 report per point of sale as a PDF page read back as text, and the
// Z tickets of a closing shown in one preview when the workstation previews its reports.
#include "pos/ui/z_report_print.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// Runs on a real test database, because the report looks up the club's details and the point of
// sale's name there, while the booked rows may come from the test itself.
class ZReportPageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp can leave data_ null; the inserts below would then dereference it.
        if (!data_) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone) VALUES (?, 'Racket Club', 'Dijk 1', '1234 AB', "
                     "'Hoorn', '0229-1')",
                {data_->registrationRowId()});
        // Number 3 must match the pos that row() sets: the rows carry no name for it, so the "Bar"
        // expected on the page comes from here.
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (3, 'Bar')");
    }
    // One booked row as the report receives it. With debit 1 it counts in brutto and netto, with 0
    // in brutto only.
    static XZRow row(int user, const char* name, int method, const char* pm, const char* excl, const char* vat, const char* incl, int debit) {
        XZRow r;
        r.pos = 3;
        r.userId = user;
        r.username = QString::fromLatin1(name);
        r.payMethod = method;
        r.pmName = QString::fromLatin1(pm);
        r.excl = Money::fromString(excl);
        r.vat = Money::fromString(vat);
        r.incl = Money::fromString(incl);
        r.debit = debit;
        return r;
    }
};

// Collapses every run of spaces and line breaks to one space, so columns set apart on the page
// match as "Club card 4.13 0.87 5.00".
QString pdfText(const QString& path) { return vd::test::PdfText(path).simplified(); }

}  // namespace

TEST_P(ZReportPageTest, TheA4ReportReadsBackFromItsPdf) {
    XZData rows;
    // Anna's brutto is 8.26 + 4.13 = 12.39 excluding VAT, her netto 8.26 as the club card is no
    // debit row. With Bob's 6.20 the bar comes to 18.59 and 14.46.
    rows.rows = {row(7, "Anna", 1, "Cash", "8.26", "1.74", "10.00", 1), row(7, "Anna", 2, "Club card", "4.13", "0.87", "5.00", 0),
                 row(8, "Bob", 1, "Cash", "6.20", "1.30", "7.50", 1)};
    ZReportArgs args;
    args.title = QStringLiteral("X-State");
    args.pos = 3;
    args.salesDate = QDate(2026, 5, 4);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("xstate.pdf");
    ASSERT_TRUE(writeTicketPdf(BuildXStatePerPosReport(*data_, rows, args), pdf));
    const QString page = pdfText(pdf);
    for (const char* expected : {"X-State", "Bar", "Racket Club", "Dijk 1 , 1234 AB , Hoorn", "tel. 0229-1", "Anna", "Club card 4.13 0.87 5.00",
                                 "brutto 12.39 2.61 15.00", "netto 8.26 1.74 10.00", "brutto 18.59 3.91 22.50", "netto 14.46 3.04 17.50"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << " in " << page.toStdString();
}

TEST_P(ZReportPageTest, WithPreviewTheZTicketsShowInOnePreviewAndNothingPrints) {
    const int day = OpenCashSession(*data_, 3, 7, Money(), QDate(2026, 5, 4));
    // Booked on the session's own sales day so that it falls in the Z's period; a period without
    // payments gives no tickets.
    execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, AmountExclVat, AmountInclVat, AmountPaid, PaymentMethod, Salesday, \"date\", Pos, "
                 "UserID) VALUES (5, 'Court', 8.26, 10, 10, 1, ?, ?, 3, 7)",
            {day, QDate(2026, 5, 4)});
    const ClosedCashSession closed = CloseCashSessionChecked(*data_, {3, 0, 7}, day, Money(), 7, QDateTime::currentDateTime());
    ZTicketRequest z;
    z.pos = 3;
    z.salesDay = day;
    z.salesDate = closed.session.dateIn;
    z.period = closed.zPeriod;
    ws().Preview1 = true;
    bool shown = false;
    // Queued before the call below, since the preview's own event loop blocks the test there. The
    // timer fires inside that loop and rejects the dialog, which lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
                shown = true;
                preview->reject();
            }
    });
    // Counts tickets handed to the printer callback. It must stay 0 although the call returns 3.
    int sent = 0;
    // The ticket per point of sale, per payment method and take-away, all in the one preview.
    EXPECT_EQ(PrintZTickets(*data_, z, [&](const TicketLayout&) { return ++sent > 0; }), 3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(sent, 0);
}

// TEST_P cases run only once their suite is instantiated.
VELDESK_INSTANTIATE_ENGINES(ZReportPageTest);
