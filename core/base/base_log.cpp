/*
 * Defines the log category under the name that log filter rules match.
 */
#include "core/base/base_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcBase, "veldesk.core.base")
}  // namespace vd
