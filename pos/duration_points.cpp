/*
 * Reads the membership points by months and updates the points of existing rows, announcing the
 * table as changed only when an update hit a row.
 */
#include "pos/duration_points.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
namespace dp = tbl::DaysPoints;
}  // namespace

std::vector<DurationPointsRow> DurationPointsRows(TData& data) {
    std::vector<DurationPointsRow> out;
    for (const QVariantMap& r : selectRows(data, dp::TABLE, QString(), {}, data.dialect().ident(dp::Months)))
        out.push_back({valueOf(r, dp::Months).toInt(), valueOf(r, dp::Points).toInt()});
    return out;
}

int StoreDurationPoints(TData& data, const std::vector<DurationPointsRow>& rows) {
    if (rows.empty()) return 0;
    Transaction tx(data.database());
    int changed = 0;
    const QString where = data.dialect().ident(dp::Months) + QStringLiteral(" = ?");
    // Rows are applied in the order given: if a months value comes twice, the last points stay.
    for (const DurationPointsRow& r : rows)
        changed += updateRows(data, dp::TABLE, {{dp::Points, r.points}}, where, {r.months});
    if (changed > 0) data.notifyChanged(dp::TABLE);
    tx.commit();
    return changed;
}

}  // namespace vd
