// Code 128 through libzint, drawn on a 300 dpi picture and read back by a scanner program
// (zbarimg): what the labels and cards print must scan as the text they were given.
#include "core/canvas/barcode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace vd {
namespace {

QString Scan(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    if (!image.save(path)) return "<not saved>";
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode128.enable", path});
    if (!zbar.waitForFinished(30000)) return "<zbarimg did not finish>";
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QImage Draw(const BarcodeBars& bars, const QSizeF& mm, bool withText) {
    const double dpi = 300;
    const QSize px(int(mm.width() / 25.4 * dpi) + 120, int(mm.height() / 25.4 * dpi) + 120);
    QImage image(px, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    QPainter painter(&image);
    LayoutFont font;
    font.name = "DejaVu Sans";
    font.size = 8;
    PaintBarcode(painter, QRectF(60, 60, px.width() - 120, px.height() - 120), bars,
                 withText ? std::optional<LayoutFont>(font) : std::nullopt);
    painter.end();
    return image;
}

TEST(Code128, ScansAsTheTextItWasGiven) {
    // Lower case needs code set B, a long digit run set C, a staff prefix before digits a
    // change of set: libzint picks them, the scanner must read the text unchanged.
    const struct {
        const char* text;
        bool withText;
    } cases[] = {{"S123", true}, {"123456789012", false}, {"abcXYZ-09 x", true}, {"0012", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bars = EncodeCode128(QString::fromUtf8(c.text));
        ASSERT_TRUE(bars.has_value());
        EXPECT_EQ(bars->text, QString::fromUtf8(c.text));
        EXPECT_GT(bars->modules, 0);
        EXPECT_EQ(Scan(Draw(*bars, QSizeF(60, 15), c.withText)), QString::fromUtf8(c.text));
    }
}

TEST(Code128, RefusesWhatItCannotEncode) {
    EXPECT_FALSE(EncodeCode128("").has_value());
    EXPECT_FALSE(EncodeCode128(QString::fromUtf8("\xe2\x82\xac" "5")).has_value());  // the euro sign is no ISO 8859-1
}

}  // namespace
}  // namespace vd
