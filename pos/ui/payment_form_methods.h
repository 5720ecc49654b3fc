#pragma once
// The payment methods' own screens: the list (TfrmSpecPayList), the editor of one method with
// its availability per point of sale (TfrmEdSpecPay) and the layout of the payment screen's
// eight card buttons for this workstation's point of sale (TfrmPayCardLayout). All write through
// pos/payment_methods.h.
#include "core/frame/frame_module.h"
#include "pos/payment_methods.h"

#include <QDialog>
#include <QHash>
#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vd {

class TData;
struct PosDialogHooks;

// The payment screen and the product chooser as the screens below pos open them.
void installPosDialogHooks(PosDialogHooks& hooks);

class TfrmEdSpecPay : public QDialog {
    Q_OBJECT
public:
    // `id` 0: a new user-defined method.
    TfrmEdSpecPay(TData& data, int id, QWidget* parent = nullptr);
    int methodId() const { return id_; }

    QLineEdit* DBEdDescr = nullptr;
    QCheckBox* chbClosepay = nullptr;
    QCheckBox* chbsubstr = nullptr;
    QCheckBox* DBCBPrintTicket = nullptr;
    QCheckBox* DBCBGivePoints = nullptr;
    QComboBox* dbbk = nullptr;    // bookkeeping numbers: ID and description, blank for none
    QComboBox* DBBkBy = nullptr;
    QDoubleSpinBox* DBEdEurGet = nullptr;
    QTableWidget* dbPOS = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    // The space bar on the availability grid switches the method there, as a click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAvailability();
    void toggleAvailability(int row);
    void save();

    TData& data_;
    int id_ = 0;
    bool ownKind_ = true;  // user-defined or points method: named here
};

class TfrmSpecPayList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSpecPayList(TData& data, QWidget* parent = nullptr);
    void UpdateDeleteButton();

    QTableWidget* DBGridpayments = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void reload(int selectId = 0);
    int currentId() const;
    int currentType() const;
    void edit(int id);

    TData& data_;
    std::vector<PayMethodInfo> rows_;
};

class TfrmPayCardLayout : public QDialog {
    Q_OBJECT
public:
    TfrmPayCardLayout(TData& data, int pos, QWidget* parent = nullptr);

    std::array<QPushButton*, 8> pmbtn{};
    QTableWidget* sl = nullptr;
    QPushButton* bbClear = nullptr;
    QPushButton* BBdEFAULT = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void showLayout(const CardLayoutEditor& editor);

    TData& data_;
    int pos_ = 0;
    QHash<int, QString> names_;
};

// The settings menu's two commands (msSpecPay, msPaycardlayout) open these screens.
class PaymentMethodsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
