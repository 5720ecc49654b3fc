#pragma once
// TfrmReduc: the reductions a member was granted (date, type, price before, the reduction in
// percent, price paid), read-only, with an export of the list to a spreadsheet from the grid's
// pop-up menu. The caller names the member: the current one, or the one chosen in another list.
#include "memberships/reduction_list.h"

#include <QDialog>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmReduc : public QDialog {
    Q_OBJECT
public:
    TfrmReduc(TData& data, int memberNumber, QWidget* owner = nullptr);
    const std::vector<GrantedReduction>& rows() const { return rows_; }

    // Writes the list to the file; false, having said why, when it could not.
    bool exportTo(const QString& path);
    // The file the export writes to, asked with a save dialog (empty: cancelled); replaceable
    // for callers that drive the window unshown.
    std::function<QString()> askExportFile;

    QTableWidget* dxDB = nullptr;
    QMenu* popexcel = nullptr;
    QAction* Excel1 = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void Excel1Click();

private:
    TData& data_;
    int member_ = 0;
    std::vector<GrantedReduction> rows_;
};

}  // namespace vd
