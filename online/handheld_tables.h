#pragma once
// The handheld table and client commands: a table's lines and members, seating, moving, emptying, guest tables, member search and the club-card check.
// Each handler takes the fields the command table (online/handheld_commands.cpp) lists.
#include "online/handheld_protocol.h"

namespace vd::online {

QString HandheldGetTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetClientsOnTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldAddClientToTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldDeleteClientFromTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldEmptyTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldMoveClient(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldMoveAll(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldAddGuestTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldSearch(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetMemberName(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldCheckClubCard(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
