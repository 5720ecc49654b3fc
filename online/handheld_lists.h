#pragma once
// The handheld list commands: points of sale, product pages and buttons, tables, users, floors and add-ons.
// Each handler takes the fields the command table (online/handheld_commands.cpp) lists.
#include "online/handheld_protocol.h"

namespace vd::online {

QString HandheldGetPosList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetPosType(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetProductList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetTableList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetUserList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetLocationList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetAddonList(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
