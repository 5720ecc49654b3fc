#pragma once
// The inscriptions (or memberships) valid at the end of any compared month, read once for all
// three columns: each row carries a flag per column, so a theme counts the three months from
// one pass over the rows instead of one query per column.
#include "statistics/management_overview.h"

#include <QString>
#include <QVariantList>
#include <array>

namespace vd {

struct OverviewValidRows {
    // Per column k (index k - 1): "CASE WHEN <valid in k> THEN 1 ELSE 0 END", or "0" for a
    // column that is not used.
    std::array<QString, 3> flags;
    // "<alias>.EndDate >= ? AND (<valid in 1> OR ...)" over the used columns. The lower bound
    // on EndDate, implied by every column's test, lets the read go along an EndDate index.
    QString condition;
    // The values of the used flags, in column order, followed by those of the condition: the
    // statement puts the flags in its select list and the condition first in its WHERE.
    QVariantList params;
};

// Needs at least one used column (build.months.anyColumn()).
OverviewValidRows ValidAtAnyMonthEnd(const OverviewBuild& build, const QString& alias);

}  // namespace vd
