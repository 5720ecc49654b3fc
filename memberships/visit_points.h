#pragma once
// What follows a counted visit on a member's inscription: the loyalty points per visit of the
// settings, and the renewal at once of an inscription whose last visit this was when it is to be
// renewed by its visits, so that the member holds a valid inscription for his next visit.
#include "memberships/inscription_renewal.h"

#include <QDate>
#include <QString>
#include <functional>

namespace vd {

class TData;
struct WorkstationSettings;

// What the routine asks of the desk and the point of sale.
struct VisitPointsHooks {
    // The member has a visit today within the visit duration before this one.
    std::function<bool(int memberNumber)> hasRecentVisit;
    // A row of the points history: member, points type, points, reference number, reason.
    std::function<void(int memberNumber, int pointsType, int points, int reference, const QString& reason)> addPointsHistory;
    RenewalHooks renewal;  // for the renewal at the last visit
};

inline constexpr int kVisitPointsType = 13;  // points history type of points per visit
inline constexpr int kCapVisit = 589;         // reason of visit points: this caption and the day

struct VisitOutcome {
    int points = 0;            // loyalty points given for the visit
    int renewedBy = 0;         // the new inscription made because the visits are used up; 0 none
};

// Called right after a visit was counted on `inscriptionId` (its VisitsDone raised and stored) for
// member `memberNumber`. `noPoints`: a visit registered through a reservation or a sun bed, which
// gives no points. Without an environment the renewal takes the data module's
// (RenewalEnvironmentOf).
VisitOutcome ApplyVisitPointsAndRestart(TData& data, int inscriptionId, int memberNumber, bool noPoints,
                                        const WorkstationSettings& settings, const VisitPointsHooks& hooks = {},
                                        const QDate& today = QDate::currentDate(),
                                        const std::optional<RenewalEnvironment>& environment = std::nullopt);

}  // namespace vd
