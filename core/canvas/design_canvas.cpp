#include "core/canvas/design_canvas.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vd {

namespace {
constexpr int kGrab = 2;      // how far outside an object or edge a press still takes it
constexpr int kMinSize = 8;   // the smallest width and height of an object

bool within(int v, int centre) { return v >= centre - kGrab && v <= centre + kGrab; }
}  // namespace

QColor defaultObjectColor() { return QColor(240, 240, 240); }
QColor defaultObjectFrameColor() { return QColor(0, 0, 0); }

void TrstPanelObject::setBounds(const CanvasRect& r) {
    X1 = r.X1;
    Y1 = r.Y1;
    X2 = r.X2;
    Y2 = r.Y2;
}

void TrstPanelObject::copyFrom(const TrstPanelObject& source) {
    X1 = source.X1;
    Y1 = source.Y1;
    X2 = source.X2;
    Y2 = source.Y2;
    Color = source.Color;
    FrameColor = source.FrameColor;
    ShowFrame = source.ShowFrame;
    ObjType = source.ObjType;
    Font = source.Font;
    FontColor = source.FontColor;
    Text = source.Text;
    Key = source.Key;
    ExtraText = source.ExtraText;
}

void DesignCanvas::notify() {
    if (changed) changed();
}

TrstPanelObject* DesignCanvas::object(int index) {
    return index >= 0 && index < objectCount() ? objects_[size_t(index)].get() : nullptr;
}

const TrstPanelObject* DesignCanvas::object(int index) const {
    return index >= 0 && index < objectCount() ? objects_[size_t(index)].get() : nullptr;
}

int DesignCanvas::addObject(const TrstPanelObject* templ) {
    auto made = std::make_unique<TrstPanelObject>();
    if (templ) made->copyFrom(*templ);
    objects_.push_back(std::move(made));
    notify();
    return objectCount() - 1;
}

void DesignCanvas::deleteObject(int index) {
    if (index < 0 || index >= objectCount())
        throw std::out_of_range("design canvas: no object " + std::to_string(index) + " to delete among " +
                                std::to_string(objectCount()));
    objects_.erase(objects_.begin() + index);
    if (itemIndex_ > objectCount() - 1) itemIndex_ = objectCount() - 1;
    notify();
}

void DesignCanvas::clearObjects() {
    objects_.clear();
    itemIndex_ = -1;
    // A drag of an object that is gone ends here.
    moving_ = resizing_ = false;
    notify();
}

void DesignCanvas::setItemIndex(int index) {
    itemIndex_ = object(index) ? index : -1;
    notify();
}

QSize DesignCanvas::objectsExtent() const {
    int w = 0, h = 0;
    for (const auto& o : objects_) {
        w = std::max(w, o->X2 + 1);
        h = std::max(h, o->Y2 + 1);
    }
    return {w, h};
}

void DesignCanvas::setScreenWidth(int value) {
    if (!objects_.empty()) value = std::max(value, objectsExtent().width());
    screenWidth_ = value;
    notify();
}

void DesignCanvas::setScreenHeight(int value) {
    if (!objects_.empty()) value = std::max(value, objectsExtent().height());
    screenHeight_ = value;
    notify();
}

void DesignCanvas::setDesign(bool on) {
    if (design_ == on) return;
    design_ = on;
    // A drag begun in the other mode ends with it (a viewer moves nothing).
    moving_ = resizing_ = dragRight_ = dragBottom_ = false;
    bandActive_ = false;
    notify();
}

void DesignCanvas::setResizeScreen(bool on) {
    resizeScreen_ = on;
    notify();
}

void DesignCanvas::beginInsertObject(std::uint8_t shape) {
    insertArmed_ = true;
    bandActive_ = false;
    insertShape_ = shape;
}

int DesignCanvas::objectAt(QPoint p) const {
    const auto hits = [&](int i) {
        const TrstPanelObject& o = *objects_[size_t(i)];
        return p.x() >= o.X1 - kGrab && p.x() <= o.X2 + kGrab && p.y() >= o.Y1 - kGrab && p.y() <= o.Y2 + kGrab;
    };
    if (object(itemIndex_) && hits(itemIndex_)) return itemIndex_;
    for (int i = objectCount() - 1; i >= 0; --i)
        if (hits(i)) return i;
    return -1;
}

CanvasEdges DesignCanvas::edgesAt(int index, QPoint p) const {
    const TrstPanelObject* o = object(index);
    if (!o) return {};
    return {within(p.x(), o->X1), within(p.y(), o->Y1), within(p.x(), o->X2), within(p.y(), o->Y2)};
}

void DesignCanvas::screenBorderAt(QPoint p, bool& right, bool& bottom) const {
    bottom = within(p.y(), screenHeight_);
    right = within(p.x(), screenWidth_);
}

CanvasCursor DesignCanvas::cursorAt(QPoint p) const {
    const int hit = objectAt(p);
    if (hit >= 0) {
        if (!design_) return CanvasCursor::HandPoint;
        const CanvasEdges e = edgesAt(hit, p);
        if ((e.left && e.top) || (e.right && e.bottom)) return CanvasCursor::SizeNWSE;
        if ((e.left && e.bottom) || (e.right && e.top)) return CanvasCursor::SizeNESW;
        if (e.left || e.right) return CanvasCursor::SizeWE;
        if (e.top || e.bottom) return CanvasCursor::SizeNS;
        return CanvasCursor::SizeAll;
    }
    if (design_ && resizeScreen_) {
        bool right = false, bottom = false;
        screenBorderAt(p, right, bottom);
        if (right && bottom) return CanvasCursor::SizeNWSE;
        if (right) return CanvasCursor::SizeWE;
        if (bottom) return CanvasCursor::SizeNS;
    }
    return CanvasCursor::Default;
}

std::vector<QRect> DesignCanvas::selectionHandles(int index) const {
    const TrstPanelObject* o = object(index);
    if (!o) return {};
    return {QRect(o->X1 - 2, o->Y1 - 2, 5, 5), QRect(o->X1 - 2, o->Y2 - 3, 5, 5), QRect(o->X2 - 3, o->Y1 - 2, 5, 5),
            QRect(o->X2 - 3, o->Y2 - 3, 5, 5)};
}

std::vector<int> DesignCanvas::paintOrder() const {
    std::vector<int> order;
    order.reserve(objects_.size());
    for (int i = 0; i < objectCount(); ++i)
        if (i != itemIndex_) order.push_back(i);
    if (object(itemIndex_)) order.push_back(itemIndex_);
    return order;
}

QPoint DesignCanvas::heldInside(QPoint p) const {
    if (dragRight_ || dragBottom_) return {std::max(p.x(), 0), std::max(p.y(), 0)};
    return {std::clamp(p.x(), 0, std::max(screenWidth_, 0)), std::clamp(p.y(), 0, std::max(screenHeight_, 0))};
}

void DesignCanvas::leftPress(QPoint p) {
    if (!design_) {
        itemIndex_ = objectAt(p);
        notify();
        return;
    }
    if (insertArmed_) {
        // The border line itself and everything outside the screen start nothing.
        if (p.x() <= 0 || p.x() >= screenWidth_ || p.y() <= 0 || p.y() >= screenHeight_) return;
        band_ = {p.x(), p.y(), p.x(), p.y()};
        bandActive_ = true;
        itemIndex_ = objectAt(p);
        notify();
        return;
    }
    const int hit = objectAt(p);
    if (hit >= 0) {
        itemIndex_ = hit;
        last_ = p;
        grabbed_ = edgesAt(hit, p);
        resizing_ = grabbed_.any();
        moving_ = !resizing_;
        notify();
        return;
    }
    itemIndex_ = -1;
    if (resizeScreen_) {
        bool right = false, bottom = false;
        screenBorderAt(p, right, bottom);
        if (events.resizeScreen) events.resizeScreen(-1, screenWidth_, screenHeight_);
        if (right || bottom) {
            dragRight_ = right;
            dragBottom_ = bottom;
            last_ = p;
        }
    }
    notify();
}

CanvasCursor DesignCanvas::mouseMove(QPoint p) {
    if (moving_ || resizing_) {
        TrstPanelObject* o = object(itemIndex_);
        const QPoint q = heldInside(p);
        int dx = q.x() - last_.x();
        int dy = q.y() - last_.y();
        last_ = q;
        if (!o) return CanvasCursor::Default;
        if (moving_) {
            const int right = screenWidth_ - 1, bottom = screenHeight_ - 1;
            if (dx > 0 && o->X2 + dx > right) dx = right - o->X2;
            if (dx < 0 && o->X1 + dx < 1) dx = 1 - o->X1;
            if (dy > 0 && o->Y2 + dy > bottom) dy = bottom - o->Y2;
            if (dy < 0 && o->Y1 + dy < 1) dy = 1 - o->Y1;
            if (dx == 0 && dy == 0) return CanvasCursor::Default;
            o->X1 += dx;
            o->X2 += dx;
            o->Y1 += dy;
            o->Y2 += dy;
        } else {
            if (grabbed_.left) {
                o->X1 += dx;
                if (o->X2 - o->X1 < kMinSize) o->X1 = o->X2 - kMinSize;
            }
            if (grabbed_.right) {
                o->X2 += dx;
                if (o->X2 - o->X1 < kMinSize) o->X2 = o->X1 + kMinSize;
            }
            if (grabbed_.top) {
                o->Y1 += dy;
                if (o->Y2 - o->Y1 < kMinSize) o->Y1 = o->Y2 - kMinSize;
            }
            if (grabbed_.bottom) {
                o->Y2 += dy;
                if (o->Y2 - o->Y1 < kMinSize) o->Y2 = o->Y1 + kMinSize;
            }
            o->X1 = std::max(o->X1, 1);
            o->X2 = std::min(o->X2, screenWidth_ - 1);
            o->Y1 = std::max(o->Y1, 1);
            o->Y2 = std::min(o->Y2, screenHeight_ - 1);
        }
        notify();
        return CanvasCursor::Default;
    }
    if (dragRight_ || dragBottom_) {
        const QPoint q = heldInside(p);
        const int dx = q.x() - last_.x();
        const int dy = q.y() - last_.y();
        last_ = q;
        if (dragRight_) setScreenWidth(screenWidth_ + dx);
        if (dragBottom_) setScreenHeight(screenHeight_ + dy);
        return CanvasCursor::Default;
    }
    if (insertArmed_ && bandActive_) {
        // The band's own rule keeps its corner inside the screen: a pointer past the right or
        // bottom border ends it one pixel inside, one past the top or left at 1, so that the
        // corner pressed stays where it was pressed.
        int x = p.x(), y = p.y();
        if (x < 0) x = 1;
        if (y < 0) y = 1;
        if (x > screenWidth_) x = screenWidth_ - 1;
        if (y > screenHeight_) y = screenHeight_ - 1;
        band_.X2 = x;
        band_.Y2 = y;
        notify();
        return CanvasCursor::Default;
    }
    if (design_ && resizeScreen_ && objectAt(p) < 0 && events.resizeScreen)
        events.resizeScreen(itemIndex_, screenWidth_, screenHeight_);
    return cursorAt(p);
}

void DesignCanvas::leftRelease(QPoint p) {
    if (!design_) {
        if (events.itemClicked) events.itemClicked(itemIndex_, p);
        return;
    }
    if (!dragging()) return;
    const bool inserting = insertArmed_ && bandActive_;
    CanvasRect r = band_;
    moving_ = resizing_ = dragRight_ = dragBottom_ = false;
    grabbed_ = {};
    insertArmed_ = false;  // one insertion per beginInsertObject
    bandActive_ = false;
    int inserted = -1;
    if (inserting) {
        if (r.X1 > r.X2) std::swap(r.X1, r.X2);
        if (r.Y1 > r.Y2) std::swap(r.Y1, r.Y2);
        if (r.width() < kMinSize) r.X2 = r.X1 + kMinSize;
        if (r.height() < kMinSize) r.Y2 = r.Y1 + kMinSize;
        if (r.X2 > screenWidth_ - 1) {
            const int shift = r.X2 - (screenWidth_ - 1);
            r.X1 -= shift;
            r.X2 -= shift;
        }
        if (r.Y2 > screenHeight_ - 1) {
            const int shift = r.Y2 - (screenHeight_ - 1);
            r.Y1 -= shift;
            r.Y2 -= shift;
        }
        auto made = std::make_unique<TrstPanelObject>();
        made->setBounds(r);
        made->ObjType = insertShape_;
        objects_.push_back(std::move(made));
        inserted = objectCount() - 1;
        itemIndex_ = inserted;
    }
    notify();
    // Fired once the drag is over, so that a handler may arm the next insertion.
    if (inserted >= 0 && events.itemInserted) events.itemInserted(inserted, p);
}

void DesignCanvas::rightRelease(QPoint p) {
    const int hit = objectAt(p);
    if (hit >= 0 && events.itemContext) events.itemContext(hit, p);
}

void DesignCanvas::doubleClick(QPoint p) {
    const int hit = objectAt(p);
    if (hit >= 0 && events.itemDblClicked) events.itemDblClicked(hit, p);
}

bool DesignCanvas::deleteKey(const DeleteQuestions& ask) {
    const TrstPanelObject* o = object(itemIndex_);
    if (!o) return false;
    if (o->Required) {
        if (ask.warnRequired) ask.warnRequired();
        return false;
    }
    if (!ask.confirmDelete || !ask.confirmDelete()) return false;
    // The question may have run an event loop; delete what is selected now, if anything.
    if (!object(itemIndex_)) return false;
    deleteObject(itemIndex_);
    return true;
}

}  // namespace vd
