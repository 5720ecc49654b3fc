#pragma once
// The restaurant's guest tables of day visitors (tables with Guest set and CliNum the visitor's
// number): a day visitor's booking stands on his guest table as a line of kind ptRESERVATION
// whose ProductsNo is the booking line's ID, so that the bar collects the court fee with the
// drinks.
#include "core/base/money.h"

#include <QDate>
#include <QTime>

namespace vd {

class TData;

// Puts the booking line on its day visitor's guest table, inside the caller's transaction: with
// AutoCreateGuestsTables on, for a line of a stored day visitor whose client name begins with
// his last name. The visitor's guest table is found or made (this workstation's point of sale,
// floor CRLocation, named by the booking), and the line (resource, date and start as its text)
// added unless the table has the booking line already; an open bill grows by it. The visitor is
// held while his table is looked for, so two desks make one table. True when a line was added.
bool AddReservationToGuestTable(TData& data, int bookingLineId);

// The booking line's guest-table lines get `places` as their quantity, `unitPrice` as their unit
// and their product as their total (split at the line's VAT rate), each table locked and its open
// bill kept the sum of its lines. Inside the caller's transaction. The number of lines changed.
int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places);
// The booking line's guest-table lines are removed (the booking was paid at the desk, or
// cancelled), the running bill of an open table drops by each line's total, and a guest table
// left without lines goes; inside the caller's transaction. The number of lines removed.
int RemoveReservationGuestTableLines(TData& data, int bookingLineId);
// One place fewer of the booking line on its day visitor's guest table: the line keeps one
// person less, its total that many times the booking's price, the open bill following; a line
// left with nobody goes, and with it a guest table left without lines. Inside the caller's
// transaction. False when the visitor has no guest table or it has no line of the booking.
bool LowerReservationGuestTableLine(TData& data, int bookingLineId);

// --- member guest tables ----------------------------------------------------------------------
// With CreateGuestTableONCRSearch on, a member chosen at the register gets a guest table of his
// own (this point of sale, floor CRLocation, named last name and first name, opened today in the
// open cash session's sales day); the member is held while his table is looked for, so two desks
// make one. Its ID, or 0 when the setting is off or there is no such member.
int OpenMemberGuestTable(TData& data, int memberNumber, const QDate& today = QDate::currentDate());

// A member guest table goes to the member's basket, in one transaction: its lines become one
// order at what they were charged (left on the basket, PaymentMethod 777, dated the day the table
// was opened, in its sales day; counted products lose their units), an open basket payment of the
// order's total (caption 177, location CRLocation), and the table with its lines is gone. A table
// without lines is only removed. The order's number; 0 when no order was made (no lines, or the
// table was paid or emptied at another desk meanwhile: nothing of it is written then).
int MoveTableToBasket(TData& data, int tableId);

// What a day's run did.
struct GuestTablesRun {
    bool ran = false;         // this workstation claimed the day
    int ordersMade = 0;       // member guest tables moved to their baskets
    int tablesRemoved = 0;    // member guest tables without lines removed
    int bookingsAdded = 0;    // day visitors' bookings of today put on their guest tables
    int tablesFailed = 0;     // member guest tables left as they were by a database error (logged)
};

// Whether the run is due: when the main window is made at any hour, and then on the timer's
// tick from 05:00 onward (the night's ticks skip it).
bool GuestTablesRunDue(bool atStart, const QTime& now);

// The day's run of the guest tables (CreateGuestTablesOfDay): the day is claimed by one update
// of GuestCreationdate, so of all workstations one runs it. With CreateGuestTableONCRSearch on,
// the member guest tables of earlier days of every point of sale go to their baskets, each in a
// transaction of its own (one that fails is logged and left for a later day's run); with
// AutoCreateGuestsTables on, today's paying court bookings of day visitors are put on their guest
// tables.
GuestTablesRun CreateGuestTablesOfDay(TData& data, const QDate& today = QDate::currentDate());

}  // namespace vd
