#pragma once
// TrstActivePanel: the design canvas's window. It holds a DesignCanvas (core/canvas/
// design_canvas.h: the objects, the selection, the screen size, the editing or viewing mode and
// every rule of the mouse and the Delete key), hands it the mouse and keys, draws it, and turns
// its calls into signals. The floor-plan editor and the floor view, the label designer and the
// card designer put one on their forms.
//
// How a user works with it:
//   - objects, selection, screen size and mode through `canvas()`: `addObject()` and fill the
//     object it returns (`canvas().object(i)`), `beginInsertObject(otRectangle)` behind a shape
//     button, `setScreenWidth`/`setScreenHeight` (pixels; a designer in millimetres converts
//     first), `setDesign(false)` for a viewer; every change there repaints the window;
//   - the look of the window through the properties below (background `setColor`, border,
//     whether the default shapes are drawn);
//   - the meaning of each object drawn by `setPaintObject`: called for every object after its
//     default shape, with the painter, the object's index, its rectangle (left X1, width
//     X2 - X1), its fill colour and its shape; the painter is restored afterwards;
//   - the signals: a click in viewing mode (index -1 on empty canvas), a right click and a
//     double click on an object, an object inserted by the rubber band (give it its meaning
//     there), and the screen size told at a press or hover near the screen border.
// The Delete key on the selected object asks message 6701 (No by default) and deletes it on
// Yes; on a `Required` object it shows message 6700 and deletes nothing.
//
// Coordinates are the canvas's pixels; the window scrolls when it is smaller than the screen.
// A drag keeps the mouse (Qt's implicit grab) and the canvas holds the pointer inside the screen
// meanwhile, instead of confining the system's cursor.
#include "core/canvas/design_canvas.h"
#include "core/canvas/layout_units.h"

#include <QGraphicsView>
#include <functional>

class QGraphicsScene;

namespace vd {

constexpr int kCanvasRequiredObjectMessage = 6700;
constexpr int kCanvasDeleteObjectQuestion = 6701;

class TrstActivePanel : public QGraphicsView {
    Q_OBJECT
public:
    explicit TrstActivePanel(QWidget* parent = nullptr);

    DesignCanvas& canvas() { return canvas_; }
    const DesignCanvas& canvas() const { return canvas_; }

    // The background of the whole window (and the fill of the rubber band).
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& c);
    // The window's outline in borderColor(); off: in color(). In viewing mode the screen's
    // outline shows only with it.
    bool showBorder() const { return showBorder_; }
    void setShowBorder(bool on);
    // Draw each object's rectangle or ellipse before the paint handler (a plain switch; the next
    // repaint shows it).
    bool defaultObjectDrawing() const { return defaultObjectDrawing_; }
    void setDefaultObjectDrawing(bool on) { defaultObjectDrawing_ = on; }

    using PaintObjectHandler =
        std::function<void(QPainter& painter, int index, const QRect& rect, const QColor& color, std::uint8_t objType)>;
    void setPaintObject(PaintObjectHandler handler) { paintObject_ = std::move(handler); }

    // Everything the window shows, drawn onto any painter: the background over `client` (in
    // canvas pixels), the screen's outline, the objects in their order, the selection's handles
    // in editing mode, and the rubber band.
    void paintCanvas(QPainter& painter, const QRect& client);

signals:
    void itemClicked(int index, QPoint point);
    void itemContext(int index, QPoint point);
    void itemDblClicked(int index, QPoint point);
    void itemInserted(int index, QPoint point);
    void screenSizeShown(int index, int width, int height);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint canvasPoint(const QMouseEvent* event) const;
    void drawObject(QPainter& painter, int index, bool selected);
    void showCursor(CanvasCursor cursor);
    void canvasChanged();

    DesignCanvas canvas_;
    QGraphicsScene* scene_ = nullptr;
    QColor color_;
    QColor borderColor_ = Qt::black;
    bool showBorder_ = true;
    bool defaultObjectDrawing_ = true;
    PaintObjectHandler paintObject_;
};

// How the label and card designers draw an object's meaning over its default rectangle: with
// `crossed` its two diagonals (a barcode's or a photo's place), then its text in its font and
// colour on one line at its measured extent, on `ground`, centred vertically and placed by
// `align` (left and right one pixel in from the edge, centre truncated), clipped to the object.
void PaintDesignObject(QPainter& painter, const TrstPanelObject& object, bool crossed, LayoutAlign align, const QColor& ground);

}  // namespace vd
