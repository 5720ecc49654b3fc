#pragma once
// The Z reports on this workstation's printers: the Z tickets of a cash session just closed on
// the ticket printer (or in a preview), and the A4 report per point of sale on the page printer
// (or in a preview).
#include "pos/ticket_receipts.h"
#include "pos/z_report.h"

#include <functional>

class QWidget;

namespace vd {

// Prints the Z tickets of a session just closed: in one preview with Preview1, else each on
// `sink`; the tickets handed over.
int PrintZTickets(TData& data, const ZTicketRequest& z, const TicketSink& sink, QWidget* parent = nullptr);

// The cash count's printZ on this workstation: the Z tickets on `sink` (empty: the
// workstation's ticket printer).
std::function<void(const ZTicketRequest&)> workstationZPrinter(TData& data, QWidget* parent = nullptr, TicketSink sink = {});

// Shows an A4 report in a preview with Preview1, else prints it on the workstation's page printer.
void printPageReport(const TicketLayout& report, QWidget* parent = nullptr);

}  // namespace vd
