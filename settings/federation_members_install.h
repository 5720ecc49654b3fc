#pragma once
// The calls of the lower subsystems that the federation's member records answer (the member
// page's federation button), filled into the data module's hook registry at start
// (app/logic_hooks.cpp).
namespace vd {

class HookRegistry;

void installFederationMembersHooks(HookRegistry& hooks);

}  // namespace vd
