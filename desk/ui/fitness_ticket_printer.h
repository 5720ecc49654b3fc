#pragma once
// The fitness ticket on a printer: the ticket printer of this workstation (TicketPrinter), or a
// PDF file when a printer is set up to print to one. Every page ticket goes through PrintTicket.
#include "desk/fitness_ticket.h"

class QPrinter;
class QTextDocument;
class QWidget;

namespace vd {

// What becomes of a ticket when the workstation has no printer for it: a screen that staff
// work at shows it in the print preview, an unattended one (the self check-in) cannot wait on
// a dialog and only logs it.
enum class WithoutPrinter { Log, Preview };

// Prints the ticket on `printer` on a page of the ticket's own size; false when nothing printed.
bool printFitnessTicket(const FitnessTicket& ticket, QPrinter& printer);
// Any ticket of this layout on the ticket printer: the ESC/POS device when one is set up, else
// PrintTicketOn for TicketPrinter (core/ui/print_ticket.h; the preview, with Preview1 or without
// a printer, only with WithoutPrinter::Preview); false when nothing printed. Shown in the
// preview counts as printed.
bool printOnTicketPrinter(const FitnessTicket& ticket, WithoutPrinter none = WithoutPrinter::Log, QWidget* parent = nullptr);
// A text laid out as a ticket (a letter template merged for it) on the ticket printer: a text
// printer takes it line by line, a page printer on the reservation ticket's paper.
bool printDocumentOnTicketPrinter(QTextDocument& document, WithoutPrinter none = WithoutPrinter::Log, QWidget* parent = nullptr);
// A check-in's reservation tickets on this workstation's ticket printer.
ReservationTicketPrinter workstationReservationTicketPrinter(WithoutPrinter none, QWidget* parent);
// The ticket of the member on the ticket printer (printOnTicketPrinter).
bool PrintFitnessTicket(const TData& data, int memberNumber, std::optional<int> inscriptionId,
                        WithoutPrinter none = WithoutPrinter::Log, QWidget* parent = nullptr);

// The tanning ticket of a sun-bed booking line (desk/tanning_ticket.h) on the ticket printer.
bool PrintTanningTicket(const TData& data, int bookingLineId, int minutes, const QString& activityName, const QString& machineName,
                        WithoutPrinter none = WithoutPrinter::Log, QWidget* parent = nullptr);
// The same for a stored line by itself (buildTanningTicketOfLine).
bool PrintTanningTicketOfLine(const TData& data, int bookingLineId, WithoutPrinter none = WithoutPrinter::Log,
                              QWidget* parent = nullptr);

}  // namespace vd
