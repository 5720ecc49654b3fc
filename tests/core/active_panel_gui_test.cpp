// The design canvas's window under real mouse and key events: a rectangle banded, moved,
// resized and held inside the screen, deleted after the question by number, a required one
// refused; what it draws; the viewing mode's clicks.
#include "core/ui/active_panel.h"

#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class ActivePanelTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        panel_ = std::make_unique<TrstActivePanel>();
        panel_->resize(600, 400);
        panel_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    }
    void TearDown() override {
        panel_.reset();
        DeskWindowTest::TearDown();
    }
    QWidget* vp() const { return panel_->viewport(); }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(vp(), Qt::LeftButton, {}, from);
        QTest::mouseMove(vp(), (from + to) / 2);
        QTest::mouseMove(vp(), to);
        QTest::mouseRelease(vp(), Qt::LeftButton, {}, to);
    }
    CanvasRect bounds(int i) const { return panel_->canvas().object(i)->bounds(); }
    QImage shown() const { return vp()->grab().toImage(); }

    std::unique_ptr<TrstActivePanel> panel_;
};

TEST_F(ActivePanelTest, ARectangleIsBandedMovedResizedAndDeletedAfterTheQuestion) {
    QSignalSpy inserted(panel_.get(), &TrstActivePanel::itemInserted);
    DesignCanvas& c = panel_->canvas();
    c.beginInsertObject(otRectangle);
    drag({120, 80}, {20, 30});  // banded from right to left
    ASSERT_EQ(c.objectCount(), 1);
    EXPECT_EQ(bounds(0), (CanvasRect{20, 30, 120, 80}));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 0);
    EXPECT_EQ(c.itemIndex(), 0);
    EXPECT_FALSE(c.insertArmed());

    drag({70, 55}, {90, 65});  // moved by 20, 10
    EXPECT_EQ(bounds(0), (CanvasRect{40, 40, 140, 90}));
    drag({141, 60}, {181, 60});  // its right edge, taken 1 px outside
    EXPECT_EQ(bounds(0), (CanvasRect{40, 40, 180, 90}));
    // Dragged out past the window's right side: the object stops at the screen's edge, and on
    // the way back follows the pointer again as soon as it is inside.
    QTest::mousePress(vp(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(vp(), QPoint(500, 60));
    QTest::mouseMove(vp(), QPoint(900, 60));
    EXPECT_EQ(bounds(0), (CanvasRect{359, 40, 499, 90}));
    QTest::mouseMove(vp(), QPoint(480, 60));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, QPoint(480, 60));
    EXPECT_EQ(bounds(0), (CanvasRect{339, 40, 479, 90}));

    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrNo); });
    QTest::keyClick(panel_.get(), Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, kCanvasDeleteObjectQuestion);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Confirmation);
    EXPECT_TRUE(boxes[0].defaultNo);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Do you want to delete this object?"));
    EXPECT_EQ(c.objectCount(), 1);
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });
    QTest::keyClick(panel_.get(), Qt::Key_Delete);
    EXPECT_EQ(c.objectCount(), 0);
    EXPECT_EQ(c.itemIndex(), -1);
    QTest::keyClick(panel_.get(), Qt::Key_Delete);  // nothing selected: nothing asked
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ActivePanelTest, ARequiredObjectOnlyWarns) {
    DesignCanvas& c = panel_->canvas();
    c.object(c.addObject())->setBounds({50, 50, 150, 120});
    c.object(0)->Required = true;
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(100, 80));
    ASSERT_EQ(c.itemIndex(), 0);
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });
    QTest::keyClick(panel_.get(), Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, kCanvasRequiredObjectMessage);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("This object is required and cannot be deleted."));
    EXPECT_EQ(c.objectCount(), 1);
}

TEST_F(ActivePanelTest, ObjectsAreDrawnWithTheirColoursTheSelectionAndTheUsersPaint) {
    DesignCanvas& c = panel_->canvas();
    panel_->setColor(Qt::white);
    const int a = c.addObject();
    c.object(a)->setBounds({50, 50, 150, 120});
    c.object(a)->Color = Qt::red;
    c.object(a)->FrameColor = Qt::blue;
    const int b = c.addObject();
    c.object(b)->setBounds({100, 100, 200, 180});  // over the first
    c.object(b)->Color = Qt::green;
    c.object(b)->ShowFrame = false;
    c.object(b)->Text = QStringLiteral("7");
    std::vector<std::pair<int, QRect>> painted;
    panel_->setPaintObject([&](QPainter&, int index, const QRect& r, const QColor&, std::uint8_t) { painted.push_back({index, r}); });

    QImage img = shown();
    EXPECT_EQ(img.pixelColor(75, 75), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(50, 80), QColor(Qt::blue));    // the frame on the first pixel
    EXPECT_EQ(img.pixelColor(149, 80), QColor(Qt::blue));   // and on the last (X2 exclusive)
    EXPECT_EQ(img.pixelColor(150, 80), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(120, 110), QColor(Qt::green));  // the later lies over the earlier
    EXPECT_EQ(img.pixelColor(100, 140), QColor(Qt::green));  // no frame shows
    EXPECT_EQ(img.pixelColor(499, 200), QColor(Qt::black));  // the screen's outline
    EXPECT_EQ(img.pixelColor(520, 200), QColor(Qt::white));
    ASSERT_GE(painted.size(), 2u);
    EXPECT_EQ(painted[0], (std::pair<int, QRect>{0, QRect(50, 50, 100, 70)}));
    EXPECT_EQ(painted[1].first, 1);

    // Selected, the first is drawn over the second, with its outline and corner handles.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(75, 75));
    ASSERT_EQ(c.itemIndex(), 0);
    img = shown();
    EXPECT_EQ(img.pixelColor(120, 110), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(149, 119), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(48, 48), QColor(Qt::black));  // the top-left handle
    EXPECT_EQ(img.pixelColor(151, 121), QColor(Qt::black));
    // In viewing mode without a border there are no handles and no screen outline.
    panel_->setShowBorder(false);
    c.setDesign(false);
    img = shown();
    EXPECT_EQ(img.pixelColor(48, 48), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(499, 200), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(120, 110), QColor(Qt::red));
}

TEST_F(ActivePanelTest, TheViewingModeClicksAndBothModesTellRightAndDoubleClicks) {
    DesignCanvas& c = panel_->canvas();
    c.object(c.addObject())->setBounds({50, 50, 150, 120});
    QSignalSpy clicked(panel_.get(), &TrstActivePanel::itemClicked);
    QSignalSpy context(panel_.get(), &TrstActivePanel::itemContext);
    QSignalSpy doubled(panel_.get(), &TrstActivePanel::itemDblClicked);

    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 80));
    // A double click as the platform sends it: press, release, double click, release.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(clicked.count(), 0);  // editing mode: no clicks
    ASSERT_EQ(context.count(), 1);
    EXPECT_EQ(context.at(0).at(0).toInt(), 0);
    ASSERT_EQ(doubled.count(), 1);

    c.setDesign(false);
    c.setItemIndex(-1);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(100, 80));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), -1);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 0);
    EXPECT_EQ(clicked.at(1).at(1).toPoint(), QPoint(100, 80));
    drag({100, 80}, {200, 150});
    EXPECT_EQ(bounds(0), (CanvasRect{50, 50, 150, 120}));  // nothing moves
    QTest::mouseMove(vp(), QPoint(100, 80));
    EXPECT_EQ(vp()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(300, 200));  // empty: nothing told
    EXPECT_EQ(context.count(), 1);
}

TEST_F(ActivePanelTest, TheScreenBorderIsDraggedAndThePointerShowsWhatAPressWouldDo) {
    DesignCanvas& c = panel_->canvas();
    c.object(c.addObject())->setBounds({50, 50, 150, 120});
    QTest::mouseMove(vp(), QPoint(149, 80));
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(vp(), QPoint(100, 80));
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(vp(), QPoint(500, 300));
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeFDiagCursor);
    QSignalSpy told(panel_.get(), &TrstActivePanel::screenSizeShown);
    drag({500, 300}, {560, 340});
    EXPECT_EQ(c.screenWidth(), 560);
    EXPECT_EQ(c.screenHeight(), 340);
    ASSERT_GE(told.count(), 1);
    drag({560, 340}, {-20, -20});  // never smaller than the object
    EXPECT_EQ(c.screenWidth(), 151);
    EXPECT_EQ(c.screenHeight(), 121);
}

}  // namespace

namespace {

// A window smaller than the screen scrolls, and a press means the canvas pixel under it.
TEST_F(ActivePanelTest, ASmallWindowScrollsOverTheScreen) {
    panel_->resize(200, 150);
    QApplication::processEvents();
    DesignCanvas& c = panel_->canvas();
    c.object(c.addObject())->setBounds({300, 200, 380, 260});
    ASSERT_TRUE(panel_->horizontalScrollBar()->isVisible());
    panel_->horizontalScrollBar()->setValue(250);
    panel_->verticalScrollBar()->setValue(150);
    const QPoint inside = panel_->mapFromScene(QPointF(340, 230));
    EXPECT_EQ(inside, QPoint(90, 80));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(c.itemIndex(), 0);
    QTest::mousePress(vp(), Qt::LeftButton, {}, inside);
    QTest::mouseMove(vp(), inside + QPoint(10, 5));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, inside + QPoint(10, 5));
    EXPECT_EQ(bounds(0), (CanvasRect{310, 205, 390, 265}));
}

}  // namespace
