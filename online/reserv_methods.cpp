// The methods of the member portal's path "/reserv", with their json_codes. Every method but
// "login" needs the token that "login" hands out; the server checks it before the handler runs.
#include "online/login_method.h"
#include "online/method_registry.h"

namespace vd::online {

void installReservMethods(MethodRegistry& registry) {
    registry.add(PathFamily::Reserv, QStringLiteral("login"), QStringLiteral("0"), MemberLogin);
}

}  // namespace vd::online
