#include "online/method_registry.h"

namespace vd::online {

namespace {

// The club's fixed id on the member portal's service.
const char* const kPortalServiceId = "1000";

}  // namespace

void installServiceMethods(MethodRegistry& registry) {
    registry.add(PathFamily::Service, QStringLiteral("get_pvl_id"), QStringLiteral("20"), [](MethodContext& ctx) {
        return EnvelopeHead(QStringLiteral("20")) + ReplyField(QStringLiteral("\"pvl_id\":"), QLatin1String(kPortalServiceId)) +
               EnvelopeTail(QStringLiteral("0"), ctx.request.id());
    });
}

}  // namespace vd::online
