#pragma once
// What the booking dialog of one slot reads, shows and writes back: the atom, the counts of
// confirmed, cancelled and replaced lines, the booking lines under the dialog's line filter, the
// buttons that apply to the selected line, and the atom's values written on close.
#include "reservations/line_fields.h"
#include "reservations/planner_grid.h"
#include "reservations/waiting_list.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct DialogAtom {
    int atomId = 0;
    int resId = 0;
    QDate date;
    QTime start;
    std::optional<int> qtyMax;
    int qtyBooked = 0;
    bool blocked = false;
    bool cBlocked = false;
    bool iBlocked = false;
    std::optional<int> rStatus;
    QString coachName;
    QString memo;
};
// The atom with that ID; empty when it is gone.
std::optional<DialogAtom> LoadDialogAtom(const TData& data, int atomId);

struct SlotCounts {
    int confirmed = 0;  // places of lines whose session is confirmed, started, finishing or done
    int cancelled = 0;  // cancelled lines
    int replaced = 0;   // replaced lines
};
SlotCounts ReadSlotCounts(const TData& data, int atomId);

struct DialogLine {
    int id = 0;
    int cliType = 0;
    int cliNum = 0;
    QString cliName;
    int qtyBooked = 0;
    int status = 0;
    int topayAfterCancel = 0;  // a cancelled line's fee: 1 to pay, 2 paid
    int extStatus = 0;
    QString phone;
    double price = 0;
    int resType = 0;
    int groupId = 0;
    int borrVisits = 0;
    double borrMoney = 0;
    // Of the line's resource (empty or zero when the resource is gone): its booking group's name,
    // the room it takes place in (an activity's MappedTo, else the resource itself), that
    // resource's occupation (OccupStatus) and whether it is booked whole.
    QString actName;
    QString roomName;
    int roomStatus = 0;
    bool resComplete = false;
    int dayVisNo = 0;
    LinePersons persons;
};
// The booking lines of the atom as the dialog lists them, cancelled ones included: with
// `groupLines` the lines of client groups instead of the members booked through a group.
std::vector<DialogLine> ReadDialogLines(const TData& data, int atomId, bool groupLines);

// The cells of the dialog's two lists, in their column order: the booking lines (client,
// places, status, phone, identification number, price, channel, first and last name, mobile
// phone) and the waiting lines (client, places, phone, identification number, first and last
// name, the moment put on the list, mobile phone).
inline constexpr int kBookingLineColumns = 10;
inline constexpr int kWaitingLineColumns = 8;
QStringList BookingLineCells(const DialogLine& line);
QStringList WaitingLineCells(const WaitingLine& line);
// Their headers' caption numbers.
const int* BookingLineColumnCaptions();
const int* WaitingLineColumnCaptions();

// The client names of the atom's lines that are neither cancelled nor group lines, for the
// planner's name pop-up.
QStringList SlotClientNames(const TData& data, int atomId);

struct LineButtons {
    bool print = false;      // ticket of a line whose session was confirmed
    bool editPrice = false;  // price of a plain line not paid by visits or minutes
    bool plusMinus = false;  // quantity of a line that is not a group line
};
LineButtons ButtonsForLine(const DialogLine* line);

// Writes the atom's booked count, blocking and status back as the dialog closes.
struct DialogCloseInput {
    int atomId = 0;
    bool block = false;
    bool blockClient = false;
    bool blockInternet = false;
    bool openedForResource = false;
    std::optional<int> rStatus;  // the status combo's value when opened for a resource
    std::optional<QString> memo;  // the memo as the dialog leaves it; empty when not shown
};
AtomCloseValues CloseBookingDialog(TData& data, const DialogCloseInput& in, const PlannerAtomWrites& writes);

// The reservation statuses a slot can be given by hand (the court grid's dialog), by ID, each
// with its shown name: the built-in ones by caption, the club's own by their Name.
struct StatusChoice {
    int id = 0;
    QString name;
};
std::vector<StatusChoice> ReservationStatusChoices(const TData& data);

}  // namespace vd
