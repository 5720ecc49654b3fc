#include "statistics/ui/analysis_groups_form.h"

#include "statistics/statistics_log.h"

#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

Tfrmedanalgroups::Tfrmedanalgroups(TData& data, const AnalysisGroup& group, QWidget* parent)
    : QDialog(parent), data_(data), group_(group) {
    setObjectName(QStringLiteral("frmedanalgroups"));
    setWindowTitle(GetCaption(419));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    DBEdit1 = new QLineEdit(group_.name, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(kAnalysisGroupNameLength);
    form->addRow(GetCaption(419), DBEdit1);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 92);
    btSave = keys.save;
    btSave->setObjectName(QStringLiteral("btSave"));
    bbClose = keys.close;
    connect(btSave, &QPushButton::clicked, this, &Tfrmedanalgroups::btSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(DBEdit1, btSave);
    setTabOrder(btSave, bbClose);
    ApplyLanguageCharset(this);
}

void Tfrmedanalgroups::btSaveClick() {
    AnalysisGroup edited = group_;
    edited.name = DBEdit1->text();
    bool stored = true;
    const bool ok = guarded(
        [&] {
            if (edited.id == 0)
                edited.id = AddAnalysisGroup(data_, edited.name);
            else
                stored = RenameAnalysisGroup(data_, edited.id, edited.name);
        },
        kMsgSaveFailed, lcStatistics());
    if (!ok) return;
    if (!stored) {
        // The group went meanwhile: say so and keep the editor open with the typed name.
        ShowErrorMessage(kMsgAnalysisGroupGone);
        return;
    }
    group_ = edited;
    saved_ = true;
    accept();
}

TfrmAnalGroups::TfrmAnalGroups(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmAnalGroups"));
    setWindowTitle(GetCaption(1537));
    auto* root = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    root->addLayout(tools);
    sbNew = captionToolButton(this, "sbNew", 27);
    sbEdit = captionToolButton(this, "sbEdit", 26);
    sbDel = captionToolButton(this, "sbDel", 34);
    for (QToolButton* b : {sbNew, sbEdit, sbDel}) tools->addWidget(b);
    tools->addStretch(1);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({GetCaption(419)});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    root->addWidget(DBGrid1, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    foot->addWidget(bbClose);
    root->addLayout(foot);
    connect(sbNew, &QToolButton::clicked, this, &TfrmAnalGroups::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TfrmAnalGroups::sbEditClick);
    connect(sbDel, &QToolButton::clicked, this, &TfrmAnalGroups::sbDelClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { sbEditClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(DBGrid1, sbNew);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDel);
    setTabOrder(sbDel, bbClose);
    ApplyLanguageCharset(this);
    refresh();
}

void TfrmAnalGroups::refresh(int keepId) {
    if (!keepId) keepId = currentId();
    guarded([&] { groups_ = ReadAnalysisGroups(data_); }, kMsgReadFailed, lcStatistics());
    DBGrid1->setRowCount(int(groups_.size()));
    int keepRow = groups_.empty() ? -1 : 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        DBGrid1->setItem(int(i), 0, new QTableWidgetItem(groups_[i].name));
        if (groups_[i].id == keepId) keepRow = int(i);
    }
    if (keepRow >= 0) DBGrid1->selectRow(keepRow);
}

int TfrmAnalGroups::currentId() const {
    const int row = DBGrid1 ? DBGrid1->currentRow() : -1;
    return row >= 0 && row < int(groups_.size()) ? groups_[size_t(row)].id : 0;
}

void TfrmAnalGroups::sbNewClick() {
    Tfrmedanalgroups editor(data_, AnalysisGroup{}, this);
    editor.exec();
    if (editor.saved()) refresh(editor.group().id);
}

void TfrmAnalGroups::sbEditClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= int(groups_.size())) return;
    Tfrmedanalgroups editor(data_, groups_[size_t(row)], this);
    editor.exec();
    if (editor.saved()) refresh(editor.group().id);
}

void TfrmAnalGroups::sbDelClick() {
    const int id = currentId();
    if (!id) return;
    if (guarded([&] { DeleteAnalysisGroup(data_, id); }, kMsgSaveFailed, lcStatistics())) refresh();
}

}  // namespace vd
