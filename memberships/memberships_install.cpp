#include "memberships/memberships_install.h"

#include "core/base/shared_codes.h"
#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"
#include "memberships/entitlement.h"
#include "memberships/inscriptions.h"
#include "memberships/inscription_validity.h"
#include "memberships/membership_store.h"
#include "memberships/stop_periods.h"
#include "members/members_hooks.h"
#include "members/multi_club.h"

namespace vd {

void installMembershipsHooks(HookRegistry& hooks) {
    hooks.get<LedgerHooks>().addMembershipPaid = [](TData& data, int id, Money amount) { return addMembershipPaid(data, id, amount); };
    hooks.get<LedgerHooks>().reopenSubscriptionPayment = [](TData& data, int type, int id) {
        if (type == ptMEMBERSHIP) openMembershipPayment(data, id);
        else openInscriptionPayment(data, id);
    };
    hooks.get<LedgerHooks>().closeSubscriptionPayments = [](TData& data, int type, const std::vector<int>& ids) {
        return type == ptMEMBERSHIP ? closeMembershipPayments(data, ids) : closeInscriptionPayments(data, ids);
    };
    hooks.get<LedgerHooks>().setMembershipsPaidInFull = [](TData& data, const std::vector<int>& ids) {
        return setMembershipsPaidInFull(data, ids);
    };
    hooks.get<MultiClubHooks>().flagInscriptionsForCopy = [](TData& data, int member) {
        return FlagMemberInscriptionsForCopy(data, member);
    };
    MembersHooks& members = hooks.get<MembersHooks>();
    members.memberValidity = [](const TData& data, int member) { return MemberValidityOf(data, member); };
    members.companyValidity = [](const TData& data, int company) { return CompanyValidityOf(data, company); };
    members.hasInscriptions = [](const TData& data, int member) { return HasInscriptions(data, member); };
    // The member page's red validity label ends the stop that holds him today, as the desk's
    // label does: one waiting for his check-in or one whose last day is still to come.
    members.endStopPeriodAtCheckin = [](TData& data, int member) { return EndActiveStopPeriod(data, member); };
}

}  // namespace vd
