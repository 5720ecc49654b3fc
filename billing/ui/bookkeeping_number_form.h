#pragma once
// TfrmEdBookKeepNo: a bookkeeping number typed by the user, with its description, debit or
// credit, point of sale, column in the invoices overview and what it is for. It saves through
// the numbers' write path, which refuses a number that exists or an overview that is full; an
// existing number given a new one is renumbered wherever it is booked to.
#include "billing/bookkeeping_numbers.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmEdBookKeepNo : public QDialog {
    Q_OBJECT
public:
    // The dialog starts on `defaults` (its number is not shown when 0). With `oldId` above 0 it
    // edits that stored number, else it makes a new one.
    TfrmEdBookKeepNo(TData& data, const BookkeepingNumber& defaults, QWidget* parent = nullptr, int oldId = 0);
    // The number stored; 0 while none is.
    int savedNumber() const { return saved_; }

    QLineEdit *DBEdID = nullptr, *DBEdDescription = nullptr;
    QComboBox *cbType = nullptr, *DBCBPos = nullptr, *cbprodType = nullptr;
    QPushButton* bbBroughtClear = nullptr;
    QCheckBox* DBCBUse = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;
    QLabel* lbWait = nullptr;  // shown while the number is renumbered

    void bbSaveClick();

private:
    TData& data_;
    int oldId_ = 0;
    int saved_ = 0;
};

// The dialog on a new number: debit or credit and point of sale not chosen, no overview column,
// for `prodType`. The number stored, 0 when none was.
int NewBookkeepingNumber(TData& data, QWidget* parent, int prodType);
// The dialog on stored number `id`. The number it has now (renumbered or not), 0 when nothing
// was saved.
int EditBookkeepingNumber(TData& data, QWidget* parent, int id);

}  // namespace vd
