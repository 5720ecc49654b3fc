#include "ledger/ledger_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcLedger, "veldesk.ledger")
}  // namespace vd
