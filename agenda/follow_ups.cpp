#include "agenda/follow_ups.h"

#include "core/db/data_module.h"
#include "core/db/table_rows.h"

namespace vd {

std::vector<QVariantMap> CompanyFollowUps(const TData& data, int companyNumber) {
    return selectRows(data, QStringLiteral("Relations"), QStringLiteral("IDComp = ? AND CliType = 0"), {companyNumber},
                      QStringLiteral("PlanStDate DESC, ID DESC"));
}

bool DeleteFollowUp(TData& data, int id) {
    const int rows = deleteRows(data, QStringLiteral("Relations"), QStringLiteral("ID = ?"), {id});
    if (rows > 0) data.notifyChanged(QStringLiteral("Relations"));
    return rows > 0;
}

void UnlinkFollowUpsFromAgenda(TData& data, int agendaId) {
    if (updateRows(data, QStringLiteral("Relations"), {{QStringLiteral("AgendaID"), 0}}, QStringLiteral("AgendaID = ?"),
                   {agendaId}) > 0)
        data.notifyChanged(QStringLiteral("Relations"));
}

}  // namespace vd
