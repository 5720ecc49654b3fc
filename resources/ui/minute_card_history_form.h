#pragma once
// TfrmOverMinute: the history of a member's minutes card (every change with the balance before
// and after, the reservation date and the reason), newest first, read-only, with "->Excel" in
// the grid's pop-up menu. The caller names the member.
#include "ledger/minute_cards.h"

#include <QDialog>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmOverMinute : public QDialog {
    Q_OBJECT
public:
    TfrmOverMinute(TData& data, int memberNumber, QWidget* owner = nullptr);
    const std::vector<MinuteCardHistoryRow>& rows() const { return rows_; }

    // Writes the list to the workbook; false, having said why, when it could not.
    bool exportTo(const QString& path);
    // The workbook the export writes to, asked with a save dialog (empty: cancelled);
    // replaceable for callers that drive the window unshown.
    std::function<QString()> askExportFile;

    QTableWidget* dxDBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Excel1 = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void Excel1Click();

private:
    std::vector<MinuteCardHistoryRow> rows_;
};

// Shows the member's minutes-card history modally.
void ShowMinuteCardHistory(TData& data, int memberNumber, QWidget* owner = nullptr);

}  // namespace vd
