#include "reservations/ui/reservation_ticket_printer.h"

#include "core/settings/workstation_settings.h"
#include "desk/desk_log.h"
#include "desk/manual_access.h"
#include "reservations/kiosk_bookings.h"

#include <QTextDocument>
#include <optional>

namespace vd {

namespace {

// Template 1000 merged for the line and printed; nothing when the template cannot be merged (the
// caller then prints its own ticket, so the client is never sent away without one).
std::optional<bool> printTemplateIfThere(const TData& data, int bookingLineId, const QDate& today, WithoutPrinter none, QWidget* parent) {
    QTextDocument document;
    if (!MergeReservationTicketTemplate(data, bookingLineId, document, today)) {
        qCWarning(lcDesk) << "ConfTemplate is on but letter template 1000 could not be merged for booking line" << bookingLineId
                          << "; the own ticket is printed";
        return std::nullopt;
    }
    return printDocumentOnTicketPrinter(document, none, parent);
}

}  // namespace

bool PrintTemplateTicket(const TData& data, int bookingLineId, const QDate& today, WithoutPrinter none, QWidget* parent) {
    QTextDocument document;
    if (!MergeReservationTicketTemplate(data, bookingLineId, document, today)) return false;
    return printDocumentOnTicketPrinter(document, none, parent);
}

bool PrintLineTicket(const TData& data, int bookingLineId, const QDateTime& now, QWidget* parent) {
    if (LineTicketKindOf(data, bookingLineId, ws().ConfTemplate) == ReservationTicketKind::Template)
        if (const std::optional<bool> printed = printTemplateIfThere(data, bookingLineId, now.date(), WithoutPrinter::Preview, parent))
            return *printed;
    return printOnTicketPrinter(BuildDeskTicket(data, bookingLineId, now), WithoutPrinter::Preview, parent);
}

bool PrintBookingTicket(const TData& data, int bookingLineId, const QString& resourceName, const QDateTime& now, WithoutPrinter none,
                        QWidget* parent) {
    return printOnTicketPrinter(BuildBookingTicket(data, bookingLineId, resourceName, ws().ShowDuesOnResTicket, now), none, parent);
}

bool PrintKioskTicket(const TData& data, int bookingLineId, const KioskBookingRow* row, const QDateTime& now, QWidget* parent) {
    if (KioskTicketKind(ws().ConfTemplate) == ReservationTicketKind::Template)
        if (const std::optional<bool> printed = printTemplateIfThere(data, bookingLineId, now.date(), WithoutPrinter::Log, parent))
            return *printed;
    return printOnTicketPrinter(BuildKioskTicket(data, bookingLineId, row, now), WithoutPrinter::Log, parent);
}

bool PrintOverviewTicket(const QString& clientName, std::vector<OverviewTicketRow> rows, const QDateTime& now, QWidget* parent) {
    return printOnTicketPrinter(BuildOverviewTicket(clientName, std::move(rows), now.date(), now), WithoutPrinter::Preview, parent);
}

}  // namespace vd
