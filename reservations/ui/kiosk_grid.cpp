/*
 * Lists the identified member's reservations, one row each, and carries out the action of the cell
 * touched. load reads the bookings into rows_ and fill draws them; actOnCell runs the action,
 * shows a refusal, loads again and emits changed if something was done. A table row and its entry
 * in rows_ share the same index, so the two must be changed together.
 */
#include "reservations/ui/kiosk_grid.h"
#include "reservations/ui/reservation_ticket_printer.h"

#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "desk/manual_access.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "reservations/kiosk_session.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <algorithm>

namespace vd {

Q_LOGGING_CATEGORY(lcKioskGrid, "veldesk.reservations.kiosk")

namespace {

// The captions of the first five columns, in the column order.
constexpr int kHeaderCaptions[] = {215, 721, 722, 86, 589};

// A screen lower than 700 pixels gets rows of 30, others 50: 600 gives 30 and 768 gives 50. With
// no screen known it is 50.
int rowHeightForScreen(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen && screen->geometry().height() < 700 ? 30 : 50;
}

}  // namespace

bool PrintStartTicket(const TData& data, int bookingLineId, const QDateTime& now, QWidget* parent, const KioskBookingRow* row) {
    return PrintKioskTicket(data, bookingLineId, row, now, parent);
}

// The column count must be set before applyColumns, which labels and sizes the columns.
TKioskGrid::TKioskGrid(TData& data, KioskSession& session, QWidget* parent)
    : QTableWidget(parent), data_(data), session_(session), options_(kioskListOptions()) {
    setObjectName(QStringLiteral("dxDBGridReserv"));
    setColumnCount(kKioskColumnCount);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeightForScreen(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    clock_ = [] { return QDateTime::currentDateTime(); };
    actions_ = standardKioskLineActions();
    // Clock and row are looked up when the ticket is printed, so a later setClock or load is taken
    // into account.
    actions_.printStartTicket = [this](TData& d, int lineId) { PrintStartTicket(d, lineId, clock_(), this, rowOf(lineId)); };
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) { actOnCell(row, column); });
    applyColours();
    applyColumns();
}

// The clock must be callable, since actOnCell calls it without a check.
void TKioskGrid::setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

// Only a missing start ticket action is filled in with the grid's own; the other actions are taken
// as given.
void TKioskGrid::setActions(KioskLineActions actions) {
    if (!actions.printStartTicket)
        actions.printStartTicket = [this](TData& d, int lineId) { PrintStartTicket(d, lineId, clock_(), this, rowOf(lineId)); };
    actions_ = std::move(actions);
}

void TKioskGrid::setOptions(const KioskListOptions& options) {
    options_ = options;
    applyColours();
    applyColumns();
}

void TKioskGrid::applyColours() {
    // The kiosk's colours: the list on the panel colour, its header on the header colour.
    setStyleSheet(QStringLiteral("QTableWidget { background: %1; gridline-color: %2; } QHeaderView::section { background: %2; color: white; }")
                      .arg(cssColor(options_.PanelColor), cssColor(ws().GridHeaderColor)));
}

void TKioskGrid::applyColumns() {
    QStringList headers;
    for (int caption : kHeaderCaptions) headers << GetCaptionNative(caption, session_.memberLanguage);
    // Three empty headings follow the five captions, for the action columns.
    headers << QString() << QString() << QString();
    setHorizontalHeaderLabels(headers);
    const bool hideStates = options_.NotShowVisitsAndStatus;
    setColumnHidden(int(KioskColumn::RoomStatus), hideStates);
    setColumnHidden(int(KioskColumn::ExtStatus), hideStates);
    // Confirming also reports the member as leaving in time: the start and check-out cells are
    // not offered, and the confirm cell takes their room.
    setColumnHidden(int(KioskColumn::Action2), options_.ConfirmOnCliRes);
    setColumnHidden(int(KioskColumn::Action3), options_.ConfirmOnCliRes);
    // A viewport of 1080 gives a unit of 120 and an ActName of 240. One of 450 would give 50,
    // which is raised to 60.
    const int unit = std::max(60, viewport()->width() / 9);
    for (int c = 0; c < kKioskColumnCount; ++c) setColumnWidth(c, unit);
    setColumnWidth(int(KioskColumn::ActName), unit * 2);
    if (options_.ConfirmOnCliRes) setColumnWidth(int(KioskColumn::Action1), unit * 2);
}

// The widths derive from the viewport, so they are worked out again at each new size.
void TKioskGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    applyColumns();
}

void TKioskGrid::load(const QDateTime& now) {
    loadedAt_ = now;
    // Emptied before reading, so that a session without a member, or a failed read, shows no rows
    // of the member before.
    rows_.clear();
    if (session_.identified())
        guarded([&] { rows_ = LoadClientReservations(data_, session_.memberNumber, now, session_, options_); }, kMsgReadFailed,
                lcKioskGrid());
    // Repeated at each load because the headings follow the language of the member now in the
    // session.
    applyColumns();
    fill();
}

void TKioskGrid::clear() {
    rows_.clear();
    setRowCount(0);
}

void TKioskGrid::fill() {
    setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        for (int c = 0; c < kKioskColumnCount; ++c) {
            // Drawn for the time of the load, not the present, so all cells agree on one moment.
            const KioskCellLook look = DrawKioskCell(rows_[r], KioskColumn(c), options_, loadedAt_, session_.memberLanguage);
            auto* item = new QTableWidgetItem(look.text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(colorFromWindows(look.background));
            item->setForeground(colorFromWindows(look.font));
            item->setData(Qt::UserRole, int(look.action));
            // The table takes ownership of the item and deletes the one it replaces.
            setItem(r, c, item);
        }
    }
}

int TKioskGrid::rowOfLine(int lineId) const {
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[r].ID == lineId) return r;
    return -1;
}

// Takes the same road as a touch, for callers that know the booking but not its row. An id that is
// not listed gives an empty outcome and changes nothing.
KioskClickOutcome TKioskGrid::actOnLine(int lineId, KioskColumn column) {
    const int r = rowOfLine(lineId);
    if (r < 0) return {};
    setCurrentCell(r, int(column));
    return actOnCell(r, int(column));
}

KioskClickOutcome TKioskGrid::actOnCell(int row, int column) {
    KioskClickOutcome outcome;
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= kKioskColumnCount) return outcome;
    // A copy, because load replaces rows_ and the id is still needed afterwards.
    const KioskBookingRow line = rows_[row];
    const QDateTime now = clock_();
    const bool ok = guarded([&] { outcome = ClickKioskCell(data_, session_, line, KioskColumn(column), now, actions_, options_); },
                            kMsgActionFailed, lcKioskGrid());
    // A refusal is the member's: in his language, with an OK only.
    if (outcome.message) AskYesNo(GetMessageTextNative(outcome.message, session_.memberLanguage), true);
    // A touch that did nothing ends here. A failure or a refusal still loads again, since the list
    // may be out of date.
    if (ok && !outcome.acted() && !outcome.message) return outcome;
    load(now);
    // The booking may have moved to another row or left the list, so it is found again by its id.
    const int again = rowOfLine(line.ID);
    if (again >= 0) setCurrentCell(again, column);
    // Emitted after the reload, so receivers find the new rows.
    if (outcome.acted()) emit changed();
    return outcome;
}

void TKioskGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && currentItem()) {
        actOnCell(currentRow(), currentColumn());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace vd
