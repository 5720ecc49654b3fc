#include "pos/ui/z_report_print.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "pos/pos_log.h"
#include "pos/x_report.h"
#include "pos/ui/ticket_print.h"

#include <QPrintPreviewDialog>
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
    for (const TicketLayout& t : tickets)
        if (sink(t)) ++printed;
    return printed;
}

std::function<void(const ZTicketRequest&)> workstationZPrinter(TData& data, QWidget* parent, TicketSink sink) {
    return [&data, parent, sink = std::move(sink)](const ZTicketRequest& z) {
        // The session is closed already: a failed Z is told, and may be printed again later.
        guarded([&] { PrintZTickets(data, z, sink ? sink : workstationTicketSink(), parent); }, kMsgReadFailed, lcPos());
    };
}

void printPageReport(const TicketLayout& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setTicketPageLayout(report, printer);
    if (!ws().Preview1) {
        printTicketOn(report, printer);
        return;
    }
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("reportPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&report](QPrinter* p) { paintTicket(report, *p); });
    preview.exec();
}

}  // namespace vd
