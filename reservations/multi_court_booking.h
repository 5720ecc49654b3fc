#pragma once
// Several cells of the court grid handled at once: the current member or a day visitor booked
// into every cell, their booking cancelled in every cell, every cell blocked, unblocked or given
// a reservation status. Each cell is one slot of one court on the grid's date; a cell whose slot
// does not exist is never made here. Every cell is its own transaction through BookClient (and
// its claim) or CancelBookingLine, and every cell that was not done is listed with its reason.
#include "reservations/member_booking.h"
#include "reservations/slot_refusals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The reasons a cell is listed that the booking's own messages do not give.
inline constexpr int kMsgCellWithoutSlot = 7045;     // the cell has no slot: nothing booked there
inline constexpr int kMsgCellsNotDone = 7046;        // heading of the list of cells not done
inline constexpr int kMsgCellNotHandled = kMsgSlotNotHandled;  // a cell after the one that ended the command
inline constexpr int kMsgCellNothingToCancel = 7048; // no booking of the client in that cell
inline constexpr int kMsgCellNotSaved = kMsgSlotNotSaved;      // the change could not be saved (the program's message)
// Shown once a block, an unblock or a status is on every cell.
inline constexpr int kCaptionCellsDone = 918;

// One selected cell of the grid: its court and start.
struct CourtCellRef {
    int resId = 0;
    QTime start;
};

// What happened in one cell: the line written or cancelled, or the message that says why not
// (with its arguments). A cell refused with a line still written (103 told) has both.
struct CourtCellOutcome {
    int cell = 0;  // index in the cells given
    int lineId = 0;
    int message = 0;
    QStringList args;
};

struct MultiCourtResult {
    int stopMessage = 0;      // 316 or 371: nothing was handled
    std::vector<CourtCellOutcome> cells;  // one per cell handled or listed, in the cells' order
    QString addedName;        // the client's name as his new lines have it, when one was written
    int done() const;         // lines written or cancelled
};

// 316 when the date lies beyond maxResDaysDesktop days from today, else 0.
int MultiCourtDateTest(const QDate& date, const QDateTime& now);

// The list `cb` shows: per cell its start ("hh:mm") and the court's name.
QStringList MultiCourtCellTexts(const TData& data, const std::vector<CourtCellRef>& cells);

// The questions the commands ask (163 is never asked: a full cell is refused): 168 before a
// booking, 79 before a cancel. Each is asked at most once per command, before any cell is written
// or cancelled, and only when a cell needs it; Yes holds for every such cell, No lists them with
// the question and does the others. No box is shown while a cell is written. No hook: No.
struct MultiCourtHooks {
    MemberBookingHooks booking;  // its `confirm` is replaced by `confirm` below
    std::function<bool(int message, const QStringList& args)> confirm;
};

// "+client" on every cell, in the order given: 316 (too far ahead) and 371 (no-shows) stop the
// command before any cell. Per cell: no slot (7045), blocked (62), a stop period (242 with the
// date), 77, 75, 63 already booked, 61 full (never overbooked), 168 answered No, then BookClient
// with the cell options (322, 103, 7110 the rules could not pay, the claim). A refused cell is
// listed and the next
// handled. A database error in a cell leaves that cell unwritten (its transaction rolled back)
// and ends the command: the cell is listed 522 and the later cells 7047, the cells before keep
// their lines; a lost connection is thrown on, for the program's message.
MultiCourtResult BookMemberInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int memberNumber,
                                   const MultiCourtHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// The day visitor on every cell: 316 stops the command first. A cell without a slot ends the
// command there (7045; the later cells are listed 7047); a blocked cell (62) or one where his
// persons do not fit (61) is refused and the next handled. No stop-period or limit test. A line
// of today goes on his guest table (AutoCreateGuestsTables) whatever the court. A database error
// as for the member.
MultiCourtResult BookDayVisitorInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, const HeldDayVisitor& visitor,
                                       const MultiCourtHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// Cancels the client's first booking that is not cancelled in every cell (a member by number, a
// day visitor by his DayVisitors number, which must be above 0), through CancelBookingLine: in
// time, or late after the court's deadline, when 79 (unless MustPayCancelingTooLate; asked once,
// as every question) charges it. A cell without his booking is listed 7048.
MultiCourtResult CancelMemberInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int memberNumber,
                                     const MultiCourtHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());
MultiCourtResult CancelDayVisitorInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int dayVisitorNumber,
                                         const MultiCourtHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// Blocks (Status rsBLOCKED) or unblocks (0) every cell's slot, or sets their reservation status
// (RStatus; nothing: empty), in one transaction; cells without a slot are skipped. The number of
// slots changed.
int BlockCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, bool block);
int SetCellsReservationStatus(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, std::optional<int> status);

}  // namespace vd
