#include "pos/ui/ticket_print.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "core/users/login.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "platform/ticket_printer.h"
#include "pos/greek_receipts.h"
#include "pos/pos_log.h"
#include "pos/ui/restaurant_ticket_print.h"
#include "core/letters/ticket_escpos.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

bool printTicketOn(const TicketLayout& ticket, QPrinter& printer) {
    setTicketPageLayout(ticket, printer);
    paintTicket(ticket, printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

void previewTicket(const TicketLayout& ticket, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setTicketPageLayout(ticket, printer);
    ShowPrintPreview(printer, [&ticket](QPrinter* p) { paintTicket(ticket, *p); }, QStringLiteral("ticketPreview"), parent);
}

TicketSink workstationTicketSink(QWidget* parent) {
    return [parent](const TicketLayout& ticket) {
        if (std::unique_ptr<TicketPrinter> device = WorkstationTicketPrinter(ws())) {
            if (device->printJob(encodeEscPos(ticket, ws().TicketPrinterChars))) return true;
            qCWarning(lcPos) << "the ticket printer did not take the ticket:" << device->lastError();
            return false;
        }
        const QPrinterInfo chosen = chosenTicketPrinter();
        if (chosen.isNull()) {
            // No printer takes it: the ticket is shown, so it is never lost unseen.
            qCInfo(lcPos) << "no ticket printer: the ticket opens in the preview";
            previewTicket(ticket, parent);
            return true;
        }
        QPrinter printer(chosen);
        return printTicketOn(ticket, printer);
    };
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources) {
    return PrintReceiptOnTicketPrinter(data, screen, sources, TicketSink{});
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources, const TicketSink& sink) {
    const int country = LoadClubRegistration(data).CountryCode;
    // A Greek club's receipts are forms on the default printer.
    const TicketSink own = country == kGreekCountryCode ? DefaultPrinterFormSink() : workstationTicketSink();
    return PrintPaymentReceipt(data, screen, sources, country, ws().numPrintTickets, sink ? sink : own);
}

}  // namespace vd
