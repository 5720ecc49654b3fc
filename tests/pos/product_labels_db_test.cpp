// The price label's design and data: the kinds a label holds and their captions, a stored design
// read back with the rows of unknown kinds left out, the save writing the label's row first and
// then one row per object in canvas order, a read error reaching the caller, the product data of
// one label in one statement with missing names empty, and the label count typed.
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "pos/product_labels.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The expected caption doubles as the membership flag: a caption of 0 marks a number that is no
// object kind, so one table checks both functions. Kind 7, for example, expects caption 0 and
// therefore a false IsLabelObjectKind.
TEST(ProductLabelKinds, EachKindHasItsCaptionAndOthersNone) {
    const struct {
        int kind;
        int caption;
    } cases[] = {{2, 61}, {3, 217}, {4, 144}, {5, 1093}, {6, 419}, {8, 1066}, {9, 1067}, {10, 668},
                 {0, 0},  {1, 0},   {7, 0},   {11, 0},   {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(LabelKindCaption(c.kind), c.caption);
        EXPECT_EQ(IsLabelObjectKind(c.kind), c.caption != 0);
    }
    // The vector comparison fixes the order as well as the members.
    EXPECT_EQ(LabelObjectKinds(), (std::vector<int>{2, 3, 4, 5, 6, 8, 9, 10}));
}

// Text that does not read as a whole number counts as one label, so "2.5" gives 1 and not 2. A
// number that does read is used with zero as its floor: "-4" gives 0.
TEST(ProductLabelCount, EmptyOrNoNumberIsOneAndZeroOrLessNone) {
    const struct {
        const char* typed;
        int copies;
    } cases[] = {{"", 1}, {"  ", 1}, {"x", 1}, {"2.5", 1}, {"3", 3}, {" 2 ", 2}, {"0", 0}, {"-4", 0}};
    for (const auto& c : cases) EXPECT_EQ(LabelCopies(QString::fromLatin1(c.typed)), c.copies) << c.typed;
}

class ProductLabelsTest : public DataTest {
protected:
    // Inserts a raw row without going through SaveLabelDesign, so reading is tested apart from
    // saving. Only type 1, the label itself, gets a size (60 x 40); other rows store 0. Y runs
    // from 5 to 25 and X2 is x1 + 40, so x1 = 100 becomes the rectangle 100, 5, 140, 25.
    void storeRow(int type, int x1, const QString& text, int alignment = 0) {
        execSql(d(),
                "INSERT INTO labellayout (Type, X1, Y1, X2, Y2, Width, Height, Color, Text, Alignment, FName, FColor, FSize, "
                "FBold, FItalic, FUnderline, FStrikeout) VALUES (?, ?, 5, ?, 25, ?, ?, ?, ?, ?, 'DejaVu Sans', 255, 11, ?, ?, ?, ?)",
                {type, x1, x1 + 40, type == 1 ? 60.0 : 0.0, type == 1 ? 40.0 : 0.0, type == 1 ? 0xCCFFEE : 0x00FF00, text, alignment,
                 true, false, true, false});
    }
    int count(const char* sql) const { return scalar(d(), sql).toInt(); }
};

// The pixel size follows from the millimetres at 96 pixels per inch: 86.5 / 25.4 * 96 = 326.9,
// rounded to 327, and 55.3 / 25.4 * 96 = 209.0.
TEST_P(ProductLabelsTest, NothingStoredIsANewWhiteLabelOf327By209Pixels) {
    const LabelDesign design = ReadLabelDesign(*data_);
    EXPECT_DOUBLE_EQ(design.widthMm, 86.5);
    EXPECT_DOUBLE_EQ(design.heightMm, 55.3);
    EXPECT_EQ(design.background, QColor(Qt::white));
    EXPECT_TRUE(design.objects.empty());
    EXPECT_EQ(design.screenWidth(), 327);
    EXPECT_EQ(design.screenHeight(), 209);
}

// The insert leaves out Width and Height, so a label row can exist and still need the default
// size.
TEST_P(ProductLabelsTest, ALabelRowWithoutASizeOpensAtTheNewLabelsSize) {
    execSql(d(), "INSERT INTO labellayout (Type, Color) VALUES (1, ?)", {0xCCFFEE});
    const LabelDesign design = ReadLabelDesign(*data_);
    EXPECT_EQ(design.screenWidth(), 327);
    EXPECT_EQ(design.screenHeight(), 209);
}

// The label's own row is stored third, between objects, so the reader may not rely on it coming
// first. Types 7 and 12 have to disappear without disturbing the order of 3, 2 and 10.
TEST_P(ProductLabelsTest, AStoredDesignLoadsItsKnownKindsInStoredOrder) {
    storeRow(3, 100, "Description", 2);
    storeRow(7, 110, "old kind");
    storeRow(1, 0, "");
    storeRow(2, 120, "stored text of a barcode");
    storeRow(12, 130, "future kind");
    storeRow(10, 140, "Fresh", 1);
    const LabelDesign design = ReadLabelDesign(*data_);
    EXPECT_DOUBLE_EQ(design.widthMm, 60);
    EXPECT_DOUBLE_EQ(design.heightMm, 40);
    EXPECT_EQ(design.background, QColor(0xEE, 0xFF, 0xCC));  // stored as 0x00BBGGRR
    // An assertion rather than an expectation, because the lines below index into the list and
    // would run past its end if an object were missing.
    ASSERT_EQ(design.objects.size(), 3u);
    const LabelObject& name = design.objects[0];
    EXPECT_EQ(name.kind, 3);
    EXPECT_EQ(name.rect, (CanvasRect{100, 5, 140, 25}));
    EXPECT_EQ(name.text, "Description");
    EXPECT_EQ(name.alignment, 2);
    // Pure green reads the same in either byte order. The font colour is what shows the swap for
    // an object: the stored 255 fills the lowest byte, which is red.
    EXPECT_EQ(name.color, QColor(0, 0xFF, 0));
    EXPECT_EQ(name.font.name, "DejaVu Sans");
    EXPECT_EQ(name.font.size, 11);
    EXPECT_EQ(name.font.color, QColor(0xFF, 0, 0));
    EXPECT_TRUE(name.font.bold);
    EXPECT_FALSE(name.font.italic);
    EXPECT_TRUE(name.font.underline);
    EXPECT_TRUE(name.loaded);
    // A barcode shows its kind's caption, whatever its row says.
    EXPECT_EQ(design.objects[1].kind, 2);
    EXPECT_EQ(design.objects[1].text, GetCaption(61));
    EXPECT_EQ(design.objects[2].kind, 10);
    EXPECT_EQ(design.objects[2].text, "Fresh");
    EXPECT_EQ(design.objects[2].alignment, 1);
}

// The two rows stored first must be gone afterwards. If the save only added rows, the old type 4
// would turn up in the list of types.
TEST_P(ProductLabelsTest, SaveWritesTheLabelRowThenOneRowPerObjectInCanvasOrder) {
    storeRow(1, 0, "");
    storeRow(4, 10, "old price");
    LabelDesign design;
    design.widthMm = 50.5;
    design.heightMm = 30;
    design.background = QColor(0x10, 0x20, 0x30);
    const int kinds[] = {10, 2, 7, 3, 9};  // 7 is no label kind: not stored
    for (int i = 0; i < 5; ++i) {
        LabelObject o;
        o.kind = kinds[i];
        // X falls as the index rises (200, 170, 140, 110, 80), so rows sorted by position would
        // not match canvas order.
        o.rect = {200 - 30 * i, i, 220 - 30 * i, i + 10};
        o.color = Qt::white;
        o.text = QStringLiteral("object %1").arg(i);
        o.alignment = i % 3;
        o.font.name = "DejaVu Serif";
        o.font.size = 7 + i;
        o.font.italic = i == 3;
        design.objects.push_back(o);
    }
    SaveLabelDesign(*data_, design);

    // The dialect supplies the ending of the query that returns rows in stored order; the checks
    // on the first and fourth row depend on it.
    QSqlQuery q = execSql(d(), QStringLiteral("SELECT Type, X1, Width, Height, Color, Text, Alignment, FSize, FItalic FROM labellayout ") +
                                   data_->dialect().storedOrder());
    std::vector<int> types, x1s;
    while (q.next()) {
        types.push_back(q.value(0).toInt());
        x1s.push_back(q.value(1).toInt());
        if (types.size() == 1) {
            EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50.5);
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 30);
            // Red 0x10, green 0x20 and blue 0x30 are stored with blue highest, hence 0x302010.
            EXPECT_EQ(q.value(4).toInt(), 0x302010);
        }
        if (types.size() == 4) {  // the name, the fourth object of the canvas (the third stored)
            EXPECT_EQ(q.value(5).toString(), "object 3");
            EXPECT_EQ(q.value(6).toInt(), 0);
            EXPECT_EQ(q.value(7).toInt(), 10);
            EXPECT_TRUE(q.value(8).toBool());
        }
    }
    EXPECT_EQ(types, (std::vector<int>{1, 10, 2, 3, 9}));
    // The leading 0 is the label row's X1. The missing 140 belongs to the skipped kind 7.
    EXPECT_EQ(x1s, (std::vector<int>{0, 200, 170, 110, 80}));

    // Read back as saved.
    const LabelDesign back = ReadLabelDesign(*data_);
    EXPECT_DOUBLE_EQ(back.widthMm, 50.5);
    EXPECT_EQ(back.background, design.background);
    ASSERT_EQ(back.objects.size(), 4u);
    EXPECT_EQ(back.objects[0].text, "object 0");
    // Index 2 is the canvas object with i = 3, because the skipped kind moves later objects up by
    // one.
    EXPECT_EQ(back.objects[2].font.name, "DejaVu Serif");
    EXPECT_TRUE(back.objects[2].font.italic);
    EXPECT_EQ(back.objects[3].rect, (CanvasRect{80, 4, 100, 14}));
}

// A failed read must stay distinct from an empty table, which yields a new blank label.
TEST_P(ProductLabelsTest, AReadErrorReachesTheCaller) {
    execSql(d(), "DROP TABLE labellayout");
    EXPECT_THROW(ReadLabelDesign(*data_), DbError);
}

TEST_P(ProductLabelsTest, ProductDataOfALabelInOneStatementWithMissingNamesEmpty) {
    execSql(d(), "INSERT INTO prodType (Name) VALUES ('Drinks')");
    // The generated key is read back as the highest one, which works because the row was just
    // inserted.
    const int type = scalar(d(), "SELECT MAX(Type) FROM prodType").toInt();
    execSql(d(), "INSERT INTO ArtSubGroups (Name) VALUES ('Juice')");
    const int sub = scalar(d(), "SELECT MAX(ID) FROM ArtSubGroups").toInt();
    execSql(d(), "INSERT INTO ArtBrands (Name) VALUES ('Orchard')");
    const int brand = scalar(d(), "SELECT MAX(ID) FROM ArtBrands").toInt();
    execSql(d(), "INSERT INTO Products (Type, Name, Code, Barcode, PriceInclVAT, ArtSubGroup, ArtBrand) VALUES (?, 'Apple juice', 'AJ1', "
                 "'4006381333931', 2.5, ?, ?)",
            {type, sub, brand});
    const int full = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    // A type, sub group and brand that are not there; an open price.
    execSql(d(), "INSERT INTO Products (Type, Name, Code, Barcode, ArtSubGroup, ArtBrand) VALUES (999, 'Loose', 'L', '', 998, 997)");
    const int loose = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();

    int statements = 0;
    // The observer captures a local counter by reference, so it is cleared right after the call;
    // left in place, it would also count the later reads and outlive the counter.
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    const std::optional<ProductLabelData> p = ReadProductLabelData(*data_, full);
    setStatementObserver({});
    EXPECT_EQ(statements, 1);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->name, "Apple juice");
    // The expected text goes through FormatMoney, so the test checks the amount of 250 cents and
    // not a particular way of writing it.
    EXPECT_EQ(p->price, FormatMoney(Money::fromCents(250)));
    EXPECT_EQ(p->code, "AJ1");
    EXPECT_EQ(p->barcode, "4006381333931");
    EXPECT_EQ(p->typeName, "Drinks");
    EXPECT_EQ(p->subGroup, "Juice");
    EXPECT_EQ(p->brand, "Orchard");

    const std::optional<ProductLabelData> l = ReadProductLabelData(*data_, loose);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->name, "Loose");
    // A product without a price gives empty text, not a formatted zero.
    EXPECT_EQ(l->price, "");
    EXPECT_EQ(l->typeName, "");
    EXPECT_EQ(l->subGroup, "");
    EXPECT_EQ(l->brand, "");
    // The highest ID plus 100 matches no row, and an unknown product gives no value instead of
    // empty data.
    EXPECT_FALSE(ReadProductLabelData(*data_, loose + 100).has_value());

    // What each kind prints for the product.
    const struct {
        int kind;
        QString text;
    } printed[] = {{2, "4006381333931"}, {3, "Apple juice"}, {4, p->price}, {5, "AJ1"}, {6, "Drinks"},
                   {8, "Juice"},         {9, "Orchard"},     {10, "Fixed"}, {7, ""}};
    // Every object carries the text "Fixed", yet only kind 10 may print it. The others take their
    // text from the product, and the unknown kind 7 prints nothing.
    for (const auto& c : printed) {
        LabelObject o;
        o.kind = c.kind;
        o.text = "Fixed";
        EXPECT_EQ(LabelObjectText(o, *p), c.text) << c.kind;
    }
}

// TEST_P bodies run only for a suite that is instantiated, so this line has to stay with the
// fixture.
VELDESK_INSTANTIATE_ENGINES(ProductLabelsTest);

}  // namespace
