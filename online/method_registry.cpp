#include "online/method_registry.h"

namespace vd::online {

namespace {

QString entryKey(PathFamily family, const QString& method) {
    return QString::number(int(family)) + QLatin1Char('/') + method.toUpper();
}

}  // namespace

std::optional<PathFamily> PathFamilyOf(const QString& path) {
    if (path == QLatin1String("/reserv")) return PathFamily::Reserv;
    if (path == QLatin1String("/stat") || path == QLatin1String("/mailing") || path == QLatin1String("/payments"))
        return PathFamily::Statistics;
    const QString upper = path.toUpper();
    if (upper == QLatin1String("/CROSSDOMAIN.XML")) return PathFamily::CrossDomain;
    if (upper == QLatin1String("/GIVEPHOTO")) return PathFamily::GivePhoto;
    if (upper == QLatin1String("/SERVICE")) return PathFamily::Service;
    if (upper == QLatin1String("/FEDERATION")) return PathFamily::Federation;
    if (upper == QLatin1String("/MENUES")) return PathFamily::Menues;
    return std::nullopt;
}

void MethodRegistry::add(PathFamily family, const QString& method, const QString& jsonCode, MethodHandler handler) {
    entries_.insert(entryKey(family, method), MethodEntry{jsonCode, std::move(handler)});
}

void MethodRegistry::addStream(PathFamily family, const QString& method, const QString& jsonCode, StreamHandler stream) {
    entries_.insert(entryKey(family, method), MethodEntry{jsonCode, {}, std::move(stream)});
}

const MethodEntry* MethodRegistry::find(PathFamily family, const QString& method) const {
    auto it = entries_.constFind(entryKey(family, method));
    return it == entries_.constEnd() ? nullptr : &it.value();
}

QString RefusalReply(PathFamily family, const QString& jsonCode, const QString& error, const QString& id) {
    return family == PathFamily::Federation ? WriteFederationErrorReply(jsonCode, error, id) : WriteErrorReply(jsonCode, error, id);
}

void installPending(MethodRegistry& registry, PathFamily family, const QString& method, const QString& jsonCode) {
    registry.add(family, method, jsonCode, [family, jsonCode](MethodContext& ctx) {
        return RefusalReply(family, jsonCode, QStringLiteral("501"), ctx.request.id());
    });
}

void installPendingMethods(MethodRegistry& registry) {
    struct Pending {
        const char* method;
        const char* jsonCode;
    };
    static const Pending pending[] = {
        {"add_client", "101"},  {"add_test", "102"},    {"get_menue", "103"}, {"get_grocery_list", "104"},
        {"client_info", "105"}, {"find_client", "106"}, {"get_test", "107"},
    };
    for (const Pending& p : pending)
        installPending(registry, PathFamily::Menues, QString::fromLatin1(p.method), QString::fromLatin1(p.jsonCode));
}

MethodRegistry StandardMethods() {
    MethodRegistry registry;
    installReservMethods(registry);
    installStatisticsMethods(registry);
    installServiceMethods(registry);
    installFederationMethods(registry);
    installPendingMethods(registry);
    return registry;
}

}  // namespace vd::online
