/*
 * Two dialogs work together: the list reads the groups once, holds the chosen group's comments in
 * comments_, and opens the editor with a lambda that does the write. The lambda's result decides
 * whether the editor closes or stays open. After the editor or a confirmed delete, refresh() reads
 * the group again, so the grid shows stored rows and not typed text. Grid row and index in
 * comments_ must stay in step, because currentComment() turns one into the other.
 */
#include "core/ui/comment_list_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapComments = 22;
constexpr int kCapGroup = 419;
constexpr int kCapNew = 27, kCapEdit = 26, kCapDelete = 34, kCapClose = 92, kCapCancel = 31;


}  // namespace

TfrmEdComment::TfrmEdComment(const QString& text, Save save, QWidget* parent) : QDialog(parent), save_(std::move(save)) {
    setObjectName(QStringLiteral("frmEdComment"));
    setWindowTitle(GetCaption(kCapComments));
    auto* layout = new QVBoxLayout(this);
    dbeReason = new QLineEdit(text, this);
    dbeReason->setObjectName(QStringLiteral("dbeReason"));
    dbeReason->setMaxLength(kCommentMaxLength);
    dbeReason->setMinimumWidth(360);
    auto* label = new QLabel(GetCaption(kCapComments), this);
    label->setBuddy(dbeReason);
    layout->addWidget(label);
    layout->addWidget(dbeReason);
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCapCancel);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdComment::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    dbeReason->setFocus();
}

// Runs on each press of Save, so save_ may be called several times in one editor. The blank test
// looks at the trimmed text, while save_ receives the text as typed.
void TfrmEdComment::bbSaveClick() {
    // The write path refuses a blank text as well; asking it first keeps the editor open.
    const int message = dbeReason->text().trimmed().isEmpty() ? kMsgCommentEmpty : save_(dbeReason->text());
    if (message == 0) {
        accept();
        return;
    }
    if (message < 0) return;  // shown already; what was typed stays
    ShowInfoMessage(message);
    // This number can come from the test above or from save_; either way the editor stays open for
    // another try.
    if (message == kMsgCommentEmpty) {
        dbeReason->setFocus();
        return;
    }
    // Another desk changed or deleted the comment: the list shows what is stored now.
    reject();
}

TfrmComList::TfrmComList(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmComList"));
    setWindowTitle(GetCaption(kCapComments));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbGroups = new QComboBox(this);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    cbGroups->setMinimumWidth(220);
    auto* label = new QLabel(GetCaption(kCapGroup), this);
    label->setBuddy(cbGroups);
    top->addWidget(label);
    top->addWidget(cbGroups, 1);
    layout->addLayout(top);
    dbgComments = makeReadOnlyGrid(this, "dbgComments", {GetCaption(kCapComments)});
    dbgComments->setMinimumSize(420, 260);
    layout->addWidget(dbgComments, 1);
    auto* row = new QHBoxLayout;
    sbNew = captionToolButton(this, "sbNew", kCapNew);
    sbEdit = captionToolButton(this, "sbEdit", kCapEdit);
    sbDelete = captionToolButton(this, "sbDelete", kCapDelete);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    for (QWidget* k : {static_cast<QWidget*>(sbNew), static_cast<QWidget*>(sbEdit), static_cast<QWidget*>(sbDelete)}) row->addWidget(k);
    row->addStretch(1);
    row->addWidget(bbClose);
    layout->addLayout(row);
    connect(sbNew, &QToolButton::clicked, this, &TfrmComList::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TfrmComList::sbEditClick);
    // The click has already made its row current, so the row and column the signal carries are not
    // needed.
    connect(dbgComments, &QTableWidget::cellDoubleClicked, this, [this] { sbEditClick(); });
    connect(sbDelete, &QToolButton::clicked, this, &TfrmComList::sbDeleteClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);

    // If the read fails, groups_ stays empty, the box gets no entries and the list starts without
    // comments.
    guarded([&] { groups_ = readCommentGroups(data_, currentLanguage()); }, kMsgReadFailed, lcUi());
    for (const CommentGroup& g : groups_) cbGroups->addItem(g.name);
    // Connected after the box is filled, since the first addItem on an empty box changes the
    // current index and would already call groupChosen.
    connect(cbGroups, &QComboBox::currentIndexChanged, this, &TfrmComList::groupChosen);
    if (cbGroups->count() > 0) cbGroups->setCurrentIndex(0);
    // Index 0 is current since the first addItem, so setting it again emits no signal; this call
    // does the first load, and also covers an empty box.
    groupChosen();
}

// Relies on grid row r showing comments_[r]. currentRow() is -1 without a current cell; the result
// is then 0, which Edit and Delete take as nothing chosen.
int TfrmComList::currentComment() const {
    const int r = dbgComments->currentRow();
    return r >= 0 && r < int(comments_.size()) ? comments_[size_t(r)].ID : 0;
}

void TfrmComList::groupChosen() {
    // The list names the groups in the workstation's language: the group is the first of that
    // name, as two groups may share one.
    group_ = commentGroupOfName(groups_, cbGroups->currentText());
    refresh(0);
}

void TfrmComList::refresh(int chosen) {
    // Emptied before the read, so a failed read leaves an empty list and not the comments of the
    // group shown before.
    comments_.clear();
    if (group_ > 0) guarded([&] { comments_ = readReturnReasons(data_, group_); }, kMsgReadFailed, lcUi());
    dbgComments->setRowCount(int(comments_.size()));
    // The first row is the fallback. With IDs 4, 9 and 12 and chosen 9, current moves from 0 to 1;
    // if 9 is no longer stored, it stays 0.
    int current = comments_.empty() ? -1 : 0;
    for (size_t i = 0; i < comments_.size(); ++i) {
        // The table owns the item and deletes the one it replaces.
        dbgComments->setItem(int(i), 0, new QTableWidgetItem(comments_[i].Reason));
        if (comments_[i].ID == chosen) current = int(i);
    }
    if (current >= 0) dbgComments->setCurrentCell(current, 0);
    sbEdit->setEnabled(!comments_.empty());
    sbDelete->setEnabled(!comments_.empty());
}

void TfrmComList::sbNewClick() {
    if (group_ <= 0) return;
    const int group = group_;
    int added = 0;
    // Nothing is written until the editor saves: a new comment closed unsaved leaves no row.
    TfrmEdComment editor(QString(), [&](const QString& text) {
        // The locals captured by reference outlive every call, because exec() returns before this
        // method ends.
        CommentWrite w;
        if (!guarded([&] { w = AddComment(data_, group, text); }, kMsgSaveFailed, lcUi())) return -1;
        added = w.id;
        return w.message;
    }, this);
    editor.exec();
    // added is still 0 when the editor was closed without a write, and the first row becomes
    // current; otherwise it is the new comment.
    refresh(added);
}

void TfrmComList::sbEditClick() {
    const int id = currentComment();
    if (id <= 0) return;
    // An id above 0 has shown that the current row lies inside comments_. The text is copied, and
    // each press of Save passes it along with the typed one.
    const QString loaded = comments_[size_t(dbgComments->currentRow())].Reason;
    TfrmEdComment editor(loaded, [&](const QString& text) {
        CommentWrite w;
        if (!guarded([&] { w = SaveComment(data_, id, loaded, text); }, kMsgSaveFailed, lcUi())) return -1;
        return w.message;
    }, this);
    editor.exec();
    refresh(id);
}

void TfrmComList::sbDeleteClick() {
    const int id = currentComment();
    if (id <= 0) return;
    if (ConfirmDeleteMessage(kMsgConfirmDeleteComment) != 6) return;
    // The list is read again even when the delete failed, so it shows what is stored.
    guarded([&] { DeleteComment(data_, id); }, kMsgSaveFailed, lcUi());
    refresh(0);
}

}  // namespace vd
