/*
 * Builds the list of priced bookings for a filter and decides whether one of them can go to
 * payment. The list is one query put together from the filter's parts, followed by a pass that
 * adds the status captions. ReservPayStepFor does not rely on a listed row: it reads the line's
 * state again by id, as it may have changed since the list was read.
 */
#include "reservations/reservations_to_pay.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "reservations/booking_cancel.h"
#include "resources/booking_lines.h"

namespace vd {

namespace {
constexpr int scPAID = 2;  // TopayAfterCancel: the cancel fee was paid
constexpr int kClientProspect = 4;
}  // namespace

std::vector<ReservPayRow> ReadReservationsToPay(const TData& data, const ReservPayFilter& f) {
    // A line with an empty price fails the price test, and the inner join leaves out a line whose
    // resource no longer exists.
    QString sql = QStringLiteral("SELECT R.ID, R.CliType, R.CliNum, R.Cliname, R.PhoneNo, R.resDate, R.StartTime, Re.Name, R.QtyBooked, "
                                 "R.Price, COALESCE(R.Status, 0), COALESCE(R.TopayAfterCancel, 0) FROM ReservDetails R "
                                 "JOIN Resourses Re ON Re.ID = R.ResID WHERE R.Price > 0");
    // The placeholders are positional: each condition added below must append its values in the
    // same order as its question marks.
    QVariantList params;
    if (f.oneClient && !f.racketOnly) {
        sql += QStringLiteral(" AND R.CliType = ?");
        params << f.clientType;
    }
    if (f.oneClient && (f.clientType == kPayClientMember || f.clientType == kPayClientCompany || f.clientType == kPayClientProspect)) {
        sql += QStringLiteral(" AND R.CliNum = ?");
        params << f.clientNumber;
    }
    if (f.racketOnly) sql += QStringLiteral(" AND Re.RacketGroup > 0");
    if (f.todayOnly) {
        sql += QStringLiteral(" AND R.resDate = ?");
        params << f.today;
    } else {
        sql += QStringLiteral(" AND R.resDate >= ? AND R.resDate <= ?");
        params << f.from << f.until;
    }
    switch (f.state) {
    case ReservPayState::All:
        // An empty Status counts as 0; without COALESCE, NOT IN would drop such lines.
        sql += QStringLiteral(" AND COALESCE(R.Status, 0) NOT IN (?, ?)");
        params << srRESERVEDINSCR << srCAMEINSCR;
        break;
    case ReservPayState::ToPay:
        // The outer brackets keep the OR inside this condition. Without them, cancelled lines of
        // other days or clients would get into the list.
        sql += QStringLiteral(" AND (COALESCE(R.Status, 0) IN (?, ?, ?) OR (R.Status = ? AND R.TopayAfterCancel = ?))");
        params << srRESERVED << srCAME << srREPLACED << srCANCELED << scTOPAY;
        break;
    case ReservPayState::Paid:
        sql += QStringLiteral(" AND (R.Status = ? OR (R.Status = ? AND R.TopayAfterCancel = ?))");
        params << srBOOKED << srCANCELED << scPAID;
        break;
    }
    sql += QStringLiteral(" ORDER BY R.resDate, R.StartTime, R.Cliname, R.ID");
    std::vector<ReservPayRow> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        ReservPayRow r;
        r.id = q.value(0).toInt();
        r.cliType = storedInt(q.value(1)).value_or(0);
        r.cliNum = storedInt(q.value(2)).value_or(0);
        r.cliName = q.value(3).toString();
        r.phoneNo = q.value(4).toString();
        r.resDate = storedDate(q.value(5));
        r.startTime = storedTime(q.value(6));
        r.resName = q.value(7).toString();
        r.qtyBooked = storedInt(q.value(8)).value_or(0);
        r.price = Money::fromVariant(q.value(9));
        r.priceTot = r.price * r.qtyBooked;
        // Only the quantity shown changes: a company line of 3 places at 10.00 has qtyCalc 1 but
        // priceTot 30.00, so multiplying price by qtyCalc does not give the total.
        r.qtyCalc = (r.cliType == 0 || r.cliType == rtDAYVISITOR || r.cliType == kClientProspect) ? r.qtyBooked : 1;
        r.status = q.value(10).toInt();
        r.topayAfterCancel = q.value(11).toInt();
        out.push_back(std::move(r));
    }
    // The captions after the read: a caption not yet cached is read on the same connection.
    for (ReservPayRow& r : out)
        if (const int caption = bookingStatusCaption(r.status, r.topayAfterCancel); caption > 0) r.statusStr = GetCaption(caption);
    return out;
}

ReservPayStep ReservPayStepFor(const TData& data, int lineId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COALESCE(Status, 0), COALESCE(TopayAfterCancel, 0), COALESCE(CliType, 0) FROM ReservDetails WHERE ID = ?"),
                          {lineId});
    if (!q.next()) return {};
    const int status = q.value(0).toInt();
    // A cancelled line passes only while TopayAfterCancel is scTOPAY; an empty value is read as 0.
    if (status == srBOOKED || (status == srCANCELED && q.value(1).toInt() != scTOPAY)) return {};
    return {true, q.value(2).toInt() == rtDAYVISITOR};
}

}  // namespace vd
