#pragma once
// The pay control's print-queue buttons for the current batch: its payment slips, its reminders
// of levels 1 to 3 and the lawyer's letter (of its payment slips, or with "Monthly payments" of
// its open debits), a level printed again (the buttons' pop-up menu), the slips of a slip batch
// queued again, and the whole queue emptied.
#include "billing/ui/print_queue_form.h"

#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

namespace vd {

class TData;

struct PrintQueueButtonHooks {
    std::function<int()> batchId;    // the current batch; 0 none
    std::function<int()> batchType;  // its Type
    PrintQueueFormHooks form;
};

class PrintQueueButtons : public QWidget {
    Q_OBJECT
public:
    PrintQueueButtons(TData& data, PrintQueueButtonHooks hooks, QWidget* parent = nullptr);

    // Queues the batch's reminders of the level (1 to 4), tells how many wait and prints them.
    void btR1Click(int level);
    void btGiroClick();
    // The level goes back one step for the batch and is queued and printed again.
    void Lawyer1Click(int level);
    void btReprintClick();
    void fcEmptyClick();

    QPushButton* btGiro = nullptr;
    QPushButton* btR1 = nullptr;
    QPushButton* btR2 = nullptr;
    QPushButton* btR3 = nullptr;
    QPushButton* btLawyer = nullptr;
    QCheckBox* cbMonthlypayments = nullptr;
    QPushButton* btReprint = nullptr;
    QPushButton* fcEmpty = nullptr;
    QMenu* popuprepr = nullptr;
    QAction* R11 = nullptr;
    QAction* R21 = nullptr;
    QAction* R31 = nullptr;
    QAction* Lawyer1 = nullptr;

private:
    // Asks (message 299 with the count) and prints the batch's rows of the form's kind.
    void askAndPrint(int count, int kind, int batchId);

    TData& data_;
    PrintQueueButtonHooks hooks_;
};

}  // namespace vd
