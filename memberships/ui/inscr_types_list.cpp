/*
 * Runs the dialog that lists inscription types and opens the editor, the wizard and the group
 * linking form, plus two entry functions that test the user's right before a window opens.
 * refresh() reads the rows through the active and club filters into rows_ and fills the table in
 * the same order, so a table row number is also an index into rows_. currentType() relies on that,
 * and changing or deleting a type starts from it. New, change, delete and the wizard pass
 * mayChange() first and reload the list afterwards.
 */
#include "memberships/ui/inscr_types_list.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/ui/group_linking_form.h"
#include "memberships/ui/inscr_type_editor.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/ui/inscr_type_wizard.h"
#include "memberships/ui/season_forms.h"
#include "memberships/ui/type_forms_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgNotInThisVersion = 501;
}

TfrmInscrTypes::TfrmInscrTypes(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmInscrTypes"));
    setWindowTitle(GetCaption(101));
    resize(640, 460);
    multiClub_ = IsMultiClub(data);
    sbNew = typeFormButton(this, "sbNew", GetCaption(27), GetCaption(45));
    sbEdit = typeFormButton(this, "sbEdit", GetCaption(26), GetCaption(46));
    sbDel = typeFormButton(this, "sbDel", GetCaption(34), GetCaption(47));
    sbgroupmembers = typeFormButton(this, "sbgroupmembers", GetCaption(1587), GetCaption(1587));
    sbWizard = typeFormButton(this, "sbWizard", GetCaption(1845), GetCaption(1845));
    bbClose = typeFormButton(this, "bbClose", GetCaption(92));
    cbshowactive = new QCheckBox(GetCaption(1866), this);
    cbshowactive->setObjectName(QStringLiteral("cbshowactive"));
    lbClub = new QLabel(GetCaption(1423), this);
    lbClub->setObjectName(QStringLiteral("lbClub"));
    dbcbClub = new QComboBox(this);
    dbcbClub->setObjectName(QStringLiteral("dbcbClub"));
    btClearInsType = typeFormButton(this, "btClearInsType", QStringLiteral("X"));
    btClearInsType->setMaximumWidth(32);

    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), GetCaption(217), GetCaption(144), GetCaption(861), GetCaption(1423)});
    dxIns = new QTableView(this);
    dxIns->setObjectName(QStringLiteral("dxIns"));
    dxIns->setModel(model_);
    dxIns->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxIns->setSelectionMode(QAbstractItemView::SingleSelection);
    dxIns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxIns->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dxIns->verticalHeader()->hide();

    // The club filter exists only where several clubs share the database.
    for (QWidget* w : {static_cast<QWidget*>(lbClub), static_cast<QWidget*>(dbcbClub), static_cast<QWidget*>(btClearInsType)})
        w->setVisible(multiClub_);
    // The blank entry carries -1, which refresh() reads as no club filter. It is added with a
    // single club too, so index 0 can stand for no choice.
    dbcbClub->addItem(QString(), -1);
    if (multiClub_) {
        guarded([&] {
            for (const IdName& c : listClubs(data_)) dbcbClub->addItem(c.Name, c.ID);
        }, kMsgReadFailed, lcTypeForms());
        const int own = ws().ClubID;
        // findData() gives -1 for a club that is not in the list; max() turns that into 0, the
        // blank entry, so the list starts unfiltered.
        if (own >= 1) dbcbClub->setCurrentIndex(std::max(0, dbcbClub->findData(own)));
    }
    // The club column needs both several clubs and a club set for the workstation; without the
    // latter it stays hidden although the filter is visible.
    dxIns->setColumnHidden(4, !(multiClub_ && ws().ClubID >= 1));

    connect(cbshowactive, &QCheckBox::clicked, this, &TfrmInscrTypes::cbshowactiveClick);
    // activated fires on the user's choice only, so setting the club in code causes no reload.
    connect(dbcbClub, &QComboBox::activated, this, &TfrmInscrTypes::cbshowactiveClick);
    connect(btClearInsType, &QPushButton::clicked, this, &TfrmInscrTypes::btClearInsTypeClick);
    connect(sbNew, &QPushButton::clicked, this, &TfrmInscrTypes::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmInscrTypes::sbEditClick);
    connect(dxIns, &QTableView::activated, this, &TfrmInscrTypes::DBGrid1DblClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmInscrTypes::sbDelClick);
    connect(sbgroupmembers, &QPushButton::clicked, this, &TfrmInscrTypes::sbgroupmembersClick);
    connect(sbWizard, &QPushButton::clicked, this, &TfrmInscrTypes::sbWizardClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmInscrTypes::bbCloseClick);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDel, sbgroupmembers, sbWizard}) bar->addWidget(b);
    bar->addStretch();
    auto* filter = new QHBoxLayout;
    filter->addWidget(cbshowactive);
    filter->addStretch();
    filter->addWidget(lbClub);
    filter->addWidget(dbcbClub);
    filter->addWidget(btClearInsType);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addLayout(filter);
    all->addWidget(dxIns, 1);
    all->addLayout(bottom);
    QWidget* order[] = {dxIns, cbshowactive, dbcbClub, btClearInsType, sbNew, sbEdit, sbDel, sbgroupmembers, sbWizard, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The first fill comes after the filter controls have their starting values, since refresh()
    // reads them.
    guarded([this] { refresh(); }, kMsgReadFailed, lcTypeForms());
    dxIns->setFocus();
}

// Keeps the selection across a reload: on keepId if given, else on the type that was current. If
// that type is not among the new rows, the first row is selected; an empty result selects nothing.
void TfrmInscrTypes::refresh(std::optional<int> keepId) {
    InscrTypeListFilter f;
    f.activeOnly = cbshowactive->isChecked();
    const int club = dbcbClub->currentData().toInt();
    if (multiClub_ && club > 0) f.clubKey = club;
    f.workstationClub = ws().ClubID;
    // Must come before rows_ is replaced: currentType() looks the table's row number up in rows_,
    // and an old number would hit another type in the new rows.
    if (!keepId)
        if (const auto current = currentType()) keepId = current->ID;
    rows_ = listInscriptionTypes(data_, f);
    model_->setRowCount(0);
    // With IDs 4, 7 and 9 and keepId 7, keepRow starts at 0 and ends at 1; with keepId 5 it stays
    // 0.
    int keepRow = rows_.empty() ? -1 : 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const InscrTypeListRow& r = rows_[i];
        model_->appendRow({new QStandardItem(QString::number(r.ID)), new QStandardItem(r.Name),
                           new QStandardItem(FormatMoney(r.AmountInclVat2)), new QStandardItem(r.CODE),
                           new QStandardItem(r.ClubName)});
        if (keepId && r.ID == *keepId) keepRow = static_cast<int>(i);
    }
    if (keepRow >= 0) dxIns->selectRow(keepRow);
}

// Returns a copy, so callers can go on using it after refresh() has replaced rows_.
std::optional<InscrTypeListRow> TfrmInscrTypes::currentType() const {
    const QModelIndex i = dxIns->currentIndex();
    if (!i.isValid() || i.row() >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[i.row()];
}

// Shows the refusal itself; callers only have to stop on false.
bool TfrmInscrTypes::mayChange() const {
    if (MayManageInscriptionTypes(CurrentUser())) return true;
    ShowInfoMessage(kMsgNoTypeRight);
    return false;
}

void TfrmInscrTypes::cbshowactiveClick() { guarded([this] { refresh(); }, kMsgReadFailed, lcTypeForms()); }

void TfrmInscrTypes::btClearInsTypeClick() {
    dbcbClub->setCurrentIndex(0);
    cbshowactiveClick();
}

void TfrmInscrTypes::sbNewClick() {
    if (!mayChange()) return;
    TfrmInsTypesDet editor(data_, this, true);
    // An editor closed without saving passes no ID on, and refresh() then keeps the earlier
    // selection.
    const bool saved = runTypeDialog(editor) == QDialog::Accepted && editor.saved();
    const int id = editor.typeId();
    guarded([&] { refresh(saved ? std::optional<int>(id) : std::nullopt); }, kMsgReadFailed, lcTypeForms());
    if (memberRefresh) memberRefresh();
}

void TfrmInscrTypes::sbEditClick() {
    if (editCurrent() && memberRefresh) memberRefresh();
}

void TfrmInscrTypes::DBGrid1DblClick() { editCurrent(); }

// True means that the editor was opened, not that something was saved; sbEditClick() decides on
// the member's refresh by it.
bool TfrmInscrTypes::editCurrent() {
    const auto current = currentType();
    if (!current || !mayChange()) return false;
    TfrmInsTypesDet editor(data_, this, false, current->ID);
    runTypeDialog(editor);
    guarded([&] { refresh(current->ID); }, kMsgReadFailed, lcTypeForms());
    return true;
}

void TfrmInscrTypes::sbDelClick() {
    const auto current = currentType();
    // Selection first, then the right, then the question, so nobody is asked about a deletion he
    // may not make.
    if (!current || !mayChange() || ConfirmDeleteMessage(53) != mrYes) return;
    // If marking throws, the reload is skipped with it and the rows stay as they were.
    guarded([&] {
        markInscrTypeDeleted(data_, current->ID);
        refresh();
    }, kMsgSaveFailed, lcTypeForms());
}

void TfrmInscrTypes::sbgroupmembersClick() {
    TfrmgroupLinking form(data_, unshownInscriptionFormSave(), this);
    form.exec();
}

void TfrmInscrTypes::sbWizardClick() {
    if (!mayChange()) return;
    TfrmWizInsType wizard(data_, this);
    runTypeDialog(wizard);
    // The wizard has a typeId() before it is finished, so only saved() tells whether there is a
    // type to select.
    const std::optional<int> made = wizard.saved() ? std::optional<int>(wizard.typeId()) : std::nullopt;
    guarded([&] { refresh(made); }, kMsgReadFailed, lcTypeForms());
}

void TfrmInscrTypes::bbCloseClick() { accept(); }

void ShowInscriptionTypes(TData& data, QWidget* owner, std::function<void()> memberRefresh) {
    if (!MayManageInscriptionTypes(CurrentUser())) {
        ShowInfoMessage(kMsgNoTypeRight);
        return;
    }
    TfrmInscrTypes list(data, owner);
    // The callback has to be in place before the dialog runs, since the list exists only until
    // this function returns.
    list.memberRefresh = std::move(memberRefresh);
    runTypeDialog(list);
}

void ShowSeasons(TData& data, QWidget* owner) {
    if (!MayManageSeasons(CurrentUser())) {
        ShowInfoMessage(kMsgNoSeasonRight);
        return;
    }
    TfrmSeas seasons(data, owner);
    runTypeDialog(seasons);
}

}  // namespace vd
