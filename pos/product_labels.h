#pragma once
// The shop's price label: the one write path of `labellayout`, the label design as the designer
// holds it, the product data one label prints, and the drawing of that label on any painter.
//
// One design serves the whole database: the label's size in millimetres and background colour
// (the row of kind 1), and the objects placed on it in canvas order, each of one kind (the
// product's barcode, name, price, code, type, sub group, brand, or a fixed text) with its
// rectangle in 96-per-inch logical pixels, fill colour, text, alignment and font. A row of any
// other kind is skipped when read and never printed. The design is replaced whole (one
// transaction under the design's claim), so an error leaves the stored design as it was.
//
// Printing draws the label once per copy, one page each, on a page of the label's size: with
// the workstation's `Orientation` 0 the page is the label (width x height); otherwise the page
// is `height` wide and `width` long and the label is turned a quarter turn onto it, as a label
// printer that feeds its labels sideways takes them.
#include "core/canvas/design_canvas.h"
#include "core/canvas/layout_units.h"

#include <QColor>
#include <QPageLayout>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace vd {

class TData;

// `Type` of the label's own row and of each object kind.
inline constexpr int kLabelRowKind = 1;
inline constexpr int kLabelBarcode = 2;
inline constexpr int kLabelName = 3;
inline constexpr int kLabelPrice = 4;
inline constexpr int kLabelCode = 5;
inline constexpr int kLabelType = 6;
inline constexpr int kLabelSubGroup = 8;
inline constexpr int kLabelBrand = 9;
inline constexpr int kLabelFixedText = 10;

// A new design: 86.5 x 55.3 mm on white.
inline constexpr double kNewLabelWidthMm = 86.5;
inline constexpr double kNewLabelHeightMm = 55.3;

// The object kinds a label holds, in the order of the designer's buttons.
const std::vector<int>& LabelObjectKinds();
bool IsLabelObjectKind(int kind);
// The caption of a kind (the designer's button and the text of a new object); 0 for a kind a
// label does not hold.
int LabelKindCaption(int kind);

struct LabelObject {
    int kind = 0;
    CanvasRect rect;          // logical pixels, X2 and Y2 exclusive
    QColor color = Qt::white; // fill in the designer
    QString text;             // a fixed text's text; the kind's caption for the others
    int alignment = 0;        // 0 left, 1 centre, 2 right; a barcode has none
    LayoutFont font;
    bool loaded = false;      // read from the stored design (the canvas's Delete key keeps it)
};

struct LabelDesign {
    double widthMm = kNewLabelWidthMm;
    double heightMm = kNewLabelHeightMm;
    QColor background = Qt::white;
    std::vector<LabelObject> objects;  // canvas order

    // The designer's logical screen: the size in 96-per-inch pixels.
    int screenWidth() const { return LayoutMmToPixels(widthMm); }
    int screenHeight() const { return LayoutMmToPixels(heightMm); }
};

// The stored design; a new design when nothing is stored. A barcode object shows caption 61
// whatever its row holds. A database error throws DbError: the caller shows it and never saves
// what it read so far.
LabelDesign ReadLabelDesign(const TData& data);
// Replaces the stored design: the label's row first, then one row per object in order.
// Objects of a kind a label does not hold are not stored. DbError on an error, the old design
// kept.
void SaveLabelDesign(TData& data, const LabelDesign& design);

// What one product's label prints. The price is the price including VAT written as money, empty
// for an open price; a missing type, sub group or brand gives an empty name.
struct ProductLabelData {
    QString name;
    QString price;
    QString code;
    QString barcode;
    QString typeName;
    QString subGroup;
    QString brand;
};
// The product's label data, read in one statement; none when the product does not exist.
// DbError on a database error.
std::optional<ProductLabelData> ReadProductLabelData(const TData& data, int productId);

// The text an object prints for the product (a barcode's is the code it encodes).
QString LabelObjectText(const LabelObject& object, const ProductLabelData& product);

// The number of labels a typed count asks for: an empty text or one that is no whole number
// gives 1; 0 or less gives none.
int LabelCopies(const QString& count);

// The page of one label for the workstation's `Orientation` (see above), in millimetres, no
// margins, portrait.
QPageLayout ProductLabelPageLayout(const LabelDesign& design, int orientation);

// Draws one label in logical pixels with its top-left corner at the painter's origin: the
// background, each text object in its box by its alignment (no fill: the printed texts are
// transparent), each barcode with its code under it. An empty text prints nothing; a product
// without a barcode prints no bars. Scale the painter with ScaleToLayoutPixels for a device of
// another resolution than 96 per inch; the fonts keep their points on any (LayoutFontOn).
void PaintProductLabel(QPainter& painter, const LabelDesign& design, const ProductLabelData& product);

// Prints `copies` labels on `device`, one page each, in one job: sets the page, then draws each
// label (turned onto the page with an `orientation` other than 0), scaled to the device's
// resolution. False when the device could not be painted on; nothing is printed for `copies` 0
// or less.
bool PaintProductLabelPages(QPagedPaintDevice& device, const LabelDesign& design, const ProductLabelData& product, int copies,
                            int orientation);

}  // namespace vd
