#pragma once
// The calls of the lower subsystems that agenda answers, filled into the data module's hook
// registry at start (app/logic_hooks.cpp).
namespace vd {

class HookRegistry;

void installAgendaHooks(HookRegistry& hooks);

}  // namespace vd
