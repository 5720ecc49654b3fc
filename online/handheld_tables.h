#pragma once
// The handheld table and client commands: a table's lines and the members seated at it, seating
// a member and taking him off (his lines deleted and logged), emptying a table, moving a member
// or a whole table, opening a guest table, and finding members by last name, name and club-card
// cover. Tables are named by their ID, members by their identification number (IDMethod). Every
// command that writes runs in one transaction through the restaurant tables' write path, and
// writes nothing when the connection is gone before its commit.
#include "online/handheld_protocol.h"

namespace vd::online {

// GETTABLE <table>: the count, then ProductsNo;Amount;PriceInclVat; per line (and ClientID;
// where the connection's point of sale names members). What was read is kept in
// client.lastReadTable.
QString HandheldGetTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETCLIENTSONTABLE <table>: the count, then ClientID;Name; per seated member.
QString HandheldGetClientsOnTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// ADDCLIENTTOTABLE <member> <table>: CLIENTADDED (no answer without a member).
QString HandheldAddClientToTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// DELETECLIENTFROMTABLE <member> <table>: CLIENTDELETED; his lines at the table go, logged.
QString HandheldDeleteClientFromTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// EMPTYTABLE <table>: TABLEEMPTIED; every seat and line goes, the lines logged.
QString HandheldEmptyTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// MOVECLIENT <member> <from> <to>: CLIENTMOVED.
QString HandheldMoveClient(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// MOVEALL <from> <to>: TABLEMOVED; the two tables merge.
QString HandheldMoveAll(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// ADDGUESTTABLE x;<floor name>;<table name>: TABLEADDED.
QString HandheldAddGuestTable(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// SEARCH \x02<last name>: the count, then "LastName Name";IDMethod; per member.
QString HandheldSearch(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETMEMBERNAME <member>: "Name LastName", or "0".
QString HandheldGetMemberName(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// CHECKCLUBCARD <member> <amount>: "1" when the club card covers the amount, else "0".
QString HandheldCheckClubCard(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
