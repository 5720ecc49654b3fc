#pragma once
// The reservation tickets on this workstation's ticket printer (reservations/reservation_tickets.h
// says what they say). Without a printer a screen staff work at shows the preview, the kiosk
// only logs it.
#include "desk/ui/fitness_ticket_printer.h"
#include "reservations/reservation_tickets.h"

#include <QDateTime>

class QWidget;

namespace vd {

// Letter template 1000 merged for the line; false when there is no such line or template.
bool PrintTemplateTicket(const TData& data, int bookingLineId, const QDate& today, WithoutPrinter none, QWidget* parent);
// The booking dialog's ticket of a line: the template for a member line with ConfTemplate on,
// else (also when the template cannot be merged) the desk's ticket.
bool PrintLineTicket(const TData& data, int bookingLineId, const QDateTime& now, QWidget* parent);
// The ticket given when a client is booked (ShowDuesOnResTicket: with his dues).
bool PrintBookingTicket(const TData& data, int bookingLineId, const QString& resourceName, const QDateTime& now,
                        WithoutPrinter none, QWidget* parent);
// The self-service kiosk's ticket of a line (`row`: its row of the kiosk's list, or none): the
// template with ConfTemplate on, else (also when the template cannot be merged) the kiosk's own;
// only logged without a printer.
bool PrintKioskTicket(const TData& data, int bookingLineId, const KioskBookingRow* row, const QDateTime& now, QWidget* parent);

// The reservation overview's ticket of the client's coming bookings.
bool PrintOverviewTicket(const QString& clientName, std::vector<OverviewTicketRow> rows, const QDateTime& now, QWidget* parent);

}  // namespace vd
