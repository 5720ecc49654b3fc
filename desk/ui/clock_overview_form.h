#pragma once
// The clocking overview (menu entry clockover1) and its row editor.
#include "desk/clocking_overview.h"
#include "desk/staff_clocking.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace vd {

class TData;

class TfrmOverClock : public QDialog {
    Q_OBJECT
public:
    // `moveOutAllowed`: the access code of protected overviews was given (Move out and Delete all).
    TfrmOverClock(TData& data, QWidget* owner, bool moveOutAllowed, const QDate& today = QDate::currentDate());

    void RefreshList();
    const std::vector<ClockingListRow>& rows() const { return rows_; }
    // The staff member chosen (0: all).
    void setSelectedUser(int number, const QString& name);
    // The file questions (tests answer them); empty: cancelled.
    std::function<QString()> askSpreadsheetPath;
    std::function<QString()> askMoveOutPath;
    // The staff list that chooses a member; the number and name, or 0.
    std::function<std::pair<int, QString>()> chooseStaffMember;

    QTableView* dxDBGrid1 = nullptr;
    QLabel* lbTotal = nullptr;
    QRadioButton* rgWhen0 = nullptr;
    QRadioButton* rgWhen1 = nullptr;
    QDateEdit* dtpDate = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QPushButton* btSearch = nullptr;
    QLineEdit* st = nullptr;
    QPushButton* btClearStaffMember = nullptr;
    QComboBox* DBLCBDepartments = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* cbmainTime = nullptr;
    QCheckBox* cbOverTime = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* btDeleteAll = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* sbExcel = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void btDeleteAllClick();
    void sbExcelClick();
    void btExportClick();

private:
    ClockingFilter filter() const;
    const ClockingListRow* currentRow() const;
    std::vector<int> listedIds() const;

    TData& data_;
    int selectedUser_ = 0;
    std::vector<ClockingListRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

// One clocking row: a new one for a staff member, or the overview's current row.
class TfrmEdOvClock : public QDialog {
    Q_OBJECT
public:
    TfrmEdOvClock(TData& data, const ClockingEdit& row, QWidget* owner);
    int savedId() const { return saved_; }

    QDateEdit* dtpInDate = nullptr;
    QDateEdit* dtpOutDate = nullptr;
    QTimeEdit* dtpInTime = nullptr;
    QTimeEdit* dtpOutTime = nullptr;
    QComboBox* DBLCBDepartments = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* cbOverTime = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    TData& data_;
    ClockingEdit row_;
    int saved_ = 0;
};

}  // namespace vd
