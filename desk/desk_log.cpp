#include "desk/desk_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcDesk, "veldesk.desk")
}  // namespace vd
