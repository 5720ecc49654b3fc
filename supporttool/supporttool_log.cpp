#include "supporttool/supporttool_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcSupporttool, "veldesk.supporttool")
}  // namespace vd
