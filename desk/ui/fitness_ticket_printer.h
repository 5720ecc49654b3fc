#pragma once
// The fitness ticket on a printer: the ticket printer of this workstation (TicketPrinter), or a
// PDF file when a printer is set up to print to one.
#include "desk/fitness_ticket.h"

class QPrinter;
class QPrinterInfo;

namespace vd {

// Prints the ticket on `printer` on a page of the ticket's own size; false when nothing printed.
bool printFitnessTicket(const FitnessTicket& ticket, QPrinter& printer);
// The page printer that takes this workstation's tickets: TicketPrinter by its index (none set
// up, or Terminalserver: the system's default printer); null when there is none.
QPrinterInfo chosenTicketPrinter();
// Any ticket of this layout on the ticket printer (none set up, or Terminalserver: the system's
// default printer); false when nothing printed.
bool printOnTicketPrinter(const FitnessTicket& ticket);
// The ticket of the member on the ticket printer (none set up, or Terminalserver: the system's
// default printer).
bool PrintFitnessTicket(const TData& data, int memberNumber, std::optional<int> inscriptionId);

}  // namespace vd
