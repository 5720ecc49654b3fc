/*
 * Turns the split fields of a handheld's table and client requests into the text sent back.
 * Reading requests query the database and answer with a count followed by fields that end in ";",
 * or with a single value. Writing requests read their numbers first and then pass the change as a
 * lambda to writeAndReply, which owns the transaction and decides whether the answer is given at
 * all. The table read also leaves a snapshot in the client, which a later update of the same
 * connection is compared with.
 */
#include "online/handheld_tables.h"

#include "core/base/money.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/member_lookups.h"
#include "members/member_store.h"
#include "online/handheld_lists.h"
#include "pos/member_tables.h"
#include "pos/restaurant_tables.h"

#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace vd::online {

namespace {

// An invalid variant and a NULL column count alike, so callers need one test for "no value".
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The ";" ends a value rather than separating two, so an empty value still holds its place: 12,
// nothing and 5 become "12;;5;".
void field(QString& out, const QString& value) {
    out += value;
    out += QLatin1Char(';');
}

// A change of the command in one transaction: kept only while the connection is still there to
// be told, so a handheld that went away never misses a change it sent.
QString writeAndReply(HandheldContext& context, const std::function<void(TData&)>& change, const char* reply) {
    TData& data = context.data();
    // Opened before the change runs, so that what the change writes on this connection stands or
    // falls with the one commit below.
    Transaction tx(data.database());
    change(data);
    // Asked after the change and directly before the commit, which keeps the time in which a lost
    // connection goes unnoticed short. Leaving here skips the commit, and the empty text takes the
    // place of the reply.
    if (!context.connectionOpen()) return {};
    tx.commit();
    return QString::fromLatin1(reply);
}

}  // namespace

// Builds the answer and the snapshot in one pass over the same rows, so the two agree in number
// and order. Two lines give the count and 6 fields, or 8 where the point of sale names members.
QString HandheldGetTable(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const int table = HandheldRequireInt(fields.value(0), "table");
    TData& data = context.data();
    const bool withMember = HandheldPosType(data, client.Pos) == QLatin1String("1");
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ProductsNo, Amount, PriceInclVAT, ClientID, Stamp FROM TableList "
                                         "WHERE TableNo = ? ORDER BY ID"),
                          {table});
    HandheldTableRead read;
    read.tableId = table;
    QString lines;
    while (q.next()) {
        // The snapshot is filled by position: ID, Stamp, Amount and PriceInclVAT, which are
        // columns 0, 5, 2 and 3 of the query. A NULL Amount is kept as 0 here although the answer
        // sends it as an empty field.
        read.lines.push_back({q.value(0).toInt(), q.value(5).toDateTime(), q.value(2).toDouble(), Money::fromVariant(q.value(3))});
        field(lines, isNull(q.value(1)) ? QString() : QString::number(q.value(1).toLongLong()));
        field(lines, isNull(q.value(2)) ? QString() : formatDecimalNumber(q.value(2).toDouble()));
        // A missing price is sent as "0", unlike a missing product or amount, which is sent empty.
        field(lines, isNull(q.value(3)) ? QStringLiteral("0") : FormatMoney(Money::fromVariant(q.value(3))));
        if (withMember) field(lines, isNull(q.value(4)) ? QStringLiteral("0") : QString::number(q.value(4).toLongLong()));
    }
    // The count comes from the snapshot, so this must stay before the move below, which takes the
    // rows out of it.
    const QString reply = QString::number(read.lines.size()) + QLatin1Char(';') + lines;
    // Replaces what the connection read before, also when this table has no lines, so the snapshot
    // belongs to the table read last.
    client.lastReadTable = std::move(read);
    return reply;
}

QString HandheldGetClientsOnTable(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const int table = HandheldRequireInt(fields.value(0), "table");
    const QSqlDatabase db = context.data().database();
    // An unknown table gets the same answer as one where nobody sits. Seats still stored under
    // such an ID are not listed.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM tables WHERE ID = ?"), {table}).toInt() == 0) return QStringLiteral("0;");
    // The name of the member with that identification number (the lowest number when several
    // share it), empty for one who is not known.
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT tc.ClientID, m.Number, m.Name, m.Interjection, m.Lastname FROM TableClients tc "
                                         "LEFT JOIN Members m ON m.Number = (SELECT MIN(x.Number) FROM Members x WHERE x.IDMethod = tc.ClientID) "
                                         "WHERE tc.TableNo = ? ORDER BY tc.ID"),
                          {table});
    int count = 0;
    QString seats;
    while (q.next()) {
        field(seats, isNull(q.value(0)) ? QString() : QString::number(q.value(0).toLongLong()));
        // Tests the joined Number and not the name: the LEFT JOIN leaves it NULL when no member
        // has the identification number, and the seat is then still listed, with an empty name.
        field(seats, isNull(q.value(1)) ? QString()
                                        : GetFullName(q.value(2).toString(), q.value(3).toString(), q.value(4).toString()));
        ++count;
    }
    return QString::number(count) + QLatin1Char(';') + seats;
}

QString HandheldAddClientToTable(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    // Comes before the numbers are read, so a request without a member ends here with its table
    // field unread and no transaction opened.
    if (fields.value(0).isEmpty()) return {};
    const int member = HandheldRequireInt(fields.value(0), "member");
    const int table = HandheldRequireInt(fields.value(1), "table");
    // Seated once: the seat is looked for under the table's row lock.
    return writeAndReply(context, [&](TData& data) { SeatMemberAtTable(data, table, member); }, "CLIENTADDED");
}

QString HandheldDeleteClientFromTable(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const int member = HandheldRequireInt(fields.value(0), "member");
    const int table = HandheldRequireInt(fields.value(1), "table");
    // His lines go also when he is not seated there, each logged in the waiter's name.
    return writeAndReply(context, [&](TData& data) { RemoveMemberFromTable(data, table, member, client.UserName); }, "CLIENTDELETED");
}

QString HandheldEmptyTable(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const int table = HandheldRequireInt(fields.value(0), "table");
    return writeAndReply(context, [&](TData& data) { EmptyMemberTable(data, table, client.UserName); }, "TABLEEMPTIED");
}

QString HandheldMoveClient(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const int member = HandheldRequireInt(fields.value(0), "member");
    const int from = HandheldRequireInt(fields.value(1), "table");
    const int to = HandheldRequireInt(fields.value(2), "table");
    // The fields arrive as member, from, to, while MoveClientToTable takes from, to, member. All
    // three are plain ints, so the compiler would not notice a swap.
    return writeAndReply(context, [&](TData& data) { MoveClientToTable(data, from, to, member); }, "CLIENTMOVED");
}

QString HandheldMoveAll(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const int from = HandheldRequireInt(fields.value(0), "table");
    const int to = HandheldRequireInt(fields.value(1), "table");
    return writeAndReply(context, [&](TData& data) { MergeTableInto(data, from, to); }, "TABLEMOVED");
}

QString HandheldAddGuestTable(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const QString floorName = fields.value(0);
    const QString tableName = fields.value(1);
    // The workstation's point of sale and cash-register floor, unless a floor of that very name
    // (letter case counting) exists.
    NewGuestTable guest;
    guest.pos = context.settings().Pos;
    // A default that the lookup inside the transaction may replace.
    guest.floor = context.settings().CRLocation;
    guest.name = tableName;
    return writeAndReply(
        context,
        [&](TData& data) {
            // MIN gives one row even when no floor matches, then with NULL, so the default floor
            // stays. Of several floors with the name, the lowest ID is taken.
            const QVariant floor = scalar(data.database(), QStringLiteral("SELECT MIN(ID) FROM Floors WHERE Name = ?"), {floorName});
            if (!isNull(floor)) guest.floor = floor.toInt();
            CreateGuestTable(data, guest);
        },
        "TABLEADDED");
}

QString HandheldSearch(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const QString text = fields.value(0);
    // One or two characters find that whole last name, three or more every name beginning so.
    const bool wholeName = text.toUpper().size() < 3;
    // The length is taken after toUpper, which can lengthen a text: "Eß" becomes "ESS", counts as
    // three and is searched as a beginning. An empty text counts as a whole name.
    const std::vector<MemberByLastName> found = FindMembersByLastName(context.data(), text, wholeName);
    QString out = QString::number(found.size()) + QLatin1Char(';');
    out.reserve(out.size() + qsizetype(found.size()) * 40);
    for (const MemberByLastName& m : found) {
        // Last name and name share one field, closed by the field call on the name. One member
        // found reads "1;Jansen Piet;12;".
        out += m.lastName;
        out += QLatin1Char(' ');
        field(out, m.name);
        field(out, QString::number(m.idMethod));
    }
    return out;
}

QString HandheldGetMemberName(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    // Member 0 is a line or seat without a member: no name, although members without a card
    // of their own may carry 0.
    TData& data = context.data();
    // A field that is no number is looked up as -1 instead of ending the request, so the handheld
    // still gets an answer.
    const std::optional<int> number = FindMemberByIDMethod(data, HandheldInt(fields.value(0)).value_or(-1));
    if (!number) return QStringLiteral("0");
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Lastname FROM Members WHERE Number = ?"), {*number});
    if (!q.next()) return QStringLiteral("0");
    // The interjection is left out here, whereas the list of seated members includes it through
    // GetFullName.
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
}

QString HandheldCheckClubCard(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const std::optional<Money> amount = HandheldMoney(fields.value(1));
    // Checked before the member is looked up, so an unreadable amount is logged whoever the member
    // is. The log takes at most 40 characters of what was sent.
    if (!amount) {
        context.log(QStringLiteral("CHECKCLUBCARD: the amount \"%1\" is not a number").arg(fields.value(1).left(40)));
        return QStringLiteral("0");
    }
    const int member = HandheldInt(fields.value(0)).value_or(-1);
    TData& data = context.data();
    const std::optional<int> number = FindMemberByIDMethod(data, member);
    if (!number) return QStringLiteral("0");
    // The cover is asked for by member number, not by the identification number the handheld sent,
    // hence the lookup above.
    return ClubCardCovers(data, *number, *amount, Money::fromUnits(context.settings().MaxCredit)) ? QStringLiteral("1")
                                                                                                : QStringLiteral("0");
}

}  // namespace vd::online
