#include "pos/pos_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcPos, "veldesk.pos")
}  // namespace vd
