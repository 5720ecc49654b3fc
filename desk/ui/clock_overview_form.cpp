/*
 * Lists the staff's clocking rows by date, person, department and kind of time, with a total of
 * hours, and lets the user add, edit, delete, export or move them out. RefreshList is the centre:
 * it turns the controls into a filter, reads the rows into rows_ and rebuilds the grid from them,
 * row for row. The actions work on rows_, so they concern what was last listed, not what the
 * controls say since. TfrmEdOvClock edits a copy of one row and saves it itself. The overview
 * reads the list again after a saved edit, a deletion or a move-out.
 */
#include "desk/ui/clock_overview_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/base/date_routines.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/users_list.h"
#include "core/ui/xlsx_export.h"
#include "desk/desk_log.h"
#include "desk/staff_schedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {
QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& value) {
    auto* e = new QDateEdit(value, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    return e;
}

// The departments list with an empty first entry (no department).
void fillDepartments(TData& data, QComboBox* box) {
    // The empty entry carries an invalid QVariant, and that is how the readers tell "no
    // department" from a real id. It must stay at index 0, where the X buttons jump to.
    box->addItem(QString(), QVariant());
    std::vector<DepartmentRow> list;
    // A failed read leaves just the empty entry, so the window remains usable.
    guarded([&] { list = ListDepartments(data); }, kMsgReadFailed, lcDesk());
    for (const DepartmentRow& d : list) box->addItem(d.name, d.id);
}

QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

// A name typed without its suffix gets it, so the file is found again under its kind.
QString withSuffix(QString path, const QString& suffix) {
    // An empty path stays empty, since it means the question was cancelled. The test ignores case:
    // with the suffix db, "may" becomes "may.db", "may.DB" is kept and "may.txt" becomes
    // "may.txt.db".
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive)) path += QLatin1Char('.') + suffix;
    return path;
}

// The move-out file, asked like a workbook: the program's own dialog, the suffix added before the
// dialog checks the name, so replacing a file is asked.
QString askMoveOutFile(QWidget* parent, const QString& title) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("SQLite (*.db)"));
    dialog.setDefaultSuffix(QStringLiteral("db"));
    // Cancelling gives an empty string, on which btExportClick stops.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}
}  // namespace

// ------------------------------------------------------------------------------------------
// The overview

TfrmOverClock::TfrmOverClock(TData& data, QWidget* owner, bool moveOutAllowed, const QDate& today)
    : QDialog(owner), data_(data), today_(today) {
    setObjectName(QStringLiteral("frmOverClock"));
    setWindowTitle(GetCaption(1734));

    rgWhen0 = new QRadioButton(GetCaption(370), this);
    rgWhen0->setObjectName(QStringLiteral("rgWhen0"));
    rgWhen1 = new QRadioButton(GetCaption(371), this);
    rgWhen1->setObjectName(QStringLiteral("rgWhen1"));
    rgWhen0->setChecked(true);
    dtpDate = dateEdit(this, "dtpDate", today);
    // All three date fields are filled at once; which of them count is decided by the radio
    // buttons when the filter is built.
    dtpFrom = dateEdit(this, "dtpFrom", AddMonths(today, -1));
    dtpTo = dateEdit(this, "dtpTo", today);
    btSearch = namedButton(this, "btSearch", QStringLiteral("..."));
    st = new QLineEdit(this);
    st->setObjectName(QStringLiteral("st"));
    st->setReadOnly(true);
    btClearStaffMember = namedButton(this, "btClearStaffMember", QStringLiteral("X"));
    DBLCBDepartments = new QComboBox(this);
    DBLCBDepartments->setObjectName(QStringLiteral("DBLCBDepartments"));
    fillDepartments(data_, DBLCBDepartments);
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("X"));
    cbmainTime = new QCheckBox(GetCaption(1741), this);
    cbmainTime->setObjectName(QStringLiteral("cbmainTime"));
    cbOverTime = new QCheckBox(GetCaption(1731), this);
    cbOverTime->setObjectName(QStringLiteral("cbOverTime"));
    btRefresh = namedButton(this, "btRefresh", GetCaption(410));
    sbNew = namedButton(this, "sbNew", GetCaption(27), GetCaption(27));
    sbEdit = namedButton(this, "sbEdit", GetCaption(26), GetCaption(26));
    sbDel = namedButton(this, "sbDel", GetCaption(34), GetCaption(34));
    btDeleteAll = namedButton(this, "btDeleteAll", GetCaption(1735));
    btExport = namedButton(this, "btExport", GetCaption(285));
    sbExcel = namedButton(this, "sbExcel", QStringLiteral("Excel"));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    // Without the right to move rows out, both buttons are hidden; the remaining layout closes up
    // around them.
    btDeleteAll->setVisible(moveOutAllowed);
    btExport->setVisible(moveOutAllowed);

    // The nine headings stand in the same order as the items RefreshList appends; a column added
    // in one place needs its partner in the other.
    model_ = new QStandardItemModel(0, 9, this);
    model_->setHorizontalHeaderLabels({GetCaption(1), GetCaption(1736), GetCaption(94), GetCaption(1737), GetCaption(95),
                                       GetCaption(430), GetCaption(1738), GetCaption(1733), GetCaption(86)});
    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setModel(model_);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));

    auto* when = new QGridLayout;
    when->addWidget(rgWhen0, 0, 0);
    when->addWidget(new QLabel(GetCaption(172), this), 0, 1);
    when->addWidget(dtpDate, 0, 2);
    when->addWidget(rgWhen1, 1, 0);
    when->addWidget(new QLabel(GetCaption(114), this), 1, 1);
    when->addWidget(dtpFrom, 1, 2);
    when->addWidget(new QLabel(GetCaption(115), this), 1, 3);
    when->addWidget(dtpTo, 1, 4);
    auto* who = new QHBoxLayout;
    who->addWidget(btSearch);
    who->addWidget(st, 1);
    who->addWidget(btClearStaffMember);
    who->addWidget(new QLabel(GetCaption(1733), this));
    who->addWidget(DBLCBDepartments, 1);
    who->addWidget(BitBtn1);
    who->addWidget(cbmainTime);
    who->addWidget(cbOverTime);
    who->addWidget(btRefresh);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDel, sbExcel, btDeleteAll, btExport}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(lbTotal);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(when);
    all->addLayout(who);
    all->addWidget(dxDBGrid1, 1);
    all->addLayout(buttons);
    ApplyLanguageCharset(this);
    resize(900, 560);

    // The questions that need a window of their own are kept as functions, so they can be replaced
    // without touching the handlers. The two path questions answer with an empty string for
    // "cancelled".
    askSpreadsheetPath = [this] { return AskXlsxPath(this, QString(), GetCaption(1734)); };
    askMoveOutPath = [this] { return askMoveOutFile(this, GetCaption(285)); };
    chooseStaffMember = [this]() -> std::pair<int, QString> {
        TfrmUsers list(data_, this, false, true, 2);
        list.exec();
        // Takes the list's current user however the list was closed. Without one the number is 0,
        // and the search button then leaves the earlier choice as it is.
        const std::optional<UserRecord> u = list.currentUser();
        return u ? std::pair<int, QString>{u->Number, u->Name} : std::pair<int, QString>{0, QString()};
    };

    connect(btRefresh, &QPushButton::clicked, this, &TfrmOverClock::RefreshList);
    connect(btSearch, &QPushButton::clicked, this, [this] {
        const auto [number, name] = chooseStaffMember();
        if (number > 0) setSelectedUser(number, name);
    });
    connect(btClearStaffMember, &QPushButton::clicked, this, [this] { setSelectedUser(0, QString()); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { DBLCBDepartments->setCurrentIndex(0); });
    // One of the two boxes at most; neither rebuilds the list.
    connect(cbmainTime, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the other box makes it emit toggled(false), which its own handler ignores, so
        // the two cannot call each other in a circle.
        if (on) cbOverTime->setChecked(false);
    });
    connect(cbOverTime, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cbmainTime->setChecked(false);
    });
    connect(sbNew, &QPushButton::clicked, this, &TfrmOverClock::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmOverClock::sbEditClick);
    connect(dxDBGrid1, &QTableView::doubleClicked, this, &TfrmOverClock::sbEditClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmOverClock::sbDelClick);
    connect(btDeleteAll, &QPushButton::clicked, this, &TfrmOverClock::btDeleteAllClick);
    connect(sbExcel, &QPushButton::clicked, this, &TfrmOverClock::sbExcelClick);
    connect(btExport, &QPushButton::clicked, this, &TfrmOverClock::btExportClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it reads the filter controls and writes to the model, the grid and the
    // total label, which must all exist by then.
    RefreshList();
}

// The number is what filter and sbNewClick use; the text is only for display. 0 stands for no one
// chosen and empties the field. The list is not read again until it is refreshed.
void TfrmOverClock::setSelectedUser(int number, const QString& name) {
    selectedUser_ = number;
    st->setText(number > 0 ? name : QString());
}

// Day and period are both handed over, and `period` tells which one applies. No department is -1
// here, whereas the row editor uses 0 for it.
ClockingFilter TfrmOverClock::filter() const {
    ClockingFilter f;
    f.period = rgWhen1->isChecked();
    f.day = dtpDate->date();
    f.from = dtpFrom->date();
    f.to = dtpTo->date();
    f.user = selectedUser_;
    const QVariant dep = DBLCBDepartments->currentData();
    f.department = dep.isValid() ? dep.toInt() : -1;
    // With neither box checked, `time` keeps the default of ClockingFilter. Both cannot be checked
    // together, so the order of these two lines does not matter.
    if (cbOverTime->isChecked()) f.time = ClockingFilter::Time::OvertimeOnly;
    if (cbmainTime->isChecked()) f.time = ClockingFilter::Time::MainOnly;
    return f;
}

void TfrmOverClock::RefreshList() {
    // Notes the id, not the pointer or the row number: currentRow points into rows_, which is
    // replaced below, and the record may move to another row. 0 means nothing was selected.
    const int keepId = currentRow() ? currentRow()->id : 0;
    std::vector<ClockingListRow> rows;
    // On a failed read the old rows and the old grid both stay, so they still match each other.
    if (!guarded([&] { rows = ListClocking(data_, filter()); }, kMsgReadFailed, lcDesk())) return;
    rows_ = std::move(rows);
    // Removes the rows only; clearing the whole model would take the headings with it.
    model_->removeRows(0, model_->rowCount());
    int keep = 0;
    const QLocale locale;
    for (const ClockingListRow& r : rows_) {
        // Before the append, rowCount is the number the coming row will get: 2 for the third
        // record. If the remembered record is no longer listed, `keep` stays 0 and the first row
        // is selected.
        if (r.id == keepId) keep = model_->rowCount();
        // Without a checkout date both checkout cells stay empty, whatever time the row holds, and
        // missing hours show as blank rather than 0.0. The weekday captions run from 248 to 254:
        // weekday 3 gives 251, and a value outside 0 to 6 is held at the nearer end, so 9 gives
        // 254.
        QList<QStandardItem*> items{
            new QStandardItem(r.name),
            new QStandardItem(locale.toString(r.checkinDate, QLocale::ShortFormat)),
            new QStandardItem(timeText(r.checkinTime)),
            new QStandardItem(r.checkoutDate.isValid() ? locale.toString(r.checkoutDate, QLocale::ShortFormat) : QString()),
            new QStandardItem(r.checkoutDate.isValid() ? timeText(r.checkoutTime) : QString()),
            new QStandardItem(r.hours ? QString::number(*r.hours, 'f', 1) : QString()),
            new QStandardItem(GetCaption(248 + qBound(0, r.weekday, 6))),
            new QStandardItem(r.departmentName),
            new QStandardItem(r.overtime ? GetCaption(1731) : QString())};
        model_->appendRow(items);
    }
    // selectRow also sets the current index, from which currentRow finds the record.
    if (!rows_.empty()) dxDBGrid1->selectRow(keep);
    // The four texts go in with one call, so a percent sign inside a caption is not taken for a
    // place to fill.
    lbTotal->setText(QStringLiteral("%1: %2   %3: %4")
                         .arg(GetCaption(1), QString::number(rows_.size()), GetCaption(430),
                              QString::number(ClockingHoursTotal(rows_), 'f', 1)));
}

// The grid row is used directly as index into rows_, which holds as long as the grid is not sorted
// by itself. The pointer is valid only until the next RefreshList. Null means no current row, or a
// grid that is not built yet.
const ClockingListRow* TfrmOverClock::currentRow() const {
    if (!dxDBGrid1 || !dxDBGrid1->selectionModel()) return nullptr;
    const int row = dxDBGrid1->currentIndex().row();
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return &rows_[size_t(row)];
}

// Collects what is on the screen. After a change of filter without a refresh, these are still the
// rows the user sees, not the ones the new filter would find.
std::vector<int> TfrmOverClock::listedIds() const {
    std::vector<int> ids;
    for (const ClockingListRow& r : rows_) ids.push_back(r.id);
    return ids;
}

void TfrmOverClock::sbNewClick() {
    // A new row needs its owner, so nothing happens until a staff member is chosen.
    if (selectedUser_ == 0) return;
    ClockingEdit row;
    row.userId = selectedUser_;
    // Proposes a working day from 8:00 to 17:00 on the date the window was opened with, not on the
    // date in the filter.
    row.inDate = row.outDate = today_;
    row.inTime = QTime(8, 0);
    row.outTime = QTime(17, 0);
    TfrmEdOvClock editor(data_, row, this);
    // The editor has already saved when it is accepted; here the list only has to be read again.
    if (editor.exec() == QDialog::Accepted) RefreshList();
}

void TfrmOverClock::sbEditClick() {
    const ClockingListRow* r = currentRow();
    if (!r) return;
    ClockingEdit row;
    row.id = r->id;
    row.userId = r->userId;
    row.inDate = r->checkinDate;
    // The editor's date and time fields cannot be empty, so a row without checkout needs stand-by
    // values: a check-in on 3 May at 09:10 opens with 3 May, 00:00 as its end. The checkout time
    // is used only together with a valid checkout date.
    row.outDate = r->checkoutDate.isValid() ? r->checkoutDate : r->checkinDate;
    row.inTime = r->checkinTime;
    row.outTime = r->checkoutDate.isValid() && r->checkoutTime.isValid() ? r->checkoutTime : QTime(0, 0);
    row.department = r->department;
    row.overtime = r->overtime;
    TfrmEdOvClock editor(data_, row, this);
    if (editor.exec() == QDialog::Accepted) RefreshList();
}

void TfrmOverClock::sbDelClick() {
    const ClockingListRow* r = currentRow();
    if (!r) return;
    if (ConfirmMessage(313) != mrYes) return;
    // From here on only the id is used, because RefreshList replaces the rows `r` points into.
    const int id = r->id;
    guarded([&] { DeleteClockingRow(data_, id); }, kMsgSaveFailed, lcDesk());
    // Runs after a failure too, so the list shows what is really stored.
    RefreshList();
}

void TfrmOverClock::btDeleteAllClick() {
    // Nothing listed, nothing to confirm.
    if (rows_.empty()) return;
    if (ConfirmMessage(314) != mrYes) return;
    // Deletes every listed row, not just the selected one, by the ids of the last refresh.
    const std::vector<int> ids = listedIds();
    guarded([&] { DeleteClockingRows(data_, ids); }, kMsgSaveFailed, lcDesk());
    RefreshList();
}

void TfrmOverClock::sbExcelClick() {
    // An unset question function counts as cancelled. The suffix is checked here once more, as a
    // replaced function may return a bare name.
    const QString path = withSuffix(askSpreadsheetPath ? askSpreadsheetPath() : QString(), QStringLiteral("xlsx"));
    if (path.isEmpty()) return;
    QString error;
    // Writes the rows already in memory without a new query. Failure comes back as false with a
    // text: the detail goes to the log, the user gets the general message.
    if (!ExportClockingXlsx(rows_, path, &error)) {
        qCWarning(lcDesk) << "clocking overview: spreadsheet not written:" << error;
        ShowErrorMessage(kMsgSaveFailed);
    }
}

void TfrmOverClock::btExportClick() {
    if (rows_.empty()) return;
    const QString path = withSuffix(askMoveOutPath ? askMoveOutPath() : QString(), QStringLiteral("db"));
    if (path.isEmpty()) return;
    const std::vector<int> ids = listedIds();
    // There are two ways to fail: an exception is reported by guarded and leaves `refused` at 0,
    // while a refusal returns a message number shown below. The user therefore gets one message,
    // not two.
    int refused = 0;
    guarded([&] { refused = MoveOutClockingRows(data_, ids, path); }, kMsgSaveFailed, lcDesk());
    if (refused) ShowErrorMessage(refused);
    // The list is read again in either case, since the stored rows may have changed.
    RefreshList();
}

// ------------------------------------------------------------------------------------------
// The row editor

TfrmEdOvClock::TfrmEdOvClock(TData& data, const ClockingEdit& row, QWidget* owner) : QDialog(owner), data_(data), row_(row) {
    setObjectName(QStringLiteral("frmEdOvClock"));
    setWindowTitle(GetCaption(1739));
    dtpInDate = dateEdit(this, "dtpInDate", row.inDate);
    dtpOutDate = dateEdit(this, "dtpOutDate", row.outDate);
    // A missing time is shown as midnight, because a time field needs a valid value.
    dtpInTime = new QTimeEdit(row.inTime.isValid() ? row.inTime : QTime(0, 0), this);
    dtpInTime->setObjectName(QStringLiteral("dtpInTime"));
    dtpInTime->setDisplayFormat(QStringLiteral("HH:mm"));
    dtpOutTime = new QTimeEdit(row.outTime.isValid() ? row.outTime : QTime(0, 0), this);
    dtpOutTime->setObjectName(QStringLiteral("dtpOutTime"));
    dtpOutTime->setDisplayFormat(QStringLiteral("HH:mm"));
    DBLCBDepartments = new QComboBox(this);
    DBLCBDepartments->setObjectName(QStringLiteral("DBLCBDepartments"));
    fillDepartments(data_, DBLCBDepartments);
    // findData returns -1 for a department that is not in the list; qMax turns that into 0, the
    // empty entry.
    if (row.department > 0) DBLCBDepartments->setCurrentIndex(qMax(0, DBLCBDepartments->findData(row.department)));
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("X"));
    cbOverTime = new QCheckBox(GetCaption(1731), this);
    cbOverTime->setObjectName(QStringLiteral("cbOverTime"));
    cbOverTime->setChecked(row.overtime);
    bbSave = namedButton(this, "bbSave", QStringLiteral("Save"));
    bbClose = namedButton(this, "bbClose", QStringLiteral("Close"));

    auto* form = new QFormLayout;
    form->addRow(GetCaption(1736), dtpInDate);
    form->addRow(GetCaption(94), dtpInTime);
    form->addRow(GetCaption(1737), dtpOutDate);
    form->addRow(GetCaption(95), dtpOutTime);
    auto* dep = new QHBoxLayout;
    dep->addWidget(DBLCBDepartments, 1);
    dep->addWidget(BitBtn1);
    form->addRow(GetCaption(1733), dep);
    form->addRow(QString(), cbOverTime);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { DBLCBDepartments->setCurrentIndex(0); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdOvClock::bbSaveClick);
    // Closing rejects the dialog, so the overview does not read its list again.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEdOvClock::bbSaveClick() {
    // Starts from the row that was passed in, so the id and the user, which have no field here,
    // are carried along. row_ itself is not changed, and a refused save can be corrected and tried
    // again.
    ClockingEdit row = row_;
    row.inDate = dtpInDate->date();
    row.outDate = dtpOutDate->date();
    row.inTime = dtpInTime->time();
    row.outTime = dtpOutTime->time();
    const QVariant dep = DBLCBDepartments->currentData();
    // Here 0 stands for no department, matching the `> 0` test in the constructor.
    row.department = dep.isValid() ? dep.toInt() : 0;
    row.overtime = cbOverTime->isChecked();
    int refused = 0;
    int id = 0;
    // The dialog closes only when the row was saved. After an exception or a refusal number it
    // stays open with the user's entries.
    if (!guarded([&] { refused = SaveClockingRow(data_, row, &id); }, kMsgSaveFailed, lcDesk())) return;
    if (refused) {
        ShowErrorMessage(refused);
        return;
    }
    // Keeps the id the save reported, and must be set before accept ends the dialog and its caller
    // goes on.
    saved_ = id;
    accept();
}

}  // namespace vd
