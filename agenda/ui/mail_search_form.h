#pragma once
// TfrmMailSearch: the member selection of the mailing. Its criteria panel (agenda/mail_selection.h)
// selects members into the result grid; the save button adds the whole result to the mail group
// the window was opened for, each member once.
#include "agenda/mail_selection.h"
#include "agenda/ui/mailing_form.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace vd {

class TData;

class TfrmMailSearch : public QDialog {
    Q_OBJECT
public:
    TfrmMailSearch(TData& data, int group, QWidget* parent = nullptr, const QDate& today = QDate::currentDate());
    ~TfrmMailSearch() override;

    // What the criteria panel holds now.
    MailSelection selection() const;
    // The search button: the result of the criteria into the grid (nothing while one runs).
    void BuildSelection();
    // The save button: the members of the result shown into the group, those not in it yet;
    // the rows added.
    int AddResultToGroup();
    const std::vector<MailSelectionRow>& result() const { return result_; }
    QString statusText() const;

    QTabWidget* pages = nullptr;
    QPushButton* btSearch = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btClose = nullptr;
    QLabel* StatusBar1 = nullptr;
    QTableWidget* grid = nullptr;

    QCheckBox* cbInverse = nullptr;
    QComboBox* dblcClub = nullptr;
    QCheckBox* chbValid = nullptr;
    QCheckBox* chbPayDue = nullptr;
    QCheckBox* chbRenewal = nullptr;
    QCheckBox* chbHold = nullptr;
    QCheckBox* chbStopped = nullptr;
    QCheckBox* chbNoValid = nullptr;
    QCheckBox* chbStopPeriod = nullptr;
    QDateEdit* dtpStop1 = nullptr;
    QDateEdit* dtpStop2 = nullptr;
    QCheckBox* chbHasEmail = nullptr;
    QCheckBox* chbHasNoEmail = nullptr;
    QComboBox* cbAge = nullptr;
    QLineEdit* edAge1 = nullptr;
    QComboBox* cbAge1 = nullptr;
    QLineEdit* edAge2 = nullptr;
    QComboBox* cbSex = nullptr;
    QComboBox* cbVisits = nullptr;
    QLineEdit* edVisits = nullptr;
    QComboBox* cbVisits1 = nullptr;
    QLineEdit* edVisits1 = nullptr;
    QCheckBox* chbNoVis = nullptr;
    QDateEdit* dtpVis1 = nullptr;
    QDateEdit* dtpVis2 = nullptr;
    QCheckBox* chbCreated = nullptr;
    QDateEdit* dtpCreated1 = nullptr;
    QDateEdit* dtpCreated2 = nullptr;
    QCheckBox* chbExpiry = nullptr;
    QDateEdit* dtpExp1 = nullptr;
    QDateEdit* dtpExp2 = nullptr;
    QCheckBox* chbEnd = nullptr;
    QDateEdit* dtpEnd1 = nullptr;
    QDateEdit* dtpEnd2 = nullptr;
    QCheckBox* chbBirth = nullptr;
    QDateEdit* dtpBirth1 = nullptr;
    QDateEdit* dtpBirth2 = nullptr;
    QComboBox* dblcLang = nullptr;
    QLineEdit* edProf = nullptr;
    QComboBox* dblcProfession = nullptr;
    QLineEdit* edCompany = nullptr;
    QComboBox* cbBrought = nullptr;
    QLineEdit* edBrought = nullptr;
    QComboBox* dblcSalesPers = nullptr;
    QComboBox* dblcAdd1 = nullptr;
    QLineEdit* edAF1 = nullptr;
    QComboBox* dblcAdd2 = nullptr;
    QLineEdit* edAF2 = nullptr;
    QComboBox* dblcActiv1 = nullptr;
    QComboBox* dblcActiv2 = nullptr;
    QDateEdit* dtpBetw1 = nullptr;
    QDateEdit* dtpBetw2 = nullptr;
    QTimeEdit* teBetw1 = nullptr;
    QTimeEdit* teBetw2 = nullptr;
    // The four tick lists: the box, and its grid of names with a tick column.
    QCheckBox* cbInsTypes = nullptr;
    QCheckBox* cbMSTypes = nullptr;
    QCheckBox* cbStatus = nullptr;
    QCheckBox* cbGroups = nullptr;
    QTableWidget* gridInsTypes = nullptr;
    QTableWidget* gridMSTypes = nullptr;
    QTableWidget* gridStatus = nullptr;
    QTableWidget* gridGroups = nullptr;

private:
    void showResult();
    void activityGroupChosen();

    TData& data_;
    int group_;
    QDate today_;
    bool busy_ = false;
    std::vector<MailSelectionRow> result_;
    std::optional<MailSelection> searched_;  // the criteria of the result shown
};

// Opens the selection for `group` modally.
void OpenMailSelection(TData& data, QWidget* owner, int group);

}  // namespace vd
