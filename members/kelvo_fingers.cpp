#include "members/kelvo_fingers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

bool HasKelvoFingers(const TData& data, int memberNumber) {
    return scalar(data.database(), QStringLiteral("SELECT 1 FROM KELVO WHERE Number = ?"), {memberNumber}).isValid();
}

void DeleteKelvoFingers(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM KELVO WHERE Number = ?"), {memberNumber});
}

}  // namespace vd
