/*
 * Puts a stored floor plan on a canvas, for the editor and the floor view alike, and holds the
 * dialogs for the list of floors, for one floor's name and point of sale, and for picking a
 * shape's table. The list reads its rows again after each change and keeps the floor id in the
 * row's item, from which every action starts. The floor dialog works on a copy and hands the saved
 * id back through savedId; the table dialog writes nothing and only reports the choice.
 */
#include "pos/ui/floors_forms.h"

#include "core/ui/form_fonts.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "pos/points_of_sale.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

// Replaces all that the canvas held. Objects are added in plan order, one per shape, and the floor
// view's painting depends on this to find a shape by its object's index.
void ShowPlanOnCanvas(TrstActivePanel& panel, const FloorPlan& plan) {
    DesignCanvas& c = panel.canvas();
    c.clearObjects();
    panel.setColor(colorFromWindows(plan.floor.color));
    for (const PlanShape& s : plan.shapes) {
        TrstPanelObject* o = c.object(c.addObject());
        o->ObjType = std::uint8_t(s.type);
        o->setBounds({s.x1, s.y1, s.x2, s.y2});
        // Carries the table id, or a value not above 0 for a shape without a table; clicks and the
        // editor's shapes() read it back from here.
        o->Key = s.tableId;
        o->Color = colorFromWindows(s.color);
        o->Text = s.text;
    }
    // The stored size after the shapes, which raise it to hold them all.
    c.setScreenWidth(plan.floor.width);
    c.setScreenHeight(plan.floor.height);
}


namespace {

// A number of 0 means there is no such text. If a change carries both a message and a caption,
// both are shown, one after the other.
void showRefusal(const FloorChange& change) {
    if (change.message != 0) ShowInfoMessage(change.message);
    if (change.caption != 0) {
        MessageBoxPlan plan;
        plan.show = true;
        plan.kind = MessageBoxKind::Information;
        plan.text = GetCaption(change.caption);
        ShowMessagePlan(plan);
    }
}

}  // namespace

// Serves new and stored floors alike: the given floor is copied into floor_, and the fields only
// preset its name and point of sale.
TfrmEdLocations::TfrmEdLocations(TData& data, const Floor& floor, QWidget* parent) : QDialog(parent), data_(data), floor_(floor) {
    setObjectName(QStringLiteral("frmEdLocations"));
    setWindowTitle(GetCaption(kCapFloorName));
    auto* grid = new QGridLayout(this);
    edName = new QLineEdit(floor.name, this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    cbPos = new QComboBox(this);
    cbPos->setObjectName(QStringLiteral("cbPos"));
    std::vector<PointOfSale> points;
    guarded([&] { points = ReadPointsOfSale(data_); }, kMsgReadFailed, lcPos());
    // By name without regard to case, then by number, so equal names keep a fixed order: "Bar" 5,
    // "bar" 2 and "Attic" 9 are listed as 9, 2, 5.
    std::sort(points.begin(), points.end(), [](const PointOfSale& a, const PointOfSale& b) {
        const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Pos < b.Pos;
    });
    for (const PointOfSale& p : points) cbPos->addItem(p.Name, p.Pos);
    // A floor of a point of sale that is gone keeps its number until another is chosen.
    if (cbPos->findData(floor.pos) < 0) cbPos->addItem(QString::number(floor.pos), floor.pos);
    cbPos->setCurrentIndex(cbPos->findData(floor.pos));
    sbSave = new QPushButton(GetCaption(29), this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    sbSave->setDefault(true);
    sbClose = new QPushButton(GetCaption(31), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    grid->addWidget(new QLabel(GetCaption(kCapFloorName), this), 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(new QLabel(GetCaption(kCapFloorPos), this), 1, 0);
    grid->addWidget(cbPos, 1, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(sbSave);
    keys->addWidget(sbClose);
    grid->addLayout(keys, 2, 0, 1, 2);
    connect(sbSave, &QPushButton::clicked, this, &TfrmEdLocations::sbSaveClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// Starts from the copy, so the id, size and colour the dialog does not show go back to SaveFloor
// unchanged.
Floor TfrmEdLocations::edited() const {
    Floor f = floor_;
    f.name = edName->text();
    f.pos = cbPos->currentData().toInt();
    return f;
}

// Closes the dialog only when the floor was saved or is gone. An error or a refusal keeps it open
// with the input intact; a refusal by message also puts the cursor back in the name field.
void TfrmEdLocations::sbSaveClick() {
    FloorChange change;
    if (!guarded([&] { change = SaveFloor(data_, edited()); }, kMsgSaveFailed, lcPos())) return;
    if (!change.ok()) {
        showRefusal(change);
        if (change.message != 0) edName->setFocus();
        // What remains below is a change that is not ok yet carries no text, and only that case
        // closes the dialog as cancelled.
        if (change.message != 0 || change.caption != 0) return;
        reject();  // the floor was deleted meanwhile
        return;
    }
    savedId_ = change.floorId;
    accept();
}

// pos goes only into floors made with the New key; the list itself is read with 0 in its place.
TfrmLocations::TfrmLocations(TData& data, int pos, QWidget* parent) : QDialog(parent), data_(data), pos_(pos) {
    setObjectName(QStringLiteral("frmLocations"));
    setWindowTitle(GetCaption(kCapLocations));
    auto* v = new QVBoxLayout(this);
    grid = new QTableWidget(0, 1, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({GetCaption(kCapFloorName)});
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
    sbClose = new QPushButton(GetCaption(92), this);
    // Must stand in the same order as the buttons in the loop below, which takes the names by
    // position.
    const char* names[] = {"sbNew", "sbEdit", "sbDelete", "sbClose"};
    int i = 0;
    for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbClose}) {
        b->setObjectName(QString::fromLatin1(names[i++]));
        keys->addWidget(b);
    }
    v->addLayout(keys);
    connect(sbNew, &QPushButton::clicked, this, &TfrmLocations::newClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmLocations::editClick);
    // The row and column of the signal are dropped; editClick works on the current row, which the
    // double click has just set.
    connect(grid, &QTableWidget::cellDoubleClicked, this, &TfrmLocations::editClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfrmLocations::deleteClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
    resize(360, 380);
    ApplyLanguageCharset(this);
}

void TfrmLocations::refresh() {
    // Taken before the rows are removed, since that loses the current row. On the first call the
    // grid is empty, this is 0, and select falls back to the first row.
    const int keep = currentId();
    std::vector<Floor> floors;
    guarded([&] { floors = ReadFloors(data_, 0); }, kMsgReadFailed, lcPos());
    grid->setRowCount(0);
    for (const Floor& f : floors) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* name = new QTableWidgetItem(f.name);
        // The id travels with the item, so currentId and select do not depend on row numbers.
        name->setData(Qt::UserRole, f.id);
        grid->setItem(r, 0, name);
    }
    select(keep);
}

// With floors 4, 7 and 9, select(7) goes to the second row. An id no longer listed, say 8, goes to
// the first row, which is also where the list lands after a delete.
void TfrmLocations::select(int floorId) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->data(Qt::UserRole).toInt() == floorId) {
            grid->setCurrentCell(r, 0);
            return;
        }
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

// Gives 0 when no row is current, which editClick and deleteClick take as nothing to do.
int TfrmLocations::currentId() const {
    const int r = grid ? grid->currentRow() : -1;
    return r >= 0 && grid->item(r, 0) ? grid->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

void TfrmLocations::newClick() {
    Floor f;
    f.pos = pos_;
    TfrmEdLocations form(data_, f, this);
    if (form.exec() != QDialog::Accepted) return;
    // The new floor has a row only after the refresh, so it can be selected only then.
    refresh();
    select(form.savedId());
}

void TfrmLocations::editClick() {
    const int id = currentId();
    if (id <= 0) return;
    std::optional<Floor> f;
    // Read afresh, so the dialog starts from the stored values and not from a list that may be
    // old. If the floor is gone, the list is merely reloaded.
    guarded([&] { f = ReadFloor(data_, id); }, kMsgReadFailed, lcPos());
    if (!f) {
        refresh();
        return;
    }
    TfrmEdLocations form(data_, *f, this);
    form.exec();
    // Also after Cancel, because the dialog closes that way too when it finds the floor deleted.
    refresh();
}

void TfrmLocations::deleteClick() {
    const int id = currentId();
    if (id <= 0 || ConfirmDeleteMessage(kMsgDeleteLocation) != 6) return;
    guarded([&] { DeleteFloor(data_, id); }, kMsgSaveFailed, lcPos());
    refresh();
}

// Takes data only to fill the box and keeps no reference to it; binding the chosen table is left
// to the caller.
TfrmAssigntable::TfrmAssigntable(QWidget* owner, TData& data, int pos, int tableId) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAssigntable"));
    setWindowTitle(GetCaption(kCapAssignTable));
    auto* v = new QVBoxLayout(this);
    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    std::vector<TableListEntry> tables;
    guarded([&] { tables = ReadTableList(data, pos); }, kMsgReadFailed, lcPos());
    for (const TableListEntry& e : tables) {
        if (e.table.guest) continue;  // a guest table lives only as long as its lines
        // Trimmed for tables without a name: number 7 with the name "Window" reads "7 Window",
        // without a name just "7".
        cbTable->addItem((QString::number(e.table.number) + QLatin1Char(' ') + e.table.name).trimmed(), e.table.id);
    }
    // A shape without a table starts with none chosen: OK alone binds nothing.
    cbTable->setCurrentIndex(tableId > 0 ? cbTable->findData(tableId) : -1);
    v->addWidget(cbTable);
    auto* keys = new QHBoxLayout;
    sbOk = new QPushButton(GetCaption(100), this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setDefault(true);
    sbCancel = new QPushButton(GetCaption(31), this);
    sbCancel->setObjectName(QStringLiteral("sbCancel"));
    keys->addStretch(1);
    keys->addWidget(sbOk);
    keys->addWidget(sbCancel);
    v->addLayout(keys);
    connect(sbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// 0 when nothing is chosen, as for a shape whose table is not in the list, where findData gives
// -1. assignClick in the editor then leaves the shape's binding as it is.
int TfrmAssigntable::tableId() const { return cbTable->currentIndex() >= 0 ? cbTable->currentData().toInt() : 0; }

}  // namespace vd
