#pragma once
// The one list of the logic-side hooks: the calls each lower subsystem makes into a higher one,
// filled in by their providers. The desk program and the test fixture call it on every data
// module they open, so tests run on the program's real wiring.
namespace vd {

class HookRegistry;

void installLogicHooks(HookRegistry& hooks);

}  // namespace vd
