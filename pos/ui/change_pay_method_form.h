#pragma once
// TfrmChangePayMethod: the payment method of a sale corrected afterwards from the cash register.
// It lists the paid parts of the current sales day's sales (neither club card nor direct debit),
// shows the lines of the selected one, books the change of one part through the ledger
// (ChangeSalePaymentMethod: correcting rows in the open cash session, the drawer's takings moved)
// and reprints the sale's ticket. While it is open the cash ticket prints no client lines.
#include "ledger/payment_corrections.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmChangePayMethod : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePayMethod(TData& data, QWidget* parent = nullptr);
    ~TfrmChangePayMethod() override;

    // The open form, or nothing (frmChangePayMethod).
    static TfrmChangePayMethod* current();

    QTableWidget* dxPM = nullptr;       // the paid parts of the day's sales
    QTableWidget* dxProd = nullptr;     // the lines of the selected sale
    QComboBox* dbPaymethods = nullptr;  // the methods that can be chosen, hidden until shbChange
    QPushButton* shbChange = nullptr;
    QPushButton* fcPrint = nullptr;
    QPushButton* sbClose = nullptr;
    QPushButton* fcShapeBtn1 = nullptr;  // previous line
    QPushButton* fcShapeBtn2 = nullptr;  // previous sale
    QPushButton* fcShapeBtn3 = nullptr;  // next sale
    QPushButton* fcShapeBtn4 = nullptr;  // next line

    // The part under the cursor (its booked payment), 0 none.
    int selectedPayment() const;
    // Refills the list of the day's sales, keeping the part under the cursor when it is there.
    void refresh();

    void shbChangeClick();
    void dbPaymethodsClick(int index);
    void fcPrintClick();

private:
    void showLines();
    void hideMethods();
    static void step(QTableWidget* grid, int by);

    TData& data_;
    std::vector<ChangeableSale> sales_;
};

// Opens the form modally over `parent` and frees it afterwards; for an access level above 1
// (else message 48). True when it was shown.
bool ShowChangePayMethod(TData& data, QWidget* parent);

}  // namespace vd
