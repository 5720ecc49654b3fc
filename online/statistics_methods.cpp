#include "online/method_registry.h"

namespace vd::online {

void installStatisticsMethods(MethodRegistry& registry) {
    installPending(registry, PathFamily::Statistics, QStringLiteral("visits"), QStringLiteral("7"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("new_inscr"), QStringLiteral("8"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("stopped_inscr"), QStringLiteral("9"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("changed_inscr"), QStringLiteral("10"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("inscrtypes_list"), QStringLiteral("11"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("activity_list"), QStringLiteral("12"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("club_list"), QStringLiteral("13"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("client_detail"), QStringLiteral("14"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("mailing"), QStringLiteral("15"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("bodyinfo"), QStringLiteral("16"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("monthlypayments"), QStringLiteral("17"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("members"), QStringLiteral("18"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("orderlist"), QStringLiteral("19"));
    installPending(registry, PathFamily::Statistics, QStringLiteral("get_points"), QStringLiteral("24"));
}

}  // namespace vd::online
