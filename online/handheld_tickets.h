#pragma once
// The tickets and bills that the handheld order terminals print on this workstation's printers:
// the bill of a booked order (ORDER, REPRINTTICKET) and of a ticket request (PRINT) on the ticket
// printer, the kitchen ticket of a table on the kitchen printer, the table-order tickets of a
// table and of an order on the bar printer, and the next-course ticket of SERVE. Each is built
// from the stored rows as a layout by the register's ticket builders and sent as ESC/POS through
// the printer of the server (the device the settings name). They run after the
// command's transaction has committed (the server's print worker, with its own connection). A
// table line is claimed (its mark set by rows affected) before its ticket prints, so no other
// desk or handheld sends it too, and given back when the printer did not take the ticket; only a
// program that ends while the printer has the job leaves a line marked that never came out.
#include "core/base/money.h"
#include "core/letters/ticket_layout.h"
#include "online/handheld_protocol.h"
#include "pos/ticket_builders.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vd::online {

// Each print function takes the print worker's data module, the settings copy of the server and
// its printers (HandheldContext::settings() and printers(), captured by the afterReply job). A
// ticket goes to the printer of its kind as ESC/POS; without that printer nothing prints, and a
// table line printed on nothing stays unmarked.

// The bill of a booked order (ORDER: paid with `given` by `paymentMethod`; REPRINTTICKET: given 0
// and an empty table text).
struct HandheldOrderBill {
    int orderNo = 0;
    bool hasMember = false;     // show the member block
    int memberIdent = 0;        // the member's IDMethod (>0 with hasMember); 0: the order's PersNo
    int userNumber = 0;         // the waiter (Users.Number) whose name the bill shows
    Money given;                // handed over; the change lines print only when it exceeds the total
    int paymentMethod = 0;
    QString tableText;
};
// The times on the tickets: `now` when valid, else the current time (the tests fix it).

// The bill as a layout (empty when the order has no lines): the club, the member, date and
// booking time, table and waiter, the lines, the total, the VAT summary by rate (lowest first),
// the payment method, given and change, the closing texts.
TicketLayout BuildHandheldOrderBill(const TData& data, const HandheldOrderBill& bill, const QDateTime& now = {});
// Prints the bill on the ticket printer (whatever TicketPrinter holds); true when it printed.
bool PrintHandheldOrderBill(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                            const HandheldOrderBill& bill, const QDateTime& now = {});

// The bill of a ticket request: the provisional order `tempOrderNo` (OTemp, OListTemp of the
// scratch database) with its lines and total; no member, VAT summary, payment or change.
TicketLayout BuildHandheldRequestBill(const TData& data, int tempOrderNo, int userNumber, const QString& tableText,
                                      const QDateTime& now = {});
bool PrintHandheldRequestBill(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                              int tempOrderNo, int userNumber, const QString& tableText, const QDateTime& now = {});

// The kitchen ticket of table `tableId`: its dishes not yet on a kitchen ticket, in the order they
// were added, a course header (captions 1106 to 1110) wherever the course changes, the member
// block when `hasMember` (the member of IDMethod `memberIdent`). Nothing with KitchenPrinter -1 or
// no dish to print; the lines it carries are claimed (Printed) before it prints and given back
// when the printer did not take it. The count of lines printed.
int PrintHandheldKitchenTicket(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                               int tableId, const QString& waiter, const QString& tableText, bool hasMember = false,
                               int memberIdent = 0, const QDateTime& now = {});
// The table-order ticket of table `tableId`: its lines not yet on one (with NotKitchenOrder only
// the ones that are no dish). Nothing with TablePrinter -1; its lines are claimed (Printed1)
// before it prints and given back when the printer did not take it. The count of lines printed.
int PrintHandheldTableTicket(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                             int tableId, const QString& waiter, const QString& tableText, const QDateTime& now = {});
// The table-order ticket of booked order `orderNo` (every line, with NotKitchenOrder the ones
// that are no dish), `copies` times; nothing is marked. Nothing with TablePrinter -1. The copies
// printed.
int PrintHandheldOrderTickets(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                              int orderNo, const QString& waiter, const QString& tableText, int copies = 2,
                              const QDateTime& now = {});
// The next-course ticket of SERVE for table `tableId`: message 203 with the course's caption
// (1105 + kind for kinds 1 to 5, else empty), the waiter (Users.Number `userNumber`) and the
// table's number and name; kind 1 on the bar printer, every other on the kitchen printer. False
// when that printer is -1 or did not take it.
bool PrintHandheldNextCourse(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                             int tableId, int kind, int userNumber, const QDateTime& now = {});

}  // namespace vd::online
