#pragma once
// The design canvas without its window: a list of simple shapes (rectangles and ellipses with
// colours, a font and texts) on a logical screen, and every rule of selecting, moving, resizing,
// inserting with a rubber band, deleting and dragging the screen's border. The window
// (`TrstActivePanel`, core/ui/active_panel.h) feeds it mouse and key input and draws what it
// holds; the floor-plan editor and the floor view, the label designer and the card designer
// build on the window.
//
// The canvas knows nothing of what an object stands for. A user gives each object its meaning
// through `Key` (a table ID on a floor plan, an object kind on a label or card), `Text`,
// `ExtraText` and `Value`, draws that meaning in its paint handler, and reads the objects back
// when it saves them to its own tables. Moving, resizing and deleting fire no event.
//
// Coordinates are plain pixels of the window's client area, (0, 0) at its top-left corner. The
// logical screen runs from there `screenWidth()` pixels wide and `screenHeight()` high; the
// canvas does no scaling (a designer working in millimetres converts before it sets the size).
// An object covers X1..X2-1 and Y1..Y2-1: X2 and Y2 are exclusive.
//
// Interaction, in editing mode (`design()` true):
//   - a left press on an object selects it; on one of its edges (within 2 px) it resizes the
//     object by those edges, elsewhere it moves it; objects stay inside the screen, at least
//     8 x 8;
//   - after `beginInsertObject(shape)` a left press inside the screen starts a rubber band; its
//     release inserts one object of the band's rectangle (at least 8 x 8), selects it and calls
//     `events.itemInserted`, then insert mode is over;
//   - a left press on empty canvas clears the selection; with `resizeScreen()` a press within
//     2 px of the screen's right or bottom border drags that border;
//   - the Delete key on the selected object asks before it deletes it, and refuses a
//     `Required` one (`deleteKey`).
// In viewing mode a left press selects the object under it (or none) and its release calls
// `events.itemClicked` with that index, -1 for none. In both modes a double click and a right
// button release on an object call `events.itemDblClicked` / `events.itemContext`.
//
// While a move, resize, band or border drag is in progress the mouse point is held inside the
// screen (a border drag: at 0 or more), so that an object never lags behind a pointer that went
// outside and came back. Main (user-interface) thread only.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vd {

// The shapes an object is drawn as; another value of `ObjType` draws no default shape (the
// user's paint handler draws it all).
constexpr std::uint8_t otRectangle = 0;
constexpr std::uint8_t otEllipse = 1;

// The colours of a new object: the desktop's button face and window text of the program's
// classic look, fixed so that a design looks the same on every workstation.
QColor defaultObjectColor();       // button face, 240 240 240
QColor defaultObjectFrameColor();  // window text, black

// A rectangle as the objects keep it: X2 and Y2 exclusive.
struct CanvasRect {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    int width() const { return X2 - X1; }
    int height() const { return Y2 - Y1; }
    // The same pixels as a QRect (left X1, width X2 - X1).
    QRect toQRect() const { return QRect(X1, Y1, X2 - X1, Y2 - Y1); }
    bool operator==(const CanvasRect&) const = default;
};

// One object of the canvas. The canvas owns it; a pointer from `object()` stays valid until the
// object is deleted or the canvas cleared.
struct TrstPanelObject {
    int X1 = 0;  // top-left corner, inclusive
    int Y1 = 0;
    int X2 = 100;  // bottom-right corner, exclusive
    int Y2 = 100;
    QColor Color = defaultObjectColor();            // fill
    QColor FrameColor = defaultObjectFrameColor();  // outline when ShowFrame
    bool ShowFrame = true;                          // false: the outline is drawn in Color
    QFont Font;                                     // the text's font; the users apply it
    QColor FontColor = Qt::black;                   // the text's colour, part of the font
    QString Text;                                   // main text (a table number, a field caption)
    QString ExtraText;                              // second text, kept and copied with the object
    int Key = -1;                                   // what the object stands for (table ID, kind)
    std::uint8_t ObjType = otRectangle;             // otRectangle, otEllipse or a user's own
    bool Required = false;                          // the Delete key refuses to delete it
    int Value = 0;                                  // free integer (a label keeps its alignment)

    CanvasRect bounds() const { return {X1, Y1, X2, Y2}; }
    void setBounds(const CanvasRect& r);
    // Takes the template's bounds, colours, frame, shape, font with its colour, texts and key;
    // not `Required` and not `Value`.
    void copyFrom(const TrstPanelObject& source);
};

// Which edges of an object lie under a point (within 2 px each way; several may hold).
struct CanvasEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const CanvasEdges&) const = default;
};

// The pointer the window shows for what a press at a point would do.
enum class CanvasCursor { Default, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, HandPoint };

// The calls the canvas makes to its user; each may be left empty. Point is the mouse position
// as the window gave it. Index -1 stands for no object.
struct CanvasEvents {
    std::function<void(int index, QPoint point)> itemClicked;     // viewing mode, left release
    std::function<void(int index, QPoint point)> itemContext;     // right release on an object
    std::function<void(int index, QPoint point)> itemDblClicked;  // double click on an object
    std::function<void(int index, QPoint point)> itemInserted;    // a band ended as a new object
    // A press on empty canvas (index -1) or the pointer over it (the selected index), with
    // `resizeScreen()`: the current screen size, for a designer that shows it.
    std::function<void(int index, int width, int height)> resizeScreen;
};

// The two answers the Delete key needs: a warning that the object is required, and whether to
// delete the object (true: yes). The window asks them with message boxes by number.
struct DeleteQuestions {
    std::function<void()> warnRequired;
    std::function<bool()> confirmDelete;
};

class DesignCanvas {
public:
    DesignCanvas() = default;
    DesignCanvas(const DesignCanvas&) = delete;
    DesignCanvas& operator=(const DesignCanvas&) = delete;

    CanvasEvents events;
    // Called after every change that must be drawn again (the window repaints).
    std::function<void()> changed;

    // --- objects
    int objectCount() const { return int(objects_.size()); }
    // The object at index, or null outside 0..objectCount()-1.
    TrstPanelObject* object(int index);
    const TrstPanelObject* object(int index) const;
    // A new object (the values of TrstPanelObject) at the end, the template copied into it when
    // given (`copyFrom`); returns its index. The selection stays.
    int addObject(const TrstPanelObject* templ = nullptr);
    // Removes the object at index; later ones move down by one. The selection keeps its index
    // unless that is now past the end, where it becomes the last object. An index outside the
    // objects is a programming error: std::out_of_range, nothing deleted. Required objects are
    // deleted too (only the Delete key respects `Required`).
    void deleteObject(int index);
    // Removes every object (required ones too); no selection.
    void clearObjects();

    // The selected object, -1 for none.
    int itemIndex() const { return itemIndex_; }
    // Selects an object; an index outside the objects selects none.
    void setItemIndex(int index);

    // --- the logical screen
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // The value raised to the right (bottom) edge + 1 of the furthest object, so that the screen
    // always holds every object; with no objects any value is taken, 0 too.
    void setScreenWidth(int value);
    void setScreenHeight(int value);
    // The size that holds every object: the largest X2 + 1 and Y2 + 1 (0 without objects).
    QSize objectsExtent() const;

    // True: editing mode; false: viewing mode (presses only select, releases click).
    bool design() const { return design_; }
    void setDesign(bool on);
    // The user may drag the screen's right and bottom border in editing mode.
    bool resizeScreen() const { return resizeScreen_; }
    void setResizeScreen(bool on);

    // --- inserting
    // Arms one insertion of the shape (otRectangle, otEllipse): the next left press inside the
    // screen in editing mode starts the rubber band.
    void beginInsertObject(std::uint8_t shape);
    bool insertArmed() const { return insertArmed_; }
    std::uint8_t insertShape() const { return insertShape_; }
    bool bandActive() const { return bandActive_; }
    // The band as dragged (first corner at the press, second at the mouse; not normalised).
    CanvasRect band() const { return band_; }

    // --- tests at a point
    // The object hit at a point (its rectangle widened by 2 px each side, bounds included): the
    // selected object first, then from the last (topmost) to the first; -1 for none.
    int objectAt(QPoint p) const;
    // The edges of the object at index under the point; none for an index outside the objects.
    CanvasEdges edgesAt(int index, QPoint p) const;
    // The pointer for a press at the point, without a drag in progress.
    CanvasCursor cursorAt(QPoint p) const;

    // --- the 5 x 5 handles on the corners of a selected object, as QRects
    std::vector<QRect> selectionHandles(int index) const;
    // Objects in drawing order: every one by index except the selected, then the selected.
    std::vector<int> paintOrder() const;

    // --- input from the window
    // Left button press (or the press of a double click).
    void leftPress(QPoint p);
    // The mouse moved to p; returns the pointer to show (Default during a drag: the window keeps
    // the one it had).
    CanvasCursor mouseMove(QPoint p);
    // Left button release.
    void leftRelease(QPoint p);
    // Right button release; fires itemContext on an object. The selection stays.
    void rightRelease(QPoint p);
    // Double click; fires itemDblClicked on an object. The selection stays.
    void doubleClick(QPoint p);
    // The Delete key: nothing without a selection; a required object only warns; otherwise the
    // object is deleted when the question is answered yes. Returns whether it was deleted.
    bool deleteKey(const DeleteQuestions& ask);

    // A move, resize, band or border drag is in progress (the window holds the mouse meanwhile).
    bool dragging() const { return moving_ || resizing_ || dragRight_ || dragBottom_ || (insertArmed_ && bandActive_); }
    bool moving() const { return moving_; }
    bool resizing() const { return resizing_; }
    bool draggingRightBorder() const { return dragRight_; }
    bool draggingBottomBorder() const { return dragBottom_; }

private:
    void notify();
    QPoint heldInside(QPoint p) const;
    void screenBorderAt(QPoint p, bool& right, bool& bottom) const;

    std::vector<std::unique_ptr<TrstPanelObject>> objects_;
    int itemIndex_ = -1;
    int screenWidth_ = 500;
    int screenHeight_ = 300;
    bool design_ = true;
    bool resizeScreen_ = true;

    bool moving_ = false;
    bool resizing_ = false;
    bool dragRight_ = false;
    bool dragBottom_ = false;
    CanvasEdges grabbed_;
    QPoint last_;
    bool insertArmed_ = false;
    std::uint8_t insertShape_ = otRectangle;
    bool bandActive_ = false;
    CanvasRect band_;
};

}  // namespace vd
