#pragma once
// The user editor: one staff user's names, password, level, rights, agenda and support data.
// Saved through the users' write path; a refusal is shown by message number and leaves the
// editor open.
#include "core/users/users.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace vd {

class TData;

class TfrmUserEdit : public QDialog {
    Q_OBJECT
public:
    TfrmUserEdit(TData& data, const UserRecord& row, bool isNew, bool masterMode, QWidget* parent = nullptr);

    // What the save command would hand to the write path.
    UserEdit collect() const;
    int savedNumber() const { return savedNumber_; }

    QLineEdit* edUserName = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edPassword = nullptr;
    QSpinBox* seLevel = nullptr;
    QCheckBox* cbCoach = nullptr;
    QCheckBox* cbMultBooking = nullptr;
    QPushButton* btColor = nullptr;
    QComboBox* cbDepartment = nullptr;
    QSpinBox* seClub = nullptr;
    QLineEdit* edEmail = nullptr;
    QComboBox* cbMinutesStep = nullptr;
    QComboBox* cbColumns = nullptr;
    QTimeEdit* teStart = nullptr;
    QTimeEdit* teEnd = nullptr;
    QComboBox* cbAgendaAccess = nullptr;
    QCheckBox* cbSupport = nullptr;
    QLineEdit* edPasswordSupport = nullptr;
    QCheckBox* cbManagement = nullptr;
    QListWidget* clbRights = nullptr;
    QListWidget* clbManage = nullptr;
    QListWidget* clbActivities = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

protected:
    void reject() override;  // asks before an edited user is dropped

private:
    void changed();
    void chooseColor();

    TData& data_;
    UserRecord row_;
    bool isNew_;
    bool masterMode_;
    bool supportAtOpen_;
    bool activitiesChanged_ = false;
    int color_ = 0;
    int savedNumber_ = 0;
};

}  // namespace vd
