// TEMPORARY: these commands are not built yet and give no answer. Delete this file when
// handheld_table_lines.cpp with the real handlers lands.
#include "online/handheld_table_lines.h"

namespace vd::online {

QString HandheldTablePlus(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldTableUpdate(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }

}  // namespace vd::online
