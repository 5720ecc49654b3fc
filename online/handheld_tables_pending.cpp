// TEMPORARY: these commands are not built yet and give no answer. Delete this file when
// handheld_tables.cpp with the real handlers lands.
#include "online/handheld_tables.h"

namespace vd::online {

// The signatures match those in handheld_tables.h, so a program can link either these definitions
// or the ones in handheld_tables.cpp, not both. Here client.lastReadTable keeps what it held.
QString HandheldGetTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetClientsOnTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
// Opens no transaction, so the tables stay as they are and no confirmation text is returned.
QString HandheldAddClientToTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldDeleteClientFromTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldEmptyTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldMoveClient(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldMoveAll(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldAddGuestTable(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
// The empty text is not the same as "0;", which stands for a search that found nobody.
QString HandheldSearch(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldGetMemberName(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }
QString HandheldCheckClubCard(HandheldContext&, HandheldClient&, const QStringList&) { return {}; }

}  // namespace vd::online
