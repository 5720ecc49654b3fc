#include "agenda/agenda_log.h"

namespace vd {
Q_LOGGING_CATEGORY(lcAgenda, "veldesk.agenda")
}  // namespace vd
