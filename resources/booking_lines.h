#pragma once
// The booking lines of the time slots (table ReservDetails): the one write path of the table,
// with the rule that gives every posted line its week, year and month, and the capacity rule
// that turns a slot's lines into its places taken.
#include "core/base/shared_codes.h"  // booking-line statuses sr..., client types rt...

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A slot refuses a booking or a move: no room for the places (61), blocked (62).
inline constexpr int kMsgSlotFull = 61;
inline constexpr int kMsgSlotBlocked = 62;

// The fields every posted line takes from its resDate: the ISO 8601 week number (week 1 holds
// the year's first Thursday), the calendar year (not the week-numbering year) and the month.
struct BookingLineDates {
    int weekNr = 0;
    int year = 0;
    int month = 0;
};
BookingLineDates bookingLineDates(const QDate& resDate);
// Applies that rule to a row about to be posted: a row with a resDate gets WeekNr, Year and
// Month from it, whatever it held.
void applyBookingLineDates(QVariantMap& row);

// Posts a new line (columns of the table by name; times as QTime or "HH:mm:ss"). A line not
// given them starts as a member line (CliType 0) with Qtycame 0, ExtStatus 0, Status
// srRESERVED, QtyBooked 1, Joinee false, and Bookdate and BookTime now. The line's ID.
int InsertBookingLine(TData& data, QVariantMap values);
// Changes fields of a line; a new resDate moves WeekNr, Year and Month along. False when the
// line is gone.
bool UpdateBookingLine(TData& data, int lineId, QVariantMap values);
// Deletes a line. The caller gives its places back to the slot. False when it was gone.
bool DeleteBookingLine(TData& data, int lineId);

// Moves every line of the slot to its new date and start (the slot itself moved), with the week,
// year and month that follow. The number moved.
int MoveBookingLinesOfAtom(TData& data, int atomId, const QDate& date, const QTime& start);

// Puts the line on the inscription: its price is paid by it (0), and a plain reservation
// becomes a reservation on an inscription. False when the line is gone.
bool LinkBookingLineToInscription(TData& data, int lineId, int inscriptionId);
// A line still reserved without inscription (status 0) becomes a reservation on the inscription
// (status 1 with its SubscrID), its price kept, in one statement that checks the status. False
// when the line is gone or no longer reserved.
bool LinkReservedLineToInscription(TData& data, int lineId, int inscriptionId);
bool SetBookingLineStatus(TData& data, int lineId, int status);
// An open line (on no inscription, not cancelled, replaced or come, no no-show) is taken over by
// a new inscription: its SubscrID, price 0, and a plain reservation becomes a reservation on the
// inscription. One conditional statement, so that a line another desk linked or changed
// meanwhile is left as it is: false then, and when the line is gone.
bool LinkOpenLineToInscription(TData& data, int lineId, int inscriptionId);

// The places taken on a slot, the one count every screen and check uses: the summed QtyBooked
// of its lines that are not cancelled, not replaced and not client-group lines (the members who
// come with a group have lines of their own, one place each or the whole slot when the resource
// is booked whole). 0 without such lines. The slot's stored QtyBooked is kept equal to it by
// every writer; places are claimed against the stored figure (ClaimSlotPlaces).
int CountBookedPlaces(const TData& data, int atomId);
// The places confirmed on a slot: the summed QtyBooked of its lines that are not cancelled and
// whose session state lies between not confirmed and done (confirmed, started or stopped); 0
// without such lines. Whether a replaced line can still take its place is decided on it.
int GetConfirmedQuantity(const TData& data, int atomId);
// The same as an SQL expression over the slot of the line of table alias `lineAlias`, for a
// query that reads many lines at once; its parameters are confirmedQuantityParams(), in order.
QString ConfirmedQuantitySql(const QString& lineAlias);
QVariantList confirmedQuantityParams();
// Whether a line of that status and client type takes its QtyBooked from the slot: the same rule
// as CountBookedPlaces, for lines already read.
bool LineTakesPlaces(int status, int cliType);
// CountBookedPlaces of every slot dated `day` that has lines, in one read (the planner's day),
// with whether the slot has a line without a client that is neither cancelled nor a joinee. The
// lines are the slots' own (by AtomID), so each count equals CountBookedPlaces of its slot.
struct SlotLinesSummary {
    int places = 0;
    bool lineWithoutClient = false;
};
QHash<int, SlotLinesSummary> SummariseSlotLinesOfDay(const TData& data, const QDate& day);
// The same of the slots dated `day` of the booking group's resources.
QHash<int, SlotLinesSummary> SummariseSlotLinesOfGroupDay(const TData& data, int groupId, const QDate& day);
// The same of one slot.
SlotLinesSummary SummariseSlotLines(const TData& data, int atomId);
// The same of the slots of one resource dated `from` to `to` (the days of a series).
// With `starts`, only of the slots starting at one of them.
QHash<int, SlotLinesSummary> SummariseSlotLinesOfResource(const TData& data, int resId, const QDate& from, const QDate& to,
                                                          const std::vector<QTime>& starts = {});
// The places taken (CountBookedPlaces) and the places confirmed (GetConfirmedQuantity) of every
// slot that has lines, of the booking groups' resources dated `day` (`fromDay`: that day or
// later), in one read.
struct SlotPlacesCount {
    int places = 0;
    int confirmed = 0;
};
QHash<int, SlotPlacesCount> CountPlacesOfGroupsDay(const TData& data, const std::vector<int>& groupIds, const QDate& day, bool fromDay);
// Stores the slot's CountBookedPlaces as its places taken, inside the caller's transaction: the
// slot's row is locked first, so that a booking of another desk is either counted or made after
// this count is stored. The count.
int RecountAtomPlaces(TData& data, int atomId);
// Whether a request of `requested` places does not fit: capacity above 0 and booked +
// requested above it. A capacity of 0 is no limit. A hint before a transaction; the claim
// decides.
bool IsSlotFull(int capacity, int booked, int requested);

// What the lists show of a line. The caption of its status (567 reserved ... 1232 replaced; a
// cancelled line 1461 with its fee to pay, 1462 with it paid); 0 for an unknown status.
int bookingStatusCaption(int status, int topayAfterCancel);
// The channel the line was made through; a line that came with a client group shows the
// group's caption whatever its channel. Empty for an unknown channel.
QString bookingChannelText(int resType, int groupId);

// The first and last day of the ISO week that holds the date.
struct WeekRange {
    QDate first;
    QDate last;
};
WeekRange weekRangeOf(const QDate& day);
// A member's booking lines (CliType member, not cancelled, not replaced) dated in the ISO week
// that holds `day`, counted by their dates, so that a week that spans a year end is one week.
int CountMemberBookingsInWeek(const TData& data, int memberNumber, const QDate& day);

// Whether the resource has lines dated `from` or later that still stand: not cancelled and not
// replaced, or cancelled with a fee still to pay.
bool HasOpenBookingLinesFrom(const TData& data, int resId, const QDate& from);
// Lines a change of the resource would strand: reserved, reserved on an inscription or booked,
// dated `from` to `to` (both included).
bool HasActiveBookingLinesBetween(const TData& data, int resId, const QDate& from, const QDate& to);
// The most places such lines (not client-group lines) take on one slot of the resource dated
// `from` or later; 0 without any.
int MostActivePlacesOnOneSlotFrom(const TData& data, int resId, const QDate& from);
// Deletes the resource's lines dated `from` or later. The number deleted.
int DeleteBookingLinesFrom(TData& data, int resId, const QDate& from);

// Deletes the booking lines from `from` on whose resource no longer exists (earlier lines stay);
// inside the caller's transaction. The number of lines deleted.
int DeleteBookingLinesOfMissingResources(TData& data, const QDate& from);

// Cancelling lines and taking client groups out of a slot.
// The line as stored now, locked until the caller's transaction ends (one is required); nothing
// when it is gone.
std::optional<QVariantMap> LockBookingLine(TData& data, int lineId);
// The slot's lines that are not cancelled, by booking date, time and ID, locked like
// LockBookingLine (a move takes them before it takes the slots).
std::vector<QVariantMap> LockBookingLinesOfAtom(TData& data, int atomId);
// The slot's first line (by ID) of a second player other than `exceptLineId` that is not
// cancelled, locked like LockBookingLine; nothing when there is none.
std::optional<QVariantMap> LockSecondPlayerLine(TData& data, int atomId, int exceptLineId);
// The ID of that line, read without a lock (to lock the lines in order first); nothing when none.
std::optional<int> SecondPlayerLineOf(const TData& data, int atomId, int exceptLineId);
// Locks the lines one by one in ascending ID order (missing ones are skipped): two writers that
// take the same lines of a slot, in any role, then never wait on each other. Inside the caller's
// transaction.
void LockBookingLinesInIdOrder(TData& data, std::vector<int> lineIds);
// The slot's lines of the client group (the group line and the members booked with it), by ID.
std::vector<QVariantMap> BookingLinesOfGroup(const TData& data, int atomId, int groupId);
// Lowers QtyBooked of the slot's group line of that group by `places`, never below 0, in one
// statement. False when the slot has no such line.
bool LowerGroupLineQty(TData& data, int atomId, int groupId, int places);

}  // namespace vd

// Booking lines paid at the cash desk.
namespace vd {
// The line is paid: a cancellation fee still to pay (TopayAfterCancel 1) becomes paid (2),
// otherwise the line becomes booked (Status 5); with `transactionNo` the line's Trans becomes the
// payment's number, written with it. The line is held first; false, and nothing written, when it
// is gone or no longer to be paid (cancelled meanwhile, or paid already).
bool MarkBookingLinePaid(TData& data, int lineId, int transactionNo = 0);
// Whether the stored line is still to be paid at the cash desk: payable (BookingLinePayable), or a
// day visitor's cancelled line whose fee is not paid yet (his basket counts it whatever its fee).
bool BookingLineStillToPay(const QVariantMap& storedLine);

// Sessions of the slots (the session control and the check-in of a booking).
// The line takes part in the session `session` of its slot; a line that was confirmed (1) is
// started (2). Whether it was started.
bool JoinBookingLineToSession(TData& data, int lineId, int session);
// The end of a session: the member lines (CliType member, a stored member's number) that took
// part in it become not done (5) when never confirmed (0), else done (4); lines of day visitors,
// groups and unknown numbers stay as they are. The number closed.
int CloseSessionBookingLines(TData& data, int atomId, int session);
// A sun-bed line launched into a session of its own: its Session becomes its own ID, and a
// confirmed line (1) is started (2). In one conditional statement, so that a line another
// workstation launched meanwhile is not launched again: false then.
bool ClaimTanningLineSession(TData& data, int lineId);
// The check-in ticket of a booking line, printed once: CancelType -1 marks the line as ticketed.
// One conditional statement, so that of two screens checking the line in only one prints; false
// when the line was ticketed already (or is gone).
bool ClaimBookingLineTicket(TData& data, int lineId);
// A missed booking charged by a no-show penalty: its BasketID becomes the penalty's booked
// payment, in one conditional statement that holds only while the line is not charged (BasketID
// empty or 0). False when it was charged meanwhile or is gone.
bool ChargeMissedBookingLine(TData& data, int lineId, int bookedPaymentId);
// A booked client's arrival: the line's session state becomes `extStatus` (1 confirmed, 2 started).
bool SetBookingLineSessionState(TData& data, int lineId, int extStatus);
// A session started by hand: the line takes part in it and is started (2) unless it is further.
bool StartBookingLineInSession(TData& data, int lineId, int session);

// The kiosk's confirmation, claimed once: an unconfirmed line (ExtStatus 0) that is neither
// cancelled nor replaced becomes confirmed (1), and a reserved line comes (0 -> 3, 1 -> 4), in one
// conditional statement. Of two kiosks confirming one line one gets true; false too when the line
// is gone or no longer unconfirmed.
bool ClaimBookingLineConfirmation(TData& data, int lineId);
// Moves the line's session state from `from` to `to` in one conditional statement; false when it
// no longer was `from` (another workstation moved it) or the line is gone.
bool AdvanceBookingLineSessionState(TData& data, int lineId, int from, int to);
// A line of a slot launched as a whole at the kiosk: it takes part in the session `session`, a
// reserved line comes (0 -> 3, 1 -> 4), and with `start` a line below started (0, 1) is started.
bool LaunchBookingLineInSession(TData& data, int lineId, int session, bool start);
// The session was stopped at the kiosk: its lines that were confirmed or started (1 to 3) are
// stopped (3); lines never confirmed stay so, to be closed as no-shows. The number changed.
int StopSessionBookingLines(TData& data, int atomId, int session);

// The check-in of a booking line, claimed once: the line goes from `seenStatus` to `newStatus`
// (the same for a booked line) and records its persons as come (Qtycame, its QtyBooked and at
// least 1), in one conditional statement that holds only while the line still has that status and
// nobody came on it yet. Of two desks checking one line in at once, one gets true and writes the
// visit; false too when the line is gone or was changed meanwhile.
bool ClaimBookingLineCheckIn(TData& data, int lineId, int seenStatus, int newStatus);

}  // namespace vd
