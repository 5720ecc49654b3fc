/*
 * Sends laid-out tickets to a printer or a preview, and prints a payment's receipt that way. A
 * TicketSink takes one ticket and answers whether it counts as printed; the receipt function hands
 * one to PrintPaymentReceipt and uses the count that comes back to decide what follows.
 */
#include "pos/ui/ticket_print.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "core/ui/print_ticket.h"
#include "core/users/login.h"
#include "platform/ticket_printer.h"
#include "pos/greek_receipts.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"
#include "pos/ui/restaurant_ticket_print.h"
#include "core/letters/ticket_escpos.h"

#include <QPrinter>

namespace vd {

bool printTicketOn(const TicketLayout& ticket, QPrinter& printer) {
    // The page layout comes first, since it must stand before painting starts.
    setTicketPageLayout(ticket, printer);
    paintTicket(ticket, printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

void previewTicket(const TicketLayout& ticket, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setTicketPageLayout(ticket, printer);
    ShowPrintPreview(printer, [&ticket](QPrinter* p) { paintTicket(ticket, *p); }, QStringLiteral("ticketPreview"), parent);
}

// The returned sink asks for the device anew for each ticket and releases it afterwards. A device
// that refuses the job ends the attempt with false; the page printer is used only when there is no
// device.
TicketSink PrinterSink(std::function<std::unique_ptr<TicketPrinter>()> device, int pageIndex, bool previewCounts,
                       QWidget* parent) {
    return [device = std::move(device), pageIndex, previewCounts, parent](const TicketLayout& ticket) {
        if (std::unique_ptr<TicketPrinter> printer = device ? device() : nullptr) {
            if (printer->printJob(encodeEscPos(ticket, ws().TicketPrinterChars))) return true;
            qCWarning(lcPos) << "the ticket printer did not take the ticket:" << printer->lastError();
            return false;
        }
        switch (PrintTicketOn(pageTicket(ticket), pageIndex, {true, parent})) {
        case TicketOutcome::Printed: return true;
        // The caller decides whether a preview is as good as paper; workstationTicketSink says it
        // is.
        case TicketOutcome::Previewed: return previewCounts;
        case TicketOutcome::NotPrinted: break;
        }
        return false;
    };
}

TicketSink workstationTicketSink(QWidget* parent) {
    return PrinterSink([] { return WorkstationTicketPrinter(ws()); }, ws().TicketPrinter, true, parent);
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources) {
    // An empty sink makes the overload below choose one by country.
    return PrintReceiptOnTicketPrinter(data, screen, sources, TicketSink{});
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources, const TicketSink& sink) {
    const int country = LoadClubRegistration(data).CountryCode;
    // A Greek club's receipts are forms on the default printer.
    const TicketSink own = country == kGreekCountryCode ? DefaultPrinterFormSink() : workstationTicketSink();
    const int printed = PrintPaymentReceipt(data, screen, sources, country, ws().numPrintTickets, sink ? sink : own);
    // With two receipts printed, a plain sale calls the kitchen tickets twice; with none printed,
    // neither branch below does anything.
    const ReceiptKind kind = PlanReceipt(screen, country, ws().numPrintTickets).kind;
    // Each receipt of a plain sale brings its kitchen and table-order tickets, when due.
    if (kind == ReceiptKind::Sale)
        for (int i = 0; i < printed; ++i) PrintSaleKitchenTickets(data, screen.OrderNo, sources.registerUserName);
    // The bill is out: a line deleted from what is left of the table is logged as deleted after it.
    if (kind == ReceiptKind::Table && printed > 0 && sources.tableId > 0 && !ReadTableLines(data, sources.tableId).empty())
        MarkTableBillPrinted(data, sources.tableId);
    return printed;
}

}  // namespace vd
