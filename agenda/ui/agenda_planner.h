#pragma once
// The agenda's planner: day columns (positions) across, time slots of the agenda user's length
// down, a side bar with the hours on the left, a date (group) header and a weekday header over
// the columns. It shows the PlannerItems of a view (agenda/agenda_view.h) and tells its owner
// what the user does with them: a slot range chosen, an item selected, moved, resized or its text
// edited in place, a right click on empty slots or on an item. It writes nothing itself.
//
// Where things are on the screen (slot ↔ y, column ↔ x, the lanes of overlapping items, what a
// point hits) is worked out by the plain functions below, so that it is tested without a window.
#include "agenda/agenda_view.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;
class QPainter;
class QPlainTextEdit;
class QToolButton;

namespace vd {

// --- Geometry -------------------------------------------------------------------------------

struct PlannerGeometry {
    int sideBarWidth = 40;
    int groupHeaderHeight = 0;  // the date row over the weekdays (week views)
    int headerHeight = 32;      // the whole header area, group header included
    int slotHeight = 20;
    int width = 600;            // of the drawing area
    int scrollY = 0;            // how far the slots are scrolled up
    int columns = 1;
    int unitMinutes = 15;
    int firstSlot = 32;
    int lastSlot = 71;
    // The width of each position when they differ (narrow columns beside wide ones); empty, or
    // not one width per position: the positions share the width equally.
    std::vector<int> columnWidths;

    int slotCount() const { return lastSlot >= firstSlot ? lastSlot - firstSlot + 1 : 0; }
    int contentHeight() const { return slotCount() * slotHeight; }  // the slots, without the header
    // The equal share of a position (the widths the positions have without their own).
    int columnWidth() const;
    bool ownWidths() const { return columns > 0 && int(columnWidths.size()) == columns; }
    // Left edge of a column; the columns share the width right of the side bar (or take their
    // own widths), the last one takes what is left.
    int xOfColumn(int column) const;
    int rightOfColumn(int column) const;
    // The column under x; nothing over the side bar or right of the last column.
    std::optional<int> columnAt(int x) const;
    // Top of a slot (a shown slot number, firstSlot ... lastSlot + 1).
    int yOfSlot(int slot) const;
    // The slot under y; nothing over the header or below the last slot.
    std::optional<int> slotAt(int y) const;
    // The slot boundary nearest to y, kept within firstSlot ... lastSlot + 1 (resizing snaps to it).
    int boundaryNear(int y) const;
    // The y of a time of day, in proportion within its slot.
    int yOfTime(const QTime& time) const;
    // The time at which a slot begins; the end of the day (slot 24 h) is 23:59:59.999.
    QTime timeOfSlot(int slot) const;
    // The slot a time begins in (a time inside a slot belongs to it).
    int slotOfTime(const QTime& time) const;
};

// The geometry of a view for a drawing area of `width`.
PlannerGeometry PlannerGeometryOf(const AgendaTimeScale& scale, const AgendaView& view, int width);

// Overlapping items of one column share its width: each gets a lane of a group of lanes, the
// group being all items linked by overlaps. Background items take the whole column (lane 0 of 1).
struct PlannerLane {
    int lane = 0;
    int lanes = 1;
};
std::vector<PlannerLane> PlannerOverlapLanes(const std::vector<PlannerItem>& items);

// Where each item is drawn (an empty rectangle for an item outside the columns or the hours).
std::vector<QRect> PlannerItemRects(const PlannerGeometry& g, const std::vector<PlannerItem>& items);

enum class PlannerEdge { None, Top, Bottom };
struct PlannerHit {
    enum Kind { Nothing, Header, SideBar, Slot, Item } kind = Nothing;
    int column = -1;
    int slot = -1;
    int item = -1;  // Item: the index in the item list
    PlannerEdge edge = PlannerEdge::None;
};
constexpr int kPlannerEdgeGrip = 4;  // pixels at the top and bottom of an item that resize it

// What a point hits: the front-most item first (items later in the list are drawn over earlier
// ones; background items are behind the slots and never hit), else the slot under it.
PlannerHit PlannerHitTest(const PlannerGeometry& g, const std::vector<PlannerItem>& items, const std::vector<QRect>& rects,
                          const QPoint& point);

// The caption an item shows: "10:00-11:00" for a time caption, its caption text for a text one.
QString PlannerCaptionText(const PlannerItem& item);

// Draws the small mark of an item image (1 participants, 2 reservations, 5 staff elsewhere) in
// `box`; no mark for any other image.
void DrawPlannerImage(QPainter& painter, const QRect& box, int image);

// --- The widget -----------------------------------------------------------------------------

// A range of slots of one column.
struct PlannerSelection {
    int column = 0;
    int firstSlot = 0;
    int lastSlot = 0;
};

class TAgendaPlanner : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TAgendaPlanner(QWidget* parent = nullptr);

    // A view to show: its columns, headers and colours, the time scale. The items go.
    void setView(const AgendaView& view, const AgendaTimeScale& scale);
    void setItems(std::vector<PlannerItem> items);
    const std::vector<PlannerItem>& items() const { return items_; }
    const AgendaView& view() const { return view_; }
    const AgendaTimeScale& scale() const { return scale_; }
    PlannerGeometry geometry() const;
    // Each position's own width in pixels, one per position (anything else: equal widths). A new
    // view starts with equal widths again.
    void setColumnWidths(std::vector<int> widths);
    const std::vector<int>& columnWidths() const { return columnWidths_; }
    // Adds an item and returns its index.
    int addItem(const PlannerItem& item);
    void removeItem(int index);
    void updateItem(int index, const PlannerItem& item);
    void clearItems();

    // The selected item (-1: none).
    int selectedItem() const { return selected_; }
    void selectItem(int index);
    PlannerSelection selection() const;
    void setSelection(const PlannerSelection& s);

    // Where an item is on the screen now (viewport coordinates).
    QRect itemRect(int index) const;
    // The centre of a slot of a column (viewport coordinates), for tests and the menu key.
    QPoint slotCentre(int column, int slot) const;
    // In-place edit of the selected item's text (F2, a double click).
    void editSelectedItem();
    QPlainTextEdit* inplaceEditor() const { return editor_; }
    void endInplaceEdit(bool keep);

    // The header's background as a Windows colour value (a planner of the Departments page shows
    // so which one is active); -1: the standard grey.
    void setHeaderColor(int windowsColor);
    int headerColor() const { return headerColor_; }

    QToolButton* btPrev = nullptr;
    QToolButton* btNext = nullptr;

    // Which drags the planner takes (none while unset); it takes one only over an item that is
    // not read-only.
    std::function<bool(const QMimeData*)> acceptsDrop;
    // Whether a double click on an item edits its text in place (F2 always does).
    bool doubleClickEdits = true;
    // The item under a point that a drag of these data may be dropped on; -1 for none.
    int dropTargetAt(const QMimeData* data, const QPoint& pos) const;

signals:
    // An item became selected: its index, position and start at that moment.
    void itemSelected(int index, int position, const QTime& start);
    // Moved with the mouse to another column or time (the item already shows its new place).
    void itemMoved(int index, int position, const QTime& start, const QTime& end);
    // Resized from its top or bottom edge.
    void itemResized(int index, const QTime& start, const QTime& end);
    // The in-place editor closed with a changed text.
    void itemTextEdited(int index, const QString& text);
    // A right click (or the menu key) on an item, and on empty slots.
    void itemMenuRequested(int index, const QPoint& globalPos);
    void slotsMenuRequested(const PlannerSelection& range, const QPoint& globalPos);
    // Enter on an item, Enter on empty slots, Delete on an item.
    void itemActivated(int index);
    void slotsActivated(const PlannerSelection& range);
    void deleteRequested(int index);
    // A double click on an item (before the in-place edit that it starts when doubleClickEdits).
    void itemDoubleClicked(int index);
    void previousRequested();
    void nextRequested();
    // A drag that acceptsDrop took was dropped on the item.
    void itemDropped(int index, const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Slots, Move, ResizeTop, ResizeBottom };
    void relayout();
    void updateScrollBar();
    void placeButtons();
    void paintHeader(QPainter& p, const PlannerGeometry& g);
    void paintSideBar(QPainter& p, const PlannerGeometry& g);
    void paintItem(QPainter& p, int index, const QRect& r);
    void emitSelected();
    int itemAtCursor() const;  // the front-most item covering the keyboard cursor's slot
    void moveCursor(int dColumn, int dSlot, bool extend);
    void finishDrag(const QPoint& pos);
    QRect dragRect() const;  // where the dragged item would land

    AgendaView view_;
    AgendaTimeScale scale_;
    std::vector<PlannerItem> items_;
    std::vector<int> columnWidths_;  // empty: equal widths
    std::vector<QRect> rects_;
    int selected_ = -1;
    PlannerSelection sel_;
    int anchorSlot_ = 0;  // where a slot selection began
    int cursorSlot_ = 0;  // the end of it that the keys move
    Drag drag_ = Drag::None;
    QPoint pressPos_;
    bool dragStarted_ = false;
    int dragColumn_ = 0;
    QTime dragStart_, dragEnd_;
    QPlainTextEdit* editor_ = nullptr;
    int editing_ = -1;
    int headerColor_ = -1;
};

}  // namespace vd
