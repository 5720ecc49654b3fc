/*
 * Builds and runs a modal list of one member's payments, with keys that correct, reprint or report
 * on them. The rows live in a vector that the grid mirrors index by index, so the grid's current
 * row number is the key into that vector. A reload reads the vector, fills the grid with its
 * signals held back, and then refreshes the keys and the order panel once. Corrections work on the
 * current row's id and end in the same reload. The frame module at the end opens the dialog for
 * the member on display and shows that member again when it closes.
 */
#include "pos/ui/payments_overview_form.h"

#include "core/db/data_module.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "core/users/current_user.h"
#include "ledger/pos_dialogs.h"
#include "members/member_fields.h"
#include "memberships/ui/reduction_list_form.h"
#include "pos/pos_log.h"
#include "pos/ui/loyalty_points_form.h"
#include "pos/ui/payment_corrections_ui.h"
#include "pos/ui/ticket_print.h"
#include "pos/ui/todays_purchases_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// An invalid date gives an empty cell text, which is how a row without a close date shows blank.
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

}  // namespace

// The widgets are built and filled first, the signals connected next, and the first load comes
// last. Filling cbView changes its current index, so connecting it earlier would start a reload
// before the grids and keys exist.
TfrmOverPay::TfrmOverPay(TData& data, const WorkstationSettings& settings, int memberNo, QWidget* parent)
    : QDialog(parent), data_(data), settings_(settings), member_(memberNo) {
    setObjectName(QStringLiteral("frmOverPay"));
    ApplyLanguageCharset(this);
    // memberName_ is empty until this read assigns it, so without a result the title simply ends
    // after the colon.
    guarded([&] { memberName_ = MemberFullNameOf(data_, member_); }, kMsgReadFailed, lcPos());
    setWindowTitle(GetCaption(163) + QStringLiteral("  :  ") + memberName_);

    auto* lbView = new QLabel(GetCaption(165), this);
    lbView->setObjectName(QStringLiteral("lbView"));
    cbView = new QComboBox(this);
    cbView->setObjectName(QStringLiteral("cbView"));
    // The order matters: index 0 is the booked payments and index 1 the open items, as
    // btSelectClick tests for 1.
    cbView->addItems({GetCaption(203), GetCaption(168)});
    lbView->setBuddy(cbView);
    cbClub = new QCheckBox(GetCaption(595), this);
    cbClub->setObjectName(QStringLiteral("cbClub"));
    btSelect = button(this, "btSelect", 176);
    QStringList headers;
    // Nine captions for columns 0 to 8; fillGrid sets its cells by the same positions, so a column
    // added or moved here must change there too.
    for (int c : {170, 172, 211, 136, 406, 212, 320, 363, 54}) headers << GetCaption(c);
    dbgPay = makeReadOnlyGrid(this, "dbgPay", headers);
    lbFooter = new QLabel(this);
    lbFooter->setObjectName(QStringLiteral("lbFooter"));
    lbFooter->setAlignment(Qt::AlignRight);
    pnLines = new QWidget(this);
    pnLines->setObjectName(QStringLiteral("pnLines"));
    dbgLines = makeReadOnlyGrid(pnLines, "dbgLines", {GetCaption(217), GetCaption(139), GetCaption(171)});
    meReturn = new QPlainTextEdit(pnLines);
    meReturn->setObjectName(QStringLiteral("meReturn"));
    meReturn->setReadOnly(true);
    meReturn->setMaximumHeight(60);
    auto* linesLayout = new QVBoxLayout(pnLines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->addWidget(dbgLines, 1);
    linesLayout->addWidget(meReturn);

    btClosePay = button(this, "btClosePay", 213);
    btCredit = button(this, "btCredit", 1030);
    bbUnbook = button(this, "bbUnbook", 741);
    sbPrint = button(this, "sbPrint", 30);
    sbPrint->setToolTip(GetCaption(30));
    btPrintOverview = button(this, "btPrintOverview", 1495);
    bbUnb = button(this, "bbUnb", 740);
    bbtodayProd = button(this, "bbtodayProd", 1249);
    btReduct = button(this, "btReduct", 461);
    bbPoints = button(this, "bbPoints", 1442);
    bbClose = button(this, "bbClose", 92);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lbView);
    top->addWidget(cbView);
    top->addWidget(cbClub);
    top->addWidget(btSelect);
    top->addStretch(1);
    root->addLayout(top);
    auto* middle = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    list->addWidget(dbgPay, 1);
    list->addWidget(lbFooter);
    middle->addLayout(list, 3);
    middle->addWidget(pnLines, 1);
    root->addLayout(middle, 1);
    auto* keys = new QHBoxLayout;
    for (QPushButton* b : {btClosePay, btCredit, bbUnbook, sbPrint, btPrintOverview, bbUnb, bbtodayProd, btReduct, bbPoints})
        keys->addWidget(b);
    keys->addStretch(1);
    keys->addWidget(bbClose);
    root->addLayout(keys);
    // Tab order follows this array, not the order of creation. Each widget is chained to the one
    // before it, which is why the loop starts at 1.
    QWidget* order[] = {cbView, cbClub, btSelect, dbgPay, dbgLines, btClosePay, btCredit, bbUnbook, sbPrint,
                        btPrintOverview, bbUnb, bbtodayProd, btReduct, bbPoints, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Room for every column of the list beside the order lines, without a scroll bar.
    resize(1280, 600);

    connect(btSelect, &QPushButton::clicked, this, &TfrmOverPay::btSelectClick);
    connect(cbClub, &QCheckBox::toggled, this, &TfrmOverPay::btSelectClick);
    connect(cbView, &QComboBox::currentIndexChanged, this, [this](int view) {
        // The combo index is compared with the enumerator's number, so the item order and the
        // enum's values must agree. Disabling the box keeps its tick, and btSelectClick still
        // passes that on.
        cbClub->setEnabled(view == int(OverviewView::BookedPayments));
        btSelectClick();
    });
    // This signal also comes when only the column changes, so moving sideways within a row reads
    // its keys and order again.
    connect(dbgPay, &QTableWidget::currentCellChanged, this, [this] { currentRowChanged(); });
    connect(btClosePay, &QPushButton::clicked, this, [this] {
        correct([this](int id) { return AskAndWriteOffPayment(this, data_, settings_, id); });
    });
    connect(btCredit, &QPushButton::clicked, this, [this] {
        correct([this](int id) { return AskAndCreditPayment(this, data_, settings_, id); });
    });
    connect(bbUnbook, &QPushButton::clicked, this, [this] {
        correct([this](int id) { return AskAndUnbookPayment(this, data_, settings_, id); });
    });
    connect(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    connect(btPrintOverview, &QPushButton::clicked, this, [this] {
        // The report is made from the rows already in memory, so it matches the list on screen
        // without another read.
        const OverviewReport r = BuildOverviewReport(memberName_, rows_);
        TableReport report;
        report.title = r.title;
        report.headers = r.headers;
        report.rows = r.rows;
        PreviewTableReport(report, QStringLiteral("QROverPay"), this);
    });
    connect(bbtodayProd, &QPushButton::clicked, this, [this] { ShowTodaysPurchases(data_, member_, this); });
    connect(btReduct, &QPushButton::clicked, this, [this] {
        TfrmReduc form(data_, member_, this);
        form.exec();
    });
    connect(bbPoints, &QPushButton::clicked, this, [this] { ShowPointsHistory(data_, member_, this); });
    // The member's unbooked payments are a screen of its own still to come.
    connect(bbUnb, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotAvailable); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    btSelectClick();
}

void TfrmOverPay::btSelectClick() {
    // From here until the grid is filled, rows_ and the grid can disagree; the flag makes
    // currentRowChanged return at once during that time.
    refreshing_ = true;
    // Emptied before the read, so that a read that fails leaves an empty list and not the rows of
    // the previous view.
    rows_.clear();
    const OverviewView view = cbView->currentIndex() == 1 ? OverviewView::OpenItems : OverviewView::BookedPayments;
    if (view == OverviewView::OpenItems) QApplication::setOverrideCursor(Qt::WaitCursor);
    guarded([&] { rows_ = ReadPaymentsOverview(data_, member_, view, cbClub->isChecked()); }, kMsgReadFailed, lcPos());
    // Override cursors stack, so each set needs exactly one restore; both tests use the same local
    // view to keep them paired.
    if (view == OverviewView::OpenItems) QApplication::restoreOverrideCursor();
    fillGrid();
    refreshing_ = false;
    // Must follow the reset of the flag, or it would return early. The call is needed because
    // fillGrid blocks the grid's signals, and it also covers an empty list, where no cell becomes
    // current.
    currentRowChanged();
}

void TfrmOverPay::fillGrid() {
    // Blocks only the table widget's own signals, such as currentCellChanged from setRowCount and
    // setCurrentCell; the model inside it still updates the view.
    const QSignalBlocker quiet(dbgPay);
    dbgPay->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const PaymentsOverviewRow& r = rows_[size_t(i)];
        const QString moment = dateText(r.date) + (r.bookTime.isValid() ? QLatin1Char(' ') + r.bookTime.toString(QStringLiteral("HH:mm")) : QString());
        dbgPay->setItem(i, 0, cell(r.name));
        dbgPay->setItem(i, 1, cell(moment));
        // Order number 0 means none and is left blank, as is batch number 0 below.
        dbgPay->setItem(i, 2, cell(r.subsOrderNo ? QString::number(r.subsOrderNo) : QString(), true));
        dbgPay->setItem(i, 3, cell(FormatMoney(r.amountDue), true));
        dbgPay->setItem(i, 4, cell(FormatMoney(r.amountPaid), true));
        dbgPay->setItem(i, 5, cell(r.payMethodName));
        dbgPay->setItem(i, 6, cell(r.batchId ? QString::number(r.batchId) : QString(), true));
        dbgPay->setItem(i, 7, cell(dateText(r.closeDate)));
        dbgPay->setItem(i, 8, cell(r.bankStatus));
    }
    // The list opens on its newest row.
    if (!rows_.empty()) dbgPay->setCurrentCell(0, 0);
    const OverviewTotals t = OverviewTotalsOf(rows_);
    // The last two texts go in through one arg call, so a percent sign in the first could not be
    // taken for a place marker.
    lbFooter->setText(QStringLiteral("%1    %2    %3").arg(t.rows).arg(TicketMask00(t.amountDue), TicketMask00(t.amountPaid)));
}

const PaymentsOverviewRow* TfrmOverPay::currentRow() const {
    const int row = dbgPay->currentRow();
    // With three rows, 0 to 2 give an entry, while -1 (no current cell) gives null. The pointer
    // goes into rows_ and is invalid after the next btSelectClick.
    return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}

void TfrmOverPay::currentRowChanged() {
    if (refreshing_) return;
    const PaymentsOverviewRow* row = currentRow();
    OverviewKeys keys;
    // The row may be null here, for an empty list. If the read fails before assigning, the keys
    // keep their default values.
    guarded([&] { keys = OverviewKeysFor(data_, row, CurrentUser().AccessLevel); }, kMsgReadFailed, lcPos());
    btClosePay->setEnabled(keys.closePay);
    btCredit->setVisible(keys.credit);
    bbUnbook->setVisible(keys.unbook);
    OverviewOrder order;
    // The row is used without a null test, so OverviewKeysFor must leave orderLines false when it
    // gets no row.
    if (keys.orderLines) guarded([&] { order = ReadOverviewOrder(data_, row->subsOrderNo); }, kMsgReadFailed, lcPos());
    pnLines->setVisible(order.found);
    // Without an order the count is 0, which also removes the lines of the row shown before.
    dbgLines->setRowCount(int(order.lines.size()));
    for (int i = 0; i < int(order.lines.size()); ++i) {
        const OverviewOrderLine& l = order.lines[size_t(i)];
        dbgLines->setItem(i, 0, cell(l.productName));
        dbgLines->setItem(i, 1, cell(TicketQuantityText(l.amount), true));
        dbgLines->setItem(i, 2, cell(FormatMoney(l.priceInclVat), true));
    }
    meReturn->setVisible(!order.returnReason.isEmpty());
    meReturn->setPlainText(order.returnReason);
}

void TfrmOverPay::correct(const std::function<bool(int bookedPaymentId)>& write) {
    const PaymentsOverviewRow* row = currentRow();
    if (!row || row->id <= 0) return;
    // The id is copied because the pointer does not survive a reload of rows_.
    const int id = row->id;
    guarded([&] { write(id); }, kMsgActionFailed, lcPos());
    // The result of write is not looked at: the list is read again even when it returned false,
    // and the first row becomes current again.
    btSelectClick();
}

int TfrmOverPay::sbPrintClick(const TicketSink& sink) {
    const PaymentsOverviewRow* row = currentRow();
    // Returns 0 when there is no current row or the row has no positive id, and also when the
    // reprint fails before giving a count.
    if (!row || row->id <= 0) return 0;
    int printed = 0;
    guarded([&] { printed = ReprintBookedPayment(data_, row->id, StandardTicketContext(member_), sink ? sink : workstationTicketSink(this)); },
            kMsgActionFailed, lcPos());
    return printed;
}

void PaymentsOverviewFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    MemberContext& member = context.member;
    // The captures refer to the frame and to the objects behind the context's references, not to
    // the local names, so those objects must outlive the handler. The member number is read at
    // each click, not at installation.
    context.commands.setHandler(QStringLiteral("sbOverPay"), [&frame, &data, &settings, &member] {
        const int shown = member.current();
        if (shown <= 0) return;
        TfrmOverPay overview(data, settings, shown, &frame);
        overview.exec();
        // A credit, unbooking or write-off changed what the member page shows of him: his
        // inscriptions, instalments, memberships and what he owes.
        frame.ShowMember(shown);
    });
    // The manual access desk shows the purchases of the member it found.
    data.hooks().get<PosDialogHooks>().showTodaysPurchases = [](TData& d, QWidget* parent, int memberNo) {
        ShowTodaysPurchases(d, memberNo, parent);
    };
}

}  // namespace vd
