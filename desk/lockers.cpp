#include "desk/lockers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

void FreeLockerOfKeyLink(TData& data, const QString& trNo, int memberNumber) {
    bool ok = false;
    const int nr = trNo.trimmed().toInt(&ok);
    if (!ok || memberNumber <= 0) return;
    execSql(data.database(),
            QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL "
                           "WHERE Nr = ? AND Status = 1 AND (CLINUM IS NULL OR CLINUM = ?) "
                           "AND Gender = (SELECT COALESCE(MAX(Sex), 0) FROM Members WHERE Number = ?)"),
            {nr, memberNumber, memberNumber});
}

}  // namespace vd
