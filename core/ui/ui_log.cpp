#include "core/ui/ui_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcUi, "veldesk.core.ui")
}  // namespace vd
