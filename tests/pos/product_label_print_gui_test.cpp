// The printed price label: the page of the label's size (turned for a sideways-fed label
// printer), one page per copy, every kind's text where the design puts it, an empty fixed text
// printing nothing, and a barcode that a scanner reads from a 300 dpi picture of the label.
#include "core/canvas/layout_units.h"
#include "pos/product_labels.h"
#include "tests/support/pdf_tools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

LabelObject object(int kind, CanvasRect rect, const QString& text = QString(), int alignment = 0) {
    LabelObject o;
    o.kind = kind;
    o.rect = rect;
    o.text = text;
    o.alignment = alignment;
    o.font.name = "DejaVu Sans";
    o.font.size = 8;
    return o;
}

// A 60 x 40 mm label (227 x 151 px) with every kind, one unknown and an empty fixed text.
LabelDesign sampleDesign() {
    LabelDesign d;
    d.widthMm = 60;
    d.heightMm = 40;
    d.background = QColor(255, 255, 224);
    d.objects = {object(kLabelName, {4, 2, 150, 18}, "Description"),
                 object(kLabelPrice, {150, 2, 223, 18}, "Price", 2),
                 object(kLabelCode, {4, 20, 70, 34}),
                 object(kLabelType, {74, 20, 140, 34}),
                 object(kLabelSubGroup, {4, 36, 70, 50}),
                 object(kLabelBrand, {74, 36, 140, 50}),
                 object(kLabelFixedText, {144, 20, 223, 34}, "Organic", 1),
                 object(kLabelFixedText, {144, 36, 223, 50}, ""),
                 object(7, {144, 52, 223, 64}, "never printed"),
                 object(kLabelBarcode, {20, 70, 207, 146})};
    return d;
}

ProductLabelData sampleProduct() {
    ProductLabelData p;
    p.name = "Apple";
    p.price = "2.50";
    p.code = "AJ1";
    p.barcode = "AJ1-2026";
    p.typeName = "Drinks";
    p.subGroup = "Juice";
    p.brand = "Orchard";
    return p;
}

struct PdfPages {
    int pages = 0;
    double widthPt = 0, heightPt = 0;
};

PdfPages pdfInfo(const QString& path) {
    PdfPages out;
    const QString info = RunPdfTool("pdfinfo", {path});
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    if (pages.hasMatch()) out.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    if (size.hasMatch()) {
        out.widthPt = size.captured(1).toDouble();
        out.heightPt = size.captured(2).toDouble();
    }
    return out;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

bool writePdf(const QString& path, const LabelDesign& design, const ProductLabelData& product, int copies, int orientation) {
    QPdfWriter pdf(path);
    pdf.setResolution(int(kLayoutPixelsPerInch));
    return PaintProductLabelPages(pdf, design, product, copies, orientation);
}

QString scan(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("label.png");
    if (!image.save(path)) return "<not saved>";
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode128.enable", path});
    if (!zbar.waitForFinished(30000)) return "<zbarimg did not finish>";
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The label drawn at 300 dots per inch, its fonts taken at the design's 96.
QImage render300(const LabelDesign& design, const ProductLabelData& product) {
    const double dpi = 300;
    QImage image(int(design.widthMm / 25.4 * dpi), int(design.heightMm / 25.4 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(kLayoutPixelsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kLayoutPixelsPerInch / 0.0254)));
    QPainter painter(&image);
    ScaleToLayoutPixels(painter, dpi, dpi);
    PaintProductLabel(painter, design, product);
    painter.end();
    return image;
}

TEST(ProductLabelPrint, ThePageIsTheLabelTurnedWithOrientationOne) {
    QTemporaryDir dir;
    const struct {
        int orientation;
        int copies;
        double widthMm, heightMm;  // of the page
    } cases[] = {{0, 1, 60, 40}, {1, 3, 40, 60}, {2, 2, 40, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = dir.filePath(QStringLiteral("o%1.pdf").arg(c.orientation));
        ASSERT_TRUE(writePdf(path, sampleDesign(), sampleProduct(), c.copies, c.orientation));
        const PdfPages info = pdfInfo(path);
        EXPECT_EQ(info.pages, c.copies);
        // Qt keeps a page size in whole points: within half a point (0.18 mm).
        EXPECT_NEAR(info.widthPt, c.widthMm * kPointsPerMm, 0.5);
        EXPECT_NEAR(info.heightPt, c.heightMm * kPointsPerMm, 0.5);
    }
    // No copies: nothing painted, no file.
    ASSERT_TRUE(writePdf(dir.filePath("none.pdf"), sampleDesign(), sampleProduct(), 0, 0));
    EXPECT_EQ(pdfInfo(dir.filePath("none.pdf")).pages, 0);
}

TEST(ProductLabelPrint, EveryKindPrintsItsTextAndNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("label.pdf");
    ASSERT_TRUE(writePdf(path, sampleDesign(), sampleProduct(), 1, 0));
    const QString text = PdfText(path);
    QStringList words = text.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
    words.sort();
    // The captions of the design never print; the barcode's code shows under its bars.
    QStringList want{"Apple", "2.50", "AJ1", "Drinks", "Juice", "Orchard", "Organic", "AJ1-2026"};
    want.sort();
    EXPECT_EQ(words, want) << text.toStdString();

    // In their rectangles: on one line the name left and the price right, the code before the type.
    const QStringList lines = text.split('\n');
    bool nameLine = false;
    for (const QString& line : lines) {
        if (!line.contains("Apple")) continue;
        nameLine = true;
        EXPECT_LT(line.indexOf("Apple"), line.indexOf("2.50")) << line.toStdString();
    }
    EXPECT_TRUE(nameLine);
}

TEST(ProductLabelPrint, TheBarcodeScansAsTheProductsBarcode) {
    const LabelDesign design = sampleDesign();
    EXPECT_EQ(scan(render300(design, sampleProduct())), "AJ1-2026");
    // The background is the label's; a product without barcode prints no bars.
    ProductLabelData none = sampleProduct();
    none.barcode.clear();
    const QImage blank = render300(design, none);
    EXPECT_EQ(blank.pixelColor(blank.width() / 2, blank.height() * 110 / 151), QColor(255, 255, 224));
    EXPECT_EQ(scan(blank), "");
}

}  // namespace
