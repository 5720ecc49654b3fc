/*
 * Checks for, deletes and changes the booking lines tied to an inscription; changes to a single
 * line are passed straight on to the booking-line functions.
 */
#include "reservations/inscription_bookings.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/contract_reservations.h"
#include "reservations/booking_lines.h"
#include "resources/slot_places.h"

namespace vd {

bool InscriptionHasBookings(const TData& data, int inscriptionId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ?"), {inscriptionId})
               .toInt() > 0;
}

int DeleteInscriptionBookings(TData& data, int inscriptionId) {
    namespace rd = tbl::ReservDetails;
    Transaction tx(data.database());
    // Read before anything is deleted, because the slot and the number of places to give back are
    // known only from the line itself. A line of 2 places returns 2 to its slot.
    const std::vector<QVariantMap> lines =
        selectRows(data, rd::TABLE, QStringLiteral("SubscrID = ?"), {inscriptionId}, QString(rd::ID));
    for (const QVariantMap& line : lines) {
        ReleaseSlotPlaces(data, line.value(rd::AtomID).toInt(), line.value(rd::QtyBooked).toInt());
        DeleteBookingLine(data, line.value(rd::ID).toInt());
    }
    // Runs even when the inscription has no booking lines; the contract reservations are not part
    // of the returned number.
    DeleteContractReservations(data, inscriptionId);
    tx.commit();
    return int(lines.size());
}

bool LinkBookingToInscription(TData& data, int bookingLineId, int inscriptionId) {
    return LinkBookingLineToInscription(data, bookingLineId, inscriptionId);
}

bool SetBookingStatus(TData& data, int bookingLineId, int status) {
    return SetBookingLineStatus(data, bookingLineId, status);
}

}  // namespace vd
