// The member card designer from the main window under the offscreen platform: a new card at its
// size, a name, a barcode and a free text banded in, the free text set by a double click, colour
// and font refused on the barcode, the card resized by its edits and by its border, saved; opened
// again it shows what was saved. A design that cannot be read is never saved.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/main_window.h"
#include "members/card_layout.h"
#include "members/ui/card_editor_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class CardEditorGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(1, 7, true);
        ws().ModesVis3 = true;  // the club prints member cards
    }
    void TearDown() override {
        setShowCaptionNumbers(false);
        DeskWindowTest::TearDown();
    }
    int count(const char* sql) const { return scalar(d(), QString::fromLatin1(sql)).toInt(); }

    static void band(QWidget* viewport, QPoint from, QPoint to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
    static void place(TfrmCardEditor& editor, QPushButton* kind, QPoint from, QPoint to) {
        QTest::mouseClick(kind, Qt::LeftButton);
        band(editor.rst->viewport(), from, to);
    }
    static void typeSize(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Whether a black pixel lies within one pixel of p on the drawn canvas.
    static bool blackNear(const QImage& image, QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixel(p.x() + dx, p.y() + dy) == qRgb(0, 0, 0)) return true;
        return false;
    }
};

}  // namespace

TEST_F(CardEditorGuiTest, ACardIsDesignedSavedAndOpenedAgainFromTheMainWindow) {
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    ASSERT_TRUE(main.command("msCardEditor"));
    setShowCaptionNumbers(true);

    bool designed = false;
    whenShown<TfrmCardEditor>([&](TfrmCardEditor& editor) {
        designed = true;
        // Every text by its number; Save, Name and KRB Nr as they are.
        EXPECT_TRUE(editor.windowTitle().startsWith("665:"));
        const std::pair<QAbstractButton*, int> numbered[] = {
            {editor.CancelBtn, 31},   {editor.bblastname, 3},   {editor.bbbarcode, 61},  {editor.bbphoto, 666},
            {editor.bbText, 668},     {editor.bbFont, 780},     {editor.bbColor, 648},   {editor.bbdelete, 34},
            {editor.bbcardcolor, 784}, {editor.bbNumber, 83},   {editor.cbStretch, 794}, {editor.bbClient, 378},
            {editor.bbInsType, 1635}, {editor.bbStartDate, 42}, {editor.bbEndDate, 43},  {editor.bbBirthDate, 119},
            {editor.bbClub, 1423}};
        for (const auto& [button, number] : numbered) EXPECT_TRUE(button->text().startsWith(QString::number(number) + ":")) << number;
        EXPECT_TRUE(editor.lbWidth->text().startsWith("781:"));
        EXPECT_TRUE(editor.lbHeight->text().startsWith("782:"));
        EXPECT_TRUE(editor.lbImage->text().startsWith("783:"));
        EXPECT_EQ(editor.OkBt->text(), "Save");
        EXPECT_EQ(editor.bbName->text(), "Name");
        EXPECT_EQ(editor.btKRB->text(), "KRB Nr");
        setShowCaptionNumbers(false);

        // A new card: 86.5 x 55.3 mm, white, no objects, 327 x 209 pixels.
        DesignCanvas& c = editor.rst->canvas();
        EXPECT_EQ(c.objectCount(), 0);
        EXPECT_TRUE(c.design());
        EXPECT_EQ(c.screenWidth(), 327);
        EXPECT_EQ(c.screenHeight(), 209);
        EXPECT_EQ(editor.neWidth->text(), "86.5");
        EXPECT_EQ(editor.neHeight->text(), "55.3");
        EXPECT_EQ(editor.rst->color(), QColor(Qt::white));
        // A yellow card: what is placed on it takes its colour.
        const QColor yellow(255, 255, 0);
        editor.chooseColor = [yellow](const QColor& current) {
            EXPECT_EQ(current, QColor(Qt::white));
            return std::optional<QColor>(yellow);
        };
        QTest::mouseClick(editor.bbcardcolor, Qt::LeftButton);
        EXPECT_EQ(editor.rst->color(), yellow);

        place(editor, editor.bbName, {20, 20}, {120, 50});
        place(editor, editor.bbbarcode, {200, 150}, {20, 100});
        place(editor, editor.bbText, {150, 20}, {300, 50});
        ASSERT_EQ(c.objectCount(), 3);
        EXPECT_EQ(editor.chosenKind(), -1);
        EXPECT_EQ(c.object(0)->Key, kCardFirstName);
        EXPECT_EQ(c.object(0)->Text, GetCaption(1));
        EXPECT_EQ(c.object(0)->Color, yellow);
        EXPECT_EQ(c.object(1)->Key, kCardBarcode);
        EXPECT_EQ(c.object(1)->bounds(), (CanvasRect{20, 100, 200, 150}));
        EXPECT_EQ(c.object(2)->Key, kCardFreeText);
        EXPECT_EQ(c.object(2)->Text, GetCaption(668));
        EXPECT_FALSE(c.object(2)->Required);

        // A double click on the free text asks for its text under caption 668.
        bool asked = false;
        whenShown<QInputDialog>([&](QInputDialog& box) {
            asked = true;
            EXPECT_EQ(box.windowTitle(), GetCaption(668));
            EXPECT_TRUE(box.textValue().isEmpty());
            box.setTextValue("Welcome");
            box.accept();
        });
        QTest::mouseDClick(editor.rst->viewport(), Qt::LeftButton, {}, QPoint(220, 35));
        EXPECT_TRUE(asked);
        EXPECT_EQ(c.object(2)->Text, "Welcome");
        // On the name nothing is asked.
        editor.askFreeText = [] {
            ADD_FAILURE() << "asked on a name";
            return std::optional<QString>();
        };
        QTest::mouseDClick(editor.rst->viewport(), Qt::LeftButton, {}, QPoint(70, 35));
        EXPECT_EQ(c.object(0)->Text, GetCaption(1));

        // Colour and font do nothing on the barcode; on the name they apply.
        int colourAsked = 0, fontAsked = 0;
        editor.chooseColor = [&](const QColor&) {
            ++colourAsked;
            return std::optional<QColor>(QColor(255, 0, 0));
        };
        editor.chooseFont = [&](const LayoutFont& current) {
            ++fontAsked;
            LayoutFont f = current;
            f.name = "DejaVu Serif";
            f.size = 12;
            f.bold = true;
            f.color = QColor(0, 0, 255);
            return std::optional<LayoutFont>(f);
        };
        QTest::mouseClick(editor.rst->viewport(), Qt::LeftButton, {}, QPoint(110, 125));
        ASSERT_EQ(c.itemIndex(), 1);
        QTest::mouseClick(editor.bbColor, Qt::LeftButton);
        QTest::mouseClick(editor.bbFont, Qt::LeftButton);
        EXPECT_EQ(colourAsked, 0);
        EXPECT_EQ(fontAsked, 0);
        EXPECT_EQ(c.object(1)->Color, yellow);
        QTest::mouseClick(editor.rst->viewport(), Qt::LeftButton, {}, QPoint(70, 35));
        ASSERT_EQ(c.itemIndex(), 0);
        QTest::mouseClick(editor.bbColor, Qt::LeftButton);
        QTest::mouseClick(editor.bbFont, Qt::LeftButton);
        EXPECT_EQ(colourAsked, 1);
        EXPECT_EQ(fontAsked, 1);
        EXPECT_EQ(c.object(0)->Color, QColor(255, 0, 0));
        EXPECT_EQ(c.object(0)->Font.family(), "DejaVu Serif");
        EXPECT_EQ(c.object(0)->FontColor, QColor(0, 0, 255));

        // The card's border dragged to 340 pixels: 90 mm; typed 85.6 mm: 324 pixels; a typed
        // slip keeps the size.
        band(editor.rst->viewport(), {327, 180}, {340, 180});
        EXPECT_EQ(c.screenWidth(), 340);
        EXPECT_DOUBLE_EQ(editor.cardWidthMm(), 90.0);
        EXPECT_EQ(editor.neWidth->text(), "90");
        EXPECT_EQ(c.screenHeight(), 209);
        EXPECT_DOUBLE_EQ(editor.cardHeightMm(), 55.3);
        typeSize(editor.neWidth, "85.6");
        EXPECT_EQ(c.screenWidth(), 324);
        EXPECT_DOUBLE_EQ(editor.cardWidthMm(), 85.6);
        typeSize(editor.neHeight, "5x");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].number, kMsgCardSizeNotANumber);
        boxes.clear();
        EXPECT_EQ(editor.neHeight->text(), "55.3");
        EXPECT_EQ(c.screenHeight(), 209);

        editor.chooseImageFile = [] { return std::optional<QString>("/club/cards/back.jpg"); };
        QTest::mouseClick(editor.btImage, Qt::LeftButton);
        EXPECT_EQ(editor.edImage->text(), "/club/cards/back.jpg");
        editor.cbStretch->setChecked(true);
        QTest::mouseClick(editor.OkBt, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    });
    main.runCommand("msCardEditor");
    ASSERT_TRUE(designed);
    EXPECT_TRUE(boxes.empty());

    // The card row first, then the three objects in canvas order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout"), 4);
    EXPECT_EQ(count("SELECT X1 FROM Cardlayout WHERE Type = 1"), 1);
    EXPECT_EQ(count("SELECT Color FROM Cardlayout WHERE Type = 1"), 0x00FFFF);  // yellow as Windows keeps it
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Width FROM Cardlayout WHERE Type = 1").toDouble(), 85.6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout WHERE Type = 5 AND Text = 'Welcome'"), 1);

    bool reopened = false;
    whenShown<TfrmCardEditor>([&](TfrmCardEditor& editor) {
        reopened = true;
        DesignCanvas& c = editor.rst->canvas();
        EXPECT_EQ(editor.neWidth->text(), "85.6");
        EXPECT_EQ(c.screenWidth(), 324);
        EXPECT_EQ(c.screenHeight(), 209);
        EXPECT_TRUE(editor.cbStretch->isChecked());
        EXPECT_EQ(editor.rst->color(), QColor(255, 255, 0));
        EXPECT_EQ(editor.edImage->text(), "/club/cards/back.jpg");
        ASSERT_EQ(c.objectCount(), 3);
        EXPECT_EQ(c.object(0)->Key, kCardFirstName);
        EXPECT_EQ(c.object(0)->Color, QColor(255, 0, 0));
        EXPECT_EQ(c.object(0)->Font.family(), "DejaVu Serif");
        EXPECT_TRUE(c.object(0)->Font.bold());
        EXPECT_EQ(c.object(1)->Key, kCardBarcode);
        EXPECT_EQ(c.object(1)->Text, GetCaption(61));
        EXPECT_EQ(c.object(2)->Text, "Welcome");

        // The barcode is drawn crossed by its diagonals; the name is not.
        QImage image(340, 220, QImage::Format_RGB32);
        QPainter painter(&image);
        editor.rst->paintCanvas(painter, image.rect());
        painter.end();
        EXPECT_TRUE(blackNear(image, {38, 105}));   // a tenth along the barcode's diagonal
        EXPECT_TRUE(blackNear(image, {38, 144}));   // and along the other one
        EXPECT_FALSE(blackNear(image, {30, 23}));   // a tenth along the name's

        // A stored object survives the canvas's Delete key, not the delete button.
        QTest::mouseClick(editor.rst->viewport(), Qt::LeftButton, {}, QPoint(110, 125));
        ASSERT_EQ(c.itemIndex(), 1);
        QTest::keyClick(editor.rst, Qt::Key_Delete);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].number, kCanvasRequiredObjectMessage);
        EXPECT_EQ(c.objectCount(), 3);
        QTest::mouseClick(editor.bbdelete, Qt::LeftButton);
        EXPECT_EQ(c.objectCount(), 2);
        QTest::mouseClick(editor.CancelBtn, Qt::LeftButton);
    });
    main.runCommand("msCardEditor");
    ASSERT_TRUE(reopened);
    // Cancelled: the stored design is as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout"), 4);
}

TEST_F(CardEditorGuiTest, ADesignThatCannotBeReadIsNeverSavedOverTheStoredOne) {
    CardDesign stored;
    CardObject o;
    o.kind = kCardNumber;
    o.rect = {10, 10, 90, 30};
    o.text = "No.";
    stored.objects = {o};
    SaveCardDesign(*data_, stored);
    execSql(d(), "ALTER TABLE Cardlayout RENAME TO Cardlayout_away");
    std::vector<int> boxes;
    recordBoxes(boxes);
    {
        TfrmCardEditor editor(*data_);
        EXPECT_EQ(boxes, std::vector<int>{kMsgCardLayoutUnreadable});
        EXPECT_FALSE(editor.loaded());
        EXPECT_FALSE(editor.OkBt->isEnabled());
        EXPECT_EQ(editor.rst->canvas().objectCount(), 0);
        execSql(d(), "ALTER TABLE Cardlayout_away RENAME TO Cardlayout");
        editor.OkBtClick();
        EXPECT_EQ(boxes, (std::vector<int>{kMsgCardLayoutUnreadable, kMsgCardLayoutUnreadable}));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout"), 2);
    EXPECT_EQ(ReadCardDesign(*data_).objects.size(), 1u);
}
