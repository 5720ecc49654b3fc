#pragma once
// TfrmCashLayout: the button layout of this workstation's point of sale (five type buttons
// and forty product buttons a page, a list of what can still be placed), over
// CashLayoutEditor. TfrmCRbtnColors: the 22 colour slots of the register's keys. The frame
// module opens both from the settings menu and the points-of-sale list.
#include "core/frame/frame_module.h"
#include "pos/cash_layout.h"
#include "pos/cash_layout_colors.h"

#include <QDialog>
#include <array>
#include <memory>
#include <span>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace vd {

// What both layout editors share over one CashLayoutEditor: the type row with its arrows and
// page, the modes, the candidate list, Clear/Save/Close and the copy panel (access level 7), and
// how every key runs through the editor. Each form builds only its own product area.
class CashLayoutFormBase : public QDialog {
    Q_OBJECT
public:
    ~CashLayoutFormBase() override;
    CashLayoutEditor& editor() { return *editor_; }

    QPushButton *sbLeft = nullptr, *sbRight = nullptr, *sbUp = nullptr, *sbDown = nullptr;
    QLabel *lbTypePage = nullptr, *lbProdPage = nullptr;
    QPushButton *sbTypes = nullptr, *sbProducts = nullptr;
    QTableWidget* sgList = nullptr;
    QPushButton *sbClear = nullptr, *sbSave = nullptr, *sbClose = nullptr;
    QWidget* pnCopy = nullptr;
    QComboBox* cbPOS = nullptr;
    QPushButton* sbGo = nullptr;

protected:
    explicit CashLayoutFormBase(TData& data, QWidget* parent);

    // The left column (three quarters of the width) with the type row: arrows around `types`,
    // the page below.
    QVBoxLayout* buildTypeSide(std::span<QPushButton*> types);
    // The product page's up and down arrows around its number, as a column of `owner`'s.
    QVBoxLayout* buildProductArrows(QWidget* owner);
    // Builds the right side, connects every key to the editor, opens it on `pos` and shows it.
    // `productOnly` are shown in the products mode only; `selectOwnPos` puts `pos` in the combo.
    void finish(std::span<QPushButton*> products, std::vector<QWidget*> productOnly, int accessLevel, int pos,
                LayoutTarget target, bool selectOwnPos);

    // Whether Save may run now (it shows why not).
    virtual bool maySave() { return true; }
    // The copy panel's go key, with the point of sale in the combo.
    virtual void goTo(int target) = 0;

    // Shows the editor's state; every action runs through `act` and then shows it again.
    void refresh();
    void act(const std::function<void()>& action, int failureMessage);

private:
    TData& data_;
    std::unique_ptr<CashLayoutEditor> editor_;
    QHBoxLayout* root_ = nullptr;
    std::span<QPushButton*> types_, products_;
    std::vector<QWidget*> productOnly_;
};

class TfrmCashLayout : public CashLayoutFormBase {
    Q_OBJECT
public:
    // `accessLevel` 7 shows the copy panel, whose go key copies this layout to another point of sale.
    TfrmCashLayout(TData& data, int pos, int accessLevel, QWidget* parent = nullptr);

    std::array<QPushButton*, kTypeButtons> tpb{};
    std::array<QPushButton*, kProductButtons> shb{};
    QWidget* pnProducts = nullptr;

protected:
    void goTo(int target) override;
};

// TfrmCashLayoutPPC: the handhelds' layout (three type buttons a page, 512 product slots a type
// in one scrolling list). The copy panel (access level 7) switches the editor to another point
// of sale; Save needs a point of sale in its combo (message 14).
class TfrmCashLayoutPPC : public CashLayoutFormBase {
    Q_OBJECT
public:
    TfrmCashLayoutPPC(TData& data, int pos, int accessLevel, QWidget* parent = nullptr);

    std::array<QPushButton*, kHandheldTypeButtons> tpb{};
    std::array<QPushButton*, kHandheldProductSlots> shb{};
    QScrollArea* pnProducts = nullptr;

protected:
    bool maySave() override;
    void goTo(int target) override;
};

class TfrmCRbtnColors : public QDialog {
    Q_OBJECT
public:
    // `pick` chooses a colour (a QColorDialog unless a test gives its own); invalid = cancelled.
    using ColorPicker = std::function<QColor(const QColor& current, QWidget* parent)>;
    explicit TfrmCRbtnColors(ColorPicker pick = {}, QWidget* parent = nullptr);
    const CashRegisterColors& colors() const { return colors_; }

    std::array<QPushButton*, kColorSlots> slotButtons{};
    QRadioButton *rbButton = nullptr, *rbFont = nullptr;
    QWidget *shProducts = nullptr, *shTypes = nullptr;
    QPushButton *bbSave = nullptr, *bbCancel = nullptr;

    void slotClicked(int slot);  // 1..22

private:
    void paint();
    ColorPicker pick_;
    CashRegisterColors colors_;
};

// msCRlayout (message 35 without a point of sale), msPDACRlayout and msCRcolors; the register
// colours are read at every login.
class CashLayoutFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
