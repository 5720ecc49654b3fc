#pragma once
// The member's day grid at the reservation kiosk without its window: one row per resource of the
// chosen booking group, one column per slot start time, every cell a text that says the state of
// its slot (free places, partly booked, full or blocked, the booker of a whole court, not
// bookable) and colours derived from that text. Time-label rows carry the slot times the
// resource rows below them use.
//
// Building first makes the atoms of every shown open slot that has none, all in one
// transaction, then reads the atoms, their booking lines and the bookers in a fixed number of
// statements, however many courts, slots and lines there are. Painting never writes.
#include "reservations/kiosk_session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// Colours as the club's settings store them: $00BBGGRR.
constexpr unsigned kKioskGridBackground = 0x00DCDCB8;
constexpr unsigned kKioskTimeRowBrush = 0x00A6373A;
constexpr unsigned kGridYellow = 0x0000FFFF;
constexpr unsigned kGridAqua = 0x00FFFF00;
constexpr unsigned kGridBlue = 0x00FF0000;
constexpr unsigned kGridLightGreen = 0x008ED687;
constexpr unsigned kGridGreen = 0x00008000;
constexpr unsigned kGridRed = 0x000000FF;
constexpr unsigned kGridNonMember = 0x00CAAED9;

// The no-break space in front of the free places of a partly booked slot.
inline constexpr QChar kPartlyBookedMark = QChar(0x00A0);

// What a grid row is.
struct RowInfo {
    int TimeRow = 0;        // the time-label row serving this row (a time-label row: itself)
    bool IsTimeRow = false;
    int ResID = 0;          // resource row: Resourses.ID; time-label row: BookGroupNames.ID
    QTime SlotLen;          // the group's Tick
};

// The inputs of one build. Now is always passed in.
struct KioskDayGridOptions {
    int groupId = 0;        // BookGroupNames.ID; 0: every group, one below the other
    QDate date;             // the day shown
    QDateTime now;
    bool hidePast = true;   // cbAllday: today, hide the slots that are over
    int mode = 0;           // non-zero: the grid shows sun beds (also hide started slots)
    bool nowMode = false;   // at most four slot columns per row
    bool joinMode = false;  // booking as second player
    int memberNumber = 0;   // for the sun beds he has minutes on
    int language = -1;      // the member's language, for texts put to him
};
// The options of a kiosk session on its chosen group and date.
KioskDayGridOptions KioskDayGridOptionsOf(const KioskSession& s, const QDateTime& now, int mode);

// The colours a cell is drawn in.
struct KioskCellPaint {
    unsigned brush = kKioskGridBackground;
    unsigned font = kGridYellow;
    bool gridDefault = false;  // column 0 of a resource row: the grid's own colours
};
// The colours of a cell from its text alone (column 0 is the names column).
KioskCellPaint KioskCellColour(const QString& text, bool isTimeRow, int col, bool joinMode);

// One cell of the grid.
struct KioskGridCell {
    QString text;
    int atomId = 0;           // the slot's atom; 0 for a closed cell or a time label
    unsigned coachColour = 0; // the slot's coach colour (a thick frame); 0 none
};

struct KioskGridRow {
    RowInfo info;
    QString name;                      // column 0
    bool isActivity = false;
    bool resNext = false;              // the resource offers its following slots after a booking
    std::vector<KioskGridCell> cells;  // columns 1 .. ; cells[c - 1] is column c
};

class KioskDayGrid {
public:
    // Rebuilds the grid (or, for a list group, decides the list) of the options' group and day.
    // Makes the missing atoms first, in one transaction.
    void build(TData& data, const KioskDayGridOptions& options);

    const KioskDayGridOptions& options() const { return options_; }
    // The list is shown instead of the grid (a Vertical group, or a common-list setting).
    bool verticalMode() const { return verticalMode_; }

    int rowCount() const { return int(rows_.size()); }
    // Columns including the names column 0.
    int colCount() const { return colCount_; }
    const RowInfo& rowInfo(int row) const { return rows_[row].info; }
    const KioskGridRow& row(int row) const { return rows_[row]; }
    // The text of a cell; column 0 is the name. Empty outside the grid.
    QString cellText(int col, int row) const;
    // The start time of a cell's slot: the time label of its row's time-label row.
    QTime slotStart(int col, int row) const;
    int atomId(int col, int row) const;
    unsigned coachColour(int col, int row) const;
    KioskCellPaint paint(int col, int row) const;

    // Reads one cell again (after a booking attempt on it), making its atom when missing.
    QString GetCellText(TData& data, int col, int row);

private:
    struct Builder;
    KioskDayGridOptions options_;
    bool verticalMode_ = false;
    int colCount_ = 1;
    std::vector<KioskGridRow> rows_;
};

// The reservation ticket of a booking line is not printed: its resource has BlockTickets.
bool KioskLineTicketBlocked(const TData& data, int lineId);

// After a booking on a row, whether the slot in column `col` is offered next: the row's resource
// offers its following slots and the cell shows a plain count of free places (a partly booked
// slot, a full one, a booker's name or no count stop the offer).
bool KioskCellOffersNextSlot(const KioskDayGrid& grid, int row, int col);

}  // namespace vd
