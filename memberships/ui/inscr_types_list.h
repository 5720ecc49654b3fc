#pragma once
// The list of inscription types: filtered by club and by the active flag; new, change and
// delete (a type is only marked deleted), and the type wizard.
#include "memberships/inscription_types.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmInscrTypes : public QDialog {
    Q_OBJECT
public:
    TfrmInscrTypes(TData& data, QWidget* owner = nullptr);

    void refresh(std::optional<int> keepId = std::nullopt);
    std::optional<InscrTypeListRow> currentType() const;
    const std::vector<InscrTypeListRow>& rows() const { return rows_; }

    QTableView* dxIns = nullptr;
    QCheckBox* cbshowactive = nullptr;
    QLabel* lbClub = nullptr;
    QComboBox* dbcbClub = nullptr;
    QPushButton* btClearInsType = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* sbgroupmembers = nullptr;
    QPushButton* sbWizard = nullptr;
    QPushButton* bbClose = nullptr;
    // After New and Change: the current member shown again (a type's change can change what he
    // owes).
    std::function<void()> memberRefresh;

public slots:
    void cbshowactiveClick();
    void btClearInsTypeClick();
    void sbNewClick();
    void sbEditClick();
    void DBGrid1DblClick();  // the editor on the current type, without the member's refresh
    void sbDelClick();
    void sbgroupmembersClick();
    void sbWizardClick();
    void bbCloseClick();

private:
    bool mayChange() const;
    bool editCurrent();

    TData& data_;
    QStandardItemModel* model_ = nullptr;
    std::vector<InscrTypeListRow> rows_;
    bool multiClub_ = false;
};

// Opens the type list when the user holds the right to manage inscription types; else says
// so by number.
// `memberRefresh`: the list's memberRefresh.
void ShowInscriptionTypes(TData& data, QWidget* owner, std::function<void()> memberRefresh = {});
// The season list of the settings menu, under the seasons right.
void ShowSeasons(TData& data, QWidget* owner);

}  // namespace vd
