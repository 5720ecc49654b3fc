// The vendor and dealer list, the code-list pick list and the stock alarm as the user works them:
// new rows through their dialogs, delete asks first and keeps a row still named, Select hands
// back the row chosen, and the alarm starts on all types and one type starts on type 1.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "pos/ui/catalogue_lists_forms.h"
#include "tests/support/desk_window_fixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Runs `fill` on the dialog of type D that the next modal step opens.
template <class D, class F>
void onNextDialog(F fill) {
    // This must be called before the step that opens the dialog, because that step does not return
    // until the dialog closes. The zero timer fires once events are processed again, which is
    // inside the dialog's own loop. The lambda keeps a copy of fill, as the caller's object may be
    // gone by then.
    QTimer::singleShot(0, [fill] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                // Only the first visible dialog of the type is filled. Hidden ones are passed
                // over, and if none is visible nothing is filled.
                fill(*d);
                return;
            }
    });
}

// Reads the text the grid displays, top to bottom, so a comparison checks the order of the rows as
// well as their content.
QStringList column(const QTableView* grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, c).data().toString();
    return out;
}

}  // namespace

TEST_F(DeskWindowTest, VendorsAreMadeInTheirDialogAndDeletedWhenTheUserSaysYes) {
    std::vector<int> boxes;
    // The function given here answers each box with a button number, and the number of each box
    // shown is kept in boxes.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 7; });  // No
    TfrmVendors vendors(*data_, AddressList::Vendors, nullptr);
    EXPECT_EQ(vendors.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), GetCaption(151));
    for (const char* name : {"Brewery", "Bakery"}) {
        // The name is captured by value because the filling runs later, from the timer.
        onNextDialog<TfrmEdVendor>([name](TfrmEdVendor& ed) {
            ed.edVendor->setText(QString::fromUtf8(name));
            ed.edCity->setText("Gent");
            ed.bbSave->click();
        });
        vendors.sbNewClick();
    }
    // Brewery was entered first, yet Bakery stands on top: the list is sorted by name and shows
    // new rows without being reopened.
    EXPECT_EQ(column(vendors.DBGrid1, 0), (QStringList{"Bakery", "Brewery"}));
    EXPECT_EQ(column(vendors.DBGrid1, 3), (QStringList{"Gent", "Gent"}));

    vendors.DBGrid1->selectRow(1);  // Brewery
    vendors.sbDeleteClick();
    EXPECT_EQ(boxes, std::vector<int>{13});
    EXPECT_EQ(column(vendors.DBGrid1, 0), (QStringList{"Bakery", "Brewery"})) << "No deletes nothing";

    // The record is emptied so that the next check sees only the boxes of the second delete, this
    // time answered with Yes.
    boxes.clear();
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });  // Yes
    vendors.DBGrid1->selectRow(0);
    vendors.sbDeleteClick();
    EXPECT_EQ(boxes, std::vector<int>{13});
    EXPECT_EQ(column(vendors.DBGrid1, 0), QStringList{"Brewery"});

    // The same form serves the dealers with another heading. It is empty although a vendor is
    // left, so the two lists do not mix.
    TfrmVendors dealers(*data_, AddressList::Dealers, nullptr);
    EXPECT_EQ(dealers.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), GetCaption(885));
    EXPECT_EQ(dealers.DBGrid1->model()->rowCount(), 0);
}

TEST_F(DeskWindowTest, TheCodeListHandsBackTheRowSelectedAndKeepsOneInUse) {
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    const int used = InsertCodeListRow(*data_, ProductCodeList::Brands, "Fizz");
    execSql(d(), "INSERT INTO Products (ID, Name, ArtBrand) VALUES (1, 'Cola', ?)", {used});
    TFrmProdCombos brands(*data_, ProductCodeList::Brands, GetCaption(1067), nullptr);
    EXPECT_EQ(brands.windowTitle(), GetCaption(1067));
    onNextDialog<TfrmProdComboName>([](TfrmProdComboName& ed) {
        ed.edName->setText("Aqua");
        ed.bbSave->click();
    });
    brands.sbNewClick();
    EXPECT_EQ(column(brands.DBGrid1, 0), (QStringList{"Aqua", "Fizz"}));

    brands.DBGrid1->selectRow(1);
    brands.sbDeleteClick();
    // One box is recorded and the row stays, even though every box in this test is answered with
    // Yes.
    EXPECT_EQ(boxes, std::vector<int>{5322});
    EXPECT_EQ(column(brands.DBGrid1, 0), (QStringList{"Aqua", "Fizz"}));

    // The row is selected again so that the choice does not rest on what the delete attempt left
    // selected.
    brands.DBGrid1->selectRow(1);
    brands.bbSelect->click();
    EXPECT_EQ(brands.result(), QDialog::Accepted);
    EXPECT_EQ(brands.chosenId(), used);

    // Closing chooses nothing; an empty list selects nothing.
    TFrmProdCombos depots(*data_, ProductCodeList::DepotLines, GetCaption(1072), nullptr);
    // The handler is called directly, so it runs whatever the state of the button. Without a row
    // it must not accept the dialog.
    depots.bbSelectClick();
    EXPECT_NE(depots.result(), QDialog::Accepted);
    depots.bbClose->click();
    EXPECT_FALSE(depots.chosenId());
}

TEST_F(DeskWindowTest, TheStockAlarmStartsOnAllTypesAndOneTypeStartsOnTypeOne) {
    const QString type = data_->dialect().ident(QStringLiteral("Type"));
    // The types are inserted in reverse, so starting on "Drinks" comes from its number 1 and not
    // from the order of insertion.
    execSql(d(), QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (2, 'Amenities'), (1, 'Drinks')").arg(type));
    // Cola (0 at 0) and Soap (1 below 2) belong on the alarm. Old tea is below its minimum but
    // deleted, and Juice has no minimum to compare with.
    execSql(d(), QStringLiteral("INSERT INTO Products (ID, Name, %1, Stock, StockMin, Deleted) VALUES "
                                "(1, 'Cola', 1, 0, 0, ?), (2, 'Soap', 2, 1, 2, ?), (3, 'Old tea', 1, 0, 1, ?), (4, 'Juice', 1, 0, NULL, ?)")
                     .arg(type),
            {false, false, true, false});
    TfrmStockSet alarm(*data_, nullptr);
    EXPECT_TRUE(alarm.rbAll->isChecked());
    EXPECT_FALSE(alarm.cbType->isEnabled());
    EXPECT_EQ(alarm.listedIds(), (std::vector<int>{1, 2}));
    // A click sends the signals a user's click would, so the combo box is enabled and the list is
    // read again for the type it shows.
    alarm.rbOne->click();
    EXPECT_TRUE(alarm.cbType->isEnabled());
    EXPECT_EQ(alarm.cbType->currentText(), "Drinks");
    EXPECT_EQ(alarm.listedIds(), std::vector<int>{1});
    alarm.cbType->setCurrentIndex(alarm.cbType->findText("Amenities"));
    // Setting the index from code does not make Qt send activated, which is kept for a choice by
    // the user, so the test sends it itself.
    emit alarm.cbType->activated(alarm.cbType->currentIndex());
    EXPECT_EQ(alarm.listedIds(), std::vector<int>{2});
    alarm.rbAll->click();
    EXPECT_EQ(alarm.listedIds(), (std::vector<int>{1, 2}));
}
