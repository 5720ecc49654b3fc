#include "statistics/management_overview.h"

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
    for (const OverviewTheme theme : themes) out.emplace_back(theme, BuildOverviewTheme(theme, build));
    return out;
}

}  // namespace vd
