/*
 * Shows the waiting lines in a single-selection table and books the one the desk has selected.
 * refresh fills lines_ and the table together, row for row, so the table's current row is also the
 * index into lines_ that bbReservClick books from. The constructor sets the hooks before its first
 * refresh; a booking that was tried sets attempted_ and reads the list again.
 */
#include "reservations/ui/day_waiting_list.h"

#include "core/db/db_log.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vd {

TfrmWaitList::TfrmWaitList(TData& data, const QDate& day, QWidget* parent) : QDialog(parent), data_(data), day_(day) {
    setObjectName(QStringLiteral("frmWaitList"));
    setWindowTitle(GetCaption(499) + QLatin1Char(' ') + QLocale().toString(day, QLocale::ShortFormat));
    resize(900, 480);
    auto* root = new QVBoxLayout(this);
    dbg = new QTableWidget(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->setColumnCount(kDayWaitingColumns);
    for (int i = 0; i < kDayWaitingColumns; ++i) {
        const int caption = DayWaitingColumnCaptions()[i];
        dbg->setHorizontalHeaderItem(i, new QTableWidgetItem(caption > 0 ? GetCaption(caption) : QStringLiteral("Free")));
    }
    dbg->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbg, 1);
    auto* buttons = new QHBoxLayout;
    bbReserv = new QPushButton(GetCaption(724), this);
    bbReserv->setObjectName(QStringLiteral("bbReserv"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbReserv);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbReserv, &QPushButton::clicked, this, &TfrmWaitList::bbReservClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    MemberBookingHooks hooks = standardMemberBookingHooks();
    // The standard confirm gives way to one that asks by the message number alone and leaves the
    // arguments out; an answer other than Yes counts as no.
    hooks.confirm = [](int message, const QStringList&) { return ConfirmMessage(message) == mrYes; };
    hooks_ = std::move(hooks);
    refresh();
}

void TfrmWaitList::setBookingHooks(MemberBookingHooks hooks) { hooks_ = std::move(hooks); }

void TfrmWaitList::refresh() {
    // Read before the rebuild to keep the desk's place: with row 4 selected and four lines left,
    // the clamp below selects row 3, and the -1 of no selection becomes 0. An empty list skips the
    // clamp, whose upper bound would be -1, below its lower one.
    const int row = dbg->currentRow();
    guarded([&] { lines_ = ReadDayWaitingList(data_, day_); }, kMsgReadFailed, lcDb());
    dbg->setRowCount(static_cast<int>(lines_.size()));
    for (int r = 0; r < static_cast<int>(lines_.size()); ++r) {
        const QStringList cells = DayWaitingLineCells(lines_[r]);
        for (int c = 0; c < kDayWaitingColumns; ++c) dbg->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (!lines_.empty()) dbg->selectRow(std::clamp(row, 0, static_cast<int>(lines_.size()) - 1));
}

void TfrmWaitList::bbReservClick() {
    const int row = dbg->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    bool tried = false;
    MemberBookingOutcome o;
    guarded([&] { o = BookFromDayWaitingList(data_, lines_[row], hooks_, &tried); }, kMsgSaveFailed, lcDb());
    if (!tried) return;  // no place free, or the slot is gone: the list stays as it is
    // Set before the message and the new read, so that a booking that ends in a message counts as
    // tried too.
    attempted_ = true;
    if (o.message != 0) ShowInfoMessage(o.message);
    refresh();
}

}  // namespace vd
