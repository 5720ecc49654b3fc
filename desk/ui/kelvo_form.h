#pragma once
// The fingerprint settings window: the fingerprint server's address, port and module names, the
// positions of its identification window, the bank-account switch of the readers and how their
// product is paid; below them the list of self-service readers with New, Edit and Delete. The
// reader dialog edits one reader (its name, display station, flags, product and gate relay).
#include "desk/kelvo_readers.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vd {

class TData;

class TfrmEdKELVOReader : public QDialog {
    Q_OBJECT
public:
    // A new reader (flags off) when `row` has id 0, else that reader.
    TfrmEdKELVOReader(TData& data, const KelvoReaderRow& row, QWidget* parent = nullptr);

    QLineEdit* DBEdit1 = nullptr;  // Name
    QLineEdit* DBEdit2 = nullptr;  // ComPort
    QCheckBox* dbCBhasDisplay = nullptr;
    QCheckBox* dbcbSunbench = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;  // Sauna
    QLineEdit* edprod = nullptr;
    QPushButton* btSelSubgroup = nullptr;
    QPushButton* btClearProduct = nullptr;
    QComboBox* dbCbIn = nullptr;  // TCPIPDevice
    QPushButton* BitBtn4 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* bbClose = nullptr;

    // The reader's number after a save; 0 before.
    int savedId() const { return savedId_; }
    void setProduct(int productId, const QString& name);

private:
    void btnSaveClick();

    TData& data_;
    KelvoReaderRow row_;
    int FProductID = 0;
    int savedId_ = 0;
};

class TfrmKELVO : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKELVO(TData& data, QWidget* parent = nullptr);

    QLineEdit* EdIP = nullptr;
    QLineEdit* nePORT = nullptr;
    QLineEdit* edCS = nullptr;
    QLineEdit* edScan = nullptr;
    QLineEdit* edModuleName = nullptr;
    QLineEdit* neX = nullptr;
    QLineEdit* neY = nullptr;
    QLineEdit* neX1 = nullptr;
    QLineEdit* ney1 = nullptr;
    QCheckBox* cbBA = nullptr;
    QComboBox* cbProdPay = nullptr;
    QListWidget* DBGrid1 = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void refreshReaders(int selectId = 0);
    // The reader on the selected row; 0 when the list is empty.
    int selectedReader() const;

private:
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void bbSaveClick();
    void openReader(const KelvoReaderRow& row);

    TData& data_;
};

}  // namespace vd
