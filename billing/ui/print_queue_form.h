#pragma once
// The print queue form: the kinds of waiting documents to print (offers, orders, invoices,
// credit notes, reminders, payment slips, contracts), the print date, and the print run, which
// closes the form when it was opened to choose (Kind 0).
#include "billing/print_queue.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;
class QDateEdit;
class QLabel;
class QPushButton;

namespace vd {

class TData;
class WorkstationDocumentOutput;

struct PrintQueueFormHooks {
    DocumentOutput* output = nullptr;  // empty: this workstation's printer
    QDate today;                       // empty: the system date
    // After a run that printed contract invoices, with the date they were printed on.
    std::function<void(const QDate& printDate)> contractsPrinted;
    // Before a run that goes to paper: the printer to use. Empty: the print dialog (the
    // workstation's printer only). False: the run does not start.
    std::function<bool(QPrinter& printer)> choosePrinter;
};

class TfrmprintQueue : public QDialog {
    Q_OBJECT
public:
    // Kind 0: the user chooses; 5 reminders ticked; 6 payment slips ticked. BatchID 0: every batch.
    TfrmprintQueue(TData& data, int Kind, int BatchID, QWidget* owner = nullptr, PrintQueueFormHooks hooks = {});
    ~TfrmprintQueue() override;

    // The print run of the kinds ticked. A form runs one print run at most.
    void bbPrintClick();
    PrintQueueChoice choice() const;
    const PrintQueueRun& lastRun() const { return run_; }

    const int Kind;
    const int BatchID;
    QCheckBox* chbOffers = nullptr;
    QCheckBox* chbOrders = nullptr;
    QCheckBox* chbInvoices = nullptr;
    QCheckBox* chbNotes = nullptr;
    QCheckBox* chbReminders = nullptr;
    QCheckBox* cbAcceptGyro = nullptr;
    QCheckBox* cbContract = nullptr;
    QLabel* lbdate = nullptr;
    QDateEdit* DTPdate = nullptr;
    QLabel* lbWait = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    PrintQueueFormHooks hooks_;
    std::unique_ptr<WorkstationDocumentOutput> own_;
    bool busy_ = false;
    PrintQueueRun run_;
};

}  // namespace vd
