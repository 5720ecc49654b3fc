#pragma once
// The handheld commands that put lines on a table: TABLEPLUS and TABLEUPDATE.
// Each handler takes the fields the command table (online/handheld_commands.cpp) lists.
#include "online/handheld_protocol.h"

namespace vd::online {

QString HandheldTablePlus(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldTableUpdate(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
