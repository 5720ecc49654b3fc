/*
 * Decides where each restaurant ticket goes and wraps that choice in a TicketSink, a function that
 * takes a ticket and returns whether it counts as printed. The print functions fetch such a sink
 * and hand it to the ticket builders, or call it themselves. A negative kitchen or table printer
 * index gives an empty sink, which must be tested before it is called.
 */
#include "pos/ui/restaurant_ticket_print.h"

#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "platform/ticket_printer.h"
#include "pos/pos_log.h"
#include "pos/ui/ticket_print.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

namespace {

// The page printer of index `index` among the system's printers (on a terminal server, or when
// the index names none: the default printer); null when there is none.
QPrinterInfo pagePrinterAt(int index) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // With three printers, index 2 gives the third, while 3 or -1 falls to the default printer. On
    // a terminal server the index is ignored.
    if (!ws().Terminalserver && index >= 0 && index < printers.size()) return printers.at(index);
    return QPrinterInfo::defaultPrinter();
}

// The device (ESC/POS) when one is named, else the page printer of `index`, else the preview.
// `previewCounts`: a ticket shown in the preview counts as printed (a receipt), else it does not
// (a ticket whose lines would be marked as sent to the kitchen).
TicketSink restaurantSink(std::function<std::unique_ptr<TicketPrinter>()> device, int index, bool previewCounts,
                          QWidget* parent) {
    // The device, the index and the flag are held by value, but `parent` is a bare pointer and has
    // to outlive the sink. Printer and settings are looked up per ticket, not when the sink is
    // made.
    return [device = std::move(device), index, previewCounts, parent](const TicketLayout& ticket) {
        if (std::unique_ptr<TicketPrinter> printer = device ? device() : nullptr) {
            // A device that refuses the ticket ends the attempt: the page printer is not tried,
            // and false is returned. The page printer is reached only when there is no device.
            if (printer->printJob(encodeEscPos(ticket, ws().TicketPrinterChars))) return true;
            qCWarning(lcPos) << "the restaurant printer did not take the ticket:" << printer->lastError();
            return false;
        }
        const QPrinterInfo chosen = pagePrinterAt(index);
        if (chosen.isNull()) {
            qCInfo(lcPos) << "no printer for the ticket: it opens in the preview";
            previewTicket(ticket, parent);
            return previewCounts;
        }
        QPrinter printer(chosen);
        return printTicketOn(ticket, printer);
    };
}

}  // namespace

TicketSink KitchenPrinterSink(QWidget* parent) {
    // The index is tested before the device, so -1 switches the kitchen printer off even where a
    // device is named.
    if (ws().KitchenPrinter < 0) return {};
    return restaurantSink([] { return WorkstationKitchenPrinter(ws()); }, ws().KitchenPrinter, false, parent);
}

TicketSink TablePrinterSink(QWidget* parent) {
    if (ws().TablePrinter < 0) return {};
    return restaurantSink([] { return WorkstationTablePrinter(ws()); }, ws().TablePrinter, false, parent);
}

int PrintKitchenTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    const TicketSink sink = KitchenPrinterSink(parent);
    // Without a sink the ticket function is not called at all, and 0 lines are reported.
    return sink ? PrintTableKitchenTicket(data, tableId, waiter, sink) : 0;
}

int PrintTableOrderTicketOfTable(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    const TicketSink sink = TablePrinterSink(parent);
    return sink ? PrintTableOrderTicket(data, tableId, waiter, ws().NotKitchenOrder, sink) : 0;
}

TableTicketsPrinted PrintTableTicketsAfterHandOver(TData& data, int tableId, const QString& waiter, QWidget* parent) {
    TableTicketsPrinted out;
    // The two tickets are independent: 0 lines on the kitchen's does not hold back the other.
    out.kitchenLines = PrintKitchenTicketOfTable(data, tableId, waiter, parent);
    out.tableOrderLines = PrintTableOrderTicketOfTable(data, tableId, waiter, parent);
    return out;
}

int PrintSaleKitchenTickets(const TData& data, int orderNo, const QString& waiter, QWidget* parent) {
    // Both sinks are passed on even when empty, unlike in the table functions above, so one
    // switched-off printer doesn't stop the other's ticket.
    return PrintSaleRestaurantTickets(data, orderNo, waiter, ws().NotKitchenOrder, KitchenPrinterSink(parent),
                                      TablePrinterSink(parent));
}

bool PrintNextCourseTicket(int course, const QString& waiter, const QString& tableText, const QString& text,
                           QWidget* parent) {
    if (NextCoursePrinterIndex(course, ws().KitchenPrinter, ws().TablePrinter) < 0) return false;
    // This choice has to match NextCoursePrinterIndex: course 1 goes to the table printer, the
    // others to the kitchen's.
    const TicketSink sink = course == 1 ? TablePrinterSink(parent) : KitchenPrinterSink(parent);
    return sink && sink(BuildDishFollowTicket(waiter, tableText, text));
}

bool PrintTableBillOnTicketPrinter(TData& data, int tableId, const TableBillInput& input, const TicketPayState& pay,
                                   const TicketContext& ctx, QWidget* parent) {
    // The bill is marked only after the sink reported success; a failed print returns before the
    // mark.
    if (!PrintTableBill(data, tableId, input, pay, ctx, workstationTicketSink(parent))) return false;
    MarkTableBillPrinted(data, tableId);
    return true;
}

void PreviewOpenTablesProducts(const TData& data, QWidget* parent) { previewTicket(BuildOpenTablesProductList(data), parent); }

TicketSink DefaultPrinterFormSink(QWidget* parent) {
    // No device is given, so the ticket goes straight to the page printer. A DefaultPrinter of -1
    // is not "off" here: it means the system's default printer.
    return restaurantSink({}, ws().DefaultPrinter, true, parent);
}

}  // namespace vd
