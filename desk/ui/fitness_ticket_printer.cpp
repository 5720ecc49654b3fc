#include "desk/ui/fitness_ticket_printer.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "desk/desk_log.h"
#include "desk/tanning_ticket.h"
#include "platform/ticket_printer.h"
#include "core/letters/ticket_escpos.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace vd {

bool printFitnessTicket(const FitnessTicket& ticket, QPrinter& printer) {
    setTicketPage(ticket, printer);
    paintFitnessTicket(ticket, printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool PrintFitnessTicket(const TData& data, int memberNumber, std::optional<int> inscriptionId, WithoutPrinter none,
                        QWidget* parent) {
    return printOnTicketPrinter(buildFitnessTicket(data, memberNumber, inscriptionId), none, parent);
}

bool PrintTanningTicket(const TData& data, int bookingLineId, int minutes, const QString& activityName, const QString& machineName,
                        WithoutPrinter none, QWidget* parent) {
    return printOnTicketPrinter(buildTanningTicket(data, bookingLineId, minutes, activityName, machineName), none, parent);
}

bool PrintTanningTicketOfLine(const TData& data, int bookingLineId, WithoutPrinter none, QWidget* parent) {
    return printOnTicketPrinter(buildTanningTicketOfLine(data, bookingLineId), none, parent);
}

QPrinterInfo chosenTicketPrinter() {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const int index = ws().TicketPrinter;
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (!ws().Terminalserver && index >= 0 && index < printers.size()) chosen = printers.at(index);
    return chosen;
}

bool printOnTicketPrinter(const FitnessTicket& ticket, WithoutPrinter none, QWidget* parent) {
    // A workstation with an ESC/POS ticket printer prints its desk tickets there too.
    if (std::unique_ptr<TicketPrinter> device = WorkstationTicketPrinter(ws())) {
        if (device->printJob(encodeEscPos(fitnessTicketLayout(ticket), ws().TicketPrinterChars))) return true;
        qCWarning(lcDesk) << "the ticket printer did not take the ticket:" << device->lastError();
        return false;
    }
    const QPrinterInfo chosen = chosenTicketPrinter();
    if (chosen.isNull()) {
        if (none == WithoutPrinter::Log) {
            qCInfo(lcDesk) << "no ticket printer: the ticket was not printed";
            return false;
        }
        qCInfo(lcDesk) << "no ticket printer: the ticket opens in the preview";
        QPrinter printer(QPrinter::HighResolution);
        setTicketPage(ticket, printer);
        ShowPrintPreview(printer, [&ticket](QPrinter* p) { paintFitnessTicket(ticket, *p); }, QStringLiteral("ticketPreview"), parent);
        return true;
    }
    QPrinter printer(chosen);
    return printFitnessTicket(ticket, printer);
}

bool printDocumentOnTicketPrinter(QTextDocument& document, WithoutPrinter none, QWidget* parent) {
    if (std::unique_ptr<TicketPrinter> device = WorkstationTicketPrinter(ws())) {
        // A text printer takes the merged text line by line.
        TicketLayout layout;
        layout.pageWidthMm = kTicketWidthMm;
        TicketBand band{QStringLiteral("template"), {}};
        for (const QString& line : document.toPlainText().split(QLatin1Char('\n'))) band.lines.push_back(textLine(line));
        layout.bands.push_back(std::move(band));
        if (device->printJob(encodeEscPos(layout, ws().TicketPrinterChars))) return true;
        qCWarning(lcDesk) << "the ticket printer did not take the ticket:" << device->lastError();
        return false;
    }
    const QPrinterInfo chosen = chosenTicketPrinter();
    if (chosen.isNull()) {
        if (none == WithoutPrinter::Log) {
            qCInfo(lcDesk) << "no ticket printer: the ticket was not printed";
            return false;
        }
        QPrinter printer(QPrinter::HighResolution);
        ShowPrintPreview(printer, [&document](QPrinter* p) { printTemplateTicket(document, *p); }, QStringLiteral("ticketPreview"), parent);
        return true;
    }
    QPrinter printer(chosen);
    printTemplateTicket(document, printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

ReservationTicketPrinter workstationReservationTicketPrinter(WithoutPrinter none, QWidget* parent) {
    ReservationTicketPrinter p;
    p.printTicket = [none, parent](const FitnessTicket& t) { return printOnTicketPrinter(t, none, parent); };
    p.printDocument = [none, parent](QTextDocument& d) { return printDocumentOnTicketPrinter(d, none, parent); };
    return p;
}

}  // namespace vd
