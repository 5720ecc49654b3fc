#pragma once
// TfrmselProd1: the program's product chooser. A grid of the products that are not deleted,
// ordered by the column chosen in the search-by list; typing a text jumps to the nearest product
// at or after it. The type, brand, sub group and supplier lists narrow the grid (each with a key
// that empties it); the caller's flags keep it to add-ons or to services. OK (or a double click,
// or Enter on a row) chooses the product under the cursor. Print shows the stock list of what is
// listed; the grid's menu exports it to a spreadsheet.
#include "core/ui/table_report.h"
#include "pos/product_picker.h"

#include <QDialog>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace vd {

class TData;

class TfrmselProd1 : public QDialog {
    Q_OBJECT
public:
    // `flags` carries the caller's AddonGroupOnly and ServiceOnly; its other fields are ignored
    // (the user's choices in the lists set them).
    TfrmselProd1(TData& data, QWidget* owner, const ProductPickerFilter& flags = {});

    // The chosen product after OK; 0 when none was chosen.
    int productId() const;
    QString productName() const;

    // The stock list of the products listed now; nothing when the list is empty.
    std::optional<TableReport> stockList() const;
    // Writes the products listed now to an .xlsx file; false after telling the user why not.
    bool exportSpreadsheet(const QString& path);
    // The filter as the lists set it now.
    ProductPickerFilter filter() const;

    QComboBox* cbSearchBy = nullptr;
    QLineEdit* edSearch = nullptr;
    QComboBox* cbType = nullptr;
    QComboBox* cbBrand = nullptr;
    QComboBox* cbSubGroup = nullptr;
    QComboBox* cbSupplier = nullptr;
    QToolButton* sbClearType = nullptr;
    QToolButton* sbClearBrand = nullptr;
    QToolButton* sbClearSubGroup = nullptr;
    QToolButton* sbClearSupplier = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbTables = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
    QAction* miExcel = nullptr;

private:
    void reload();
    void jumpToSearchText();
    void choose();
    void bbPrintClick();
    void miExcelClick();
    const PickerProduct* current() const;

    TData& data_;
    ProductPickerFilter flags_;
    std::vector<PickerProduct> products_;
    QStandardItemModel* model_ = nullptr;
    int chosen_ = 0;
    QString chosenName_;
};

}  // namespace vd
