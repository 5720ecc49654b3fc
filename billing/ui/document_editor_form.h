#pragma once
// TfrmInvoices: the window of one sales document over DocumentEditor. It shows the number,
// dates, addresses, lines and totals, lets the user change them, and passes each key to the
// editor; printing, the payments overview, the delivery note and the product picker are reached
// through the hooks the caller gives (a key without its hook is not shown); paying goes to the
// payment screen unless the caller pays another way.
#include "billing/document_editor.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

// The program's document printing (its layout, print date and booking): the window it prints
// from, the document, the booking type and whether the booking of an invoice is skipped. True when
// it printed.
using DocumentPrintHook = std::function<bool(QWidget* parent, int invoiceId, int bookingType, bool skipBooking)>;
// The printing every editor and the payment screen's invoice key use unless given another; set
// once at start by the printing's module. Empty: documents are not printed from here.
void setDocumentPrintHook(DocumentPrintHook hook);
const DocumentPrintHook& documentPrintHook();

// The program's product key: the product chooser (TfrmselProd1), then the chosen product's lines
// (AddProductLines, a composite product's components). False when nothing was chosen or added.
bool AddPickedProductLines(QWidget* parent, TData& data, const DocumentSession& session);

struct DocumentEditorHooks {
    DocumentPrintHook print;  // empty: documentPrintHook()
    // The pay key: the payment screen for the document with the amount offered; empty: the
    // program's payment screen (PayInvoiceDialog).
    std::function<void(QWidget* parent, int documentId, Money amount)> pay;
    // The payments booked against the document.
    std::function<void(QWidget* parent, int documentId)> overview;
    std::function<void(QWidget* parent, int documentId)> deliveryNote;
    // The product picker and its line builder: adds the picked product's lines; false when
    // cancelled. Empty: AddPickedProductLines.
    std::function<bool(QWidget* parent, TData& data, const DocumentSession& session)> addProductLine;
    // The contract queue key: the inscription and member whose contract this document is.
    int contractInscriptionId = 0;
    int contractMemberNumber = 0;
};

class TfrmInvoices : public QDialog {
    Q_OBJECT
public:
    TfrmInvoices(TData& data, DocumentSession session, DocumentEditorHooks hooks = {}, QWidget* parent = nullptr);
    ~TfrmInvoices() override;

    DocumentEditor& editor() { return *editor_; }
    bool Saved() const { return editor_->session().saved; }

    // The keys, also pressed in code by the creating screens.
    void bbSaveClick();
    void sbPrintClick();
    void sbQueueClick();
    void bbPayClick(bool byButton = true);

    QLineEdit* dbeInvNo = nullptr;
    QPushButton* sbContractQueue = nullptr;
    QPushButton* sbQueue = nullptr;
    QPushButton* sbDeliveryNote = nullptr;
    QPushButton* sbPrint = nullptr;
    QLineEdit* dbeRegDate = nullptr;
    QDateEdit* dtpRegDate = nullptr;
    QLineEdit* dbePayDate = nullptr;
    QDateEdit* dtpPayDate = nullptr;
    QGroupBox* gbInvoice = nullptr;
    QGroupBox* gbDelivery = nullptr;
    QPushButton* sbInvAddress = nullptr;
    QPushButton* sbDelAddress = nullptr;
    QComboBox* dblcInvCountry = nullptr;
    QComboBox* dblcDelCountry = nullptr;
    QCheckBox* dbcbTextual = nullptr;
    QPlainTextEdit* dbmComments = nullptr;
    QCheckBox* dbcbLocked = nullptr;
    QLineEdit* dbeExclvat = nullptr;
    QLineEdit* dbeShipIncl = nullptr;
    QLineEdit* dbeShipVatPercent = nullptr;
    QLineEdit* dbeVat = nullptr;
    QLineEdit* dbeAmount = nullptr;
    QCheckBox* dbcbPaid = nullptr;
    QLabel* lbAmountDue = nullptr;
    QLineEdit* dbeAmountDue = nullptr;
    QLabel* lbAmountPaid = nullptr;
    QLineEdit* dbeAmountPaid = nullptr;
    QTableView* dbgLines = nullptr;
    QPushButton* bbOverview = nullptr;
    QPushButton* bbPay = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;
    QPushButton* bbNewLine = nullptr;
    QPushButton* bbDeleteLine = nullptr;
    QPushButton* bbFreeLine = nullptr;

    // The line grid's columns.
    enum LineColumn { colName, colUnitPrice, colQty, colPriceExcl, colDiscountProc, colDiscount, colPriceIncl, colCount };

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* fieldEdit(const char* name, const QString& column, int maxLength);
    void showHeader();
    void showLines();
    void showTotals();
    void showLockView();
    void showButtons();
    void refresh();
    void lineEdited(int row, int column);
    void newProductLine();
    void freeLine();
    void deleteLine();
    void chooseAddress(bool invoiceAddress);
    int currentLineId() const;
    int currentLineProdType() const;
    DocumentPrintHook printer() const;

    TData& data_;
    std::unique_ptr<DocumentEditor> editor_;
    DocumentEditorHooks hooks_;
    QStandardItemModel* linesModel_ = nullptr;
    std::vector<QVariantMap> lines_;
    std::vector<std::pair<QLineEdit*, QString>> fieldEdits_;
    bool showing_ = false;
    bool closing_ = false;
};

// TfrmAddFreeProd: the free-text line. Leaving a price fills the other from the VAT; OK without a
// bookkeeping number asks (message 241).
class TfrmAddFreeProd : public QDialog {
    Q_OBJECT
public:
    TfrmAddFreeProd(const std::vector<std::pair<int, QString>>& bookkeepingNumbers, QWidget* parent = nullptr);
    FreeLineInput input() const;

    QLineEdit* edProd = nullptr;
    QLineEdit* neVat = nullptr;
    QLineEdit* nePrice = nullptr;
    QLineEdit* nePriceIncl = nullptr;
    QLineEdit* nePurch = nullptr;
    QComboBox* dblcBookkeep = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void inclFromExcl();
    void exclFromIncl();
    void ok();
    void refuse(QLineEdit* field);
};

}  // namespace vd
