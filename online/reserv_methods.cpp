// The methods of the member portal's path "/reserv", with their json_codes. Every method but
// "login" needs the token that "login" hands out; the server checks it before the handler runs.
#include "online/booking_methods.h"
#include "online/login_method.h"
#include "online/member_methods.h"
#include "online/method_registry.h"
#include "online/schedule_methods.h"

namespace vd::online {

void installReservMethods(MethodRegistry& registry) {
    registry.add(PathFamily::Reserv, QStringLiteral("login"), QStringLiteral("0"), MemberLogin);
    registry.add(PathFamily::Reserv, QStringLiteral("req_activity_groups"), QStringLiteral("1"), ReqActivityGroups);
    registry.add(PathFamily::Reserv, QStringLiteral("req_activity_group_details"), QStringLiteral("2"), ReqActivityGroupDetails);
    registry.add(PathFamily::Reserv, QStringLiteral("req_current_reservations"), QStringLiteral("3"), ReqCurrentReservations);
    registry.add(PathFamily::Reserv, QStringLiteral("req_reservation"), QStringLiteral("4"), ReqReservation);
    registry.add(PathFamily::Reserv, QStringLiteral("req_cancel"), QStringLiteral("5"), ReqCancel);
    registry.add(PathFamily::Reserv, QStringLiteral("req_clientinfo"), QStringLiteral("6"), ReqClientInfo);
    registry.add(PathFamily::Reserv, QStringLiteral("req_appointments"), QStringLiteral("22"), ReqAppointments);
}

}  // namespace vd::online
