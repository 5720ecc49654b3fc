#include "statistics/overview_valid_rows.h"

#include <QStringList>

namespace vd {

OverviewValidRows ValidAtAnyMonthEnd(const OverviewBuild& build, const QString& alias) {
    OverviewValidRows out;
    QVariantList conditionParams;
    QStringList any;
    QDate earliest;
    for (int k = 1; k <= 3; ++k) {
        if (!build.months.record(k).used) {
            out.flags[size_t(k - 1)] = QStringLiteral("0");
            continue;
        }
        out.flags[size_t(k - 1)] = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(build.validAtMonthEnd(k, alias, out.params));
        any << build.validAtMonthEnd(k, alias, conditionParams);
        // A row valid in column k ends on its month's last day or later; a renewing one, when
        // the column is the current month, from that month's first day on.
        QDate lowest = build.months.record(k).endDate;
        if (build.isCurrentChosenMonth(k)) lowest = FirstOfMonth(build.months.year, build.months.month);
        if (!earliest.isValid() || lowest < earliest) earliest = lowest;
    }
    out.condition = QStringLiteral("%1.EndDate >= ? AND (%2)").arg(alias, any.join(QStringLiteral(" OR ")));
    out.params << earliest;
    out.params += conditionParams;
    return out;
}

}  // namespace vd
