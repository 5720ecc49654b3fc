#include "app/logic_hooks.h"

#include "core/db/hook_registry.h"

namespace vd {

void installLogicHooks(HookRegistry& hooks) {
    // Each provider's installer fills in the fields of the lower subsystems' hook structs.
    (void)hooks;
}

}  // namespace vd
