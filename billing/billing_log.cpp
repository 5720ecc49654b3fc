/*
 * Defines lcBilling, the logging category by which billing messages can be filtered.
 */
#include "billing/billing_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcBilling, "veldesk.billing")
}  // namespace vd
