#pragma once
// TfrmOverpoints: a member's loyalty points history, oldest change first, with "->Excel".
#include "pos/loyalty_points.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmOverpoints : public QDialog {
    Q_OBJECT
public:
    TfrmOverpoints(TData& data, int clientId, QWidget* parent = nullptr);

    // Where the export is written (empty: cancelled); the save dialog unless a test sets it.
    std::function<QString()> askExportPath;
    void exportHistory();

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;

private:
    std::vector<PointsHistoryRow> rows_;
};

// The points key of the member's payments overview: the history of `clientId`, modal.
void ShowPointsHistory(TData& data, int clientId, QWidget* parent);

}  // namespace vd
