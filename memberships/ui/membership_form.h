#pragma once
// The membership form: sells a new membership to a member or a company, or edits one. The type
// choice fills the period, prices, visits and renewal settings from the type; the save writes
// the membership with its edit-log lines, points, hand-out rows and payment row. Callers that
// sell without a window (group linking, the cash register) set the type, call
// DBLCBInsTypesClick and btOKClick.
#include "memberships/membership_sale.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace vd {

class TData;

class Tfrmmembership : public QDialog {
    Q_OBJECT
public:
    // A new membership of `clientId` (a member's number, or a company's client number when
    // `forCompany`), or with `isNew` false the membership `membershipId`.
    static Tfrmmembership* CreateMembership(TData& data, QWidget* owner, bool isNew, bool forCompany, int clientId,
                                            int membershipId = 0);

    bool loaded() const { return loaded_; }
    bool isNew() const { return isNew_; }
    const MembershipRecord& row() const { return row_; }
    int savedId() const { return savedId_; }
    // The type key shown in the type list (0 none).
    int chosenType() const;
    void setChosenType(int typeId);

    QComboBox* DBLCBInsTypes = nullptr;
    QComboBox* cbPayment = nullptr;
    QLineEdit* DBStartInsc = nullptr;
    QToolButton* sbStartDate = nullptr;
    QLineEdit* DBEndInsc = nullptr;
    QToolButton* sbEnd = nullptr;
    QLineEdit* DBEndAbo = nullptr;
    QToolButton* sbExpDate = nullptr;
    QLineEdit* DBSTARTPAY = nullptr;
    QToolButton* sbStartPay = nullptr;
    QLineEdit* DBEdit1 = nullptr;       // MaxVisits
    QCheckBox* DBCBRestart = nullptr;
    QLabel* lbRestarted = nullptr;
    QLineEdit* DBPriceInclVat = nullptr;
    QLineEdit* DBVat = nullptr;
    QLineEdit* DBEdit3 = nullptr;       // AmountInclVat1
    QLineEdit* DBEdit2 = nullptr;       // Locker
    QCheckBox* cbCaution = nullptr;
    QLabel* lbOrigPrice = nullptr;
    QLineEdit* DBEdRest = nullptr;      // OrigPrice
    QPlainTextEdit* DBMemo2 = nullptr;
    QWidget* pnProd = nullptr;
    QTableWidget* DBGridProd = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void DBLCBInsTypesClick();
    void btOKClick();
    void bbCancelClick();
    void sbStartDateClick();
    void sbEndClick();
    void sbExpDateClick();
    void sbStartPayClick();
    void DBCBRestartClick();
    void DBPriceInclVatChange();

private:
    Tfrmmembership(TData& data, QWidget* owner, bool isNew, bool forCompany);
    void build();
    void showRow();
    void readEdits();
    bool pickDate(QLineEdit* edit, QDate& value);

    TData& data_;
    bool isNew_ = true;
    bool forCompany_ = false;
    bool loaded_ = false;
    bool priceChanged_ = false;
    bool showing_ = false;
    QDate oldEndDate_;
    MembershipRecord loadedRow_;
    MembershipRecord row_;
    int savedId_ = 0;
};

}  // namespace vd
