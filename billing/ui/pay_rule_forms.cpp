#include "billing/ui/pay_rule_forms.h"

#include "billing/billing_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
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
    bbSave = button(this, "bbSave", GetCaption(29));
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* form = new QFormLayout;
    form->addRow(GetCaption(874), edName);
    form->addRow(GetCaption(102), edDays);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    bbSave->setDefault(true);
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
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHeaderData(0, Qt::Horizontal, caption);
    model_->setHeaderData(1, Qt::Horizontal, GetCaption(102));
    DBGProd = new QTableView(this);
    DBGProd->setObjectName(QStringLiteral("DBGProd"));
    DBGProd->setModel(model_);
    DBGProd->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGProd->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGProd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGProd->horizontalHeader()->setStretchLastSection(true);
    DBGProd->setTabKeyNavigation(false);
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
    connect(DBGProd, &QTableView::activated, this, &TFrmCompCombos::sbEditClick);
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
    model_->removeRows(0, model_->rowCount());
    rules_.clear();
    guarded([&] { rules_ = readPayRules(data_); }, kMsgReadFailed, lcBilling());
    int focus = rules_.empty() ? -1 : 0;
    for (size_t i = 0; i < rules_.size(); ++i) {
        auto* name = new QStandardItem(rules_[i].Name);
        name->setData(rules_[i].ID, Qt::UserRole);
        model_->appendRow({name, new QStandardItem(QString::number(rules_[i].days))});
        if (rules_[i].ID == keep) focus = int(i);
    }
    if (focus >= 0)
        DBGProd->selectionModel()->setCurrentIndex(model_->index(focus, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (QPushButton* b : {sbEdit, sbDelete}) b->setEnabled(!rules_.empty());
}

int TFrmCompCombos::rowCount() const { return model_->rowCount(); }

int TFrmCompCombos::currentRuleId() const {
    const QModelIndex at = DBGProd ? DBGProd->currentIndex() : QModelIndex();
    return at.isValid() ? model_->index(at.row(), 0).data(Qt::UserRole).toInt() : 0;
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
