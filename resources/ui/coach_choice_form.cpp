/*
 * Shows a fixed list of coaches in a modal table and hands back the row the user confirms. Both
 * constructors read coaches_ before build runs, and the table is filled once in that order with
 * sorting left off, so table row i and coaches_[i] are the same coach. Confirming copies the
 * current row into chosenRow_ and selectedCoach_; the accessors read only these, so cancelling
 * leaves them at -1.
 */
#include "resources/ui/coach_choice_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmSelCoach::TfrmSelCoach(const TData& data, int atomId, QWidget* owner) : QDialog(owner), coaches_(CoachesFreeForSlot(data, atomId)) {
    build(false);
}

TfrmSelCoach::TfrmSelCoach(const TData& data, AgendaSlot slot, QWidget* owner)
    : QDialog(owner), coaches_(CoachesFreeForAgendaSlot(data, slot.agendaId, slot.bookGroupId)) {
    build(true);
}

// Needs coaches_ filled, since it sizes the table from it. withBooked adds the second column, so
// the booked count shows only for an agenda item.
void TfrmSelCoach::build(bool withBooked) {
    setObjectName(QStringLiteral("frmSelCoach"));
    setWindowTitle(GetCaption(577));
    resize(360, 320);
    auto* root = new QVBoxLayout(this);
    DBGCoaches = new QTableWidget(static_cast<int>(coaches_.size()), withBooked ? 2 : 1, this);
    DBGCoaches->setObjectName(QStringLiteral("DBGCoaches"));
    DBGCoaches->setHorizontalHeaderItem(0, new QTableWidgetItem(GetCaption(494)));
    if (withBooked) {
        DBGCoaches->setHorizontalHeaderItem(1, new QTableWidgetItem(GetCaption(203)));
        DBGCoaches->setColumnWidth(0, 178);
    }
    DBGCoaches->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCoaches->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGCoaches->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCoaches->horizontalHeader()->setStretchLastSection(true);
    DBGCoaches->verticalHeader()->hide();
    for (int i = 0; i < static_cast<int>(coaches_.size()); ++i) {
        DBGCoaches->setItem(i, 0, new QTableWidgetItem(coaches_[i].name));
        // An empty count where he holds nothing at that time.
        if (withBooked)
            DBGCoaches->setItem(i, 1, new QTableWidgetItem(coaches_[i].booked > 0 ? QString::number(coaches_[i].booked) : QString()));
    }
    // With an empty list there is no row to select, currentRow stays -1 and the select button
    // closes without a choice.
    if (!coaches_.empty()) DBGCoaches->selectRow(0);
    root->addWidget(DBGCoaches);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSel = new QPushButton(GetCaption(176), this);
    bbSel->setObjectName(QStringLiteral("bbSel"));
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSel);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbSel, &QPushButton::clicked, this, &TfrmSelCoach::bbSelClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// Accepts even without a current row, so an accepted dialog alone does not prove a choice;
// chosen() or SelectedCoach() tells.
void TfrmSelCoach::bbSelClick() {
    const int row = DBGCoaches->currentRow();
    if (row >= 0 && row < static_cast<int>(coaches_.size())) {
        chosenRow_ = row;
        selectedCoach_ = coaches_[row].number;
    }
    accept();
}

std::optional<CoachChoice> TfrmSelCoach::chosen() const {
    if (chosenRow_ < 0) return std::nullopt;
    return coaches_[chosenRow_];
}

}  // namespace vd
