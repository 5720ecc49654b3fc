// The design canvas's rules without a window: the screen size, the rubber band, moves and
// resizes held inside the screen, hits and edges, the Delete key and the viewing mode.
#include "core/canvas/design_canvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace vd {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// CanvasRect. Without it a failed comparison of bounds would print the raw bytes of the rectangle
// instead of its corners.
inline void PrintTo(const CanvasRect& r, std::ostream* os) { *os << "(" << r.X1 << "," << r.Y1 << "," << r.X2 << "," << r.Y2 << ")"; }
}  // namespace vd

using namespace vd;

namespace {

// Puts an object straight onto the canvas, past the press, band and release path, so nothing gets
// selected. The returned index is the place in the list: the first call on a new canvas gives 0,
// the next 1, and the tests count on that.
int addAt(DesignCanvas& c, CanvasRect r) {
    const int i = c.addObject();
    c.object(i)->setBounds(r);
    return i;
}

// One press, a path of moves and a release, as the window hands them on.
void drag(DesignCanvas& c, QPoint from, const std::vector<QPoint>& path) {
    // An empty path makes this a click: press and release at the same point with no move between.
    // Otherwise the release comes at the last point of the path, which has already been sent as a
    // move.
    c.leftPress(from);
    for (QPoint p : path) c.mouseMove(p);
    c.leftRelease(path.empty() ? from : path.back());
}

TEST(DesignCanvas, ANewCanvasIsAnEmpty500By300ScreenInEditingMode) {
    DesignCanvas c;
    EXPECT_EQ(c.objectCount(), 0);
    EXPECT_EQ(c.itemIndex(), -1);
    EXPECT_EQ(c.screenWidth(), 500);
    EXPECT_EQ(c.screenHeight(), 300);
    EXPECT_TRUE(c.design());
    EXPECT_TRUE(c.resizeScreen());
    EXPECT_FALSE(c.insertArmed());
    // An index outside the list gives a null pointer here, whereas deleteObject throws for one.
    EXPECT_EQ(c.object(0), nullptr);
    EXPECT_EQ(c.object(-1), nullptr);
    // A new object has the documented values.
    const TrstPanelObject& o = *c.object(c.addObject());
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(o.bounds(), (CanvasRect{0, 0, 100, 100}));
    EXPECT_EQ(o.Key, -1);
    EXPECT_EQ(o.ObjType, otRectangle);
    EXPECT_TRUE(o.ShowFrame);
    EXPECT_FALSE(o.Required);
    EXPECT_EQ(o.Color, defaultObjectColor());
    EXPECT_EQ(o.FrameColor, defaultObjectFrameColor());
    EXPECT_EQ(c.itemIndex(), -1);  // adding selects nothing
}

TEST(DesignCanvas, TheScreenNeverCutsAnObject) {
    struct Case {
        std::vector<int> rightEdges;  // X2 of the objects present
        // The value asked for, used for the width and then for the height; expected holds for the
        // width only.
        int set;
        int expected;
    };
    const Case cases[] = {
        {{}, 0, 0},              // no objects: any value, 0 too
        {{}, 120, 120},
        {{100}, 50, 101},        // below the object's right edge: its X2 + 1
        {{100, 300}, 200, 301},  // the rightmost object counts
        {{100, 300}, 301, 301},
        {{100}, 640, 640},
    };
    for (const Case& k : cases) {
        DesignCanvas c;
        // Every object gets the bottom edge 40, so the lowest height allowed with objects present
        // is 41, whatever their right edges are.
        for (int x2 : k.rightEdges) addAt(c, {x2 - 20, 10, x2, 40});
        c.setScreenWidth(k.set);
        EXPECT_EQ(c.screenWidth(), k.expected) << "set " << k.set;
        // The height follows the same rule with Y2.
        c.setScreenHeight(k.set);
        // The two directions are held separately: with one object up to X2 100, setting 50 gives a
        // width of 101 but a height of 50, since 50 is already above 41.
        EXPECT_EQ(c.screenHeight(), k.rightEdges.empty() ? k.set : std::max(k.set, 41)) << "set " << k.set;
    }
}

TEST(DesignCanvas, AnArmedPressOnOrOutsideTheBorderStartsNothing) {
    // On the 500 x 300 screen the border lines themselves, 0 and 500 across, 0 and 300 down, count
    // as outside, just like the points beyond them.
    const QPoint refused[] = {{0, 50}, {500, 50}, {50, 0}, {50, 300}, {-4, 50}, {520, 310}};
    for (QPoint p : refused) {
        DesignCanvas c;
        c.beginInsertObject(otRectangle);
        c.leftPress(p);
        EXPECT_FALSE(c.bandActive()) << p.x() << "," << p.y();
        EXPECT_TRUE(c.insertArmed()) << p.x() << "," << p.y();
        // Moving on into the screen and releasing there must not start the band late: the press
        // point alone decides.
        c.mouseMove({p.x() + 30, p.y() + 30});
        c.leftRelease({p.x() + 30, p.y() + 30});
        EXPECT_EQ(c.objectCount(), 0);
        EXPECT_TRUE(c.insertArmed()) << "still armed for the next press";
    }
    DesignCanvas c;
    c.beginInsertObject(otRectangle);
    // The first point inside both the left and the top border, so the smallest one at which a band
    // may start.
    c.leftPress({1, 1});
    EXPECT_TRUE(c.bandActive());
}

TEST(DesignCanvas, ABandBecomesOneNormalisedObjectOfAtLeast8By8) {
    struct Case {
        const char* what;
        QPoint press;
        std::vector<QPoint> path;
        CanvasRect expected;
    };
    // The band is ordered, held inside 1 to 499 by 1 to 299 and brought up to 8 by 8. A click at
    // 495 would give 495 to 503, so it shifts left by 4 to 491 to 499. A band from 480 to 500
    // keeps its width of 20 and shifts to 479 to 499, while one drawn on to 600 is cut to 480 to
    // 499. A band from 50 to 53 keeps its left edge and grows to 58.
    const Case cases[] = {
        {"dragged right and down", {20, 30}, {{60, 50}, {120, 80}}, {20, 30, 120, 80}},
        {"dragged leftwards and up", {200, 100}, {{150, 70}, {120, 60}}, {120, 60, 200, 100}},
        {"a click", {50, 50}, {}, {50, 50, 58, 58}},
        {"narrower than 8", {50, 50}, {{53, 90}}, {50, 50, 58, 90}},
        {"past the right edge", {480, 100}, {{600, 150}}, {480, 100, 499, 150}},
        {"to the right edge itself", {480, 100}, {{500, 150}}, {479, 100, 499, 150}},
        {"a click next to the right edge", {495, 100}, {}, {491, 100, 499, 108}},
        {"past the bottom edge", {100, 280}, {{140, 340}}, {100, 280, 140, 299}},
        {"past the top left corner", {50, 50}, {{-30, -20}}, {1, 1, 50, 50}},
    };
    for (const Case& k : cases) {
        DesignCanvas c;
        // An object already there gives the new one index 1, so a selection or an event that
        // wrongly names the first object would show.
        addAt(c, {300, 200, 320, 220});
        std::vector<int> inserted;
        c.events.itemInserted = [&](int index, QPoint) { inserted.push_back(index); };
        c.beginInsertObject(otEllipse);
        drag(c, k.press, k.path);
        // Asserted, not just expected, because object(1) is a null pointer when nothing was
        // inserted and the next line follows it.
        ASSERT_EQ(c.objectCount(), 2) << k.what;
        EXPECT_EQ(c.object(1)->bounds(), k.expected) << k.what;
        EXPECT_EQ(c.object(1)->ObjType, otEllipse) << k.what;
        EXPECT_EQ(c.itemIndex(), 1) << k.what;
        // Comparing the whole list also proves that the event came exactly once for the press,
        // moves and release together.
        EXPECT_EQ(inserted, std::vector<int>{1}) << k.what;
        EXPECT_FALSE(c.insertArmed()) << k.what << ": one insertion per arming";
        EXPECT_FALSE(c.bandActive()) << k.what;
    }
}

TEST(DesignCanvas, AHandlerOfTheInsertionMayArmTheNextOne) {
    DesignCanvas c;
    // The handler arms the canvas again from within the insertion. The old arming therefore has to
    // be dropped before the event is raised; dropping it afterwards would wipe out the new one.
    c.events.itemInserted = [&](int, QPoint) { c.beginInsertObject(otRectangle); };
    c.beginInsertObject(otRectangle);
    drag(c, {10, 10}, {{40, 40}});
    EXPECT_TRUE(c.insertArmed());
    drag(c, {100, 100}, {{140, 140}});
    EXPECT_EQ(c.objectCount(), 2);
}

// A move keeps the size when it meets a border: at the right edge the 100 px wide object stops at
// 399 to 499. A resize shifts only the grabbed edges and stops 8 px short of the opposite one, so
// the left edge pulled to 250 halts at 192 when X2 is 200. A grabbed edge goes by the pointer's
// travel, not to the pointer: taken at 98 and pulled to 90, X1 goes from 100 to 92.
TEST(DesignCanvas, MovesAndResizesStayInsideTheScreenAndAtLeast8Wide) {
    struct Case {
        const char* what;
        QPoint press;
        QPoint to;
        CanvasRect expected;
    };
    // The object starts at (100, 100)-(200, 160) on the 500 x 300 screen.
    const Case cases[] = {
        {"moved", {150, 130}, {170, 140}, {120, 110, 220, 170}},
        {"moved against the left edge", {150, 130}, {0, 130}, {1, 100, 101, 160}},
        {"moved out past the left edge", {150, 130}, {-300, 130}, {1, 100, 101, 160}},
        {"moved against the right edge", {150, 130}, {700, 130}, {399, 100, 499, 160}},
        {"moved against the top", {150, 130}, {150, -50}, {100, 1, 200, 61}},
        {"moved against the bottom", {150, 130}, {150, 900}, {100, 239, 200, 299}},
        {"shrunk from the left", {100, 130}, {250, 130}, {192, 100, 200, 160}},
        {"shrunk from the right", {200, 130}, {0, 130}, {100, 100, 108, 160}},
        {"widened to the left", {101, 130}, {41, 130}, {40, 100, 200, 160}},
        {"widened past the right edge", {200, 130}, {800, 130}, {100, 100, 499, 160}},
        {"grabbed 2 px outside the left edge", {98, 130}, {90, 130}, {92, 100, 200, 160}},
        {"grabbed 2 px below the bottom edge", {150, 162}, {150, 182}, {100, 100, 200, 180}},
        {"by the bottom right corner", {201, 161}, {251, 181}, {100, 100, 250, 180}},
        {"by the top left corner, too far", {100, 100}, {400, 250}, {192, 152, 200, 160}},
        {"3 px outside: not grabbed", {97, 130}, {60, 130}, {100, 100, 200, 160}},
    };
    for (const Case& k : cases) {
        DesignCanvas c;
        addAt(c, {100, 100, 200, 160});
        // A stop halfway makes each drag two moves, so that steps which are added up wrongly, or
        // counted twice, give other bounds than one straight jump.
        drag(c, k.press, {QPoint((k.press.x() + k.to.x()) / 2, (k.press.y() + k.to.y()) / 2), k.to});
        EXPECT_EQ(c.object(0)->bounds(), k.expected) << k.what;
        EXPECT_FALSE(c.dragging()) << k.what;
    }
}

TEST(DesignCanvas, AnObjectPushedAgainstTheEdgeFollowsThePointerAgainAtOnce) {
    // The pointer is held inside the screen during a drag, so that coming back from far outside
    // moves the object with the first step back in.
    DesignCanvas c;
    addAt(c, {100, 100, 200, 160});
    c.leftPress({105, 130});
    c.mouseMove({-400, 130});
    EXPECT_EQ(c.object(0)->X1, 1);
    c.mouseMove({20, 130});
    // The pointer was held at 0, so the step back to 20 is 20 px and X1 goes from 1 to 21. The
    // object follows the steps, not the point where it was gripped: that lay 5 px inside the left
    // edge and would give 15.
    EXPECT_EQ(c.object(0)->X1, 21);
    c.leftRelease({20, 130});
}

TEST(DesignCanvas, ThePressHitsTheLaterOfTwoUnlessTheEarlierIsSelected) {
    DesignCanvas c;
    addAt(c, {10, 10, 110, 110});
    addAt(c, {50, 50, 150, 150});
    struct Case {
        int selected;
        QPoint at;
        int hit;
    };
    // The two objects overlap from 50 to 110 in both directions, and there a selected object wins
    // over a later one. Being selected doesn't help where the object doesn't reach: with 1
    // selected, (20, 20) still hits 0. A hit reaches 2 px beyond the bounds, so 8 and 152 hit
    // while 7 and 153 miss.
    const Case cases[] = {
        {-1, {80, 80}, 1}, {0, {80, 80}, 0}, {1, {80, 80}, 1}, {-1, {20, 20}, 0}, {1, {20, 20}, 0},
        {-1, {140, 140}, 1}, {-1, {8, 8}, 0}, {-1, {7, 50}, -1}, {-1, {152, 152}, 1}, {-1, {153, 100}, -1},
        {-1, {300, 200}, -1},
    };
    for (const Case& k : cases) {
        c.setItemIndex(k.selected);
        EXPECT_EQ(c.objectAt(k.at), k.hit) << k.selected << " at " << k.at.x() << "," << k.at.y();
    }
    // A press selects what it hits and, on empty canvas, nothing.
    c.setItemIndex(-1);
    // A click with nothing selected, so the later of the two overlapping objects is taken.
    drag(c, {80, 80}, {});
    EXPECT_EQ(c.itemIndex(), 1);
    drag(c, {300, 200}, {});
    EXPECT_EQ(c.itemIndex(), -1);
}

TEST(DesignCanvas, EdgesAndThePointerTheyShow) {
    DesignCanvas c;
    addAt(c, {100, 100, 200, 160});
    struct Case {
        QPoint at;
        // In the order left, top, right, bottom, the same as the corners of CanvasRect. Two
        // neighbouring ones set together mean a corner.
        CanvasEdges edges;
        CanvasCursor cursor;
    };
    // An edge is taken 2 px to either side of its line, as at 98 and 102. The top left and bottom
    // right corners share one diagonal pointer, the other two corners the opposite one. The
    // screen's own right and bottom borders are taken in the same way, so (498, 298) is the corner
    // of both.
    const Case cases[] = {
        {{150, 130}, {}, CanvasCursor::SizeAll},
        {{102, 130}, {true, false, false, false}, CanvasCursor::SizeWE},
        {{198, 130}, {false, false, true, false}, CanvasCursor::SizeWE},
        {{150, 98}, {false, true, false, false}, CanvasCursor::SizeNS},
        {{150, 162}, {false, false, false, true}, CanvasCursor::SizeNS},
        {{99, 99}, {true, true, false, false}, CanvasCursor::SizeNWSE},
        {{201, 161}, {false, false, true, true}, CanvasCursor::SizeNWSE},
        {{100, 160}, {true, false, false, true}, CanvasCursor::SizeNESW},
        {{200, 100}, {false, true, true, false}, CanvasCursor::SizeNESW},
        {{300, 250}, {}, CanvasCursor::Default},
        {{500, 250}, {}, CanvasCursor::SizeWE},     // the screen's right border
        {{300, 302}, {}, CanvasCursor::SizeNS},     // its bottom border
        {{498, 298}, {}, CanvasCursor::SizeNWSE},   // both
    };
    for (const Case& k : cases) {
        // The edges are asked for only where the object is hit; the rows on empty canvas and on
        // the screen's border check the pointer alone.
        if (c.objectAt(k.at) == 0) {
            EXPECT_EQ(c.edgesAt(0, k.at), k.edges) << k.at.x() << "," << k.at.y();
        }
        EXPECT_EQ(c.cursorAt(k.at), k.cursor) << k.at.x() << "," << k.at.y();
    }
    c.setResizeScreen(false);
    EXPECT_EQ(c.cursorAt({500, 250}), CanvasCursor::Default);
    c.setDesign(false);
    // In viewing mode the hand shows over the whole object, also on an edge that gave a sizing
    // pointer while editing.
    EXPECT_EQ(c.cursorAt({150, 130}), CanvasCursor::HandPoint);
    EXPECT_EQ(c.cursorAt({102, 130}), CanvasCursor::HandPoint);
}

TEST(DesignCanvas, TheScreenBorderIsDraggedButNeverCutsAnObject) {
    DesignCanvas c;
    addAt(c, {100, 100, 400, 200});
    std::vector<int> told;
    // Packs the index and the width into one number, so that a single list checks both: index -1
    // with width 500 gives -9500.
    c.events.resizeScreen = [&](int index, int w, int) { told.push_back(index * 10000 + w); };
    // The border goes by the pointer's travel: from 501 to 561 is 60 px, so 500 becomes 560 and
    // not 561.
    drag(c, {501, 150}, {{530, 150}, {561, 150}});
    EXPECT_EQ(c.screenWidth(), 560);
    EXPECT_EQ(c.screenHeight(), 300);
    // The width told is still the old 500, and the index is -1 because the screen is no object.
    EXPECT_EQ(told, std::vector<int>{-10000 + 500});  // told at the press, not during the drag
    // This press lies on the right and the bottom border at once, so both follow. The height goes
    // down by 49 from 300 to 251, while the width would come to 100 and is held at 401 by the
    // object.
    drag(c, {560, 299}, {{100, 250}});
    EXPECT_EQ(c.screenWidth(), 401);   // the object's X2 + 1
    EXPECT_EQ(c.screenHeight(), 251);
    drag(c, {401, 251}, {{-50, -50}});
    EXPECT_EQ(c.screenWidth(), 401);
    // The object's Y2 of 200 plus 1, the same limit as for the width.
    EXPECT_EQ(c.screenHeight(), 201);
    // Without ResizeScreen the border is not taken.
    c.setResizeScreen(false);
    drag(c, {401, 250}, {{450, 250}});
    EXPECT_EQ(c.screenWidth(), 401);
}

TEST(DesignCanvas, TheDeleteKeyRefusesARequiredObjectAndOtherwiseAsks) {
    struct Case {
        bool required;
        bool answerYes;
        // Whether the first callback, the refusal, is expected to run; asked stands for the
        // second, the question. A required object gets the refusal and never the question, so its
        // answerYes has no effect.
        bool warned;
        bool asked;
        int left;
    };
    const Case cases[] = {
        {true, true, true, false, 2},
        {false, false, false, true, 2},
        {false, true, false, true, 1},
    };
    for (const Case& k : cases) {
        DesignCanvas c;
        addAt(c, {10, 10, 50, 50});
        addAt(c, {100, 10, 150, 50});
        c.object(1)->Required = k.required;
        c.object(1)->Text = QStringLiteral("second");
        c.setItemIndex(1);
        bool warned = false, asked = false;
        // The result tells whether the object is really gone: it is false after a refusal and
        // after the answer no.
        const bool deleted = c.deleteKey({[&] { warned = true; }, [&] { asked = true; return k.answerYes; }});
        EXPECT_EQ(warned, k.warned);
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(deleted, k.left == 1);
        ASSERT_EQ(c.objectCount(), k.left);
        // The last object left. After a deletion that is the first one, whose Text was never set,
        // which proves that the selected object went and not the other.
        EXPECT_EQ(c.object(k.left - 1)->Text, k.left == 2 ? QStringLiteral("second") : QString());
    }
    // Nothing selected: nothing asked.
    DesignCanvas c;
    addAt(c, {10, 10, 50, 50});
    bool asked = false;
    // Both callbacks set the same flag, so a warning would be noticed as well as a question.
    EXPECT_FALSE(c.deleteKey({[&] { asked = true; }, [&] { asked = true; return true; }}));
    EXPECT_FALSE(asked);
    EXPECT_EQ(c.objectCount(), 1);
}

TEST(DesignCanvas, DeletingPassesTheSelectionOnAndRefusesAnIndexOutside) {
    DesignCanvas c;
    // Key marks each object, since the indexes shift when one before it is deleted.
    for (int i = 0; i < 3; ++i) c.object(addAt(c, {10 + 60 * i, 10, 50 + 60 * i, 50}))->Key = i;
    c.object(0)->Required = true;  // only the Delete key respects it
    c.setItemIndex(0);
    c.deleteObject(0);
    EXPECT_EQ(c.itemIndex(), 0);  // the object that took its place
    EXPECT_EQ(c.object(0)->Key, 1);
    c.setItemIndex(1);
    c.deleteObject(1);
    EXPECT_EQ(c.itemIndex(), 0);  // the new last one
    // One object is left, so 1 is the first index past the end. The throw leaves the list as it
    // was, as the count below confirms.
    EXPECT_THROW(c.deleteObject(1), std::out_of_range);
    EXPECT_THROW(c.deleteObject(-1), std::out_of_range);
    EXPECT_EQ(c.objectCount(), 1);
    c.deleteObject(0);
    EXPECT_EQ(c.itemIndex(), -1);
    addAt(c, {1, 1, 20, 20});
    c.object(0)->Required = true;
    c.setItemIndex(0);
    // Clearing takes a required object too and resets the selection.
    c.clearObjects();
    EXPECT_EQ(c.objectCount(), 0);
    EXPECT_EQ(c.itemIndex(), -1);
}

TEST(DesignCanvas, ATemplateGivesItsLookAndMeaningButNotRequiredOrValue) {
    DesignCanvas c;
    // The template differs from a new object wherever a check depends on it, such as Key 42
    // against -1, so a value that was not copied would show. Required and Value are set for the
    // opposite reason: to show that they are left behind.
    TrstPanelObject t;
    t.setBounds({5, 6, 70, 80});
    t.Color = Qt::red;
    t.FrameColor = Qt::blue;
    t.ShowFrame = false;
    t.ObjType = otEllipse;
    t.Font.setBold(true);
    t.Font.setPointSize(17);
    t.FontColor = Qt::green;
    t.Text = QStringLiteral("T1");
    t.ExtraText = QStringLiteral("x");
    t.Key = 42;
    t.Required = true;
    t.Value = 2;
    const TrstPanelObject& o = *c.object(c.addObject(&t));
    EXPECT_EQ(o.bounds(), t.bounds());
    EXPECT_EQ(o.Color, t.Color);
    EXPECT_EQ(o.FrameColor, t.FrameColor);
    EXPECT_FALSE(o.ShowFrame);
    EXPECT_EQ(o.ObjType, otEllipse);
    EXPECT_TRUE(o.Font.bold());
    EXPECT_EQ(o.Font.pointSize(), 17);
    EXPECT_EQ(o.FontColor, QColor(Qt::green));
    EXPECT_EQ(o.Text, t.Text);
    EXPECT_EQ(o.ExtraText, t.ExtraText);
    EXPECT_EQ(o.Key, 42);
    EXPECT_FALSE(o.Required);
    EXPECT_EQ(o.Value, 0);
}

TEST(DesignCanvas, TheViewingModeOnlySelectsAndClicks) {
    DesignCanvas c;
    // A drag begun while editing ends when the mode changes.
    addAt(c, {100, 100, 200, 160});
    c.leftPress({150, 130});
    // The mode changes between press and release. The move that follows must find no drag to carry
    // on, or the object would shift while only being viewed.
    c.setDesign(false);
    c.mouseMove({250, 200});
    EXPECT_EQ(c.object(0)->bounds(), (CanvasRect{100, 100, 200, 160}));
    c.leftRelease({250, 200});
    c.clearObjects();

    std::vector<int> clicked;
    c.events.itemClicked = [&](int index, QPoint) { clicked.push_back(index); };
    drag(c, {200, 200}, {});  // empty canvas
    EXPECT_EQ(clicked, std::vector<int>{-1});
    addAt(c, {100, 100, 200, 160});
    // The release falls outside the object, yet the click tells index 0: the object under the
    // press counts, and the moves between don't cancel the click.
    drag(c, {150, 130}, {{250, 200}});
    EXPECT_EQ(clicked, (std::vector<int>{-1, 0}));
    EXPECT_EQ(c.object(0)->bounds(), (CanvasRect{100, 100, 200, 160}));  // nothing moves
    c.beginInsertObject(otRectangle);
    drag(c, {300, 50}, {{350, 90}});
    EXPECT_EQ(c.objectCount(), 1);  // nor is anything inserted
    // Resizing the screen is still switched on here, so it is the viewing mode alone that keeps
    // the border in place.
    drag(c, {500, 150}, {{560, 150}});
    EXPECT_EQ(c.screenWidth(), 500);
}

TEST(DesignCanvas, ContextAndDoubleClickTellTheObjectWithoutSelectingIt) {
    DesignCanvas c;
    addAt(c, {100, 100, 200, 160});
    std::vector<int> context, doubled;
    c.events.itemContext = [&](int index, QPoint) { context.push_back(index); };
    c.events.itemDblClicked = [&](int index, QPoint) { doubled.push_back(index); };
    // In each mode both actions come once on the object and once on empty canvas. Each list ends
    // up with just two entries, one per mode, so empty canvas raises neither event, unlike a plain
    // click in viewing mode, which tells -1.
    for (bool design : {true, false}) {
        c.setDesign(design);
        c.rightRelease({150, 130});
        c.rightRelease({300, 250});
        c.doubleClick({150, 130});
        c.doubleClick({300, 250});
        EXPECT_EQ(c.itemIndex(), -1);
    }
    EXPECT_EQ(context, (std::vector<int>{0, 0}));
    EXPECT_EQ(doubled, (std::vector<int>{0, 0}));
}

TEST(DesignCanvas, TheSelectedObjectIsDrawnLastWithItsHandles) {
    DesignCanvas c;
    for (int i = 0; i < 3; ++i) addAt(c, {10 + 60 * i, 10, 50 + 60 * i, 50});
    EXPECT_EQ(c.paintOrder(), (std::vector<int>{0, 1, 2}));
    c.setItemIndex(1);
    // Only the selected object changes place; the others keep their order among themselves.
    EXPECT_EQ(c.paintOrder(), (std::vector<int>{0, 2, 1}));
    const std::vector<QRect> handles = c.selectionHandles(1);
    // Asserted because the lines below index into the list, and reading past its end is undefined.
    ASSERT_EQ(handles.size(), 4u);
    EXPECT_EQ(handles[0], QRect(68, 8, 5, 5));    // centred on (70, 10)
    // Object 1 spans (70, 10) to (110, 50) with the far edge not included, so its last pixel is
    // (109, 49). A handle of 5 px centred there starts 2 px earlier, at (107, 47).
    EXPECT_EQ(handles[3], QRect(107, 47, 5, 5));  // on the last pixel (109, 49)
}

}  // namespace
