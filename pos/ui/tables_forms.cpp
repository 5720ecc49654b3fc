/*
 * Builds two modal dialogs, a list of one point of sale's tables and an editor for a single table,
 * on top of the functions that read and write them. The list keeps nothing but an id in each row's
 * first cell: editing reads the table afresh by that id, hands a copy to the editor and reads the
 * list again once the editor is accepted. The editor saves by itself and stays open until the save
 * succeeds or the user closes it. Reads run inside guarded with their result ignored, so a failed
 * one leaves an empty list or empty choices.
 */
#include "pos/ui/tables_forms.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "pos/pos_log.h"
#include "pos/ui/floors_forms.h"
#include "pos/ui/pos_choice_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The kCap numbers are for GetCaption and the two kMsg numbers for ShowInfoMessage, so the groups
// are not interchangeable.
constexpr int kCapTablesTitle = 376;
constexpr int kCapTableEditor = 377;
constexpr int kCapNumber = 83;
constexpr int kCapTableName = 347;
constexpr int kCapLockFirst = 412;
constexpr int kCapTakeAway = 1165;
constexpr int kCapTakeAwayVat = 1166;
constexpr int kCapFloor = 722;
constexpr int kCapMinuteProduct = 1473;
constexpr int kCapLighting = 1561;
constexpr int kCapLayout = 657;
constexpr int kMsgNotInThisVersion = 501;
constexpr int kMsgNoPointOfSale = 35;

// Puts a blank entry with id 0 in front of the choices, so every box can say "none" and index 0 is
// that entry whatever was read.
void fillChoices(QComboBox* box, const std::vector<TableChoice>& choices, int current) {
    box->addItem(QString(), 0);
    for (const TableChoice& c : choices) box->addItem(c.text, c.id);
    // findData gives -1 for an id that is not listed, and max turns it into the blank entry. With
    // choices 4 and 9, a current 9 selects index 2 and a current 7 selects index 0.
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

}  // namespace

// Keeps a copy of the table in table_ for edited(). The widgets get their values before any change
// signal is connected, so loading a table does not count as an edit.
TfrmEdTable::TfrmEdTable(TData& data, const TableSettings& table, QWidget* parent) : QDialog(parent), data_(data), table_(table) {
    setObjectName(QStringLiteral("frmEdTable"));
    setWindowTitle(GetCaption(kCapTableEditor));
    auto* grid = new QGridLayout(this);
    edNumber = new QSpinBox(this);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    // The range has to come before the value: a spin box starts with 0 to 99, and table number 250
    // would be cut to 99.
    edNumber->setRange(0, 999999);
    edNumber->setValue(table.number);
    edName = new QLineEdit(table.name, this);
    edName->setObjectName(QStringLiteral("edName"));
    // The limit also applies to the text already in the box: a name of 45 characters shows its
    // first 40.
    edName->setMaxLength(40);
    cbLockFirst = new QCheckBox(GetCaption(kCapLockFirst), this);
    cbLockFirst->setObjectName(QStringLiteral("cbLockFirst"));
    cbLockFirst->setChecked(table.lockFirst);
    cbTakeAway = new QCheckBox(GetCaption(kCapTakeAway), this);
    cbTakeAway->setObjectName(QStringLiteral("cbTakeAway"));
    cbTakeAway->setChecked(table.takeAway);
    edTakeAwayVAT = new QDoubleSpinBox(this);
    edTakeAwayVAT->setObjectName(QStringLiteral("edTakeAwayVAT"));
    edTakeAwayVAT->setRange(0, 100);
    edTakeAwayVAT->setDecimals(2);
    edTakeAwayVAT->setValue(table.takeAwayVat);
    cbFloor = new QComboBox(this);
    cbFloor->setObjectName(QStringLiteral("cbFloor"));
    cbMinuteProduct = new QComboBox(this);
    cbMinuteProduct->setObjectName(QStringLiteral("cbMinuteProduct"));
    cbLighting = new QComboBox(this);
    cbLighting->setObjectName(QStringLiteral("cbLighting"));
    std::vector<TableChoice> floors, products, relays;
    // One guard covers the three reads in this order. If the second fails, the floors are still
    // offered and the other two boxes hold just their blank entry.
    guarded([&] {
        floors = ReadFloorChoices(data_, table.pos);
        products = ReadMinuteProductChoices(data_);
        relays = ReadLightRelayChoices(data_);
    }, kMsgReadFailed, lcPos());
    fillChoices(cbFloor, floors, table.floor);
    fillChoices(cbMinuteProduct, products, table.minuteProduct);
    fillChoices(cbLighting, relays, table.lighting);
    bbClearMinute = new QPushButton(QStringLiteral("x"), this);
    bbClearMinute->setObjectName(QStringLiteral("bbClearMinute"));
    bbClearLighting = new QPushButton(QStringLiteral("x"), this);
    bbClearLighting->setObjectName(QStringLiteral("bbClearLighting"));
    sbSave = new QPushButton(GetCaption(29), this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    sbSave->setEnabled(false);
    sbClose = new QPushButton(GetCaption(92), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    // Return saves; it must never clear a choice because a clear key happened to be first.
    for (QPushButton* clear : {bbClearMinute, bbClearLighting}) clear->setAutoDefault(false);
    // With the focus in a field, Return goes to this key; while it is still disabled, Return does
    // nothing.
    sbSave->setDefault(true);

    // The row steps on with the last widget of each line. Where a clear key follows the box, the
    // step therefore belongs to the key, or the key would land one line lower.
    int row = 0;
    grid->addWidget(new QLabel(GetCaption(kCapNumber), this), row, 0);
    grid->addWidget(edNumber, row++, 1);
    grid->addWidget(new QLabel(GetCaption(kCapTableName), this), row, 0);
    grid->addWidget(edName, row++, 1, 1, 2);
    grid->addWidget(cbLockFirst, row++, 1, 1, 2);
    grid->addWidget(cbTakeAway, row++, 1, 1, 2);
    grid->addWidget(new QLabel(GetCaption(kCapTakeAwayVat), this), row, 0);
    grid->addWidget(edTakeAwayVAT, row++, 1);
    grid->addWidget(new QLabel(GetCaption(kCapFloor), this), row, 0);
    grid->addWidget(cbFloor, row++, 1, 1, 2);
    grid->addWidget(new QLabel(GetCaption(kCapMinuteProduct), this), row, 0);
    grid->addWidget(cbMinuteProduct, row, 1);
    grid->addWidget(bbClearMinute, row++, 2);
    grid->addWidget(new QLabel(GetCaption(kCapLighting), this), row, 0);
    grid->addWidget(cbLighting, row, 1);
    grid->addWidget(bbClearLighting, row++, 2);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(sbSave);
    keys->addWidget(sbClose);
    grid->addLayout(keys, row, 0, 1, 3);

    // The first change enables Save for good, even if the old value is put back. textEdited fires
    // just for typing, while the other signals also fire when code changes the value.
    auto changed = [this] { sbSave->setEnabled(true); };
    connect(edNumber, qOverload<int>(&QSpinBox::valueChanged), this, changed);
    connect(edName, &QLineEdit::textEdited, this, changed);
    connect(cbLockFirst, &QCheckBox::toggled, this, changed);
    connect(cbTakeAway, &QCheckBox::toggled, this, changed);
    connect(edTakeAwayVAT, qOverload<double>(&QDoubleSpinBox::valueChanged), this, changed);
    for (QComboBox* box : {cbFloor, cbMinuteProduct, cbLighting}) connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    // Selecting the blank entry fires currentIndexChanged, which enables Save; if the box is blank
    // already, nothing fires and Save stays as it was.
    connect(bbClearMinute, &QPushButton::clicked, this, [this] { cbMinuteProduct->setCurrentIndex(0); });
    connect(bbClearLighting, &QPushButton::clicked, this, [this] { cbLighting->setCurrentIndex(0); });
    connect(sbSave, &QPushButton::clicked, this, &TfrmEdTable::sbSaveClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts from the copy taken at construction, so settings without a widget here, such as the point
// of sale, pass through unchanged. A blank choice gives 0, and a name of spaces becomes empty.
TableSettings TfrmEdTable::edited() const {
    TableSettings t = table_;
    t.number = edNumber->value();
    t.name = edName->text().trimmed();
    t.lockFirst = cbLockFirst->isChecked();
    t.takeAway = cbTakeAway->isChecked();
    t.takeAwayVat = edTakeAwayVAT->value();
    t.floor = cbFloor->currentData().toInt();
    t.minuteProduct = cbMinuteProduct->currentData().toInt();
    t.lighting = cbLighting->currentData().toInt();
    return t;
}

void TfrmEdTable::sbSaveClick() {
    int message = 0;
    int id = 0;
    // A save can end without success in two ways: guarded returns false, or the call sets a
    // message number that is shown below. Both leave the form open with the input intact.
    if (!guarded([&] { id = SaveTableSettings(data_, edited(), &message); }, kMsgSaveFailed, lcPos())) return;
    if (message != 0) {
        ShowInfoMessage(message);
        edName->setFocus();
        return;
    }
    // Set before accept, because newClick reads savedId() as soon as exec returns.
    savedId_ = id;
    accept();
}

TfrmTables::TfrmTables(TData& data, int pos, QWidget* parent) : QDialog(parent), data_(data), pos_(pos) {
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(GetCaption(kCapTablesTitle));
    auto* v = new QVBoxLayout(this);
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({GetCaption(kCapNumber), GetCaption(kCapTableName)});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grid, 1);
    auto* keys = new QHBoxLayout;
    sbNew = new QPushButton(GetCaption(27), this);
    sbEdit = new QPushButton(GetCaption(26), this);
    sbDelete = new QPushButton(GetCaption(34), this);
    sbLayout = new QPushButton(GetCaption(kCapLayout), this);
    sbLocation = new QPushButton(GetCaption(vd::kCapLocations), this);
    sbClose = new QPushButton(GetCaption(92), this);
    // Runs parallel to the key list in the loop below; both must keep the same order and length,
    // or keys get each other's object names.
    const char* names[] = {"sbNew", "sbEdit", "sbDelete", "sbLayout", "sbLocation", "sbClose"};
    int i = 0;
    for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbLayout, sbLocation, sbClose}) {
        b->setObjectName(QString::fromLatin1(names[i++]));
        keys->addWidget(b);
    }
    v->addLayout(keys);
    connect(sbNew, &QPushButton::clicked, this, &TfrmTables::newClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmTables::editClick);
    // The signal's row and column are dropped; editClick works on the current row, which the
    // double click has already selected.
    connect(grid, &QTableWidget::cellDoubleClicked, this, &TfrmTables::editClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfrmTables::deleteClick);
    connect(sbLayout, &QPushButton::clicked, this, &TfrmTables::layoutClick);
    connect(sbLocation, &QPushButton::clicked, this, &TfrmTables::locationClick);
    // Close accepts, since each action has already been written and there is nothing to discard.
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
    resize(480, 420);
}

// Rebuilds the rows from the database and keeps the cursor on the same table where it can.
void TfrmTables::refresh() {
    // Must be read before the rows are dropped, as the id lives in them.
    const int keep = currentId();
    std::vector<TableListEntry> tables;
    guarded([&] { tables = ReadTableList(data_, pos_); }, kMsgReadFailed, lcPos());
    grid->setRowCount(0);
    for (const TableListEntry& e : tables) {
        if (e.table.guest) continue;  // a guest table lives only as long as its lines
        // The row comes from the grid, not from the loop, because guest tables are skipped: a
        // normal, a guest and a normal table fill rows 0 and 1.
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* number = new QTableWidgetItem(QString::number(e.table.number));
        // The id is stored beside the shown number, which the user can change; lookups go by the
        // id.
        number->setData(Qt::UserRole, e.table.id);
        grid->setItem(r, 0, number);
        grid->setItem(r, 1, new QTableWidgetItem(e.table.name));
        if (e.table.id == keep) grid->setCurrentCell(r, 0);
    }
    // Applies when the kept table is gone or nothing was selected before, so the keys have a row
    // to act on unless the list is empty.
    if (grid->currentRow() < 0 && grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

// Gives 0 when there is no current row; editClick and deleteClick take that as nothing to do.
int TfrmTables::currentId() const {
    const int r = grid ? grid->currentRow() : -1;
    return r >= 0 && grid->item(r, 0) ? grid->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

void TfrmTables::newClick() {
    TableSettings t;
    t.pos = pos_;
    TfrmEdTable form(data_, t, this);
    if (form.exec() != QDialog::Accepted) return;
    refresh();
    // refresh has put the cursor back on the table selected before, so it is moved to the new one
    // here.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->data(Qt::UserRole).toInt() == form.savedId()) grid->setCurrentCell(r, 0);
}

void TfrmTables::editClick() {
    const int id = currentId();
    if (id <= 0) return;
    std::optional<RestaurantTable> t;
    guarded([&] { t = ReadTable(data_, id); }, kMsgReadFailed, lcPos());
    // Empty when the read failed or found no table with this id; no editor opens then.
    if (!t) return;
    TfrmEdTable form(data_, SettingsOf(*t), this);
    if (form.exec() == QDialog::Accepted) refresh();
}

void TfrmTables::deleteClick() {
    const int id = currentId();
    // The question is asked only when a table is selected, and any answer but 6 leaves it alone.
    if (id <= 0 || ConfirmDeleteMessage(kMsgDeleteTable) != 6) return;
    int message = 0;
    guarded([&] { message = DeleteTable(data_, id); }, kMsgSaveFailed, lcPos());
    if (message != 0) ShowInfoMessage(message);
    // Runs after a refusal or failure too, so the list shows what the database holds.
    refresh();
}

// Returns the one shared hook by reference: a module installs its screen by assigning to the
// result. It is created on the first call, so it can be set from start-up code.
std::function<void(TData& data, int pos, QWidget* owner)>& floorPlanEditorScreen() {
    static std::function<void(TData&, int, QWidget*)> screen;
    return screen;
}

void TfrmTables::layoutClick() {
    // A floor plan belongs to a point of sale.
    if (pos_ <= 0) {
        ShowInfoMessage(kMsgNoPointOfSale);
        return;
    }
    if (!floorPlanEditorScreen()) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    floorPlanEditorScreen()(data_, pos_, this);
    // The editor works on the same point of sale's tables, so the list is read again.
    refresh();
}

// No refresh is needed: the grid shows number and name, and TfrmEdTable reads the floors each time
// it is built.
void TfrmTables::locationClick() {
    TfrmLocations form(data_, pos_, this);
    form.exec();
}

void installTablesCommand(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    // The handler holds references, so the frame, the data and the settings must outlive it. The
    // point of sale is read at each call, so a later change of the setting takes effect without
    // installing the command again.
    context.commands.setHandler(QStringLiteral("msTables"), [&frame, &data, &settings] {
        if (!EnsureWorkstationPointOfSale(data, &frame)) return;
        TfrmTables form(data, settings.Pos, &frame);
        form.exec();
    });
}

}  // namespace vd
