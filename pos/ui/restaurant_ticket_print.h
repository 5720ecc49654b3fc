#pragma once
// The restaurant's tickets on this workstation's printers. The kitchen printer (KitchenPrinter,
// an ESC/POS one when KitchenPrinterDevice names it) takes the kitchen tickets and the calls of
// courses 2 to 6; the bar's (TablePrinter, TablePrinterDevice) the table-order tickets and the
// call of course 1; a printer index of -1 prints nothing there. The table bill goes to the ticket
// printer. A ticket that only reached the preview (no printer) leaves its lines unmarked.
#include "pos/restaurant_tickets.h"

class QWidget;

namespace vd {

// The sinks of the two printers; null when the printer index is -1.
TicketSink KitchenPrinterSink(QWidget* parent = nullptr);
TicketSink TablePrinterSink(QWidget* parent = nullptr);

// After a hand-over onto table `tableId` (committed): the kitchen ticket of its new dishes and
// the table-order ticket of its new lines (NotKitchenOrder: drinks only), each on its printer.
// The lines printed on the kitchen and table-order tickets.
struct TableTicketsPrinted {
    int kitchenLines = 0;
    int tableOrderLines = 0;
};
TableTicketsPrinted PrintTableTicketsAfterHandOver(TData& data, int tableId, const QString& waiter, QWidget* parent = nullptr);
// The kitchen ticket alone, and the table-order ticket alone; the lines printed.
int PrintKitchenTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent = nullptr);
int PrintTableOrderTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent = nullptr);

// The kitchen and table-order tickets of a booked plain sale (order `orderNo`).
int PrintSaleKitchenTickets(const TData& data, int orderNo, const QString& waiter, QWidget* parent = nullptr);

// The next-course ticket of `course` (1: the bar's printer, else the kitchen's; -1 there: none);
// `text` is the call (message 203 with the course's caption). True when it printed.
bool PrintNextCourseTicket(int course, const QString& waiter, const QString& tableText, const QString& text,
                           QWidget* parent = nullptr);

// The table bill of table `tableId` on the ticket printer (`input.selection`: a split payment's
// selected lines); marks the table's bill printed (Ticket) when it printed. True when it printed.
bool PrintTableBillOnTicketPrinter(TData& data, int tableId, const TableBillInput& input, const TicketPayState& pay,
                                   const TicketContext& ctx, QWidget* parent = nullptr);

// The quantities of the products on open tables, in the print preview.
void PreviewOpenTablesProducts(const TData& data, QWidget* parent = nullptr);

// The sink of the Greek forms: the default printer (DefaultPrinter), else the preview.
TicketSink DefaultPrinterFormSink(QWidget* parent = nullptr);

}  // namespace vd
