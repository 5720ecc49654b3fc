#include "ledger/reservation_dues.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {
constexpr int scToPay = 1;
constexpr int rsDesktop = 0;
}  // namespace

DueSubSelect ReservationsDueSubSelect(int clientNumber, const QDateTime& now, int confirmResHours) {
    const QDate today = now.date();
    const QDateTime limit = now.addSecs(qint64(confirmResHours) * 3600);
    const QTime deadline = limit.date() > today ? QTime(23, 59, 59) : limit.time();
    // The codes are the program's own constants, written into the text so that a plan made once
    // for every client still reads only the lines of the statuses that can be due (the index on
    // client type, client and status); the Status IN list is what the alternatives allow.
    const QString sql =
        QStringLiteral(
            "SELECT SUM(rd.QtyBooked * rd.Price) FROM ReservDetails rd "
            "WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.Status IN (%1, %3, %4, %5) AND rd.Price <> 0 "
            "AND EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = rd.ResID) "
            "AND ((rd.Status = %1 AND rd.TopayAfterCancel = %2) "
            "  OR ((rd.Status = %3 OR rd.Status = %4 OR (rd.Status = %5 AND rd.ResType = %6)) "
            "      AND (rd.ResDate < ? OR (rd.ResDate = ? AND rd.StartTime <= ?))))")
            .arg(srCANCELED)
            .arg(scToPay)
            .arg(srRESERVED)
            .arg(srCAME)
            .arg(srREPLACED)
            .arg(rsDesktop);
    return {sql, {clientNumber, today, today, deadline}};
}

Money GetReservationsDue(const TData& data, int clientNumber, const QDateTime& now, int confirmResHours) {
    const DueSubSelect s = ReservationsDueSubSelect(clientNumber, now, confirmResHours);
    return Money::fromVariant(scalar(data.database(), s.sql, s.params));
}

Money GetReservationsDue(const TData& data, int clientNumber) {
    return GetReservationsDue(data, clientNumber, QDateTime::currentDateTime(), ws().ConfirmResHours);
}

}  // namespace vd
