#include "reservations/inscription_bookings.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/contract_reservations.h"
#include "resources/slot_places.h"

namespace vd {

bool InscriptionHasBookings(const TData& data, int inscriptionId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ?"), {inscriptionId})
               .toInt() > 0;
}

int DeleteInscriptionBookings(TData& data, int inscriptionId) {
    namespace rd = tbl::ReservDetails;
    Transaction tx(data.database());
    const std::vector<QVariantMap> lines =
        selectRows(data, rd::TABLE, QStringLiteral("SubscrID = ?"), {inscriptionId}, QString(rd::ID));
    for (const QVariantMap& line : lines) {
        ReleaseSlotPlaces(data, line.value(rd::AtomID).toInt(), line.value(rd::QtyBooked).toInt());
        deleteRows(data, rd::TABLE, QStringLiteral("ID = ?"), {line.value(rd::ID)});
    }
    DeleteContractReservations(data, inscriptionId);
    tx.commit();
    if (!lines.empty()) data.notifyChanged(QString(rd::TABLE));
    return int(lines.size());
}

bool LinkBookingToInscription(TData& data, int bookingLineId, int inscriptionId) {
    namespace rd = tbl::ReservDetails;
    const Dialect& d = data.dialect();
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ReservDetails SET %1 = ?, %2 = 0, %3 = CASE WHEN %3 = ? THEN ? ELSE %3 END WHERE %4 = ?")
                              .arg(d.ident(rd::SubscrID), d.ident(rd::Price), d.ident(rd::Status), d.ident(rd::ID)),
                          {inscriptionId, srRESERVED, srRESERVEDINSCR, bookingLineId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(rd::TABLE));
    return n > 0;
}

bool SetBookingStatus(TData& data, int bookingLineId, int status) {
    namespace rd = tbl::ReservDetails;
    const int n = updateRows(data, rd::TABLE, {{QString(rd::Status), status}}, QStringLiteral("ID = ?"), {bookingLineId});
    if (n > 0) data.notifyChanged(QString(rd::TABLE));
    return n > 0;
}

int AppendBookingLine(TData& data, const QVariantMap& values) {
    namespace rd = tbl::ReservDetails;
    const int id = insertRow(data, rd::TABLE, values).toInt();
    data.notifyChanged(QString(rd::TABLE));
    return id;
}

bool SetBookingPrice(TData& data, int bookingLineId, Money price) {
    namespace rd = tbl::ReservDetails;
    const int n = updateRows(data, rd::TABLE, {{QString(rd::Price), price.toVariant()}}, QStringLiteral("ID = ?"),
                             {bookingLineId});
    if (n > 0) data.notifyChanged(QString(rd::TABLE));
    return n > 0;
}

int DeleteBookingLinesOfMissingResources(TData& data, const QDate& from) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("DELETE FROM ReservDetails WHERE resDate >= ? AND ResID IS NOT NULL AND "
                                         "NOT EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = ReservDetails.ResID)"),
                          {from});
    const int rows = q.numRowsAffected();
    if (rows > 0) data.notifyChanged(QStringLiteral("ReservDetails"));
    return rows;
}

}  // namespace vd
