#pragma once
// The handheld list commands: the master data a handheld builds its screens from (points of
// sale, the member check of a point of sale, the button layout with the add-on products, the
// tables with their open amounts and waiter colours, the users, the floors and the add-ons of a
// product). They only read. Every field of a reply is followed by ";"; a list without records is
// "0" ("0;" for the add-ons).
#include "online/handheld_protocol.h"

namespace vd::online {

// The text with every ";" replaced by one blank, so that a name cannot split a record.
QString ReplaceSemicolons(const QString& text);

// "1" when the point of sale asks the handhelds to name a member on every line
// (MemberIDForPDA), else "0" (also for one that does not exist). The table, order and ticket
// commands ask it with the connection's Pos.
QString HandheldPosType(TData& data, int pos);

// GETPOSLIST: Pos;Name; per point of sale, by number.
QString HandheldGetPosList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETPOSTYPE <pos>: HandheldPosType.
QString HandheldGetPosType(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETPRODUCTLIST <pos>: the type pages (Type;Name;Color;FontColor;PosNo;), then the product
// buttons and the add-on products (Page;Name;Price;Color;FontColor;PosNo;ID;HasAddOns;), each
// list after its count; "Point of sale doesn't exist" for an unknown one.
QString HandheldGetProductList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETTABLELIST: ID;Name;Number;Total;Colour; per table of the connection's point of sale.
QString HandheldGetTableList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETUSERLIST: UserName; per user, by user name.
QString HandheldGetUserList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETLOCATIONLIST: Name; per floor, by name without regard to case.
QString HandheldGetLocationList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETADDONLIST <product>: ID;Name;Price; per add-on of the product.
QString HandheldGetAddonList(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
