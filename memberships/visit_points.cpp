/*
 * Credits points for a counted visit and then, as a separate decision, renews the inscription if
 * its visits are used up. Points come first, so each early return after them still reports what
 * was credited. The renewal conditions are read back from the store, so a visit that was not yet
 * saved would be judged by the old count.
 */
#include "memberships/visit_points.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscriptions.h"

#include <QLocale>

namespace vd {

VisitOutcome ApplyVisitPointsAndRestart(TData& data, int inscriptionId, int memberNumber, bool noPoints,
                                        const WorkstationSettings& s, const VisitPointsHooks& hooks, const QDate& today,
                                        const std::optional<RenewalEnvironment>& environment) {
    VisitOutcome out;
    // With the once-a-day setting on, a missing hasRecentVisit hook counts as no recent visit.
    if (s.PntPerVisit > 0 && !noPoints &&
        (!s.givePntperVisitOnceAday || !hooks.hasRecentVisit || !hooks.hasRecentVisit(memberNumber))) {
        if (hooks.addPointsHistory) {
            hooks.addPointsHistory(memberNumber, kVisitPointsType, s.PntPerVisit, 0,
                                   GetCaption(kCapVisit) + QLatin1Char(' ') + QLocale().toString(today, QLocale::ShortFormat));
            out.points = s.PntPerVisit;
        }
    }

    // The inscription as stored after the visit was counted.
    const std::optional<InscriptionRecord> ins = readInscriptionById(data, inscriptionId);
    if (!ins) return out;
    const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, ins->SubscrID);
    if (!type) return out;
    if (!s.RestartVisitInscriptionOnLastVisit && !type->RestartVisitsAfter) return out;
    // The type's RestartVisitsAfter is enough alone; without it both the workstation setting and
    // the inscription's own Restart must be on.
    if (!ins->Restart && !type->RestartVisitsAfter) return out;
    // With MaxVisits 10 this goes on at VisitsDone 10, not at 9; without a maximum it never does.
    if (!ins->MaxVisits || ins->VisitsDone < *ins->MaxVisits || ins->Restarted) return out;

    RenewalRequest r;
    r.ID = inscriptionId;
    r.ContractsOnly = type->Contract;
    r.Date = today;
    r.Manual = true;
    r.EndOldNow = true;
    r.today = today;
    out.renewedBy = RenewInscriptions(data, r, s, hooks.renewal, environment).NewInscriptionID;
    return out;
}

}  // namespace vd
