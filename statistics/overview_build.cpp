#include "statistics/management_overview.h"

#include "core/db/sql.h"

#include <QSqlDriver>

namespace vd {

OverviewTable BuildOverviewTheme(OverviewTheme theme, OverviewBuild& build) {
    switch (theme) {
    case OverviewTheme::Members: return BuildOverMembers(build);
    case OverviewTheme::Visits: return BuildOverVisits(build);
    case OverviewTheme::Turnover: return BuildOverTurnover(build);
    case OverviewTheme::ClubInfo: return BuildOverClubInfo(build);
    case OverviewTheme::InsInfo: return BuildOverInsInfo(build);
    case OverviewTheme::ResInfo: return BuildOverResInfo(build);
    case OverviewTheme::ActAverages: return BuildActAverages(build);
    }
    return {};
}

OverviewResults BuildOverview(OverviewBuild& build, const std::vector<OverviewTheme>& themes) {
    OverviewResults out;
    if (!build.months.anyColumn()) return out;
    // Every theme reads the same moment of the club: a payment booked at a desk meanwhile counts
    // in all of them or in none. The transaction only reads, so it is rolled back.
    const bool own = build.db.transaction();
    if (own && build.db.driverName() == QLatin1String("QPSQL")) {
        execSql(build.db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        // The correlated look-ups of a theme are costed high enough for the server to compile
        // them first, which takes longer than the statements run (0.4 s against 0.1 s on a club
        // of 50,000 members). For this read only.
        execSql(build.db, QStringLiteral("SET LOCAL jit = off"));
    }
    try {
        for (const OverviewTheme theme : themes) out.emplace_back(theme, BuildOverviewTheme(theme, build));
    } catch (...) {
        if (own) build.db.rollback();
        throw;
    }
    if (own) build.db.rollback();
    return out;
}

}  // namespace vd
