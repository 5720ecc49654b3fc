#pragma once
// The list of staff users: new, edit, delete, staff card, card link; in select mode a staff
// picker whose chosen number the caller reads after it closes.
#include "core/users/users.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

// The users list's screens that belong to the subsystems (the staff card-link dialog of the
// desk's readers, the week schedule of a user, the departments), filled in by their frame
// modules in the data module's hooks; an empty one answers 501.
struct UsersListScreens {
    std::function<void(QWidget* owner, int userNumber)> linkCode;
    std::function<void(QWidget* owner, const UserRecord& user)> schedule;
    std::function<void(QWidget* owner)> departments;
};

class TfrmUsers : public QDialog {
    Q_OBJECT
public:
    // scope 1: only the users of the logged-in user's department; any other value: all users.
    TfrmUsers(TData& data, QWidget* owner, bool masterMode, bool selectMode, int scope);

    // The number of the current row when the list closed (0 when there was none).
    int selectedNumber() const { return selected_; }
    // The row the list stands on; nothing for an empty list.
    std::optional<UserRecord> currentUser() const;
    void refresh(int keepNumber = 0);

    QTableView* dbgUsers = nullptr;
    QLineEdit* edSearch = nullptr;
    QLabel* lbSearch = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* sbCard = nullptr;
    QPushButton* sbLink = nullptr;
    QPushButton* sbSchedule = nullptr;
    QPushButton* sbDepartments = nullptr;
    QPushButton* sbHistory = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();
    void sbCardClick();
    void sbLinkClick();
    void edSearchChange(const QString& text);

protected:
    void done(int result) override;

private:
    void updateLink();
    bool editUser(const UserRecord& row, bool isNew);

    TData& data_;
    bool masterMode_;
    bool selectMode_;
    int scope_;
    int selected_ = 0;
    std::vector<UserRecord> rows_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
