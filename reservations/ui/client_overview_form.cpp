/*
 * Lists one client's reservations in a dialog, shows the minutes-card movements of the selected
 * booking below, and starts the cancel, payment, printing and Excel export. reload() reads the
 * bookings into lines_; fillGrid() copies the wanted ones into shown_ and draws them, so row r of
 * dbg is shown_[r]. The current row then drives afterScroll() for the lower grid and
 * selectedLineId() for the commands. A cancel that took effect and a payment call that went
 * through both end in reload().
 */
#include "reservations/ui/client_overview_form.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "core/users/rights.h"
#include "ledger/minute_cards.h"
#include "ledger/pos_dialogs.h"
#include "reservations/member_reservations_report.h"
#include "reservations/ui/member_reservations_preview.h"
#include "reservations/ui/reservation_ticket_printer.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcOverview, "veldesk.reservations.overview")

constexpr int kMsgNotAvailable = 501;
// The answer that counts as yes from AskYesNo and ConfirmMessage; the cancel hooks turn it into a
// bool.
constexpr int kYes = 6;

// The list's columns, in the order the desk knows them.
enum Column {
    // The order ties three places together: these values, the caption numbers in the constructor
    // and the cells array in fillGrid(). A column added to one of them has to be added to the
    // others at the same position.
    colName, colResDate, colWeekday, colStart, colQty, colStatus, colExtStatus, colCancelType, colCancelTime, colResType,
    colBookDate, colBookTime, colBorrMoney, colBorrVisits, colBorrCC, colLightOn, colLightFailures, colPenalty, colCount
};

// Not an owner: it points at the form constructed last, and that form's destructor takes it back.
TfrmOverviewRes* g_open = nullptr;

QPushButton* button(QWidget* parent, const char* name, const QString& text, QBoxLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, int caption, QBoxLayout* into) {
    auto* c = new QCheckBox(GetCaption(caption), parent);
    c->setObjectName(QLatin1String(name));
    into->addWidget(c);
    return c;
}

// An invalid date gives an empty text, so a missing value shows as a blank cell.
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

}  // namespace

TfrmOverviewRes* TfrmOverviewRes::openInstance() { return g_open; }

// The order matters: lights_ is read before the light columns are hidden and before reload() hands
// it to ReadClientOverview, and reload() comes after the widgets exist because fillGrid() touches
// the grids, the label and the check box.
TfrmOverviewRes::TfrmOverviewRes(TData& data, const OverviewClient& client, QWidget* owner, Clock clock)
    : QDialog(owner), data_(data), client_(client), clock_(std::move(clock)) {
    g_open = this;
    setObjectName(QStringLiteral("TfrmOverviewRes"));
    // A failed read leaves lights_ false, so the form still opens, without the two light columns.
    guarded([&] { lights_ = OverviewHasLightRelays(data_); }, kMsgReadFailed, lcOverview());
    // The plain caption stays as the title when OverviewTitle fails.
    QString title = GetCaption(kCapOverviewTitle);
    guarded([&] { title = OverviewTitle(data_, client_); }, kMsgReadFailed, lcOverview());
    setWindowTitle(title);

    auto* root = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* upper = new QHBoxLayout(Panel1);
    upper->setContentsMargins(0, 0, 0, 0);
    bbMin = button(Panel1, "bbMin", GetCaption(719), upper);
    fcbWeek1 = button(Panel1, "fcbWeek1", GetCaption(1346), upper);
    fcBprint = button(Panel1, "fcBprint", GetCaption(30), upper);
    fcTicket = button(Panel1, "fcTicket", GetCaption(1260).trimmed(), upper);
    fcCancel = button(Panel1, "fcCancel", GetCaption(31), upper);
    upper->addStretch();
    root->addWidget(Panel1);

    QStringList headers;
    // 0 stands for a column without a heading, here the weekday beside the date.
    for (const int caption : {479, 172, 0, 215, 139, 86, 589, 1512, 1513, 135, 208, 1754, 1985, 1986, 1987, 1989, 1990, 1996})
        headers << (caption > 0 ? GetCaption(caption) : QString());
    dbg = makeReadOnlyGrid(this, "dbg", headers);
    root->addWidget(dbg, 3);
    lbMincardtrans = new QLabel(GetCaption(1988), this);
    lbMincardtrans->setObjectName(QStringLiteral("lbMincardtrans"));
    root->addWidget(lbMincardtrans);
    QStringList minuteHeaders;
    for (const int caption : {172, 215, 965, 967, 966, 720, 217}) minuteHeaders << GetCaption(caption);
    DBGrid1 = makeReadOnlyGrid(this, "DBGrid1", minuteHeaders);
    root->addWidget(DBGrid1, 1);

    auto* lower = new QHBoxLayout;
    fcbPay = button(this, "fcbPay", GetCaption(140), lower);
    cbShowCancel = checkBox(this, "cbShowCancel", 1514, lower);
    gpPrintOpt = new QGroupBox(GetCaption(1809), this);
    gpPrintOpt->setObjectName(QStringLiteral("gpPrintOpt"));
    auto* options = new QHBoxLayout(gpPrintOpt);
    chbOnlyFut = checkBox(gpPrintOpt, "chbOnlyFut", 1810, options);
    chbWithoutCancel = checkBox(gpPrintOpt, "chbWithoutCancel", 1811, options);
    chbVisitsDone = checkBox(gpPrintOpt, "chbVisitsDone", 174, options);
    lower->addWidget(gpPrintOpt);
    lower->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), lower);
    root->addLayout(lower);

    // "->Excel" on both grids saves the booking list.
    for (QTableWidget* grid : {dbg, DBGrid1}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            QMenu menu(this);
            QAction* excel = menu.addAction(QStringLiteral("->Excel"));
            excel->setObjectName(QStringLiteral("MenuItem1"));
            // exec() returns null when the menu is dismissed, which never equals excel, so nothing
            // is exported then.
            if (menu.exec(grid->viewport()->mapToGlobal(at)) == excel) MenuItem1Click();
        });
    }

    // Visibility by client kind and right.
    const bool visitor = client_.kind == OverviewClientKind::DayVisitor;
    const bool group = client_.kind == OverviewClientKind::Group;
    bbMin->setVisible(!visitor);
    fcBprint->setVisible(!visitor);
    fcCancel->setVisible(HasRight(kRightCancelBookings));
    // Hiding the panel hides the buttons on it too, whatever their own visibility, so a group gets
    // none of the upper commands.
    Panel1->setVisible(!group);
    fcbPay->setVisible(!group);
    for (const int c : {colQty, colStatus, colExtStatus}) dbg->setColumnHidden(c, group);
    for (const int c : {colLightOn, colLightFailures}) dbg->setColumnHidden(c, !lights_);

    connect(fcCancel, &QPushButton::clicked, this, &TfrmOverviewRes::fcCancelClick);
    connect(fcbPay, &QPushButton::clicked, this, &TfrmOverviewRes::fcbPayClick);
    connect(fcBprint, &QPushButton::clicked, this, &TfrmOverviewRes::fcBprintClick);
    // The next-week booking and the minutes-card history come with their own screens.
    for (QPushButton* b : {fcbWeek1, bbMin})
        connect(b, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotAvailable); });
    // The overview's ticket: the client's bookings from today on, on the ticket printer.
    connect(fcTicket, &QPushButton::clicked, this, [this] {
        std::vector<OverviewTicketRow> rows;
        // Taken from lines_, not shown_, so the cancelled-only filter of the screen does not
        // change what the ticket printer receives.
        for (const OverviewLine& l : lines_) rows.push_back({l.resDate, l.startTime, l.actName, l.resName, l.status});
        guarded([&] { PrintOverviewTicket(OverviewClientName(data_, client_), std::move(rows), now(), this); }, kMsgReadFailed,
                lcOverview());
    });
    connect(cbShowCancel, &QCheckBox::clicked, this, &TfrmOverviewRes::cbShowCancelClick);
    connect(chbOnlyFut, &QCheckBox::clicked, this, &TfrmOverviewRes::chbOnlyFutClick);
    connect(chbWithoutCancel, &QCheckBox::clicked, this, &TfrmOverviewRes::chbWithoutCancelClick);
    connect(chbVisitsDone, &QCheckBox::clicked, this, &TfrmOverviewRes::chbVisitsDoneClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbg, &QTableWidget::itemSelectionChanged, this, &TfrmOverviewRes::afterScroll);

    QWidget* order[] = {dbg, bbMin, fcbWeek1, fcBprint, fcTicket, fcCancel, DBGrid1, fcbPay, cbShowCancel,
                        chbOnlyFut, chbWithoutCancel, chbVisitsDone, bbClose};
    // Chains neighbours: dbg to bbMin, bbMin to fcbWeek1, and so on down to bbClose.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(1100, 640);
    reload();
    ApplyLanguageCharset(this);
}

TfrmOverviewRes::~TfrmOverviewRes() {
    // A form constructed later may have replaced g_open; clearing it without the test would lose
    // that one.
    if (g_open == this) g_open = nullptr;
}

// An empty clock_ means the system time. A clock passed in sets the time for the row positioning,
// the next-week button, the ticket and the cancel alike.
QDateTime TfrmOverviewRes::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

void TfrmOverviewRes::reload() {
    // Read into a local first: when the read fails, lines_ keeps the previous list and the grid is
    // drawn again from that.
    std::vector<OverviewLine> read;
    if (guarded([&] { read = ReadClientOverview(data_, client_, lights_); }, kMsgReadFailed, lcOverview())) lines_ = std::move(read);
    fillGrid();
}

// Rebuilds shown_ and the grid together. Row r must stay shown_[r], because selectedLineId() and
// afterScroll() index shown_ by the grid's row; sorting the grid by itself would make a command
// hit the wrong booking.
void TfrmOverviewRes::fillGrid() {
    shown_.clear();
    // The box narrows the list to cancelled lines; it does not add them to the others.
    const bool onlyCancelled = cbShowCancel->isChecked();
    for (const OverviewLine& l : lines_)
        if (!onlyCancelled || l.status == srCANCELED) shown_.push_back(l);
    dbg->setRowCount(int(shown_.size()));
    for (int r = 0; r < int(shown_.size()); ++r) {
        const OverviewLine& l = shown_[size_t(r)];
        // In Column order. Zero borrowed money, visits and CC become blanks, while a quantity of
        // zero is still written as 0.
        const QString cells[colCount] = {
            l.resName, dateText(l.resDate), l.weekday, timeText(l.startTime), QString::number(l.qtyCalc), l.statusStr,
            l.extStatusStr, l.cancStatusStr, l.cancelTime.isValid() ? QLocale().toString(l.cancelTime, QLocale::ShortFormat) : QString(),
            l.resTypeStr, dateText(l.bookDate), timeText(l.bookTime), l.borrMoney.isZero() ? QString() : l.borrMoney.toString(),
            l.borrVisits ? QString::number(l.borrVisits) : QString(), l.borrCC.isZero() ? QString() : l.borrCC.toString(),
            timeText(l.lightOn), l.lightFailures, l.penaltyApplied};
        for (int c = 0; c < colCount; ++c) dbg->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Tested on lines_, not shown_: a client with bookings but no cancelled ones keeps the lower
    // grid, empty, while the filter is on.
    DBGrid1->setVisible(!lines_.empty());
    lbMincardtrans->setVisible(!lines_.empty());
    if (shown_.empty()) {
        // With no row to select, this call empties the lower grid and hides the next-week button.
        afterScroll();
        return;
    }
    dbg->selectRow(PositionOnCurrentBooking(shown_, now()));
    // selectRow() reports a change only when the selection really changes. If the same row number
    // is selected again after a reload, this direct call is what brings the details up to date.
    afterScroll();
}

int TfrmOverviewRes::selectedLineId() const {
    const int row = dbg->currentRow();
    // A table can have a current row that is not selected, so both are tested; otherwise a command
    // could act on a row that is not highlighted.
    if (row < 0 || row >= int(shown_.size()) || !dbg->selectionModel()->isRowSelected(row, QModelIndex())) return 0;
    return shown_[size_t(row)].id;
}

void TfrmOverviewRes::afterScroll() {
    const int row = dbg->currentRow();
    const bool has = row >= 0 && row < int(shown_.size());
    // `has` comes first in the chain, so shown_ is never indexed with -1 or a row past its end.
    fcbWeek1->setVisible(has && client_.kind != OverviewClientKind::Group &&
                         NextWeekOffered(shown_[size_t(row)], now().date(), ws().ResnextWeek));
    // Emptied before the read, so that a failed read leaves no movements of the booking shown
    // before.
    DBGrid1->setRowCount(0);
    if (!has) return;
    std::vector<MinuteCardHistoryRow> moves;
    if (!guarded([&] { moves = ReadMinuteCardOfBooking(data_, shown_[size_t(row)].id); }, kMsgReadFailed, lcOverview())) return;
    DBGrid1->setRowCount(int(moves.size()));
    for (int r = 0; r < int(moves.size()); ++r) {
        const MinuteCardHistoryRow& m = moves[size_t(r)];
        // Seven cells in the order of minuteHeaders in the constructor; the loop below counts to
        // the same seven.
        const QString cells[] = {dateText(m.Date), timeText(m.Time), m.Before.toString(), m.Change.toString(),
                                 m.After.toString(), dateText(m.ResDate), m.Reason};
        for (int c = 0; c < 7; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Collects the right, the settings and the time into a request and leaves the decision to
// CancelOverviewLine, which asks its questions back through the hooks. The form itself changes no
// booking.
void TfrmOverviewRes::fcCancelClick() {
    const int lineId = selectedLineId();
    if (lineId <= 0) return;
    OverviewCancelRequest request;
    request.lineId = lineId;
    // Sent along although the button is hidden without this right, so the cancel logic does not
    // depend on the button's visibility.
    request.mayCancel = HasRight(kRightCancelBookings);
    request.quikfit = ws().Quikfit;
    request.now = now();
    OverviewCancelHooks hooks;
    hooks.askYesNo = [](const QString& text) { return AskYesNo(text, false) == kYes; };
    hooks.tell = [](int message) { ShowInfoMessage(message); };
    hooks.confirmLateCharge = [] { return ConfirmMessage(kMsgConfirmLateCancel) == kYes; };
    OverviewCancelResult result;
    if (!guarded([&] { result = CancelOverviewLine(data_, request, hooks); }, kMsgSaveFailed, lcOverview())) return;
    // For other outcomes the list is not read again, and the selected row stays where it is.
    if (result.outcome == OverviewCancelOutcome::Cancelled || result.outcome == OverviewCancelOutcome::Removed) reload();
}

void TfrmOverviewRes::fcbPayClick() {
    const int lineId = selectedLineId();
    if (lineId <= 0) return;
    // The payment dialog is reached through a hook that may be empty; then the user gets a message
    // and the booking stays as it is.
    const auto& pay = data_.hooks().get<PosDialogHooks>().payReservationLine;
    if (!pay) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    if (!guarded([&] { pay(data_, this, lineId, false); }, kMsgSaveFailed, lcOverview())) return;
    // pay() gives no result that is looked at here, so the list is read again whenever the call
    // came back without an error.
    reload();
}

void TfrmOverviewRes::fcBprintClick() {
    // The report is made from a member's number, so the other client kinds end here.
    if (client_.kind != OverviewClientKind::Member) return;
    MemberReservationsOptions o;
    // Taken from options_, not from the boxes: the click handlers below have to keep the two in
    // step.
    o.futureOnly = options_.onlyFuture;
    o.activeOnly = options_.withoutCancelled;
    o.confirmedOnly = options_.visitsDone;
    PreviewMemberReservations(data_, client_.id, o, this);
}

void TfrmOverviewRes::cbShowCancelClick() { fillGrid(); }

// Future only and visits done exclude each other. Switching one on clears the other's box, and
// since setChecked() emits no clicked signal, the other handler does not run in turn.
void TfrmOverviewRes::chbOnlyFutClick() {
    options_.clickOnlyFuture(chbOnlyFut->isChecked());
    if (chbOnlyFut->isChecked()) chbVisitsDone->setChecked(false);
}

// The mirror image of chbOnlyFutClick(): visits done switched on clears future only.
void TfrmOverviewRes::chbVisitsDoneClick() {
    options_.clickVisitsDone(chbVisitsDone->isChecked());
    if (chbVisitsDone->isChecked()) chbOnlyFut->setChecked(false);
}

// Combines freely with the other two options, so no other box is touched.
void TfrmOverviewRes::chbWithoutCancelClick() { options_.withoutCancelled = chbWithoutCancel->isChecked(); }

void TfrmOverviewRes::MenuItem1Click() {
    // Exports dbg as it is shown, filter included, under the window title, whichever grid's menu
    // was used. A path asker that was set replaces the save dialog.
    std::function<QString()> ask = askXlsx_;
    if (!ask) ask = [this] { return AskXlsxPath(this); };
    ExportSheetAsked(ask, SheetOfView(*dbg, windowTitle()));
}

// exec() blocks until the dialog closes, so the form can live on the stack and `data` only has to
// outlast this call.
void ShowClientOverview(TData& data, const OverviewClient& client, QWidget* owner) {
    TfrmOverviewRes form(data, client, owner);
    form.exec();
}

}  // namespace vd
