#include "memberships/monthly_payments.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

int MoveOpenInscriptionPayments(const TData& data, int memberNumber, int clubTs, const QVariant& province) {
    return execSql(data.database(),
                   QStringLiteral("UPDATE MonthlyPayments SET ClubTS = ?, Province = ? "
                                  "WHERE ClientID = ? AND Type = ? AND Booked = false"),
                   {clubTs, province, memberNumber, ptINSCRIPTION})
        .numRowsAffected();
}

}  // namespace vd
