// TEMPORARY: these commands are not built yet and give no answer. Delete this file when
// handheld_order.cpp with the real handlers lands.
#include "online/handheld_order.h"

namespace vd::online {

QString HandheldOrder(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }

}  // namespace vd::online
