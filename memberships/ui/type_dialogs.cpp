/*
 * Holds the small dialogs used while editing a type: reductions by status and age, reductions by
 * month, follow-ups, activity limits and a type picker. The editors that write to the database
 * share one path: the constructor fills the fields from a row or leaves them empty, the save slot
 * builds a record from them and writes it inside guarded, and the dialog is accepted only if that
 * went through. TfrmActGroup changes just its own copy of a row, and TfrmSelInsTypes only offers a
 * choice. TypeReductionButtons ties the reduction dialogs to the grids of a type screen and calls
 * refresh after a change.
 */
#include "memberships/ui/type_dialogs.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/type_forms_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
// Sets no limit on what is typed; a caller adds a validator where it wants one, and otherwise the
// text is judged when it is read back.
QLineEdit* numberEdit(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}
QString optText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// An empty value shows as an empty field, which keeps "not set" apart from 0. The number is
// written with a decimal point, whatever the system's language.
QString optText(const std::optional<double>& v) { return v ? QString::number(*v) : QString(); }
std::optional<int> optIntOf(const QLineEdit* e) { return ActivityLimit(e->text()); }
// Accepts a comma as well as a point: "12,5" becomes 12.5. Empty or unreadable text gives no value
// rather than 0. The text is copied first because replace changes the string it works on.
std::optional<double> optDoubleOf(const QLineEdit* e) {
    bool ok = false;
    const double v = QString(e->text()).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
// The row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(a);
    row->addWidget(b);
    return row;
}
}  // namespace

// --- status and age reductions ----------------------------------------------------------------

TfrmReduction::TfrmReduction(TData& data, int typeId, const std::optional<StatusReduction>& row, QWidget* owner)
    : QDialog(owner), data_(data), typeId_(typeId) {
    // Opens on an existing reduction when a row is given and on an empty form otherwise. Both the
    // general percentage and the four age bands belong to one row for a type and status.
    setObjectName(QStringLiteral("frmReduction"));
    setWindowTitle(GetCaption(461));
    Status = new QComboBox(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->addItem(GetCaption(1153), 0);  // status 0: age bands only
    // The entry for status 0 is added before this read, so the list is never empty even when the
    // statuses can't be read.
    guarded([&] {
        for (const IdName& s : listMemberStatuses(data)) Status->addItem(s.Name, s.ID);
    }, kMsgReadFailed, lcTypeForms());
    Reduction = numberEdit(this, QStringLiteral("Reduction"));
    // The arrays count from 0 but the object names from 1: From[0] is named "From1".
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        From[i] = numberEdit(this, QStringLiteral("From") + n);
        To[i] = numberEdit(this, QStringLiteral("To") + n);
        R[i] = numberEdit(this, QStringLiteral("R") + n);
    }
    if (row) {
        // Set only for an existing row and passed to saveStatusReduction beside the edited one.
        originalStatus_ = row->Status;
        Status->setCurrentIndex(std::max(0, Status->findData(row->Status)));
        // The status is part of what identifies the row, as deleteStatusReduction shows by taking
        // only type and status, so it can't be changed here.
        Status->setEnabled(false);
        Reduction->setText(optText(row->Reduction));
        for (int i = 0; i < 4; ++i) {
            From[i]->setText(optText(row->From[i]));
            To[i]->setText(optText(row->To[i]));
            R[i]->setText(optText(row->R[i]));
        }
    }
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbCancel = typeFormButton(this, "bbCancel", GetCaption(31));
    bbSave->setDefault(true);
    connect(bbSave, &QPushButton::clicked, this, &TfrmReduction::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmReduction::bbCancelClick);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(86), Status);
    form->addRow(GetCaption(461) + QStringLiteral(" %"), Reduction);
    auto* bands = new QGridLayout;
    bands->addWidget(new QLabel(GetCaption(1153), this), 0, 0);
    bands->addWidget(new QLabel(GetCaption(114), this), 0, 1);
    bands->addWidget(new QLabel(GetCaption(115), this), 0, 2);
    bands->addWidget(new QLabel(GetCaption(461) + QStringLiteral(" %"), this), 0, 3);
    // Carries the last field in the tab chain, so that Tab runs from the general percentage
    // through the bands row by row, from, to and percentage, and then to the save button.
    // setTabOrder links two widgets at a time, so the calls must follow the chain from start to
    // end.
    QWidget* previous = Reduction;
    setTabOrder(Status, Reduction);
    for (int i = 0; i < 4; ++i) {
        bands->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        bands->addWidget(From[i], i + 1, 1);
        bands->addWidget(To[i], i + 1, 2);
        bands->addWidget(R[i], i + 1, 3);
        for (QWidget* w : {static_cast<QWidget*>(From[i]), static_cast<QWidget*>(To[i]), static_cast<QWidget*>(R[i])}) {
            setTabOrder(previous, w);
            previous = w;
        }
    }
    setTabOrder(previous, bbSave);
    setTabOrder(bbSave, bbCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(bands);
    all->addLayout(buttonRow(bbSave, bbCancel));
}

// The row is built anew from the fields and the type given at construction. A percentage left
// empty is saved as no value, not as 0.
void TfrmReduction::bbSaveClick() {
    StatusReduction row;
    row.InsID = typeId_;
    row.Status = Status->currentData().toInt();
    row.Reduction = optDoubleOf(Reduction);
    for (int i = 0; i < 4; ++i) {
        row.From[i] = optIntOf(From[i]);
        row.To[i] = optIntOf(To[i]);
        row.R[i] = optDoubleOf(R[i]);
    }
    // A failed save leaves the dialog open with the input still in it.
    if (guarded([&] { saveStatusReduction(data_, row, originalStatus_); }, kMsgSaveFailed, lcTypeForms())) accept();
}

void TfrmReduction::bbCancelClick() { reject(); }

// --- month reductions ---------------------------------------------------------------------

TfrmEdMonthRed::TfrmEdMonthRed(TData& data, int typeId, const std::optional<MonthReduction>& row, QWidget* owner)
    : QDialog(owner), data_(data), typeId_(typeId) {
    // Edits one month's percentage. The month list holds caption 705 + m at index m - 1, so index
    // and month number differ by one throughout.
    setObjectName(QStringLiteral("frmEdMonthRed"));
    setWindowTitle(GetCaption(746));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m) cbMonth->addItem(GetCaption(705 + m));
    // A new reduction starts without a month; bbSaveClick refuses to go on until one is picked.
    cbMonth->setCurrentIndex(-1);
    edReduction = numberEdit(this, QStringLiteral("edReduction"));
    if (row) {
        cbMonth->setCurrentIndex(row->Month - 1);
        // Type and month identify the row, so on an existing one only the percentage can change.
        cbMonth->setEnabled(false);
        edReduction->setText(QString::number(row->reduction));
    }
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbClose = typeFormButton(this, "bbClose", GetCaption(31));
    bbSave->setDefault(true);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdMonthRed::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmEdMonthRed::bbCloseClick);
    auto* form = new QFormLayout;
    form->addRow(GetCaption(199), cbMonth);
    auto* red = new QHBoxLayout;
    red->addWidget(edReduction);
    red->addWidget(new QLabel(QStringLiteral("%"), this));
    form->addRow(GetCaption(461), red);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttonRow(bbSave, bbClose));
    setTabOrder(cbMonth, edReduction);
    setTabOrder(edReduction, bbSave);
    setTabOrder(bbSave, bbClose);
}

void TfrmEdMonthRed::bbSaveClick() {
    if (cbMonth->currentIndex() < 0) {
        ShowInfoMessage(kMsgFieldRequired);
        cbMonth->setFocus();
        return;
    }
    // A percentage that is empty or unreadable becomes 0 here, unlike in TfrmReduction, where it
    // stays without a value. With the third month and "7,5" the row gets month 3 and 7.5.
    MonthReduction row{typeId_, cbMonth->currentIndex() + 1, optDoubleOf(edReduction).value_or(0)};
    if (guarded([&] { saveMonthReduction(data_, row); }, kMsgSaveFailed, lcTypeForms())) accept();
}

void TfrmEdMonthRed::bbCloseClick() { reject(); }

// --- follow-ups -----------------------------------------------------------------------------

TfrmEdInsTypeFollUp::TfrmEdInsTypeFollUp(TData& data, const FollowUp& row, QWidget* owner)
    : QDialog(owner), data_(data), row_(row) {
    // Fills the fields from row_, a copy that also keeps what has no control here, such as the ID;
    // bbSaveClick starts from that copy.
    setObjectName(QStringLiteral("frmEdInsTypeFollUp"));
    setWindowTitle(GetCaption(1881));
    resize(520, 460);
    Descr = new QLineEdit(row.Descr, this);
    Descr->setObjectName(QStringLiteral("Descr"));
    Descr->setMaxLength(128);
    Shift = numberEdit(this, QStringLiteral("Shift"), optText(row.Shift));
    Shift->setValidator(new QIntValidator(0, 9999, Shift));
    // The position in the list is the number stored in the row, so the order of the captions must
    // not change. With two entries a stored 1 selects the second, while 2 or -1 selects nothing.
    const auto list = [this](const char* name, std::initializer_list<int> captions, int current) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        for (int c : captions) box->addItem(GetCaption(c));
        box->setCurrentIndex(current >= 0 && current < box->count() ? current : -1);
        return box;
    };
    cbUnits = list("cbUnits", {103, 104}, row.ShiftUnits);
    cbAction = list("cbAction", {1884, 1885}, row.TaskType);
    cbStaff = list("cbStaff", {506, 494}, row.UserType);
    Docname = new QLineEdit(row.Docname, this);
    Docname->setObjectName(QStringLiteral("Docname"));
    // Read-only, so the name changes only through the two document buttons and keeps the form that
    // chooseDocument gives it.
    Docname->setReadOnly(true);
    btseldoc = typeFormButton(this, "btseldoc", GetCaption(3163));
    bbdel = typeFormButton(this, "bbdel", GetCaption(3164));
    MailBody = new QPlainTextEdit(row.MailBody, this);
    MailBody->setObjectName(QStringLiteral("MailBody"));
    // Without this, Tab would type a tab character into the mail text and the tab order below
    // would stop here.
    MailBody->setTabChangesFocus(true);
    const auto check = [this](const char* name, int caption, bool on) {
        auto* box = new QCheckBox(GetCaption(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        return box;
    };
    FirstRestartable = check("FirstRestartable", 1886, row.FirstRestartable);
    PrintBody = check("PrintBody", 1286, row.PrintBody);
    PrintAttachment = check("PrintAttachment", 1287, row.PrintAttachment);
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbCancel = typeFormButton(this, "bbCancel", GetCaption(92));
    connect(btseldoc, &QPushButton::clicked, this, &TfrmEdInsTypeFollUp::btseldocClick);
    connect(bbdel, &QPushButton::clicked, this, &TfrmEdInsTypeFollUp::bbdelClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdInsTypeFollUp::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmEdInsTypeFollUp::bbCancelClick);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(217), Descr);
    auto* timing = new QHBoxLayout;
    timing->addWidget(Shift);
    timing->addWidget(new QLabel(GetCaption(1887), this));
    timing->addWidget(cbUnits);
    form->addRow(GetCaption(1882), timing);
    form->addRow(GetCaption(1883), cbAction);
    form->addRow(GetCaption(372), cbStaff);
    auto* doc = new QHBoxLayout;
    doc->addWidget(Docname, 1);
    doc->addWidget(btseldoc);
    doc->addWidget(bbdel);
    form->addRow(GetCaption(1284), doc);
    form->addRow(GetCaption(1285), MailBody);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    for (QCheckBox* b : {FirstRestartable, PrintBody, PrintAttachment}) all->addWidget(b);
    all->addLayout(buttonRow(bbSave, bbCancel));
    // Docname is left out because it can't be typed in. The loop links each widget to the one
    // before it.
    QWidget* order[] = {Descr, Shift, cbUnits, cbAction, cbStaff, btseldoc, bbdel, MailBody,
                        FirstRestartable, PrintBody, PrintAttachment, bbSave, bbCancel};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Only notes the file and proposes a name; the copy is made by bbSaveClick. An empty path, as a
// cancelled file dialog gives, keeps the earlier choice. For row 12 and a file "letter.pdf" the
// name becomes "12_letter.pdf"; a row not yet saved has no ID, so it is "_letter.pdf".
void TfrmEdInsTypeFollUp::chooseDocument(const QString& sourceFile) {
    if (sourceFile.isEmpty()) return;
    sourceFile_ = sourceFile;
    const QString id = row_.ID ? QString::number(*row_.ID) : QString();
    Docname->setText(id + QLatin1Char('_') + QFileInfo(sourceFile).fileName());
}

void TfrmEdInsTypeFollUp::btseldocClick() { chooseDocument(QFileDialog::getOpenFileName(this, GetCaption(1284))); }

void TfrmEdInsTypeFollUp::bbdelClick() { Docname->clear(); }

// Checks the required fields from top to bottom and stops at the first gap with the focus on it.
// The staff choice is not required: with nothing selected, UserType is saved as -1.
void TfrmEdInsTypeFollUp::bbSaveClick() {
    const auto stop = [](QWidget* w) {
        ShowInfoMessage(kMsgFieldRequired);
        w->setFocus();
    };
    if (Descr->text().trimmed().isEmpty()) return stop(Descr);
    if (Shift->text().trimmed().isEmpty()) return stop(Shift);
    if (cbUnits->currentIndex() < 0) return stop(cbUnits);
    if (cbAction->currentIndex() < 0) return stop(cbAction);
    FollowUp edited = row_;
    edited.Descr = Descr->text().trimmed();
    edited.Shift = Shift->text().trimmed().toInt();
    edited.ShiftUnits = cbUnits->currentIndex();
    edited.TaskType = cbAction->currentIndex();
    edited.UserType = cbStaff->currentIndex();
    edited.Docname = Docname->text();
    edited.MailBody = MailBody->toPlainText();
    edited.FirstRestartable = FirstRestartable->isChecked();
    edited.PrintBody = PrintBody->isChecked();
    edited.PrintAttachment = PrintAttachment->isChecked();
    // row_ takes over the row that saveFollowUp returns, and the document is stored under that
    // row's Docname. The save therefore has to come before the copy, and a failed save copies
    // nothing.
    if (!guarded([&] { row_ = saveFollowUp(data_, edited); }, kMsgSaveFailed, lcTypeForms())) return;
    // A failed copy is not told: the row keeps its document name.
    if (!sourceFile_.isEmpty()) storeFollowUpDocument(mailDocumentsFolder(data_), row_.Docname, sourceFile_);
    accept();
}

void TfrmEdInsTypeFollUp::bbCancelClick() { reject(); }

// --- activity limits ----------------------------------------------------------------------

TfrmActGroup::TfrmActGroup(const ActivityRight& row, QWidget* owner) : QDialog(owner), row_(row) {
    // Works on a copy of the row and gets no database access; the limits are taken over into that
    // copy on save.
    setObjectName(QStringLiteral("frmActGroup"));
    setWindowTitle(row.Name);
    edVisits = numberEdit(this, QStringLiteral("edVisits"), row.Visits);
    edPerMonth = numberEdit(this, QStringLiteral("edPerMonth"), row.VisitsPerMonth);
    edPerWeek = numberEdit(this, QStringLiteral("edPerWeek"), row.VisitsPerWeek);
    edPerDay = numberEdit(this, QStringLiteral("edPerDay"), row.VisitsPerDay);
    // Each validator belongs to its own field and lets in whole numbers from 0 to 99999, so
    // letters and minus signs can't be typed.
    for (QLineEdit* e : {edVisits, edPerMonth, edPerWeek, edPerDay}) e->setValidator(new QIntValidator(0, 99999, e));
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbCancel = typeFormButton(this, "bbCancel", GetCaption(31));
    bbSave->setDefault(true);
    connect(bbSave, &QPushButton::clicked, this, &TfrmActGroup::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmActGroup::bbCancelClick);
    auto* form = new QFormLayout;
    form->addRow(GetCaption(433), edVisits);
    form->addRow(GetCaption(941), edPerMonth);
    form->addRow(GetCaption(113), edPerWeek);
    form->addRow(GetCaption(942), edPerDay);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttonRow(bbSave, bbCancel));
    setTabOrder(edVisits, edPerMonth);
    setTabOrder(edPerMonth, edPerWeek);
    setTabOrder(edPerWeek, edPerDay);
    setTabOrder(edPerDay, bbSave);
    setTabOrder(bbSave, bbCancel);
}

// The limits stay text, so an emptied field is kept as empty and not turned into 0. On cancel row_
// is left untouched.
void TfrmActGroup::bbSaveClick() {
    row_.Visits = edVisits->text().trimmed();
    row_.VisitsPerMonth = edPerMonth->text().trimmed();
    row_.VisitsPerWeek = edPerWeek->text().trimmed();
    row_.VisitsPerDay = edPerDay->text().trimmed();
    accept();
}

void TfrmActGroup::bbCancelClick() { reject(); }

// --- the type picker ----------------------------------------------------------------------

TfrmSelInsTypes::TfrmSelInsTypes(TData& data, bool inscriptionTypes, QWidget* owner) : QDialog(owner) {
    // One dialog serves two lists: inscriptionTypes decides both the title and which types are
    // read.
    setObjectName(QStringLiteral("frmSelInsTypes"));
    setWindowTitle(GetCaption(inscriptionTypes ? 101 : 399));
    resize(420, 380);
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("ID"), GetCaption(217)});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    bbSel = typeFormButton(this, "bbSel", GetCaption(176));
    bbClose = typeFormButton(this, "bbClose", GetCaption(92));
    bbSel->setDefault(true);
    connect(bbSel, &QPushButton::clicked, this, &TfrmSelInsTypes::bbSelClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmSelInsTypes::bbCloseClick);
    connect(DBGrid1, &QTableView::activated, this, &TfrmSelInsTypes::bbSelClick);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DBGrid1, 1);
    all->addLayout(buttonRow(bbSel, bbClose));
    setTabOrder(DBGrid1, bbSel);
    setTabOrder(bbSel, bbClose);
    // A failed read leaves rows_ empty, and the dialog then opens with nothing to choose. The
    // table is filled in the order of rows_, which selected() relies on.
    guarded([&] {
        rows_ = inscriptionTypes ? pickableInscriptionTypes(data) : pickableMembershipTypes(data);
    }, kMsgReadFailed, lcTypeForms());
    for (const InscrTypeListRow& r : rows_)
        model_->appendRow({new QStandardItem(QString::number(r.ID)), new QStandardItem(r.Name)});
    // With the first row selected and bbSel as the default button, a type can be chosen from the
    // keyboard at once.
    if (!rows_.empty()) DBGrid1->selectRow(0);
    DBGrid1->setFocus();
}

// Looks the record up by row number and returns a copy. An empty list has no valid current index
// and gives nothing.
std::optional<InscrTypeListRow> TfrmSelInsTypes::selected() const {
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || i.row() >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[i.row()];
}

// Serves both the button and the activation of a row. Without a selected type the dialog stays
// open, so a caller that sees it accepted can count on selected() having a value.
void TfrmSelInsTypes::bbSelClick() {
    if (selected()) accept();
}

void TfrmSelInsTypes::bbCloseClick() { reject(); }

// ----------------------------------------------------------------------------------------------
// Reduction buttons

namespace {
// The grid must show the rows in the vector's order, as the row number is used as the index.
// Returns null when no row is current or the number lies past the end. The pointer leads into the
// caller's vector and holds only until that vector changes.
template <typename Row>
const Row* selectedRow(const QTableWidget* grid, const std::vector<Row>& rows) {
    const int r = grid->currentRow();
    return r >= 0 && r < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(r)] : nullptr;
}
}  // namespace

// An empty row opens the dialog for a new reduction. The screen is refreshed only after a save; a
// cancel leaves it as it is. The data pointer must be set before the buttons are used, since it is
// dereferenced here.
void TypeReductionButtons::newStatusReduction() const {
    TfrmReduction dialog(*data, typeId, std::nullopt, parent);
    if (runTypeDialog(dialog) == QDialog::Accepted) guarded([&] { refresh(); }, kMsgReadFailed, lcTypeForms());
}

// Does nothing without a selected row. The dialog takes its values from the row while it is being
// built, so the refresh afterwards may replace the vector.
void TypeReductionButtons::editStatusReduction(const QTableWidget* grid, const std::vector<StatusReduction>& rows) const {
    const StatusReduction* row = selectedRow(grid, rows);
    if (!row) return;
    TfrmReduction dialog(*data, typeId, *row, parent);
    if (runTypeDialog(dialog) == QDialog::Accepted) guarded([&] { refresh(); }, kMsgReadFailed, lcTypeForms());
}

void TypeReductionButtons::deleteStatusReduction(const QTableWidget* grid, const std::vector<StatusReduction>& rows) const {
    const StatusReduction* row = selectedRow(grid, rows);
    if (!row) return;
    // The key is copied out of the row first, because refresh may refill the vector the pointer
    // leads into.
    const int status = row->Status;
    guarded([&] {
        // The vd:: is needed: inside this method the plain name finds the member of the same name,
        // which takes other arguments. A failed delete skips the refresh.
        vd::deleteStatusReduction(*data, typeId, status);
        refresh();
    }, kMsgSaveFailed, lcTypeForms());
}

void TypeReductionButtons::newMonthReduction() const {
    TfrmEdMonthRed dialog(*data, typeId, std::nullopt, parent);
    if (runTypeDialog(dialog) == QDialog::Accepted) guarded([&] { refresh(); }, kMsgReadFailed, lcTypeForms());
}

// Same course as for a status reduction: the selected row goes to the dialog, which locks its
// month, and a save is followed by a refresh.
void TypeReductionButtons::editMonthReduction(const QTableWidget* grid, const std::vector<MonthReduction>& rows) const {
    const MonthReduction* row = selectedRow(grid, rows);
    if (!row) return;
    TfrmEdMonthRed dialog(*data, typeId, *row, parent);
    if (runTypeDialog(dialog) == QDialog::Accepted) guarded([&] { refresh(); }, kMsgReadFailed, lcTypeForms());
}

void TypeReductionButtons::deleteMonthReduction(const QTableWidget* grid, const std::vector<MonthReduction>& rows) const {
    const MonthReduction* row = selectedRow(grid, rows);
    // The row is tested first, so the question is not asked when nothing is selected.
    if (!row || ConfirmDeleteMessage(109) != mrYes) return;
    const int month = row->Month;
    guarded([&] {
        // As with the status reductions, vd:: reaches the free function behind the member's name,
        // and the month was copied before refresh can replace the rows.
        vd::deleteMonthReduction(*data, typeId, month);
        refresh();
    }, kMsgSaveFailed, lcTypeForms());
}

}  // namespace vd
