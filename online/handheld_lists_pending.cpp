// TEMPORARY: these commands are not built yet and give no answer. Delete this file when
// handheld_lists.cpp with the real handlers lands.
#include "online/handheld_lists.h"

namespace vd::online {

QString HandheldGetPosList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetPosType(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetProductList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetTableList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetUserList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetLocationList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetAddonList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }

}  // namespace vd::online
