#pragma once
// TfrmEdPrice: the due date and amount of one payment row of the inscription on the main
// window, for a row nothing has been paid on; level 4 and up may mark it booked and paid, and a
// row on a document corrects the document's number text. The save is SavePaymentRowPriceEdit.
#include "memberships/inscription_page.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmEdPrice : public QDialog {
    Q_OBJECT
public:
    TfrmEdPrice(TData& data, int memberNumber, const InscriptionPaymentRow& row, QWidget* owner = nullptr);
    void bbSaveClick();

    QDateEdit* edDate = nullptr;
    QLineEdit* edAmount = nullptr;
    QCheckBox* chbBooked = nullptr;
    QLabel* lbInvoice = nullptr;
    QLineEdit* edInvoice = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int member_;
    InscriptionPaymentRow row_;
};

// The main window's price edit of the row: refused (125) when money is paid on it, else the
// dialog modally. True when a change was saved.
bool EditPaymentRowPrice(TData& data, int memberNumber, const InscriptionPaymentRow& row, QWidget* owner);

}  // namespace vd
