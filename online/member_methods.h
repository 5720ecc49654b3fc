#pragma once
// The member portal's methods on a member's own account and calendar: "req_clientinfo" (json
// code 6: names, sex, e-mail, points, both card balances and the current inscriptions),
// "req_current_reservations" (3: his booking lines in a date range) and "req_appointments" (22:
// his agenda appointments in a date range, the newest first). They only read, through the
// owners' read functions, and format the reply; each runs a fixed number of statements.
#include "online/json_protocol.h"

#include <QString>

namespace vd::online {

QString ReqClientInfo(MethodContext& context);
QString ReqCurrentReservations(MethodContext& context);
QString ReqAppointments(MethodContext& context);

}  // namespace vd::online
