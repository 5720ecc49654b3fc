/*
 * Forwards changes to a booking line to the functions of booking_lines.h and hands their results
 * back unchanged, so no SQL is built here.
 */
#include "resources/inscription_bookings.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

namespace vd {

bool LinkBookingToInscription(TData& data, int bookingLineId, int inscriptionId) {
    return LinkBookingLineToInscription(data, bookingLineId, inscriptionId);
}

bool SetBookingStatus(TData& data, int bookingLineId, int status) {
    return SetBookingLineStatus(data, bookingLineId, status);
}

int AppendBookingLine(TData& data, const QVariantMap& values) { return InsertBookingLine(data, values); }

// The map names the Price column alone, so this call asks for no other column to change.
bool SetBookingPrice(TData& data, int bookingLineId, Money price) {
    return UpdateBookingLine(data, bookingLineId, {{QString(tbl::ReservDetails::Price), price.toVariant()}});
}

}  // namespace vd
