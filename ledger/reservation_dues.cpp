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

Money GetReservationsDue(const TData& data, int clientNumber, const QDateTime& now, int confirmResHours) {
    const QDate today = now.date();
    const QDateTime limit = now.addSecs(qint64(confirmResHours) * 3600);
    const QTime deadline = limit.date() > today ? QTime(23, 59, 59) : limit.time();
    const QString sql = QStringLiteral(
        "SELECT SUM(rd.QtyBooked * rd.Price) FROM ReservDetails rd "
        "WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.Price <> 0 "
        "AND EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = rd.ResID) "
        "AND ((rd.Status = ? AND rd.TopayAfterCancel = ?) "
        "  OR ((rd.Status = ? OR rd.Status = ? OR (rd.Status = ? AND rd.ResType = ?)) "
        "      AND (rd.ResDate < ? OR (rd.ResDate = ? AND rd.StartTime <= ?))))");
    const QVariant v = scalar(data.database(), sql,
                              {clientNumber, srCANCELED, scToPay, srRESERVED, srCAME, srREPLACED, rsDesktop,
                               today, today, deadline});
    return Money::fromVariant(v);
}

Money GetReservationsDue(const TData& data, int clientNumber) {
    return GetReservationsDue(data, clientNumber, QDateTime::currentDateTime(), ws().ConfirmResHours);
}

}  // namespace vd
