/*
 * Four desk dialogs for correcting visit counts and key links, built from the same table and
 * button helpers. TfrmActVisits adds, removes or moves one visit between the activities of an
 * inscription, and asks TfrmDeleteVisit which visit is meant when several could be removed.
 * TfrmByGroup counts the key links per group and can clear them; TfrmOpened only lists. Grids are
 * filled in the order of the vectors behind them, so a row number serves as an index, and the
 * lists that can be changed are read again after an attempt.
 */
#include "desk/ui/visit_maintenance_forms.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/key_links.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The table starts with no rows and belongs to parent. Selecting whole rows, one at a time, is
// what lets callers take the first of selectedRows() as the user's choice.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The row must exist already: QTableWidget ignores cells set outside its size, so callers set the
// row count first. The table takes over the items.
void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TfrmActVisits::TfrmActVisits(TData& data, int memberNumber, int inscriptionId, QWidget* parent)
    : QDialog(parent), data_(data), member_(memberNumber), inscription_(inscriptionId) {
    setObjectName(QStringLiteral("frmActVisits"));
    setWindowTitle(GetCaption(433));
    auto* root = new QVBoxLayout(this);
    lvAct_ = table(this, "lvAct", {GetCaption(566), GetCaption(433)});
    root->addWidget(lvAct_);
    cbAct_ = new QComboBox(this);
    cbAct_->setObjectName(QStringLiteral("cbAct"));
    root->addWidget(cbAct_);
    auto* row = new QHBoxLayout;
    auto* plus = button(this, "bbplus", QStringLiteral("+"));
    plus->setToolTip(GetCaption(221));
    auto* minus = button(this, "bbMinus", QStringLiteral("-"));
    minus->setToolTip(GetCaption(754));
    auto* move = button(this, "btMove", QStringLiteral("->"));
    move->setToolTip(GetCaption(755));
    auto* close = button(this, "BBcLOSE", GetCaption(92));
    for (QPushButton* b : {plus, minus, move, close}) row->addWidget(b);
    root->addLayout(row);
    connect(plus, &QPushButton::clicked, this, [this] { addVisit(); });
    connect(minus, &QPushButton::clicked, this, [this] { removeVisit(); });
    connect(move, &QPushButton::clicked, this, [this] { moveVisit(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refill();
    // Filled after refill, in the order of lines_, because moveVisit uses the combo's index as an
    // index into lines_. refill does not rebuild the combo, so later reads have to keep the same
    // order.
    for (const ActivityLine& l : lines_) cbAct_->addItem(l.name);
    // No target is preselected, and moveVisit does nothing until one has been picked.
    cbAct_->setCurrentIndex(-1);
}

// Keeps the selection by row number. After a failed read lines_ is unchanged and is drawn again.
// On the first call nothing is selected, so the add, remove and move buttons have no effect until
// a row is chosen.
void TfrmActVisits::refill() {
    const int keep = selected();
    guarded([&] { lines_ = ReadActivityVisits(data_, inscription_); }, kMsgActionFailed, lcDesk());
    lvAct_->setRowCount(static_cast<int>(lines_.size()));
    for (size_t i = 0; i < lines_.size(); ++i) setRow(lvAct_, static_cast<int>(i), {lines_[i].name, QString::number(lines_[i].count)});
    if (keep >= 0 && keep < lvAct_->rowCount()) lvAct_->selectRow(keep);
}

// Goes by the selection, not the current cell, and gives -1 when no row is selected.
int TfrmActVisits::selected() const {
    const auto rows = lvAct_->selectionModel() ? lvAct_->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TfrmActVisits::addVisit() {
    const int i = selected();
    if (i < 0 || i >= static_cast<int>(lines_.size())) return;
    InscriptionVisitHooks hooks;
    hooks.showInfo = [](int message) { ShowInfoMessage(message); };
    // Only the answer 6 counts as consent; any other value is a no.
    hooks.confirm = [](int message) { return ConfirmMessage(message) == 6; };
    // Stays 0 if the call fails, so no further message is shown for it. A positive result is
    // itself the number of the message to show.
    int result = 0;
    guarded([&] { result = AddActivityVisit(data_, member_, inscription_, lines_[static_cast<size_t>(i)], hooks); }, kMsgSaveFailed, lcDesk());
    if (result > 0) ShowInfoMessage(result);
    refill();
}

void TfrmActVisits::removeVisit() {
    const int i = selected();
    if (i < 0 || i >= static_cast<int>(lines_.size()) || lines_[static_cast<size_t>(i)].count == 0) return;
    // A copy, so that the search and the removal work on the same activity although choose.exec()
    // runs an event loop between them.
    const ActivityLine line = lines_[static_cast<size_t>(i)];
    std::vector<VisitCandidate> candidates;
    // Stops on a failed read, which would otherwise look the same as finding no visit.
    if (!guarded([&] { candidates = RemovalCandidates(data_, member_, inscription_, line); }, kMsgActionFailed, lcDesk())) return;
    if (candidates.empty()) return;  // no visit row: the counters stay with the rows
    // A single candidate is removed without asking. With three, the user picks: choosing the last
    // row gives 2, and candidates[2] is removed. A negative chosen() means the dialog was left
    // without a pick, and nothing is changed.
    size_t pick = 0;
    if (candidates.size() > 1) {
        TfrmDeleteVisit choose(candidates, this);
        choose.exec();
        if (choose.chosen() < 0) return;
        pick = static_cast<size_t>(choose.chosen());
    }
    guarded([&] { RemoveActivityVisit(data_, member_, inscription_, line, candidates[pick]); }, kMsgSaveFailed, lcDesk());
    refill();
}

void TfrmActVisits::moveVisit() {
    const int from = selected();
    const int to = cbAct_->currentIndex();
    const int n = static_cast<int>(lines_.size());
    // from comes from the grid and to from the combo, both as indexes into lines_: 0 and 2 hand
    // over lines_[0] as the source and lines_[2] as the target. Equal indexes leave nothing to
    // move.
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    int result = 0;
    guarded([&] { result = MoveActivityVisit(data_, member_, inscription_, lines_[static_cast<size_t>(from)], lines_[static_cast<size_t>(to)]); },
            kMsgSaveFailed, lcDesk());
    if (result > 0) ShowInfoMessage(result);
    refill();
}

TfrmDeleteVisit::TfrmDeleteVisit(const std::vector<VisitCandidate>& candidates, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDeleteVisit"));
    setWindowTitle(GetCaption(754));
    auto* root = new QVBoxLayout(this);
    list_ = table(this, "dbgVisits", {GetCaption(172), GetCaption(215), GetCaption(721)});
    list_->setRowCount(static_cast<int>(candidates.size()));
    // Row i shows candidates[i] and the grid is not sortable, so the chosen row is a valid index
    // into the caller's vector.
    for (size_t i = 0; i < candidates.size(); ++i)
        setRow(list_, static_cast<int>(i), {QLocale().toString(candidates[i].visitDate, QLocale::ShortFormat),
                                            candidates[i].checkin.toString(QStringLiteral("HH:mm")),
                                            candidates[i].resId == 0 ? GetCaption(267) : candidates[i].name});
    // The first visit is preselected, so btDel acts on it unless the user picks another.
    if (!candidates.empty()) list_->selectRow(0);
    root->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* del = button(this, "btDel", GetCaption(34));
    auto* close = button(this, "BtClose", GetCaption(92));
    row->addWidget(del);
    row->addWidget(close);
    root->addLayout(row);
    connect(del, &QPushButton::clicked, this, [this] {
        const auto rows = list_->selectionModel()->selectedRows();
        if (rows.isEmpty()) return;
        // Stored before accept(), which ends the caller's exec(); the caller then reads the choice
        // through chosen().
        chosen_ = rows.front().row();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmByGroup::TfrmByGroup(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmByGroup"));
    setWindowTitle(GetCaption(522));
    auto* root = new QVBoxLayout(this);
    qsel_ = table(this, "dbgGroups", {GetCaption(521), GetCaption(139)});
    root->addWidget(qsel_);
    auto* row = new QHBoxLayout;
    auto* del = button(this, "bbDel", GetCaption(789));
    auto* close = button(this, "bbClose", GetCaption(92));
    row->addWidget(del);
    row->addWidget(close);
    root->addLayout(row);
    // Clears the links of all groups: the row selected in the grid plays no part, and
    // DeleteAllKeyLinks is given no group. Any answer but 6 leaves everything as it is.
    connect(del, &QPushButton::clicked, this, [this] {
        if (ConfirmMessage(129) != 6) return;
        // Keys with an open tab stay linked: their tab keeps its holder, and staff are told.
        KeyLinksCleared cleared;
        guarded([&] { cleared = DeleteAllKeyLinks(data_); }, kMsgSaveFailed, lcDesk());
        // Read again before the message, so the list behind it already shows the links that
        // remain.
        refill();
        if (cleared.keptOpenTab > 0) ShowInfoMessage(kMsgKeyLinksKeptOpenTab);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refill();
}

// groups is local, so a failed read empties the grid, unlike TfrmActVisits::refill, which keeps
// its old lines.
void TfrmByGroup::refill() {
    std::vector<std::pair<int, int>> groups;
    guarded([&] { groups = KeyLinksByGroup(data_); }, kMsgActionFailed, lcDesk());
    qsel_->setRowCount(static_cast<int>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i)
        setRow(qsel_, static_cast<int>(i), {QString::number(groups[i].first), QString::number(groups[i].second)});
}

// data is used only while the dialog is built and is not kept. The list is therefore a snapshot
// from the moment of opening, and it is empty if the read fails.
TfrmOpened::TfrmOpened(TData& data, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOpened"));
    setWindowTitle(GetCaption(168));
    auto* root = new QVBoxLayout(this);
    qSel_ = table(this, "dbgOpened", {QStringLiteral("ID"), GetCaption(1)});
    root->addWidget(qSel_);
    auto* close = button(this, "bbClose", GetCaption(92));
    root->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    std::vector<std::pair<QString, QString>> keys;
    guarded([&] { keys = OpenedTransponders(data); }, kMsgActionFailed, lcDesk());
    qSel_->setRowCount(static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) setRow(qSel_, static_cast<int>(i), {keys[i].first, keys[i].second});
}

}  // namespace vd
