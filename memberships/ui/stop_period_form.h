#pragma once
// TfrmStopPeriod: a new stop period (freeze) of the member: its days, its reason (group 3), how it
// acts and, for x months and shiftpay, the months. The save is SaveStopPeriod; a refusal says why
// by its message and leaves the form open with what was typed.
#include "memberships/stop_periods.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vd {

class TData;

class TfrmStopPeriod : public QDialog {
    Q_OBJECT
public:
    // `currentInscription`: the inscription the page shows, used for a member with none valid today;
    // `today`: the day the form works on, where both pickers start.
    TfrmStopPeriod(TData& data, int memberNumber, int currentInscription, QWidget* parent = nullptr,
                   const QDate& today = QDate::currentDate());

    void bbSaveClick();
    void rgPayClick();
    void CBCheckinClick();
    // The method chosen; -1 none.
    int method() const;
    const StopPeriodSaveResult& saved() const { return saved_; }
    // The day the form works on and the settings it saves with (the workstation's unless set).
    QDate today;
    std::optional<StopPeriodSettings> settings;

    QLabel* lbFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QLabel* lbReason = nullptr;
    QComboBox* dbComment = nullptr;
    QCheckBox* CBCheckin = nullptr;
    QGroupBox* rgPay = nullptr;
    QRadioButton* rbMethod[5] = {};
    QLabel* lbMonths = nullptr;
    QLineEdit* edMonths = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* AdvToolButton1 = nullptr;

private:
    TData& data_;
    int member_ = 0;
    int inscription_ = 0;
    StopPeriodSaveResult saved_;
};

}  // namespace vd
