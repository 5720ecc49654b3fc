// The product form enters one price and shows the other as the entry rule derives it; the
// stored row follows the posting rule, a nameless product is refused, and deleting marks it.
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/ui/product_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

TEST_F(DeskWindowTest, ProductFormEntersOnePriceAndStoresThePostedOne) {
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    const int drinks = InsertProductType(*data_, "Drinks");
    TfrmProduct form(*data_, 0, drinks, true, 21.0, 3);
    EXPECT_TRUE(form.DBEdPrice->isReadOnly());
    EXPECT_EQ(form.DBEdVat->text(), QStringLiteral("21"));
    form.DBEdPriceInclVat->setText("10.00");
    emit form.DBEdPriceInclVat->editingFinished();
    EXPECT_EQ(form.DBEdPrice->text(), QStringLiteral("8.26"));
    form.bbSaveClick();
    EXPECT_EQ(boxes, std::vector<int>{11});  // no name
    form.DBEdName->setText("Cola");
    form.DBEdCode->setText("cl1");
    form.bbSaveClick();
    ASSERT_GT(form.productId(), 0);
    QSqlQuery q = execSql(d(), "SELECT Price, Type, Code FROM Products WHERE ID = ?", {form.productId()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromDouble(8.26));
    EXPECT_EQ(q.value(1).toInt(), drinks);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("CL1"));

    // Editing a stored product writes what changed; the picture shows; Delete marks it.
    TfrmProduct again(*data_, form.productId(), 0, true, 21.0, 3);
    EXPECT_EQ(again.DBEdName->text(), QStringLiteral("Cola"));
    QImage(120, 120, QImage::Format_RGB32).save(data_->AppDir + "c.jpg", "JPG");
    again.importPicture(data_->AppDir + "c.jpg");
    EXPECT_EQ(again.imgPicture->pixmap().size(), QSize(50, 50));
    again.deleteProduct();
    EXPECT_EQ(boxes, (std::vector<int>{11, 4550}));
    q = execSql(d(), "SELECT Deleted, DelUser FROM Products WHERE ID = ?", {form.productId()});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_TRUE(ProductPicturePath(*data_, form.productId()).isEmpty());
}

TEST_F(DeskWindowTest, ProductOfATypeThatIsGoneKeepsItsTypeWhenSaved) {
    // Written as an old database may hold it: the catalogue writes no product into a missing type.
    execSql(d(), "INSERT INTO Products (Type, Name, PriceInclVAT, Vat) VALUES (99, 'Orphan', 2.0, 21.0)");
    const int id = scalar(d(), "SELECT ID FROM Products WHERE Name = 'Orphan'").toInt();
    InsertProductType(*data_, "Drinks");
    TfrmProduct form(*data_, id, 0, true, 21.0, 3);
    form.DBEdName->setText("Orphan 2");
    form.bbSaveClick();
    QSqlQuery q = execSql(d(), "SELECT Type, Name FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 99);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Orphan 2"));
}
