#pragma once
// TfrmEdResour: the editor of one resource (court, room, activity or sun bed) of a booking
// group. Opened modally by the booking groups screen on a stored row; a new row that is closed
// without saving goes again. The save's rules are SaveEditedResource's: a refusal writes nothing
// and puts the focus on the field it names.
#include "resources/resource_editor.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vd {

class TData;

class TfrmEdResour : public QDialog {
    Q_OBJECT
public:
    TfrmEdResour(TData& data, int resId, bool isNew, QWidget* owner);

    QLineEdit* edName = nullptr;
    QLineEdit* edBookKeepNo = nullptr;
    QSpinBox* seMaxQty = nullptr;
    QSpinBox* seCancelPeriod = nullptr;
    QLabel* lbStartTime = nullptr;
    QLineEdit* edStartTime = nullptr;  // "HH:mm"; may be left empty, which the save refuses
    QLabel* lbEndTime = nullptr;
    QLineEdit* edEndTime = nullptr;
    QCheckBox* dbcbActive = nullptr;
    QCheckBox* dbcbisActivity = nullptr;
    QCheckBox* dbcbVisible = nullptr;
    // Members, non-members, VIP, students; the last three may stay empty.
    QLineEdit* edPrice[4] = {};
    QLineEdit* edVat[4] = {};
    QLabel* lbRacketGroup = nullptr;
    QComboBox* cbRacketGroup = nullptr;
    QLabel* lbNumber = nullptr;
    QSpinBox* seNumber = nullptr;
    QLabel* lbPanel = nullptr;
    QComboBox* cbPanel = nullptr;
    QGroupBox* tsActivity = nullptr;
    QDateEdit* dtStartDate = nullptr;
    QDateEdit* dtEndDate = nullptr;
    QComboBox* cbMappedTo = nullptr;
    QPushButton* btShedule = nullptr;
    QGroupBox* tsBreaks = nullptr;
    QPushButton* btBreaks = nullptr;
    QPushButton* btReductions = nullptr;
    QPushButton* btOptions = nullptr;
    QPushButton* btTimePrices = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();
    void bbCloseClick();
    void reject() override;
    void dbcbisActivityClick();
    void btSheduleClick();

private:
    QVariantMap collect() const;
    void focusOn(ResourceField field);

    TData& data_;
    int resId_;
    bool isNew_;
    QVariantMap atOpen_;
    ResourceEditBase base_;
    QVariantMap row_;
    bool agendaActivities_ = false;
};

}  // namespace vd
