// A cash ticket drawn on a page: the PDF of the ticket printer's page size, on a printer and
// written as a file, and the picture of the whole ticket.
#include "pos/ui/ticket_print.h"

#include "desk/ui/fitness_ticket_printer.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

TicketLayout smallTicket() {
    TicketLayout t;
    t.bands.push_back({"title", {textLine("Sport Club", TicketAlign::Left, true), ruleLine()}});
    std::vector<TicketLine> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(cellsLine({{"1", 1}, {QString("Water %1").arg(i), 4}, {"2.50", 2, TicketAlign::Right}}));
    t.bands.push_back({"detail", lines});
    return t;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(TicketPage, PdfOnThePrinterAndAsAFile) {
    QTemporaryDir dir;
    const TicketLayout t = smallTicket();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printer.pdf"));
    ASSERT_TRUE(printTicketOn(t, printer));
    const QByteArray printed = readAll(dir.filePath("printer.pdf"));
    EXPECT_TRUE(printed.startsWith("%PDF"));
    // 98.4 mm wide.
    EXPECT_TRUE(printed.contains("/MediaBox [0 0 279.")) << printed.left(1500).toStdString();

    ASSERT_TRUE(writeTicketPdf(t, dir.filePath("ticket.pdf")));
    EXPECT_TRUE(readAll(dir.filePath("ticket.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(writeTicketPdf(t, dir.filePath("missing/ticket.pdf")));

    TicketLayout narrow = t;
    narrow.pageWidthMm = kTicketNarrowWidthMm;
    ASSERT_TRUE(writeTicketPdf(narrow, dir.filePath("narrow.pdf")));
    EXPECT_TRUE(readAll(dir.filePath("narrow.pdf")).contains("/MediaBox [0 0 227."));
}

TEST(TicketPage, PictureIsAsLongAsTheLines) {
    const TicketLayout t = smallTicket();
    const QImage image = renderTicketImage(t, 150);
    EXPECT_EQ(image.width(), int(98.4 * 150 / 25.4));
    TicketLayout shorter = t;
    shorter.bands.pop_back();
    EXPECT_GT(image.height(), renderTicketImage(shorter, 150).height() * 5);
    // Something was drawn: not every pixel is white.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
}

TEST(TicketPage, PreviewShowsTheTicketsPages) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && w->objectName() == "ticketPreview") {
                shown = true;
                preview->reject();
            }
        }
    });
    TicketLayout t = smallTicket();
    // Long enough for a second page of 225.4 mm.
    for (int i = 0; i < 3; ++i) t.bands.push_back(t.bands.back());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath("pages.pdf"));
    ASSERT_TRUE(printTicketOn(t, printer));
    previewTicket(t);
    EXPECT_TRUE(shown);
    EXPECT_GE(readAll(dir.filePath("pages.pdf")).count("/MediaBox"), 2);
}

namespace {
class WorkstationTicketTest : public DataTest {};
}  // namespace

// The payment screen's PRINT: numPrintTickets copies of a sale's receipt as ESC/POS jobs on the
// device the workstation names.
TEST_P(WorkstationTicketTest, SaleReceiptCopiesGoToTheTicketPrinterDevice) {
    execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode) VALUES (1, 'Sport Club', 1)");
    ws().Pos = 2;  // the sale is booked on this point of sale's open session
    OpenCashSession(*data_, 2, 7, Money(), QDate(2026, 5, 4));
    PaymentScreenState state;
    PaymentInput in;
    in.paymentMethod = 1;
    in.amount = in.origAmount = in.tendered = Money::fromUnits(3);
    in.date = QDate(2026, 5, 4);
    in.sale.lines = {{-1, "Tea", 1, Money::fromUnits(3), Money::fromUnits(3), 6}};
    ASSERT_EQ(BookPayment(*data_, state, in).result, BookingResult::Booked);

    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    QFile(device).open(QIODevice::WriteOnly);
    ws().TicketPrinterDevice = device;
    ws().numPrintTickets = 2;
    PaymentScreen screen;
    screen.OrderWritten = true;
    screen.OrderNo = state.orderNo;
    EXPECT_EQ(PrintReceiptOnTicketPrinter(*data_, screen, ReceiptSources{}), 2);
    const QByteArray bytes = readAll(device);
    EXPECT_EQ(bytes.count(QByteArray("\x1b\x40\x1b\x74\x10", 5)), 2);
    EXPECT_EQ(bytes.count("Tea"), 2);
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1d\x56\x42\x03", 4)));
}

// With neither a ticket printer device nor a page printer, a receipt is shown in the preview
// instead of being dropped with a line in the log.
TEST_P(WorkstationTicketTest, WithoutAnyPrinterTheTicketOpensInThePreview) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    ws().TicketPrinterDevice.clear();
    QString previewed;
    closeNextPreview(previewed);
    EXPECT_TRUE(workstationTicketSink()(smallTicket()));
    EXPECT_EQ(previewed, QStringLiteral("ticketPreview"));
}

VELDESK_INSTANTIATE_ENGINES(WorkstationTicketTest);

// The desk's tickets without any printer: a screen staff work at shows them in the preview; the
// unattended self check-in cannot wait on a dialog and only logs them.
TEST(DeskTicketWithoutPrinter, OpensInThePreviewOnlyWhereStaffWork) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    ws() = WorkstationSettings();
    FitnessTicket ticket;
    ticket.printedAt = QDateTime(QDate(2026, 3, 29), QTime(2, 30));
    ticket.mainBand = {{QStringLiteral("Member :"), QStringLiteral("Eva Meyer")}};
    QString previewed;
    closeNextPreview(previewed);
    EXPECT_TRUE(printOnTicketPrinter(ticket, WithoutPrinter::Preview));
    EXPECT_EQ(previewed, QStringLiteral("ticketPreview"));
    previewed.clear();
    closeNextPreview(previewed);
    EXPECT_FALSE(printOnTicketPrinter(ticket, WithoutPrinter::Log));
    QApplication::processEvents();
    EXPECT_TRUE(previewed.isEmpty());
}
