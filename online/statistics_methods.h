#pragma once
// The club pages' day statistics and lists on "/stat", "/mailing" and "/payments": "visits" (7),
// "new_inscr" (8), "stopped_inscr" (9), "changed_inscr" (10), "inscrtypes_list" (11),
// "activity_list" (12) and "club_list" (13). Each reads through the owners' read functions (one
// statement, names taken by join) and formats a numbered list: the element keys are the rows'
// running numbers over every row read, also over rows a list leaves out.
#include "online/json_protocol.h"

#include <QString>

namespace vd::online {

QString StatVisits(MethodContext& context);
QString StatNewInscriptions(MethodContext& context);
QString StatStoppedInscriptions(MethodContext& context);
QString StatChangedInscriptions(MethodContext& context);
QString StatInscriptionTypes(MethodContext& context);
QString StatActivities(MethodContext& context);
QString StatClubs(MethodContext& context);

}  // namespace vd::online
