#include "online/online_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcOnline, "veldesk.online")
}  // namespace vd
