#include "online/method_registry.h"

namespace vd::online {

void installFederationMethods(MethodRegistry& registry) {
    installPending(registry, PathFamily::Federation, QStringLiteral("post_club"), QStringLiteral("21"));
    installPending(registry, PathFamily::Federation, QStringLiteral("post_client"), QStringLiteral("23"));
    installPending(registry, PathFamily::Federation, QStringLiteral("fed_request"), QStringLiteral(""));
}

}  // namespace vd::online
