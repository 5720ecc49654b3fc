#pragma once
// The paths the server answers and, for each, its methods: the method's json_code and its
// handler. Method names are found without regard to case.
#include "online/json_protocol.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vd::online {

enum class PathFamily {
    Reserv,       // "/reserv" (exactly): the member portal
    Statistics,   // "/stat", "/mailing", "/payments" (exactly): one list, only while InternetStatistics is on
    Service,      // "/SERVICE"
    Federation,   // "/FEDERATION"
    Menues,       // "/MENUES"
    GivePhoto,    // "/GIVEPHOTO": needs no method
    CrossDomain,  // "/CROSSDOMAIN.XML": needs no method
};

// The family of a request path; nobody for a path the server does not serve. The portal's and
// the statistics paths compare with case, the others in upper case.
std::optional<PathFamily> PathFamilyOf(const QString& path);

struct MethodEntry {
    QString jsonCode;
    MethodHandler handler;  // the whole reply at once; empty for a streamed method
    StreamHandler stream;   // a long reply written in pieces; empty for the others
};

// The short refusal of a method of the family (the federation's under "error_code", the
// nutrition service's in each method's own error form).
QString RefusalReply(PathFamily family, const QString& jsonCode, const QString& error, const QString& id);

class MethodRegistry {
public:
    void add(PathFamily family, const QString& method, const QString& jsonCode, MethodHandler handler);
    // A method whose reply can be long (a list over a whole table): the server hands it a writer
    // and sends each piece as it comes, so the reply is never held whole.
    void addStream(PathFamily family, const QString& method, const QString& jsonCode, StreamHandler stream);
    // The method of the family, nobody when the family's list does not hold it.
    const MethodEntry* find(PathFamily family, const QString& method) const;

private:
    QHash<QString, MethodEntry> entries_;  // family number + "/" + upper-case method
};

// A method whose handler is still to come: it answers its json_code with error "501".
void installPending(MethodRegistry& registry, PathFamily family, const QString& method, const QString& jsonCode);
// The portal's methods (online/reserv_methods.cpp).
void installReservMethods(MethodRegistry& registry);
// The club pages' statistics and member-data methods on "/stat", "/mailing", "/payments"
// (online/statistics_methods.cpp).
void installStatisticsMethods(MethodRegistry& registry);
// "/SERVICE" (online/service_methods.cpp).
void installServiceMethods(MethodRegistry& registry);
// The federation's methods on "/FEDERATION" (online/federation_methods.cpp).
void installFederationMethods(MethodRegistry& registry);
// The nutrition service's methods on "/MENUES" (online/nutrition_methods.cpp).
void installNutritionMethods(MethodRegistry& registry);
// The registry the server runs with: every family's methods.
MethodRegistry StandardMethods();

}  // namespace vd::online
