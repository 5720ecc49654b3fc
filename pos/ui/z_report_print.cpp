/*
 * Prints the Z tickets of a cash session and single page reports, or shows them on screen when
 * Preview1 is set. workstationZPrinter wraps PrintZTickets in a function to be called later, which
 * picks its sink at each call. printPageReport uses a page printer directly and no sink.
 */
#include "pos/ui/z_report_print.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/print_preview.h"
#include "pos/pos_log.h"
#include "pos/x_report.h"
#include "pos/ui/ticket_print.h"

#include <QPrinter>

namespace vd {

int PrintZTickets(TData& data, const ZTicketRequest& z, const TicketSink& sink, QWidget* parent) {
    const std::vector<TicketLayout> tickets = BuildZTickets(data, z, StandardZTicketParts(data), ws().ProdTypeInState);
    if (tickets.empty()) {
        qCInfo(lcPos) << "the Z of sales day" << z.salesDay << "has nothing to print";
        return 0;
    }
    if (ws().Preview1) {
        previewTicket(JoinTickets(tickets), parent);
        return int(tickets.size());
    }
    int printed = 0;
    // A refused ticket is not counted and the rest are still tried: three tickets with one refused
    // give 2. The sink is called untested, so it must be set unless Preview1 is on.
    for (const TicketLayout& t : tickets)
        if (sink(t)) ++printed;
    return printed;
}

std::function<void(const ZTicketRequest&)> workstationZPrinter(TData& data, QWidget* parent, TicketSink sink) {
    // data is held by reference and parent as a plain pointer, so both must outlive the returned
    // function.
    return [&data, parent, sink = std::move(sink)](const ZTicketRequest& z) {
        // The session is closed already: a failed Z is told, and may be printed again later.
        guarded([&] { PrintZTickets(data, z, sink ? sink : workstationTicketSink(parent), parent); }, kMsgReadFailed, lcPos());
    };
}

void printPageReport(const TicketLayout& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setTicketPageLayout(report, printer);
    // Without a printer the report is shown rather than sent nowhere.
    if (!ws().Preview1 && HasPagePrinter()) {
        printTicketOn(report, printer);
        return;
    }
    ShowPrintPreview(printer, [&report](QPrinter* p) { paintTicket(report, *p); }, QStringLiteral("reportPreview"), parent);
}

}  // namespace vd
