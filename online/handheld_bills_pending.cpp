// TEMPORARY: these commands are not built yet and give no answer. Delete this file when
// handheld_bills.cpp with the real handlers lands.
#include "online/handheld_bills.h"

namespace vd::online {

QString HandheldPrint(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldCalculateDiscount(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldServe(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldReprintTicket(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetOrdersList(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetOrder(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetPaymentMethods(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }

}  // namespace vd::online
