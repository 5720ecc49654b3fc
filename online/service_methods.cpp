#include "online/method_registry.h"

namespace vd::online {

void installServiceMethods(MethodRegistry& registry) {
    installPending(registry, PathFamily::Service, QStringLiteral("get_pvl_id"), QStringLiteral("20"));
}

}  // namespace vd::online
