#pragma once
// The handheld bill and ticket commands: provisional bills, the discount calculation, serving, reprints, the order lists and the payment methods.
// Each handler takes the fields the command table (online/handheld_commands.cpp) lists.
#include "online/handheld_protocol.h"

namespace vd::online {

QString HandheldPrint(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldCalculateDiscount(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldServe(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldReprintTicket(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetOrdersList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetOrder(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetPaymentMethods(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
