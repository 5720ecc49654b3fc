#pragma once
// TfrmSalesStat: the sales statistics. The manager picks a date or a period and the filters and
// presses compute: the page that is showing is computed off the window's thread, on a connection
// of its own, behind a progress window whose Cancel drops the result; print previews the page's
// report. Opened from the cash count, the screen shows that session's sales day only.
#include "core/letters/ticket_layout.h"
#include "ledger/cash_sessions.h"
#include "statistics/sales_bookkeeping.h"
#include "statistics/sales_lists.h"
#include "statistics/sales_state.h"
#include "statistics/sales_vat.h"
#include "statistics/sales_stat.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QThread;
class QWidget;

namespace vd {

class TData;
class StatPageModel;
class StatFooterModel;

struct SalesStatFormHooks {
    // Shows a page's report; unset: the print preview.
    std::function<void(const TicketLayout&)> preview;
    QDate today;  // invalid: the current date
    // The workbook a page is exported to (empty: cancelled); unset: the save dialog.
    std::function<QString()> exportFile;
};

// The pages in the order of the page control.
enum SalesStatPage {
    kPageProducts, kPageInscriptions, kPageMemberships, kPageClubCards, kPageMinutesCards, kPageDaySales,
    kPageBookkeeping, kPageReservations, kPageReturns, kPagePerPerson, kPageAllocation, kSalesStatPageCount
};

class TfrmSalesStat : public QDialog {
    Q_OBJECT
public:
    // `cashDay`: the session whose sales day every figure but the returns is limited to (opened
    // from the cash count); nothing: the whole period choice.
    TfrmSalesStat(TData& data, const std::optional<CashSession>& cashDay, SalesStatFormHooks hooks = {}, QWidget* owner = nullptr);
    ~TfrmSalesStat() override;

    QGroupBox* rgWhen = nullptr;
    QRadioButton* rbDate = nullptr;    // item 0: one date
    QRadioButton* rbPeriod = nullptr;  // item 1: a period
    QLabel *lbDate = nullptr, *lbFrom = nullptr, *lbUntil = nullptr;
    QDateEdit *dtpDate = nullptr, *dtpFrom = nullptr, *dtpTo = nullptr;
    QComboBox *dbcbuser = nullptr, *dbCBPOS = nullptr, *DBCBpaymethod = nullptr, *DBLCBLoc = nullptr, *DBCBInsTypes = nullptr,
              *DBCBMSTypes = nullptr, *dblcProdType = nullptr, *DBLCBProv1 = nullptr, *DBLCBClub1 = nullptr;
    QCheckBox *cbExcl = nullptr, *cbOpening = nullptr, *cbMonthly = nullptr, *cbShowAlloc = nullptr;
    QLineEdit* nevat = nullptr;
    QWidget* pnTSMultiVisits = nullptr;
    QTabWidget* PC = nullptr;
    std::array<QTableView*, kSalesStatPageCount> grids{};
    // The one-row footer under each grid: its columns' sums, aligned to the grid's columns.
    std::array<QTableView*, kSalesStatPageCount> footers{};
    // "->Excel" of each grid's popup menu (none on the returns page).
    std::array<QAction*, kSalesStatPageCount> excelItems{};
    QPushButton *bbSelect = nullptr, *bbprint = nullptr, *btXState = nullptr, *btStateDetailed = nullptr, *bbMove = nullptr,
                *bbClose = nullptr, *sbExcel = nullptr;
    // The clear buttons beside their boxes.
    QToolButton *bbClearSM = nullptr, *bbClearPos = nullptr, *BitBtn4 = nullptr, *BitBtn3 = nullptr, *bbClearInsTypes = nullptr,
                *bbCleanMStypes = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr;

    bool openedForCashDay() const { return cashDay_.has_value(); }
    // The filter panel as it stands (before the opening-day option looks for its session).
    SalesStatFilter filter() const;
    // The rows of a page's last computation (none before the first).
    const StatPage& page(SalesStatPage p) const;
    // The footer texts of a page's shown columns.
    QStringList footer(SalesStatPage p) const;
    bool computing() const { return worker_ != nullptr; }
    QProgressDialog* progress() const { return progress_; }

public slots:
    void bbSelectClick();  // computes the page that is showing
    void bbprintClick();   // previews the showing page's report
    void sbExcelClick();   // exports the showing page's grid
    void exportPage(SalesStatPage p);  // "->Excel" of a grid's popup menu
    void btXStateClick();  // previews the X-state of dtpDate
    void btXStateDetClick();  // previews the detailed state of dtpDate
    void PCChange();
    // Moves the period's sales to the points of sale of their bookkeeping numbers, after asking
    // (statistics/ui/sales_stat_move.cpp).
    void bbMoveClick();

signals:
    // A compute has ended (shown, cancelled, or failed).
    void computeFinished();

protected:
    void reject() override;  // not while a compute runs

private:
    struct Job;
    void startJob(std::shared_ptr<Job> job, const QString& label);
    void rgWhenClick();
    void computeEnded();
    void showPerPersonEarly(Job& job);
    void setBusy(bool busy);
    void showPage(SalesStatPage p, StatPage rows, std::optional<qint64> distinctClients = std::nullopt);
    void preview(const TicketLayout& layout);
    SalesReportSelection reportSelection() const;  // what the reports print of the filter panel
    void previewBookkeeping(const std::vector<VatBreakdownRow>& vat);
    void previewDetailedState(const DetailedStatePages& pages);

    TData& data_;
    std::optional<CashSession> cashDay_;
    SalesStatFormHooks hooks_;
    SalesStatLists lists_;
    std::array<StatPage, kSalesStatPageCount> pages_;
    std::vector<BkNrRow> bookkeeping_;  // the bookkeeping page's rows (its reports print them)
    SalesStatFilter bookkeepingFilter_;  // the filter they were computed for
    // The distinct clients of the inscriptions' and memberships' last compute (their footers).
    std::array<std::optional<qint64>, kSalesStatPageCount> distinctClients_{};
    std::array<StatPageModel*, kSalesStatPageCount> models_{};
    std::array<StatFooterModel*, kSalesStatPageCount> footerModels_{};
    QThread* worker_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    std::shared_ptr<Job> job_;
};

}  // namespace vd
