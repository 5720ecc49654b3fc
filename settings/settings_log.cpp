/*
 * Defines the logging category that the settings code writes its messages to.
 */
#include "settings/settings_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcSettings, "veldesk.settings")
}  // namespace vd
