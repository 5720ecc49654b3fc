#pragma once
// The prospects list (Tfrmprospects): every prospect with an incremental search by last name or
// identification number, the conversion of the current prospect into a member, and the close
// that hands the current prospect to the caller.
#include "members/candidate_members.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

// The agenda's overview of one participant's appointments (participant kind 3 for a prospect);
// without it the button answers 501.
struct AppointmentsOverviewHook {
    std::function<void(QWidget* owner, int partNumber, int partType)> open;
};

class Tfrmprospects : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprospects(TData& data, QWidget* parent = nullptr);

    // The prospect on the current row (his own number); nothing when the list is empty.
    std::optional<int> currentProspect() const;
    // The members made by conversions while the list was open, in order.
    const std::vector<int>& convertedMembers() const { return converted_; }

    void cbSearchChange();
    void edSearchChange();
    void bbmembersClick();

    QTableView* DBGridProsp = nullptr;
    QLabel* lbSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QLabel* lbSearchBy = nullptr;
    QComboBox* cbSearch = nullptr;
    QPushButton* bbmembers = nullptr;
    QPushButton* btAppoint = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ProspectOrder order() const;
    // Reads the list anew in the chosen order and puts the current row on the prospect
    // `number`, else on the row `fallbackRow` (kept within the list).
    void reload(int number, int fallbackRow);
    void selectRow(int row);
    void showRefusal(const MemberSaveResult& r);

    TData& data_;
    QStandardItemModel* model_ = nullptr;
    std::vector<ProspectListRow> rows_;
    std::vector<int> converted_;
};

}  // namespace vd
