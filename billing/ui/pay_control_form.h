#pragma once
// The pay control window: the booked payments (selection, list, paying one open row on its own
// client, printing the list) and the direct-debit batches (the batches with their transactions,
// making a batch, writing its bank file).
#include "billing/batch_list_report.h"
#include "billing/pay_control.h"
#include "billing/ui/batch_making.h"
#include "billing/ui/print_queue_form.h"
#include "core/ui/table_report.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace vd {

class CashDayTab;
class BalanceTab;
class DuesTab;
class InvoicesTab;
class PrintQueueButtons;
class TData;

struct PayControlHooks {
    // Opens the payment screen for the row; true when the payment was booked. The payment pays
    // the row (and settles the debit collecting it) in its own transaction. Empty: the standard
    // payment screen on the row's client.
    std::function<bool(const PayControlPayment& payment, QWidget* owner)> payRow;
    // The member search of "Selected members": the member chosen, none when cancelled. Empty:
    // the standard member search.
    std::function<std::optional<int>(QWidget* owner)> chooseMember;
    // Told the member chosen with the search (the main window shows him).
    std::function<void(int number)> memberChosen;
    MakeBatchHooks makeBatch;
    // Prints (or previews) the letter a forgotten debit's member gets. Empty: template 159 on
    // this workstation's printer.
    std::function<void(int memberNumber, QWidget* owner)> printForgetLetter;
    // The bank's return file "Read file" reads; empty when cancelled. Empty: a file dialog.
    std::function<QString(QWidget* owner)> chooseReturnFile;
    // Opens the print queue for the user to choose what to print (the invoices tab's button too).
    // Empty: the print queue form.
    std::function<void(QWidget* owner)> openPrintQueue;
    QDate today;  // empty: the system date
    // Whether the overview access code was entered: the cash tab is shown only then. Empty: the
    // main window's CheckOverviewAccessCode.
    std::function<bool()> overviewAccess;
    // Where the print queue's runs print (the form's output and date).
    PrintQueueFormHooks printQueue;
};

class TfrmPayControl : public QDialog {
    Q_OBJECT
public:
    TfrmPayControl(TData& data, PayControlHooks hooks = {}, QWidget* parent = nullptr);

    // The booked-payments selection with the filters as set now.
    PayControlFilter currentFilter() const;
    // The batch current in the batch grid; 0 when none.
    int currentBatchId() const;

    void bbSelectClick();
    void bbBookPayClick();
    // The payment control list of the rows selected, with the filter texts, previewed.
    void bbPrintClick();
    TableReport payControlListReport() const;
    void btMakeBatchClick();
    void btGenerbankClick();
    // The batch tab's work on the debits of the current batch and on the batches.
    void bbselallClick();
    void btCloseselectedClick(bool ask = true);
    void btCloseAllClick();
    void btUnbselClick();
    void btUnbAllClick();
    void btForgetClick();
    void btDelBatchClick();
    void bbRestoreClick();
    void bbRegenClick();
    void btPayClick();
    // The printed list of the current batch, previewed (only when the batch has transactions).
    void btPrintBatchClick();
    TableReport batchListReport() const;
    // "->Excel" of the transactions, the booked payments and the batches: every row of the grid
    // to a workbook the user names.
    void Excel1Click();
    void MenuItem1Click();
    void MenuItem2Click();
    // Asks for the workbook's path (".xlsx" added when missing); empty when cancelled.
    std::function<QString()> askExportFile;
    // The transactions selected in DBGrid2, by RecNo.
    std::vector<int> selectedTransactions() const;

    QTabWidget* PC = nullptr;
    QWidget* tsgeneral = nullptr;
    QWidget* tSElpay = nullptr;
    CashDayTab* tsCashTrans = nullptr;
    BalanceTab* tsBalance = nullptr;
    DuesTab* tsDuesOverview = nullptr;
    InvoicesTab* tsInvoices = nullptr;
    // Booked payments.
    QCheckBox* chbToday = nullptr;
    QLabel* lbFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QGroupBox* rgMembers = nullptr;
    QRadioButton* rbAllMembers = nullptr;
    QRadioButton* rbSelectedMembers = nullptr;
    QToolButton* sbSearch = nullptr;
    QLineEdit* edMember = nullptr;
    QLabel* lbStatus = nullptr;
    QComboBox* cbStatus = nullptr;
    QLabel* lbPayedBy = nullptr;
    QComboBox* cbPayedBy = nullptr;
    QLabel* LbSales = nullptr;
    QComboBox* dbcbuser = nullptr;
    QPushButton* bbClearSM = nullptr;  // no user chosen
    QWidget* pnTSMultiVisits = nullptr;
    QComboBox* DBLCBProv1 = nullptr;
    QComboBox* DBLCBClub1 = nullptr;
    QPushButton* BitBtn5 = nullptr;  // no province chosen
    QPushButton* BitBtn6 = nullptr;  // no club chosen
    QPushButton* bbSelect = nullptr;
    QTableView* dbgStat = nullptr;
    QTableView* DBGrid4 = nullptr;  // the lines of the current booking's sale; shown only for one
    QPushButton* bbBookPay = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbReadFile = nullptr;
    // Batches.
    QLabel* lbGenerUntil = nullptr;
    QDateEdit* DTPPayUntil = nullptr;
    QPushButton* btMakeBatch = nullptr;
    QPushButton* btGenerbank = nullptr;
    QPushButton* btImportBatch = nullptr;
    QPushButton* btReject = nullptr;
    QTableView* DBGdates = nullptr;
    QTableView* DBGrid2 = nullptr;
    QPushButton* bbselall = nullptr;
    QPushButton* btCloseAll = nullptr;
    QPushButton* btCloseselected = nullptr;
    QPushButton* btForget = nullptr;
    QPushButton* btUnbAll = nullptr;
    QPushButton* btUnbsel = nullptr;
    QPushButton* btPay = nullptr;
    QPushButton* btDelBatch = nullptr;
    QPushButton* bbRestore = nullptr;
    QPushButton* bbRegen = nullptr;
    QPushButton* btPrintBatch = nullptr;
    // Searching the transactions, shown while the batch tab is the current page.
    QWidget* pnSearch = nullptr;
    QComboBox* cbSearchBy = nullptr;
    QLineEdit* EdSearch1 = nullptr;
    // The current batch's payment slips and reminders printed from the queue.
    PrintQueueButtons* pnPrintQueue = nullptr;
    QAction* Excel1 = nullptr;     // on DBGrid2
    QAction* MenuItem1 = nullptr;  // on dbgStat
    QAction* MenuItem2 = nullptr;  // on DBGdates
    QPushButton* bbClose = nullptr;

private:
    void buildGeneralTab();
    void buildBatchTab();
    void SetCaptions();
    void chbTodayClick();
    void rgMembersClick();
    void sbSearchClick();
    void bbReadFileClick();
    void exportSheet(const Sheet& sheet);
    void refreshBatches(int selectBatchId = 0);
    void showTransactions();
    // The transaction grid from transactions_ as they stand, the one numbered `currentRecNo` current.
    void fillTransactions(int currentRecNo);
    void updateBatchButtons();
    void btImportBatchClick();
    void btRejectClick();
    void showOrderLines();
    void EdSearch1Change();

    TData& data_;
    PayControlHooks hooks_;
    QDate today_;
    int SelectedClientNumber = 0;
    std::vector<PayControlRow> rows_;
    bool selected_ = false;  // a selection was made (the list exists)
    std::vector<BatchListRow> batches_;
    std::vector<BatchTransactionRow> transactions_;
    QStandardItemModel* statModel_ = nullptr;
    QStandardItemModel* batchModel_ = nullptr;
    QStandardItemModel* transModel_ = nullptr;
    QStandardItemModel* orderModel_ = nullptr;
};

// The standard payment of a pay control row: the payment screen of the row's kind and amount on
// the row's client.
bool PayControlPayRow(TData& data, const PayControlPayment& payment, QWidget* owner);

}  // namespace vd
