/*
 * Reads one member's booking lines of one day into display rows, and passes an arrival for one
 * such line to the desk's common check-in. Loading takes two passes: first the whole query result,
 * then the status texts. The rows are copies, so after an arrival the list must be loaded again to
 * show the new state. The busy flag belongs to the caller; nothing is remembered here between
 * calls.
 */
#include "desk/todays_bookings.h"

#include "core/base/busy_flag.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "desk/manual_access.h"
#include "resources/booking_lines.h"

#include <QSqlQuery>

namespace vd {

std::vector<TodaysBookingRow> LoadTodaysBookings(const TData& data, int memberNumber, const QDate& day) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT RD.ID, RD.StartTime, Re.Name, Re.IDBook, RD.CliType, RD.QtyBooked, RD.Status, "
                                         "RD.ExtStatus, RD.TopayAfterCancel FROM ReservDetails RD JOIN Resourses Re ON Re.ID = RD.ResID "
                                         "WHERE RD.resDate = ? AND RD.CliType = 0 AND RD.CliNum = ? ORDER BY RD.StartTime, RD.ID"),
                          {day, memberNumber});
    std::vector<TodaysBookingRow> rows;
    while (q.next()) {
        TodaysBookingRow r;
        r.id = q.value(0).toInt();
        r.startTime = storedTime(q.value(1));
        r.name = q.value(2).toString();
        r.idBook = q.value(3).toInt();
        r.qtyCalc = q.value(4).toInt() == 0 ? q.value(5).toInt() : 1;
        r.status = q.value(6).toInt();
        r.extStatus = q.value(7).toInt();
        r.topayAfterCancel = q.value(8).toInt();
        rows.push_back(std::move(r));
    }
    // The captions after the rows: a text read while they are still being fetched would end the
    // fetch on an engine that streams them.
    for (TodaysBookingRow& r : rows) {
        const int caption = bookingStatusCaption(r.status, r.topayAfterCancel);
        if (caption > 0) r.statusStr = GetCaption(caption);
        // The star is appended even when there was no caption: a line with caption 0 and a
        // confirmed session shows "*" alone.
        if (r.extStatus != vsNOTCONFIRMED && r.extStatus != vsNOTDONE) r.statusStr += QLatin1Char('*');
    }
    return rows;
}

bool RegisterTodaysArrival(TData& data, int lineId, int userId, bool& busy) {
    if (busy || lineId <= 0) return false;
    // Holds the caller's flag until the function is left, so a second call made meanwhile ends at
    // the check above.
    const BusyFlag running(busy);
    return standardDeskCheckinHooks(userId).checkinReservation(data, lineId);
}

}  // namespace vd
