/*
 * Shows either the generated tasks or the follow-ups for the page's agenda user and dates, and
 * lets their rows be marked, dragged onto appointments or gathered into a mail group. RefreshTasks
 * is the centre: it empties both row vectors, reads the list selected by kind_ and refills both
 * grids and the button. Grid row i stands for element i of the matching vector, so vectors and
 * grids must change together. Database work runs inside guarded, and actions that write reload
 * afterwards, so the panel shows what is stored.
 */
#include "agenda/ui/agenda_tasks_panel.h"

#include "agenda/ui/agenda_grids.h"

#include "agenda/agenda_log.h"
#include "agenda/generated_tasks.h"
#include "agenda/follow_ups.h"
#include "agenda/mail_groups.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_planner.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;

// A list whose selected rows are dragged as the panel's rows of its kind.
class RowsGrid : public QTableWidget {
public:
    // The number of titles fixes the number of columns, and their order has to match the column
    // numbers used when the grid is filled.
    RowsGrid(const TAgendaTasksPanel& panel, AgendaDropKind kind, const QList<int>& titles, QWidget* parent)
        : QTableWidget(0, int(titles.size()), parent), panel_(panel), kind_(kind) {
        QStringList labels;
        for (const int t : titles) labels << GetCaption(t);
        setHorizontalHeaderLabels(labels);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
        verticalHeader()->setVisible(false);
        horizontalHeader()->setStretchLastSection(true);
        setItemDelegate(new AgendaToDoRowDelegate(this));
    }

protected:
    QStringList mimeTypes() const override { return {AgendaDropFormat(kind_)}; }
    // The cells Qt passes are ignored; the panel works out the rows from the selection. A null
    // result makes Qt start no drag.
    QMimeData* mimeData(const QList<QTableWidgetItem*>&) const override { return panel_.dragData(kind_); }

private:
    const TAgendaTasksPanel& panel_;
    AgendaDropKind kind_;
};

// The rows are dragged onto appointments.
constexpr Qt::ItemFlags kDragCell = kAgendaGridCellFlags | Qt::ItemIsDragEnabled;

void setCell(QTableWidget* g, int row, int column, const QString& text) { SetAgendaGridCell(g, row, column, text, kDragCell); }

// The rows shown again: the same current row where there still is one, the selection gone.
void keepRow(QTableWidget* g, int keep, size_t count) {
    // The count guard also protects the clamp below, whose upper bound would be -1 for an empty
    // list.
    if (count > 0) g->resizeColumnsToContents();
    g->clearSelection();
    // With 5 rows left, a former row 7 becomes row 4, and -1 (no current row before) becomes row
    // 0. That row ends up as the only selected one.
    if (count > 0) g->setCurrentCell(std::clamp(keep, 0, int(count) - 1), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

TAgendaTasksPanel::TAgendaTasksPanel(TData& data, TAgendaPage& page, QWidget* parent)
    : QWidget(parent), data_(data), page_(page) {
    setObjectName(QStringLiteral("paneltasks"));
    now = [] { return QDateTime::currentDateTime(); };
    openMailing = [](QWidget*, int) { ShowInfoMessage(kMsgNotAvailable); };

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    btMark = new QPushButton(this);
    btMark->setObjectName(QStringLiteral("btMark"));
    bar->addWidget(btMark);
    bar->addStretch(1);
    box->addLayout(bar);
    // The grid keeps a reference to this panel and calls dragData through it. It is a child
    // widget, so it does not outlive the panel's QWidget part. The eleven captions belong to
    // columns 0 to 10 in fillTasks.
    dxDBGridTasks = new RowsGrid(*this, AgendaDropKind::Tasks, {86, 172, 1766, 83, 378, 1883, 51, 379, 921, 41, 42}, this);
    dxDBGridTasks->setObjectName(QStringLiteral("dxDBGridTasks"));
    box->addWidget(dxDBGridTasks, 1);
    dxDBGridrel = new RowsGrid(*this, AgendaDropKind::FollowUps, {86, 1766, 42, 83, 135, 378, 894, 895, 16, 51, 379}, this);
    dxDBGridrel->setObjectName(QStringLiteral("dxDBGridrel"));
    box->addWidget(dxDBGridrel, 1);
    hide();

    connect(btMark, &QPushButton::clicked, this, &TAgendaTasksPanel::btMarkClick);
    connect(dxDBGridTasks, &QTableWidget::currentCellChanged, this, &TAgendaTasksPanel::showMark);
    connect(dxDBGridrel, &QTableWidget::currentCellChanged, this, &TAgendaTasksPanel::showMark);
    // Only the lists' rows are dropped, and only on the appointments.
    page_.Planner->acceptsDrop = [this](const QMimeData* m) {
        return page_.ShowAppointments && (m->hasFormat(AgendaDropFormat(AgendaDropKind::Tasks)) ||
                                          m->hasFormat(AgendaDropFormat(AgendaDropKind::FollowUps)));
    };
    connect(page_.Planner, &TAgendaPlanner::itemDropped, this, &TAgendaTasksPanel::dropOnItem);
    // A login shows no agenda until it is loaded: nothing of the last user's lists stays.
    connect(&page_, &TAgendaPage::agendaShownChanged, this, [this](bool shown) {
        if (shown) return;
        // Hiding comes first: RefreshTasks reads nothing for a hidden panel and so just empties
        // both lists and grids.
        hide();
        RefreshTasks();
    });
}

void TAgendaTasksPanel::btTasksClick(bool down) { showList(AgendaDropKind::Tasks, down); }

void TAgendaTasksPanel::btfollowTasksClick(bool down) { showList(AgendaDropKind::FollowUps, down); }

// The last call wins, because a release also sets kind_. When the user switches from one toggle to
// the other, the release has to arrive before the press, or the panel ends up hidden.
void TAgendaTasksPanel::showList(AgendaDropKind kind, bool down) {
    kind_ = kind;
    dxDBGridTasks->setVisible(kind == AgendaDropKind::Tasks);
    dxDBGridrel->setVisible(kind == AgendaDropKind::FollowUps);
    // Visibility is set before the refresh because RefreshTasks decides by isHidden() whether to
    // read.
    setVisible(down);
    RefreshTasks();
}

void TAgendaTasksPanel::RefreshTasks() {
    // Emptied before the read, so a failed or skipped read leaves empty lists and not the rows of
    // another user or period.
    tasks_.clear();
    followUps_.clear();
    const AgendaView& view = page_.Planner->view();
    // Only the list shown is read: the panel is closed most of the time.
    if (!isHidden() && page_.agendaShown() && page_.ShowAppointments && page_.AgendaUser != 0 && view.days() > 0) {
        const int user = page_.AgendaUser;
        guarded(
            [&] {
                if (kind_ == AgendaDropKind::Tasks) tasks_ = ReadAgendaPageTasks(data_, user, view.start, view.tasksLast);
                else followUps_ = ReadAgendaPageFollowUps(data_, user, view.start, view.tasksLast);
            },
            kMsgReadFailed, lcAgenda());
    }
    // Both grids are filled each time; the list that was not read has an empty vector, so its grid
    // drops its old rows.
    fillTasks();
    fillFollowUps();
    // Called explicitly because currentCellChanged stays silent when the same cell remains
    // current, although the done state in that row may have changed.
    showMark();
}

void TAgendaTasksPanel::fillTasks() {
    // Read before setRowCount, which can remove the current row and thereby change it.
    const int keep = dxDBGridTasks->currentRow();
    dxDBGridTasks->setRowCount(int(tasks_.size()));
    for (int i = 0; i < int(tasks_.size()); ++i) {
        const AgendaTaskLine& t = tasks_[size_t(i)];
        setCell(dxDBGridTasks, i, 0, AgendaDoneColumnText(t.done.toBool()));
        setCell(dxDBGridTasks, i, 1, AgendaDateText(t.date));
        setCell(dxDBGridTasks, i, 2, AgendaStampText(t.fields.Sheduled));
        setCell(dxDBGridTasks, i, 3, t.fields.Idmethod.toString());
        setCell(dxDBGridTasks, i, 4, t.fields.CliName);
        setCell(dxDBGridTasks, i, 5, t.fields.TaskTypeStr);
        setCell(dxDBGridTasks, i, 6, t.fields.Phone1);
        setCell(dxDBGridTasks, i, 7, t.fields.phone2);
        setCell(dxDBGridTasks, i, 8, t.fields.FollowStr);
        setCell(dxDBGridTasks, i, 9, t.fields.InsTypeStr);
        setCell(dxDBGridTasks, i, 10, AgendaDateText(t.fields.StartDate));
        PaintAgendaGridRow(dxDBGridTasks, i, t.done);
    }
    keepRow(dxDBGridTasks, keep, tasks_.size());
}

void TAgendaTasksPanel::fillFollowUps() {
    const int keep = dxDBGridrel->currentRow();
    FillAgendaFollowUpGrid(dxDBGridrel, followUps_, kDragCell);
    keepRow(dxDBGridrel, keep, followUps_.size());
}

// Also runs from the grids' signals in the middle of a refill, when a grid and its vector can
// differ in length; hence the check of the row against the vector. Without a usable current row
// the button keeps its last text.
void TAgendaTasksPanel::showMark() {
    const bool tasks = kind_ == AgendaDropKind::Tasks;
    const size_t count = tasks ? tasks_.size() : followUps_.size();
    btMark->setVisible(count > 0);
    const int row = gridOf(kind_)->currentRow();
    if (row < 0 || size_t(row) >= count) return;
    btMark->setText(AgendaMarkButtonText(tasks ? tasks_[size_t(row)].done.toBool() : followUps_[size_t(row)].done.toBool()));
}

void TAgendaTasksPanel::btMarkClick() {
    const int row = gridOf(kind_)->currentRow();
    if (row < 0) return;
    if (kind_ == AgendaDropKind::Tasks) {
        if (size_t(row) >= tasks_.size()) return;
        // Works on a copy of the line, independent of tasks_. The new state is the opposite of the
        // one last read into the list, not of a fresh read.
        const AgendaTaskLine t = tasks_[size_t(row)];
        guarded([&] { SetGeneratedTaskDone(data_, t.id, !t.done.toBool()); }, kMsgSaveFailed, lcAgenda());
    } else {
        if (size_t(row) >= followUps_.size()) return;
        const AgendaFollowUpLine f = followUps_[size_t(row)];
        guarded([&] { SetFollowUpDone(data_, f.id, !f.done.toBool()); }, kMsgSaveFailed, lcAgenda());
    }
    // Reloads after a failed write too, so the row and the button return to the stored state.
    RefreshTasks();
}

// Turns the selection of a list into a payload of record ids, in row order from top to bottom. The
// caller owns the returned object.
QMimeData* TAgendaTasksPanel::dragData(AgendaDropKind kind) const {
    QTableWidget* grid = gridOf(kind);
    const size_t count = kind == AgendaDropKind::Tasks ? tasks_.size() : followUps_.size();
    std::set<int> rows;
    // A selected row yields one index per column. With rows 2 and 0 selected in an eleven-column
    // grid, 22 indexes shrink to the set {0, 2}. Rows beyond the vector are left out because they
    // have no id.
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
        if (i.row() >= 0 && size_t(i.row()) < count) rows.insert(i.row());
    if (rows.empty()) return nullptr;
    std::vector<int> ids;
    for (const int r : rows) ids.push_back(kind == AgendaDropKind::Tasks ? tasks_[size_t(r)].id : followUps_[size_t(r)].id);
    auto* m = new QMimeData;
    m->setData(AgendaDropFormat(kind), AgendaDropPayload(ids));
    return m;
}

void TAgendaTasksPanel::dropOnItem(int index, const QMimeData* data) {
    // Checked again at the drop, since the user, the page mode or the number of items may have
    // changed since the drag was accepted.
    if (!page_.ShowAppointments || page_.AgendaUser == 0 || index < 0 || index >= int(page_.Planner->items().size())) return;
    const AgendaDropKind kind =
        data->hasFormat(AgendaDropFormat(AgendaDropKind::Tasks)) ? AgendaDropKind::Tasks : AgendaDropKind::FollowUps;
    const std::vector<int> ids = AgendaDropIds(data->data(AgendaDropFormat(kind)));
    if (ids.empty()) return;
    const PlannerItem item = page_.Planner->items()[size_t(index)];
    AgendaDropResult result;
    const bool ok = guarded(
        [&] { result = PlanOnAgendaItem(data_, page_.AgendaUser, page_.itemDate(item.position), item.start, item.key, kind, ids); },
        kMsgSaveFailed, lcAgenda());
    // The status means something only if the call went through; after a failure `result` still
    // holds its initial value.
    if (ok && result.status == AgendaDropStatus::ItemGone) ShowErrorMessage(kMsgDropItemGone);
    else if (ok && result.status == AgendaDropStatus::RowGone) ShowErrorMessage(kMsgDropRowGone);
    gridOf(kind)->clearSelection();
    // The appointment shows its participants' image, the rows where they are planned now.
    page_.RefreshAgenda(page_.calendarDate());
}

// Makes the mail group from the period's tasks straight from the database, not from tasks_, so it
// also works while the panel is hidden or shows the follow-ups.
void TAgendaTasksPanel::btAddmailGroupClick() {
    const AgendaView view = page_.Planner->view();
    const int user = page_.AgendaUser;
    if (!page_.agendaShown() || !page_.ShowAppointments || user == 0 || view.days() == 0) return;
    AgendaMailGroup group;
    // Override cursors are stacked, so this one needs exactly one restore. Both it and the frozen
    // grid are undone before the first return that follows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dxDBGridTasks->setUpdatesEnabled(false);
    const bool ok =
        guarded([&] { group = MailGroupFromAgendaTasks(data_, user, view.start, view.tasksLast, now()); }, kMsgSaveFailed, lcAgenda());
    dxDBGridTasks->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    RefreshTasks();
    // tasks_ is filled only if the task list is the one shown; otherwise there is no row to
    // select.
    if (!tasks_.empty()) dxDBGridTasks->selectRow(0);
    if (!ok) return;
    // The write succeeded but no task led to a member, so the user gets a message and no mailing
    // screen.
    if (group.members == 0) {
        ShowInfoMessage(kMsgNoMailTasks);
        return;
    }
    openMailing(this, user);
}

}  // namespace vd
