#include "members/members_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcMembers, "veldesk.members")
}  // namespace vd
