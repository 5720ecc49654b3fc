// The bill of a handheld's order printed on a page printer as PDF and read back: the lines, the
// total, given and change, the VAT summary with 6 % before 21 %.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "online/handheld_tickets.h"
#include "pos/ui/ticket_print.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QPrinter>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// Seeds one order of two lines, builds its bill layout, prints that through a QPrinter into a PDF
// in a temporary folder and searches the text extracted from the PDF. The checks go by which
// extracted line a text stands on, so they cover the order on paper as well as the wording.
class HandheldBillPdfTest : public DataTest {};

TEST_P(HandheldBillPdfTest, OrderBillReadsBackFromItsPdf) {
    if (!data_) return;
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (1, 'Sport Club')");
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (4, 'w1', 'Wendy')");
    execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, AmountInclVAT, POS, PaymentMethod) VALUES (41, ?, 7.50, 2, 1)",
            {QDate(2026, 5, 4)});
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VAT, VATproc, "
                 "Price) VALUES (41, 3, 'Wine', 1, 5.38, 4.45, 0.93, 21, 5.38), (41, 5, 'Water', 2, 2.12, 2.00, 0.12, 6, 1.06)");
    // 1000 cents are handed over for an order of 7.50, so the change line has to show 7.50 - 10.00
    // = -2.50.
    const HandheldOrderBill bill{41, false, 0, 4, Money::fromCents(1000), 1, QStringLiteral("Terrace")};
    const TicketLayout layout = BuildHandheldOrderBill(*data_, bill);
    QTemporaryDir dir;
    const QString path = dir.filePath("bill.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(printTicketOn(layout, printer));
    const QStringList lines = PdfText(path).split(QLatin1Char('\n'));
    QStringList simplified;
    // Blank lines are dropped and runs of blanks shrink to one, so the searches below do not
    // depend on the column spacing of the PDF.
    for (const QString& l : lines)
        if (!l.simplified().isEmpty()) simplified << l.simplified();
    // Gives the index of the first line holding the text, or -1. The left side of each order check
    // is itself checked to be present, so a missing right side (-1) fails the comparison too.
    const auto at = [&](const QString& text) {
        for (int i = 0; i < simplified.size(); ++i)
            if (simplified[i].contains(text)) return i;
        return -1;
    };
    ASSERT_GE(at("Wine"), 0) << simplified.join('\n').toStdString();
    EXPECT_LT(at("Wine"), at("Water"));
    EXPECT_GE(at("7.50"), 0);
    EXPECT_GE(at(GetCaption(408) + " 10.00 " + GetCaption(142)), 0);
    EXPECT_GE(at(GetCaption(785) + " -2.50 " + GetCaption(142)), 0);
    EXPECT_GE(at("2.00 6.00 0.12 2.12"), 0);
    EXPECT_LT(at("2.00 6.00 0.12 2.12"), at("4.45 21.00 0.93 5.38"));
    EXPECT_GE(at("Terrace"), 0);
    EXPECT_GE(at("Wendy"), 0);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(HandheldBillPdfTest);
