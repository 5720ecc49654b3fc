#pragma once
// The payments overview of a member (TfrmOverPay): his closed booked payments or his open items,
// with the close (a write-off), the credit and the unbooking of the current row through the
// ledger's corrections, its ticket again, the printed list and today's purchases. Opened from
// the member page's sbOverPay for the member shown.
#include "core/frame/frame_module.h"
#include "pos/payments_overview.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vd {

class TData;
struct WorkstationSettings;

class TfrmOverPay : public QDialog {
    Q_OBJECT
public:
    TfrmOverPay(TData& data, const WorkstationSettings& settings, int memberNo, QWidget* parent = nullptr);

    void btSelectClick();                // rebuilds the list of the view chosen
    const PaymentsOverviewRow* currentRow() const;
    const std::vector<PaymentsOverviewRow>& rows() const { return rows_; }
    int memberNo() const { return member_; }
    // The reprint of the current row through `sink` (unset: this workstation's ticket printer);
    // the tickets printed.
    int sbPrintClick(const TicketSink& sink = {});

    QComboBox* cbView = nullptr;
    QCheckBox* cbClub = nullptr;
    QPushButton* btSelect = nullptr;
    QTableWidget* dbgPay = nullptr;
    QLabel* lbFooter = nullptr;
    QWidget* pnLines = nullptr;
    QTableWidget* dbgLines = nullptr;
    QPlainTextEdit* meReturn = nullptr;
    QPushButton* btClosePay = nullptr;
    QPushButton* btCredit = nullptr;
    QPushButton* bbUnbook = nullptr;
    QPushButton* sbPrint = nullptr;
    QPushButton* btPrintOverview = nullptr;
    QPushButton* bbUnb = nullptr;
    QPushButton* bbtodayProd = nullptr;
    QPushButton* btReduct = nullptr;
    QPushButton* bbPoints = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fillGrid();
    void currentRowChanged();
    // Runs a correction of the current row; the list is read again afterwards.
    void correct(const std::function<bool(int bookedPaymentId)>& write);

    TData& data_;
    const WorkstationSettings& settings_;
    int member_;
    QString memberName_;
    std::vector<PaymentsOverviewRow> rows_;
    bool refreshing_ = false;
};

// sbOverPay on the member page opens the overview of the member shown.
class PaymentsOverviewFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
