/*
 * Lays out the dialog where the floors of a point of sale are drawn, and carries each plan between
 * the database and the design canvas. Choosing a point of sale refills the floor box through
 * fillFloors, which ends in showFloor and so puts the selected floor on the canvas. The shape,
 * colour and table keys then change only the canvas, and saveClick turns its objects back into
 * plan shapes and writes the plan as a whole. Adding or deleting a floor, by contrast, writes at
 * once and reloads the floor box. Loading a floor clears the canvas first, so edits not yet saved
 * go with it.
 */
#include "pos/ui/floor_plan_editor_form.h"

#include "core/ui/form_fonts.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "pos/points_of_sale.h"
#include "pos/pos_log.h"
#include "pos/ui/floors_forms.h"
#include "pos/ui/tables_forms.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

// The box is measured with the same font that draws, so the white ground fits the text: a text 60
// wide and 16 high at (20, 14) covers x 20 to 79 and y 14 to 29. The painter keeps the changed
// font and pen afterwards; a caller that draws on must set its own.
void PaintFloorText(QPainter& painter, QPoint at, const QString& text) {
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QRect box(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

namespace {

// For refusals that come as a caption number; those that come as a message number go through
// ShowInfoMessage instead.
void showCaptionBox(int caption) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = GetCaption(caption);
    ShowMessagePlan(plan);
}

}  // namespace

TfrmRestaurEdit::TfrmRestaurEdit(TData& data, int pos, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmRestaurEdit"));
    setWindowTitle(GetCaption(kCapFloorPlanEditor));
    // Cancel gives nothing, while OK on an empty field gives an empty string. addFloorClick gives
    // up on both.
    askFloorName = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, GetCaption(kCapFloorNameTitle), GetCaption(kCapFloorNamePrompt), QLineEdit::Normal, {}, &ok);
        if (!ok) return std::nullopt;
        return name;
    };
    // The colour dialog returns an invalid colour when it is cancelled, which becomes "nothing"
    // here so that callers leave the old colour alone.
    chooseColor = [this](const QColor& current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this);
        if (!c.isValid()) return std::nullopt;
        return c;
    };

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbPos = new QComboBox(this);
    cbPos->setObjectName(QStringLiteral("cbPos"));
    std::vector<PointOfSale> points;
    guarded([&] { points = ReadPointsOfSale(data_); }, kMsgReadFailed, lcPos());
    for (const PointOfSale& p : points) cbPos->addItem(p.Name.isEmpty() ? QString::number(p.Pos) : p.Name, p.Pos);
    // Covers a point of sale missing from the list and a failed read that left the list empty:
    // with 1 and 2 listed and pos 3, a third entry "3" is added. The findData(pos) at the end of
    // the constructor therefore always finds a row.
    if (cbPos->findData(pos) < 0) cbPos->addItem(QString::number(pos), pos);
    cbFloor = new QComboBox(this);
    cbFloor->setObjectName(QStringLiteral("cbFloor"));
    top->addWidget(new QLabel(QStringLiteral("POS"), this));
    top->addWidget(cbPos);
    top->addWidget(new QLabel(GetCaption(kCapFloorCombo), this));
    top->addWidget(cbFloor, 1);
    auto makeKey = [this](QHBoxLayout* row, const char* name, const QString& text) {
        QPushButton* b = namedButton(this, name, text);
        b->setToolTip(text);
        row->addWidget(b);
        return b;
    };
    sbAddFloor = makeKey(top, "sbAddFloor", GetCaption(kCapFloorAdd));
    sbDelFloor = makeKey(top, "sbDelFloor", GetCaption(kCapFloorDelete));
    v->addLayout(top);
    auto* shapesRow = new QHBoxLayout;
    sbRectangle = makeKey(shapesRow, "sbRectangle", GetCaption(kCapFloorRectangle));
    sbEllipse = makeKey(shapesRow, "sbEllipse", GetCaption(kCapFloorEllipse));
    sbColor = makeKey(shapesRow, "sbColor", GetCaption(kCapFloorShapeColor));
    sbBackground = makeKey(shapesRow, "sbBackground", GetCaption(kCapFloorBackground));
    sbAssign = makeKey(shapesRow, "sbAssign", GetCaption(kCapAssignTable));
    sbUnassign = makeKey(shapesRow, "sbUnassign", GetCaption(kCapUnassignTable));
    shapesRow->addStretch(1);
    v->addLayout(shapesRow);
    rst = new TrstActivePanel(this);
    rst->setObjectName(QStringLiteral("rst"));
    rst->canvas().setDesign(true);
    rst->canvas().setResizeScreen(true);
    // Adds only the label, set in from the shape's corner: a shape at (100, 50) gets its text at
    // (110, 54). The object is looked up at each paint, so a new table label needs no more than a
    // repaint.
    rst->setPaintObject([this](QPainter& painter, int index, const QRect& rect, const QColor&, std::uint8_t) {
        const TrstPanelObject* o = rst->canvas().object(index);
        if (o && !o->Text.isEmpty()) PaintFloorText(painter, rect.topLeft() + QPoint(10, 4), o->Text);
    });
    v->addWidget(rst, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    sbSave = makeKey(keys, "sbSave", GetCaption(29));
    sbCancel = makeKey(keys, "sbCancel", GetCaption(92));
    v->addLayout(keys);

    // QComboBox::activated fires only for a choice by the user, not for setCurrentIndex. Code that
    // selects a row itself must load the plan itself, as fillFloors and the end of this
    // constructor do.
    connect(cbPos, &QComboBox::activated, this, &TfrmRestaurEdit::choosePos);
    connect(cbFloor, &QComboBox::activated, this, &TfrmRestaurEdit::showFloor);
    connect(sbAddFloor, &QPushButton::clicked, this, &TfrmRestaurEdit::addFloorClick);
    connect(sbDelFloor, &QPushButton::clicked, this, &TfrmRestaurEdit::deleteFloorClick);
    connect(sbRectangle, &QPushButton::clicked, this, [this] {
        if (hasFloor()) rst->canvas().beginInsertObject(otRectangle);
    });
    connect(sbEllipse, &QPushButton::clicked, this, [this] {
        if (hasFloor()) rst->canvas().beginInsertObject(otEllipse);
    });
    connect(sbColor, &QPushButton::clicked, this, &TfrmRestaurEdit::shapeColorClick);
    connect(sbBackground, &QPushButton::clicked, this, &TfrmRestaurEdit::backgroundClick);
    connect(sbAssign, &QPushButton::clicked, this, &TfrmRestaurEdit::assignClick);
    connect(sbUnassign, &QPushButton::clicked, this, &TfrmRestaurEdit::unassignClick);
    connect(sbSave, &QPushButton::clicked, this, &TfrmRestaurEdit::saveClick);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);

    cbPos->setCurrentIndex(cbPos->findData(pos));
    choosePos();
    resize(760, 520);
    ApplyLanguageCharset(this);
}

int TfrmRestaurEdit::pos() const { return cbPos->currentData().toInt(); }
// 0 stands for no floor. hasFloor builds on this, so a floor is usable here only with an id above
// 0.
int TfrmRestaurEdit::floorId() const { return cbFloor->currentIndex() >= 0 ? cbFloor->currentData().toInt() : 0; }

// Reloads the floor box and selects the given floor, else the first one, else none. With floors 4
// and 7, select 7 takes the second row and select 9 falls back to floor 4. After a failed read the
// box is empty and showFloor blanks the canvas.
void TfrmRestaurEdit::fillFloors(int select) {
    std::vector<Floor> floors;
    guarded([&] { floors = ReadFloors(data_, pos()); }, kMsgReadFailed, lcPos());
    cbFloor->clear();
    for (const Floor& f : floors) cbFloor->addItem(f.name, f.id);
    const int at = cbFloor->findData(select);
    cbFloor->setCurrentIndex(at >= 0 ? at : (cbFloor->count() > 0 ? 0 : -1));
    showFloor();
}

// No floor has the id 0 here, so this selects the first floor of the newly chosen point of sale.
void TfrmRestaurEdit::choosePos() { fillFloors(0); }

void TfrmRestaurEdit::showFloor() {
    DesignCanvas& c = rst->canvas();
    // Cleared before the read, so that the shapes of the previous floor never stand under another
    // floor's name when the read fails.
    c.clearObjects();
    std::optional<FloorPlan> plan;
    if (hasFloor()) guarded([&] { plan = ReadFloorPlan(data_, floorId()); }, kMsgReadFailed, lcPos());
    if (!plan) {
        rst->setColor(colorFromWindows(kColorBtnFace));
        return;
    }
    ShowPlanOnCanvas(*rst, *plan);
    rst->viewport()->update();
}

// The counterpart of ShowPlanOnCanvas: reads the objects by index, so the plan keeps the canvas
// order, and turns colours back into their Windows form.
std::vector<PlanShape> TfrmRestaurEdit::shapes() const {
    std::vector<PlanShape> out;
    const DesignCanvas& c = rst->canvas();
    for (int i = 0; i < c.objectCount(); ++i) {
        const TrstPanelObject* o = c.object(i);
        PlanShape s;
        s.type = o->ObjType;
        s.x1 = o->X1;
        s.y1 = o->Y1;
        s.x2 = o->X2;
        s.y2 = o->Y2;
        // Every key that is not above 0 is stored as -1, the mark unassignClick sets: key 12 stays
        // 12, key 0 becomes -1.
        s.tableId = o->Key > 0 ? o->Key : -1;
        s.color = colorToWindows(o->Color);
        s.text = o->Text;
        out.push_back(s);
    }
    return out;
}

void TfrmRestaurEdit::addFloorClick() {
    if (pos() <= 0) return;
    // Counts the stored floors afresh instead of the rows of cbFloor, which may be older than a
    // floor added at another desk.
    std::vector<Floor> floors;
    if (!guarded([&] { floors = ReadFloors(data_, pos()); }, kMsgReadFailed, lcPos())) return;
    // Refused before the name is asked; AddFloor refuses again under its claim.
    if (int(floors.size()) >= kMaxFloorsPerPos) {
        showCaptionBox(kCapTooManyFloors);
        return;
    }
    const std::optional<QString> name = askFloorName ? askFloorName() : std::nullopt;
    // Trimming serves only this test. A name of blanks is dropped, but " Bar " goes to AddFloor as
    // it was typed.
    if (!name || name->trimmed().isEmpty()) return;
    FloorChange change;
    if (!guarded([&] { change = AddFloor(data_, pos(), *name); }, kMsgSaveFailed, lcPos())) return;
    if (change.caption != 0) showCaptionBox(change.caption);
    if (change.message != 0) ShowInfoMessage(change.message);
    if (change.ok()) fillFloors(change.floorId);
}

// The neighbour to show next is worked out before the delete, while the floor still stands in the
// list and in the box. The box is reloaded even when the delete failed, so it shows what is
// stored.
void TfrmRestaurEdit::deleteFloorClick() {
    if (!hasFloor() || ConfirmDeleteMessage(kMsgDeleteFloorPlan) != 6) return;
    std::vector<Floor> floors;
    guarded([&] { floors = ReadFloors(data_, pos()); }, kMsgReadFailed, lcPos());
    const int deleted = floorId();
    const int next = FloorAfterDelete(floors, deleted);
    guarded([&] { DeleteFloor(data_, deleted); }, kMsgSaveFailed, lcPos());
    fillFloors(next);
}

void TfrmRestaurEdit::shapeColorClick() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o || !chooseColor) return;
    if (const std::optional<QColor> c = chooseColor(o->Color)) {
        o->Color = *c;
        rst->viewport()->update();
    }
}

void TfrmRestaurEdit::backgroundClick() {
    if (!chooseColor) return;
    if (const std::optional<QColor> c = chooseColor(rst->color())) rst->setColor(*c);
}

// Binds the selected shape to the table picked in the dialog, which starts on the shape's present
// table. Cancel, or OK with no table chosen (id 0), leaves the shape as it was. The key is set
// before the label is read, so a failed read still binds the table but leaves the text empty.
void TfrmRestaurEdit::assignClick() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o) return;
    TfrmAssigntable dialog(this, data_, pos(), o->Key);
    if (dialog.exec() != QDialog::Accepted) return;
    const int id = dialog.tableId();
    if (id <= 0) return;
    o->Key = id;
    QString label;
    guarded([&] { label = ReadTableLabel(data_, id); }, kMsgReadFailed, lcPos());
    o->Text = label;
    rst->viewport()->update();
}

// Loosens the shape but keeps it on the plan with its place and colour. The texts must go too,
// since the paint callback draws whatever Text holds.
void TfrmRestaurEdit::unassignClick() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o) return;
    o->Key = -1;
    o->Text.clear();
    o->ExtraText.clear();
    rst->viewport()->update();
}

void TfrmRestaurEdit::saveClick() {
    if (!hasFloor()) return;
    const DesignCanvas& c = rst->canvas();
    bool stored = false;
    // A failed write returns with the canvas untouched, so the user can press Save again. After a
    // good save the dialog stays open for further work.
    if (!guarded([&] { stored = SaveFloorPlan(data_, floorId(), c.screenWidth(), c.screenHeight(), colorToWindows(rst->color()), shapes()); },
                 kMsgSaveFailed, lcPos()))
        return;
    // A floor another desk deleted meanwhile: the list shows what is left.
    if (!stored) fillFloors(0);
}

// Must have run before the Layout key is used. The form lives on the stack and exec blocks, so
// data and owner need to outlast only that call.
void installFloorPlanEditor() {
    floorPlanEditorScreen() = [](TData& data, int pos, QWidget* owner) {
        TfrmRestaurEdit form(data, pos, owner);
        form.exec();
    };
}

}  // namespace vd
