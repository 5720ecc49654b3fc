/*
 * Maintains the ContractReserv rows, which record per inscription, booking group, date and start
 * what a contract has reserved, and removes an inscription's bookings together with them. Rows are
 * written one at a time or filled in from the booking lines in bulk, and their link to a booking
 * line can be moved to another line. The methods that change these rows announce the table, the
 * deletes, the bulk fill and the move only when a row was affected. Only the removal of all
 * bookings opens a transaction here, because it takes several statements.
 */
#include "memberships/contract_reservations.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

namespace vd {

int DeleteContractReservations(TData& data, int inscriptionId) {
    namespace cr = tbl::ContractReserv;
    const int n = deleteRows(data, cr::TABLE, QStringLiteral("InscrID = ?"), {inscriptionId});
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n;
}

// Takes the rows of every date in this group; the inscription's rows in other groups stay.
int DeleteContractReservationsOfGroup(TData& data, int inscriptionId, int groupId) {
    namespace cr = tbl::ContractReserv;
    const int n = deleteRows(data, cr::TABLE, QStringLiteral("InscrID = ? AND GroupID = ?"), {inscriptionId, groupId});
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n;
}

// The resource is not part of the key. Writing resource 7 where the same inscription, group, date
// and start already has resource 5 leaves one row, now with 7. A line number of 0 or less is
// stored as null, meaning no booking line is linked.
void WriteContractReservation(TData& data, const ContractReservation& row) {
    namespace cr = tbl::ContractReserv;
    // The row of the key replaced whole, in one statement: the key is the table's primary key.
    execSql(data.database(),
            QStringLiteral("INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status, ResDetID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (InscrID, GroupID, ResDate, StartTime) DO UPDATE SET "
                           "ResID = excluded.ResID, Status = excluded.Status, ResDetID = excluded.ResDetID"),
            {row.inscriptionId, row.resId, row.bookGroup, row.date, slotTimeValue(row.start), row.booked ? 1 : 0,
             row.lineId > 0 ? QVariant(row.lineId) : QVariant(QMetaType(QMetaType::Int))});
    data.notifyChanged(QString(cr::TABLE));
}

// Several lines can share one key: lines in resources 5 and 7 of one group at the same date and
// start become a single row with the lowest, 5. D.SubscrID holds the inscription, whereas
// I.SubscrID holds its type. A null status is read as 0, since NOT IN on a null would drop the
// line. The link to the booking line is not filled in.
int AddMissingContractReservations(TData& data) {
    namespace cr = tbl::ContractReserv;
    // One statement over the whole table: a walk line by line would read every booking line of
    // the club once per line. NOT EXISTS keeps the rows that are there; ON CONFLICT lets a row
    // that another desk adds meanwhile win instead of failing the run.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) "
                                         "SELECT D.SubscrID, MIN(D.ResID), R.IDBook, D.resDate, D.StartTime, 1 "
                                         "FROM ReservDetails D "
                                         "JOIN Inscriptions I ON I.ID = D.SubscrID "
                                         "JOIN InscrTypes T ON T.ID = I.SubscrID "
                                         "JOIN Resourses R ON R.ID = D.ResID "
                                         "WHERE D.SubscrID > 0 AND T.Contract = ? AND COALESCE(D.Status, 0) NOT IN (?, ?) "
                                         "AND D.resDate IS NOT NULL AND D.StartTime IS NOT NULL AND R.IDBook IS NOT NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM ContractReserv C WHERE C.InscrID = D.SubscrID "
                                         "AND C.GroupID = R.IDBook AND C.ResDate = D.resDate AND C.StartTime = D.StartTime) "
                                         "GROUP BY D.SubscrID, R.IDBook, D.resDate, D.StartTime "
                                         "ON CONFLICT (InscrID, GroupID, ResDate, StartTime) DO NOTHING"),
                          {true, srCANCELED, srREPLACED});
    // Counts the rows really added, so a second run with no new booking lines gives 0 and
    // announces nothing.
    const int n = q.numRowsAffected();
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n;
}

// Moves every row that points to the old line and leaves its status and resource alone. The new
// number is stored as given; 0 is not turned into null as in WriteContractReservation.
int MoveContractReservationLink(TData& data, int fromLineId, int toLineId) {
    namespace cr = tbl::ContractReserv;
    QSqlQuery q = execSql(data.database(), QStringLiteral("UPDATE ContractReserv SET ResDetID = ? WHERE ResDetID = ?"), {toLineId, fromLineId});
    const int n = q.numRowsAffected();
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n;
}

// Counts lines of any status, so an inscription with only cancelled bookings still has bookings
// here.
bool InscriptionHasBookings(const TData& data, int inscriptionId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ?"), {inscriptionId})
               .toInt() > 0;
}

// All lines, their places and the contract rows go in one transaction, so a failure partway does
// not leave places released for lines that still exist.
int DeleteInscriptionBookings(TData& data, int inscriptionId) {
    namespace rd = tbl::ReservDetails;
    Transaction tx(data.database());
    const std::vector<QVariantMap> lines =
        selectRows(data, rd::TABLE, QStringLiteral("SubscrID = ?"), {inscriptionId}, QString(rd::ID));
    // The lines are read in full beforehand, so the slot and quantity are at hand to give the
    // places back before the line itself is deleted.
    for (const QVariantMap& line : lines) {
        ReleaseSlotPlaces(data, line.value(rd::AtomID).toInt(), line.value(rd::QtyBooked).toInt());
        DeleteBookingLine(data, line.value(rd::ID).toInt());
    }
    DeleteContractReservations(data, inscriptionId);
    tx.commit();
    // The number of booking lines only; the contract rows deleted are not counted.
    return int(lines.size());
}

}  // namespace vd
