#pragma once
// Today's purchases of a member (TfrmTodayList): what he bought on the day chosen, or on every
// day, with what each payment paid of each line, and its ticket on the ticket printer. Opened
// from the payments overview and from the manual access desk.
#include "pos/todays_purchases.h"
#include "pos/ticket_builders.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmTodayList : public QDialog {
    Q_OBJECT
public:
    TfrmTodayList(TData& data, int memberNo, QWidget* parent = nullptr);

    void RefreshList();
    // The ticket of the list through `sink` (unset: this workstation's ticket printer); false
    // when nothing printed (an empty list prints nothing).
    bool sbPrintClick(const TicketSink& sink = {});
    const std::vector<TodaysPurchase>& rows() const { return rows_; }

    QDateEdit* DTP = nullptr;
    QCheckBox* cbAll = nullptr;
    QLabel* lbdate = nullptr;
    QPushButton* sbprint = nullptr;
    QPushButton* bbClose = nullptr;
    QTableWidget* dxDBGrid = nullptr;
    QLabel* lbTotal = nullptr;

private:
    TData& data_;
    int member_;
    std::vector<TodaysPurchase> rows_;
};

// The dialog shown modally over `parent` for the member.
void ShowTodaysPurchases(TData& data, int memberNo, QWidget* parent);

}  // namespace vd
