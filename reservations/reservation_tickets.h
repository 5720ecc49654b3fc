#pragma once
// The reservation tickets: what is printed on the ticket printer (80 x 225.4 mm) for a booking
// line, and the ticket of a client's coming bookings. Which ticket a caller prints is chosen
// here; what a fixed ticket says comes from the one builder of the desk's reservation ticket
// (desk/manual_access.h), a template ticket from letter template 1000. Nothing is written.
#include "core/base/money.h"
#include "desk/fitness_ticket.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace vd {

class TData;
struct KioskBookingRow;

// What a billing subsystem above answers for the booking ticket: the amounts due of the client's
// inscriptions, as his inscriptions list sums them. Filled at start (billing's installer).
struct ReservationTicketHooks {
    std::function<Money(const TData&, int memberNumber, const QDate& today)> inscriptionsDue;
};

enum class ReservationTicketKind {
    Booking,   // given when a client is booked (resource name, the dues with ShowDuesOnResTicket)
    Desk,      // the booking dialog's ticket of a line: the resource and its booking group
    Kiosk,     // the self-service kiosk's ticket of its list's row: the row's room and activity
    Template,  // letter template 1000 merged for the line
};

inline constexpr int kReservationTicketTemplate = 1000;

// The ticket the booking dialog's ticket button prints for a line of client type `cliType`:
// the template for a member line (CliType 0) with ConfTemplate on, else the desk's.
ReservationTicketKind LineTicketKind(bool confTemplate, int cliType);
// The same for the stored line.
ReservationTicketKind LineTicketKindOf(const TData& data, int bookingLineId, bool confTemplate);
// The kiosk's: the template with ConfTemplate on, else the kiosk's own.
ReservationTicketKind KioskTicketKind(bool confTemplate);

// The ticket given when a client is booked: `resourceName` is the booking dialog's resource (or
// the kiosk booking form's; empty: the line's resource); with `showDues` the line's client's amount due (memberships due plus
// his inscriptions' dues, caption 1449) as a band of its own.
FitnessTicket BuildBookingTicket(const TData& data, int bookingLineId, const QString& resourceName, bool showDues,
                                 const QDateTime& now);
// The booking dialog's ticket of a line: its resource and the resource's booking group.
FitnessTicket BuildDeskTicket(const TData& data, int bookingLineId, const QDateTime& now);
// The kiosk's ticket of a booking line: the room and activity of its row of the kiosk's list
// (none: the line's resource and its booking group).
FitnessTicket BuildKioskTicket(const TData& data, int bookingLineId, const KioskBookingRow* row, const QDateTime& now);

// Letter template 1000 merged for the booking line (its date, start, activity, resource, client
// and inscription) into `document`. False when the line or the template does not exist (the
// document is then left empty).
bool MergeReservationTicketTemplate(const TData& data, int bookingLineId, QTextDocument& document, const QDate& today);
// The merged document is drawn on the ticket's paper by printTemplateTicket (desk/fitness_ticket.h).

// One row of a client's reservation overview as its ticket prints it.
struct OverviewTicketRow {
    QDate resDate;
    QTime startTime;
    QString actName;   // the booking group
    QString name;      // the resource
    int status = 0;    // ReservDetails.Status
};
// The ticket of the reservation overview: the client's name, then his bookings from `today` on
// that are not cancelled, latest first (whatever order the rows come in).
FitnessTicket BuildOverviewTicket(const QString& clientName, std::vector<OverviewTicketRow> rows, const QDate& today,
                                  const QDateTime& now);

}  // namespace vd
