/*
 * Picks one of two modal windows for an activity's weekly schedule, runs it and tells the caller
 * whether it ended in a save. Each window edits its own state, a ScheduleGrid behind the table or
 * the items held by the planner surface, and asks for a write only in its bbSaveClick. A refused
 * save shows its message and leaves the window open with the entries intact. Clicks in the grid
 * change grid_ first and the cell is then painted from it. In the planner, unitIndex_ and the two
 * time fields set the scale, which reloadPlanner hands to the surface.
 */
#include "resources/ui/schedule_editor_form.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "resources/resource_editor.h"
#include "resources/resource_lists.h"
#include "resources/slot_routines.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapSchedule = 503;
constexpr int kCapSave = 29;
constexpr int kCapClose = 92;
constexpr int kCapDelete = 34;
constexpr int kCapStartTime = 483;
constexpr int kCapEndTime = 484;
constexpr int kCapFirstWeekday = 248;      // 248 ... 254: the grid's rows
constexpr int kCapFirstWeekdayWeek = 957;  // 957 ... 963: the planner's columns
constexpr int kMsgNotInThisVersion = 501;

const QColor kWeekdayBack(58, 55, 166);
const QColor kChosenBack(135, 214, 142);
const QColor kCellBack(217, 174, 202);

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog a push button is an auto-default by default, so Enter in a time field would
    // press one; switching it off leaves saving to a deliberate press.
    b->setAutoDefault(false);
    return b;
}

QTimeEdit* timeField(QWidget* parent, const char* name, const QTime& t) {
    // An invalid time becomes 00:00, so the field starts from a defined value when no hour is
    // known.
    auto* e = new QTimeEdit(t.isValid() ? t : QTime(0, 0), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
}

// Draws a slot cell as usual and its access markers small in its top right corner, so that the
// cell's text stays its start (and its trailing blank the chosen mark).
class AccessMarkerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class draws background and text first, so that the markers end up on top of
        // them.
        QStyledItemDelegate::paint(painter, option, index);
        const QString markers = ScheduleCellMarkers(index.data(TfrmActWeekday::kAccessRole).toInt());
        if (markers.isEmpty()) return;
        // The view uses one painter for many cells, so the font and pen set here must be undone
        // before returning.
        painter->save();
        QFont small = option.font;
        // A 10 point font gives 7 point markers. The floor of 5 catches small fonts (6 * 0.7 =
        // 4.2) and fonts set in pixels, for which pointSizeF() is -1.
        small.setPointSizeF(qMax(5.0, small.pointSizeF() * 0.7));
        small.setBold(true);
        painter->setFont(small);
        painter->setPen(Qt::darkRed);
        painter->drawText(option.rect.adjusted(1, 0, -2, 0), Qt::AlignRight | Qt::AlignTop, markers);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString markers = ScheduleCellMarkers(index.data(TfrmActWeekday::kAccessRole).toInt());
        // Without this extra width resizeColumnsToContents would fit the start time alone and the
        // markers would be drawn over it. The width is measured in the cell's full font, although
        // paint uses a smaller one.
        if (!markers.isEmpty()) size.rwidth() += option.fontMetrics.horizontalAdvance(markers);
        return size;
    }
};

}  // namespace

// False covers an unknown activity, a window that could not be opened and one closed without
// saving; a caller can't tell these apart from the result.
bool ShowResourceSchedule(QWidget* parent, TData& data, int resourceId, int placeId) {
    const QVariantMap res = ResourceRow(data, resourceId);
    if (res.isEmpty()) return false;
    const QVariantMap group = BookingGroupRow(data, valueOf(res, QString(tbl::Resourses::IDBook)).toInt());
    if (valueOf(group, QString(tbl::BookGroupNames::AgendaMode)).toBool() &&
        valueOf(group, QString(tbl::BookGroupNames::ResActGroups)).toBool()) {
        // The planner comes from a hook that may be empty, so it is tested before the call:
        // calling an empty std::function throws.
        const auto& make = data.hooks().get<WeekPlannerHook>().make;
        if (!make) {
            ShowInfoMessage(kMsgNotInThisVersion);
            return false;
        }
        // The surface is made without a parent and moved into the editor, which owns it and places
        // its widget in its own layout.
        TfrmAgendaActweekdays editor(data, resourceId, make(nullptr), parent);
        return editor.exec() == QDialog::Accepted;
    }
    const ScheduleGridSource source = ReadScheduleGridSource(data, resourceId, placeId);
    // A place id of 0 means that neither the argument nor the stored mapping led to a place, and
    // without a place there are no slot starts to build columns from.
    if (source.place.id == 0) {
        ShowErrorMessage(kMsgMappedResourceMissing);
        return false;
    }
    TfrmActWeekday editor(data, resourceId, source, parent);
    return editor.exec() == QDialog::Accepted;
}

// --- The schedule grid ------------------------------------------------------------------------

TfrmActWeekday::TfrmActWeekday(TData& data, int resId, const ScheduleGridSource& source, QWidget* parent)
    : QDialog(parent), data_(data), resId_(resId), grid_(BuildScheduleGrid(source.place, source.tickSeconds, source.schedule)) {
    setObjectName(QStringLiteral("frmActWeekday"));
    setWindowTitle(GetCaption(kCapSchedule));
    // grid_ is built in the initialiser list because its starts give the column count: 20 starts
    // make 21 columns, column 0 being the weekday names. Table column c therefore stands for slot
    // c - 1 throughout this class.
    asg = new QTableWidget(7, int(grid_.starts.size()) + 1, this);
    asg->setObjectName(QStringLiteral("asg"));
    asg->horizontalHeader()->hide();
    asg->verticalHeader()->hide();
    asg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    asg->setSelectionMode(QAbstractItemView::SingleSelection);
    asg->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: yellow; }"));
    asg->installEventFilter(this);
    QFont bold = asg->font();
    bold.setBold(true);
    for (int row = 0; row < 7; ++row) {
        auto* day = new QTableWidgetItem(GetCaption(kCapFirstWeekday + row));
        day->setBackground(kWeekdayBack);
        day->setForeground(Qt::yellow);
        day->setFont(bold);
        // Enabled but not selectable, so a weekday name can't be picked like a slot.
        day->setFlags(Qt::ItemIsEnabled);
        asg->setItem(row, 0, day);
        for (int column = 1; column < asg->columnCount(); ++column) {
            // The item must be in the table before paintCell runs, which looks it up there and
            // does nothing when it finds none.
            asg->setItem(row, column, new QTableWidgetItem);
            paintCell(row, column);
        }
    }
    // A view does not own its delegate, so the table is made its parent. It is set before the
    // columns are sized, since its sizeHint makes the room for the markers.
    asg->setItemDelegate(new AccessMarkerDelegate(asg));
    asg->resizeColumnsToContents();
    connect(asg, &QTableWidget::cellClicked, this, &TfrmActWeekday::asgClickCell);

    bbSave = button(this, "bbSave", kCapSave);
    bbClose = button(this, "bbClose", kCapClose);
    connect(bbSave, &QPushButton::clicked, this, &TfrmActWeekday::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(asg);
    layout->addLayout(buttons);
    setTabOrder(asg, bbSave);
    setTabOrder(bbSave, bbClose);
    // Starting on the first slot lets the space bar work at once. A place without slot starts has
    // only the weekday column, and then no cell is made current.
    if (asg->columnCount() > 1) asg->setCurrentCell(0, 1);
    // Width grows by 60 per column up to 1000: 10 columns give 720, while 15 would give 1020 and
    // are cut to 1000. Beyond that the table scrolls.
    resize(qMin(1000, 120 + 60 * asg->columnCount()), 320);
    ApplyLanguageCharset(this);
}

void TfrmActWeekday::paintCell(int row, int column) {
    QTableWidgetItem* item = asg->item(row, column);
    if (!item) return;
    // Unchecked indexing: grid_.days needs seven rows with a cell for each of the grid's starts,
    // and column must be 1 or more, or column - 1 wraps round.
    const ScheduleGridCell& cell = grid_.days[size_t(row)][size_t(column - 1)];
    // The cell's text is its start; a trailing blank marks it chosen, as the grid always showed.
    item->setText(cell.start.toString(QStringLiteral("HH:mm")) + (cell.chosen ? QStringLiteral(" ") : QString()));
    item->setBackground(cell.chosen ? kChosenBack : kCellBack);
    item->setData(Qt::AccessibleDescriptionRole, cell.chosen);
    item->setData(kAccessRole, cell.access);
}

void TfrmActWeekday::asgClickCell(int row, int column) {
    // Column 0 and the -1 of a table without a current cell stop here. A toggle that reports false
    // skips the repaint.
    if (column < 1 || !ToggleScheduleCell(grid_, row, column - 1)) return;
    paintCell(row, column);
}

bool TfrmActWeekday::eventFilter(QObject* watched, QEvent* event) {
    // The space bar ticks the current cell, so that the grid works without a mouse.
    if (watched == asg && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        asgClickCell(asg->currentRow(), asg->currentColumn());
        // Returning true ends the event here, so the table does not also apply its own meaning of
        // the space bar.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmActWeekday::bbSaveClick() {
    // The ticked cells are turned into occurrences only now; until then clicks have changed
    // nothing but grid_.
    const ScheduleSaveResult r = SaveWeeklySchedule(data_, resId_, ScheduleGridOccurrences(grid_));
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        return;
    }
    accept();
}

// --- The agenda-look editor -------------------------------------------------------------------

TfrmAgendaActweekdays::TfrmAgendaActweekdays(TData& data, int resId, std::unique_ptr<WeekPlannerSurface> planner,
                                             QWidget* parent)
    : QDialog(parent), data_(data), resId_(resId), planner_(std::move(planner)) {
    setObjectName(QStringLiteral("frmAgendaActweekdays"));
    setWindowTitle(GetCaption(kCapSchedule));
    const QTime tick = SlotTickOf(data, resId);
    // The slot length in whole minutes picks the first unit: 00:15 is 900000 ms, divided by 60000
    // gives 15. An invalid tick is passed as 0.
    unitIndex_ = AgendaLookUnitIndex(tick.isValid() ? tick.msecsSinceStartOfDay() / 60000 : 0);
    const AgendaLookRange range = AgendaLookRangeOf(data, resId);
    dxTime1 = timeField(this, "dxTime1", range.from);
    dxTime2 = timeField(this, "dxTime2", range.to);
    sbMinus = new QToolButton(this);
    sbMinus->setObjectName(QStringLiteral("sbMinus"));
    sbMinus->setText(QStringLiteral("+"));
    sbPlus = new QToolButton(this);
    sbPlus->setObjectName(QStringLiteral("sbPlus"));
    sbPlus->setText(QStringLiteral("-"));
    bbSave = button(this, "bbSave", kCapSave);
    bbClose = button(this, "bbClose", kCapClose);

    // The widget becomes a child of the dialog. As a member, planner_ is destroyed before the
    // QDialog base deletes its children, so the surface goes first.
    QWidget* plannerWidget = planner_->widget();
    plannerWidget->setParent(this);
    itemMenu = new QMenu(this);
    QAction* del = itemMenu->addAction(GetCaption(kCapDelete));
    del->setObjectName(QStringLiteral("Delete1"));
    connect(del, &QAction::triggered, this, &TfrmAgendaActweekdays::Delete1Click);
    planner_->onCellsMenu = [this](const QPoint&) { PlannerPlannerRightClick(); };
    planner_->onItemMenu = [this](int index, const QPoint& pos) {
        // The menu action carries no index, so the item is selected first and Delete1Click reads
        // it back. popup() returns at once, so that selection has to last until the action fires.
        planner_->selectItem(index);
        itemMenu->popup(pos);
    };
    planner_->onDeleteKey = [this](int index) {
        planner_->selectItem(index);
        Delete1Click();
    };

    connect(sbMinus, &QToolButton::clicked, this, &TfrmAgendaActweekdays::sbMinusClick);
    connect(sbPlus, &QToolButton::clicked, this, &TfrmAgendaActweekdays::sbPlusClick);
    // editingFinished comes on Enter or on leaving the field, so half-typed hours don't rescale
    // the planner.
    connect(dxTime1, &QTimeEdit::editingFinished, this, &TfrmAgendaActweekdays::reloadPlanner);
    connect(dxTime2, &QTimeEdit::editingFinished, this, &TfrmAgendaActweekdays::reloadPlanner);
    connect(bbSave, &QPushButton::clicked, this, &TfrmAgendaActweekdays::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(GetCaption(kCapStartTime), this));
    top->addWidget(dxTime1);
    top->addWidget(new QLabel(GetCaption(kCapEndTime), this));
    top->addWidget(dxTime2);
    top->addStretch();
    top->addWidget(sbMinus);
    top->addWidget(sbPlus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(plannerWidget, 1);
    layout->addLayout(buttons);
    setTabOrder(dxTime1, dxTime2);
    setTabOrder(dxTime2, sbMinus);
    setTabOrder(sbMinus, sbPlus);
    setTabOrder(sbPlus, plannerWidget);
    setTabOrder(plannerWidget, bbSave);
    setTabOrder(bbSave, bbClose);
    resize(900, 600);

    // Items are loaded once, here; reloadPlanner only sets the scale. Calling setItems again later
    // would replace unsaved changes by the stored occurrences.
    planner_->setItems(ScheduleOccurrencesOf(data, resId));
    reloadPlanner();
    ApplyLanguageCharset(this);
}

void TfrmAgendaActweekdays::reloadPlanner() {
    QStringList headers;
    for (int d = 0; d < 7; ++d) headers << GetCaption(kCapFirstWeekdayWeek + d);
    // Both hours are converted with the same unit that goes to setScale, so a new unit needs both
    // positions worked out again.
    const int unit = AgendaLookUnit(unitIndex_);
    // The items on screen stay: a change of the unit or the hours shows them anew, unsaved or not.
    planner_->setScale(headers, unit, AgendaLookPosition(dxTime1->time(), unit), AgendaLookPosition(dxTime2->time(), unit));
}

void TfrmAgendaActweekdays::sbMinusClick() {
    // Only the index changes here; the planner sees the new unit through reloadPlanner, so the two
    // calls belong together.
    unitIndex_ = AgendaLookZoom(unitIndex_, -1);
    reloadPlanner();
}

void TfrmAgendaActweekdays::sbPlusClick() {
    unitIndex_ = AgendaLookZoom(unitIndex_, +1);
    reloadPlanner();
}

void TfrmAgendaActweekdays::PlannerPlannerRightClick() {
    const auto cells = planner_->selectedCells();
    // Without selected cells there is no day or time to place an item on, so the click does
    // nothing.
    if (!cells) return;
    planner_->addItem(*cells);
}

void TfrmAgendaActweekdays::Delete1Click() {
    const int index = planner_->selectedItem();
    // A negative index means that no item is selected. The removal touches the planner alone and
    // reaches the database with the next save.
    if (index >= 0) planner_->removeItem(index);
}

void TfrmAgendaActweekdays::bbSaveClick() {
    // The hours shown are saved along with the items, so changing only a time field is also
    // something to save.
    const ScheduleSaveResult r = SaveAgendaLookSchedule(data_, resId_, {dxTime1->time(), dxTime2->time()}, planner_->items());
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        return;
    }
    accept();
}

}  // namespace vd
