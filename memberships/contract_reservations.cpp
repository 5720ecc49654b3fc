#include "memberships/contract_reservations.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"

namespace vd {

int DeleteContractReservations(TData& data, int inscriptionId) {
    namespace cr = tbl::ContractReserv;
    const int n = deleteRows(data, cr::TABLE, QStringLiteral("InscrID = ?"), {inscriptionId});
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n;
}

}  // namespace vd
