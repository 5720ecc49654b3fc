#pragma once
// The X reports on this workstation's printers: the X-state of the open cash session on the
// ticket printer (or in the preview when Preview1 is set), and any X report layout on a page
// printer or as PDF.
#include "pos/ticket_receipts.h"
#include "pos/x_report.h"

class QPrinter;
class QWidget;

namespace vd {

// The X-state of this workstation: its point of sale (Pos), sessions per point of sale or per
// user (CashOpening), the signed-in user and the current cash session's sales day and date.
XStateRequest WorkstationXStateRequest(const TData& data);

// Prints the X-state (BuildXStateTickets): the point of sale's composite is previewed when
// Preview1 is set; otherwise, and always for the per-user ticket (CashOpening), through `sink`
// (unset: the workstation's ticket printer). `perPosPart` gives the part per point of sale
// (unset: XStatePerPosPart).
// False when nothing printed (no open session, the printer refused).
bool PrintXStateOfWorkstation(TData& data, QWidget* parent, const XPerPosPart& perPosPart = {},
                              const TicketSink& sink = {});

// Any X report (ticket, A4 or Letter page) on `printer`, or previewed, or as a PDF file.
bool printXReportOn(const TicketLayout& report, QPrinter& printer);
void previewXReport(const TicketLayout& report, QWidget* parent = nullptr);
bool writeXReportPdf(const TicketLayout& report, const QString& path);

}  // namespace vd
