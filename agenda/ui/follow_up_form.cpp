/*
 * Shows one follow-up of a company or a member in a dialog and writes it back on Save. The
 * constructor builds the widgets, puts the row to work on in loaded_, fills the fields from it,
 * locks the form and unlocks it again only for an editable mode with a found row. Save lays the
 * fields over a copy of loaded_ and passes both rows to SaveFollowUp. Types and linked documents
 * do not wait for Save: their buttons write at once and then refresh their list. The open
 * functions at the end differ only in the client kind they pass on.
 */
#include "agenda/ui/follow_up_form.h"

#include "agenda/agenda_log.h"
#include "agenda/follow_up_types.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/users.h"
#include "platform/document_opener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

// `hint` is a caption number for the tooltip; 0 leaves the button without one, as for sbPlus.
QToolButton* tool(QWidget* owner, const char* name, const QString& text, int hint = 0) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (hint) b->setToolTip(GetCaption(hint));
    return b;
}

QDateEdit* datePicker(QWidget* owner, const char* name) {
    auto* d = new QDateEdit(owner);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}

// The first entry is empty and carries a null value. It has to stay at index 0, because selectData
// picks that index for "no user" and editedRow stores its null. It is added before the read, so it
// is there even when the user list cannot be read. A user without a Name is listed by UserName.
QComboBox* userBox(TData& data, QWidget* owner, const char* name) {
    auto* c = new QComboBox(owner);
    c->setObjectName(QString::fromLatin1(name));
    c->addItem(QString(), QVariant());
    guarded([&] {
        for (const UserRecord& u : listUsers(data)) c->addItem(u.Name.isEmpty() ? u.UserName : u.Name, u.Number);
    }, kMsgReadFailed, lcAgenda());
    return c;
}

// Selects the entry whose data is the given user number, or the empty first entry for null.
void selectData(QComboBox* box, const QVariant& value) {
    if (value.isNull()) {
        box->setCurrentIndex(0);
        return;
    }
    // With stored user 57 missing from the list, findData gives -1. An entry "57" is then appended
    // and selected, so an unrelated save writes 57 back; index -1 would leave the box without data
    // and the save would store no user.
    int i = box->findData(value.toInt());
    if (i < 0) {
        // A user who is no longer listed stays as stored, shown by his number.
        box->addItem(QString::number(value.toInt()), value.toInt());
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Messages with a %1 get the conflicts joined into it, for example "A, B" for two of them. The
// test comes first because arg() on a text without a place marker only logs a warning.
void showRefusal(const FollowUpSave& r) {
    MessageBoxPlan plan = planErrorMessage(r.message);
    if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(r.conflicts.join(QStringLiteral(", ")));
    ShowMessagePlan(plan);
}

}  // namespace

// The order of the last steps matters: the widgets exist before the row is shown, and the locking
// comes before MakeEditable, which undoes it. clientNumber is not kept as a field; it goes into
// the new row or the search for the stored one.
Tfrmfollowup::Tfrmfollowup(TData& data, FollowUpMode mode, int clientKind, int clientNumber, int followUpId,
                           DocumentOpener& opener, QWidget* parent)
    : QDialog(parent), data_(data), opener_(opener), mode_(mode), clientKind_(clientKind) {
    setObjectName(QStringLiteral("frmfollowup"));
    setWindowTitle(GetCaption(914));
    // A cancelled file dialog returns an empty string, which sbNewDocsClick takes as "do nothing".
    // Anything put in its place must keep to that.
    chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(),
                                            QStringLiteral("Excel (*.xls *.xlsx);;MS Word doc (*.doc *.docx);;*.* (*)"));
    };
    auto* root = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    root->addLayout(head);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setEditable(true);
    // An editable combo box holds the keyboard focus itself and hands keys on to its line edit, so
    // a filter on the box sees Delete before the text does.
    cbType->installEventFilter(this);
    sbPlus = tool(this, "sbPlus", QStringLiteral("+"));
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(cbType, 1);
    typeRow->addWidget(sbPlus);
    head->addRow(GetCaption(135), typeRow);
    dbeSubject = new QLineEdit(this);
    dbeSubject->setObjectName(QStringLiteral("dbeSubject"));
    // editedRow takes the subject as it stands, so this is the form's limit on its length. The
    // type is cut in editedRow instead.
    dbeSubject->setMaxLength(128);
    head->addRow(GetCaption(894), dbeSubject);
    auto* inOut = new QGroupBox(this);
    inOut->setObjectName(QStringLiteral("rgInOut"));
    // Both radio buttons have the group box as parent, which makes them exclude each other; no
    // button group is needed.
    auto* inOutRow = new QHBoxLayout(inOut);
    rbIn = new QRadioButton(GetCaption(915), inOut);
    rbIn->setObjectName(QStringLiteral("rbIn"));
    rbOut = new QRadioButton(GetCaption(916), inOut);
    rbOut->setObjectName(QStringLiteral("rbOut"));
    inOutRow->addWidget(rbIn);
    inOutRow->addWidget(rbOut);
    head->addRow(QString(), inOut);
    dbcbUrgent = new QCheckBox(GetCaption(917), this);
    dbcbUrgent->setObjectName(QStringLiteral("dbcbUrgent"));
    dbcbDone = new QCheckBox(GetCaption(918), this);
    dbcbDone->setObjectName(QStringLiteral("dbcbDone"));
    auto* marks = new QHBoxLayout;
    marks->addWidget(dbcbUrgent);
    marks->addWidget(dbcbDone);
    head->addRow(QString(), marks);

    pcFollowup = new QTabWidget(this);
    pcFollowup->setObjectName(QStringLiteral("pcFollowup"));
    root->addWidget(pcFollowup, 1);
    tsPlan = new QWidget(pcFollowup);
    tsPlan->setObjectName(QStringLiteral("tsPlan"));
    auto* plan = new QFormLayout(tsPlan);
    dtpStart = datePicker(tsPlan, "dtpStart");
    dtpExpiry = datePicker(tsPlan, "dtpExpiry");
    dblcUser = userBox(data_, tsPlan, "dblcUser");
    dbmPlan = new QPlainTextEdit(tsPlan);
    dbmPlan->setObjectName(QStringLiteral("dbmPlan"));
    plan->addRow(GetCaption(42), dtpStart);
    plan->addRow(GetCaption(16), dtpExpiry);
    plan->addRow(GetCaption(372), dblcUser);
    plan->addRow(dbmPlan);
    pcFollowup->addTab(tsPlan, GetCaption(919));

    tsDocs = new QWidget(pcFollowup);
    tsDocs->setObjectName(QStringLiteral("tsDocs"));
    auto* docs = new QVBoxLayout(tsDocs);
    auto* docBar = new QHBoxLayout;
    sbNewDocs = tool(tsDocs, "sbNewDocs", GetCaption(27), 27);
    sbEditDocs = tool(tsDocs, "sbEditDocs", GetCaption(26), 26);
    sbDelDocs = tool(tsDocs, "sbDelDocs", GetCaption(34), 34);
    docBar->addWidget(sbNewDocs);
    docBar->addWidget(sbEditDocs);
    docBar->addWidget(sbDelDocs);
    docBar->addStretch();
    docs->addLayout(docBar);
    // Column 0 shows the link date and also carries the document's ids as user data, which
    // deleting needs. Column 1 holds the file name, which opening needs.
    dbgDocs = new QTableWidget(0, 2, tsDocs);
    dbgDocs->setObjectName(QStringLiteral("dbgDocs"));
    dbgDocs->setHorizontalHeaderLabels({GetCaption(20), GetCaption(912)});
    dbgDocs->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDocs->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDocs->horizontalHeader()->setStretchLastSection(true);
    docs->addWidget(dbgDocs);
    pcFollowup->addTab(tsDocs, GetCaption(920));

    tsFollow = new QWidget(pcFollowup);
    tsFollow->setObjectName(QStringLiteral("tsFollow"));
    auto* follow = new QFormLayout(tsFollow);
    dtpDone = datePicker(tsFollow, "dtpDone");
    dblcFollowUser = userBox(data_, tsFollow, "dblcFollowUser");
    dbmFollow = new QPlainTextEdit(tsFollow);
    dbmFollow->setObjectName(QStringLiteral("dbmFollow"));
    follow->addRow(GetCaption(923), dtpDone);
    follow->addRow(GetCaption(372), dblcFollowUser);
    follow->addRow(dbmFollow);
    pcFollowup->addTab(tsFollow, GetCaption(921));

    const SaveCloseButtons keys = addSaveCloseRow(root, this, 92);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &Tfrmfollowup::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbPlus, &QToolButton::clicked, this, &Tfrmfollowup::sbPlusClick);
    connect(sbNewDocs, &QToolButton::clicked, this, &Tfrmfollowup::sbNewDocsClick);
    connect(sbEditDocs, &QToolButton::clicked, this, &Tfrmfollowup::sbEditDocsClick);
    // The lambda drops the cell position the signal brings; the double click has already made that
    // row the current one, and sbEditDocsClick reads the current row.
    connect(dbgDocs, &QTableWidget::cellDoubleClicked, this, [this] { sbEditDocsClick(); });
    connect(sbDelDocs, &QToolButton::clicked, this, &Tfrmfollowup::sbDelDocsClick);

    FillRelTypes();
    // A new follow-up has nothing to find, so found_ keeps its initial true and the form can
    // become editable.
    if (mode_ == FollowUpMode::New) {
        loaded_ = NewFollowUpRow(clientKind_, clientNumber, QDateTime::currentDateTime());
    } else {
        std::optional<QVariantMap> row;
        // A failed read leaves `row` empty just like a follow-up that is not there. In both cases
        // found_ becomes false, loaded_ stays empty and the form stays locked.
        guarded([&] { row = FindClientFollowUp(data_, followUpId, clientKind_, clientNumber); }, kMsgReadFailed, lcAgenda());
        found_ = row.has_value();
        if (row) loaded_ = *row;
    }
    showRow();
    // Documents are linked to a stored follow-up only.
    pcFollowup->setTabVisible(pcFollowup->indexOf(tsDocs), mode_ != FollowUpMode::New);
    if (mode_ != FollowUpMode::New) showDocuments();
    // A view changes nothing: every field stays read-only and Save stays off.
    for (QWidget* w : std::initializer_list<QWidget*>{cbType, sbPlus, dbeSubject, rbIn, rbOut, dbcbUrgent, dbcbDone, dtpStart,
                                                      dtpExpiry, dblcUser, dtpDone, dblcFollowUser, sbNewDocs, sbDelDocs, bbSave})
        w->setEnabled(false);
    // The two memos are made read-only rather than disabled, so long texts can still be scrolled
    // and copied in a view. sbEditDocs is left out of the locking above for a similar reason: a
    // view may still open documents.
    dbmPlan->setReadOnly(true);
    dbmFollow->setReadOnly(true);
    if (FollowUpEditable(mode_) && found_) MakeEditable();
    ApplyLanguageCharset(this);
}

// Fills the fields from loaded_. A date edit cannot be empty, so a missing or invalid date is
// shown as today.
void Tfrmfollowup::showRow() {
    auto text = [&](const char* c) { return valueOf(loaded_, QString::fromLatin1(c)).toString(); };
    auto date = [&](const char* c) {
        const QDate d = valueOf(loaded_, QString::fromLatin1(c)).toDate();
        return d.isValid() ? d : QDate::currentDate();
    };
    cbType->setCurrentText(text("RelType"));
    dbeSubject->setText(text("Subject"));
    // Only 1 means outgoing; 0 and a missing value both check rbIn, so one of the two is checked
    // from the start.
    const int inOut = valueOf(loaded_, QStringLiteral("InOut")).toInt();
    (inOut == 1 ? rbOut : rbIn)->setChecked(true);
    dbcbUrgent->setChecked(valueOf(loaded_, QStringLiteral("bUrgent")).toBool());
    dbcbDone->setChecked(valueOf(loaded_, QStringLiteral("bDone")).toBool());
    dtpStart->setDate(date("PlanStDate"));
    dtpExpiry->setDate(date("PlanExpDate"));
    dtpDone->setDate(date("FollowDate"));
    selectData(dblcUser, valueOf(loaded_, QStringLiteral("User")));
    selectData(dblcFollowUser, valueOf(loaded_, QStringLiteral("FollowUser")));
    dbmPlan->setPlainText(text("PlanDetail"));
    dbmFollow->setPlainText(text("FollowDetail"));
}

// Rebuilds the whole table from the database, so it serves the first fill as well as the refresh
// after adding or deleting. When the read fails, `docs` is empty and the table ends up without
// rows.
void Tfrmfollowup::showDocuments() {
    std::vector<FollowUpDocument> docs;
    const int id = valueOf(loaded_, QStringLiteral("ID")).toInt();
    guarded([&] { docs = FollowUpDocuments(data_, id); }, kMsgReadFailed, lcAgenda());
    dbgDocs->setRowCount(static_cast<int>(docs.size()));
    for (int r = 0; r < static_cast<int>(docs.size()); ++r) {
        auto* when = new QTableWidgetItem(docs[size_t(r)].linkDate.toString(QStringLiteral("dd-MM-yyyy")));
        when->setData(Qt::UserRole, docs[size_t(r)].ids);
        dbgDocs->setItem(r, 0, when);
        dbgDocs->setItem(r, 1, new QTableWidgetItem(docs[size_t(r)].fileName));
    }
    // Selecting the first row gives the open and delete buttons a current row to work on right
    // away.
    if (!docs.empty()) dbgDocs->selectRow(0);
}

// Clearing the box also empties its text, and filling it again selects the first type. The typed
// text is therefore taken out first and put back last, whether or not it is in the list.
void Tfrmfollowup::FillRelTypes() {
    const QString typed = cbType->currentText();
    cbType->clear();
    guarded([&] { cbType->addItems(FollowUpTypes(data_)); }, kMsgReadFailed, lcAgenda());
    cbType->setCurrentText(typed);
}

// Its widget list must match the one the constructor disables: a field missing here would stay
// locked in every mode, and one missing there would be open in a view.
void Tfrmfollowup::MakeEditable() {
    for (QWidget* w : std::initializer_list<QWidget*>{cbType, sbPlus, dbeSubject, rbIn, rbOut, dbcbUrgent, dbcbDone, dtpStart,
                                                      dtpExpiry, dblcUser, dtpDone, dblcFollowUser, sbNewDocs, sbDelDocs, bbSave})
        w->setEnabled(true);
    dbmPlan->setReadOnly(false);
    dbmFollow->setReadOnly(false);
}

// Starts from a copy of loaded_, so columns without a field on the form, such as ID, pass through
// unchanged.
QVariantMap Tfrmfollowup::editedRow() const {
    QVariantMap row = loaded_;
    // The type is trimmed first and then cut to 18 characters: " telephone conversation " is
    // stored as "telephone conversa".
    setValueOf(row, QStringLiteral("RelType"), cbType->currentText().trimmed().left(18));
    setValueOf(row, QStringLiteral("Subject"), dbeSubject->text());
    setValueOf(row, QStringLiteral("InOut"), rbOut->isChecked() ? 1 : 0);
    setValueOf(row, QStringLiteral("bUrgent"), dbcbUrgent->isChecked());
    setValueOf(row, QStringLiteral("bDone"), dbcbDone->isChecked());
    setValueOf(row, QStringLiteral("PlanStDate"), dtpStart->date());
    setValueOf(row, QStringLiteral("PlanExpDate"), dtpExpiry->date());
    setValueOf(row, QStringLiteral("FollowDate"), dtpDone->date());
    setValueOf(row, QStringLiteral("User"), dblcUser->currentData());
    setValueOf(row, QStringLiteral("FollowUser"), dblcFollowUser->currentData());
    setValueOf(row, QStringLiteral("PlanDetail"), dbmPlan->toPlainText());
    setValueOf(row, QStringLiteral("FollowDetail"), dbmFollow->toPlainText());
    return row;
}

// The dialog closes only after a successful save. An error or a refusal leaves it open with the
// input intact, so the user can correct it and try again.
void Tfrmfollowup::bbSaveClick() {
    if (!FollowUpEditable(mode_) || !found_) return;
    FollowUpSave result;
    // loaded_ goes along unchanged as the row the user started from, next to the edited one.
    if (!guarded([&] { result = SaveFollowUp(data_, mode_, clientKind_, loaded_, editedRow()); }, kMsgSaveFailed, lcAgenda()))
        return;
    if (!result.saved) {
        if (result.message) showRefusal(result);
        return;
    }
    savedId_ = result.id;
    accept();
}

// The list is read again only when a type was really added; FillRelTypes keeps the typed text in
// the box.
void Tfrmfollowup::sbPlusClick() {
    guarded([&] {
        if (AddFollowUpType(data_, cbType->currentText())) FillRelTypes();
    }, kMsgSaveFailed, lcAgenda());
}

// Delete removes the shown type from the list only when no text is selected. With a selection the
// key goes on to the box and deletes that text as usual.
bool Tfrmfollowup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbType && event->type() == QEvent::KeyPress && cbType->isEnabled() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !cbType->lineEdit()->hasSelectedText()) {
        guarded([&] {
            if (DeleteFollowUpType(data_, cbType->currentText())) {
                // The text is emptied before the refill, because FillRelTypes would otherwise put
                // the deleted type's name back into the box.
                cbType->setCurrentText(QString());
                FillRelTypes();
            }
        }, kMsgSaveFailed, lcAgenda());
        // The key counts as handled even when nothing was deleted, so it does not also remove a
        // character behind the cursor.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Links a chosen file to the stored follow-up. An ID of 0 means there is no stored row to link to.
void Tfrmfollowup::sbNewDocsClick() {
    const int id = valueOf(loaded_, QStringLiteral("ID")).toInt();
    if (id == 0 || !chooseFile) return;
    const QString chosen = chooseFile(this);
    if (chosen.isEmpty()) return;
    FollowUpDocumentAdded added;
    if (!guarded([&] { added = AddFollowUpDocument(data_, id, chosen); }, kMsgSaveFailed, lcAgenda())) return;
    // A call that ends without an error can still return ids 0, which is told to the user. The
    // list is refreshed either way.
    if (added.ids == 0) ShowErrorMessage(kMsgFollowUpDocNotCopied);
    showDocuments();
}

// An empty table has current row -1, so nothing happens then. A result of 0 means there is no
// message to show.
void Tfrmfollowup::sbEditDocsClick() {
    const int row = dbgDocs->currentRow();
    if (row < 0 || !dbgDocs->item(row, 1)) return;
    const int message = OpenFollowUpDocument(data_, dbgDocs->item(row, 1)->text(), opener_);
    if (message) ShowErrorMessage(message);
}

// Deletes the link of the current row after a confirmation, by the ids kept in column 0, and reads
// the list again even if the deletion failed.
void Tfrmfollowup::sbDelDocsClick() {
    const int row = dbgDocs->currentRow();
    if (row < 0 || !dbgDocs->item(row, 0)) return;
    if (ConfirmDeleteMessage(kMsgDeleteFollowUpDocument) != mrYes) return;
    const int ids = dbgDocs->item(row, 0)->data(Qt::UserRole).toInt();
    guarded([&] { DeleteFollowUpDocument(data_, valueOf(loaded_, QStringLiteral("ID")).toInt(), ids); }, kMsgSaveFailed, lcAgenda());
    showDocuments();
}

namespace {
// The opener is declared before the form, which keeps a reference to it, so it outlives the form.
// A mode outside 0..2 is brought to the nearest end: 5 becomes 2 (view), -1 becomes 0 (new).
void openClientFollowUp(TData& data, QWidget* owner, int clientKind, int client, int followUpId, int mode) {
    DesktopDocumentOpener opener;
    Tfrmfollowup form(data, static_cast<FollowUpMode>(std::clamp(mode, 0, 2)), clientKind, client, followUpId, opener, owner);
    if (!form.found()) return;
    form.exec();
}
}  // namespace

void OpenCompanyFollowUp(TData& data, QWidget* owner, int company, int followUpId, int mode) {
    openClientFollowUp(data, owner, kFollowUpCompany, company, followUpId, mode);
}

void OpenMemberFollowUp(TData& data, QWidget* owner, int member, int followUpId, int mode) {
    openClientFollowUp(data, owner, kFollowUpMember, member, followUpId, mode);
}

}  // namespace vd
