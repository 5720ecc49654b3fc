#pragma once
// The two screens of a product's reductions by member status: TfrmReductionProd, one row with
// its age bands (the reductions page of the product editor and the wizard), and TfrmStatReduct,
// every member status of one product in a grid (the product maintenance screen).
#include "pos/status_reductions.h"

#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmReductionProd : public QDialog {
    Q_OBJECT
public:
    // The row of `status` of the product, or a new row when `status` is 0 (the status is chosen
    // only then). `productType` is the type the calling screen shows; it is stored with the row.
    TfrmReductionProd(TData& data, int productId, int productType, int status, QWidget* owner = nullptr);

    QComboBox* Status = nullptr;
    QLineEdit* Reduction = nullptr;
    std::array<QLineEdit*, 4> From{}, To{}, R{};
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    TData& data_;
    int productId_;
    int productType_;
    std::optional<ProductReduction> loaded_;  // the row edited, as last seen
};

class TfrmStatReduct : public QDialog {
    Q_OBJECT
public:
    TfrmStatReduct(TData& data, int productId, QWidget* owner = nullptr);

    QLineEdit* edPriceInclVat = nullptr;  // read-only
    QTableWidget* sgReductions = nullptr;  // status, reduction %, price (read-only, follows the reduction)
    QPushButton* bbCalculate = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbCalculateClick();
    void bbSaveClick();

private:
    void showLinePrice(int row);
    TData& data_;
    ReductionGrid grid_;
};

}  // namespace vd
