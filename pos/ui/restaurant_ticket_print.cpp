#include "pos/ui/restaurant_ticket_print.h"

#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "platform/ticket_printer.h"
#include "pos/ui/ticket_print.h"

namespace vd {

TicketSink KitchenPrinterSink(QWidget* parent) {
    if (ws().KitchenPrinter < 0) return {};
    return PrinterSink([] { return WorkstationKitchenPrinter(ws()); }, ws().KitchenPrinter, false, parent);
}

TicketSink TablePrinterSink(QWidget* parent) {
    if (ws().TablePrinter < 0) return {};
    return PrinterSink([] { return WorkstationTablePrinter(ws()); }, ws().TablePrinter, false, parent);
}

int PrintKitchenTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    const TicketSink sink = KitchenPrinterSink(parent);
    return sink ? PrintTableKitchenTicket(data, tableId, waiter, sink) : 0;
}

int PrintTableOrderTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    const TicketSink sink = TablePrinterSink(parent);
    return sink ? PrintTableOrderTicket(data, tableId, waiter, ws().NotKitchenOrder, sink) : 0;
}

TableTicketsPrinted PrintTableTicketsAfterHandOver(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    TableTicketsPrinted out;
    out.kitchenLines = PrintKitchenTicketOfTable(data, tableId, waiter, parent);
    out.tableOrderLines = PrintTableOrderTicketOfTable(data, tableId, waiter, parent);
    return out;
}

int PrintSaleKitchenTickets(const TData& data, int orderNo, const QString& waiter, QWidget* parent) {
    const SaleRestaurantTickets due = SaleRestaurantTicketsDue(ws());
    return PrintSaleRestaurantTickets(data, orderNo, waiter, ws().NotKitchenOrder,
                                      due.kitchen ? KitchenPrinterSink(parent) : TicketSink{},
                                      due.tableOrder ? TablePrinterSink(parent) : TicketSink{});
}

bool PrintNextCourseTicket(int course, const QString& waiter, const QString& tableText, const QString& text,
                           QWidget* parent) {
    if (NextCoursePrinterIndex(course, ws().KitchenPrinter, ws().TablePrinter) < 0) return false;
    const TicketSink sink = course == 1 ? TablePrinterSink(parent) : KitchenPrinterSink(parent);
    return sink && sink(BuildDishFollowTicket(waiter, tableText, text));
}

bool PrintTableBillOnTicketPrinter(TData& data, int tableId, const TableBillInput& input, const TicketPayState& pay,
                                   const TicketContext& ctx, QWidget* parent) {
    if (!PrintTableBill(data, tableId, input, pay, ctx, workstationTicketSink(parent))) return false;
    MarkTableBillPrinted(data, tableId);
    return true;
}

void PreviewOpenTablesProducts(const TData& data, QWidget* parent) { previewTicket(BuildOpenTablesProductList(data), parent); }

TicketSink DefaultPrinterFormSink(QWidget* parent) {
    return PrinterSink({}, ws().DefaultPrinter, true, parent);
}

}  // namespace vd
