#pragma once
// The restaurant's guest tables of day visitors (tables with Guest set and CliNum the visitor's
// number): a day visitor's booking stands on his guest table as a line of kind ptRESERVATION
// whose ProductsNo is the booking line's ID, so that the bar collects the court fee with the
// drinks.
#include "core/base/money.h"

namespace vd {

class TData;

// Puts the booking line on its day visitor's guest table, inside the caller's transaction: with
// AutoCreateGuestsTables on, for a line of a stored day visitor whose client name begins with
// his last name. The visitor's guest table is found or made (this workstation's point of sale,
// floor CRLocation, named by the booking), and the line (resource, date and start as its text)
// added unless the table has the booking line already; an open bill grows by it. The visitor is
// held while his table is looked for, so two desks make one table. True when a line was added.
bool AddReservationToGuestTable(TData& data, int bookingLineId);

// The booking line's guest-table lines get `places` times `unitPrice` as their total, and the
// running bill of a table that has one moves by the difference; a line that carries a VAT rate
// keeps its parts adding up (the one VAT split). Inside the caller's transaction. The number of
// lines changed.
int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places);
// The booking line's guest-table lines are removed (the booking was paid at the desk, or
// cancelled), the running bill of an open table drops by each line's total, and a guest table
// left without lines goes; inside the caller's transaction. The number of lines removed.
int RemoveReservationGuestTableLines(TData& data, int bookingLineId);

}  // namespace vd
