/*
 * Defines the category once, under the name Qt's logging rules match.
 */
#include "resources/resources_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcResources, "veldesk.resources")
}  // namespace vd
