/*
 * Shows which booking groups an inscription's type gives rights to and, for the selected group,
 * the reservations made under the contract. setInscription() stores the keys and triggers a read;
 * each read produces one ContractPageView, which show() puts into both grids, the labels and the
 * buttons. Selecting a right of another group starts the same read for that group. Booking and
 * unbooking work on the group in view_ and then read the page again, so the screen follows the
 * database and not the outcome of the call.
 */
#include "memberships/ui/contract_page.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/memberships_log.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;

// show() writes the cells by column index, so the order of the caption numbers passed here has to
// match it.
QTableWidget* grid(QWidget* owner, const char* name, const std::vector<int>& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), owner);
    g->setObjectName(QString::fromLatin1(name));
    QStringList texts;
    for (int h : headers) texts << GetCaption(h);
    g->setHorizontalHeaderLabels(texts);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void setCell(QTableWidget* g, int row, int col, const QString& text) { g->setItem(row, col, new QTableWidgetItem(text)); }
// Keeps a missing value apart from zero: no value gives a blank cell, 0 gives "0".
QString limitText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

TContractPage::TContractPage(TData& data, QWidget* parent)
    : QWidget(parent), data_(data), clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("pnContract"));
    // Booking group, visits, per month, per week, per day, location.
    dbgInsTypeRes = grid(this, "dbgInsTypeRes", {6640, 6641, 6642, 6643, 6644, 6645});
    // Day, date, start, location, status.
    dbgResContr = grid(this, "dbgResContr", {6646, 6647, 6648, 6645, 6649});
    lbBooked = new QLabel(this);
    lbBooked->setObjectName(QStringLiteral("lbBooked"));
    lbNotBooked = new QLabel(this);
    lbNotBooked->setObjectName(QStringLiteral("lbNotBooked"));
    btBook = new QPushButton(GetCaption(652), this);
    btBook->setObjectName(QStringLiteral("btBook"));
    btUnbook = new QPushButton(GetCaption(741), this);
    btUnbook->setObjectName(QStringLiteral("btUnbook"));

    auto* side = new QVBoxLayout;
    side->addWidget(lbBooked);
    side->addWidget(lbNotBooked);
    side->addWidget(btBook);
    side->addWidget(btUnbook);
    side->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(dbgResContr, 1);
    lower->addLayout(side);
    auto* root = new QVBoxLayout(this);
    root->addWidget(dbgInsTypeRes, 1);
    root->addLayout(lower, 2);

    setTabOrder(dbgInsTypeRes, dbgResContr);
    setTabOrder(dbgResContr, btBook);
    setTabOrder(btBook, btUnbook);

    // Moving to another right shows its group's rows (AfterScroll).
    connect(dbgInsTypeRes, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A move between columns of the same row, or to a row of the group already shown, reads
        // nothing. The range test is needed because row is -1 when the grid loses its current
        // cell.
        if (row >= 0 && row != previous && row < int(view_.rights.size()) && view_.rights[size_t(row)].groupId != view_.currentGroup)
            tInsTypeResAfterOpen();
    });
    connect(btBook, &QPushButton::clicked, this, &TContractPage::btBookClick);
    connect(btUnbook, &QPushButton::clicked, this, &TContractPage::btUnbookClick);
    btBook->setVisible(false);
    btUnbook->setVisible(false);
}

// view_ is emptied before the read. Otherwise currentGroup() would find the row still selected in
// the grid and ask for the previous inscription's group.
void TContractPage::setInscription(int inscriptionId, int typeId, int memberNumber, const QDate& start, const QDate& end) {
    inscriptionId_ = inscriptionId;
    typeId_ = typeId;
    memberNumber_ = memberNumber;
    from_ = start;
    to_ = end;
    view_ = {};
    tInsTypeResAfterOpen();
}

// The selected row decides while it lies within the rights held; otherwise the group of the last
// view is used. With rights for groups 4, 7 and 9 and row 1 current, the result is 7.
int TContractPage::currentGroup() const {
    const int row = dbgInsTypeRes->currentRow();
    if (row >= 0 && row < int(view_.rights.size())) return view_.rights[size_t(row)].groupId;
    return view_.currentGroup;
}

// Reads into a local view first, so show() never gets a partly filled one when the read fails.
void TContractPage::tInsTypeResAfterOpen() {
    ContractPageView v;
    if (guarded([&] { v = ReadContractPage(data_, inscriptionId_, typeId_, currentGroup()); }, kMsgReadFailed, lcMemberships()))
        show(v);
}

void TContractPage::show(const ContractPageView& v) {
    view_ = v;
    {
        // Filling the grid and setting its current cell would otherwise emit currentCellChanged
        // and start another read from within this one.
        const QSignalBlocker block(dbgInsTypeRes);
        dbgInsTypeRes->setRowCount(int(v.rights.size()));
        int current = -1;
        for (int r = 0; r < int(v.rights.size()); ++r) {
            const ContractRight& right = v.rights[size_t(r)];
            setCell(dbgInsTypeRes, r, 0, right.groupName);
            setCell(dbgInsTypeRes, r, 1, limitText(right.visits));
            setCell(dbgInsTypeRes, r, 2, limitText(right.visitsPerMonth));
            setCell(dbgInsTypeRes, r, 3, limitText(right.visitsPerWeek));
            setCell(dbgInsTypeRes, r, 4, limitText(right.visitsPerDay));
            setCell(dbgInsTypeRes, r, 5, right.location);
            if (right.groupId == v.currentGroup) current = r;
        }
        if (current >= 0) dbgInsTypeRes->setCurrentCell(current, 0);
    }
    dbgResContr->setRowCount(int(v.rows.size()));
    for (int r = 0; r < int(v.rows.size()); ++r) {
        const ContractRow& row = v.rows[size_t(r)];
        setCell(dbgResContr, r, 0, row.weekday);
        // Both %1 markers take the separator from data_: with "/" the format is dd/MM/yyyy.
        setCell(dbgResContr, r, 1, row.date.toString(QStringLiteral("dd%1MM%1yyyy").arg(data_.DateSeparator)));
        setCell(dbgResContr, r, 2, row.start.toString(QStringLiteral("HH:mm")));
        setCell(dbgResContr, r, 3, row.location);
        setCell(dbgResContr, r, 4, row.statusText);
    }
    lbBooked->setText(v.bookedText);
    lbNotBooked->setText(v.notBookedText);
    // Without a stored inscription or a group there is nothing to book for, so both buttons stay
    // hidden whatever the view says.
    const bool any = v.currentGroup > 0 && inscriptionId_ > 0;
    btBook->setVisible(any && v.bookVisible);
    btUnbook->setVisible(any && v.unbookVisible);
}

void TContractPage::btBookClick() {
    if (inscriptionId_ <= 0 || view_.currentGroup <= 0) return;
    // The series booking window is reached through a hook, which may be empty; the user then gets
    // a message and nothing else happens.
    const auto& book = data_.hooks().get<ContractPageHooks>().bookGroupSeries;
    if (!book) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    // The values follow the field order of ContractBookRequest: member, group, inscription, from,
    // to. Three of them are plain ints, so a swap would still compile.
    book(data_, window(), {memberNumber_, view_.currentGroup, inscriptionId_, from_, to_});
    tInsTypeResAfterOpen();
}

void TContractPage::btUnbookClick() {
    if (inscriptionId_ <= 0 || view_.currentGroup <= 0) return;
    if (ConfirmMessage(kMsgConfirmUnbookContract) != 6) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The destructor puts the cursor back however the block is left, and does so before the
        // page is read again.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        guarded([&] { UnbookContractGroup(data_, inscriptionId_, view_.currentGroup, memberNumber_, clock_()); }, kMsgSaveFailed,
                lcMemberships());
    }
    tInsTypeResAfterOpen();
}

}  // namespace vd
