#include "memberships/memberships_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcMemberships, "veldesk.memberships")
}  // namespace vd
