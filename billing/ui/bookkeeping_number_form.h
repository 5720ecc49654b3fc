#pragma once
// TfrmEdBookKeepNo: a new bookkeeping number typed by the user, with its description, debit or
// credit, point of sale, column in the invoices overview and what it is for. It saves through
// the numbers' write path, which refuses a number that exists or an overview that is full.
#include "billing/bookkeeping_numbers.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmEdBookKeepNo : public QDialog {
    Q_OBJECT
public:
    // The dialog starts on `defaults` (its number is not shown when 0).
    TfrmEdBookKeepNo(TData& data, const BookkeepingNumber& defaults, QWidget* parent = nullptr);
    // The number stored; 0 while none is.
    int savedNumber() const { return saved_; }

    QLineEdit *DBEdID = nullptr, *DBEdDescription = nullptr;
    QComboBox *cbType = nullptr, *DBCBPos = nullptr, *cbprodType = nullptr;
    QPushButton* bbBroughtClear = nullptr;
    QCheckBox* DBCBUse = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void bbSaveClick();

private:
    TData& data_;
    int saved_ = 0;
};

// The dialog on a new number: debit or credit and point of sale not chosen, no overview column,
// for `prodType`. The number stored, 0 when none was.
int NewBookkeepingNumber(TData& data, QWidget* parent, int prodType);

}  // namespace vd
