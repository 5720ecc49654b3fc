// Where the planner puts things, without a window: slots and times to rows of pixels and back
// (scrolled too), columns to x, overlapping items side by side, what a point hits, the caption
// of an item and the marks of its image.
#include "agenda/ui/agenda_planner.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// 15-minute slots from 08:00 (slot 32) to 18:00 (last slot 71), 20 pixels each under a 32-pixel
// header, five columns of 120 pixels right of the 40-pixel side bar.
PlannerGeometry fiveDays(int scrollY = 0, int width = 640) {
    PlannerGeometry g;
    g.width = width;
    g.columns = 5;
    g.scrollY = scrollY;
    return g;
}

PlannerItem item(int position, QTime start, QTime end, bool background = false) {
    PlannerItem it;
    it.position = position;
    it.start = start;
    it.end = end;
    it.background = background;
    return it;
}

}  // namespace

TEST(AgendaPlannerGeometryTest, SlotsAndTimesMapToRowsAndBack) {
    struct Case {
        int scrollY;
        int y;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {0, 31, std::nullopt},  // the header
        {0, 32, 32},            // 08:00
        {0, 51, 32},
        {0, 52, 33},
        {0, 831, 71},           // 17:45, the last slot
        {0, 832, std::nullopt},  // below it
        {40, 32, 34},           // scrolled two slots up
        {40, 31, std::nullopt},  // the header stays
    };
    for (const Case& c : cases) EXPECT_EQ(fiveDays(c.scrollY).slotAt(c.y), c.slot) << c.scrollY << " " << c.y;

    const PlannerGeometry g = fiveDays();
    EXPECT_EQ(g.yOfSlot(32), 32);
    EXPECT_EQ(g.yOfSlot(72), 832);  // the end of the last slot
    EXPECT_EQ(fiveDays(40).yOfSlot(34), 32);
    EXPECT_EQ(g.yOfTime(QTime(10, 0)), 192);
    EXPECT_EQ(g.yOfTime(QTime(10, 5)), 199);  // a third of a slot
    EXPECT_EQ(g.timeOfSlot(40), QTime(10, 0));
    EXPECT_EQ(g.timeOfSlot(96), QTime(23, 59, 59, 999));  // midnight ends the day
    EXPECT_EQ(g.slotOfTime(QTime(10, 14)), 40);
    EXPECT_EQ(g.slotOfTime(QTime(10, 15)), 41);
    // A resize snaps to the nearest boundary and stays within the hours shown.
    EXPECT_EQ(g.boundaryNear(200), 40);
    EXPECT_EQ(g.boundaryNear(203), 41);
    EXPECT_EQ(g.boundaryNear(0), 32);
    EXPECT_EQ(g.boundaryNear(5000), 72);
}

TEST(AgendaPlannerGeometryTest, ColumnsShareTheWidthRightOfTheSideBar) {
    const PlannerGeometry g = fiveDays();
    EXPECT_EQ(g.columnWidth(), 120);
    EXPECT_EQ(g.xOfColumn(0), 40);
    EXPECT_EQ(g.xOfColumn(3), 400);
    const std::pair<int, std::optional<int>> cases[] = {{39, std::nullopt}, {40, 0}, {159, 0}, {160, 1}, {639, 4}, {640, std::nullopt}};
    for (const auto& [x, column] : cases) EXPECT_EQ(g.columnAt(x), column) << x;
    // The last column takes what the division leaves.
    const PlannerGeometry odd = fiveDays(0, 643);
    EXPECT_EQ(odd.rightOfColumn(4), 643);
    EXPECT_EQ(odd.columnAt(642), 4);
}

// Positions of their own widths (a narrow column before each wide one): edges by the widths, the
// last column to the right edge; a list that does not fit the positions leaves equal widths.
TEST(AgendaPlannerGeometryTest, PositionsWithTheirOwnWidths) {
    PlannerGeometry g = fiveDays();
    g.columns = 4;
    g.columnWidths = {40, 260, 40, 260};
    EXPECT_EQ(g.xOfColumn(0), 40);
    EXPECT_EQ(g.xOfColumn(1), 80);
    EXPECT_EQ(g.xOfColumn(3), 380);
    EXPECT_EQ(g.rightOfColumn(1), 340);
    EXPECT_EQ(g.rightOfColumn(3), 640);
    const std::pair<int, std::optional<int>> cases[] = {{39, std::nullopt}, {40, 0}, {79, 0}, {80, 1}, {339, 1},
                                                        {340, 2}, {379, 2}, {380, 3}, {639, 3}, {640, std::nullopt}};
    for (const auto& [x, column] : cases) EXPECT_EQ(g.columnAt(x), column) << x;
    PlannerItem coach;
    coach.position = 2;
    coach.start = QTime(9, 0);
    coach.end = QTime(10, 0);
    coach.background = true;
    EXPECT_EQ(PlannerItemRects(g, {coach})[0].left(), 340);
    EXPECT_EQ(PlannerItemRects(g, {coach})[0].right(), 379);
    g.columnWidths = {40, 260};
    EXPECT_EQ(g.xOfColumn(1), 40 + 150);
    EXPECT_EQ(g.columnAt(200), 1);
}

TEST(AgendaPlannerGeometryTest, OverlappingItemsOfAColumnShareItsWidth) {
    const QTime h9(9, 0), h10(10, 0), h1030(10, 30), h11(11, 0), h1130(11, 30), h12(12, 0);
    struct Case {
        const char* what;
        std::vector<PlannerItem> items;
        std::vector<std::pair<int, int>> lanes;  // lane, lanes
    };
    const std::vector<Case> cases = {
        {"one after the other", {item(0, h10, h11), item(0, h11, h12)}, {{0, 1}, {0, 1}}},
        {"a chain of overlaps is one group", {item(0, h10, h11), item(0, h1030, h1130), item(0, h11, h12)}, {{0, 2}, {1, 2}, {0, 2}}},
        {"a long item beside two short ones", {item(0, h9, h12), item(0, h9, h10), item(0, h10, h11)}, {{0, 2}, {1, 2}, {1, 2}}},
        {"other columns do not count", {item(0, h10, h11), item(1, h10, h11)}, {{0, 1}, {0, 1}}},
        {"background items take no lane", {item(0, h9, h12, true), item(0, h10, h11)}, {{0, 1}, {0, 1}}},
        {"the list order does not matter", {item(0, h1030, h1130), item(0, h10, h11)}, {{1, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<PlannerLane> lanes = PlannerOverlapLanes(c.items);
        ASSERT_EQ(lanes.size(), c.lanes.size()) << c.what;
        for (size_t i = 0; i < lanes.size(); ++i) {
            EXPECT_EQ(lanes[i].lane, c.lanes[i].first) << c.what << " item " << i;
            EXPECT_EQ(lanes[i].lanes, c.lanes[i].second) << c.what << " item " << i;
        }
    }

    // Drawn side by side within the column, a background item over the whole column.
    const std::vector<PlannerItem> items = {item(1, h9, h12, true), item(1, h10, h11), item(1, h1030, h1130)};
    const std::vector<QRect> r = PlannerItemRects(fiveDays(), items);
    EXPECT_EQ(r[0].left(), 160);
    EXPECT_EQ(r[0].right(), 279);
    EXPECT_LT(r[1].right(), r[2].left());
    EXPECT_GE(r[1].left(), 160);
    EXPECT_LE(r[2].right(), 279);
    EXPECT_NEAR(r[1].width(), r[2].width(), 2);
    EXPECT_EQ(r[1].top(), 192);
    EXPECT_EQ(r[1].bottom(), 271);
}

TEST(AgendaPlannerGeometryTest, APointHitsTheFrontItemItsEdgesOrTheSlot) {
    const PlannerGeometry g = fiveDays();
    // The second item lies over the first (drawn later); the third is a background block.
    std::vector<PlannerItem> items = {item(0, QTime(10, 0), QTime(12, 0)), item(0, QTime(10, 0), QTime(12, 0)),
                                      item(2, QTime(9, 0), QTime(12, 0), true)};
    const std::vector<QRect> rects = PlannerItemRects(g, items);
    struct Case {
        QPoint at;
        PlannerHit::Kind kind;
        int item, column, slot;
        PlannerEdge edge;
    };
    const QRect front = rects[1];
    const Case cases[] = {
        {{100, 10}, PlannerHit::Header, -1, 0, -1, PlannerEdge::None},
        {{10, 200}, PlannerHit::SideBar, -1, -1, 40, PlannerEdge::None},
        {front.center(), PlannerHit::Item, 1, 0, -1, PlannerEdge::None},
        {{front.center().x(), front.top() + 1}, PlannerHit::Item, 1, 0, -1, PlannerEdge::Top},
        {{front.center().x(), front.bottom() - 1}, PlannerHit::Item, 1, 0, -1, PlannerEdge::Bottom},
        {{300, 200}, PlannerHit::Slot, -1, 2, 40, PlannerEdge::None},  // through the background block
        {{500, 900}, PlannerHit::Nothing, -1, 3, -1, PlannerEdge::None},
    };
    for (const Case& c : cases) {
        const PlannerHit h = PlannerHitTest(g, items, rects, c.at);
        EXPECT_EQ(h.kind, c.kind) << c.at.x() << "," << c.at.y();
        if (c.kind == PlannerHit::Item) {
            EXPECT_EQ(h.item, c.item);
        }
        if (c.slot >= 0) {
            EXPECT_EQ(h.slot, c.slot);
        }
        EXPECT_EQ(h.column, c.column) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(h.edge, c.edge) << c.at.x() << "," << c.at.y();
    }
}

TEST(AgendaPlannerGeometryTest, CaptionsAndImageMarks) {
    PlannerItem it = item(0, QTime(10, 0), QTime(11, 0));
    it.captionText = QStringLiteral("Intake");
    it.captionType = PlannerCaption::Time;
    EXPECT_EQ(PlannerCaptionText(it), "10:00-11:00");
    it.captionType = PlannerCaption::Text;
    EXPECT_EQ(PlannerCaptionText(it), "Intake");
    it.captionType = PlannerCaption::None;
    EXPECT_EQ(PlannerCaptionText(it), "");

    const auto mark = [](int image) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        DrawPlannerImage(p, QRect(2, 2, 12, 12), image);
        p.end();
        return img;
    };
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(mark(kImageNone), blank);
    EXPECT_EQ(mark(3), blank);
    const QImage one = mark(kImageParticipants), two = mark(kImageReservations), five = mark(kImageStaffElsewhere);
    EXPECT_NE(one, blank);
    EXPECT_NE(two, blank);
    EXPECT_NE(five, blank);
    EXPECT_NE(one, two);
    EXPECT_NE(one, five);
    EXPECT_NE(two, five);
}
