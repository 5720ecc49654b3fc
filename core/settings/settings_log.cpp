#include "core/settings/settings_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcSettings, "veldesk.core.settings")
}  // namespace vd
