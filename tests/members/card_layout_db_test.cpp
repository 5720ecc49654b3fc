// The member card's stored design: each kind with the text the designer shows for it, a design
// saved and read back (the card row first, one row per object, the stretch flag, a free text's
// own text and font), the barcode and photo always named by their captions, rows of unknown
// kinds skipped, an empty table giving the new card, and a failed save keeping the old design.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/frame/windows_colors.h"
#include "members/card_layout.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Checks the card design store from both sides against a test database. One test writes raw rows
// with ReplaceDesignLayout and reads them as a CardDesign; another saves a CardDesign and inspects
// the raw rows through ReadDesignLayout before reading the design back. A mistake made alike in
// saving and reading would therefore still show. The last test makes a save throw and reads what
// remains. The tests share the table access that DataTest supplies through data_ and d().
class CardLayoutTest : public DataTest {
protected:
    int count(const char* sql) const { return scalar(d(), QString::fromLatin1(sql)).toInt(); }

    // Colour and font get distinctive values so that a field dropped on the way to the table or
    // back shows up. Bold, italic, underline and strikeout keep their defaults unless a test sets
    // them.
    static CardObject object(int kind, CanvasRect rect, const QString& text) {
        CardObject o;
        o.kind = kind;
        o.rect = rect;
        o.text = text;
        o.color = QColor(200, 220, 240);
        o.font.name = QStringLiteral("DejaVu Sans");
        o.font.size = 9;
        o.font.color = QColor(0, 0, 128);
        return o;
    }
    // Unsuitable for a barcode or photo, whose text comes back as the caption and not as it was
    // saved.
    static void expectSame(const CardObject& got, const CardObject& want) {
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.rect, want.rect);
        EXPECT_EQ(got.color, want.color);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.font.name, want.font.name);
        EXPECT_EQ(got.font.size, want.font.size);
        EXPECT_EQ(got.font.color, want.font.color);
        EXPECT_EQ(got.font.bold, want.font.bold);
        EXPECT_EQ(got.font.italic, want.font.italic);
        EXPECT_EQ(got.font.underline, want.font.underline);
        EXPECT_EQ(got.font.strikeout, want.font.strikeout);
    }
};

TEST_P(CardLayoutTest, EveryKindShowsItsTextAndAStoredBarcodeOrPhotoItsCaption) {
    const struct {
        int kind;
        QString text;
    } kinds[] = {
        {kCardBarcode, GetCaption(61)},
        {kCardPhoto, GetCaption(666)},
        {kCardFirstName, GetCaption(1)},
        {kCardFreeText, GetCaption(668)},
        {kCardFullName, GetCaption(1) + "+" + GetCaption(3)},
        {kCardLastName, GetCaption(3)},
        {kCardNumber, GetCaption(786)},
        {kCardInscriptionType, GetCaption(1635)},
        {kCardStartDate, GetCaption(42)},
        {kCardEndDate, GetCaption(43)},
        {kCardBirthDate, GetCaption(119)},
        {kCardClub, GetCaption(1423)},
        {kCardFederationNo, "KRB Nr"},
    };
    // Rows as another workstation may have left them: every kind with a text of its own, and
    // types no designer places (0, 15, 99) between them.
    std::vector<DesignLayoutRow> rows;
    // Each object starts 22 further right and is 20 wide, so X1 identifies its place in the list:
    // the third kind runs from 46 to 66. The rows of unknown types reuse the free text's x without
    // advancing it, which keeps the formula 2 + 22 * i valid once they are skipped.
    int x = 2;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // Without this, two empty texts would compare equal on the next line and a missing caption
        // would pass.
        EXPECT_FALSE(k.text.isEmpty());
        EXPECT_EQ(CardKindText(k.kind), k.text);
        DesignLayoutRow r;
        r.type = k.kind;
        r.x1 = x;
        r.y1 = 5;
        r.x2 = x + 20;
        r.y2 = 30;
        r.text = QStringLiteral("stored %1").arg(k.kind);
        r.fontName = QStringLiteral("DejaVu Serif");
        r.fontSize = 11;
        r.italic = true;
        rows.push_back(r);
        // The unknown rows go in after the fourth kind, so a reader that stopped at them would
        // lose the nine that follow. Sixteen rows are written and thirteen objects expected.
        if (k.kind == kCardFreeText) {
            DesignLayoutRow unknown = r;
            for (int type : {0, 15, 99}) {
                unknown.type = type;
                rows.push_back(unknown);
            }
        }
        x += 22;
    }
    EXPECT_TRUE(CardKindText(15).isEmpty());
    ReplaceDesignLayout(*data_, tbl::Cardlayout::TABLE, rows);

    const CardDesign design = ReadCardDesign(*data_);
    ASSERT_EQ(design.objects.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const CardObject& o = design.objects[i];
        SCOPED_TRACE(kinds[i].kind);
        EXPECT_EQ(o.kind, kinds[i].kind);
        EXPECT_EQ(o.rect.X1, 2 + 22 * int(i));
        if (IsCardPictureKind(o.kind)) {
            EXPECT_EQ(o.text, kinds[i].text);
        } else {
            EXPECT_EQ(o.text, QStringLiteral("stored %1").arg(o.kind));
            EXPECT_EQ(o.font.name, "DejaVu Serif");
            EXPECT_EQ(o.font.size, 11);
            EXPECT_TRUE(o.font.italic);
        }
    }
    // No card row: the new card's size and colour.
    EXPECT_DOUBLE_EQ(design.widthMm, kNewCardWidthMm);
    EXPECT_DOUBLE_EQ(design.heightMm, kNewCardHeightMm);
    EXPECT_EQ(design.color, QColor(Qt::white));

    // A card row written without a size keeps the new card's where it has none.
    DesignLayoutRow card;
    card.type = kCardRowType;
    card.height = 60;
    // The bytes run blue, green, red from the high end: blue 0, green 255, red 255. Read as red,
    // green, blue it would come out cyan.
    card.color = 0x00FFFF;  // yellow as Windows keeps it
    const CardDesign sized = CardDesignFromRows({card});
    EXPECT_DOUBLE_EQ(sized.widthMm, kNewCardWidthMm);
    EXPECT_DOUBLE_EQ(sized.heightMm, 60.0);
    EXPECT_EQ(sized.color, QColor(255, 255, 0));
}

TEST_P(CardLayoutTest, ADesignIsSavedAsItsCardRowAndOneRowPerObjectAndReadBackWhole) {
    const CardDesign empty = ReadCardDesign(*data_);
    EXPECT_TRUE(empty.objects.empty());
    EXPECT_DOUBLE_EQ(empty.widthMm, 86.5);
    EXPECT_DOUBLE_EQ(empty.heightMm, 55.3);
    // The figures fit 96 pixels to 25.4 mm, rounded to the nearest: 86.5 mm is 326.93 pixels, 55.3
    // mm is 209.01.
    EXPECT_EQ(CardPixels(empty.widthMm), 327);
    EXPECT_EQ(CardPixels(empty.heightMm), 209);

    CardDesign design;
    design.widthMm = 85.6;
    design.heightMm = 54.0;
    design.color = QColor(255, 255, 200);
    design.picture = QStringLiteral("/club/cards/back.jpg");
    design.stretch = true;
    // Only two of the four style flags are set, so flags swapped in storage would be noticed.
    CardObject welcome = object(kCardFreeText, {10, 8, 150, 30}, QStringLiteral("Welcome to the club"));
    welcome.font.bold = true;
    welcome.font.underline = true;
    design.objects = {object(kCardFirstName, {10, 40, 120, 60}, GetCaption(1)), welcome,
                      object(kCardBarcode, {10, 150, 300, 200}, QStringLiteral("no caption"))};
    SaveCardDesign(*data_, design);

    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout"), 4);
    const std::vector<DesignLayoutRow> rows = ReadDesignLayout(*data_, tbl::Cardlayout::TABLE);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].type, kCardRowType);
    // The card row has no rectangle of its own: X1 carries the stretch flag and Text the picture's
    // path.
    EXPECT_EQ(rows[0].x1, 1);
    EXPECT_DOUBLE_EQ(rows[0].width, 85.6);
    EXPECT_DOUBLE_EQ(rows[0].height, 54.0);
    EXPECT_EQ(rows[0].text, design.picture);
    EXPECT_EQ(colorFromWindows(rows[0].color), design.color);
    EXPECT_EQ(rows[1].type, kCardFirstName);
    EXPECT_EQ(rows[2].type, kCardFreeText);
    EXPECT_EQ(rows[3].type, kCardBarcode);
    EXPECT_EQ(rows[3].y2, 200);

    const CardDesign back = ReadCardDesign(*data_);
    EXPECT_DOUBLE_EQ(back.widthMm, 85.6);
    // 85.6 mm is 323.53 pixels, so cutting off the fraction would give 323.
    EXPECT_EQ(CardPixels(back.widthMm), 324);
    EXPECT_EQ(back.color, design.color);
    EXPECT_EQ(back.picture, design.picture);
    EXPECT_TRUE(back.stretch);
    ASSERT_EQ(back.objects.size(), 3u);
    expectSame(back.objects[0], design.objects[0]);
    expectSame(back.objects[1], welcome);
    // The text saved with the barcode was "no caption"; reading puts the caption in its place.
    EXPECT_EQ(back.objects[2].text, GetCaption(61));
    EXPECT_EQ(back.objects[2].rect, design.objects[2].rect);

    // Saved again without stretching and with one object: replaced whole.
    design.stretch = false;
    design.objects.resize(1);
    SaveCardDesign(*data_, design);
    // One card row and one object. Had the second save added to the first, there would be six
    // rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cardlayout"), 2);
    EXPECT_EQ(count("SELECT X1 FROM Cardlayout WHERE Type = 1"), 0);
    EXPECT_FALSE(ReadCardDesign(*data_).stretch);
}

TEST_P(CardLayoutTest, ASaveThatFailsKeepsTheStoredDesign) {
    CardDesign design;
    design.objects = {object(kCardFreeText, {10, 8, 150, 30}, "First"), object(kCardNumber, {10, 40, 90, 60}, "No.")};
    SaveCardDesign(*data_, design);
    // The colour changes and the bad object comes last, after two good ones, so a save abandoned
    // halfway could leave a red card or lost objects behind.
    CardDesign broken = design;
    broken.color = QColor(Qt::red);
    // The length 3 is needed: without it the text would end at the NUL and be stored as a plain
    // "a".
    broken.objects.push_back(object(kCardFreeText, {10, 70, 90, 90}, QString::fromUtf8("a\0b", 3)));  // no engine stores a NUL
    EXPECT_THROW(SaveCardDesign(*data_, broken), DbError);
    const CardDesign kept = ReadCardDesign(*data_);
    // White is also what a table without a card row gives, so the object checks below are needed
    // to show that the old design survived.
    EXPECT_EQ(kept.color, QColor(Qt::white));
    ASSERT_EQ(kept.objects.size(), 2u);
    EXPECT_EQ(kept.objects[0].text, "First");
}

// TEST_P bodies run only for an instantiated suite, so the three tests above depend on this line.
VELDESK_INSTANTIATE_ENGINES(CardLayoutTest);

}  // namespace
