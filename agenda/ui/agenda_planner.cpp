/*
 * Draws a day or several days as columns of time slots with items laid over them, and turns mouse,
 * keys and drops into signals. Free functions do the arithmetic: a geometry maps pixels to
 * columns, slots and times, items get lanes and then rectangles, and a hit test reads those
 * rectangles back. The widget keeps items and rectangles in parallel lists, so a change to the
 * items, the widths, the size or the scroll position goes through relayout() before the next paint
 * or hit test. Item numbers are positions in that list, and a receiver of a signal may replace the
 * list, so the selection is checked again after such a signal. Times count as minutes and slots
 * from midnight, which makes slot times unit the minute of the day.
 */
#include "agenda/ui/agenda_planner.h"

#include "core/frame/windows_colors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace vd {

namespace {

// Also stands for the end of the day, 24:00, which a QTime cannot hold.
constexpr int kMinutesPerDay = 24 * 60;
// Below this height in pixels the slots are not squeezed further; the view scrolls instead.
constexpr int kMinSlotHeight = 20;
constexpr int kCaptionHeight = 16;
constexpr int kTrackWidth = 4;
constexpr int kImageSize = 12;

// Whole minutes since midnight, seconds cut off: 09:10:59 gives 550. An invalid time counts as
// midnight, so callers that must tell the two apart test isValid() themselves.
int minutesOf(const QTime& t) {
    if (!t.isValid()) return 0;
    // The end of the day (23:59:59.999) counts as 24:00.
    const int ms = t.msecsSinceStartOfDay();
    return ms >= kMinutesPerDay * 60000 - 1 ? kMinutesPerDay : ms / 60000;
}

// The way back from minutesOf(): 1440 becomes 23:59:59.999, which minutesOf() reads as 1440 again.
// Without the first test addSecs() would wrap 24:00 round to 00:00, and an item lasting until
// midnight would end before it starts. Negative minutes become midnight.
QTime timeOfMinutes(int minutes) {
    if (minutes >= kMinutesPerDay) return QTime(23, 59, 59, 999);
    return QTime(0, 0).addSecs(std::max(0, minutes) * 60);
}

// The span an item takes for its layout: at least a minute, so that an empty one still shows.
std::pair<int, int> spanOf(const PlannerItem& it) {
    // An item from 09:00 to 09:00, or one whose end lies before its start, gives {540, 541}.
    const int s = minutesOf(it.start);
    return {s, std::max(s + 1, minutesOf(it.end))};
}

}  // namespace

// --- Geometry -------------------------------------------------------------------------------

int PlannerGeometry::columnWidth() const { return std::max(1, (width - sideBarWidth) / std::max(1, columns)); }

// With a list of own widths the left edge is the sum of the columns before it, each counted as at
// least one pixel; otherwise the columns are equally wide.
int PlannerGeometry::xOfColumn(int column) const {
    if (!ownWidths()) return sideBarWidth + column * columnWidth();
    int x = sideBarWidth;
    for (int c = 0; c < std::min(column, columns); ++c) x += std::max(1, columnWidths[size_t(c)]);
    return x;
}

// The last column runs to the full width and so takes the pixels that the division leaves over.
// With a side bar of 40, a width of 542 and five columns, each gets 100 and the last one 102.
int PlannerGeometry::rightOfColumn(int column) const { return column >= columns - 1 ? width : xOfColumn(column + 1); }

// Nothing over the side bar, beyond the right edge or without columns.
std::optional<int> PlannerGeometry::columnAt(int x) const {
    if (x < sideBarWidth || x >= width || columns < 1) return std::nullopt;
    if (ownWidths()) {
        // Compares with the left edge of the next column; what is past the last such edge belongs
        // to the last column, as in rightOfColumn().
        for (int c = 0; c < columns - 1; ++c)
            if (x < xOfColumn(c + 1)) return c;
        return columns - 1;
    }
    // The remainder pixels would give a column too many: at x 541 in a width of 542 with five
    // columns of 100 after a side bar of 40, 501 / 100 is 5, brought back to 4.
    return std::min((x - sideBarWidth) / columnWidth(), columns - 1);
}

// May lie above the header or below the viewport when scrolled; the painting covers what falls
// under the header.
int PlannerGeometry::yOfSlot(int slot) const { return headerHeight + (slot - firstSlot) * slotHeight - scrollY; }

// The slot that contains the height, rounded down. The header test comes first, so the sum that is
// divided does not go negative.
std::optional<int> PlannerGeometry::slotAt(int y) const {
    if (y < headerHeight || slotHeight < 1) return std::nullopt;
    const int slot = firstSlot + (y - headerHeight + scrollY) / slotHeight;
    if (slot > lastSlot) return std::nullopt;
    return slot;
}

int PlannerGeometry::boundaryNear(int y) const {
    const double f = double(y - headerHeight + scrollY) / std::max(1, slotHeight);
    return std::clamp(firstSlot + int(std::lround(f)), firstSlot, lastSlot + 1);
}

// Places a time within its slot too: 09:10 with units of 30 is slot 18.33, and with first slot 16
// and 30 pixels a slot that is 70 pixels below the header. Times outside the scale are not clamped
// and land above or below the shown slots.
int PlannerGeometry::yOfTime(const QTime& time) const {
    const double slot = double(minutesOf(time)) / std::max(1, unitMinutes);
    return headerHeight + int(std::lround((slot - firstSlot) * slotHeight)) - scrollY;
}

QTime PlannerGeometry::timeOfSlot(int slot) const { return timeOfMinutes(slot * unitMinutes); }

// Rounded down, so 09:10 with units of 30 gives slot 18, the one from 09:00. The result is not
// limited to the slots shown; callers clamp it.
int PlannerGeometry::slotOfTime(const QTime& time) const { return minutesOf(time) / std::max(1, unitMinutes); }

// Fills in what follows from the view and the scale. Slot height, scroll position and own column
// widths depend on the widget and are added by TAgendaPlanner::geometry().
PlannerGeometry PlannerGeometryOf(const AgendaTimeScale& scale, const AgendaView& view, int width) {
    PlannerGeometry g;
    g.width = width;
    g.columns = std::max(1, view.days());
    const bool week = view.mode == AgendaViewMode::FiveDays || view.mode == AgendaViewMode::SevenDays;
    // The five and seven day views have two header rows, a group header of 20 pixels above the
    // column header; the other views have one row.
    g.groupHeaderHeight = week ? 20 : 0;
    g.headerHeight = week ? 40 : 32;
    g.unitMinutes = scale.unitMinutes;
    g.firstSlot = scale.firstSlot;
    g.lastSlot = scale.lastSlot;
    return g;
}

// Divides overlapping items of a column over lanes side by side. Items linked by overlaps form a
// group, and all of a group share its lane count, so their widths match. With 09:00-10:00,
// 09:30-11:00 and 10:00-10:30, the first takes lane 0, the second lane 1, and the third takes lane
// 0 again because it is free at 10:00; all three get two lanes. Background items are left out.
std::vector<PlannerLane> PlannerOverlapLanes(const std::vector<PlannerItem>& items) {
    std::vector<PlannerLane> lanes(items.size());
    std::vector<int> order;
    for (int i = 0; i < int(items.size()); ++i)
        if (!items[i].background) order.push_back(i);
    // By column, then by start, as the loop below needs to see a group in one run. The stable sort
    // keeps items with equal starts in list order, so their lanes do not swap between layouts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (items[a].position != items[b].position) return items[a].position < items[b].position;
        return spanOf(items[a]).first < spanOf(items[b]).first;
    });
    std::vector<int> group;      // the items linked by overlaps so far
    std::vector<int> laneEnds;   // where each lane of the group is free again
    int groupEnd = -1, column = -1;
    // The lane count is known only when the group is complete, so it is written to the members
    // afterwards.
    const auto closeGroup = [&] {
        for (int i : group) lanes[i].lanes = int(laneEnds.size());
        group.clear();
        laneEnds.clear();
    };
    for (int i : order) {
        const auto [s, e] = spanOf(items[i]);
        // A start at or after the latest end so far, or another column, begins a new group.
        // Touching items do not overlap: after a group ending at 11:00, an item from 11:00 gets
        // the full width.
        if (items[i].position != column || s >= groupEnd) {
            closeGroup();
            column = items[i].position;
            groupEnd = -1;
        }
        // The first lane that is free at this start; a new one opens only when every lane is still
        // taken.
        int lane = 0;
        while (lane < int(laneEnds.size()) && laneEnds[lane] > s) ++lane;
        if (lane == int(laneEnds.size())) laneEnds.push_back(e);
        else laneEnds[lane] = e;
        lanes[i].lane = lane;
        group.push_back(i);
        // The latest end, not that of the last item: a long early item keeps the group open for
        // short ones that follow.
        groupEnd = std::max(groupEnd, e);
    }
    // The last group has no item after it to close it.
    closeGroup();
    return lanes;
}

// One rectangle per item, under the same index. An item outside the columns or without a valid
// start keeps an empty rectangle, which painting and hit testing pass over.
std::vector<QRect> PlannerItemRects(const PlannerGeometry& g, const std::vector<PlannerItem>& items) {
    const std::vector<PlannerLane> lanes = PlannerOverlapLanes(items);
    std::vector<QRect> rects(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const PlannerItem& it = items[i];
        if (it.position < 0 || it.position >= g.columns || !it.start.isValid()) continue;
        const int left = g.xOfColumn(it.position), right = g.rightOfColumn(it.position);
        const int top = g.yOfTime(it.start);
        // At least four pixels high, so that a very short item can still be seen and clicked. An
        // item without a valid end is drawn from its start at that least height.
        const int bottom = std::max(top + 4, g.yOfTime(it.end.isValid() ? it.end : it.start));
        // Background items take the full width of the column and no lane.
        if (it.background) {
            rects[i] = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
            continue;
        }
        const int width = right - left - 1;  // a pixel of the column stays free for the next one's line
        const int n = std::max(1, lanes[i].lanes);
        // Multiplying before dividing spreads the rounding over the lanes. With left 40, a width
        // of 100 and three lanes, the lanes start at 41, 74 and 107; the right edge stays two
        // pixels short of the next start, which leaves a one pixel gap between neighbours.
        const int x0 = left + 1 + width * lanes[i].lane / n;
        const int x1 = left + 1 + width * (lanes[i].lane + 1) / n;
        rects[i] = QRect(QPoint(x0, top), QPoint(x1 - 2, bottom - 1));
    }
    return rects;
}

// Tells what lies under a point of the viewport. Needs rectangles made from the same items and
// geometry. Header and side bar are tested before the items, because scrolled items reach under
// the header and are painted over there.
PlannerHit PlannerHitTest(const PlannerGeometry& g, const std::vector<PlannerItem>& items, const std::vector<QRect>& rects,
                          const QPoint& point) {
    PlannerHit hit;
    if (const std::optional<int> c = g.columnAt(point.x())) hit.column = *c;
    if (const std::optional<int> s = g.slotAt(point.y())) hit.slot = *s;
    if (point.y() < g.headerHeight) {
        hit.kind = PlannerHit::Header;
        return hit;
    }
    if (point.x() < g.sideBarWidth) {
        hit.kind = hit.slot >= 0 ? PlannerHit::SideBar : PlannerHit::Nothing;
        return hit;
    }
    // From the last item to the first, since later items are painted over earlier ones. Background
    // items are passed over, so a click on them falls through to the slot.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (i >= int(rects.size()) || items[i].background || rects[i].isEmpty() || !rects[i].contains(point)) continue;
        hit.kind = PlannerHit::Item;
        hit.item = i;
        // The top edge is tested first, so on an item too low for both grips the top one wins.
        if (point.y() - rects[i].top() < kPlannerEdgeGrip) hit.edge = PlannerEdge::Top;
        else if (rects[i].bottom() - point.y() < kPlannerEdgeGrip) hit.edge = PlannerEdge::Bottom;
        return hit;
    }
    hit.kind = hit.column >= 0 && hit.slot >= 0 ? PlannerHit::Slot : PlannerHit::Nothing;
    return hit;
}

QString PlannerCaptionText(const PlannerItem& item) {
    switch (item.captionType) {
    case PlannerCaption::None: return QString();
    case PlannerCaption::Text: return item.captionText;
    case PlannerCaption::Time: {
        const QString f = QStringLiteral("HH:mm");
        // An item that lasts until midnight shows 23:59 as its end, because its end time is
        // 23:59:59.999.
        return item.start.toString(f) + QLatin1Char('-') + item.end.toString(f);
    }
    }
    return QString();
}

void DrawPlannerImage(QPainter& p, const QRect& box, int image) {
    // Other image numbers draw nothing and leave the painter as it was.
    if (image != kImageParticipants && image != kImageReservations && image != kImageStaffElsewhere) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the one pixel outline falls on whole pixels and stays inside
    // the box.
    const QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    // A person: a head over shoulders.
    const auto person = [&p](const QRectF& in, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const double w = in.width();
        p.drawEllipse(QRectF(in.left() + w * 0.3, in.top(), w * 0.4, in.height() * 0.42));
        QPainterPath body;
        body.moveTo(in.left(), in.bottom());
        body.cubicTo(in.left(), in.top() + in.height() * 0.45, in.right(), in.top() + in.height() * 0.45, in.right(), in.bottom());
        body.closeSubpath();
        p.drawPath(body);
    };
    switch (image) {
    case kImageParticipants:  // the item has participants
        person(r, QColor(0x1f, 0x5f, 0xc8));
        break;
    case kImageReservations: {  // bookable: a green square with a tick
        p.setPen(QPen(QColor(0x1b, 0x7a, 0x2e), 1));
        p.setBrush(QColor(0xd8, 0xf5, 0xdc));
        p.drawRect(r);
        p.setPen(QPen(QColor(0x1b, 0x7a, 0x2e), 2));
        p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55),
                                  QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78),
                                  QPointF(r.left() + r.width() * 0.82, r.top() + r.height() * 0.25)}));
        break;
    }
    case kImageStaffElsewhere:  // taking part in a colleague's item: two persons, orange
        // The person behind is drawn first, so that the front one covers part of it.
        person(QRectF(r.left() + r.width() * 0.35, r.top(), r.width() * 0.65, r.height() * 0.8), QColor(0xc0, 0x6a, 0x00));
        person(QRectF(r.left(), r.top() + r.height() * 0.2, r.width() * 0.65, r.height() * 0.8), QColor(0xf0, 0x90, 0x10));
        break;
    default: break;
    }
    p.restore();
}

// --- The widget -----------------------------------------------------------------------------

TAgendaPlanner::TAgendaPlanner(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("Planner"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves without a pressed button are needed too, to change the cursor over the edge of an
    // item.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setMinimumSize(240, 200);
    // The buttons are children of the viewport and lie over the painted header; scrolling repaints
    // the slots and does not move them.
    btPrev = new QToolButton(viewport());
    btPrev->setObjectName(QStringLiteral("btPlannerPrev"));
    btPrev->setArrowType(Qt::LeftArrow);
    btPrev->setAutoRaise(true);
    btNext = new QToolButton(viewport());
    btNext->setObjectName(QStringLiteral("btPlannerNext"));
    btNext->setArrowType(Qt::RightArrow);
    btNext->setAutoRaise(true);
    connect(btPrev, &QToolButton::clicked, this, &TAgendaPlanner::previousRequested);
    connect(btNext, &QToolButton::clicked, this, &TAgendaPlanner::nextRequested);
    sel_ = {0, scale_.firstSlot, scale_.firstSlot};
    anchorSlot_ = cursorSlot_ = scale_.firstSlot;
    placeButtons();
}

// Built anew at each call from the current size and scroll position, so it should be fetched again
// after anything that may change them.
PlannerGeometry TAgendaPlanner::geometry() const {
    PlannerGeometry g = PlannerGeometryOf(scale_, view_, viewport()->width());
    // The slots share the height under the header: 608 pixels over 20 slots gives 30 each, with 8
    // left at the bottom. With 40 slots it would be 15, so the least height of 20 holds and the
    // scroll bar is needed.
    if (g.slotCount() > 0) g.slotHeight = std::max(kMinSlotHeight, (viewport()->height() - g.headerHeight) / g.slotCount());
    g.scrollY = verticalScrollBar()->value();
    g.columnWidths = columnWidths_;
    return g;
}

// Belongs after setView(), which clears the widths again.
void TAgendaPlanner::setColumnWidths(std::vector<int> widths) {
    columnWidths_ = std::move(widths);
    relayout();
}

// Takes another view and scale and empties the planner; the items for it are to be set afterwards.
// The chosen slots stay when they still fit, so a reload of the same view keeps them. An edit in
// progress is dropped without being saved.
void TAgendaPlanner::setView(const AgendaView& view, const AgendaTimeScale& scale) {
    endInplaceEdit(false);
    // Slots of another length are other times: the choice starts again at the first one.
    const bool otherSlots = scale.unitMinutes != scale_.unitMinutes;
    view_ = view;
    scale_ = scale;
    columnWidths_.clear();
    items_.clear();
    selected_ = -1;
    const int columns = std::max(1, view_.days());
    if (sel_.column >= columns) sel_.column = 0;
    if (otherSlots || sel_.firstSlot < scale_.firstSlot || sel_.lastSlot > scale_.lastSlot) {
        sel_.firstSlot = sel_.lastSlot = scale_.firstSlot;
    }
    // Anchor and cursor follow the range, or the next arrow key would go on from a slot of the old
    // view.
    anchorSlot_ = sel_.firstSlot;
    cursorSlot_ = sel_.lastSlot;
    updateScrollBar();
    relayout();
}

// Replaces the list, so item numbers kept from before no longer hold; the selection is dropped
// without a signal.
void TAgendaPlanner::setItems(std::vector<PlannerItem> items) {
    endInplaceEdit(false);
    items_ = std::move(items);
    selected_ = -1;
    relayout();
}

// Appends, so existing item numbers and the selection stay valid. Returns the number of the new
// item, which is not selected.
int TAgendaPlanner::addItem(const PlannerItem& item) {
    items_.push_back(item);
    relayout();
    return int(items_.size()) - 1;
}

void TAgendaPlanner::removeItem(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // Before the erase, as the editor holds an item number that would then point to another item.
    endInplaceEdit(false);
    items_.erase(items_.begin() + index);
    // Later items move up one place: with item 4 selected, removing item 2 leaves the selection on
    // 3, the same item.
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    relayout();
}

void TAgendaPlanner::updateItem(int index, const PlannerItem& item) {
    if (index < 0 || index >= int(items_.size())) return;
    items_[index] = item;
    relayout();
}

void TAgendaPlanner::clearItems() { setItems({}); }

// A number outside the list clears the selection without a signal. Selecting an item emits
// itemSelected, also when it was selected already. The receiver may reload the planner, so callers
// must look at selected_ again before using the item.
void TAgendaPlanner::selectItem(int index) {
    selected_ = index >= 0 && index < int(items_.size()) ? index : -1;
    viewport()->update();
    if (selected_ >= 0) emitSelected();
}

void TAgendaPlanner::emitSelected() {
    const PlannerItem& it = items_[selected_];
    emit itemSelected(selected_, it.position, it.start);
}

// A negative colour stands for the default grey, see paintHeader().
void TAgendaPlanner::setHeaderColor(int windowsColor) {
    if (headerColor_ == windowsColor) return;
    headerColor_ = windowsColor;
    viewport()->update();
}

PlannerSelection TAgendaPlanner::selection() const { return sel_; }

// Accepts the two slots in either order. The first becomes the anchor and the last the cursor, so
// Shift with an arrow key changes the range at its end.
void TAgendaPlanner::setSelection(const PlannerSelection& s) {
    sel_ = s;
    if (sel_.firstSlot > sel_.lastSlot) std::swap(sel_.firstSlot, sel_.lastSlot);
    anchorSlot_ = sel_.firstSlot;
    cursorSlot_ = sel_.lastSlot;
    viewport()->update();
}

QRect TAgendaPlanner::itemRect(int index) const {
    return index >= 0 && index < int(rects_.size()) ? rects_[index] : QRect();
}

QPoint TAgendaPlanner::slotCentre(int column, int slot) const {
    const PlannerGeometry g = geometry();
    return QPoint((g.xOfColumn(column) + g.rightOfColumn(column)) / 2, g.yOfSlot(slot) + g.slotHeight / 2);
}

// Must follow each change of items, size, widths or scroll position: painting reads rects_ by item
// number and relies on one rectangle per item. An open editor moves along with its item.
void TAgendaPlanner::relayout() {
    rects_ = PlannerItemRects(geometry(), items_);
    if (editor_ && editing_ >= 0 && editing_ < int(rects_.size()))
        editor_->setGeometry(rects_[editing_].adjusted(kTrackWidth + 1, kCaptionHeight, 0, 0));
    viewport()->update();
}

void TAgendaPlanner::updateScrollBar() {
    PlannerGeometry g = PlannerGeometryOf(scale_, view_, viewport()->width());
    // The same slot height as in geometry(); if the two differed, the scroll range would not match
    // the rows painted.
    if (g.slotCount() > 0) g.slotHeight = std::max(kMinSlotHeight, (viewport()->height() - g.headerHeight) / g.slotCount());
    const int total = g.headerHeight + g.contentHeight();
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() - g.headerHeight));
    // One step of the scroll bar is one slot.
    verticalScrollBar()->setSingleStep(g.slotHeight);
    placeButtons();
}

void TAgendaPlanner::placeButtons() {
    const PlannerGeometry g = PlannerGeometryOf(scale_, view_, viewport()->width());
    const int h = 18, top = (g.headerHeight - h) / 2;
    btPrev->setGeometry(1, top, 18, h);
    btNext->setGeometry(21, top, 18, h);
}

void TAgendaPlanner::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The slot height may change with the size, so the scroll range is set before the rectangles
    // are made from it.
    updateScrollBar();
    relayout();
}

// The rectangles are in viewport coordinates with the scroll position taken off, so they are all
// made again.
void TAgendaPlanner::scrollContentsBy(int, int) { relayout(); }

// --- Painting -------------------------------------------------------------------------------

void TAgendaPlanner::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const PlannerGeometry g = geometry();
    p.fillRect(viewport()->rect(), Qt::white);
    const int top = g.yOfSlot(g.firstSlot), bottom = g.yOfSlot(g.lastSlot + 1);
    // The columns in their active colours.
    for (int c = 0; c < g.columns; ++c) {
        // A column without an entry in the view gets the colour of an ordinary day.
        const int color = c < int(view_.columns.size()) ? view_.columns[c].activeColor : kAgendaOtherDay;
        p.fillRect(QRect(QPoint(g.xOfColumn(c), top), QPoint(g.rightOfColumn(c) - 1, bottom - 1)), colorFromWindows(color));
    }
    // Background items lie under the grid: their slots keep their lines.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].background && !rects_[i].isEmpty()) p.fillRect(rects_[i], colorFromWindows(items_[i].color));
    // The chosen slots.
    if (sel_.column >= 0 && sel_.column < g.columns) {
        QColor hl = palette().color(QPalette::Highlight);
        // Half transparent, so that background items stay visible under the chosen slots.
        hl.setAlpha(70);
        p.fillRect(QRect(QPoint(g.xOfColumn(sel_.column), g.yOfSlot(sel_.firstSlot)),
                         QPoint(g.rightOfColumn(sel_.column) - 1, g.yOfSlot(sel_.lastSlot + 1) - 1)),
                   hl);
    }
    // Slot lines, the hour lines darker; column lines.
    const int perHour = std::max(1, 60 / std::max(1, g.unitMinutes));
    for (int s = g.firstSlot; s <= g.lastSlot + 1; ++s) {
        p.setPen(s % perHour == 0 ? QColor(0xa0, 0xa0, 0xa0) : QColor(0xdc, 0xdc, 0xdc));
        p.drawLine(g.sideBarWidth, g.yOfSlot(s), g.width, g.yOfSlot(s));
    }
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    for (int c = 1; c < g.columns; ++c) p.drawLine(g.xOfColumn(c) - 1, top, g.xOfColumn(c) - 1, bottom);
    // The items in their order, a dragged one at the place it would land.
    for (int i = 0; i < int(items_.size()); ++i) {
        if (items_[i].background || rects_[i].isEmpty()) continue;
        if (i == selected_ && drag_ != Drag::None && drag_ != Drag::Slots && dragStarted_) continue;
        paintItem(p, i, rects_[i]);
    }
    if (selected_ >= 0 && drag_ != Drag::None && drag_ != Drag::Slots && dragStarted_) {
        p.setOpacity(0.75);
        paintItem(p, selected_, dragRect());
        p.setOpacity(1);
    }
    paintSideBar(p, g);
    paintHeader(p, g);
}

// Paints an item in the given rectangle, which is its own or, while it is dragged, the one from
// dragRect().
void TAgendaPlanner::paintItem(QPainter& p, int index, const QRect& r) {
    const PlannerItem& it = items_[index];
    p.save();
    p.setClipRect(r.adjusted(0, 0, 1, 1));
    const QColor fill = colorFromWindows(it.color);
    p.fillRect(r, fill);
    p.fillRect(QRect(r.left(), r.top(), kTrackWidth, r.height()), colorFromWindows(it.trackColor));
    int bodyTop = r.top() + 2;
    // At the top right of the item; with a caption it is centred on the caption's height, and the
    // caption text stops short of it.
    QRect imageBox(r.right() - kImageSize - 1, r.top() + 2, kImageSize, kImageSize);
    if (it.captionType != PlannerCaption::None) {
        const QRect cap(r.left() + kTrackWidth, r.top(), r.width() - kTrackWidth, std::min(kCaptionHeight, r.height()));
        p.fillRect(cap, fill.darker(112));
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.85));
        p.setFont(f);
        p.setPen(colorFromWindows(it.captionFontColor));
        p.drawText(cap.adjusted(3, 0, -(kImageSize + 3), 0), Qt::AlignLeft | Qt::AlignVCenter, PlannerCaptionText(it));
        imageBox.moveTop(cap.top() + (cap.height() - kImageSize) / 2);
        bodyTop = cap.bottom() + 2;
    }
    DrawPlannerImage(p, imageBox, it.image);
    // While the item is edited in place its text is left out, as the editor shows it.
    if (index != editing_ && !it.body.isEmpty()) {
        p.setFont(font());
        p.setPen(colorFromWindows(it.fontColor));
        const QRect body(r.left() + kTrackWidth + 3, bodyTop, r.width() - kTrackWidth - 5, r.bottom() - bodyTop);
        p.drawText(body, (it.textCentered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, it.body);
    }
    // The border is drawn after the clipping ends, as its right and lower lines and the thicker
    // pen of a selected item would be cut off otherwise.
    p.setClipping(false);
    p.setPen(QPen(index == selected_ ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70), index == selected_ ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(index == selected_ ? r.adjusted(1, 1, 0, 0) : r);
    p.restore();
}

void TAgendaPlanner::paintSideBar(QPainter& p, const PlannerGeometry& g) {
    p.fillRect(QRect(0, g.headerHeight, g.sideBarWidth, viewport()->height()), QColor(0xf0, 0xf0, 0xf0));
    const int perHour = std::max(1, 60 / std::max(1, g.unitMinutes));
    QFont hourFont = font();
    hourFont.setPointSizeF(std::max(6.0, hourFont.pointSizeF() * 0.85));
    p.setFont(hourFont);
    // Occupied slots (the day view): a strip beside the hours.
    if (view_.sideBarMarksOccupied) {
        for (int s = g.firstSlot; s <= g.lastSlot; ++s) {
            const int from = s * g.unitMinutes, to = from + g.unitMinutes;
            // Taken when an item covers any part of the slot; an end on the slot's start does not
            // count. With units of 30, an item from 09:10 to 10:00 marks the slots of 09:00 and
            // 09:30, not 10:00.
            const bool taken = std::any_of(items_.begin(), items_.end(), [&](const PlannerItem& it) {
                const auto [a, b] = spanOf(it);
                return !it.background && a < to && b > from;
            });
            if (taken) p.fillRect(QRect(g.sideBarWidth - 5, g.yOfSlot(s), 4, g.slotHeight), QColor(0x1f, 0x5f, 0xc8));
        }
    }
    for (int s = g.firstSlot; s <= g.lastSlot + 1; ++s) {
        // The line after the last slot is drawn too, but gets no hour text.
        const bool hour = s % perHour == 0;
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        p.drawLine(hour ? 0 : g.sideBarWidth - 8, g.yOfSlot(s), g.sideBarWidth, g.yOfSlot(s));
        if (hour && s <= g.lastSlot) {
            p.setPen(Qt::black);
            p.drawText(QRect(1, g.yOfSlot(s) + 1, g.sideBarWidth - 6, g.slotHeight - 1), Qt::AlignRight | Qt::AlignTop,
                       g.timeOfSlot(s).toString(QStringLiteral("HH:mm")));
        }
    }
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawLine(g.sideBarWidth - 1, g.headerHeight, g.sideBarWidth - 1, viewport()->height());
}

void TAgendaPlanner::paintHeader(QPainter& p, const PlannerGeometry& g) {
    p.fillRect(QRect(0, 0, g.width, g.headerHeight), headerColor_ >= 0 ? colorFromWindows(headerColor_) : QColor(0xe8, 0xe8, 0xe8));
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawLine(0, g.headerHeight - 1, g.width, g.headerHeight - 1);
    QFont f = font();
    for (int c = 0; c < g.columns && c < int(view_.columns.size()); ++c) {
        const AgendaColumn& col = view_.columns[c];
        const QRect cell(g.xOfColumn(c), 0, g.rightOfColumn(c) - g.xOfColumn(c), g.headerHeight);
        // Saturday and Sunday are the inactive days.
        const bool weekend = col.date.isValid() && col.date.dayOfWeek() >= 6;
        const QColor text = weekend ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
        if (g.groupHeaderHeight > 0) {
            f.setBold(false);
            p.setFont(f);
            p.setPen(text);
            p.drawText(QRect(cell.left(), 0, cell.width(), g.groupHeaderHeight), Qt::AlignCenter, col.groupHeader);
            p.setPen(QColor(0xc0, 0xc0, 0xc0));
            p.drawLine(cell.left(), g.groupHeaderHeight, cell.right(), g.groupHeaderHeight);
        }
        // The column of today is known by its colour, and its header is bold.
        f.setBold(col.activeColor == kAgendaToday);
        p.setFont(f);
        p.setPen(text);
        p.drawText(QRect(cell.left(), g.groupHeaderHeight, cell.width(), g.headerHeight - g.groupHeaderHeight), Qt::AlignCenter,
                   col.header);
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        p.drawLine(cell.left() - 1, 0, cell.left() - 1, g.headerHeight);
    }
}

// --- Mouse and keys -------------------------------------------------------------------------

QRect TAgendaPlanner::dragRect() const {
    if (selected_ < 0) return QRect();
    std::vector<PlannerItem> one{items_[selected_]};
    one[0].position = dragColumn_;
    one[0].start = dragStart_;
    one[0].end = dragEnd_;
    QRect r = PlannerItemRects(geometry(), one)[0];
    if (drag_ != Drag::Move) {  // a resize keeps the item's lane
        r.setLeft(rects_[selected_].left());
        r.setRight(rects_[selected_].right());
    }
    return r;
}

// Selects what is under the mouse and prepares a drag, which starts once the mouse has moved far
// enough.
void TAgendaPlanner::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // Before the hit test: keeping the text emits a signal whose receiver may replace the items.
    // It holds for any button, so a right click ends the edit as well.
    endInplaceEdit(true);
    if (event->button() != Qt::LeftButton) return;
    const PlannerGeometry g = geometry();
    const PlannerHit hit = PlannerHitTest(g, items_, rects_, event->position().toPoint());
    pressPos_ = event->position().toPoint();
    dragStarted_ = false;
    drag_ = Drag::None;
    if (hit.kind == PlannerHit::Item) {
        const PlannerItem& it = items_[hit.item];
        // A millisecond off the end keeps the slot after the item out: 09:00 to 10:00 with units
        // of 30 chooses slots 18 and 19, not 20. Items beyond the scale are clamped to its first
        // and last slot.
        sel_ = {it.position, std::clamp(g.slotOfTime(it.start), g.firstSlot, g.lastSlot),
                std::clamp(g.slotOfTime(it.end.addMSecs(-1)), g.firstSlot, g.lastSlot)};
        // An item without length ends up one slot before its start through that millisecond: 09:00
        // to 09:00 gives 18 and 17, put right to 18 and 18.
        if (sel_.lastSlot < sel_.firstSlot) sel_.lastSlot = sel_.firstSlot;
        anchorSlot_ = sel_.firstSlot;
        cursorSlot_ = sel_.lastSlot;
        selectItem(hit.item);
        if (selected_ < 0) return;  // the page reloaded on the selection
        // Read anew from the list, as the items may have been replaced during the signal and the
        // earlier reference may no longer be valid.
        const PlannerItem& now = items_[selected_];
        dragColumn_ = now.position;
        dragStart_ = now.start;
        dragEnd_ = now.end;
        const bool sizable = !now.readOnly && !now.fixedSize && !now.fixedTime;
        // An edge that may not be resized still moves the item, if its position is free to change.
        if (hit.edge == PlannerEdge::Top && sizable) drag_ = Drag::ResizeTop;
        else if (hit.edge == PlannerEdge::Bottom && sizable) drag_ = Drag::ResizeBottom;
        else if (!now.readOnly && !now.fixedPosition) drag_ = Drag::Move;
        return;
    }
    if (hit.kind == PlannerHit::Slot) {
        selected_ = -1;
        sel_ = {hit.column, hit.slot, hit.slot};
        anchorSlot_ = cursorSlot_ = hit.slot;
        drag_ = Drag::Slots;
        viewport()->update();
    }
}

// Without a drag it sets the cursor, over slots it extends the choice, and otherwise it works out
// the new times of the dragged item. The item itself is not changed until finishDrag(), so each
// move counts from its original times.
void TAgendaPlanner::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const PlannerGeometry g = geometry();
    if (drag_ == Drag::None) {
        const PlannerHit hit = PlannerHitTest(g, items_, rects_, pos);
        const bool edge = hit.kind == PlannerHit::Item && hit.edge != PlannerEdge::None && !items_[hit.item].readOnly &&
                          !items_[hit.item].fixedSize;
        viewport()->setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    if (drag_ == Drag::Slots) {
        // Half a slot off turns the nearest line into the slot under the mouse: 39 pixels down at
        // 20 a slot is (39 - 10) / 20 = 1.45, so slot 1. Unlike slotAt() this also answers outside
        // the slots, with the first or last one.
        const int slot = std::clamp(g.boundaryNear(pos.y() - g.slotHeight / 2), g.firstSlot, g.lastSlot);
        cursorSlot_ = slot;
        sel_.firstSlot = std::min(anchorSlot_, slot);
        sel_.lastSlot = std::max(anchorSlot_, slot);
        viewport()->update();
        return;
    }
    if (selected_ < 0) return;
    // A click with a slight tremble of the hand must not move the item. Once started, the drag
    // goes on even when the mouse returns to where it was pressed.
    if (!dragStarted_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    dragStarted_ = true;
    const PlannerItem& it = items_[selected_];
    const int unit = std::max(1, g.unitMinutes);
    int start = minutesOf(it.start), end = minutesOf(it.end);
    if (drag_ == Drag::Move) {
        if (const std::optional<int> c = g.columnAt(std::clamp(pos.x(), g.sideBarWidth, g.width - 1))) dragColumn_ = *c;
        // Whole slots, counted from the press, so the item keeps its offset within a slot: 09:10
        // with units of 30 moves to 09:40, not 09:30.
        int delta = int(std::lround(double(pos.y() - pressPos_.y()) / std::max(1, g.slotHeight))) * unit;
        // Keeps the length at the edges of the day: 23:00 to 23:30 dragged down by 90 minutes is
        // held at 30 and becomes 23:30 to 24:00.
        delta = std::clamp(delta, -start, kMinutesPerDay - end);
        start += delta;
        end += delta;
    } else if (drag_ == Drag::ResizeTop) {
        // A resize snaps to the slot lines, unlike a move, and leaves at least one unit: the top
        // of an item ending at 10:00 stops at 09:30 with units of 30.
        start = std::min(g.boundaryNear(pos.y()) * unit, end - unit);
        start = std::max(0, start);
    } else {
        end = std::max(g.boundaryNear(pos.y()) * unit, start + unit);
        end = std::min(kMinutesPerDay, end);
    }
    dragStart_ = timeOfMinutes(start);
    dragEnd_ = timeOfMinutes(end);
    viewport()->update();
}

void TAgendaPlanner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) finishDrag(event->position().toPoint());
}

// Ends the drag and, if it changed anything, writes the result into the item and tells the
// receiver. The item already has its new place when the signal goes out, so a receiver that
// refuses the change has to put the old one back or reload.
void TAgendaPlanner::finishDrag(const QPoint&) {
    const Drag drag = drag_;
    // The drag state is cleared before the signals, so that a repaint or reload during them does
    // not find a drag still going on.
    drag_ = Drag::None;
    const bool started = dragStarted_;
    dragStarted_ = false;
    if (drag == Drag::None || drag == Drag::Slots || !started || selected_ < 0) {
        viewport()->update();
        return;
    }
    // The reference is not used after the signal, as the receiver may replace the list.
    PlannerItem& it = items_[selected_];
    const int index = selected_;
    if (drag == Drag::Move) {
        if (dragColumn_ == it.position && dragStart_ == it.start) {
            viewport()->update();
            return;
        }
        it.position = dragColumn_;
        it.start = dragStart_;
        it.end = dragEnd_;
        sel_.column = it.position;
        relayout();
        emit itemMoved(index, dragColumn_, dragStart_, dragEnd_);
        return;
    }
    if (dragStart_ == it.start && dragEnd_ == it.end) {
        viewport()->update();
        return;
    }
    it.start = dragStart_;
    it.end = dragEnd_;
    relayout();
    emit itemResized(index, dragStart_, dragEnd_);
}

void TAgendaPlanner::mouseDoubleClickEvent(QMouseEvent* event) {
    const PlannerHit hit = PlannerHitTest(geometry(), items_, rects_, event->position().toPoint());
    if (hit.kind != PlannerHit::Item) return;
    // The press before the double click prepared a drag, which must not go on under the editor or
    // a dialog.
    drag_ = Drag::None;
    if (selected_ != hit.item) selectItem(hit.item);
    emit itemDoubleClicked(hit.item);
    if (doubleClickEdits) editSelectedItem();
}

// The item that would take the dragged data, or -1. Without an acceptsDrop function nothing is
// taken, and a read-only item is no target.
int TAgendaPlanner::dropTargetAt(const QMimeData* data, const QPoint& pos) const {
    if (!data || !acceptsDrop || !acceptsDrop(data)) return -1;
    const PlannerHit hit = PlannerHitTest(geometry(), items_, rects_, pos);
    return hit.kind == PlannerHit::Item && !items_[hit.item].readOnly ? hit.item : -1;
}

// Judges the data alone; whether there is an item under the mouse is decided at each move, as the
// drag may enter over an empty slot.
void TAgendaPlanner::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrop && acceptsDrop(event->mimeData())) event->acceptProposedAction();
    else event->ignore();
}

void TAgendaPlanner::dragMoveEvent(QDragMoveEvent* event) {
    if (dropTargetAt(event->mimeData(), event->position().toPoint()) >= 0) event->acceptProposedAction();
    else event->ignore();
}

void TAgendaPlanner::dropEvent(QDropEvent* event) {
    const int target = dropTargetAt(event->mimeData(), event->position().toPoint());
    if (target < 0) {
        event->ignore();
        return;
    }
    // Accepted before the signal, which hands over data that belongs to the drag event; a receiver
    // should use it during the signal.
    event->acceptProposedAction();
    emit itemDropped(target, event->mimeData());
}

void TAgendaPlanner::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key is taken in keyPressEvent.
    if (event->reason() != QContextMenuEvent::Mouse) return;
    endInplaceEdit(true);
    const PlannerHit hit = PlannerHitTest(geometry(), items_, rects_, event->pos());
    if (hit.kind == PlannerHit::Item) {
        selectItem(hit.item);
        if (selected_ >= 0) emit itemMenuRequested(selected_, event->globalPos());
        return;
    }
    if (hit.kind != PlannerHit::Slot) return;
    // A right click inside the chosen slots keeps them, so the menu works on the whole range;
    // outside, the slot clicked becomes the choice.
    const bool inside = hit.column == sel_.column && hit.slot >= sel_.firstSlot && hit.slot <= sel_.lastSlot;
    if (!inside) {
        sel_ = {hit.column, hit.slot, hit.slot};
        anchorSlot_ = cursorSlot_ = hit.slot;
    }
    selected_ = -1;
    viewport()->update();
    emit slotsMenuRequested(sel_, event->globalPos());
}

// The topmost item of the chosen column that covers the first minute of the cursor's slot. With
// units of 30, slot 19 starts at 570, so an item from 09:10 to 09:40 (550 to 580) is found there.
int TAgendaPlanner::itemAtCursor() const {
    const int from = cursorSlot_ * std::max(1, scale_.unitMinutes);
    for (int i = int(items_.size()) - 1; i >= 0; --i) {
        const PlannerItem& it = items_[i];
        if (it.background || it.position != sel_.column) continue;
        const auto [a, b] = spanOf(it);
        if (a <= from && from < b) return i;
    }
    return -1;
}

// Moves the cursor within the columns and slots shown. Extending leaves the anchor where it is, so
// the range runs between the two in either direction: from anchor 18, cursor 16 gives 16 to 18.
void TAgendaPlanner::moveCursor(int dColumn, int dSlot, bool extend) {
    const int columns = std::max(1, view_.days());
    sel_.column = std::clamp(sel_.column + dColumn, 0, columns - 1);
    cursorSlot_ = std::clamp(cursorSlot_ + dSlot, scale_.firstSlot, std::max(scale_.firstSlot, scale_.lastSlot));
    if (!extend) anchorSlot_ = cursorSlot_;
    sel_.firstSlot = std::min(anchorSlot_, cursorSlot_);
    sel_.lastSlot = std::max(anchorSlot_, cursorSlot_);
    // Keep the cursor in sight.
    const PlannerGeometry g = geometry();
    const int y = g.yOfSlot(cursorSlot_);
    // Scrolls just as far as needed: a cursor slot at 12 under a header of 32 moves the bar back
    // by 20.
    if (y < g.headerHeight) verticalScrollBar()->setValue(verticalScrollBar()->value() - (g.headerHeight - y));
    else if (y + g.slotHeight > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + y + g.slotHeight - viewport()->height());
    // While a range is extended no item is selected, as selecting one would make the keys act on
    // the item instead of the slots.
    const int under = extend ? -1 : itemAtCursor();
    if (under >= 0) selectItem(under);
    else {
        selected_ = -1;
        viewport()->update();
    }
}

void TAgendaPlanner::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up: moveCursor(0, -1, shift); break;
    case Qt::Key_Down: moveCursor(0, 1, shift); break;
    case Qt::Key_Left: moveCursor(-1, 0, shift); break;
    case Qt::Key_Right: moveCursor(1, 0, shift); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected_ >= 0) emit itemActivated(selected_);
        else emit slotsActivated(sel_);
        break;
    case Qt::Key_Delete:
        if (selected_ >= 0) emit deleteRequested(selected_);
        break;
    case Qt::Key_F2: editSelectedItem(); break;
    case Qt::Key_Menu: {
        // The menu opens at the item or at the first chosen slot, as there is no mouse position to
        // go by.
        if (selected_ >= 0) emit itemMenuRequested(selected_, viewport()->mapToGlobal(itemRect(selected_).center()));
        else emit slotsMenuRequested(sel_, viewport()->mapToGlobal(slotCentre(sel_.column, sel_.firstSlot)));
        break;
    }
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Reached by the keys handled above; the default case returns before it, so the base class
    // decides on other keys.
    event->accept();
}

// --- In-place edit --------------------------------------------------------------------------

void TAgendaPlanner::editSelectedItem() {
    // One editor at a time, and none on a read-only item.
    if (selected_ < 0 || items_[selected_].readOnly || editor_) return;
    editing_ = selected_;
    // The editor takes the item's colours and lies below the height of a caption, beside the
    // track. relayout() uses the same offsets, so the two must change together.
    editor_ = new QPlainTextEdit(viewport());
    editor_->setObjectName(QStringLiteral("PlannerInplaceEdit"));
    editor_->setPlainText(items_[editing_].body);
    editor_->setFrameShape(QFrame::NoFrame);
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, colorFromWindows(items_[editing_].color));
    pal.setColor(QPalette::Text, colorFromWindows(items_[editing_].fontColor));
    editor_->setPalette(pal);
    editor_->setGeometry(rects_[editing_].adjusted(kTrackWidth + 1, kCaptionHeight, 0, 0));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

// Closes the editor and, with keep, stores a changed text and signals it. Does nothing without an
// editor, so callers need not check.
void TAgendaPlanner::endInplaceEdit(bool keep) {
    QPlainTextEdit* e = editor_;
    if (!e) return;
    // Cleared first: hiding the editor takes its focus away, and a loss of focus would call this
    // method again.
    editor_ = nullptr;
    const int index = editing_;
    editing_ = -1;
    const QString text = e->toPlainText();
    e->removeEventFilter(this);
    e->hide();
    // Deleted later, as this may run inside an event of the editor itself.
    e->deleteLater();
    viewport()->update();
    // An unchanged text sends no signal, so merely opening and leaving the editor causes no write.
    if (!keep || index < 0 || index >= int(items_.size()) || text == items_[index].body) return;
    items_[index].body = text;
    emit itemTextEdited(index, text);
}

bool TAgendaPlanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::FocusOut) {
            endInplaceEdit(true);
            // The editor still gets the event, to finish its own handling of the lost focus.
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                // Escape drops the text; the focus goes back to the planner so that its keys work
                // again.
                endInplaceEdit(false);
                setFocus();
                return true;
            }
            // Ctrl+Enter ends the edit; Enter alone starts a new line.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
                endInplaceEdit(true);
                setFocus();
                return true;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace vd
