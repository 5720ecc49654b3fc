#pragma once
// The payment rules companies refer to for the payment term of their documents: the list window
// TFrmCompCombos (new, edit, delete, select) and TfrmEdpayRule, the editor of one rule (name and
// days), which saves through the rules' write path (memberships/company_inscriptions.h).
#include "memberships/company_inscriptions.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmEdpayRule : public QDialog {
    Q_OBJECT
public:
    // A new rule when `rule` has ID 0.
    TfrmEdpayRule(TData& data, const PayRule& rule, QWidget* owner = nullptr);
    int savedId() const { return savedId_; }

    QLineEdit* edName = nullptr;
    QLineEdit* edDays = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    TData& data_;
    PayRule loaded_;
    int savedId_ = 0;
};

class TFrmCompCombos : public QDialog {
    Q_OBJECT
public:
    // The list under the caption text given (its window title and the name column's title).
    static TFrmCompCombos* CreateWithCaption(TData& data, QWidget* owner, const QString& caption);
    TFrmCompCombos(TData& data, QWidget* owner, const QString& caption);
    void refresh();
    int currentRuleId() const;
    int rowCount() const;
    bool Selected = false;

    // The rule editor, replaceable for tests; true when it saved.
    std::function<bool(const PayRule& rule)> editRule;

    QTableWidget* DBGProd = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* bbSel = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();

private:
    TData& data_;
    std::vector<PayRule> rules_;
};

}  // namespace vd
