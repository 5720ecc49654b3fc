#pragma once
// The portal's listing methods of the path "/reserv": the booking groups a member can book on a
// date ("req_activity_groups", json_code 1) and, for one group and date, its resources with
// their slots and free places ("req_activity_group_details", json_code 2).
#include "online/json_protocol.h"

namespace vd::online {

// "client_id" and "date": the groups, in order of name, that are visible, offered online and
// have something bookable on the date. Errors: 3 no member number or no date from 2005-01-01
// on, 17 a holiday, 4 no such member, 2 the member's stop period covers the date.
QString ReqActivityGroups(MethodContext& context);
// "group_id" and "date": the group's active, visible resources that have a slot on the date,
// each with its slots' starts and free places; an empty list on a holiday. Errors: 3 no group
// number or no date from 2005-01-01 on, 5 no such group.
QString ReqActivityGroupDetails(MethodContext& context);

}  // namespace vd::online
