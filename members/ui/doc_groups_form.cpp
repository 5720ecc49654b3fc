/*
 * Lets the user keep groups of document templates and link documents made from them to an owner
 * record. In TfrmDocGroups the current group decides which templates are listed, and
 * TfrmEdDocGroup asks for a group's name. TLinkedDocsPanel lists the documents of one owner;
 * adding opens TfrmDocGroups in its selecting form, takes the group and template from it and
 * passes them on to be linked. After a change the grids are filled again from the data layer
 * rather than patched. The id of a group or linked document travels in the first cell of its row,
 * with 0 meaning no row.
 */
#include "members/ui/doc_groups_form.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"
#include "platform/document_opener.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

QToolButton* tool(QWidget* parent, const char* name, int caption, int hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(GetCaption(caption));
    b->setToolTip(GetCaption(hint));
    return b;
}

// The number of headers fixes the number of columns, and the grid starts without rows. Cells are
// read-only and one whole row is selected at a time, so the current row is the one that buttons
// act on.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Depends on the code that fills the grid having stored the id under Qt::UserRole in column 0.
// Without a current row, item or stored id the answer is 0, which callers take as nothing to act
// on. The template grid stores no id; its key is the file name, read by currentTemplate().
int keyOf(const QTableWidget* g) {
    const int row = g->currentRow();
    const QTableWidgetItem* item = row >= 0 ? g->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace

// ---- TfrmEdDocGroup -------------------------------------------------------------------------

TfrmEdDocGroup::TfrmEdDocGroup(const QString& name, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEdDocGroup"));
    setWindowTitle(GetCaption(1162));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* lbDescr = new QLabel(GetCaption(217), this);
    lbDescr->setObjectName(QStringLiteral("lbDescr"));
    DBEdit1 = new QLineEdit(name, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Limits typing and also cuts a longer name passed to the constructor to its first 40
    // characters.
    DBEdit1->setMaxLength(40);
    row->addWidget(lbDescr);
    row->addWidget(DBEdit1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    // Created before bbClose on purpose of the keyboard: Qt makes the first auto-default button
    // after the focused field the default one, so Enter in the name box saves.
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdDocGroup::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed here, so a name of blanks counts as empty in bbSaveClick and the stored name has no
// blanks around it.
QString TfrmEdDocGroup::name() const { return DBEdit1->text().trimmed(); }

// With an empty name the dialog simply stays open. Callers test Saved after exec(), so it has to
// be set before accept() ends the dialog.
void TfrmEdDocGroup::bbSaveClick() {
    if (name().isEmpty()) return;  // a group needs a name
    Saved = true;
    accept();
}

// ---- TfrmDocGroups --------------------------------------------------------------------------

TfrmDocGroups::TfrmDocGroups(TData& data, bool showSelect, QWidget* parent, std::function<QString(QWidget*)> chooseFile)
    : QDialog(parent), data_(data), chooseFile_(std::move(chooseFile)) {
    setObjectName(QStringLiteral("frmDocGroups"));
    setWindowTitle(GetCaption(1160));
    auto* layout = new QGridLayout(this);
    auto* lbGroups = new QLabel(GetCaption(1160), this);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    auto* lbFiles = new QLabel(GetCaption(1161), this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    layout->addWidget(lbGroups, 0, 0);
    layout->addWidget(lbFiles, 0, 1);

    auto* groupBar = new QHBoxLayout;
    btnNew = tool(this, "btnNew", 27, 27);
    btnEdit = tool(this, "btnEdit", 26, 26);
    btnDel = tool(this, "btnDel", 34, 34);
    for (QToolButton* b : {btnNew, btnEdit, btnDel}) groupBar->addWidget(b);
    groupBar->addStretch();
    auto* fileBar = new QHBoxLayout;
    sbNew = tool(this, "sbNew", 27, 27);
    sbDel = tool(this, "sbDel", 34, 34);
    for (QToolButton* b : {sbNew, sbDel}) fileBar->addWidget(b);
    fileBar->addStretch();
    layout->addLayout(groupBar, 1, 0);
    layout->addLayout(fileBar, 1, 1);

    dbgGroups = grid(this, "dbgGroups", {GetCaption(217)});
    dbgFiles = grid(this, "dbgFiles", {GetCaption(1161)});
    layout->addWidget(dbgGroups, 2, 0);
    layout->addWidget(dbgFiles, 2, 1);

    auto* buttons = new QHBoxLayout;
    bbSelect = new QPushButton(GetCaption(176), this);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    // Hidden when the dialog is opened just to maintain groups; the double click below is governed
    // by the same state.
    bbSelect->setVisible(showSelect);
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addStretch();
    buttons->addWidget(bbSelect);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons, 3, 0, 1, 2);

    connect(btnNew, &QToolButton::clicked, this, &TfrmDocGroups::btnNewClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmDocGroups::btnEditClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrmDocGroups::btnDelClick);
    connect(sbNew, &QToolButton::clicked, this, &TfrmDocGroups::sbNewClick);
    connect(sbDel, &QToolButton::clicked, this, &TfrmDocGroups::sbDelClick);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmDocGroups::bbSelectClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // The file grid follows the group grid through this signal. fillGroups() blocks it while it
    // rebuilds the rows and calls fillFiles() itself.
    connect(dbgGroups, &QTableWidget::currentCellChanged, this, [this] { fillFiles(); });
    connect(dbgFiles, &QTableWidget::cellDoubleClicked, this, [this] {
        // isHidden() tells whether the button was hidden explicitly, which is what showSelect
        // decided; isVisible() would also depend on the dialog being on screen.
        if (!bbSelect->isHidden()) bbSelectClick();
    });
    resize(560, 400);
    // Comes last because filling needs both grids.
    guarded([&] { fillGroups(); }, kMsgReadFailed, lcMembers());
}

int TfrmDocGroups::currentGroup() const { return keyOf(dbgGroups); }

// The cell text is the template's key: it goes unchanged to DeleteGroupTemplate and
// LinkGroupDocument, so this column must show the plain name.
QString TfrmDocGroups::currentTemplate() const {
    const int row = dbgFiles->currentRow();
    return row >= 0 && dbgFiles->item(row, 0) ? dbgFiles->item(row, 0)->text() : QString();
}

// Reloads the groups and makes the one with the id in select current. With ids 4, 7 and 9, a
// select of 7 gives row 1, while an id that is not in the list gives row 0. An empty list leaves
// no current row.
void TfrmDocGroups::fillGroups(int select) {
    const std::vector<DocGroup> groups = DocGroups(data_);
    // Setting rows and the current cell would otherwise fire currentCellChanged and load files for
    // a half-filled grid. The grid still repaints, since its model's signals are not blocked.
    QSignalBlocker block(dbgGroups);
    dbgGroups->setRowCount(int(groups.size()));
    int current = groups.empty() ? -1 : 0;
    for (int r = 0; r < int(groups.size()); ++r) {
        auto* item = new QTableWidgetItem(groups[size_t(r)].name);
        item->setData(Qt::UserRole, groups[size_t(r)].id);
        // The table takes ownership of the item and deletes the one that was in the cell before,
        // so refilling needs no clearing first.
        dbgGroups->setItem(r, 0, item);
        if (groups[size_t(r)].id == select) current = r;
    }
    if (current >= 0) dbgGroups->setCurrentCell(current, 0);
    // Has to follow setCurrentCell(), because it reads the current group. It also runs without
    // groups, which empties the file grid.
    fillFiles();
}

void TfrmDocGroups::fillFiles() {
    const int group = currentGroup();
    // Without a group nothing is queried, and the empty list clears what an earlier group had
    // shown.
    const QStringList files = group ? GroupTemplates(data_, group) : QStringList();
    dbgFiles->setRowCount(int(files.size()));
    for (int r = 0; r < int(files.size()); ++r) dbgFiles->setItem(r, 0, new QTableWidgetItem(files[r]));
    if (!files.isEmpty()) dbgFiles->setCurrentCell(0, 0);
}

void TfrmDocGroups::btnNewClick() {
    TfrmEdDocGroup editor(QString(), this);
    editor.exec();
    if (!editor.Saved) return;
    // Stays 0 if saving fails; no group is then picked by id and fillGroups() falls back to the
    // first row.
    int id = 0;
    // An id of 0 asks for a new group; btnEditClick passes the existing one. The result is the id
    // under which the new group is found again in the list.
    guarded([&] { id = SaveDocGroup(data_, 0, editor.name()); }, kMsgSaveFailed, lcMembers());
    fillGroups(id);
}

void TfrmDocGroups::btnEditClick() {
    const int group = currentGroup();
    if (!group) return;
    TfrmEdDocGroup editor(dbgGroups->item(dbgGroups->currentRow(), 0)->text(), this);
    editor.exec();
    if (!editor.Saved) return;
    guarded([&] { SaveDocGroup(data_, group, editor.name()); }, kMsgSaveFailed, lcMembers());
    // Selecting by id keeps the renamed group current even if its new name moves it to another
    // row.
    fillGroups(group);
}

void TfrmDocGroups::btnDelClick() {
    const int group = currentGroup();
    // The question is asked last, so without a current group no message appears.
    if (!group || ConfirmDeleteMessage(kMsgDeleteDocGroup) != mrYes) return;
    guarded([&] { DeleteDocGroup(data_, group); }, kMsgSaveFailed, lcMembers());
    // The deleted id cannot be selected again, so the list goes back to its first row.
    fillGroups();
}

void TfrmDocGroups::sbNewClick() {
    const int group = currentGroup();
    if (!group) return;
    // A chooser passed to the constructor replaces the file dialog. Either way an empty path means
    // the user gave up.
    const QString chosen = chooseFile_ ? chooseFile_(this)
                                       : QFileDialog::getOpenFileName(this, GetCaption(27), QString(),
                                                                      QStringLiteral("Excel (*.xls);;MS Word doc (*.doc);;*.* (*)"));
    if (chosen.isEmpty()) return;
    TemplateAdded added;
    // Two kinds of failure are kept apart: an error stops here without touching the grid, while a
    // refusal comes back in added, with a message number to show.
    if (!guarded([&] { added = AddGroupTemplate(data_, group, chosen); }, kMsgSaveFailed, lcMembers())) return;
    if (!added.added) ShowErrorMessage(added.message);
    fillFiles();
}

void TfrmDocGroups::sbDelClick() {
    const int group = currentGroup();
    const QString name = currentTemplate();
    // Both parts of the key are needed, the group id and the file name, as templates are addressed
    // within their group.
    if (!group || name.isEmpty() || ConfirmDeleteMessage(kMsgDeleteGroupTemplate) != mrYes) return;
    guarded([&] { DeleteGroupTemplate(data_, group, name); }, kMsgSaveFailed, lcMembers());
    fillFiles();
}

void TfrmDocGroups::bbSelectClick() {
    if (currentTemplate().isEmpty()) return;
    // Gives the code addClick() waits for. Without a template the dialog stays open, so a result
    // of 1 means that currentTemplate() had a name.
    done(1);
}

// ---- TLinkedDocsPanel -----------------------------------------------------------------------

TLinkedDocsPanel::TLinkedDocsPanel(TData& data, DocumentOwner owner, QWidget* parent, DocumentOpener* opener)
    : QWidget(parent), data_(data), owner_(owner), opener_(opener ? *opener : desktop_) {
    // The kind of owner merely picks the object names here; captions, columns and handlers are the
    // same for both kinds.
    const bool member = owner == DocumentOwner::Member;
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btAdd = tool(this, member ? "sbAddDoc" : "SBnEWdOCS", 27, 27);
    btOpen = tool(this, member ? "sbeditDoc" : "SBeDITdOCS", 26, 26);
    btDelete = tool(this, member ? "sbDelDoc" : "sbDelDocs", 34, 34);
    btGroups = tool(this, member ? "bbGroups1" : "bbGroups", 1160, 1160);
    for (QToolButton* b : {btAdd, btOpen, btDelete, btGroups}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    // The qualifier reaches the helper function, which the member of the same name hides inside
    // this class.
    grid = vd::grid(this, member ? "dbDoc" : "dbgDocs", {GetCaption(208), GetCaption(1160), GetCaption(912)});
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(grid, 1);
    connect(btAdd, &QToolButton::clicked, this, &TLinkedDocsPanel::addClick);
    connect(btOpen, &QToolButton::clicked, this, &TLinkedDocsPanel::openClick);
    connect(btDelete, &QToolButton::clicked, this, &TLinkedDocsPanel::deleteClick);
    connect(btGroups, &QToolButton::clicked, this, &TLinkedDocsPanel::groupsClick);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { openClick(); });
}

// A number of 0 or less stands for an owner that is not saved yet: the list is then empty, and
// adding or opening asks the user to save first.
void TLinkedDocsPanel::setOwner(int number) {
    number_ = number;
    refresh();
}

void TLinkedDocsPanel::refresh() {
    std::vector<LinkedDocumentRow> rows;
    // For an unsaved owner there is no query. In that case, and after a failed read, rows is
    // empty, so the grid is cleared and does not go on showing the previous owner's documents.
    if (number_ > 0) guarded([&] { rows = LinkedDocumentRows(data_, owner_, number_); }, kMsgReadFailed, lcMembers());
    grid->setRowCount(int(rows.size()));
    const QLocale locale;
    for (int r = 0; r < int(rows.size()); ++r) {
        const LinkedDocumentRow& d = rows[size_t(r)];
        auto* date = new QTableWidgetItem(locale.toString(d.linkDate, QLocale::ShortFormat));
        // deleteClick() gets this key back through keyOf(), so it must sit on the item of column
        // 0.
        date->setData(Qt::UserRole, d.ids);
        grid->setItem(r, 0, date);
        grid->setItem(r, 1, new QTableWidgetItem(d.groupName));
        grid->setItem(r, 2, new QTableWidgetItem(d.fileName));
    }
    if (!rows.empty()) grid->setCurrentCell(0, 0);
}

void TLinkedDocsPanel::addClick() {
    if (number_ <= 0) {
        ShowErrorMessage(kMsgSaveOwnerFirst);
        return;
    }
    TfrmDocGroups groups(data_, true, this);
    // Cancel gives 0, Choose gives 1. The dialog object outlives exec(), so its current group and
    // template can still be read for the link.
    if (groups.exec() != 1) return;
    LinkedDocumentMade made;
    if (!guarded([&] { made = LinkGroupDocument(data_, owner_, number_, groups.currentGroup(), groups.currentTemplate()); },
                 kMsgSaveFailed, lcMembers()))
        return;
    // A message number other than 0 is shown, and the list is read again in either case.
    if (made.message) ShowErrorMessage(made.message);
    refresh();
}

void TLinkedDocsPanel::openClick() {
    if (number_ <= 0) {
        ShowErrorMessage(kMsgSaveOwnerFirst);
        return;
    }
    const int row = grid->currentRow();
    // Column 2 holds the file name that is joined with the owner's folder for opening, so its
    // position must match refresh().
    if (row < 0 || !grid->item(row, 2)) return;
    // A result of 0 means there was no refusal; another value is the number of the message to
    // show.
    if (const int refused = OpenLinkedDocument(LinkedDocumentsFolder(data_, owner_), grid->item(row, 2)->text(), opener_))
        ShowErrorMessage(refused);
}

void TLinkedDocsPanel::deleteClick() {
    const int ids = keyOf(grid);
    // An unsaved owner or a missing row ends this silently, before the confirmation is asked.
    if (number_ <= 0 || !ids || ConfirmDeleteMessage(kMsgDeleteDocumentRow) != mrYes) return;
    guarded([&] { DeleteLinkedDocument(data_, owner_, number_, ids); }, kMsgSaveFailed, lcMembers());
    refresh();
}

void TLinkedDocsPanel::groupsClick() {
    // Passing false hides the select button, so this is for upkeep of the groups and the result of
    // exec() has no use here.
    TfrmDocGroups groups(data_, false, this);
    groups.exec();
}

}  // namespace vd
