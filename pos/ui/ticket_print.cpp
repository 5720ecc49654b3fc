#include "pos/ui/ticket_print.h"

#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "platform/ticket_printer.h"
#include "pos/pos_log.h"
#include "core/letters/ticket_escpos.h"

#include <QPrintPreviewDialog>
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
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ticketPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&ticket](QPrinter* p) { paintTicket(ticket, *p); });
    preview.exec();
}

TicketSink workstationTicketSink() {
    return [](const TicketLayout& ticket) {
        if (std::unique_ptr<TicketPrinter> device = WorkstationTicketPrinter(ws())) {
            if (device->printJob(encodeEscPos(ticket, ws().TicketPrinterChars))) return true;
            qCWarning(lcPos) << "the ticket printer did not take the ticket:" << device->lastError();
            return false;
        }
        const QPrinterInfo chosen = chosenTicketPrinter();
        if (chosen.isNull()) {
            qCInfo(lcPos) << "no ticket printer: the ticket was not printed";
            return false;
        }
        QPrinter printer(chosen);
        return printTicketOn(ticket, printer);
    };
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources) {
    return PrintReceiptOnTicketPrinter(data, screen, sources, workstationTicketSink());
}

int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources, const TicketSink& sink) {
    return PrintPaymentReceipt(data, screen, sources, LoadClubRegistration(data).CountryCode, ws().numPrintTickets,
                               sink ? sink : workstationTicketSink());
}

}  // namespace vd
