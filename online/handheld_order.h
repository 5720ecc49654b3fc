#pragma once
// The handheld order booking: ORDER.
// Each handler takes the fields the command table (online/handheld_commands.cpp) lists.
#include "online/handheld_protocol.h"

namespace vd::online {

QString HandheldOrder(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
