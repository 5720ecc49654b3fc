#pragma once
// TfrmEdPOS: the fields of one point of sale. TfrmPointsOfSales: the list of the points of sale
// with New, Edit and the key to this workstation's button layout.
#include "core/frame/frame_module.h"
#include "pos/points_of_sale.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TfrmEdPOS : public QDialog {
    Q_OBJECT
public:
    // Shows `pos` (a new one has Pos 0); Save stores it through the write path and closes.
    TfrmEdPOS(TData& data, const PointOfSale& pos, QWidget* parent = nullptr);
    const PointOfSale& pointOfSale() const { return pos_; }

    QLineEdit* DBEdit1 = nullptr;          // Name
    QPlainTextEdit* DBMemo1 = nullptr;     // Comments
    QCheckBox* DBCheckBox1 = nullptr;      // Maingate
    QCheckBox* cbMemberIDForPDA = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    PointOfSale pos_;
};

class TfrmPointsOfSales : public QDialog {
    Q_OBJECT
public:
    // `openLayout` opens the button layout (the frame module's, which checks this workstation's
    // point of sale first).
    TfrmPointsOfSales(TData& data, std::function<void()> openLayout, QWidget* parent = nullptr);

    QTableWidget* dbgPOS = nullptr;
    QPushButton *sbNew = nullptr, *sbEdit = nullptr, *sbLayout = nullptr, *sbClose = nullptr;

private:
    void reload(int select = 0);
    void edit(const PointOfSale& pos);
    TData& data_;
    std::vector<PointOfSale> rows_;
};

// msPOS: the points-of-sale list, for access level 3 and above (message 48 below).
class PointsOfSaleFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
