/*
 * Defines the logging category lcFrame under the name veldesk.core.frame.
 */
#include "core/frame/frame_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcFrame, "veldesk.core.frame")
}  // namespace vd
