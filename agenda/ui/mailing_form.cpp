/*
 * Shows the mail groups with their contents, provides the dialogs that edit them, and starts the
 * print, e-mail and label runs. User 0 works on general groups with documents; any other user sees
 * member rows instead, in the same window with other widgets visible. Grid rows match groups_,
 * docs_ and members_ by index, so a change is written to the database first and the vectors and
 * grids are then reloaded together. The runs, their settings and the member search are reached
 * through hooks, which may be empty.
 */
#include "agenda/ui/mailing_form.h"

#include "agenda/agenda_log.h"
#include "core/base/spreadsheet.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "platform/document_opener.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
constexpr int kMsgMailMembersNotExported = 6103;  // the .xlsx file could not be written
constexpr int kCapExcelExport = 5850;             // "->Excel"

// StrongFocus makes the button reachable by Tab as well as by click, which the explicit tab orders
// below depend on.
QToolButton* tool(QWidget* owner, const char* name, const QString& text, int hint) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(GetCaption(hint));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The titles decide the column count. Whole-row, single selection suits the handlers, which act on
// currentRow(), and editing is off because changes go through the dialogs.
QTableWidget* grid(QWidget* owner, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), owner);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    return g;
}

// The grid owns the item and deletes the one it replaces, so refilling existing rows is fine.
void setCell(QTableWidget* g, int row, int column, const QString& text) { g->setItem(row, column, new QTableWidgetItem(text)); }

// An invalid date or time gives an empty text; the locale's short format is used otherwise.
QString shortDateTime(const QDateTime& t) { return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString(); }
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

// The member columns the mailing screen and the members list share, in this order.
QStringList memberTitles() {
    // This order is repeated by position in fillMemberCells and exportTo. A column added or moved
    // here must change in both, along with the bound 10 in fillMemberCells and the mc column
    // numbers.
    return {GetCaption(83), GetCaption(1), GetCaption(2), GetCaption(3),  GetCaption(48),
            GetCaption(49), GetCaption(50), GetCaption(51), GetCaption(379), QStringLiteral("Email")};
}

void fillMemberCells(QTableWidget* g, int r, const MailMemberRow& m) {
    // A member without an idMethod gets an empty first cell.
    const QString cells[] = {m.idMethod.isNull() ? QString() : m.idMethod.toString(), m.name, m.interjection, m.lastName, m.address,
                             m.zip, m.city, m.phone, m.phone1, m.email};
    for (int c = 0; c < 10; ++c) setCell(g, r, c, cells[c]);
}

// Puts the selection back after a reload. The wanted row may be -1 when nothing was current, or
// past the end after a delete: with 4 rows left, row 4 becomes 3 and -1 becomes 0. An empty grid
// returns first, because std::clamp requires its upper bound not to be below the lower one.
void selectRowOf(QTableWidget* g, int row, int count) {
    if (count <= 0) return;
    g->resizeColumnsToContents();
    g->selectRow(std::clamp(row, 0, count - 1));
}

}  // namespace

// Builds the path without creating the folder. Saving, deleting and opening attachments all go
// through it, so they agree on one place.
QString MailDocsFolder(const TData& data) { return QDir(data.AppDir).filePath(QStringLiteral("MailDocs")); }

// ---------------------------------------------------------------------------------------------
// The group editor

TfrmEdmailgroup::TfrmEdmailgroup(TData& data, const MailGroup& group, QWidget* parent)
    : QDialog(parent), data_(data), group_(group) {
    setObjectName(QStringLiteral("frmEdmailgroup"));
    setWindowTitle(GetCaption(1306));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    // The widgets start from the dialog's own copy of the group, which stays unchanged until a
    // save succeeds.
    dbeName = new QLineEdit(group_.name, this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setMaxLength(80);
    dbmComment = new QPlainTextEdit(group_.comment, this);
    dbmComment->setObjectName(QStringLiteral("dbmComment"));
    // Tab moves on to the next control instead of being typed into the text.
    dbmComment->setTabChangesFocus(true);
    cbShowOnline = new QCheckBox(GetCaption(1976), this);
    cbShowOnline->setObjectName(QStringLiteral("cbShowOnline"));
    cbShowOnline->setChecked(group_.showOnline);
    form->addRow(GetCaption(1306), dbeName);
    form->addRow(GetCaption(156), dbmComment);
    form->addRow(QString(), cbShowOnline);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 31);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdmailgroup::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(dbeName, dbmComment);
    setTabOrder(dbmComment, cbShowOnline);
    setTabOrder(cbShowOnline, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
}

// Collects the entries in a second copy and writes that. If the save fails, the dialog stays open
// with the input intact and group_ still holds the old values. After success group_ takes over the
// copy, including whatever the save put into it, which is where NewMailGroup gets the ID.
void TfrmEdmailgroup::bbSaveClick() {
    MailGroup edited = group_;
    edited.name = dbeName->text();
    edited.comment = dbmComment->toPlainText();
    edited.showOnline = cbShowOnline->isChecked();
    if (!guarded([&] { SaveMailGroup(data_, edited, QDateTime::currentDateTime()); }, kMsgSaveFailed, lcAgenda())) return;
    group_ = edited;
    saved_ = true;
    accept();
}

// Starts from an empty group with just its user set. The answer comes from saved(), not from the
// dialog's result code. On false *groupId is left as it was, and groupId may be null when the
// caller does not need the ID.
bool NewMailGroup(TData& data, QWidget* owner, int user, int* groupId) {
    MailGroup group;
    group.userId = user;
    TfrmEdmailgroup editor(data, group, owner);
    editor.exec();
    if (!editor.saved()) return false;
    if (groupId) *groupId = editor.group().id;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The document editor

TfrmEdmailDoc::TfrmEdmailDoc(TData& data, const MailDocument& document, QWidget* parent)
    : QDialog(parent), data_(data), document_(document) {
    setObjectName(QStringLiteral("frmEdmailDoc"));
    setWindowTitle(GetCaption(1283));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    dbeSubject = new QLineEdit(document_.subject, this);
    dbeSubject->setObjectName(QStringLiteral("dbeSubject"));
    dbeSubject->setMaxLength(255);
    dbeAttachment = new QLineEdit(document_.attachment, this);
    dbeAttachment->setObjectName(QStringLiteral("dbeAttachment"));
    // The name is changed through btAttachment alone, because it has to go together with source_.
    // ClickFocus leaves the field out of the Tab path while its text can still be selected.
    dbeAttachment->setReadOnly(true);
    dbeAttachment->setFocusPolicy(Qt::ClickFocus);
    btAttachment = new QToolButton(this);
    btAttachment->setObjectName(QStringLiteral("btAttachment"));
    btAttachment->setText(QStringLiteral("..."));
    btAttachment->setFocusPolicy(Qt::StrongFocus);
    auto* attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(dbeAttachment, 1);
    attachmentRow->addWidget(btAttachment);
    dbmBody = new QPlainTextEdit(document_.body, this);
    dbmBody->setObjectName(QStringLiteral("dbmBody"));
    dbmBody->setTabChangesFocus(true);
    cbPrintBody = new QCheckBox(GetCaption(1286), this);
    cbPrintBody->setObjectName(QStringLiteral("cbPrintBody"));
    cbPrintBody->setChecked(document_.printBody);
    cbPrintAttachment = new QCheckBox(GetCaption(1287), this);
    cbPrintAttachment->setObjectName(QStringLiteral("cbPrintAttachment"));
    cbPrintAttachment->setChecked(document_.printAttachment);
    cbStopSending = new QCheckBox(GetCaption(1288), this);
    cbStopSending->setObjectName(QStringLiteral("cbStopSending"));
    cbStopSending->setChecked(document_.stopSending);
    dbeDate = new QLineEdit(shortDateTime(document_.date), this);
    dbeDate->setObjectName(QStringLiteral("dbeDate"));
    // Shown for information: bbSaveClick does not read this field, and the time of saving is
    // passed separately.
    dbeDate->setReadOnly(true);
    dbeDate->setFocusPolicy(Qt::ClickFocus);
    form->addRow(GetCaption(894), dbeSubject);
    form->addRow(GetCaption(1284), attachmentRow);
    form->addRow(GetCaption(1285), dbmBody);
    form->addRow(QString(), cbPrintBody);
    form->addRow(QString(), cbPrintAttachment);
    form->addRow(QString(), cbStopSending);
    form->addRow(GetCaption(1289), dbeDate);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 31);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(btAttachment, &QToolButton::clicked, this, &TfrmEdmailDoc::btAttachmentClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdmailDoc::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // setTabOrder links two widgets at a time, so the loop joins each entry to the one before it.
    // The two read-only fields are left out.
    QWidget* order[] = {dbeSubject, btAttachment, dbmBody, cbPrintBody, cbPrintAttachment, cbStopSending, bbSave, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(560, 460);
    ApplyLanguageCharset(this);
}

// Remembers the chosen file and shows its name; the file itself is not handled until bbSaveClick
// passes source_ on. Cancelling keeps the earlier choice, and choosing again replaces it.
void TfrmEdmailDoc::btAttachmentClick() {
    QFileDialog dialog(this, GetCaption(1284));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    // Each type becomes a pattern, and the patterns are joined by spaces inside the brackets:
    // types a and b give "(*.a *.b)" after the caption.
    for (const QString& type : MailAttachmentTypes()) patterns << QStringLiteral("*.") + type;
    dialog.setNameFilter(GetCaption(1284) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    // The name the file gets is known once the document has its ID; until then it shows without it.
    const QString name = MailAttachmentName(std::max(document_.id, 1), chosen);
    // An empty name means the type is not accepted. The return comes before source_ and the field
    // are changed, so an earlier choice stays valid.
    if (name.isEmpty()) {
        ShowErrorMessage(kMsgMailAttachmentType);
        return;
    }
    source_ = chosen;
    // For a new document the 1 above serves just to test the type, so that name is not shown:
    // choosing report.pdf displays "_report.pdf". With a real ID the computed name appears.
    dbeAttachment->setText(document_.id > 0 ? name : QLatin1Char('_') + QFileInfo(chosen).fileName());
}

// There are two ways to fail, and both keep the dialog open: an error caught by guarded, and a
// refusal reported in result.message. The attachment text is not copied from its field, since it
// may be the provisional name; the choice travels as source_.
void TfrmEdmailDoc::bbSaveClick() {
    MailDocument edited = document_;
    edited.subject = dbeSubject->text();
    edited.body = dbmBody->toPlainText();
    edited.printBody = cbPrintBody->isChecked();
    edited.printAttachment = cbPrintAttachment->isChecked();
    edited.stopSending = cbStopSending->isChecked();
    MailDocumentSave result;
    if (!guarded([&] { result = SaveMailDocument(data_, edited, source_, MailDocsFolder(data_), QDateTime::currentDateTime()); },
                 kMsgSaveFailed, lcAgenda()))
        return;
    if (!result.saved()) {
        ShowErrorMessage(result.message);
        return;
    }
    // Stored before closing, so that the caller can read the document's ID through document().
    document_ = edited;
    accept();
}

// ---------------------------------------------------------------------------------------------
// The members list

TfrmMailMembers::TfrmMailMembers(TData& data, int group, QWidget* parent) : QDialog(parent), data_(data), group_(group) {
    setObjectName(QStringLiteral("frmMailMembers"));
    setWindowTitle(GetCaption(1290));
    auto* root = new QVBoxLayout(this);
    dbgMembers = grid(this, "dbgMembers", memberTitles());
    dbgMembers->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(dbgMembers, 1);
    auto* bottom = new QHBoxLayout;
    bbAdd = namedButton(this, "bbAdd", GetCaption(1291));
    bbDelete = namedButton(this, "bbDelete", GetCaption(34));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    bottom->addWidget(bbAdd);
    bottom->addWidget(bbDelete);
    bottom->addStretch();
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmMembers"));
    QAction* excel = menu->addAction(GetCaption(kCapExcelExport));
    excel->setObjectName(QStringLiteral("miExcel"));
    connect(excel, &QAction::triggered, this, &TfrmMailMembers::exportClick);
    // For a scrolling view the position is relative to the viewport, not to the widget with its
    // header, so it must be mapped from the viewport for the menu to open under the pointer.
    connect(dbgMembers, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(dbgMembers->viewport()->mapToGlobal(at)); });
    connect(bbAdd, &QPushButton::clicked, this, &TfrmMailMembers::bbAddClick);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmMailMembers::bbDeleteClick);
    // Closing needs no save step: additions and deletions are written as they are made.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(dbgMembers, bbAdd);
    setTabOrder(bbAdd, bbDelete);
    setTabOrder(bbDelete, bbClose);
    resize(900, 480);
    ApplyLanguageCharset(this);
    // Loads the first rows; it needs the grid to exist.
    refresh();
}

// Reloads rows_ and the grid together, so that row r of the grid is again rows_[r]. The row
// position is kept rather than the member: after deleting row 2 of 5, row 2 holds the next one,
// and after deleting the last row the new last one is selected.
void TfrmMailMembers::refresh() {
    const int keep = dbgMembers->currentRow();
    // Cleared before the read, so a failed read leaves an empty list instead of rows whose IDs may
    // no longer hold.
    rows_.clear();
    // The 0 stands where the mailing screen passes its user, so the rows are read as for the
    // general groups.
    guarded([&] { rows_ = ReadMailMemberRows(data_, group_, 0); }, kMsgReadFailed, lcAgenda());
    dbgMembers->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) fillMemberCells(dbgMembers, r, rows_[size_t(r)]);
    selectRowOf(dbgMembers, keep, int(rows_.size()));
}

// The member selection is reached through a hook, so this dialog does not depend on that window
// directly. When nothing is registered the user gets a message. The hook reports nothing back, so
// the list is reloaded in any case.
void TfrmMailMembers::bbAddClick() {
    const auto& open = data_.hooks().get<MailSelectionHook>().open;
    if (!open) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    open(this, group_);
    refresh();
}

void TfrmMailMembers::bbDeleteClick() {
    const int row = dbgMembers->currentRow();
    // currentRow() is -1 when nothing is current, so the index is checked before it is used.
    if (row < 0 || row >= int(rows_.size())) return;
    // The row's own ID is passed, not a member number. There is no question beforehand, and the
    // reload below shows the real state even if the delete failed.
    guarded([&] { DeleteMailMemberRow(data_, rows_[size_t(row)].id); }, kMsgSaveFailed, lcAgenda());
    refresh();
}

void TfrmMailMembers::exportClick() {
    QFileDialog dialog(this, GetCaption(kCapExcelExport), QString(), QStringLiteral("Excel (*.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: members becomes members.xlsx.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (!exportTo(dialog.selectedFiles().first())) ShowErrorMessage(kMsgMailMembersNotExported);
}

// Writes rows_ as last read, without going back to the database. It shows no message itself: the
// reason goes to the log and false to the caller, and exportClick tells the user.
bool TfrmMailMembers::exportTo(const QString& path) {
    Sheet sheet;
    sheet.name = GetCaption(1290);
    const QStringList titles = memberTitles();
    // The first column is typed as a number, which is why idMethod is handed over as it is below
    // and not as the grid's text.
    for (int c = 0; c < titles.size(); ++c) sheet.columns.push_back({titles[c], c == 0 ? SheetCellKind::Number : SheetCellKind::Text});
    for (const MailMemberRow& m : rows_)
        sheet.rows.push_back({m.idMethod, m.name, m.interjection, m.lastName, m.address, m.zip, m.city, m.phone, m.phone1, m.email});
    QString error;
    if (WriteXlsx(path, {sheet}, &error)) return true;
    qCWarning(lcAgenda) << "members list not exported:" << error;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The mailing screen

TfrmMailing* TfrmMailing::CreateForUser(TData& data, QWidget* owner, int user, DocumentOpener* opener) {
    // The caller takes over the returned form, as OpenMailing does with a unique_ptr. Deleting it
    // also removes it from its Qt parent, so the owner does not delete it a second time.
    return new TfrmMailing(data, owner, user, opener);
}

TfrmMailing::TfrmMailing(TData& data, QWidget* owner, int user, DocumentOpener* opener)
    : QDialog(owner), data_(data), user_(user), opener_(opener) {
    // Without an opener the form creates and owns a desktop one, so opener_ is set in either case.
    // An opener passed in is merely borrowed and must outlive the form.
    if (!opener_) {
        ownOpener_ = std::make_unique<DesktopDocumentOpener>();
        opener_ = ownOpener_.get();
    }
    setObjectName(QStringLiteral("frmMailing"));
    // User 0 is the general mode, and this flag decides which half of the right pane is visible.
    const bool general = user_ == 0;
    QString title = GetCaption(826);
    if (!general) {
        QString name;
        // If the name cannot be read it stays empty and the window still opens.
        guarded([&] { name = GetUserNameByNumber(data_, user_); }, kMsgReadFailed, lcAgenda());
        title += QStringLiteral(": ") + name;
    }
    setWindowTitle(title);

    auto* root = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    root->addLayout(panes, 1);

    // The groups.
    auto* left = new QVBoxLayout;
    panes->addLayout(left, 1);
    lbGroups = new QLabel(GetCaption(1159), this);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    left->addWidget(lbGroups);
    auto* groupTools = new QHBoxLayout;
    sbNewGroup = tool(this, "sbNewGroup", GetCaption(27), 1291);
    sbEditGroup = tool(this, "sbEditGroup", GetCaption(26), 1293);
    sbDelGroup = tool(this, "sbDelGroup", GetCaption(34), 1294);
    sbMembers = tool(this, "sbMembers", GetCaption(24), 1298);
    for (QToolButton* b : {sbNewGroup, sbEditGroup, sbDelGroup, sbMembers}) groupTools->addWidget(b);
    groupTools->addStretch();
    left->addLayout(groupTools);
    dbgGroups = grid(this, "dbgGroups", {GetCaption(419), GetCaption(172)});
    left->addWidget(dbgGroups, 1);

    // The documents of a general group, or the member rows of a staff user's group.
    auto* right = new QVBoxLayout;
    panes->addLayout(right, 2);
    lbDocs = new QLabel(GetCaption(general ? 831 : 24), this);
    lbDocs->setObjectName(QStringLiteral("lbDocs"));
    right->addWidget(lbDocs);
    // The four document buttons share a panel so that one setVisible call hides them together.
    pnDocTools = new QWidget(this);
    pnDocTools->setObjectName(QStringLiteral("pnDocTools"));
    auto* docTools = new QHBoxLayout(pnDocTools);
    docTools->setContentsMargins(0, 0, 0, 0);
    sbNewDoc = tool(pnDocTools, "sbNewDoc", GetCaption(27), 1295);
    sbEditDoc = tool(pnDocTools, "sbEditDoc", GetCaption(26), 1296);
    sbDelDoc = tool(pnDocTools, "sbDelDoc", GetCaption(34), 1297);
    sbOpenDoc = tool(pnDocTools, "sbOpenDoc", GetCaption(1284), 1299);
    for (QToolButton* b : {sbNewDoc, sbEditDoc, sbDelDoc, sbOpenDoc}) docTools->addWidget(b);
    docTools->addStretch();
    right->addWidget(pnDocTools);
    dbgDocs = grid(this, "dbgDocs", {GetCaption(1284), GetCaption(172), GetCaption(86)});
    right->addWidget(dbgDocs, 1);
    // The shared titles fill columns 0 to 9, so the four added here are 10 to 13. refreshDetail
    // writes them through the mc constants, which must name the same positions.
    QStringList memberCols = memberTitles();
    memberCols << GetCaption(41) << GetCaption(42) << GetCaption(921) << GetCaption(86);
    dbgMembers = grid(this, "dbgMembers", memberCols);
    right->addWidget(dbgMembers, 1);
    pnDocTools->setVisible(general);
    // Both grids are created in either mode and one is hidden, so other code can use the pointers
    // without testing them.
    dbgDocs->setVisible(general);
    dbgMembers->setVisible(!general);
    // A staff user's groups come from the agenda: no group is added or filled here.
    sbNewGroup->setVisible(general);
    sbMembers->setVisible(general);
    for (int c : {int(mcInsType), int(mcStartdate), int(mcfollowup)}) dbgMembers->setColumnHidden(c, general);

    // The runs.
    auto* options = new QHBoxLayout;
    cbprintall = new QCheckBox(GetCaption(649), this);
    cbprintall->setObjectName(QStringLiteral("cbprintall"));
    lbSortBy = new QLabel(GetCaption(1300), this);
    lbSortBy->setObjectName(QStringLiteral("lbSortBy"));
    cbSortBy = new QComboBox(this);
    cbSortBy->setObjectName(QStringLiteral("cbSortBy"));
    // The index is cast to MailSort in currentRun, so the order of the entries must follow that
    // enumeration.
    cbSortBy->addItems({GetCaption(3), GetCaption(49), GetCaption(1378)});
    cbSortBy->setCurrentIndex(0);
    lbSortBy->setBuddy(cbSortBy);
    options->addWidget(cbprintall);
    options->addSpacing(16);
    options->addWidget(lbSortBy);
    options->addWidget(cbSortBy);
    options->addStretch();
    root->addLayout(options);
    auto* buttons = new QHBoxLayout;
    bbPrint = namedButton(this, "bbPrint", GetCaption(30));
    bbEmail = namedButton(this, "bbEmail", GetCaption(1885));
    bbLabels = namedButton(this, "bbLabels", GetCaption(1301));
    bbStop = namedButton(this, "bbStop", GetCaption(1302));
    bbMailSet = namedButton(this, "bbMailSet", GetCaption(580));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    for (QPushButton* b : {bbPrint, bbEmail, bbLabels, bbStop, bbMailSet}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    root->addLayout(buttons);

    // One chain serves both modes, because Qt passes over hidden widgets when Tab is pressed.
    QWidget* order[] = {dbgGroups, sbNewGroup, sbEditGroup, sbDelGroup, sbMembers, sbNewDoc, sbEditDoc, sbDelDoc, sbOpenDoc,
                        dbgDocs,   dbgMembers, cbprintall,  cbSortBy,   bbPrint,   bbEmail,  bbLabels,  bbStop,   bbMailSet, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(sbNewGroup, &QToolButton::clicked, this, &TfrmMailing::sbNewGroupClick);
    connect(sbEditGroup, &QToolButton::clicked, this, &TfrmMailing::sbEditGroupClick);
    connect(dbgGroups, &QTableWidget::cellDoubleClicked, this, [this] { sbEditGroupClick(); });
    connect(sbDelGroup, &QToolButton::clicked, this, &TfrmMailing::sbDelGroupClick);
    connect(sbMembers, &QToolButton::clicked, this, &TfrmMailing::sbMembersClick);
    connect(sbNewDoc, &QToolButton::clicked, this, &TfrmMailing::sbNewDocClick);
    connect(sbEditDoc, &QToolButton::clicked, this, &TfrmMailing::sbEditDocClick);
    connect(dbgDocs, &QTableWidget::cellDoubleClicked, this, [this] { sbEditDocClick(); });
    connect(sbDelDoc, &QToolButton::clicked, this, &TfrmMailing::sbDelDocClick);
    connect(sbOpenDoc, &QToolButton::clicked, this, &TfrmMailing::sbOpenDocClick);
    // The signal also fires when just the column changes; comparing the rows avoids reading the
    // database again for the same group.
    connect(dbgGroups, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) refreshDetail();
    });
    // The second argument says whether a general group needs a selected document. Letters and
    // e-mails do, address labels do not.
    connect(bbPrint, &QPushButton::clicked, this, [this] { startRun(&MailingRunHooks::printLetters, true); });
    connect(bbEmail, &QPushButton::clicked, this, [this] { startRun(&MailingRunHooks::email, true); });
    connect(bbLabels, &QPushButton::clicked, this, [this] { startRun(&MailingRunHooks::labels, false); });
    connect(bbStop, &QPushButton::clicked, this, &TfrmMailing::bbStopClick);
    connect(bbMailSet, &QPushButton::clicked, this, [this] {
        // Settings do not depend on a group or document, so this hook bypasses startRun and is
        // checked here.
        const auto& settings = data_.hooks().get<MailingRunHooks>().mailSettings;
        if (!settings) {
            ShowInfoMessage(kMsgNotAvailable);
            return;
        }
        settings(this);
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(1100, 600);
    ApplyLanguageCharset(this);
    // Comes last because it fills both panes and needs their grids.
    refreshGroups();
}

TfrmMailing::~TfrmMailing() = default;

// Gives 0 when no row is current or the row has no entry in groups_; the handlers treat 0 as
// "nothing to do".
int TfrmMailing::currentGroup() const {
    const int row = dbgGroups->currentRow();
    return row >= 0 && row < int(groups_.size()) ? groups_[size_t(row)].id : 0;
}

// Gives 0 for a staff user as well, whose groups show members instead of documents. For that
// reason startRun checks the user before it insists on a document.
int TfrmMailing::currentDocument() const {
    const int row = dbgDocs->currentRow();
    return user_ == 0 && row >= 0 && row < int(docs_.size()) ? docs_[size_t(row)].id : 0;
}

// Reloads the groups and selects one by ID, since its row may have moved. With IDs 5, 8 and 3 and
// 3 to be kept, row 2 is selected; an ID that is gone leaves row 0. A positive keepGroup wins over
// the present selection.
void TfrmMailing::refreshGroups(int keepGroup) {
    // Must be read before groups_ is cleared, because currentGroup() looks the ID up there.
    const int keep = keepGroup > 0 ? keepGroup : currentGroup();
    groups_.clear();
    guarded([&] { groups_ = ReadMailGroups(data_, user_); }, kMsgReadFailed, lcAgenda());
    // Without this, changing and selecting rows would call refreshDetail through
    // currentCellChanged while the grid is still being rebuilt. The blocked signal is the reason
    // for the direct call at the end.
    const QSignalBlocker block(dbgGroups);
    dbgGroups->setRowCount(int(groups_.size()));
    int row = 0;
    for (int r = 0; r < int(groups_.size()); ++r) {
        setCell(dbgGroups, r, 0, groups_[size_t(r)].name);
        setCell(dbgGroups, r, 1, shortDateTime(groups_[size_t(r)].date));
        if (groups_[size_t(r)].id == keep) row = r;
    }
    selectRowOf(dbgGroups, row, int(groups_.size()));
    refreshDetail();
}

// Fills the right pane for the current group: documents for user 0, member rows for anyone else.
// Without a group the vector stays empty and the grid gets no rows.
void TfrmMailing::refreshDetail() {
    const int group = currentGroup();
    if (user_ == 0) {
        // Taken before docs_ is cleared, as currentDocument() reads from it. After a change of
        // group the ID is not found unless it is in the new list, and the first document is
        // selected.
        const int keep = currentDocument();
        docs_.clear();
        if (group > 0) guarded([&] { docs_ = ReadMailDocuments(data_, group); }, kMsgReadFailed, lcAgenda());
        dbgDocs->setRowCount(int(docs_.size()));
        int row = 0;
        for (int r = 0; r < int(docs_.size()); ++r) {
            const MailDocument& doc = docs_[size_t(r)];
            setCell(dbgDocs, r, 0, doc.attachment);
            setCell(dbgDocs, r, 1, shortDateTime(doc.date));
            setCell(dbgDocs, r, 2, MailDocumentStatusText(doc.status));
            if (doc.id == keep) row = r;
        }
        selectRowOf(dbgDocs, row, int(docs_.size()));
        return;
    }
    // Members keep the row position, unlike groups and documents, which keep the ID; selectRowOf
    // brings it back into range.
    const int keep = dbgMembers->currentRow();
    members_.clear();
    if (group > 0) guarded([&] { members_ = ReadMailMemberRows(data_, group, user_); }, kMsgReadFailed, lcAgenda());
    dbgMembers->setRowCount(int(members_.size()));
    for (int r = 0; r < int(members_.size()); ++r) {
        const MailMemberRow& m = members_[size_t(r)];
        fillMemberCells(dbgMembers, r, m);
        setCell(dbgMembers, r, mcInsType, m.insType);
        setCell(dbgMembers, r, mcStartdate, shortDate(m.startDate));
        setCell(dbgMembers, r, mcfollowup, m.followup);
        setCell(dbgMembers, r, mcStatus, m.statusStr);
    }
    selectRowOf(dbgMembers, keep, int(members_.size()));
}

void TfrmMailing::sbNewGroupClick() {
    int made = 0;
    // `made` is filled just when the group was saved, so the new group becomes the selected one,
    // and a cancelled dialog causes no reload.
    if (NewMailGroup(data_, this, user_, &made)) refreshGroups(made);
}

// Serves the button and a double click on the grid. The editor works on a copy, so groups_ is not
// touched until the reload.
void TfrmMailing::sbEditGroupClick() {
    const int row = dbgGroups->currentRow();
    if (row < 0 || row >= int(groups_.size())) return;
    TfrmEdmailgroup editor(data_, groups_[size_t(row)], this);
    if (editor.exec() == QDialog::Accepted) refreshGroups(editor.group().id);
}

void TfrmMailing::sbDelGroupClick() {
    const int group = currentGroup();
    if (group == 0) return;
    // Any answer other than yes leaves the group alone.
    if (ConfirmDeleteMessage(kMsgMailGroupDelete) != mrYes) return;
    guarded([&] { DeleteMailGroup(data_, group, MailDocsFolder(data_)); }, kMsgSaveFailed, lcAgenda());
    // The deleted ID is still in groups_ when the reload looks it up, but no longer in the new
    // list, so the first group is selected. If the delete failed, the same group stays selected.
    refreshGroups();
}

void TfrmMailing::sbMembersClick() {
    const int group = currentGroup();
    if (group == 0) return;
    TfrmMailMembers list(data_, group, this);
    list.exec();
    // The dialog's result is ignored, because its changes are already in the database however it
    // was closed.
    refreshDetail();
}

// The new document gets its group here, as the editor has no field for it. Without a selected
// group nothing opens.
void TfrmMailing::sbNewDocClick() {
    const int group = currentGroup();
    if (group == 0) return;
    MailDocument doc;
    doc.group = group;
    TfrmEdmailDoc editor(data_, doc, this);
    if (editor.exec() != QDialog::Accepted) return;
    refreshDetail();
    // refreshDetail kept the document that was selected before, so the new one is looked up by the
    // ID the editor brought back.
    for (int r = 0; r < int(docs_.size()); ++r)
        if (docs_[size_t(r)].id == editor.document().id) dbgDocs->selectRow(r);
}

void TfrmMailing::sbEditDocClick() {
    const int row = dbgDocs->currentRow();
    if (row < 0 || row >= int(docs_.size())) return;
    TfrmEdmailDoc editor(data_, docs_[size_t(row)], this);
    // No reselection is needed after an edit: the ID is the same and refreshDetail finds it again.
    if (editor.exec() == QDialog::Accepted) refreshDetail();
}

// Asks first, then reloads even if the delete failed, so the grid shows what is really stored.
void TfrmMailing::sbDelDocClick() {
    const int document = currentDocument();
    if (document == 0) return;
    if (ConfirmDeleteMessage(kMsgMailDocDelete) != mrYes) return;
    guarded([&] { DeleteMailDocument(data_, document, MailDocsFolder(data_)); }, kMsgSaveFailed, lcAgenda());
    refreshDetail();
}

void TfrmMailing::sbOpenDocClick() {
    const int row = dbgDocs->currentRow();
    if (row < 0 || row >= int(docs_.size())) return;
    // The stored attachment name and the folder are resolved by OpenMailAttachment; a false result
    // brings a message and changes nothing.
    if (!OpenMailAttachment(MailDocsFolder(data_), docs_[size_t(row)].attachment, *opener_))
        ShowInfoMessage(kMsgMailAttachmentNotOpened);
}

// Takes a snapshot of the screen for one run, with the exception of the progress callback, which
// looks at stop_ each time it is called. Since that callback holds `this`, the run must not
// outlive the form.
MailRun TfrmMailing::currentRun() {
    MailRun run;
    run.user = user_;
    run.group = currentGroup();
    run.document = currentDocument();
    run.printAll = cbprintall->isChecked();
    // Without a current entry the index is -1; the clamp turns it into the first sort order before
    // the cast.
    run.sort = MailSort(std::clamp(cbSortBy->currentIndex(), 0, 2));
    run.progress = [this](int, int) { return !stop_; };
    return run;
}

// `entry` is a pointer to a member that picks one of the hooks, so the three run buttons share the
// same checks. Nothing happens without a group, or without a document where one is needed; an
// empty hook gives a message.
void TfrmMailing::startRun(std::function<void(QWidget*, const MailRun&)> MailingRunHooks::*entry, bool needsDocument) {
    if (currentGroup() == 0) return;
    if (needsDocument && user_ == 0 && currentDocument() == 0) return;
    const auto& hook = data_.hooks().get<MailingRunHooks>().*entry;
    if (!hook) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    // Reset before the run starts; a stop left over from an earlier run would otherwise end this
    // one at its first progress call.
    stop_ = false;
    hook(this, currentRun());
    // The document's status and the handled rows as the run left them.
    refreshDetail();
}

// exec() blocks until the window is closed, and the unique_ptr then deletes the form. No opener is
// passed, so the form uses its own.
void OpenMailing(TData& data, QWidget* owner, int user) {
    std::unique_ptr<TfrmMailing> form(TfrmMailing::CreateForUser(data, owner, user));
    form->exec();
}

}  // namespace vd
