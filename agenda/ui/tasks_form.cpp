/*
 * Shows the open follow-ups in a table and opens the chosen one for editing. RefreshTasks reads
 * them for the current user and writes each into a row, with the numbers needed later stored in
 * the row's first cell. sbEdRel1Click takes those numbers back from the cell, calls showClient_,
 * runs the editor and reads the list again. No copy of the tasks is kept between the two, so the
 * table itself is the only state they share.
 */
#include "agenda/ui/tasks_form.h"

#include "agenda/agenda_log.h"
#include "agenda/follow_ups.h"
#include "agenda/ui/follow_up_form.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/users/current_user.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

TfrmTasks::TfrmTasks(TData& data, int clientType, DocumentOpener& opener, std::function<void(int)> showClient, QWidget* parent)
    : QDialog(parent), data_(data), clientType_(clientType), opener_(opener), showClient_(std::move(showClient)) {
    setObjectName(QStringLiteral("frmTasks"));
    setWindowTitle(GetCaption(1632));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbEdRel1 = new QToolButton(this);
    sbEdRel1->setObjectName(QStringLiteral("sbEdRel1"));
    sbEdRel1->setText(GetCaption(26));
    sbEdRel1->setToolTip(GetCaption(26));
    chbAll = new QCheckBox(GetCaption(1631), this);
    chbAll->setObjectName(QStringLiteral("chbAll"));
    // A user who does not get to see the box cannot tick it, so RefreshTasks then passes false for
    // all users.
    chbAll->setVisible(TasksAllUsersBoxShown(CurrentUser().AccessLevel));
    bar->addWidget(sbEdRel1);
    bar->addStretch();
    bar->addWidget(chbAll);
    root->addLayout(bar);
    dbgTasks = new QTableWidget(0, 10, this);
    dbgTasks->setObjectName(QStringLiteral("dbgTasks"));
    QStringList titles;
    // Ten captions for the ten columns, in the same order as the cells in RefreshTasks; a column
    // added or moved must change in both places and in the column count.
    for (int c : {861, 83, 1, 42, 896, 922, 893, 894, 895, 1289}) titles << GetCaption(c);
    dbgTasks->setHorizontalHeaderLabels(titles);
    dbgTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTasks->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTasks->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbgTasks, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(chbAll, &QCheckBox::toggled, this, &TfrmTasks::RefreshTasks);
    connect(sbEdRel1, &QToolButton::clicked, this, &TfrmTasks::sbEdRel1Click);
    connect(dbgTasks, &QTableWidget::cellDoubleClicked, this, [this] { sbEdRel1Click(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(900, 420);
    // Runs last, since it reads chbAll and fills dbgTasks.
    RefreshTasks();
}

void TfrmTasks::RefreshTasks() {
    // Starts empty and stays so when the read fails, so the table is then cleared instead of
    // showing old rows.
    std::vector<OpenTask> tasks;
    const TUser& user = CurrentUser();
    guarded([&] {
        tasks = OpenTasks(data_, clientType_, QDate::currentDate(), user.Number, user.AccessLevel, chbAll->isChecked());
    }, kMsgReadFailed, lcAgenda());
    dbgTasks->setRowCount(static_cast<int>(tasks.size()));
    for (int r = 0; r < static_cast<int>(tasks.size()); ++r) {
        const OpenTask& t = tasks[size_t(r)];
        // The direction column has two texts: inOut 0 gives caption 915, any other value 916.
        const QStringList cells{QString::number(t.id),
                                t.CliID,
                                t.CliName,
                                t.PlanStDate.toString(QStringLiteral("dd-MM-yyyy")),
                                t.PlanExpDate.toString(QStringLiteral("dd-MM-yyyy")),
                                t.Username,
                                t.RelType,
                                t.Subject,
                                GetCaption(t.inOut == 0 ? 915 : 916),
                                t.Created.toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The first cell carries the follow-up's id and its client's number as data, so that
            // editing does not have to parse the shown text.
            if (c == 0) {
                item->setData(Qt::UserRole, t.id);
                item->setData(Qt::UserRole + 1, t.clientNumber);
            }
            dbgTasks->setItem(r, c, item);
        }
    }
    // Each refresh puts the selection back on the first row, also after an edit further down.
    if (!tasks.empty()) dbgTasks->selectRow(0);
}

void TfrmTasks::sbEdRel1Click() {
    const int row = dbgTasks->currentRow();
    // Without a current row, as in an empty table, there is nothing to edit.
    if (row < 0 || !dbgTasks->item(row, 0)) return;
    // Both numbers are copied out before showClient_ and the editor run, so they no longer depend
    // on the table's cells.
    const int id = dbgTasks->item(row, 0)->data(Qt::UserRole).toInt();
    const int client = dbgTasks->item(row, 0)->data(Qt::UserRole + 1).toInt();
    // An empty std::function throws when called, so a form made without this callback skips the
    // step.
    if (showClient_) showClient_(client);
    {
        // The inner block destroys the editor before the list is read again. When it did not find
        // the follow-up it is not shown, and the refresh still follows.
        Tfrmfollowup editor(data_, FollowUpMode::Edit, clientType_, client, id, opener_, this);
        if (editor.found()) editor.exec();
    }
    RefreshTasks();
}

}  // namespace vd
