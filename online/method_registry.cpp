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

void installPendingMethods(MethodRegistry& registry) {
    struct Pending {
        PathFamily family;
        const char* method;
        const char* jsonCode;
    };
    static const Pending pending[] = {
        {PathFamily::Statistics, "visits", "7"},
        {PathFamily::Statistics, "new_inscr", "8"},
        {PathFamily::Statistics, "stopped_inscr", "9"},
        {PathFamily::Statistics, "changed_inscr", "10"},
        {PathFamily::Statistics, "inscrtypes_list", "11"},
        {PathFamily::Statistics, "activity_list", "12"},
        {PathFamily::Statistics, "club_list", "13"},
        {PathFamily::Statistics, "client_detail", "14"},
        {PathFamily::Statistics, "mailing", "15"},
        {PathFamily::Statistics, "bodyinfo", "16"},
        {PathFamily::Statistics, "monthlypayments", "17"},
        {PathFamily::Statistics, "members", "18"},
        {PathFamily::Statistics, "orderlist", "19"},
        {PathFamily::Statistics, "get_points", "24"},
        {PathFamily::Service, "get_pvl_id", "20"},
        {PathFamily::Federation, "post_club", "21"},
        {PathFamily::Federation, "post_client", "23"},
        {PathFamily::Federation, "fed_request", ""},
        {PathFamily::Menues, "add_client", "101"},
        {PathFamily::Menues, "add_test", "102"},
        {PathFamily::Menues, "get_menue", "103"},
        {PathFamily::Menues, "get_grocery_list", "104"},
        {PathFamily::Menues, "client_info", "105"},
        {PathFamily::Menues, "find_client", "106"},
        {PathFamily::Menues, "get_test", "107"},
    };
    for (const Pending& p : pending) {
        const QString code = QString::fromLatin1(p.jsonCode);
        registry.add(p.family, QString::fromLatin1(p.method), code, [code](MethodContext& ctx) {
            return WriteErrorReply(code, QStringLiteral("501"), ctx.request.id());
        });
    }
}

MethodRegistry StandardMethods() {
    MethodRegistry registry;
    installReservMethods(registry);
    installPendingMethods(registry);
    return registry;
}

}  // namespace vd::online
