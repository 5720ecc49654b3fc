#include "resources/slot_places.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

bool ReleaseSlotPlaces(TData& data, int atomId, int places) {
    // In one statement, so that places another desk books meanwhile are counted too.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QtyBooked = CASE WHEN COALESCE(QtyBooked, 0) - ? < 0 "
                                         "THEN 0 ELSE COALESCE(QtyBooked, 0) - ? END WHERE ID = ?"),
                          {places, places, atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

bool AddSlotAttendance(TData& data, int atomId) {
    // In one statement, so that another desk's attendance at the same time is counted too.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QtyBooked = COALESCE(QtyBooked, 0) + 1, LaunchStatus = 0, "
                                         "ExtStatus = 1, QTYCame = COALESCE(QTYCame, 0) + 1 WHERE ID = ?"),
                          {atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

int DeleteSlotsOfMissingResources(TData& data, const QDate& from) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("DELETE FROM Reservations WHERE resDate >= ? AND ResID IS NOT NULL AND "
                                         "NOT EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = Reservations.ResID)"),
                          {from});
    const int rows = q.numRowsAffected();
    if (rows > 0) data.notifyChanged(QStringLiteral("Reservations"));
    return rows;
}

}  // namespace vd
