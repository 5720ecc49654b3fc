#pragma once
// The membership grid of the main window: the memberships of the current member with their
// amounts due, and the buttons that add, edit and delete one. Shown when memberships are in use;
// each button needs its right.
#include <QWidget>
#include <functional>

class QStandardItemModel;
class QTableView;
class QToolButton;

namespace vd {

class MemberContext;
class TData;

class TMembershipGrid : public QWidget {
    Q_OBJECT
public:
    TMembershipGrid(TData& data, MemberContext& member, QWidget* parent = nullptr);

    // Grid and buttons after the setting Usemembership and the user's rights 34, 35 and 36.
    void SetMembershipEnDis();
    void refresh();
    // The membership on the grid's current row; 0 for none.
    int currentMembership() const;
    int rowCount() const;
    // Called after a membership was added or deleted (the member header is refreshed).
    void setMemberRefresh(std::function<void(int member)> refresh) { memberRefresh_ = std::move(refresh); }

    QTableView* DBGridMShips = nullptr;
    QToolButton* sbAddMS = nullptr;
    QToolButton* sbEdMS = nullptr;
    QToolButton* sbDelMS = nullptr;

public slots:
    void sbAddMSClick();
    void sbEdMSClick();
    void sbDelMSClick();

private:
    TData& data_;
    MemberContext& member_;
    QStandardItemModel* model_ = nullptr;
    std::function<void(int)> memberRefresh_;
    bool mayAdd_ = false;
    bool mayEdit_ = false;
    bool mayDelete_ = false;
};

// Deletes the membership after confirmation 52: refused without right 36 (before the question),
// message 118 while one of its booked payments is open, message 3453 when another desk deleted it
// first. True when it is gone. The company memberships window uses it too.
bool DeleteMembershipAsked(TData& data, int membershipId);

}  // namespace vd
