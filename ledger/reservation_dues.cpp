#include "ledger/reservation_dues.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/client_numbers.h"

namespace vd {

namespace {
constexpr int scToPay = 1;
constexpr int rsDesktop = 0;
}  // namespace

DueSubSelect DueSumOf(const DueSum& sum, int clientNumber) {
    QVariantList params{clientNumber};
    params += sum.params;
    QString sql = QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4").arg(sum.amount, sum.from, sum.client, sum.where);
    if (!sum.companyWhere.isEmpty() && IsCompanyClient(clientNumber)) sql += QStringLiteral(" AND ") + sum.companyWhere;
    return {sql, params};
}

QString GroupedDueSumSql(const DueSum& sum, const QString& clientsSelect) {
    QString where = sum.where;
    if (!sum.companyWhere.isEmpty())
        where += QStringLiteral(" AND (%1 < %2 OR %1 > %3 OR %4)").arg(sum.client).arg(kCompanyClientBase).arg(kCompanyClientLast).arg(sum.companyWhere);
    return QStringLiteral("SELECT %1 AS c, SUM(%2) AS s FROM %3 WHERE %1 IN (%4) AND %5 GROUP BY %1")
        .arg(sum.client, sum.amount, sum.from, clientsSelect, where);
}

DueSum ReservationsDueSum(const QDateTime& now, int confirmResHours) {
    const QDate today = now.date();
    const QDateTime limit = now.addSecs(qint64(confirmResHours) * 3600);
    const QTime deadline = limit.date() > today ? QTime(23, 59, 59) : limit.time();
    // The codes are the program's own constants, written into the text so that a plan made once
    // for every client still reads only the lines of the statuses that can be due (the index on
    // client type, client and status); the Status IN list is what the alternatives allow.
    const QString where =
        QStringLiteral(
            "rd.CliType = 0 AND rd.Status IN (%1, %3, %4, %5) AND rd.Price <> 0 "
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
    return {QStringLiteral("ReservDetails rd"), QStringLiteral("rd.CliNum"), QStringLiteral("rd.QtyBooked * rd.Price"), where,
            {today, today, deadline}};
}

DueSubSelect ReservationsDueSubSelect(int clientNumber, const QDateTime& now, int confirmResHours) {
    return DueSumOf(ReservationsDueSum(now, confirmResHours), clientNumber);
}

Money GetReservationsDue(const TData& data, int clientNumber, const QDateTime& now, int confirmResHours) {
    const DueSubSelect s = ReservationsDueSubSelect(clientNumber, now, confirmResHours);
    return Money::fromVariant(scalar(data.database(), s.sql, s.params));
}

Money GetDayVisitorReservationsDue(const TData& data, int dayVisitor, const QDate& today) {
    const QString sql = QStringLiteral(
                            "SELECT SUM(rd.QtyBooked * rd.Price) FROM ReservDetails rd WHERE rd.CliType = %1 AND rd.DayVisNo = ? "
                            "AND ((rd.Status <> %2 AND rd.Status <> %3 AND rd.Status <> %4) "
                            "  OR (rd.Status = %3 AND rd.TopayAfterCancel = %5)) "
                            "AND rd.ResDate <= ?")
                            .arg(rtDAYVISITOR)
                            .arg(srBOOKED)
                            .arg(srCANCELED)
                            .arg(srREPLACED)
                            .arg(scToPay);
    return Money::fromVariant(scalar(data.database(), sql, {dayVisitor, today}));
}

Money GetReservationsDue(const TData& data, int clientNumber) {
    return GetReservationsDue(data, clientNumber, QDateTime::currentDateTime(), ws().ConfirmResHours);
}

}  // namespace vd
