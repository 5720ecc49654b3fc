#pragma once
// TfrmselProd1: the program's product chooser. A grid of the products that are not deleted,
// ordered by the column chosen in the search-by list; typing a text jumps to the nearest product
// at or after it. OK (or a double click, or Enter on a row) chooses the product under the cursor.
#include "pos/product_picker.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmselProd1 : public QDialog {
    Q_OBJECT
public:
    TfrmselProd1(TData& data, QWidget* owner, const ProductPickerFilter& filter = {});

    // The chosen product after OK; 0 when none was chosen.
    int productId() const;
    QString productName() const;

    QComboBox* cbSearchBy = nullptr;
    QLineEdit* edSearch = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    void reload();
    void jumpToSearchText();
    void choose();
    const PickerProduct* current() const;

    TData& data_;
    ProductPickerFilter filter_;
    std::vector<PickerProduct> products_;
    QStandardItemModel* model_ = nullptr;
    int chosen_ = 0;
    QString chosenName_;
};

}  // namespace vd
