/*
 * Lists one member's bookings for one day and lets the desk act on the selected one. reload fills
 * rows_ and the grid together in the same order, so a grid row number is also the index into
 * rows_. Both action buttons turn that row into a booking id, run their work inside guarded and
 * then reload, even when the work failed, so the grid follows what is stored.
 */
#include "desk/ui/todays_bookings_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "desk/desk_log.h"
#include "ledger/pos_dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {
constexpr int kMsgNotAvailable = 501;
}

TfrmCliToDayRes::TfrmCliToDayRes(TData& data, int memberNumber, const QString& memberName, QWidget* desk, const QDate& day)
    : QDialog(desk), data_(data), member_(memberNumber), day_(day) {
    setObjectName(QStringLiteral("frmCliToDayRes"));
    setWindowTitle(GetCaption(508) + QStringLiteral(" : ") + memberName);
    auto* root = new QVBoxLayout(this);
    dxDBGrid1 = new QTableWidget(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setColumnCount(4);
    dxDBGrid1->setHorizontalHeaderLabels({GetCaption(483), GetCaption(217), GetCaption(139), GetCaption(86)});
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dxDBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, int number) {
        b = new QPushButton(GetCaption(number), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in
        // the grid could press btAdd and register an arrival.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btAdd, "btAdd", 221);
    button(fcbPay, "fcbPay", 140);
    buttons->addStretch();
    button(bbClose, "bbClose", 92);
    root->addLayout(buttons);
    setTabOrder(dxDBGrid1, btAdd);
    setTabOrder(btAdd, fcbPay);
    setTabOrder(fcbPay, bbClose);
    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(fcbPay, &QPushButton::clicked, this, [this] { fcbPayClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    reload();
    resize(600, 360);
}

// currentRow() is -1 when no cell is current. That case and an index past rows_ both give 0, which
// the click handlers treat as nothing to act on.
int TfrmCliToDayRes::currentLineId() const {
    const int r = dxDBGrid1->currentRow();
    return r >= 0 && r < int(rows_.size()) ? rows_[size_t(r)].id : 0;
}

void TfrmCliToDayRes::reload() {
    // Read before setRowCount, because dropping rows can move the grid's current cell.
    const int keep = dxDBGrid1->currentRow();
    // rows_ is assigned only once the load has returned, so a failed read redraws the previous
    // rows.
    guarded([&] { rows_ = LoadTodaysBookings(data_, member_, day_); }, kMsgReadFailed, lcDesk());
    dxDBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const TodaysBookingRow& r = rows_[size_t(i)];
        const QStringList cells{r.startTime.toString(QStringLiteral("HH:mm")), r.name, QString::number(r.qtyCalc), r.statusStr};
        for (int c = 0; c < int(cells.size()); ++c) dxDBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The place is kept by position, not by booking: with row 4 current and only 3 rows left,
    // clamp selects row 2. On the first load keep is -1 and becomes 0.
    if (!rows_.empty()) dxDBGrid1->setCurrentCell(std::clamp(keep, 0, int(rows_.size()) - 1), 0);
}

void TfrmCliToDayRes::btAddClick() {
    const int line = currentLineId();
    // A click that comes in while busy_ is set ends here, so a second arrival is not started
    // during the first.
    if (line <= 0 || busy_) return;
    guarded([&] { RegisterTodaysArrival(data_, line, CurrentUser().Number, busy_); }, kMsgActionFailed, lcDesk());
    reload();
}

void TfrmCliToDayRes::fcbPayClick() {
    const int line = currentLineId();
    if (line <= 0) return;
    const auto& pay = data_.hooks().get<PosDialogHooks>().payReservationLine;
    // With no payment hook set, message 501 is shown and the list is left alone, since nothing has
    // changed.
    if (!pay) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    guarded([&] { pay(data_, this, line, false); }, kMsgActionFailed, lcDesk());
    reload();
}

}  // namespace vd
