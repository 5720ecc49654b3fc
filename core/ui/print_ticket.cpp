/*
 * Takes a ticket to a page printer or, when none can take it, to the preview. PrintTicketOn
 * selects the printer, lets PrintTicket do the work and hands the selection's result to
 * RestorePrinter. PrintTicket splits into the terminal server's route, which finds the printer by
 * name, and the ordinary one, which goes by index. Both read the printers from printerList(),
 * whose installed list is shared by the whole program.
 */
#include "core/ui/print_ticket.h"

#include "core/letters/ticket_layout.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "core/ui/ui_log.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

namespace {

const QString kTerminalServerJob = QStringLiteral("CR ticket");

// Null until a list is installed; printerList() then falls back to the print system's.
std::shared_ptr<const PrinterList>& installedList() {
    static std::shared_ptr<const PrinterList> list;
    return list;
}

// Asked after the drawing, when a failed or cancelled job shows in the printer's state.
bool printedWell(const QPrinter& printer) {
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

void preview(const PageTicket& ticket, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (ticket.setUpPage) ticket.setUpPage(printer);
    ShowPrintPreview(printer, [&ticket](QPrinter* p) { ticket.paint(*p); }, QStringLiteral("ticketPreview"), parent);
}

// The ticket as the terminal server prints it: drawn as anywhere else, in the ticket font when
// one is set.
void paintOnTerminalServer(const PageTicket& ticket, QPrinter& printer) {
    printer.setDocName(kTerminalServerJob);
    // A font name of blanks only counts as none, and the ticket keeps its own fonts.
    const QString family = ws().TicketFont.trimmed();
    if (ticket.paintInFont && !family.isEmpty()) ticket.paintInFont(printer, family);
    else ticket.paint(printer);
}

}  // namespace

PrinterList::~PrinterList() = default;

QStringList PrintSystemPrinters::names() const { return QPrinterInfo::availablePrinterNames(); }
bool PrintSystemPrinters::hasDefault() const { return !QPrinterInfo::defaultPrinter().isNull(); }
void PrintSystemPrinters::setUp(QPrinter& printer, const QString& name) const {
    // Qt takes an empty printer name as a switch to PDF output, so the default printer is named
    // explicitly.
    printer.setPrinterName(name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name);
}

// Don't keep the reference across a setPrinterList call: the replaced list may be destroyed with
// its last owner.
const PrinterList& printerList() {
    static const PrintSystemPrinters system;
    return installedList() ? *installedList() : system;
}

void setPrinterList(std::shared_ptr<const PrinterList> list) { installedList() = std::move(list); }

// The three functions hold `layout` by reference, so it must outlive the returned ticket. The font
// is changed in a copy, which leaves the caller's layout as it was.
PageTicket pageTicket(const TicketLayout& layout) {
    PageTicket page;
    page.setUpPage = [&layout](QPrinter& p) { setTicketPageLayout(layout, p); };
    page.paint = [&layout](QPrinter& p) { paintTicket(layout, p); };
    page.paintInFont = [&layout](QPrinter& p, const QString& family) {
        // The second font of the totals keeps its own family when the layout names one.
        TicketLayout inFont = layout;
        inFont.fontFamily = family;
        paintTicket(inFont, p);
    };
    return page;
}

TicketPrinterChoice workstationPrinterChoice() { return {ws().Terminalserver, ws().TicketPrinter, ws().DefaultPrinter}; }

int SelectTicketPrinter(int p) { return SelectTicketPrinter(p, workstationPrinterChoice(), printerList().names()); }
void RestorePrinter(int r) { RestorePrinter(r, workstationPrinterChoice(), printerList().names()); }

TicketOutcome PrintTicket(const PageTicket& ticket, int r, int p, const TicketPrintOptions& options) {
    // Set before any branch, so the index is recorded even when the ticket is only previewed or
    // not printed.
    SetTicketPrinterIndex(p);
    const PrinterList& list = printerList();
    const QStringList names = list.names();
    // This branch returns in every case, so Preview1 has no effect on a terminal server.
    if (ws().Terminalserver) {
        // No printer named (p and r both -1): the default printer.
        const QString target = TicketPrinterNameFor(r, p, names);
        SelectPrinterByName(target, names);
        if (target.isEmpty() && !list.hasDefault()) {
            qCInfo(lcUi) << "no printer for the ticket on the terminal server";
            if (!options.mayPreview) return TicketOutcome::NotPrinted;
            preview(ticket, options.parent);
            return TicketOutcome::Previewed;
        }
        QPrinter printer;
        list.setUp(printer, target);
        // The page is set up after the printer is chosen, so that its settings apply to the
        // printer that prints.
        if (ticket.setUpPage) ticket.setUpPage(printer);
        paintOnTerminalServer(ticket, printer);
        return printedWell(printer) ? TicketOutcome::Printed : TicketOutcome::NotPrinted;
    }
    if (ws().Preview1 && options.mayPreview) {
        preview(ticket, options.parent);
        return TicketOutcome::Previewed;
    }
    // With two printers, p = 1 takes the second, while p = 2 or -1 names none and goes to the
    // default printer. `r` plays no part on this route.
    const bool named = p >= 0 && p < names.size();
    if (!named && !list.hasDefault()) {
        // No printer takes it: a screen staff work at shows it, so it is never lost unseen.
        qCInfo(lcUi) << "no printer for the ticket";
        if (!options.mayPreview) return TicketOutcome::NotPrinted;
        preview(ticket, options.parent);
        return TicketOutcome::Previewed;
    }
    QPrinter printer;
    list.setUp(printer, named ? names.at(p) : QString());
    if (ticket.setUpPage) ticket.setUpPage(printer);
    ticket.paint(printer);
    return printedWell(printer) ? TicketOutcome::Printed : TicketOutcome::NotPrinted;
}

TicketOutcome PrintTicketOn(const PageTicket& ticket, int p, const TicketPrintOptions& options) {
    const int r = SelectTicketPrinter(p);
    const TicketOutcome outcome = PrintTicket(ticket, r, p, options);
    RestorePrinter(r);
    return outcome;
}

}  // namespace vd
