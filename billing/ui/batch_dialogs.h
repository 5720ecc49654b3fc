#pragma once
// The small dialogs of the direct-debit batches: the kind (and club) of a new batch, and the
// bank's sequence number asked before a ClieOP03 file is written.
#include "billing/bank_batches.h"
#include "billing/clieop03.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vd {

class TData;

// The kind of batch to make. Items 0..3 always, 4 and 5 for a club of country 3 or 13; the
// third is chosen first. With several clubs the head office may make the batch for all of them.
class TfrmSelbatch : public QDialog {
    Q_OBJECT
public:
    TfrmSelbatch(TData& data, QWidget* parent = nullptr);
    int choice() const;                               // the item chosen
    int batchType() const { return BankBatchTypeForChoice(choice()); }
    int clubId() const;                               // the club chosen; the own club with one club
    bool ClubOnly = false;                            // made for the chosen club alone

private:
    void showClubBox();
    void save();
    bool multiClub_ = false;
    int ownId_ = 0;
    QButtonGroup* rg = nullptr;
    QCheckBox* cbgenOffice = nullptr;
    QLabel* lbClub = nullptr;
    QComboBox* dbcbclubs = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
};

// The bank's sequence number: shows `proposed`, returns what was typed.
class TfrmRaboNr : public QDialog {
    Q_OBJECT
public:
    TfrmRaboNr(int proposed, QWidget* parent = nullptr);
    // The typed number; the proposal when the text is no number.
    int number() const;

private:
    int proposed_;
    QLabel* lbNr = nullptr;
    QLineEdit* neNR = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

// 0 while RaboBank is off; else asks the number with the proposal of ProposeRaboNr. Closing the
// dialog any way takes the number shown.
int getRaboNR(TData& data, QWidget* parent);

// The bank-file step of a batch in the format of the setting BankFile: asks the description
// (caption 590; cancelled is empty) except for AvtaleGiro and the Swiss files, the due date for
// AvtaleGiro (cancelled or too soon: nothing written) and, for ClieOP03, the sequence number; writes the file with a progress dialog that can stop it before anything
// is written, and shows message 16 when the club's account refuses the file and an error by
// number when the file cannot be written. The result as WriteBatchBankFile gives it.
BankFileResult ExportBatchBankFile(TData& data, int batchId, QWidget* parent, const QDate& today = QDate::currentDate());

// The deleted batches, by batch date; btRestore brings back the current one and closes.
class TfrmUndelBatch : public QDialog {
    Q_OBJECT
public:
    TfrmUndelBatch(TData& data, QWidget* parent = nullptr);
    // The batch restored; 0 when none was.
    int restoredBatchId() const { return restored_; }
    void btRestoreClick();

    QTableView* DBGdates = nullptr;
    QPushButton* btRestore = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    std::vector<int> ids_;
    int restored_ = 0;
};

}  // namespace vd
