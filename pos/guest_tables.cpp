#include "pos/guest_tables.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money amount) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE TableList SET PriceInclVAT = ? WHERE ProductsNo = ? AND PType = ?"),
                          {amount.toVariant(), bookingLineId, kTableLineReservation})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("TableList"));
    return n;
}

}  // namespace vd
