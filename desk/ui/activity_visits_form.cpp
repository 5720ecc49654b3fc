/*
 * Shows how many visits of one inscription went to each activity and lets the desk add, remove or
 * move a visit. The lines are read once on opening, and the same position stands for the same
 * activity in lines_, the tree and the combo box. Each button turns the selection into such a
 * position, runs the matching data call under guarded, and redraws the counts from lines_. A
 * removal with several possible visit rows first asks which one to take. OpenActivityVisits is the
 * entry that finds the inscription when the caller names none.
 */
#include "desk/ui/activity_visits_form.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/grids.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "desk/desk_log.h"
#include "desk/manual_access.h"
#include "memberships/inscription_validity.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vd {

TfrmActVisits::TfrmActVisits(TData& data, int memberNumber, int inscriptionId, QWidget* owner)
    : QDialog(owner), data_(data), member_(memberNumber), inscription_(inscriptionId) {
    setObjectName(QStringLiteral("frmActVisits"));
    ApplyLanguageCharset(this);
    setWindowTitle(GetCaption(433));
    lvAct = new QTreeWidget(this);
    lvAct->setObjectName(QStringLiteral("lvAct"));
    lvAct->setRootIsDecorated(false);
    lvAct->setHeaderLabels({GetCaption(566), GetCaption(433)});
    cbAct = new QComboBox(this);
    cbAct->setObjectName(QStringLiteral("cbAct"));
    bbplus = namedButton(this, "bbplus", QStringLiteral("+"));
    bbplus->setToolTip(GetCaption(221));
    bbMinus = namedButton(this, "bbMinus", QStringLiteral("-"));
    bbMinus->setToolTip(GetCaption(754));
    btMove = namedButton(this, "btMove", QStringLiteral(">"));
    btMove->setToolTip(GetCaption(755));
    BBcLOSE = namedButton(this, "BBcLOSE", GetCaption(92));
    // After a failed read lines_ is empty and the dialog still opens. The buttons then do nothing,
    // because no line can be selected.
    guarded([&] { lines_ = ReadActivityVisitLines(data_, inscription_); }, kMsgReadFailed, lcDesk());
    // Tree and combo box are filled in the order of lines_ and must stay so: the handlers use
    // their row numbers directly as indexes. Sorting either widget would book on the wrong
    // activity.
    for (const ActivityVisitLine& l : lines_) {
        lvAct->addTopLevelItem(new QTreeWidgetItem(QStringList{l.name, QString::number(l.count)}));
        cbAct->addItem(l.name);
    }
    // A combo box selects its first entry by itself when it is filled. Clearing that makes the
    // user name the target of a move.
    cbAct->setCurrentIndex(-1);
    auto* keys = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{bbplus, bbMinus, btMove, cbAct}) keys->addWidget(w);
    keys->addStretch();
    keys->addWidget(BBcLOSE);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lvAct, 1);
    root->addLayout(keys);
    setTabOrder(lvAct, bbplus);
    setTabOrder(bbplus, bbMinus);
    setTabOrder(bbMinus, btMove);
    setTabOrder(btMove, cbAct);
    setTabOrder(cbAct, BBcLOSE);
    connect(bbplus, &QPushButton::clicked, this, &TfrmActVisits::bbplusClick);
    connect(bbMinus, &QPushButton::clicked, this, &TfrmActVisits::bbMinusClick);
    connect(btMove, &QPushButton::clicked, this, &TfrmActVisits::btMoveClick);
    connect(BBcLOSE, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 360);
}

// Gives the index into lines_, or -1 without a current item; the handlers test for that before
// they index.
int TfrmActVisits::selectedLine() const {
    QTreeWidgetItem* item = lvAct->currentItem();
    return item ? lvAct->indexOfTopLevelItem(item) : -1;
}

// Rewrites only the count column, so the selection stays and the same button can be pressed again.
void TfrmActVisits::showCounts() {
    for (int i = 0; i < int(lines_.size()); ++i)
        if (QTreeWidgetItem* item = lvAct->topLevelItem(i)) item->setText(1, QString::number(lines_[size_t(i)].count));
}

void TfrmActVisits::bbplusClick() {
    const int line = selectedLine();
    if (line < 0) return;
    // The hooks let the booking ask and inform by message number without knowing any window; here
    // they are tied to the desk's message boxes and the logged-in user.
    InscriptionVisitHooks hooks;
    hooks.visit = standardVisitHooks();
    hooks.userId = CurrentUser().Number;
    hooks.confirm = [](int n) { return ConfirmMessage(n) == mrYes; };
    hooks.showInfo = [](int n) { ShowInfoMessage(n); };
    ActivityVisitStep step;
    if (!guarded([&] { step = AddActivityVisit(data_, member_, inscription_, lines_[size_t(line)], hooks); }, kMsgSaveFailed, lcDesk()))
        return;
    // Message 0 means there is nothing to tell. The counts are redrawn with or without a message.
    if (step.message) ShowInfoMessage(step.message);
    showCounts();
}

void TfrmActVisits::bbMinusClick() {
    const int line = selectedLine();
    if (line < 0 || lines_[size_t(line)].count <= 0) return;
    // The reference stays valid across the dialogs below, as lines_ is not resized after the
    // constructor.
    ActivityVisitLine& l = lines_[size_t(line)];
    std::vector<VisitCandidate> candidates;
    if (!guarded([&] { candidates = ActivityVisitCandidates(data_, member_, inscription_, l.bookGroup); }, kMsgReadFailed, lcDesk()))
        return;
    if (candidates.empty()) return;  // no visit row to take: the counters stay as they are
    // One candidate is taken without asking. With two or more, the function from setPickVisit
    // decides if one is set, else the dialog. An empty answer cancels the removal.
    std::optional<VisitCandidate> chosen;
    if (candidates.size() == 1) {
        chosen = candidates.front();
    } else if (pick_) {
        chosen = pick_(candidates);
    } else {
        TfrmDeleteVisit pick(candidates, this);
        pick.exec();
        chosen = pick.chosen;
    }
    if (!chosen) return;
    // The result is not tested because both outcomes end the same way, with the counts redrawn
    // from lines_.
    guarded([&] { RemoveActivityVisit(data_, member_, inscription_, l, *chosen, CurrentUser()); }, kMsgSaveFailed, lcDesk());
    showCounts();
}

void TfrmActVisits::btMoveClick() {
    const int from = selectedLine();
    const int to = cbAct->currentIndex();
    // Needs a selected line and a chosen target, and moving an activity onto itself is ignored.
    if (from < 0 || to < 0 || from == to) return;
    ActivityVisitStep step;
    if (!guarded([&] { step = MoveActivityVisit(data_, member_, inscription_, lines_[size_t(from)], lines_[size_t(to)]); }, kMsgSaveFailed,
                 lcDesk()))
        return;
    if (step.message) ShowInfoMessage(step.message);
    showCounts();
}

TfrmDeleteVisit::TfrmDeleteVisit(const std::vector<VisitCandidate>& candidates, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmDeleteVisit"));
    setWindowTitle(GetCaption(754));
    grid = new QTableWidget(int(candidates.size()), 3, this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels({GetCaption(172), GetCaption(215), GetCaption(721)});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    const QLocale locale = QLocale::system();
    // Row i shows candidate i. The delete button relies on this, so the grid must not be sorted.
    for (int i = 0; i < int(candidates.size()); ++i) {
        const VisitCandidate& c = candidates[size_t(i)];
        grid->setItem(i, 0, new QTableWidgetItem(locale.toString(c.date, QLocale::ShortFormat)));
        grid->setItem(i, 1, new QTableWidgetItem(locale.toString(c.checkin, QLocale::ShortFormat)));
        grid->setItem(i, 2, new QTableWidgetItem(c.name));
    }
    // Makes the first row current, so the delete button has a row to take even if the user clicks
    // nowhere.
    if (!candidates.empty()) grid->setCurrentCell(0, 0);
    btDel = namedButton(this, "btDel", GetCaption(34));
    BtClose = namedButton(this, "BtClose", GetCaption(92));
    auto* keys = new QHBoxLayout;
    keys->addWidget(btDel);
    keys->addStretch();
    keys->addWidget(BtClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid, 1);
    root->addLayout(keys);
    // The lambda keeps its own copy of the candidates: it runs long after the constructor, whose
    // parameter is only a reference to the caller's list.
    connect(btDel, &QPushButton::clicked, this, [this, candidates] {
        const int row = grid->currentRow();
        if (row >= 0 && row < int(candidates.size())) chosen = candidates[size_t(row)];
        // Closes also without a valid row; `chosen` is then still empty and the caller removes
        // nothing.
        accept();
    });
    connect(BtClose, &QPushButton::clicked, this, &QDialog::reject);
}

void OpenActivityVisits(TData& data, QWidget* owner, int memberNumber, std::optional<int> inscriptionId) {
    if (memberNumber <= 0) return;
    if (!inscriptionId) {
        // Tries the valid inscription first and falls back to the first row of the member's list.
        // If either read fails, the id stays empty and no dialog opens.
        guarded([&] {
            inscriptionId = HasValidInscription(data, memberNumber);
            if (!inscriptionId) {
                const std::vector<DeskListRow> all = DeskInscriptions(data, memberNumber, true);
                if (!all.empty()) inscriptionId = all.front().id;
            }
        }, kMsgReadFailed, lcDesk());
    }
    // Also stops an id of 0 or less that the caller passed in.
    if (!inscriptionId || *inscriptionId <= 0) return;
    TfrmActVisits dialog(data, memberNumber, *inscriptionId, owner);
    dialog.exec();
}

}  // namespace vd
