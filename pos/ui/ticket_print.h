#pragma once
// Cash tickets on this workstation's printers: the ESC/POS ticket printer when one is set up
// (TicketPrinterDevice), else the page printer that takes the tickets (TicketPrinter); and the
// preview of a ticket on screen.
#include "pos/ticket_receipts.h"

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace vd {

class TicketPrinter;

// Draws the ticket on `printer` on a page of the ticket's size; false when nothing printed.
bool printTicketOn(const TicketLayout& ticket, QPrinter& printer);
// Shows the ticket's pages in a preview dialog, from which it may be printed.
void previewTicket(const TicketLayout& ticket, QWidget* parent = nullptr);
// The sink of one printer of this workstation: the ESC/POS printer `device` makes (when it
// makes one), else PrintTicketOn for printer `pageIndex` (the preview with Preview1; the
// default printer when the index names none; on a terminal server the printer of that name),
// else the preview over `parent`; a ticket shown in the preview counts as printed only with
// `previewCounts`.
TicketSink PrinterSink(std::function<std::unique_ptr<TicketPrinter>()> device, int pageIndex, bool previewCounts,
                       QWidget* parent = nullptr);
// The sink of this workstation's receipts (read when each ticket prints): the ticket printer
// device, else the chosen page printer, else the preview over `parent`.
TicketSink workstationTicketSink(QWidget* parent = nullptr);
// The PRINT key of the payment screen: the receipt of its payment (PrintPaymentReceipt) for the
// club's country and numPrintTickets, on this workstation's ticket printer; the tickets printed.
int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources);
// The same through `sink` (unset: this workstation's ticket printer).
int PrintReceiptOnTicketPrinter(TData& data, PaymentScreen& screen, const ReceiptSources& sources, const TicketSink& sink);

}  // namespace vd
