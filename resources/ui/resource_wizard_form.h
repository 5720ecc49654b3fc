#pragma once
// TfrmWzActiv: the resource wizard. The booking groups screen stores a new resource of the
// current group and opens the wizard on it; the wizard asks its fields page by page (the road is
// ResourceWizardRoad's), stores them with the fields the editor derives on the last page, and
// when it is left before that removes the resource with everything its pages hung on it.
#include "resources/resource_wizard.h"

#include <QDialog>
#include <QTime>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;

namespace vd {

class TData;

class TfrmWzActiv : public QDialog {
    Q_OBJECT
public:
    TfrmWzActiv(TData& data, int resId, QWidget* owner);

    int ResourceID = 0;
    bool Finished = false;
    QString HelpUrl;

    QStackedWidget* PC = nullptr;  // the pages, 0 to 30
    QLabel* lbCaption = nullptr;
    QLabel* lbPageNo = nullptr;    // shown to access level 7 only
    QTextEdit* mmHelp = nullptr;
    QLabel* lbOnlineHelp = nullptr;
    QPushButton* sbBack = nullptr;
    QPushButton* sbNext = nullptr;
    QPushButton* sbCancel = nullptr;

    QComboBox* dbcbactgroup = nullptr;  // 0
    QPushButton* btNewGroup = nullptr;
    QCheckBox* dbcbisActivity = nullptr;  // 1
    QLineEdit* edName = nullptr;          // 2
    QCheckBox* dbcbVisible = nullptr;     // 3
    QLabel* lbStartTime = nullptr;        // 4
    QLineEdit* edStartTime = nullptr;
    QLabel* lbEndTime = nullptr;
    QLineEdit* edEndTime = nullptr;
    QLabel* lbEndDate = nullptr;
    QDateEdit* dtEventDate = nullptr;
    QDateEdit* dtStartDate = nullptr;  // 5
    QDateEdit* dtEndDate = nullptr;
    QComboBox* cbMappedTo = nullptr;
    QPushButton* btShedule = nullptr;
    QListWidget* lvShedule = nullptr;
    QSpinBox* seMaxQty = nullptr;  // 6
    QSpinBox* seCancelPeriod = nullptr;
    QLineEdit* edPrice[4] = {};  // 7
    QLineEdit* edVat[4] = {};
    QPushButton* btTimePrices = nullptr;
    QComboBox* cbMinCardTariff = nullptr;   // 8
    QComboBox* dblcbBookKeepNo = nullptr;   // 9
    QPushButton* btAddBookKeepNo = nullptr;
    QSpinBox* seBonusTime = nullptr;        // 10
    QLineEdit* edMinutePrice = nullptr;     // 11
    QPushButton* btReductions = nullptr;    // 12
    QLineEdit* edVPrice[3] = {};            // 13
    QComboBox* cbRacketGroup = nullptr;     // 14
    QPushButton* btNewRacketGroup = nullptr;
    QPushButton* btClearRacketGroup = nullptr;
    QComboBox* cbPanel = nullptr;
    QSpinBox* seNumber = nullptr;
    QListWidget* lvBreaks = nullptr;  // 15
    QPushButton* btBreaks = nullptr;
    QCheckBox* dbcbResComplete = nullptr;  // 16
    QCheckBox* dbcbResNext = nullptr;      // 17
    QCheckBox* dbcbOneVisit = nullptr;     // 18
    QCheckBox* dbcbClubcardRes = nullptr;  // 19
    QCheckBox* dbcbNotRefundWithCC = nullptr;  // 20
    QCheckBox* dbcbNotRefundVIP = nullptr;
    QCheckBox* dbcbChildCare = nullptr;    // 21
    QCheckBox* dbcbPriorRes = nullptr;     // 22
    QComboBox* cbConfirmMethod = nullptr;  // 23
    QCheckBox* cbAgeLimit = nullptr;       // 24
    QSpinBox* seAgeMin = nullptr;          // 25
    QSpinBox* seAgeMax = nullptr;
    QCheckBox* dbcbTanning = nullptr;      // 26
    QComboBox* cbSB = nullptr;             // 27
    QPushButton* btClearSB = nullptr;
    QComboBox* cbKelvo = nullptr;          // 28
    QPushButton* btClearKelvo = nullptr;
    QComboBox* cbPOS1 = nullptr;           // 29
    QPushButton* btClearPOS1 = nullptr;
    QComboBox* cbPOS2 = nullptr;
    QPushButton* btClearPOS2 = nullptr;
    QComboBox* cbTurngate = nullptr;
    QPushButton* btClearTurngate = nullptr;

    int currentPage() const;
    // The booking group the resource is in now (page 0 may move it).
    int groupId() const { return groupId_; }
    void sbNextClick();
    void sbBackClick();
    void lbOnlineHelpClick();
    void dbcbactgroupCloseUp();
    void btNewGroupClick();
    void btSheduleClick();
    void reject() override;

private:
    void PCChange();
    void showPage(int page);
    void readGroup();
    ResourceWizardRoad road() const;
    QVariantMap collect() const;
    void fillBreaks();
    void fillSchedule();
    void fillRacketGroups();

    TData& data_;
    int groupId_ = 0;
    bool eventGroup_ = false;
    bool racketGroup_ = false;
    bool moduleOn_ = false;
    QTime tick_;
};

// Stores a new resource of the booking group with the group's defaults and runs the wizard on it,
// modal to `owner`; `listed` is told the resource's ID when the wizard stored it, 0 when it was
// left (the resource is gone then), and the group it ended in: page 0 may have moved it to
// another group, one perhaps made there; a left wizard reports the group it was opened on.
void OpenResourceWizard(TData& data, int groupId, QWidget* owner,
                        const std::function<void(int resourceId, int groupId)>& listed);

}  // namespace vd
