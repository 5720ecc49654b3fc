#pragma once
// The bank's return file read from the batch tab: the file chosen, the import run under a
// cancellable progress dialog, its refusals and lists shown by number, and the result window
// with, per batch, the debits the file handled and their amount. Rejecting a debit by hand.
#include "billing/bank_returns_import.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vd {

class TData;

// The result window: three right-aligned read-only columns, a line per batch.
class TfrmbankImport : public QDialog {
    Q_OBJECT
public:
    TfrmbankImport(const std::vector<ReturnBatchSummary>& batches, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* lbTrans = nullptr;
    QLabel* lbAmount = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* bbClose = nullptr;
};

// The caption of the import button for the setting BankFile.
int ReturnImportButtonCaption(int bankFile);

// Reads the return file of the setting BankFile: `fileName` when given, else the one the user
// chooses. Nothing happens for a setting without a return file or a cancelled choice. What the
// import did; the result window is shown when the file was read.
ReturnImportResult ReadBankReturnFile(TData& data, QWidget* parent, const QDate& today, const QString& fileName = QString());

// Asks message 370 for a settled debit of a live batch and rejects it by hand with caption 1984
// as the reason. Whether it was opened again.
bool AskAndRejectDebit(TData& data, int recNo, QWidget* parent);

}  // namespace vd
