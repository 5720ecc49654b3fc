/*
 * Shows a canvas of rectangles and ellipses in a scrollable view and passes mouse and keyboard
 * input on to it. The canvas object holds the state and decides what a press, move or release
 * means; the panel converts positions to canvas pixels, paints the result and turns the canvas's
 * callbacks into Qt signals. Nothing is added to the graphics scene, which serves only for its
 * rectangle and scrolling: all painting happens in drawBackground. Each change reported by the
 * canvas therefore ends in canvasChanged, which adjusts the scene's size and repaints.
 */
#include "core/ui/active_panel.h"

#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace vd {

namespace {
// Room right of and below the screen, so that its border can be taken from outside too.
constexpr int kBorderRoom = 4;

// The pixels X1..X2-1, Y1..Y2-1 as QPainter's outlined rectangle (a 1-pixel pen draws one pixel
// past the rectangle's width).
QRect outlined(const CanvasRect& r) { return QRect(r.X1, r.Y1, r.width() - 1, r.height() - 1); }
}  // namespace

TrstActivePanel::TrstActivePanel(QWidget* parent) : QGraphicsView(parent), color_(defaultObjectColor()) {
    scene_ = new QGraphicsScene(this);
    setScene(scene_);
    // Top-left alignment keeps a canvas smaller than the window at the corner instead of centred,
    // so canvas pixel 0,0 stays there until the view scrolls.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    // The scene has no items whose changes could mark areas as dirty, so every update redraws the
    // whole viewport.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::Antialiasing, false);
    setFocusPolicy(Qt::StrongFocus);
    setDragMode(QGraphicsView::NoDrag);
    // Without tracking, Qt reports moves only while a button is down, and the pointer could not
    // change shape when merely passing over an object.
    viewport()->setMouseTracking(true);

    canvas_.changed = [this] { canvasChanged(); };
    canvas_.events.itemClicked = [this](int index, QPoint p) { emit itemClicked(index, p); };
    canvas_.events.itemContext = [this](int index, QPoint p) { emit itemContext(index, p); };
    canvas_.events.itemDblClicked = [this](int index, QPoint p) { emit itemDblClicked(index, p); };
    canvas_.events.itemInserted = [this](int index, QPoint p) { emit itemInserted(index, p); };
    canvas_.events.resizeScreen = [this](int index, int w, int h) { emit screenSizeShown(index, w, h); };

    resize(500, 300);
    canvasChanged();
}

void TrstActivePanel::setColor(const QColor& c) {
    color_ = c;
    viewport()->update();
}

void TrstActivePanel::setBorderColor(const QColor& c) {
    if (borderColor_ == c) return;
    borderColor_ = c;
    viewport()->update();
}

void TrstActivePanel::setShowBorder(bool on) {
    if (showBorder_ == on) return;
    showBorder_ = on;
    viewport()->update();
}

void TrstActivePanel::canvasChanged() {
    // Negative sizes count as 0. A 400 by 300 screen gives a scene of 404 by 304.
    const QRectF wanted(0, 0, std::max(canvas_.screenWidth(), 0) + kBorderRoom,
                        std::max(canvas_.screenHeight(), 0) + kBorderRoom);
    if (scene_->sceneRect() != wanted) {
        scene_->setSceneRect(wanted);
        setSceneRect(wanted);
    }
    // Needed even when the size is the same, since a moved or recoloured object also arrives here.
    viewport()->update();
}

void TrstActivePanel::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    viewport()->update();
}

// mapToScene adds the scroll offset: with the view scrolled 50 pixels right, a press at x 10 in
// the window is canvas x 60.
QPoint TrstActivePanel::canvasPoint(const QMouseEvent* event) const {
    return mapToScene(event->position().toPoint()).toPoint();
}

void TrstActivePanel::drawBackground(QPainter* painter, const QRectF&) {
    // The whole area the window can show, in canvas pixels: the scene and the viewport's extent.
    const QRect visible = mapToScene(viewport()->rect()).boundingRect().toAlignedRect();
    // Starts at 0,0 however far the view is scrolled, and reaches to whichever is larger, the
    // scene or the visible area. The + 1 is there because QRect::right() is the last pixel inside.
    const QRect client = QRect(0, 0, std::max(visible.right() + 1, int(sceneRect().width())),
                               std::max(visible.bottom() + 1, int(sceneRect().height())));
    paintCanvas(*painter, client);
}

// Paints from back to front: the ground, the screen's edge, the objects in the canvas's paint
// order, then the band of an object being inserted. The painter's state is saved and restored
// around it all.
void TrstActivePanel::paintCanvas(QPainter& painter, const QRect& client) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Without a border the outline takes the ground colour and so disappears into the fill.
    painter.setPen(showBorder_ ? borderColor_ : color_);
    painter.setBrush(color_);
    painter.drawRect(client.adjusted(0, 0, -1, -1));

    if (canvas_.design() || showBorder_) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, canvas_.screenWidth() - 1, canvas_.screenHeight() - 1));
    }

    for (int index : canvas_.paintOrder()) drawObject(painter, index, index == canvas_.itemIndex());

    if (canvas_.insertArmed() && canvas_.bandActive()) {
        CanvasRect band = canvas_.band();
        // The band is a copy, so its corners can be swapped for drawing while the canvas keeps the
        // real drag direction. A drag from x 80 back to x 30 is drawn from 30 with width 50.
        if (band.X1 > band.X2) std::swap(band.X1, band.X2);
        if (band.Y1 > band.Y2) std::swap(band.Y1, band.Y2);
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(color_);
        const QRect r(band.X1, band.Y1, band.width(), band.height());
        if (canvas_.insertShape() == otEllipse)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
    }
    painter.restore();
}

void TrstActivePanel::drawObject(QPainter& painter, int index, bool selected) {
    const TrstPanelObject* o = canvas_.object(index);
    if (!o) return;
    painter.setPen(QPen(o->ShowFrame ? o->FrameColor : o->Color, 0));
    painter.setBrush(o->Color);
    // Empty objects are skipped because outlined() takes 1 off each side and would get a negative
    // size. For X1 10 and X2 30 it passes width 19, and the pen covers pixels 10 to 29.
    if (defaultObjectDrawing_ && o->bounds().width() > 0 && o->bounds().height() > 0) {
        if (o->ObjType == otRectangle)
            painter.drawRect(outlined(o->bounds()));
        else if (o->ObjType == otEllipse)
            painter.drawEllipse(outlined(o->bounds()));
    }
    if (paintObject_) {
        // The hook may change pen, brush or font freely; saving and restoring keeps that from the
        // selection outline and from later objects.
        painter.save();
        paintObject_(painter, index, o->bounds().toQRect(), o->Color, o->ObjType);
        painter.restore();
    }
    // Drawn after the hook, so that the outline and handles stay visible on top of whatever it
    // painted.
    if (canvas_.design() && selected) {
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        // X2 and Y2 lie just outside the object, hence the - 1; the first corner is repeated
        // because a polyline does not close itself.
        const QPolygon outline({QPoint(o->X1, o->Y1), QPoint(o->X2 - 1, o->Y1), QPoint(o->X2 - 1, o->Y2 - 1),
                                QPoint(o->X1, o->Y2 - 1), QPoint(o->X1, o->Y1)});
        painter.drawPolyline(outline);
        for (const QRect& handle : canvas_.selectionHandles(index)) painter.fillRect(handle, Qt::black);
    }
}

void TrstActivePanel::showCursor(CanvasCursor cursor) {
    switch (cursor) {
    case CanvasCursor::Default: viewport()->unsetCursor(); return;
    case CanvasCursor::SizeNWSE: viewport()->setCursor(Qt::SizeFDiagCursor); return;
    case CanvasCursor::SizeNESW: viewport()->setCursor(Qt::SizeBDiagCursor); return;
    case CanvasCursor::SizeWE: viewport()->setCursor(Qt::SizeHorCursor); return;
    case CanvasCursor::SizeNS: viewport()->setCursor(Qt::SizeVerCursor); return;
    case CanvasCursor::SizeAll: viewport()->setCursor(Qt::SizeAllCursor); return;
    case CanvasCursor::HandPoint: viewport()->setCursor(Qt::PointingHandCursor); return;
    }
}

void TrstActivePanel::mousePressEvent(QMouseEvent* event) {
    // Takes the keyboard focus explicitly, so that the Delete key reaches keyPressEvent after a
    // click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) canvas_.leftPress(canvasPoint(event));
    event->accept();
}

void TrstActivePanel::mouseMoveEvent(QMouseEvent* event) {
    // Read before the canvas handles the move, so the pointer follows the state the move began in.
    const bool dragging = canvas_.dragging();
    const CanvasCursor cursor = canvas_.mouseMove(canvasPoint(event));
    if (!dragging) showCursor(cursor);  // a drag keeps the pointer it started with
    event->accept();
}

void TrstActivePanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = canvasPoint(event);
    if (event->button() == Qt::LeftButton) {
        canvas_.leftRelease(p);
        // Moves during a drag left the pointer alone, so it is set afresh for the place where the
        // button was let go.
        showCursor(canvas_.cursorAt(p));
    } else if (event->button() == Qt::RightButton) {
        canvas_.rightRelease(p);
    }
    event->accept();
}

void TrstActivePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press as well, then the double click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const QPoint p = canvasPoint(event);
        // Qt delivers the second press as this event and not as a mousePressEvent, so the canvas
        // has to be given the press here, before the double click.
        canvas_.leftPress(p);
        canvas_.doubleClick(p);
    }
    event->accept();
}

void TrstActivePanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        // The canvas decides what happens to the object; it is handed two ways to talk to the
        // user, a warning and a question that counts as agreed only on Yes.
        canvas_.deleteKey({[] {
                               MessageBoxPlan warning = planInfoMessage(kCanvasRequiredObjectMessage);
                               // Only the kind is replaced: the plan's show flag stays as decided,
                               // so the warning is left out while the check-in screen is open.
                               warning.kind = MessageBoxKind::Warning;
                               ShowMessagePlan(warning);
                           },
                           [] { return ConfirmDeleteMessage(kCanvasDeleteObjectQuestion) == mrYes; }});
    }
    // Every key goes on to the base class, Delete included, which keeps scrolling by keyboard
    // working.
    QGraphicsView::keyPressEvent(event);
}

void PaintDesignObject(QPainter& painter, const TrstPanelObject& o, bool crossed, LayoutAlign align, const QColor& ground) {
    const QRect r = o.bounds().toQRect();
    if (r.isEmpty()) return;
    painter.save();
    // Intersects with the clip already set, so neither the cross nor a text wider than the object
    // spills over its bounds.
    painter.setClipRect(r, Qt::IntersectClip);
    if (crossed) {
        painter.setPen(QPen(o.FrameColor, 0));
        painter.drawLine(o.X1, o.Y1, o.X2 - 1, o.Y2 - 1);
        painter.drawLine(o.X1, o.Y2 - 1, o.X2 - 1, o.Y1);
    }
    if (!o.Text.isEmpty()) {
        painter.setFont(o.Font);
        // Measured for the painter's own device, because font sizes in pixels can differ between a
        // screen and a printer.
        const QFontMetrics metrics(o.Font, painter.device());
        const int w = metrics.horizontalAdvance(o.Text);
        const int h = metrics.height();
        int x = o.X1 + 1;
        // With X1 10, X2 110 and a text 40 wide, left alignment starts at 11, centred at 40 and
        // right at 69. A centred text wider than the object starts left of it and is clipped at
        // both ends.
        if (align == LayoutAlign::Centre) x = int((o.X1 + o.X2) / 2.0 - w / 2.0);
        if (align == LayoutAlign::Right) x = o.X2 - 1 - w;
        const QRect box(x, int((o.Y1 + o.Y2) / 2.0 - h / 2.0), w, h);
        // Clears the area behind the text, so that the diagonal lines drawn before do not run
        // through the letters.
        painter.fillRect(box, ground);
        painter.setPen(o.FontColor);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, o.Text);
    }
    painter.restore();
}

}  // namespace vd
