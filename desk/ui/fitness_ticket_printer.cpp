#include "desk/ui/fitness_ticket_printer.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/print_ticket.h"
#include "desk/desk_log.h"
#include "desk/tanning_ticket.h"
#include "platform/ticket_printer.h"
#include "core/letters/ticket_escpos.h"

#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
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

namespace {

bool printedOrShown(const PageTicket& page, WithoutPrinter none, QWidget* parent) {
    return PrintTicketOn(page, ws().TicketPrinter, {none == WithoutPrinter::Preview, parent}) != TicketOutcome::NotPrinted;
}

}  // namespace

bool printOnTicketPrinter(const FitnessTicket& ticket, WithoutPrinter none, QWidget* parent) {
    // A workstation with an ESC/POS ticket printer prints its desk tickets there too.
    if (std::unique_ptr<TicketPrinter> device = WorkstationTicketPrinter(ws())) {
        if (device->printJob(encodeEscPos(fitnessTicketLayout(ticket), ws().TicketPrinterChars))) return true;
        qCWarning(lcDesk) << "the ticket printer did not take the ticket:" << device->lastError();
        return false;
    }
    PageTicket page;
    page.setUpPage = [&ticket](QPrinter& p) { setTicketPage(ticket, p); };
    page.paint = [&ticket](QPrinter& p) { paintFitnessTicket(ticket, p); };
    page.paintInFont = [&ticket](QPrinter& p, const QString& family) {
        FitnessTicket inFont = ticket;
        inFont.fontFamily = family;
        paintFitnessTicket(inFont, p);
    };
    return printedOrShown(page, none, parent);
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
    PageTicket page;
    page.paint = [&document](QPrinter& p) { printTemplateTicket(document, p); };
    page.paintInFont = [&document](QPrinter& p, const QString& family) {
        // The merged text keeps its bold and sizes; only the family becomes the ticket font.
        std::unique_ptr<QTextDocument> inFont(document.clone());
        QTextCursor all(inFont.get());
        all.select(QTextCursor::Document);
        QTextCharFormat font;
        font.setFontFamilies({family});
        all.mergeCharFormat(font);
        printTemplateTicket(*inFont, p);
    };
    return printedOrShown(page, none, parent);
}

ReservationTicketPrinter workstationReservationTicketPrinter(WithoutPrinter none, QWidget* parent) {
    ReservationTicketPrinter p;
    p.printTicket = [none, parent](const FitnessTicket& t) { return printOnTicketPrinter(t, none, parent); };
    p.printDocument = [none, parent](QTextDocument& d) { return printDocumentOnTicketPrinter(d, none, parent); };
    return p;
}

}  // namespace vd
