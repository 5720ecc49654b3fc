// A Greek club's receipts printed as PDF through the page printer and read back with pdftotext
// -bbox: the form's page, the fields where the pre-printed form has them, the VAT summary lowest
// rate first, empty client fields without a client, a reservation's VAT taken out of its amount,
// a top-up without VAT, and the numbers of a membership and a top-up. The restaurant's table bill
// goes through the same page printer and is read back the same way.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/greek_receipts.h"
#include "pos/restaurant_tables.h"
#include "pos/restaurant_tickets.h"
#include "pos/ui/ticket_print.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 15));
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
QString mf(const char* text) { return FormatMoney(m(text)); }
constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};

// The words of the PDF's first page with their boxes, in points from the page's top-left corner.
std::vector<Word> pdfWords(const QString& path) {
    const QString html = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto w = it.next();
        out.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(), w.captured(4).toDouble(),
                       w.captured(5)});
    }
    return out;
}

// The words whose text is `text`, top to bottom.
std::vector<Word> find(const std::vector<Word>& words, const QString& text) {
    std::vector<Word> out;
    for (const Word& w : words)
        if (w.text == text) out.push_back(w);
    return out;
}

// A word starts (a left-aligned field) or ends (a right-aligned one) at `mm` from the left, in
// the line that starts at `topMm` (Arial 9 lines are 4.5 mm apart).
::testing::AssertionResult at(const std::vector<Word>& words, const QString& text, double mm, bool rightAligned, double topMm) {
    for (const Word& w : find(words, text)) {
        const double x = rightAligned ? w.xMax : w.xMin;
        if (std::abs(x - mm * kPtPerMm) < 2.5 && w.yMin >= topMm * kPtPerMm - 1 && w.yMin < topMm * kPtPerMm + 8)
            return ::testing::AssertionSuccess();
    }
    QString seen;
    for (const Word& w : find(words, text)) seen += QStringLiteral(" (%1..%2, %3)").arg(w.xMin).arg(w.xMax).arg(w.yMin);
    return ::testing::AssertionFailure() << text.toStdString() << " not at " << mm << " mm; seen:" << seen.toStdString();
}

class GreekReceiptsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode) VALUES (1, 'Athletic Club', 15)");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Address, IDMethod) VALUES (?, 'Eleni', 'Papa', 'Odos 5', 4021)",
                {kMember});
    }
    std::vector<Word> printed(const TicketLayout& form) {
        const QString path = dir_.filePath("form.pdf");
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_TRUE(printTicketOn(form, printer));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        lastPdf_ = f.readAll();
        return pdfWords(path);
    }
    // An order of three lines at 21 % and 6 %.
    int order() {
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT) VALUES (5031, ?, 25.27, 2.23, 27.50)",
                {QDate(2026, 5, 3)});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, Price, PriceInclVAT, VATproc, VAT, PriceExclVAT) VALUES "
                     "(5031, 'Water', 2, 2.50, 5.00, 21, 0.87, 4.13), (5031, 'Salad', 1, 12.00, 12.00, 6, 0.68, 11.32), "
                     "(5031, 'Pasta', 1, 10.50, 10.50, 6, 0.59, 9.91)");
        return 5031;
    }
    QTemporaryDir dir_;
    QByteArray lastPdf_;
};

TEST_P(GreekReceiptsTest, ProductReceiptPlacesItsFieldsOnTheForm) {
    GreekReceiptContext ctx{kMember, kNow};
    const std::vector<Word> w = printed(BuildGreekProductReceipt(*data_, order(), ctx));
    // 210 x 138 mm.
    EXPECT_TRUE(QString::fromLatin1(lastPdf_).contains(QRegularExpression(R"(/MediaBox \[0 0 59[45][.0-9]* 39[01][.0-9]*\])")))
        << lastPdf_.left(800).toStdString();
    EXPECT_TRUE(at(w, "Eleni", 21.7, false, 31.8));
    EXPECT_TRUE(at(w, "Odos", 21.7, false, 36.5));
    EXPECT_TRUE(at(w, "5031", 140.2, false, 43.9));
    EXPECT_TRUE(at(w, "10:15", 182.6, false, 48.7));
    EXPECT_TRUE(at(w, "Water", 39.7, false, 66.7));
    EXPECT_TRUE(at(w, "2", 132.3 + 12.4, true, 66.7));
    EXPECT_TRUE(at(w, mf("2.50"), 145.0 + 19.8, true, 66.7));
    EXPECT_TRUE(at(w, mf("5.00"), 165.6 + 21.4, true, 66.7));
    EXPECT_TRUE(at(w, "21", 187.9 + 11.4, true, 66.7));
    // Three item lines, one below the other.
    const auto salad = find(w, "Salad"), pasta = find(w, "Pasta");
    ASSERT_EQ(salad.size(), 1u);
    ASSERT_EQ(pasta.size(), 1u);
    EXPECT_LT(find(w, "Water")[0].yMin, salad[0].yMin);
    EXPECT_LT(salad[0].yMin, pasta[0].yMin);
    // Two summary lines, 6 % above 21 %, each with its VAT.
    EXPECT_TRUE(at(w, "6", 20.6 + 11.9, true, 116.4));
    EXPECT_TRUE(at(w, mf("1.27"), 56.6 + 26.2, true, 116.4));
    EXPECT_TRUE(at(w, "21", 20.6 + 11.9, true, 116.4 + 4.5));
    EXPECT_TRUE(at(w, mf("0.87"), 56.6 + 26.2, true, 116.4 + 4.5));
    EXPECT_TRUE(at(w, mf("25.27"), 115.9 + 25.7, true, 116.4));
    EXPECT_TRUE(at(w, mf("2.23"), 141.8 + 19.3, true, 116.4));
    EXPECT_TRUE(at(w, mf("27.50"), 161.9 + 36.8, true, 116.4));
    // The order's date, not today's.
    const TicketLayout form = BuildGreekProductReceipt(*data_, 5031, ctx);
    EXPECT_TRUE(form.textLines().contains(QLocale().toString(QDate(2026, 5, 3), QLocale::ShortFormat)));

    // Without a client the name and address stay empty.
    const std::vector<Word> anonymous = printed(BuildGreekProductReceipt(*data_, 5031, {0, kNow}));
    EXPECT_TRUE(find(anonymous, "Eleni").empty());
    EXPECT_TRUE(find(anonymous, "Odos").empty());
    EXPECT_TRUE(at(anonymous, "Water", 39.7, false, 66.7));
    EXPECT_TRUE(BuildGreekProductReceipt(*data_, 999, ctx).isEmpty());
}

// The table bill printed as PDF through the page printer: the lines with a price in their order,
// the 0.00 line left off, the total and the VAT summary over every line.
TEST_P(GreekReceiptsTest, TableBillPrintsAsPdfWithItsLinesAndVat) {
    execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (2, 'Terrace', 7)");
    const int table = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    const auto add = [&](const char* name, double qty, const char* total, const char* unit, double vat) {
        NewTableLine l;
        l.productName = QString::fromLatin1(name);
        l.amount = qty;
        l.priceInclVat = m(total);
        l.price = m(unit);
        l.vatPercent = vat;
        AddTableLine(*data_, table, l);
    };
    add("Soup", 2, "11.00", "5.50", 6);
    add("Bread", 1, "0.00", "0.00", 6);
    add("Wine", 1, "6.05", "6.05", 21);
    TicketPayState pay;
    TableBillInput in;
    in.tableName = QStringLiteral("Terrace");
    const TicketLayout bill = BuildTableCheck(*data_, ReadTableLines(*data_, table), in, pay, TicketContext{});
    const std::vector<Word> w = printed(bill);
    const auto soup = find(w, "Soup"), wine = find(w, "Wine");
    ASSERT_EQ(soup.size(), 1u);
    ASSERT_EQ(wine.size(), 1u);
    EXPECT_LT(soup[0].yMin, wine[0].yMin);
    EXPECT_TRUE(find(w, "Bread").empty());
    EXPECT_FALSE(find(w, mf("17.05")).empty());
    // The VAT summary: 6 % of 11.00 (10.38 net) and 21 % of 6.05 (5.00 net).
    EXPECT_FALSE(find(w, mf("10.38")).empty());
    EXPECT_FALSE(find(w, mf("5.00")).empty());
}

TEST_P(GreekReceiptsTest, ReservationTakesItsVatOutOfTheAmount) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, VatPercent) VALUES (3, 'Court', 21)");
    const std::vector<Word> w = printed(BuildGreekReservationReceipt(*data_, 3, mf("12.10"), 881, {kMember, kNow}));
    EXPECT_TRUE(at(w, "881", 140.2, false, 43.9));
    EXPECT_TRUE(at(w, "Court", 39.7, false, 66.7));
    EXPECT_TRUE(at(w, "1", 132.3 + 12.4, true, 66.7));
    EXPECT_TRUE(at(w, mf("10.00"), 115.9 + 25.7, true, 116.4));
    EXPECT_TRUE(at(w, mf("2.10"), 141.8 + 19.3, true, 116.4));
    EXPECT_TRUE(at(w, mf("12.10"), 161.9 + 36.8, true, 116.4));
    EXPECT_TRUE(at(w, "21", 20.6 + 11.9, true, 116.4));
    EXPECT_TRUE(at(w, mf("2.10"), 56.6 + 26.2, true, 116.4));
}

// A top-up has no VAT: the same amount excluding and including, no rate, no summary; it carries
// its booked payment's number, a membership its own number.
TEST_P(GreekReceiptsTest, TopUpHasNoVatAndMembershipAndTopUpCarryTheirOwnNumbers) {
    execSql(d(), "INSERT INTO BookedPayments (ID, AmountExclVat, AmountVAT, AmountInclVat) VALUES (612, 41.32, 8.68, 50)");
    const TicketLayout club = BuildGreekClubReceipt(*data_, mf("20.00"), true, 612, {kMember, kNow});
    const std::vector<Word> w = printed(club);
    EXPECT_TRUE(at(w, "612", 140.2, false, 43.9));
    EXPECT_TRUE(at(w, mf("20.00"), 115.9 + 25.7, true, 116.4));
    EXPECT_TRUE(at(w, mf("20.00"), 161.9 + 36.8, true, 116.4));
    EXPECT_EQ(find(w, mf("20.00")).size(), 4u);  // unit price, amount, excluding, including
    // The VAT percentages, the summary's rates and VAT, and the total VAT stay empty.
    for (const TicketField& f : club.fields)
        for (const double left : {187.9, 20.6, 56.6, 141.8})
            if (std::abs(f.leftMm - left) < 0.01) EXPECT_TRUE(f.lines.join(QString()).isEmpty()) << left;
    EXPECT_TRUE(club.textLines().contains(GetCaption(1486)));
    EXPECT_TRUE(BuildGreekClubReceipt(*data_, mf("20.00"), false, 612, {kMember, kNow}).textLines().contains(GetCaption(1487)));

    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, VATPercent) VALUES (4, 'Gold', 24)");
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID) VALUES (77, 4)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (5, 'Swim', 13)");
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID) VALUES (91, 5)");
    const std::vector<Word> ms = printed(BuildGreekInscriptionReceipt(*data_, true, 91, 77, mf("50.00"), 612, {kMember, kNow}));
    EXPECT_TRUE(at(ms, "77", 140.2, false, 43.9));
    EXPECT_TRUE(find(ms, "91").empty());
    EXPECT_TRUE(at(ms, "Gold", 39.7, false, 66.7));
    EXPECT_TRUE(at(ms, "24", 20.6 + 11.9, true, 116.4));
    EXPECT_TRUE(at(ms, mf("8.68"), 56.6 + 26.2, true, 116.4));
    EXPECT_TRUE(at(ms, mf("41.32"), 115.9 + 25.7, true, 116.4));
    const std::vector<Word> ins = printed(BuildGreekInscriptionReceipt(*data_, false, 91, 77, mf("50.00"), 612, {kMember, kNow}));
    EXPECT_TRUE(at(ins, "91", 140.2, false, 43.9));
    EXPECT_TRUE(at(ins, "Swim", 39.7, false, 66.7));
}

VELDESK_INSTANTIATE_ENGINES(GreekReceiptsTest);

}  // namespace
