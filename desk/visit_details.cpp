#include "desk/visit_details.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

int AddVisitDetail(TData& data, int visitId, int subscrId, int vType, int resId, const QTime& now) {
    if (visitId <= 0 || !scalar(data.database(), QStringLiteral("SELECT ID FROM Visits WHERE ID = ?"), {visitId}).isValid())
        throw DbError(QStringLiteral("There is no visit %1 for the visit detail.").arg(visitId));
    // An empty value leaves the column NULL: inscription 0 and reservation 0 are no reference.
    namespace vdt = tbl::VisitDetails;
    const QVariantMap row = {
        {vdt::VisitID, visitId},
        {vdt::VTime, now},
        {vdt::VType, vType},
        {vdt::SubscrID, subscrId > 0 ? QVariant(subscrId) : QVariant()},
        {vdt::ResID, resId > 0 ? QVariant(resId) : QVariant()},
    };
    const QVariant id = insertRow(data, vdt::TABLE, row);
    if (!id.isValid()) throw DbError(QStringLiteral("The visit detail of visit %1 got no ID.").arg(visitId));
    data.notifyChanged(vdt::TABLE);
    return id.toInt();
}

}  // namespace vd
