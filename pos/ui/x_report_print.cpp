/*
 * Prints, previews or saves X reports with the settings and the cash session of this workstation.
 * PrintXStateOfWorkstation fills a request, stops when it has no sales day, lets
 * BuildXStateTickets make the layout and sends that to the preview or to a sink. The functions at
 * the end hand a finished layout on unchanged.
 */
#include "pos/ui/x_report_print.h"

#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/pos_log.h"
#include "pos/ui/ticket_print.h"

#include <QTime>

namespace vd {

XStateRequest WorkstationXStateRequest(const TData& data) {
    XStateRequest r;
    r.pos = ws().Pos;
    r.cashOpening = ws().CashOpening;
    r.userNumber = CurrentUser().Number;
    r.userName = CurrentUser().Name;
    r.prodTypeInState = ws().ProdTypeInState;
    r.now = QTime::currentTime();
    // A session that is found but closed counts as none: salesDay and salesDate then keep their
    // defaults, and PrintXStateOfWorkstation stops on sales day 0.
    if (std::optional<CashSession> s = CurrentCashSession(data, CashSessionScope::ofWorkstation()); s && s->open) {
        r.salesDay = s->salesDay;
        r.salesDate = s->dateIn;
    }
    return r;
}

bool PrintXStateOfWorkstation(TData& data, QWidget* parent, const XPerPosPart& perPosPart, const TicketSink& sink) {
    const XStateRequest request = WorkstationXStateRequest(data);
    if (request.salesDay == 0) {
        qCInfo(lcPos) << "X-state: no open cash session, nothing printed";
        return false;
    }
    // The lambda fits XStatePerPosPart, which also needs data, to the two arguments of an
    // XPerPosPart.
    const XPerPosPart perPos = perPosPart ? perPosPart : [&data](const XZData& rows, const XStateRequest& r) {
        return XStatePerPosPart(data, rows, r);
    };
    const TicketLayout tickets = BuildXStateTickets(data, request, perPos);
    if (tickets.isEmpty()) return false;
    // The composite of the point of sale may be previewed; the user's own small ticket always
    // goes to the ticket printer.
    if (ws().Preview1 && request.cashOpening == 0) {
        previewTicket(tickets, parent);
        return true;
    }
    return sink ? sink(tickets) : workstationTicketSink(parent)(tickets);
}

bool printXReportOn(const TicketLayout& report, QPrinter& printer) { return printTicketOn(report, printer); }

void previewXReport(const TicketLayout& report, QWidget* parent) { previewTicket(report, parent); }

bool writeXReportPdf(const TicketLayout& report, const QString& path) { return writeTicketPdf(report, path); }

}  // namespace vd
