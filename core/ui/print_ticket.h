#pragma once
// Every ticket on a page printer goes through PrintTicket: the preview with Preview1, else the
// printer the ticket is meant for by its index; on a terminal server (Terminalserver), where
// session printers carry the session in their names and their indexes shift, the printer is
// found by its name and the ticket's text is printed in TicketFont as the job "CR ticket".
// The list of the system's printers is injected (a test gives names that print to PDF files).
// A workstation with an ESC/POS ticket printer sends its bytes there before any of this.
#include "core/base/printer_names.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;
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

// One ticket for a page printer: how its page is set up and drawn, and its text as the
// terminal-server mode prints it (a document's own text when `document` is set, else `text`).
struct PageTicket {
    std::function<void(QPrinter&)> setUpPage;  // unset: the printer's own page
    std::function<void(QPrinter&)> paint;
    QString text;
    const QTextDocument* document = nullptr;
};

struct TicketLayout;
// The lines of a ticket layout as text, each in the ticket printer's columns (TicketPrinterChars).
QString ticketText(const TicketLayout& layout);
// A ticket layout as a page ticket: its page, its drawing and its text. It refers to `layout`.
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
// mayPreview, not at all). Terminal server: the ticket's text in TicketFont on the printer found
// by the name of printer p (of r when p is -5 or -1), as one document named "CR ticket".
TicketOutcome PrintTicket(const PageTicket& ticket, int r, int p, const TicketPrintOptions& options = {});
// The whole round for printer `p`: SelectTicketPrinter, PrintTicket, RestorePrinter.
TicketOutcome PrintTicketOn(const PageTicket& ticket, int p, const TicketPrintOptions& options = {});

}  // namespace vd
