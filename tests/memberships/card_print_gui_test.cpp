// The member card drawn and printed: its picture against the committed golden one, its barcode
// scanned back from a 300 dpi picture, the photo in proportion or stretched and the background
// picture, the card printed to PDF and read back (text and page size) on both engines, and the
// Clients page's card key from the main window: 85 without a card printer, the preview with
// the staff member's card, printed from it, scanned as S123.
#include "memberships/card_print.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/design_layout_rows.h"
#include "core/db/table_rows.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "memberships/ui/card_print_ui.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// The three channels all differ, so a picture with red and blue swapped would not pass as this
// colour. The isCard check of the photo test repeats 200, 225 and 255 as plain numbers, so a
// change here has to be made there too.
const QColor kCardColor(200, 225, 255);

// Builds the row that describes the card itself, not an object on it. The row type gives the
// shared columns another meaning: width and height are millimetres, text holds the path of the
// background picture, and x1 is the stretch flag for the photo instead of a coordinate.
DesignLayoutRow cardRow(const QString& background = {}, bool stretch = false) {
    DesignLayoutRow r;
    r.type = kCardRowType;
    r.width = 86.5;
    r.height = 55.3;
    r.color = colorToWindows(kCardColor);
    r.text = background;
    r.x1 = stretch ? 1 : 0;
    return r;
}

// Builds one object from its two corners in design pixels. Bold follows from the kind and not from
// a parameter, so the full name is the one object in bold. Text matters here for the free text,
// the only object given any.
DesignLayoutRow object(int kind, int x1, int y1, int x2, int y2, int size = 9, const QString& text = {}) {
    DesignLayoutRow r;
    r.type = kind;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.text = text;
    r.fontName = QStringLiteral("DejaVu Sans");
    r.fontSize = size;
    r.fontColor = colorToWindows(Qt::black);
    r.bold = kind == kCardFullName;
    return r;
}

// The card of the tests: 327 x 209 design pixels.
std::vector<DesignLayoutRow> cardLayout(const QString& background = {}, bool stretch = false) {
    // The card row has to stay first, because the background test takes it out with
    // erase(begin()). Two tests also depend on coordinates below: the photo test reads pixels
    // inside and around the photo box, and the background test reads (320, 205), which is free of
    // objects because the photo ends at (317, 108) and the barcode at (307, 200).
    return {
        cardRow(background, stretch),
        object(kCardFreeText, 8, 4, 220, 24, 10, QStringLiteral("Sport Club")),
        object(kCardFullName, 8, 30, 220, 50, 11),
        object(kCardNumber, 8, 54, 120, 70),
        object(kCardInscriptionType, 8, 74, 220, 90),
        object(kCardEndDate, 8, 94, 220, 110),
        object(kCardClub, 120, 54, 220, 70),
        object(kCardPhoto, 237, 8, 317, 108),
        object(kCardBarcode, 20, 130, 307, 200),
    };
}

// Filled by hand so that the picture tests need no database. The name parts, the 123 and the
// status repeat the Members row that the PDF and card key tests insert, and barcodeText is what
// those tests expect from the prefix S followed by 123. Without an argument the photo path is
// empty.
MemberCardData staffCard(const QString& photo = {}) {
    MemberCardData c;
    c.number = 10;
    c.name = QStringLiteral("Ann");
    c.interjection = QStringLiteral("van");
    c.lastName = QStringLiteral("Berg");
    c.idMethod = QStringLiteral("123");
    c.status = 3;
    c.clubCode = QStringLiteral("4711");
    c.validInscription = true;
    c.inscriptionType = QStringLiteral("Fitness");
    c.startDate = QDate(2025, 1, 1);
    c.endDate = QDate(2025, 12, 31);
    c.barcodeText = QStringLiteral("S123");
    c.photoFile = photo;
    return c;
}

// Returns what the program printed, without the line end that would spoil an exact comparison with
// S123. A program that cannot start, runs over a minute or exits with an error gives a text such
// as "<zbarimg failed>", so the comparison in the test fails and names the tool.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Switches every symbology off and then Code 128 back on, so a barcode drawn in another one is not
// read. With --raw the output is the bare content, S123, without the name of the symbology before
// it.
QString scan(const QString& png) { return run(QStringLiteral("zbarimg"), {"--raw", "-q", "-Sdisable", "-Scode128.enable", png}); }

// The scanner reads files, so the picture goes through a PNG, which keeps each pixel as drawn. The
// directory is removed when dir goes out of scope, which is after scan has returned its text.
QString scanImage(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.png"));
    if (!image.save(path)) return QStringLiteral("<not saved>");
    return scan(path);
}

// The first page of a PDF at 300 dpi, scanned.
QString scanPdf(const QString& pdf) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile the picture is named page.png, without a page number, which is the name
    // scanned next. The result of this call is not looked at: if no picture was made, the scan of
    // the absent file returns its own failure text.
    run(QStringLiteral("pdftoppm"), {"-r", "300", "-png", "-singlefile", pdf, base});
    return scan(base + QStringLiteral(".png"));
}

// "245.197 x 156.756 pts" as millimetres.
QSizeF pdfPageMm(const QString& pdf) {
    const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s*([0-9.]+) x ([0-9.]+) pts")).match(info);
    // A default QSizeF is -1 by -1, so output without a page size fails the checks on width and
    // height instead of passing as some real size.
    if (!m.hasMatch()) return {};
    // A PDF point is 1/72 inch and an inch is 25.4 mm: 245.197 / 72 * 25.4 gives 86.5, and 156.756
    // / 72 * 25.4 gives 55.3, the size in cardRow.
    return QSizeF(m.captured(1).toDouble() / 72 * 25.4, m.captured(2).toDouble() / 72 * 25.4);
}

QImage solid(const QColor& color, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Puts the C locale in force for the length of a test, so that dates and numbers formatted with
// the default locale come out the same on any machine. The default locale belongs to the whole
// process, so TearDown sets it back to the system's for the tests that follow.
class LocaleC : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

class CardPicture : public LocaleC {};

// The share of pixels whose colour differs by more than a little in any channel.
double differingShare(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as wholly different. This also keeps the loop below from
    // reading pixels of b outside its bounds.
    if (a.size() != b.size()) return 1;
    qint64 differing = 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // One channel is enough to make a pixel differ, but the step has to be over 48 of 255.
            // An edge pixel of 200 against 240 still counts as equal, while text against the card
            // colour does not.
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 || std::abs(qBlue(p) - qBlue(q)) > 48)
                ++differing;
        }
    return double(differing) / double(x.width() * x.height());
}

// Run with VELDESK_UPDATE_GOLDEN=1 to write the picture the card gives now as the golden one
// (after a change of the design on purpose; look at it before committing).
TEST_F(CardPicture, MatchesTheGoldenCard) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("10.jpg"));
    // A portrait photo: dark blue above, orange below.
    QImage picture = solid(QColor(20, 40, 120), QSize(60, 80));
    // The two halves differ so that a photo drawn upside down would show. The 60 x 80 shape is
    // also narrower than the 80 x 100 box: kept in proportion it becomes 75 x 100 and leaves a
    // strip of card beside it.
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb(240, 140, 20));
    // A photo that is missing is no error for the drawing, which leaves its place empty. Stopping
    // here keeps a failed save from looking like a fault in the card, or from being written into
    // the golden picture.
    ASSERT_TRUE(picture.save(photo, "JPG", 95));
    const QImage card = RenderMemberCard(cardLayout(), staffCard(photo), 150);
    // 86.5 / 25.4 * 150 is 510.8 and 55.3 / 25.4 * 150 is 326.6, both rounded to whole pixels.
    EXPECT_EQ(card.size(), QSize(511, 327));  // 86.5 x 55.3 mm at 150 dpi

    // VELDESK_SOURCE_DIR has to be a string literal, since it is joined to the path at compile
    // time. The path leads into the source tree, so an update run changes the file that is
    // committed.
    const QString golden = QStringLiteral(VELDESK_SOURCE_DIR "/tests/memberships/golden/member_card.png");
    // After writing, the test goes on and compares the card with the file just written, so an
    // update run passes this comparison and says nothing about whether the new picture is right.
    if (qEnvironmentVariableIntValue("VELDESK_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(golden).path());
        ASSERT_TRUE(card.save(golden, "PNG"));
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // Font rasterisation may move a few edge pixels between machines; a moved or missing object
    // changes far more.
    EXPECT_LT(differingShare(card, expected), 0.005);
}

TEST_F(CardPicture, TheBarcodeScansAsTheStaffCode) {
    // At 300 dpi the barcode box of 287 design pixels is about 897 pixels wide (287 * 300 / 96),
    // which gives the scanner several pixels for each bar.
    const QImage card = RenderMemberCard(cardLayout(), staffCard(), 300);
    EXPECT_EQ(scanImage(card), "S123");
}

TEST_F(CardPicture, PhotoInProportionUnlessStretchedAndMissingLeavesThePlaceEmpty) {
    QTemporaryDir dir;
    // A wide red photo in the 80 x 100 photo box (237, 8 to 317, 108).
    const QString photo = dir.filePath(QStringLiteral("10.jpg"));
    // At 160 x 80 the photo is limited by the width of the box: halved it is 80 x 40, which leaves
    // 60 rows, 30 above and 30 below. That gives the rows 38 to 78 used below.
    ASSERT_TRUE(solid(Qt::red, QSize(160, 80)).save(photo, "JPG", 95));
    // JPEG does not keep colours exactly, so red is tested as a range. The card colour in the next
    // check gets a small margin for the same reason.
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto isCard = [](QRgb p) { return std::abs(qRed(p) - 200) < 8 && std::abs(qGreen(p) - 225) < 8 && std::abs(qBlue(p) - 255) < 8; };

    // In proportion: 80 x 40, centred: rows 38 to 78.
    QImage inProportion = RenderMemberCard(cardLayout(), staffCard(photo), 96);
    // At 96 dpi a design pixel is one picture pixel, so layout coordinates serve directly. Column
    // 277 is the middle of the box; row 58 is the middle of the photo, and rows 20 and 100 lie in
    // the box but above and below the photo.
    EXPECT_TRUE(isRed(inProportion.pixel(277, 58)));
    EXPECT_TRUE(isCard(inProportion.pixel(277, 20)));
    EXPECT_TRUE(isCard(inProportion.pixel(277, 100)));

    const QImage stretched = RenderMemberCard(cardLayout({}, true), staffCard(photo), 96);
    // The same two points that showed the card before are red now, so the photo fills the full
    // height of the box.
    EXPECT_TRUE(isRed(stretched.pixel(277, 20)));
    EXPECT_TRUE(isRed(stretched.pixel(277, 100)));

    // No 11.jpg was written, so the path leads nowhere. The card is still drawn, and the middle of
    // the box shows the card colour.
    const QImage missing = RenderMemberCard(cardLayout(), staffCard(dir.filePath(QStringLiteral("11.jpg"))), 96);
    EXPECT_TRUE(isCard(missing.pixel(277, 58)));
}

TEST_F(CardPicture, TheBackgroundPictureCoversTheCardWhenItsFileExists) {
    QTemporaryDir dir;
    const QString background = dir.filePath(QStringLiteral("back.png"));
    // The picture is 2 : 1 and the card is not. Fitted in proportion and centred, it would be 327
    // x 163 and end at row 186, so the pixel at row 205 shows that it covers the card to its edge.
    ASSERT_TRUE(solid(QColor(0, 160, 0), QSize(40, 20)).save(background));
    const QImage with = RenderMemberCard(cardLayout(background), staffCard(), 96);
    // PNG keeps the colour and one flat colour stays flat when scaled, so this comparison can be
    // exact.
    EXPECT_EQ(with.pixel(320, 205), qRgb(0, 160, 0));
    const QImage without = RenderMemberCard(cardLayout(dir.filePath(QStringLiteral("gone.png"))), staffCard(), 96);
    EXPECT_EQ(without.pixel(320, 205), kCardColor.rgb());
    // No card row: a white card of the default size.
    std::vector<DesignLayoutRow> rows = cardLayout();
    // Takes out the card row, which cardLayout puts first. With it go the size, the colour and the
    // background, and the checks below show what stands in for them.
    rows.erase(rows.begin());
    const QImage plain = RenderMemberCard(rows, staffCard(), 96);
    EXPECT_EQ(plain.size(), QSize(327, 209));
    EXPECT_EQ(plain.pixel(320, 205), qRgb(255, 255, 255));
}

// Prints from a database instead of from rows in memory, once for each engine. SetUp stores the
// same layout and the same member that the picture tests build by hand, so both ways lead to the
// same card.
class CardPdfTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a database there is nothing to fill, and the lines below would dereference a
        // null pointer. TearDown sets the locale back in either case.
        if (!data_) return;
        QLocale::setDefault(QLocale::c());
        insertRow(*data_, "Members",
                  {{"Number", 10}, {"Name", "Ann"}, {"Interjection", "van"}, {"LastName", "Berg"}, {"IDMethod", 123}, {"Status", 3}});
        ReplaceDesignLayout(*data_, vd::tbl::Cardlayout::TABLE, cardLayout());
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        DataTest::TearDown();
    }
};

TEST_P(CardPdfTest, ThePrintedCardIsOnePageOfTheCardsSizeWithItsTextAndCode) {
    WorkstationSettings settings;
    settings.CardPrinter = 0;
    // The prefix comes from the workstation and 123 from the member's IDMethod; together they make
    // the S123 that is scanned at the end.
    settings.staffbarcodePrefix = QStringLiteral("S");
    // Looks the member up by number and gives either a message number or the card's data. Message
    // 0 means that the card may be printed, so the test stops on anything else before using
    // check.card.
    const MemberCardCheck check = MemberCardFor(*data_, settings, 10);
    ASSERT_EQ(check.message, 0);
    // The orientation changes what the printer reports but not the page: both rounds expect 86.5 x
    // 55.3 mm. The printer and the file are new in each round, so nothing carries over from the
    // first to the second.
    for (const int orient : {0, 1}) {
        SCOPED_TRACE(orient);
        settings.Orientcard = orient;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(PrintMemberCardOn(printer, *data_, settings, check.card));
        EXPECT_EQ(printer.pageLayout().orientation(), orient == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Ann van Berg"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("123"))) << text.toStdString();
        // The \b after the 1 keeps a count such as 10 or 12 from matching.
        EXPECT_TRUE(RunPdfTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
        const QSizeF page = pdfPageMm(pdf);
        // The margin of 0.2 mm is a little over half a point, enough for rounding of the page size
        // but not for another card format.
        EXPECT_NEAR(page.width(), 86.5, 0.2);
        EXPECT_NEAR(page.height(), 55.3, 0.2);
        // Reads the bars themselves. The text check for 123 above does not prove them, since the
        // member's number is printed as text as well.
        EXPECT_EQ(scanPdf(pdf), "S123");
    }
}

// The TEST_P bodies run only through an instantiation, so without this line the test above would
// not run on any engine.
VELDESK_INSTANTIATE_ENGINES(CardPdfTest);

class CardKeyTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        QLocale::setDefault(QLocale::c());
        logIn(3);
        insertRow(*data_, "Members",
                  {{"Number", 10}, {"Name", "Ann"}, {"Interjection", "van"}, {"LastName", "Berg"}, {"IDMethod", 123}, {"Status", 3}});
        ReplaceDesignLayout(*data_, vd::tbl::Cardlayout::TABLE, cardLayout());
        ws().ModesVis3 = true;  // the club prints member cards
        ws().staffbarcodePrefix = QStringLiteral("S");
        ws().PreviewCards = true;
        // Message boxes are recorded by number in boxes_ instead of waiting for a user, so a test
        // can compare the whole list and also prove that none appeared.
        recordBoxes(boxes_);
    }
    void TearDown() override {
        DeskWindowTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    std::vector<int> boxes_;
};

TEST_F(CardKeyTest, WithoutACardPrinterTheKeySays85AndPrintsNothing) {
    TfrmMain& main = startMainWindow(10);
    // Set after the main window has started, because starting reads the workstation's settings and
    // would replace a value set before. Here -1 stands for no card printer, while 0 is already a
    // valid index.
    ws().CardPrinter = -1;
    bool previewed = false;
    // Registered before the command, since a modal dialog keeps runCommand from returning. If the
    // preview did open, it would be closed here and the test would fail on previewed rather than
    // hang.
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        previewed = true;
        preview.reject();
    });
    main.runCommand(QStringLiteral("sbPrint"));
    EXPECT_EQ(boxes_, std::vector<int>{kMsgNoCardPrinter});
    EXPECT_FALSE(previewed);
}

TEST_F(CardKeyTest, TheStaffMembersCardOpensInThePreviewAndPrintsFromIt) {
    TfrmMain& main = startMainWindow(10);
    // The program read the workstation's settings as it started.
    ws().CardPrinter = 0;
    ws().staffbarcodePrefix = QStringLiteral("S");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QString shown;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        shown = preview.objectName();
        // Nothing is printed until the user prints from the preview.
        EXPECT_FALSE(QFile::exists(pdf));
        // Turns the preview's own printer to a PDF file before print() is called, so the card
        // lands in a file that can be read back instead of on a device.
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget*>()->print();
        // Closes the preview, which lets runCommand return to the checks below. The PDF is already
        // complete at this point.
        preview.reject();
    });
    main.runCommand(QStringLiteral("sbPrint"));
    EXPECT_EQ(shown, "cardPreview");
    EXPECT_EQ(boxes_, std::vector<int>{});
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Ann van Berg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("123"))) << text.toStdString();
    EXPECT_EQ(scanPdf(pdf), "S123");
}

// Printing straight to the card printer, when the printer its index names is not on this
// system: the card opens in the preview rather than being lost.
TEST_F(CardKeyTest, ACardPrinterGoneFromTheSystemShowsThePreview) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has printers; the card would go to one";
    TfrmMain& main = startMainWindow(10);
    // On a system without printers no index can name one. PreviewCards is off as well, so the
    // preview seen below can come only from the fallback and not from the setting.
    ws().CardPrinter = 3;
    ws().PreviewCards = false;
    QString shown;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        shown = preview.objectName();
        preview.reject();
    });
    main.runCommand(QStringLiteral("sbPrint"));
    EXPECT_EQ(shown, "cardPreview");
    // The fallback is silent: unlike a workstation with no card printer set, it shows no message.
    EXPECT_EQ(boxes_, std::vector<int>{});
}

}  // namespace
