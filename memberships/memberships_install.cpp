#include "memberships/memberships_install.h"

#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"
#include "memberships/membership_store.h"

namespace vd {

void installMembershipsHooks(HookRegistry& hooks) {
    hooks.get<LedgerHooks>().addMembershipPaid = [](TData& data, int id, Money amount) { return addMembershipPaid(data, id, amount); };
}

}  // namespace vd
