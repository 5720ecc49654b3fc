/*
 * Provides the dialogs that keep the address lists and the product code lists, and the list of
 * products for the stock alarm. The list dialogs share one pattern: refresh reads rows into a
 * member vector and shows them in the same order in a model, so the selected line number is also
 * the index into the vector. New and edit open a small modal editor, and the list is read again
 * once that has saved. The editors hand the values they loaded to the save together with the typed
 * ones, so a change made meanwhile at another desk is reported and not silently overwritten.
 */
#include "pos/ui/catalogue_lists_forms.h"

#include "core/base/money.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "pos/pos_log.h"
#include "pos/product_picker.h"

#include <QComboBox>
#include <functional>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

// Sets up a read-only grid where one whole row is selected at a time. The view doesn't own the
// model; the dialogs here create the model with themselves as parent. Sorting is left off, and it
// must stay off while current() uses the line number as an index into the rows.
QTableView* listGrid(QWidget* owner, QStandardItemModel* model) {
    auto* grid = new QTableView(owner);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QToolButton* toolKey(QWidget* owner, const char* name, int hint, const QString& text) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(GetCaption(hint));
    return b;
}

QPushButton* key(QWidget* owner, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), owner);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A list screen's body: the grid over `model`, then the new, edit and delete keys and, on the
// right, the dialog's own `closing` keys, in that tab order.
struct ListScreen {
    // These are plain pointers to widgets that the dialog owns as their Qt parent, so the struct
    // can be copied and dropped without deleting anything.
    QTableView* grid = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbDelete = nullptr;
};
struct ListActions {
    std::function<void()> onNew, onEdit, onDelete;
};
// Installs the dialog's main layout, so call it once per dialog and don't give the dialog another
// layout. The `closing` buttons must exist before the call. The dialog connects those itself; the
// three list keys are connected here.
ListScreen buildListScreen(QDialog* owner, QStandardItemModel* model, std::initializer_list<QPushButton*> closing,
                           const ListActions& actions) {
    ListScreen s;
    s.grid = listGrid(owner, model);
    s.sbNew = toolKey(owner, "sbNew", 27, GetCaption(27));
    s.sbEdit = toolKey(owner, "sbEdit", 26, GetCaption(26));
    s.sbDelete = toolKey(owner, "sbDelete", 34, GetCaption(34));
    auto* keys = new QHBoxLayout;
    keys->addWidget(s.sbNew);
    keys->addWidget(s.sbEdit);
    keys->addWidget(s.sbDelete);
    keys->addStretch(1);
    for (QPushButton* b : closing) keys->addWidget(b);
    auto* all = new QVBoxLayout(owner);
    all->addWidget(s.grid, 1);
    all->addLayout(keys);
    // Tab order is set pair by pair, so `previous` has to carry on from one loop into the next.
    // With closing keys bbSelect and bbClose the chain is grid, new, edit, delete, bbSelect,
    // bbClose.
    QWidget* previous = s.grid;
    for (QWidget* w : {static_cast<QWidget*>(s.sbNew), static_cast<QWidget*>(s.sbEdit), static_cast<QWidget*>(s.sbDelete)}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (QPushButton* b : closing) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    // The functions are copied into the connections, so `actions` may be a temporary. `owner` as
    // context ends the connections when the dialog is destroyed.
    QObject::connect(s.sbNew, &QToolButton::clicked, owner, actions.onNew);
    QObject::connect(s.sbEdit, &QToolButton::clicked, owner, actions.onEdit);
    QObject::connect(s.sbDelete, &QToolButton::clicked, owner, actions.onDelete);
    return s;
}

// Shows `rows` in the list's model, one line of cellsOf(row) each, and selects the row whose
// idOf is `keepId` (else the first).
template <class Row, class Id, class Cells>
void showListRows(QStandardItemModel* model, QTableView* grid, const std::vector<Row>& rows, int keepId, Id idOf, Cells cellsOf) {
    // Setting the row count to 0 drops the lines but keeps the column headings, which clear()
    // would remove as well.
    model->setRowCount(0);
    int keep = rows.empty() ? -1 : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        QList<QStandardItem*> cells;
        for (const QString& text : cellsOf(rows[i])) cells << new QStandardItem(text);
        model->appendRow(cells);
        if (idOf(rows[i]) == keepId) keep = int(i);
    }
    if (keep >= 0) grid->selectRow(keep);
}

// Gives -1 when nothing is selected. A view without a model has no selection model, hence the test
// before it is used.
int selectedRow(const QTableView* grid) {
    const QModelIndexList rows = grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Names the columns that clashed, joined with commas, for example "Zip, City". The message text
// must contain a %1 for arg to fill, so the plan is changed before it is shown.
void tellChangedElsewhere(const std::vector<ColumnConflict>& conflicts) {
    QStringList fields;
    for (const ColumnConflict& c : conflicts) fields << c.column;
    MessageBoxPlan plan = planInfoMessage(kMsgListRowChangedElsewhere);
    plan.text = plan.text.arg(fields.join(QStringLiteral(", ")));
    ShowMessagePlan(plan);
}

QString optionalNumber(const std::optional<double>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Vendors and dealers

TfrmEdVendor::TfrmEdVendor(TData& data, AddressList list, const QVariantMap& loaded, QWidget* owner)
    : QDialog(owner), data_(data), list_(list), loaded_(loaded) {
    // The same editor serves both address lists: the caption of the first field and the e-mail
    // column depend on `list`. A new address comes in as an empty map, which leaves the fields
    // blank.
    setObjectName(QStringLiteral("frmEdVendor"));
    setWindowTitle(GetCaption(26));
    auto* form = new QFormLayout;
    // Creates one line of the form from a column of the loaded row. The form shows the lines in
    // the order of the calls, so the country box is added between city and phone.
    auto field = [&](const char* name, int caption, const QString& column, int maxLength) {
        auto* ed = new QLineEdit(valueOf(loaded_, column).toString(), this);
        ed->setObjectName(QLatin1String(name));
        ed->setMaxLength(maxLength);
        form->addRow(GetCaption(caption), ed);
        return ed;
    };
    edVendor = field("edVendor", list == AddressList::Vendors ? 151 : 885, QStringLiteral("Vendor"), 32);
    edAddress = field("edAddress", 48, QStringLiteral("Address"), 64);
    edZip = field("edZip", 49, QStringLiteral("Zip"), 9);
    edCity = field("edCity", 50, QStringLiteral("City"), 32);
    cbCountry = new QComboBox(this);
    cbCountry->setObjectName(QStringLiteral("cbCountry"));
    // The first entry is blank and carries a null value, so "no country" can be chosen and is
    // saved as null.
    cbCountry->addItem(QString(), QVariant());
    guarded([&] {
        for (const auto& [id, name] : CountryChoices(data_, currentLanguage())) cbCountry->addItem(name, id);
    }, kMsgReadFailed, lcPos());
    const QVariant country = valueOf(loaded_, QStringLiteral("CountryInt"));
    // Null is tested first because toInt would turn it into 0 and look that up as an id. findData
    // gives -1 for an id that isn't in the box, and std::max turns that into 0, the blank entry.
    cbCountry->setCurrentIndex(country.isNull() ? 0 : std::max(0, cbCountry->findData(country.toInt())));
    form->addRow(GetCaption(192), cbCountry);
    edPhone = field("edPhone", 51, QStringLiteral("Phone"), 32);
    edFax = field("edFax", 52, QStringLiteral("Fax"), 32);
    edEmail = field("edEmail", 1885, AddressEmailColumn(list), 32);

    bbSave = key(this, "bbSave", 29);
    bbClose = key(this, "bbClose", 31);
    bbSave->setDefault(true);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(bbSave);
    keys->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(keys);
    QWidget* order[] = {edVendor, edAddress, edZip, edCity, cbCountry, edPhone, edFax, edEmail, bbSave, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    edVendor->setFocus();
}

// Starts from a copy of the loaded row, so columns without a field here, and whatever identifies
// the row, are passed on unchanged. Text is trimmed and an empty field becomes null, not an empty
// string.
QVariantMap TfrmEdVendor::edited() const {
    QVariantMap row = loaded_;
    auto text = [](const QLineEdit* ed) { return ed->text().trimmed().isEmpty() ? QVariant() : QVariant(ed->text().trimmed()); };
    setValueOf(row, QStringLiteral("Vendor"), text(edVendor));
    setValueOf(row, QStringLiteral("Address"), text(edAddress));
    setValueOf(row, QStringLiteral("Zip"), text(edZip));
    setValueOf(row, QStringLiteral("City"), text(edCity));
    setValueOf(row, QStringLiteral("CountryInt"), cbCountry->currentData());
    setValueOf(row, QStringLiteral("Phone"), text(edPhone));
    setValueOf(row, QStringLiteral("Fax"), text(edFax));
    setValueOf(row, AddressEmailColumn(list_), text(edEmail));
    return row;
}

void TfrmEdVendor::bbSaveClick() {
    AddressSave saved;
    // The save gets the row as it was loaded and the row as it is now typed; comparing the loaded
    // one with what is stored is how a change from elsewhere can be noticed. If the save fails,
    // the dialog stays open with the input.
    if (!guarded([&] { saved = SaveAddressRow(data_, list_, loaded_, edited()); }, kMsgSaveFailed, lcPos())) return;
    if (!saved.conflicts.empty()) {
        tellChangedElsewhere(saved.conflicts);
        loaded_ = saved.stored;  // what the other desk stored is seen now: saving again writes what is typed
        return;
    }
    // Set before accept() because the caller reads savedId() as soon as exec returns, to select
    // the new row.
    savedId_ = saved.id;
    accept();
}

TfrmVendors::TfrmVendors(TData& data, AddressList list, QWidget* owner) : QDialog(owner), data_(data), list_(list) {
    setObjectName(QStringLiteral("frmVendors"));
    setWindowTitle(GetCaption(160));
    model_ = new QStandardItemModel(this);
    // The eight headings must stay in the order in which refresh builds its cells; the two are
    // matched by position alone.
    model_->setHorizontalHeaderLabels({GetCaption(list == AddressList::Vendors ? 151 : 885), GetCaption(48), GetCaption(49),
                                       GetCaption(50), GetCaption(192), GetCaption(51), GetCaption(52), GetCaption(1885)});
    // The close key is made before the list screen because buildListScreen places it in the layout
    // and the tab order.
    bbClose = key(this, "bbClose", 92);
    const ListScreen screen =
        buildListScreen(this, model_, {bbClose}, {[this] { sbNewClick(); }, [this] { sbEditClick(); }, [this] { sbDeleteClick(); }});
    DBGrid1 = screen.grid;
    sbNew = screen.sbNew;
    sbEdit = screen.sbEdit;
    sbDelete = screen.sbDelete;
    // A row activated in the grid, for example by a double click, opens it for editing. In the
    // code lists the same gesture chooses the row instead.
    connect(DBGrid1, &QTableView::activated, this, [this] { sbEditClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);
    ApplyLanguageCharset(this);
    refresh();
}

void TfrmVendors::refresh(int keepId) {
    // Cleared before the read, so a failed read shows an empty list and not old rows that may no
    // longer be stored. Model and vector are then rebuilt together, which keeps their line numbers
    // equal.
    rows_.clear();
    guarded([&] { rows_ = ReadAddressList(data_, list_); }, kMsgReadFailed, lcPos());
    showListRows(model_, DBGrid1, rows_, keepId, [](const AddressListRow& r) { return r.id(); }, [this](const AddressListRow& r) {
        QStringList cells;
        for (const char* c : {"Vendor", "Address", "Zip", "City"}) cells << valueOf(r.row, QLatin1String(c)).toString();
        cells << r.countryName;
        // The e-mail column has a different name for each address list, so it is asked for instead
        // of written out. The country cell before these shows the name from the list row, not the
        // stored number.
        for (const QString& c : {QStringLiteral("Phone"), QStringLiteral("Fax"), AddressEmailColumn(list_)}) cells << valueOf(r.row, c).toString();
        return cells;
    });
}

// The pointer leads into rows_ and is invalid after the next refresh, so callers copy the id they
// need first. Null means no row is selected.
const AddressListRow* TfrmVendors::current() const {
    const int r = selectedRow(DBGrid1);
    return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr;
}

void TfrmVendors::sbNewClick() {
    TfrmEdVendor editor(data_, list_, {}, this);
    // The new row gets its id from the save, and refresh uses it to put the selection on that row.
    // A cancelled editor leaves the list and its selection as they are.
    if (editor.exec() == QDialog::Accepted) refresh(editor.savedId());
}

void TfrmVendors::sbEditClick() {
    const AddressListRow* r = current();
    if (!r) return;
    TfrmEdVendor editor(data_, list_, r->row, this);
    // The id is copied out before refresh, which empties rows_ and would leave `r` pointing at
    // nothing valid.
    const int id = r->id();
    if (editor.exec() == QDialog::Accepted) refresh(id);
}

void TfrmVendors::sbDeleteClick() {
    const AddressListRow* r = current();
    if (!r || ConfirmDeleteMessage(kMsgConfirmDeleteRow) != 6) return;
    // A delete can be refused without failing: DeleteAddressRow then returns the number of the
    // message to show, and 0 means it went through.
    int refusal = 0;
    const int id = r->id();
    if (!guarded([&] { refusal = DeleteAddressRow(data_, list_, id); }, kMsgSaveFailed, lcPos())) return;
    if (refusal != 0) ShowInfoMessage(refusal);
    // Runs after a refusal as well. A refused row is still there and stays selected; after a
    // delete the id is no longer found, so the first row is selected.
    refresh(id);
}

// ----------------------------------------------------------------------------------------------
// Code lists

TfrmProdComboName::TfrmProdComboName(TData& data, ProductCodeList list, const QString& caption, int id,
                                     const QString& loadedName, QWidget* owner)
    : QDialog(owner), data_(data), list_(list), id_(id), loadedName_(loadedName) {
    // An id of 0 or less makes a new entry, anything else renames that one. `caption` is the name
    // of the code list and serves both as window title and as field label.
    setObjectName(QStringLiteral("frmProdComboName"));
    setWindowTitle(caption);
    edName = new QLineEdit(loadedName, this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(40);
    bbSave = key(this, "bbSave", 29);
    bbClose = key(this, "bbClose", 92);
    bbSave->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(caption, edName);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(bbSave);
    keys->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(keys);
    setTabOrder(edName, bbSave);
    setTabOrder(bbSave, bbClose);
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    edName->setFocus();
}

void TfrmProdComboName::bbSaveClick() {
    // Starts as true because a new entry can't clash with another desk; only the rename can set it
    // to false.
    bool renamed = true;
    const bool ok = guarded([&] {
        if (id_ <= 0) {
            savedId_ = InsertCodeListRow(data_, list_, edName->text());
        } else {
            // The rename is given the name seen when the dialog opened as well as the new one, and
            // answers false when it didn't take place. The return below leaves the lambda, not the
            // method.
            renamed = RenameCodeListRow(data_, list_, id_, loadedName_, edName->text());
            if (renamed) {
                savedId_ = id_;
                return;
            }
            // Another desk renamed (or removed) it: its name is seen now.
            for (const CodeListRow& r : ReadCodeList(data_, list_))
                if (r.id == id_) loadedName_ = r.name;
        }
    }, kMsgSaveFailed, lcPos());
    if (!ok) return;
    if (!renamed) {
        // Builds the one-column conflict by hand, so that a clash over a name gives the same
        // message as one in an address. The dialog stays open with the typed name.
        ColumnConflict c;
        c.column = QStringLiteral("Name");
        tellChangedElsewhere({c});
        return;
    }
    accept();
}

TFrmProdCombos::TFrmProdCombos(TData& data, ProductCodeList list, const QString& caption, QWidget* owner)
    : QDialog(owner), data_(data), list_(list), caption_(caption) {
    setObjectName(QStringLiteral("FrmProdCombos"));
    setWindowTitle(caption);
    // The list has one column, headed by the same caption as the window. The caption is kept in a
    // member as well, since the name editor needs it later.
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({caption});
    bbSelect = key(this, "bbSelect", 176);
    bbClose = key(this, "bbClose", 92);
    bbSelect->setDefault(true);
    const ListScreen screen = buildListScreen(this, model_, {bbSelect, bbClose},
                                              {[this] { sbNewClick(); }, [this] { sbEditClick(); }, [this] { sbDeleteClick(); }});
    DBGrid1 = screen.grid;
    sbNew = screen.sbNew;
    sbEdit = screen.sbEdit;
    sbDelete = screen.sbDelete;
    connect(bbSelect, &QPushButton::clicked, this, [this] { bbSelectClick(); });
    // Activating a row does what the select key does, so a double click picks the code and closes
    // the dialog.
    connect(DBGrid1, &QTableView::activated, this, [this] { bbSelectClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 400);
    ApplyLanguageCharset(this);
    refresh();
}

void TFrmProdCombos::refresh(int keepId) {
    rows_.clear();
    guarded([&] { rows_ = ReadCodeList(data_, list_); }, kMsgReadFailed, lcPos());
    showListRows(model_, DBGrid1, rows_, keepId, [](const CodeListRow& r) { return r.id; },
                 [](const CodeListRow& r) { return QStringList{r.name}; });
}

const CodeListRow* TFrmProdCombos::current() const {
    const int r = selectedRow(DBGrid1);
    return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr;
}

// Gives the id only after the dialog was accepted. Closing it returns nullopt, even if entries
// were added or renamed meanwhile; those changes are already stored.
std::optional<int> TFrmProdCombos::chosenId() const { return result() == QDialog::Accepted ? chosen_ : std::nullopt; }

void TFrmProdCombos::sbNewClick() {
    TfrmProdComboName editor(data_, list_, caption_, 0, QString(), this);
    if (editor.exec() == QDialog::Accepted) refresh(editor.savedId());
}

void TFrmProdCombos::sbEditClick() {
    const CodeListRow* r = current();
    if (!r) return;
    // Both the id and the name are taken from the row before the list can be reloaded, as the row
    // itself doesn't survive refresh.
    const int id = r->id;
    TfrmProdComboName editor(data_, list_, caption_, id, r->name, this);
    if (editor.exec() == QDialog::Accepted) refresh(id);
}

void TFrmProdCombos::sbDeleteClick() {
    const CodeListRow* r = current();
    if (!r) return;
    const int id = r->id;
    int refusal = 0;
    if (!guarded([&] { refusal = DeleteCodeListRow(data_, list_, id); }, kMsgSaveFailed, lcPos())) return;
    // A number other than 0 is the message that says why the entry was kept. The list is read
    // again in both cases.
    if (refusal != 0) ShowInfoMessage(refusal);
    refresh(id);
}

void TFrmProdCombos::bbSelectClick() {
    const CodeListRow* r = current();
    // With nothing selected the dialog stays open, so an accepted dialog has a chosen id.
    if (!r) return;
    chosen_ = r->id;
    accept();
}

// ----------------------------------------------------------------------------------------------
// Stock alarm

TfrmStockSet::TfrmStockSet(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmStockSet"));
    setWindowTitle(GetCaption(157));
    rbAll = new QRadioButton(GetCaption(158), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbOne = new QRadioButton(GetCaption(159), this);
    rbOne->setObjectName(QStringLiteral("rbOne"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    PickerFilterLists lists;
    guarded([&] { lists = LoadPickerFilterLists(data_); }, kMsgReadFailed, lcPos());
    for (const PickerChoice& t : lists.types) cbType->addItem(t.name, t.id);
    // Adding items to an empty combo box selects the first one, so the selection is taken away
    // again. The screen starts with all types, where no single type should appear chosen.
    cbType->setCurrentIndex(-1);
    auto* lbType = new QLabel(GetCaption(146), this);
    lbType->setBuddy(cbType);
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({GetCaption(1093), GetCaption(217), GetCaption(150), GetCaption(147), GetCaption(151),
                                       GetCaption(149), GetCaption(148), GetCaption(118)});
    DBGrid1 = listGrid(this, model_);
    bbClose = key(this, "bbClose", 92);
    auto* choice = new QHBoxLayout;
    choice->addWidget(rbAll);
    choice->addWidget(rbOne);
    choice->addWidget(lbType);
    choice->addWidget(cbType, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(choice);
    all->addWidget(DBGrid1, 1);
    all->addLayout(keys);
    setTabOrder(rbAll, rbOne);
    setTabOrder(rbOne, cbType);
    setTabOrder(cbType, DBGrid1);
    setTabOrder(DBGrid1, bbClose);
    // Set before the connections are made, so this doesn't start a refresh; the one at the end of
    // the constructor loads the list.
    rbAll->setChecked(true);
    cbType->setEnabled(false);
    // Switching between the two buttons fires toggled on both, once with true and once with false.
    // Skipping the false call gives one refresh per switch.
    connect(rbAll, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        cbType->setCurrentIndex(-1);
        cbType->setEnabled(false);
        refresh();
    });
    connect(rbOne, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        cbType->setEnabled(true);
        cbType->setCurrentIndex(cbType->findData(1));  // one type starts on type 1, when there is one
        refresh();
    });
    // `activated` reports choices made by the user and not setCurrentIndex from code. That is why
    // the two handlers above call refresh themselves, and why they don't cause a second one.
    connect(cbType, &QComboBox::activated, this, [this] { refresh(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 440);
    ApplyLanguageCharset(this);
    refresh();
}

// Shows the alarm for all types or for the chosen one. With one type wanted but none chosen, for
// example when there is no type 1 to start on, nothing is read and the list is empty.
void TfrmStockSet::refresh() {
    rows_.clear();
    if (rbAll->isChecked()) {
        guarded([&] { rows_ = ReadStockAlarm(data_); }, kMsgReadFailed, lcPos());
    } else if (cbType->currentIndex() >= 0) {
        const int type = cbType->currentData().toInt();
        guarded([&] { rows_ = ReadStockAlarm(data_, type); }, kMsgReadFailed, lcPos());
    }
    // No selection is carried over: keepId is 0, so the first row is selected unless a product has
    // that id.
    showListRows(model_, DBGrid1, rows_, 0, [](const StockAlarmRow& r) { return r.id; }, [](const StockAlarmRow& r) {
        return QStringList{r.code, r.name, QString::number(r.stock), QString::number(r.stockMin), r.supplierName,
                           r.pricePur ? FormatMoney(*r.pricePur) : QString(), optionalNumber(r.vatPur), optionalNumber(r.vat)};
    });
}

// The ids come in the order of the lines on screen, as both are made from rows_. After a failed
// read the result is empty.
std::vector<int> TfrmStockSet::listedIds() const {
    std::vector<int> out;
    for (const StockAlarmRow& r : rows_) out.push_back(r.id);
    return out;
}

}  // namespace vd
