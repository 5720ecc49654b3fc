#pragma once
// Every ticket on a page printer goes through PrintTicket: the preview with Preview1, else the
// printer the ticket is meant for by its index; on a terminal server (Terminalserver), where
// session printers carry the session in their names and their indexes shift, the printer is
// found by its name and the ticket is drawn in TicketFont as the job "CR ticket".
// The list of the system's printers is injected (a test gives names that print to PDF files).
// A workstation with an ESC/POS ticket printer sends its bytes there before any of this.
#include "core/base/printer_names.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace vd {

// The system's page printers as tickets choose among them.
class PrinterList {
public:
    virtual ~PrinterList();
    // The printers' names in the order of their indexes.
    virtual QStringList names() const = 0;
    // Whether the system has a default printer.
    virtual bool hasDefault() const = 0;
    // Points `printer` at the printer named `name`; empty: the default printer.
    virtual void setUp(QPrinter& printer, const QString& name) const = 0;
};

// The print system's queues (QPrinterInfo).
class PrintSystemPrinters : public PrinterList {
public:
    QStringList names() const override;
    bool hasDefault() const override;
    void setUp(QPrinter& printer, const QString& name) const override;
};

// The list in use: the print system's, unless another is installed; null puts it back. The
// settings' printer names (systemPrinterNames, read at login) come from the same list.
const PrinterList& printerList();
void setPrinterList(std::shared_ptr<const PrinterList> list);

// One ticket for a page printer: how its page is set up and drawn, and how it is drawn on a
// terminal server, its own font (the one it uses where nothing else is said) replaced by `family`.
struct PageTicket {
    std::function<void(QPrinter&)> setUpPage;  // unset: the printer's own page
    std::function<void(QPrinter&)> paint;
    std::function<void(QPrinter&, const QString& family)> paintInFont;  // unset: paint
};

struct TicketLayout;
// A ticket layout as a page ticket: its page and its drawing. It refers to `layout`.
PageTicket pageTicket(const TicketLayout& layout);

enum class TicketOutcome { Printed, Previewed, NotPrinted };

struct TicketPrintOptions {
    // A screen staff work at shows the ticket in the preview (Preview1, or no printer); an
    // unattended one cannot wait on a dialog: it prints or only logs.
    bool mayPreview = true;
    QWidget* parent = nullptr;
};

// The printer choices of this workstation (ws()).
TicketPrinterChoice workstationPrinterChoice();
// SelectTicketPrinter and RestorePrinter (core/base/printer_names.h) on this workstation's
// choices and the installed printer list.
int SelectTicketPrinter(int p);
void RestorePrinter(int r);

// Prints `ticket` for printer `p` (TicketPrinterIndex := p), `r` being what SelectTicketPrinter
// gave. Normal mode: with Preview1 (and mayPreview) only the preview; else on printer p, on the
// default printer when p names none, in the preview when there is no printer at all (or, without
// mayPreview, not at all). Terminal server: the ticket drawn as in normal mode (its layout, bold
// lines, sizes, columns, placed fields, photo), its own font replaced by TicketFont, on the
// printer found by the name of printer p (of r when p is -5 or -1), as the job "CR ticket".
TicketOutcome PrintTicket(const PageTicket& ticket, int r, int p, const TicketPrintOptions& options = {});
// The whole round for printer `p`: SelectTicketPrinter, PrintTicket, RestorePrinter.
TicketOutcome PrintTicketOn(const PageTicket& ticket, int p, const TicketPrintOptions& options = {});

}  // namespace vd
