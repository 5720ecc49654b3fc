#pragma once
// TfrmUnbooks: the payments of one member that were taken back after they had been booked, with
// when, by whom and why.
#include "billing/unbooked_list.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmUnbooks : public QDialog {
    Q_OBJECT
public:
    TfrmUnbooks(TData& data, int memberNumber, QWidget* parent = nullptr);

    const std::vector<UnbookedPaymentRow>& rows() const { return rows_; }

    QTableView* dbgUnbook = nullptr;
    QPushButton* bbClose = nullptr;

private:
    std::vector<UnbookedPaymentRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
