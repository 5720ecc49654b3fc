#include "members/ui/professions_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/base/languages.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "members/members_log.h"
#include "members/professions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TFrmProfessions::TFrmProfessions(TData& data, QWidget* owner)
    : QDialog(owner), data_(data), language_(languageIndexOf(currentLanguage())) {
    setObjectName(QStringLiteral("FrmProfessions"));
    setWindowTitle(GetCaption(53));
    DBGProf = new QTableWidget(0, 1, this);
    DBGProf->setObjectName(QStringLiteral("DBGProf"));
    DBGProf->setHorizontalHeaderLabels({GetCaption(53)});
    DBGProf->horizontalHeader()->setStretchLastSection(true);
    DBGProf->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGProf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sbNew = namedButton(this, "sbNew", QStringLiteral("+"), GetCaption(27));
    sbEdit = namedButton(this, "sbEdit", GetCaption(26), GetCaption(26));
    sbDelete = namedButton(this, "sbDelete", QStringLiteral("-"), GetCaption(34));
    sbCancel = namedButton(this, "sbCancel", QStringLiteral("X"));
    sbsave = namedButton(this, "sbsave", GetCaption(29));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbCancel, sbsave}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(buttons);
    all->addWidget(DBGProf, 1);
    resize(360, 420);
    connect(sbNew, &QPushButton::clicked, this, &TFrmProfessions::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TFrmProfessions::sbEditClick);
    connect(sbDelete, &QPushButton::clicked, this, &TFrmProfessions::sbDeleteClick);
    connect(sbCancel, &QPushButton::clicked, this, &TFrmProfessions::sbCancelClick);
    connect(sbsave, &QPushButton::clicked, this, &TFrmProfessions::sbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    load();
}

void TFrmProfessions::load(int keepId) {
    editRow_ = -1;
    newRow_ = false;
    std::vector<ProfessionRow> rows;
    guarded([&] { rows = ListProfessions(data_, language_); }, kMsgReadFailed, lcMembers());
    DBGProf->setRowCount(0);
    int keep = 0;
    for (const ProfessionRow& p : rows) {
        const int r = DBGProf->rowCount();
        if (p.id == keepId) keep = r;
        DBGProf->insertRow(r);
        auto* item = new QTableWidgetItem(p.name);
        item->setData(Qt::UserRole, p.id);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        DBGProf->setItem(r, 0, item);
    }
    if (DBGProf->rowCount() > 0) DBGProf->setCurrentCell(keep, 0);
}

int TFrmProfessions::currentId() const {
    const QTableWidgetItem* item = DBGProf->item(DBGProf->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TFrmProfessions::sbNewClick() {
    if (editRow_ >= 0) return;
    const int r = DBGProf->rowCount();
    DBGProf->insertRow(r);
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, 0);
    DBGProf->setItem(r, 0, item);
    DBGProf->setCurrentCell(r, 0);
    editRow_ = r;
    newRow_ = true;
    DBGProf->editItem(item);
}

void TFrmProfessions::sbEditClick() {
    if (editRow_ >= 0 || !ProfessionEditable(currentId())) return;
    QTableWidgetItem* item = DBGProf->item(DBGProf->currentRow(), 0);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editRow_ = DBGProf->currentRow();
    DBGProf->editItem(item);
}

void TFrmProfessions::sbDeleteClick() {
    const int id = currentId();
    if (!ProfessionEditable(id)) return;
    guarded([&] { DeleteProfession(data_, id); }, kMsgSaveFailed, lcMembers());
    load();
}

void TFrmProfessions::sbCancelClick() { load(currentId()); }

void TFrmProfessions::sbSaveClick() {
    if (editRow_ < 0) return;
    // A pending cell edit is taken first.
    if (QWidget* editor = DBGProf->indexWidget(DBGProf->model()->index(editRow_, 0))) editor->clearFocus();
    DBGProf->setCurrentCell(editRow_, 0);
    const QTableWidgetItem* item = DBGProf->item(editRow_, 0);
    const QString name = item ? item->text().trimmed() : QString();
    int id = item ? item->data(Qt::UserRole).toInt() : 0;
    if (name.isEmpty()) {
        load(id);
        return;
    }
    if (newRow_)
        guarded([&] { id = AddProfession(data_, name); }, kMsgSaveFailed, lcMembers());
    else
        guarded([&] { RenameProfession(data_, id, language_, name); }, kMsgSaveFailed, lcMembers());
    load(id);
}

}  // namespace vd
