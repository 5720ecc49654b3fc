#pragma once
// The event editor `TfrmResEvent`: one resource of an event group, its date, start, places and
// price, its status reductions, and its one atom kept by the save. Opened by the booking groups
// screen on a row it has just stored (new mode) or on an existing event.
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimeEdit;

namespace vd {

class TData;

class TfrmResEvent : public QDialog {
    Q_OBJECT
public:
    TfrmResEvent(TData& data, int resId, bool isNew, QWidget* parent = nullptr);

    bool isNew() const { return isNew_; }
    void bbSaveClick();
    void bbCloseClick();
    void sbDelredClick();

    QTabWidget* pages = nullptr;
    QLineEdit* edName = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* edTime = nullptr;
    QSpinBox* seMaxQty = nullptr;
    QCheckBox* cbActive = nullptr;
    QLineEdit* edPrice = nullptr;
    QDoubleSpinBox* seVatPercent = nullptr;
    QCheckBox* cbClubcardRes = nullptr;
    QComboBox* edBookKeepNo = nullptr;
    QTableWidget* grdReductions = nullptr;
    QPushButton* sbAddRed = nullptr;
    QPushButton* sbEdred = nullptr;
    QPushButton* sbDelred = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    void reject() override;  // Escape and the window's close box: as the close button

private:
    void fillReductions();

    TData& data_;
    int resId_ = 0;
    bool isNew_ = false;
    bool done_ = false;
};

}  // namespace vd
