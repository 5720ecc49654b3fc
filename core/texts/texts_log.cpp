/*
 * Defines the log category that the text routines write to.
 */
#include "core/texts/texts_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcTexts, "veldesk.core.texts")
}  // namespace vd
