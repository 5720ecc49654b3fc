#include "billing/ui/pay_rule_forms.h"

#include "billing/billing_log.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    QPushButton* b = namedButton(parent, name, text);
    b->setToolTip(hint);
    return b;
}

}  // namespace

TfrmEdpayRule::TfrmEdpayRule(TData& data, const PayRule& rule, QWidget* owner) : QDialog(owner), data_(data), loaded_(rule) {
    setObjectName(QStringLiteral("frmEdpayRule"));
    setWindowTitle(GetCaption(874));
    edName = new QLineEdit(rule.Name, this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    edDays = new QLineEdit(rule.ID ? QString::number(rule.days) : QString(), this);
    edDays->setObjectName(QStringLiteral("edDays"));
    auto* form = new QFormLayout;
    form->addRow(GetCaption(874), edName);
    form->addRow(GetCaption(102), edDays);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    const SaveCloseButtons keys = addSaveCloseRow(lay, this, 92);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdpayRule::bbSaveClick);
    // Closing in any other way keeps nothing of the edit.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmEdpayRule::bbSaveClick() {
    const std::optional<int> days = parsePayRuleDays(edDays->text());
    if (!days) {
        ShowInfoMessage(kMsgPayRuleDaysInvalid);
        edDays->setFocus();
        return;
    }
    PayRule edited = loaded_;
    edited.Name = edName->text();
    edited.days = *days;
    PayRuleSave r;
    if (!guarded([&] { r = SavePayRule(data_, loaded_, edited); }, kMsgSaveFailed, lcBilling())) return;
    if (!r.saved) {
        ShowInfoMessage(r.message);
        (r.message == kMsgPayRuleNameEmpty ? edName : edDays)->setFocus();
        return;
    }
    savedId_ = r.id;
    accept();
}

TFrmCompCombos* TFrmCompCombos::CreateWithCaption(TData& data, QWidget* owner, const QString& caption) {
    return new TFrmCompCombos(data, owner, caption);
}

TFrmCompCombos::TFrmCompCombos(TData& data, QWidget* owner, const QString& caption) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("FrmCompCombos"));
    setWindowTitle(caption);
    editRule = [this](const PayRule& rule) {
        TfrmEdpayRule form(data_, rule, this);
        return form.exec() == QDialog::Accepted;
    };
    DBGProd = makeReadOnlyGrid(this, "DBGProd", {caption, GetCaption(102)});
    sbNew = button(this, "sbNew", QStringLiteral("+"), GetCaption(27));
    sbEdit = button(this, "sbEdit", QStringLiteral("..."), GetCaption(26));
    sbDelete = button(this, "sbDelete", QStringLiteral("-"), GetCaption(34));
    bbSel = button(this, "bbSel", GetCaption(176));
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbSel);
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGProd);
    lay->addLayout(buttons);
    connect(sbNew, &QPushButton::clicked, this, &TFrmCompCombos::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TFrmCompCombos::sbEditClick);
    connect(DBGProd, &QTableWidget::activated, this, &TFrmCompCombos::sbEditClick);
    connect(sbDelete, &QPushButton::clicked, this, &TFrmCompCombos::sbDeleteClick);
    connect(bbSel, &QPushButton::clicked, this, [this] {
        Selected = true;
        accept();
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    resize(420, 320);
    refresh();
}

void TFrmCompCombos::refresh() {
    const int keep = currentRuleId();
    DBGProd->setRowCount(0);
    rules_.clear();
    guarded([&] { rules_ = readPayRules(data_); }, kMsgReadFailed, lcBilling());
    int focus = rules_.empty() ? -1 : 0;
    for (size_t i = 0; i < rules_.size(); ++i) {
        DBGProd->insertRow(int(i));
        auto* name = new QTableWidgetItem(rules_[i].Name);
        name->setData(Qt::UserRole, rules_[i].ID);
        DBGProd->setItem(int(i), 0, name);
        DBGProd->setItem(int(i), 1, new QTableWidgetItem(QString::number(rules_[i].days)));
        if (rules_[i].ID == keep) focus = int(i);
    }
    if (focus >= 0) DBGProd->setCurrentCell(focus, 0);
    for (QPushButton* b : {sbEdit, sbDelete}) b->setEnabled(!rules_.empty());
}

int TFrmCompCombos::rowCount() const { return DBGProd->rowCount(); }

int TFrmCompCombos::currentRuleId() const {
    const int row = DBGProd ? DBGProd->currentRow() : -1;
    return row >= 0 && DBGProd->item(row, 0) ? DBGProd->item(row, 0)->data(Qt::UserRole).toInt() : 0;
}

void TFrmCompCombos::sbNewClick() {
    if (editRule && editRule(PayRule{})) refresh();
}

void TFrmCompCombos::sbEditClick() {
    const int id = currentRuleId();
    if (id == 0 || !editRule) return;
    std::optional<PayRule> rule;
    if (!guarded([&] { rule = readPayRule(data_, id); }, kMsgReadFailed, lcBilling())) return;
    if (!rule) {
        ShowInfoMessage(kMsgPayRuleChanged);
        refresh();
        return;
    }
    if (editRule(*rule)) refresh();
}

void TFrmCompCombos::sbDeleteClick() {
    const int id = currentRuleId();
    if (id == 0) return;
    // A delete asks nothing; a rule companies still refer to stays, and the list says why.
    int refusal = 0;
    if (!guarded([&] { refusal = DeletePayRule(data_, id); }, kMsgSaveFailed, lcBilling())) return;
    if (refusal != 0) ShowInfoMessage(refusal);
    refresh();
}

}  // namespace vd
