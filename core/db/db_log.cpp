#include "core/db/db_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcDb, "veldesk.core.db")
}  // namespace vd
