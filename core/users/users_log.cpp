#include "core/users/users_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcUsers, "veldesk.core.users")
}  // namespace vd
