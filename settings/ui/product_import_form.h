#pragma once
// The product import of the Companies page ("Import products" of a supplier): a workbook chosen,
// read whole and imported under a cancellable progress window, with a message of how many rows
// were imported and refused at the end. The rules are settings/product_import.h's.
#include "settings/product_import.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vd {

class TData;

class TfrmImpProd : public QDialog {
    Q_OBJECT
public:
    // `supplier`: the Number of the company the page shows; new products are its.
    TfrmImpProd(TData& data, int supplier, QWidget* parent = nullptr);

    // The file dialog; tests answer it. Empty: the real one.
    using FileChooser = std::function<QString(QWidget* owner)>;
    static void setFileChooser(FileChooser chooser);

    void btLoadClick();
    // Reads and imports `path` as the "..." button does once a file is chosen.
    void importFile(const QString& path);
    const ProductImportResult& lastResult() const { return result_; }

    QLabel* lbFileName = nullptr;
    QLineEdit* EdName = nullptr;
    QPushButton* btLoad = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int supplier_;
    ProductImportResult result_;
};

// Opens the form modally for the company shown (the Companies page's btImpProd).
void ShowProductImport(TData& data, int supplier, QWidget* owner);

}  // namespace vd
