#include "desk/gate_passes.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

int clearPassesOfEarlierDays(TData& data, const QDate& today) {
    const int deleted = execSql(data.database(), QStringLiteral("DELETE FROM TgPasses WHERE Visitdate IS NULL OR Visitdate <> ?"), {today})
                            .numRowsAffected();
    data.notifyChanged(QStringLiteral("TgPasses"));
    return deleted;
}

}  // namespace vd
