#pragma once
// TfrmSelCliGroup: the client groups by name, for a booking screen to pick the group it books.
#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmSelCliGroup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelCliGroup(TData& data, QWidget* parent = nullptr);
    // The group of the current row; 0 when there is none.
    int selectedGroup() const;
    void selectGroup(int groupId);

    QTableWidget* DBGridGroup = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbClose = nullptr;

private:
    std::vector<int> ids_;
};

// The picker shown modally; the chosen group, nothing when it was closed without one.
std::optional<int> ChooseClientGroup(TData& data, QWidget* parent);

}  // namespace vd
