#pragma once
// The portal's booking methods: "req_reservation" books the member a place in a slot and
// "req_cancel" cancels his booking there. Both answer the plain envelope with the result code as
// its error: json_code 4 and 5.
#include "online/json_protocol.h"

#include <QString>

namespace vd::online {

// "client_id", "date_time" ("2024-03-09 18:30:00"), "activity_id" and "count" (at least 1); a
// missing or unreadable one answers "3". "0" booked, "22" booked on a resource booked whole,
// else the booking's refusal code.
QString ReqReservation(MethodContext& context);
// "client_id" ("3" when missing, "4" when no member has it), "date_time", "activity_id" and a
// "count" other than 0 ("3"); then "0" cancelled, "13" nothing of his to cancel, "14" too late.
QString ReqCancel(MethodContext& context);

}  // namespace vd::online
