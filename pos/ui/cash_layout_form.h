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

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QWidget;

namespace vd {

class TfrmCashLayout : public QDialog {
    Q_OBJECT
public:
    // `accessLevel` 7 shows the copy panel.
    TfrmCashLayout(TData& data, int pos, int accessLevel, QWidget* parent = nullptr);
    ~TfrmCashLayout() override;
    CashLayoutEditor& editor() { return *editor_; }

    std::array<QPushButton*, kTypeButtons> tpb{};
    std::array<QPushButton*, kProductButtons> shb{};
    QPushButton *sbLeft = nullptr, *sbRight = nullptr, *sbUp = nullptr, *sbDown = nullptr;
    QLabel *lbTypePage = nullptr, *lbProdPage = nullptr;
    QPushButton *sbTypes = nullptr, *sbProducts = nullptr;
    QTableWidget* sgList = nullptr;
    QPushButton *sbClear = nullptr, *sbSave = nullptr, *sbClose = nullptr;
    QWidget* pnCopy = nullptr;
    QComboBox* cbPOS = nullptr;
    QPushButton* sbGo = nullptr;
    QWidget* pnProducts = nullptr;

private:
    // Shows the editor's state; every action runs through `act` and then shows it again.
    void refresh();
    void act(const std::function<void()>& action, int failureMessage);

    TData& data_;
    int pos_;
    std::unique_ptr<CashLayoutEditor> editor_;
};

// TfrmCashLayoutPPC: the handhelds' layout (three type buttons a page, 512 product slots a type
// in one scrolling list). The copy panel (access level 7) switches the editor to another point
// of sale; Save needs a point of sale in its combo (message 14).
class TfrmCashLayoutPPC : public QDialog {
    Q_OBJECT
public:
    TfrmCashLayoutPPC(TData& data, int pos, int accessLevel, QWidget* parent = nullptr);
    ~TfrmCashLayoutPPC() override;
    CashLayoutEditor& editor() { return *editor_; }

    std::array<QPushButton*, kHandheldTypeButtons> tpb{};
    std::array<QPushButton*, kHandheldProductSlots> shb{};
    QPushButton *sbLeft = nullptr, *sbRight = nullptr, *sbUp = nullptr, *sbDown = nullptr;
    QLabel *lbTypePage = nullptr, *lbProdPage = nullptr;
    QPushButton *sbTypes = nullptr, *sbProducts = nullptr;
    QTableWidget* sgList = nullptr;
    QPushButton *sbClear = nullptr, *sbSave = nullptr, *sbClose = nullptr;
    QWidget* pnCopy = nullptr;
    QComboBox* cbPOS = nullptr;
    QPushButton* sbGo = nullptr;
    QScrollArea* pnProducts = nullptr;

private:
    void refresh();
    void act(const std::function<void()>& action, int failureMessage);

    TData& data_;
    std::unique_ptr<CashLayoutEditor> editor_;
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
