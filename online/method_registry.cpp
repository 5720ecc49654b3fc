/*
 * Finds what answers a request: PathFamilyOf turns the path into a family, and the registry turns
 * family and method name into an entry with a code and a handler. StandardMethods fills the
 * registry through one install function per group of methods. RefusalReply gives an error the form
 * its family uses.
 */
#include "online/method_registry.h"

#include "online/nutrition_methods.h"

namespace vd::online {

namespace {

// Storing and finding both build their key here, so they always agree. Reserv is 0, so "login" and
// "Login" both become "0/LOGIN".
QString entryKey(PathFamily family, const QString& method) {
    return QString::number(int(family)) + QLatin1Char('/') + method.toUpper();
}

}  // namespace

std::optional<PathFamily> PathFamilyOf(const QString& path) {
    // This path and the three below must match in case: "/Service" is served, "/Stat" is not.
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
    // Adding the same family and method again replaces the earlier entry.
    entries_.insert(entryKey(family, method), MethodEntry{jsonCode, std::move(handler)});
}

void MethodRegistry::addStream(PathFamily family, const QString& method, const QString& jsonCode, StreamHandler stream) {
    // The empty braces leave the plain handler unset.
    entries_.insert(entryKey(family, method), MethodEntry{jsonCode, {}, std::move(stream)});
}

// The pointer leads into the hash, so a later add can make it invalid.
const MethodEntry* MethodRegistry::find(PathFamily family, const QString& method) const {
    auto it = entries_.constFind(entryKey(family, method));
    return it == entries_.constEnd() ? nullptr : &it.value();
}

QString RefusalReply(PathFamily family, const QString& jsonCode, const QString& error, const QString& id) {
    if (family == PathFamily::Federation) return WriteFederationErrorReply(jsonCode, error, id);
    if (family == PathFamily::Menues) return NutritionErrorReply(jsonCode, error, id);
    return WriteErrorReply(jsonCode, error, id);
}

void installPending(MethodRegistry& registry, PathFamily family, const QString& method, const QString& jsonCode) {
    // The lambda copies family and code, as it runs long after this call has returned.
    registry.add(family, method, jsonCode, [family, jsonCode](MethodContext& ctx) {
        return RefusalReply(family, jsonCode, QStringLiteral("501"), ctx.request.id());
    });
}

MethodRegistry StandardMethods() {
    MethodRegistry registry;
    installReservMethods(registry);
    installStatisticsMethods(registry);
    installServiceMethods(registry);
    installFederationMethods(registry);
    installNutritionMethods(registry);
    return registry;
}

}  // namespace vd::online
