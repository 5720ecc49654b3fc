#include "statistics/statistics_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcStatistics, "veldesk.statistics")
}  // namespace vd
