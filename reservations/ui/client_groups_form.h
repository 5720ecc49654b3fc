#pragma once
// TfrmClGroupNames, the client groups window the planner opens: the groups on the left, the
// current group's members on the right; adding members (one, or a whole search result) and
// removing one keep the group's coming bookings in step (reservations/client_group_bookings.h).
// TfrmEdClGrNames edits a group's name and memo.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
struct TableReport;

class TfrmEdClGrNames : public QDialog {
    Q_OBJECT
public:
    // `groupId` 0: a new group.
    TfrmEdClGrNames(TData& data, int groupId, QWidget* parent = nullptr);
    int savedGroupId() const { return savedId_; }

    QLineEdit* dbeName = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void bbSaveClick();
    TData& data_;
    int groupId_ = 0;
    int savedId_ = 0;
};

class TfrmClGroupNames : public QDialog {
    Q_OBJECT
public:
    // Who is picked in the member search: one member, or the members of a result; nothing when
    // the search was cancelled. Empty: the member search window.
    struct Pickers {
        std::function<std::optional<int>()> member;
        std::function<std::optional<std::vector<int>>()> result;
        // Edits a group's name (0: a new one); the group's ID when saved. Empty: TfrmEdClGrNames.
        std::function<std::optional<int>(int groupId)> editName;
    };
    explicit TfrmClGroupNames(TData& data, QWidget* parent = nullptr, Pickers pickers = {});

    int currentGroup() const;
    // The printed member list of the current group: its name as the title, the members' first
    // and last names and identification numbers.
    TableReport memberListReport() const;
    int currentMember() const;
    void selectGroup(int groupId);

    QTableWidget* DBGGroups = nullptr;
    QTableWidget* dxDBGrid1 = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* bbAddClient = nullptr;
    QPushButton* bbAddBatch = nullptr;
    QPushButton* bbDelClient = nullptr;
    QPushButton* bbReserv = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbClose = nullptr;

    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void bbAddClientClick();
    void bbAddBatchClick();
    void bbDelClientClick();

private:
    void fillGroups(int selectId);
    void fillMembers();
    std::optional<int> editName(int groupId);

    TData& data_;
    Pickers pickers_;
};

}  // namespace vd
