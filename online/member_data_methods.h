#pragma once
// The club pages' member-data methods on "/stat", "/mailing" and "/payments": "client_detail"
// (14) and "members" (18) a member's address data, "get_points" (24) his points and their
// history, "monthlypayments" (17) his instalments, "mailing" (15) the online mail groups with
// their members, and "orderlist" (19) the order lines of a club's members, written in pieces.
// Refusals use the keyed form with an empty "client_id". They read through the owners' read
// functions and only format.
#include "online/json_protocol.h"

#include <QString>

namespace vd::online {

QString WebClientDetail(MethodContext& context);
QString WebMembers(MethodContext& context);
QString WebGetPoints(MethodContext& context);
QString WebMonthlyPayments(MethodContext& context);
QString WebMailing(MethodContext& context);
// Body tests are not kept yet: "501" in the keyed refusal of these methods.
QString WebBodyInfo(MethodContext& context);
// The reply goes out in pieces of about kOrderListPiece characters while the lines are read.
void WebOrderList(MethodContext& context, const ReplyWriter& write);
inline constexpr int kOrderListPiece = 64 * 1024;

}  // namespace vd::online
