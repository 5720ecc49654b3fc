/*
 * Shows and edits three kinds of data about one member: ticks in a list, an edit log in a grid,
 * and linked documents in a grid. The ticks are collected in a model held by the dialog and reach
 * the data only through its save step. The two grid dialogs instead write each change at once and
 * then reload the whole grid. Both grids store the record's id behind the date cell, and deletion
 * reads it back from there. User actions that change data run inside guarded with kMsgSaveFailed
 * as the message.
 */
#include "desk/ui/member_dialogs.h"

#include "members/linked_documents.h"
#include "platform/document_opener.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/member_documents.h"
#include "members/edit_access_log.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vd {

namespace {
// The object name is taken as Latin-1, so plain ASCII names are expected. The parent given here
// owns the button, and callers need not delete it.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
// Returns the id that fill() stored under Qt::UserRole in column 0. The result is 0 when the grid
// is empty or has no current row, and the delete methods take 0 as nothing to do.
int currentId(QTableWidget* g) {
    const int row = g->currentRow();
    if (row < 0 || !g->item(row, 0)) return 0;
    return g->item(row, 0)->data(Qt::UserRole).toInt();
}
}  // namespace

// ----------------------------------------------------------------------------------------------

TfrmBlockMess::TfrmBlockMess(TData& data, int memberNumber, QWidget* parent)
    : QDialog(parent), data_(data), model_(BlockEntrances::load(data, memberNumber)) {
    setObjectName(QStringLiteral("frmBlockMess"));
    setWindowTitle(GetCaption(1200));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(GetCaption(1540), this);
    caption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption);
    CBLb = new QListWidget(this);
    CBLb->setObjectName(QStringLiteral("CBLb"));
    caption->setBuddy(CBLb);
    filling_ = true;
    // Items are appended in model order, so list row i belongs to model_.items()[i]. The change
    // handler below relies on this: it passes the row number to the model as an index. Sorting the
    // list would break that link.
    for (const BlockEntrances::Item& item : model_.items()) {
        auto* w = new QListWidgetItem(item.text, CBLb);
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // A tick goes to the model first, and then every row is set again from the model. The list
    // therefore shows the model's answer, even when setting one item changes others or the model
    // does not take the tick over.
    connect(CBLb, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_) return;
        model_.setChecked(CBLb->row(item), item->checkState() == Qt::Checked);
        // setCheckState emits itemChanged for each row it really changes. Without this flag the
        // handler would call itself in the middle of the loop and write half-updated rows back
        // into the model.
        filling_ = true;
        for (int i = 0; i < CBLb->count(); ++i)
            CBLb->item(i)->setCheckState(model_.items()[std::size_t(i)].checked ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
    });
    layout->addWidget(CBLb);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = button(this, "btSave", GetCaption(29));
    QPushButton* close = button(this, "btClose", GetCaption(92));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The button is not tied to accept(): save() decides whether the dialog closes.
    connect(save, &QPushButton::clicked, this, &TfrmBlockMess::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    CBLb->setFocus();
    if (CBLb->count() > 0) CBLb->setCurrentRow(0);
}

// The model returns 0 on success or the number of a message to show. On a message the dialog stays
// open with the ticks as they are. accept() comes last inside the guarded block, so an exception
// while saving skips it as well.
void TfrmBlockMess::save() {
    guarded([&] {
        const int message = model_.save(data_);
        if (message != 0) {
            ShowInfoMessage(message);
            return;
        }
        accept();
    }, kMsgSaveFailed, lcDesk());
}

// ----------------------------------------------------------------------------------------------

TfrmEdAccess::TfrmEdAccess(TData& data, int memberNumber, const QString& fullName, QWidget* parent)
    : QDialog(parent), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmEdAccess"));
    setWindowTitle(fullName + QStringLiteral("  : ") + GetCaption(294));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    // The three captions head the columns in the order in which fill() sets them: date, user,
    // operation.
    grid_ = makeReadOnlyGrid(this, "DBGrid1", {GetCaption(295), GetCaption(122), GetCaption(1116)});
    layout->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    QPushButton* close = button(this, "btClose", GetCaption(92));
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Delete on the list removes the entry after the question.
    auto* del = new QShortcut(QKeySequence::Delete, grid_, nullptr, nullptr, Qt::WidgetShortcut);
    // The widget context of the shortcut limits it to the time when the grid itself has the focus.
    // Delete pressed while the Close button is focused does nothing.
    connect(del, &QShortcut::activated, this, &TfrmEdAccess::deleteCurrent);
    fill();
}

// Rebuilds the grid from the data, at the start and after each deletion. The rows are dropped
// first, so repeated calls do not add duplicates. Afterwards the first row is current, not the
// neighbour of the deleted one.
void TfrmEdAccess::fill() {
    grid_->setRowCount(0);
    for (const EditAccessEntry& e : memberEditLog(data_, member_)) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        auto* when = new QTableWidgetItem(QLocale().toString(e.editDate, QLocale::ShortFormat));
        // The cell shows just a formatted date, which two entries can share. The id stored here is
        // what tells them apart when one is deleted.
        when->setData(Qt::UserRole, e.id);
        grid_->setItem(row, 0, when);
        grid_->setItem(row, 1, new QTableWidgetItem(e.userName));
        grid_->setItem(row, 2, new QTableWidgetItem(e.operation));
    }
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void TfrmEdAccess::deleteCurrent() {
    const int id = currentId(grid_);
    // The id is tested first, so an empty grid brings up no question. Any answer other than mrYes
    // keeps the entry.
    if (id == 0 || ConfirmMessage(156) != mrYes) return;
    guarded([&] {
        // If the deletion throws, fill() is skipped and the grid keeps the rows it had.
        DeleteEditAccessEntry(data_, member_, id);
        fill();
    }, kMsgSaveFailed, lcDesk());
}

// ----------------------------------------------------------------------------------------------

TfrmDocs::TfrmDocs(TData& data, int memberNumber, QWidget* parent) : QDialog(parent), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmDocs"));
    setWindowTitle(GetCaption(831));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = button(this, "btAdd", QStringLiteral("+"));
    add->setToolTip(GetCaption(832));
    QPushButton* open = button(this, "btOpen", GetCaption(833));
    open->setToolTip(GetCaption(833));
    QPushButton* del = button(this, "btDelete", QStringLiteral("-"));
    del->setToolTip(GetCaption(834));
    buttons->addWidget(add);
    buttons->addWidget(open);
    buttons->addWidget(del);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Column 1 holds the file name exactly as stored, because openCurrent() reads the cell's text
    // back. Shortening or decorating it for display would change which file is looked for.
    grid_ = makeReadOnlyGrid(this, "DBGrid1", {GetCaption(835), GetCaption(324)});
    layout->addWidget(grid_);
    QPushButton* close = button(this, "btClose", GetCaption(92));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, GetCaption(832), QString(),
                                                          QStringLiteral("Excel (*.xls);;MS Word doc (*.doc);;*.* (*)"));
        // The file dialog returns an empty string when it is cancelled, and then nothing is added.
        if (!file.isEmpty()) addFile(file);
    });
    connect(open, &QPushButton::clicked, this, &TfrmDocs::openCurrent);
    // The signal's row and column are dropped, since openCurrent() works on the current row, which
    // the double click has just set.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { openCurrent(); });
    connect(del, &QPushButton::clicked, this, &TfrmDocs::deleteCurrent);
    // Enter opens the document in the list, Delete removes its row.
    for (const auto& [keys, action] : {std::pair{QKeySequence(Qt::Key_Return), &TfrmDocs::openCurrent},
                                      std::pair{QKeySequence(Qt::Key_Enter), &TfrmDocs::openCurrent},
                                      std::pair{QKeySequence(QKeySequence::Delete), &TfrmDocs::deleteCurrent}}) {
        // Qt reports the main Return key and the keypad's Enter as different keys, hence two
        // entries with the same action.
        auto* shortcut = new QShortcut(keys, grid_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

void TfrmDocs::fill() {
    grid_->setRowCount(0);
    for (const MemberDocument& doc : memberDocuments(data_, member_)) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        auto* day = new QTableWidgetItem(QLocale().toString(doc.linkDate, QLocale::ShortFormat));
        // deleteCurrent() passes this id on to identify the record; neither the date nor the file
        // name is used for that.
        day->setData(Qt::UserRole, doc.ids);
        grid_->setItem(row, 0, day);
        grid_->setItem(row, 1, new QTableWidgetItem(doc.fileName));
    }
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void TfrmDocs::addFile(const QString& chosenFile) {
    guarded([&] {
        const DocumentAdded added = addMemberDocument(data_, member_, chosenFile);
        // A failed copy is reported as a flag and not as an exception, so the message is shown and
        // the grid is still reloaded.
        if (added.copyFailed) ShowErrorMessage(kMsgDocumentNotCopied);
        fill();
    }, kMsgSaveFailed, lcDesk());
}

void TfrmDocs::openCurrent() {
    const int row = grid_->currentRow();
    if (row < 0 || !grid_->item(row, 1)) return;
    // Only the folder's own documents, by a plain name and of a document's type, reach the desktop.
    DesktopDocumentOpener opener;
    // The call returns 0 when there is nothing to report, otherwise the number of the message to
    // show. The opener is a local object and lives just for this call.
    if (const int refused = OpenLinkedDocument(data_.LinkedDocsDir, grid_->item(row, 1)->text(), opener)) ShowErrorMessage(refused);
}

void TfrmDocs::deleteCurrent() {
    const int id = currentId(grid_);
    // As in the edit log, no current row means no question, and the grid is reloaded after a
    // deletion that did not throw.
    if (id == 0 || ConfirmMessage(156) != mrYes) return;
    guarded([&] {
        deleteMemberDocument(data_, member_, id);
        fill();
    }, kMsgSaveFailed, lcDesk());
}

}  // namespace vd
