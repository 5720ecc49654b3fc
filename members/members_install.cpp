#include "members/members_install.h"

#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"
#include "members/member_store.h"

namespace vd {

void installMembersHooks(HookRegistry& hooks) {
    LedgerHooks& ledger = hooks.get<LedgerHooks>();
    ledger.chargeClubCard = [](TData& data, int member, Money amount) { return MemberStore(data).chargeClubCard(member, amount); };
    ledger.addMemberPoints = [](TData& data, int member, int points) { return MemberStore(data).addPoints(member, points); };
    ledger.setMemberMinutes = [](TData& data, int member, Money minutes) {
        return MemberStore(data).setMinutes(member, minutes.toVariant());
    };
}

}  // namespace vd
