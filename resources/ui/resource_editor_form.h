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
class QTableWidget;

namespace vd {

class TData;

class TfrmEdResour : public QDialog {
    Q_OBJECT
public:
    TfrmEdResour(TData& data, int resId, bool isNew, QWidget* owner);

    QLineEdit* edName = nullptr;
    QComboBox* dblcbBookKeepNo = nullptr;  // the book-keeping numbers of reservation sales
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
    QSpinBox* seComeAfter = nullptr;   // minutes; empty: none
    QSpinBox* seComebefore = nullptr;  // kept as stored, not shown
    QCheckBox* dbcbResComplete = nullptr;
    QComboBox* cbPOS1 = nullptr;  // the points of sale; blank: none
    QPushButton* btClearPOS1 = nullptr;
    QComboBox* cbPOS2 = nullptr;
    QPushButton* btClearPOS2 = nullptr;
    QCheckBox* dbcbTanning = nullptr;
    QComboBox* cbSB = nullptr;  // the sun benches; no choice (-1): none
    QPushButton* btClearSB = nullptr;
    QComboBox* cbMinCardTariff = nullptr;  // 0 members, 1 non-members
    QLineEdit* edMinutePrice = nullptr;
    QSpinBox* seBonusTime = nullptr;
    QCheckBox* dbcbResNext = nullptr;
    QCheckBox* dbcbOneVisit = nullptr;
    QComboBox* cbTurngate = nullptr;  // the turnstile relays; blank: 0
    QPushButton* btClearTurngate = nullptr;
    QCheckBox* dbcbChildCare = nullptr;
    QSpinBox* seAgeMin = nullptr;  // empty: no limit
    QSpinBox* seAgeMax = nullptr;
    QCheckBox* dbcbPriorRes = nullptr;
    QCheckBox* dbcbClubcardRes = nullptr;
    QCheckBox* dbcbNotRefundWithCC = nullptr;
    QCheckBox* dbcbNotRefundVIP = nullptr;
    QComboBox* cbKelvo = nullptr;  // the fingerprint readers; blank: none
    QPushButton* btClearKelvo = nullptr;
    QComboBox* cbConfirmMethod = nullptr;  // 0 as the setting says, 1 always, 2 never
    QSpinBox* seOrderNo = nullptr;
    QCheckBox* dbcbBlockTickets = nullptr;
    QComboBox* cbGender = nullptr;  // 0 anybody, 1 and 2 the sexes
    QGroupBox* tsVisitPrices = nullptr;
    QLineEdit* edVPrice[3] = {};  // 1 visit, 2 visits, 3 or more in the week
    QLabel* lbRacketGroup = nullptr;
    QComboBox* cbRacketGroup = nullptr;
    QPushButton* btClearRacketGroup = nullptr;
    QLabel* lbNumber = nullptr;
    QSpinBox* seNumber = nullptr;
    QLabel* lbPanel = nullptr;
    QComboBox* cbPanel = nullptr;
    QGroupBox* tsActivity = nullptr;
    QDateEdit* dtStartDate = nullptr;
    QDateEdit* dtEndDate = nullptr;
    QComboBox* cbMappedTo = nullptr;
    QPushButton* btShedule = nullptr;
    QTableWidget* dbgShedule = nullptr;  // the weekly schedule rows, read only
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
    // The schedule grid from the stored rows: at opening and after the schedule editor saved.
    void fillSchedule();

    TData& data_;
    int resId_;
    bool isNew_;
    QVariantMap atOpen_;
    ResourceEditBase base_;
    QVariantMap row_;
    bool agendaActivities_ = false;
};

}  // namespace vd
