#pragma once
// The calls of the lower subsystems that billing answers, filled into the data module's hook
// registry at start (app/logic_hooks.cpp).
namespace vd {

class HookRegistry;

void installBillingHooks(HookRegistry& hooks);

}  // namespace vd
