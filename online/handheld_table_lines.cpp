#include "online/handheld_table_lines.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users.h"
#include "ledger/orders.h"
#include "online/handheld_lists.h"
#include "online/handheld_order.h"
#include "online/handheld_prices.h"
#include "online/handheld_tickets.h"
#include "pos/restaurant_tables.h"
#include "pos/restaurant_tickets.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vd::online {

// ---- the line list --------------------------------------------------------------------------

namespace {

// Whole numbers as the list carries them: ASCII digits only, no sign, blank or separator, at
// most nine digits (so within 32 bits).
std::optional<int> digitsOf(const QString& field) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(field).hasMatch()) return std::nullopt;
    return field.toInt();
}

std::optional<Money> amountOf(const QString& field) {
    // Up to a hundred million, at most four decimals, the point or the comma: what any
    // workstation's handheld writes, and never negative.
    static const QRegularExpression amount(QStringLiteral("^[0-9]{1,9}([.,][0-9]{1,4})?$"));
    if (!amount.match(field).hasMatch()) return std::nullopt;
    bool ok = false;
    const Money m = Money::fromString(field, &ok);
    if (!ok) return std::nullopt;
    return m;
}

HandheldTableLines refusal(QString why) {
    HandheldTableLines out;
    out.refused = true;
    out.why = std::move(why);
    return out;
}

}  // namespace

HandheldTableLines ParseHandheldTableLines(const QString& lineList, bool withMember) {
    // The fields as GetToken numbers them (the count is field 1); a trailing ";" adds none.
    QStringList fields = lineList.split(QLatin1Char(';'));
    while (!fields.isEmpty() && fields.back().isEmpty()) fields.removeLast();
    HandheldTableLines out;
    if (fields.isEmpty()) return out;
    const int width = withMember ? 4 : 3;
    bool countIsNumber = false;
    const int count = fields.front().toInt(&countIsNumber);
    if (!countIsNumber || count <= 0) {
        // A count that says nothing stands for no lines, but not with lines after it: a list
        // whose count was lost must not be taken for an empty one.
        if (fields.size() > 1) return refusal(QStringLiteral("the line list's count \"%1\" does not count its lines").arg(fields.front().left(20)));
        return out;
    }
    const qsizetype need = 1 + qsizetype(count) * width;
    if (fields.size() < need) return refusal(QStringLiteral("the line list counts %1 lines but holds fewer").arg(count));
    if (fields.size() > need) return refusal(QStringLiteral("the line list holds more than the %1 lines it counts").arg(count));
    out.lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 1 + qsizetype(i) * width;
        HandheldTableLineInput line;
        line.productId = digitsOf(fields[at]).value_or(-1);
        const std::optional<int> qty = digitsOf(fields[at + 1]);
        if (!qty || *qty < 1 || *qty > kHandheldMaxLineQuantity)
            return refusal(QStringLiteral("line %1: the quantity \"%2\" is no whole number from 1 to %3")
                               .arg(i + 1).arg(fields[at + 1].left(20)).arg(kHandheldMaxLineQuantity));
        line.quantity = *qty;
        const std::optional<Money> amount = amountOf(fields[at + 2]);
        if (!amount) return refusal(QStringLiteral("line %1: the amount \"%2\" is no amount").arg(i + 1).arg(fields[at + 2].left(20)));
        line.amount = *amount;
        if (withMember) {
            const std::optional<int> member = digitsOf(fields[at + 3]);
            if (!member) return refusal(QStringLiteral("line %1: the member \"%2\" is no whole number").arg(i + 1).arg(fields[at + 3].left(20)));
            line.memberIdent = *member;
        }
        out.lines.push_back(line);
    }
    return out;
}

// ---- what an update changes -----------------------------------------------------------------

TableUpdatePlan PlanTableUpdate(const std::vector<TableLine>& readLines, const std::vector<HandheldUpdateLine>& sent) {
    TableUpdatePlan plan;
    std::vector<bool> used(readLines.size(), false);
    std::vector<bool> matched(sent.size(), false);
    std::vector<std::optional<HandheldUpdateLine>> adds(sent.size());  // what each sent line adds
    const auto sameOwner = [](const TableLine& l, const HandheldUpdateLine& s) {
        return l.productsNo == s.productId && l.clientId == s.clientId;
    };
    // First the lines sent as they were read: with their amount, then (a price changed in the
    // catalogue since) without it, except for an open price, whose amount is what was typed.
    for (const bool sameAmount : {true, false})
        for (size_t i = 0; i < sent.size(); ++i)
            for (size_t r = 0; r < readLines.size() && !matched[i]; ++r) {
                const TableLine& l = readLines[r];
                if (used[r] || !sameOwner(l, sent[i]) || std::abs(l.amount - sent[i].quantity) > 1e-9) continue;
                if ((sameAmount || sent[i].openPrice) && RoundToCents(l.priceInclVat) != RoundToCents(sent[i].amount)) continue;
                used[r] = matched[i] = true;
                plan.kept.push_back(l.id);
            }
    // Then a changed quantity of a line read: lowered, or raised by a line of its own for the
    // units added, so what the kitchen had is not sent again. Lines that are not plain product
    // lines (a clock's time, a booking) change only at the desk.
    for (size_t i = 0; i < sent.size(); ++i) {
        if (matched[i]) continue;
        for (size_t r = 0; r < readLines.size(); ++r) {
            const TableLine& l = readLines[r];
            if (used[r] || l.pType != 0 || !sameOwner(l, sent[i]) || l.amount < 1 || std::abs(l.amount - std::round(l.amount)) > 1e-9)
                continue;
            const int had = int(std::lround(l.amount));
            // An open price changes its quantity only at the unit typed before; another amount is
            // a price typed anew, and the line goes and comes anew.
            if (sent[i].openPrice && (sent[i].quantity == had ||
                                      RoundToCents(l.priceInclVat.times(double(sent[i].quantity) / had)) != RoundToCents(sent[i].amount)))
                continue;
            used[r] = matched[i] = true;
            plan.kept.push_back(l.id);
            if (sent[i].quantity < had) {
                plan.lower.emplace_back(l.id, had - sent[i].quantity);
            } else {
                HandheldUpdateLine more = sent[i];
                more.quantity = sent[i].quantity - had;
                more.amount = RoundToCents(sent[i].amount.times(double(more.quantity) / sent[i].quantity));
                adds[i] = more;
            }
            break;
        }
        // A time or booking line sent back changed is still that line (its product field may
        // name a booking, not a product): it changes only at the desk, and nothing is added.
        for (size_t r = 0; r < readLines.size() && !matched[i]; ++r)
            if (!used[r] && readLines[r].pType != 0 && sameOwner(readLines[r], sent[i])) {
                used[r] = matched[i] = true;
                plan.kept.push_back(readLines[r].id);
            }
        if (!matched[i]) adds[i] = sent[i];
    }
    for (size_t i = 0; i < sent.size(); ++i)
        if (adds[i]) plan.added.push_back(*adds[i]);
    for (size_t r = 0; r < readLines.size(); ++r) {
        if (used[r]) continue;
        // A time or booking line the list left out stays: the handheld cannot remove it.
        if (readLines[r].pType != 0) plan.kept.push_back(readLines[r].id);
        else plan.removed.push_back(readLines[r].id);
    }
    std::sort(plan.kept.begin(), plan.kept.end());
    return plan;
}

// ---- the commands ---------------------------------------------------------------------------

namespace {

// Add-on products follow the course of the nearest earlier line of the request that is none
// (0 before any), as the register's hand-over places them.
void placeAddOns(std::vector<OrderLineInput>& lines, const std::map<int, HandheldProduct>& products) {
    int course = 0;
    for (OrderLineInput& l : lines) {
        const auto p = products.find(l.ProductsNo);
        if (p != products.end() && p->second.addOn) l.KitchenGroup = course;
        else course = l.KitchenGroup;
    }
}

// Whether the point of sale identifies members (MemberIDForPDA): its lines are then paid on the
// members' cards and TABLEUPDATE's lines carry their member.
bool identifiesMembers(TData& data, int pos) { return HandheldPosType(data, pos) == QLatin1String("1"); }

std::vector<int> productIdsOf(const std::vector<HandheldTableLineInput>& lines) {
    std::vector<int> ids;
    for (const HandheldTableLineInput& l : lines) ids.push_back(l.productId);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The kitchen and table-order tickets of the table, after the answer: each on when the settings
// print it and its printer is set; the printing marks the lines once the printer took them.
void printTableTickets(HandheldContext& context, int tableId, int userNumber, bool hasMember, int memberIdent) {
    const WorkstationSettings settings = context.settings();
    const bool kitchen = settings.PrintDishes && settings.KitchenPrinter != -1;
    const bool tableOrder = settings.TableOrderTicket && settings.TablePrinter != -1;
    if (!kitchen && !tableOrder) return;
    context.afterReply([printers = context.printers(), settings, kitchen, tableOrder, tableId, userNumber, hasMember,
                        memberIdent](TData& data) {
        const std::optional<UserRecord> user = findUserByNumber(data, userNumber);
        const QString waiter = user ? user->Name : QString();
        const QString tableText = TableTicketText(data, tableId);
        if (kitchen) PrintHandheldKitchenTicket(data, settings, *printers, tableId, waiter, tableText, hasMember, memberIdent);
        if (tableOrder && HasUnprintedTableLines(ReadTableLines(data, tableId), settings.NotKitchenOrder))
            PrintHandheldTableTicket(data, settings, *printers, tableId, waiter, tableText);
    });
}

// The lines of a member paid on his card and put on the table under his identification.
struct PaidRound {
    const HandheldMember* member = nullptr;
    std::vector<OrderLineInput> lines;
};
// The answer of a club-card payment that did not book; empty: refused without an answer word
// (the log says why).
QString cardRefusal(HandheldContext& context, const HandheldBooking& booking) {
    switch (booking.outcome) {
    case HandheldBookingOutcome::NoMoney: return QString::fromLatin1(kNoMoney);
    case HandheldBookingOutcome::NoMember: return QString::fromLatin1(kNoClientFound);
    case HandheldBookingOutcome::NoCashSession: context.log(QStringLiteral("the club card was not charged: no open cash session")); break;
    default: context.log(QStringLiteral("the club card was not charged")); break;
    }
    return {};
}

// Books the round on the member's card and puts its lines on the table; false with the answer
// of the refusal in `refusal` (empty: none) when the card was not charged.
bool payRound(HandheldContext& context, const HandheldClient& client, int tableId, const PaidRound& round, QString* refusal,
              std::vector<int>* lineIds) {
    HandheldCardPayment payment;
    payment.memberNumber = round.member->number;
    payment.waiter = client.UserNumber;
    payment.pos = client.Pos;
    payment.lines = round.lines;
    const HandheldBooking booking = BookHandheldClubCardLines(context.data(), context.settings(), payment);
    if (!booking.booked()) {
        *refusal = cardRefusal(context, booking);
        return false;
    }
    const std::vector<int> ids =
        AddPaidRoundLines(context.data(), tableId, round.member->idMethod, round.member->number, client.UserNumber, round.lines);
    lineIds->insert(lineIds->end(), ids.begin(), ids.end());
    return true;
}

// Commits unless the connection went meanwhile: the handheld never learns of a change it was
// not told about, so then nothing is kept.
bool commitWhileConnected(HandheldContext& context, Transaction& tx, const char* command) {
    if (!context.connectionOpen()) {
        context.log(QStringLiteral("%1: the connection closed before the lines were stored; nothing was kept").arg(QLatin1String(command)));
        return false;
    }
    tx.commit();
    return true;
}

}  // namespace

QString HandheldTablePlus(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const QString tableField = fields.value(0), memberField = fields.value(1), list = fields.value(2);
    context.log(QStringLiteral("tableplus received from ") + client.RemoteAddress);
    const HandheldTableLines parsed = ParseHandheldTableLines(list, false);
    if (parsed.refused) throw HandheldFieldError(parsed.why.toStdString());
    if (parsed.lines.empty()) return QString::fromLatin1(kTableUpdated);
    const int tableId = HandheldRequireInt(tableField, "table");
    TData& data = context.data();
    const QDateTime stamp = QDateTime::currentDateTime();
    const bool identified = identifiesMembers(data, client.Pos);

    // The member: for the prices, and where members are identified the card that pays.
    std::optional<HandheldMember> member;
    if (memberField != QLatin1String("0")) {
        member = FindHandheldMember(data, memberField);
        if (!member && !identified) HandheldRequireInt(memberField, "member identification");
    }
    if (identified && !member) return QString::fromLatin1(kNoClientFound);

    Transaction tx(data.database());
    // Where a card pays, the table is held before the card, in the order the desk's rounds take
    // them. A table that is gone (a guest table paid meanwhile) takes no lines: they would be
    // owed by nobody (the hand-over refuses it as well).
    if (identified && !LockTableRow(data, tableId)) {
        context.log(QStringLiteral("tableplus: table %1 does not exist; nothing was stored").arg(tableId));
        return {};
    }
    const std::map<int, HandheldProduct> products = ReadHandheldProducts(data, productIdsOf(parsed.lines));
    std::vector<OrderLineInput> lines;
    for (const HandheldTableLineInput& in : parsed.lines) {
        const auto p = products.find(in.productId);
        if (p == products.end()) {
            context.log(QStringLiteral("tableplus: product %1 is not in the catalogue; nothing was stored").arg(in.productId));
            return {};
        }
        lines.push_back(PriceHandheldLine(data, p->second, in.quantity, in.amount, member ? &*member : nullptr, stamp.date()));
    }
    placeAddOns(lines, products);

    std::vector<int> ids;
    if (identified) {
        QString refused;
        if (!payRound(context, client, tableId, {&*member, lines}, &refused, &ids)) return refused;
    } else {
        TableHandOver handOver;
        handOver.tableId = tableId;
        handOver.waiterNo = client.UserNumber;
        handOver.waiterLevel = 3;  // the terminals have no answer for the first waiter's lock
        handOver.lines = std::move(lines);
        handOver.stamp = stamp;
        ids = MoveSaleLinesToTable(data, handOver).lineIds;
    }
    if (!commitWhileConnected(context, tx, "tableplus")) return {};
    context.send(QByteArray(kTableUpdated));
    // The handheld knows the lines it sent: a later update of the table it read lists them.
    if (client.lastReadTable.tableId == tableId)
        for (const TableLine& l : ReadTableLinesById(data, ids)) client.lastReadTable.lines.push_back({l.id, l.stamp, l.amount, l.priceInclVat});
    printTableTickets(context, tableId, client.UserNumber, member.has_value(), member ? member->idMethod : 0);
    return {};
}

QString HandheldTableUpdate(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const QString tableField = fields.value(0), list = fields.value(1);
    const QDateTime stamp = QDateTime::currentDateTime();
    context.log(QStringLiteral("tableupdate received from ") + client.RemoteAddress);
    TData& data = context.data();
    const bool identified = identifiesMembers(data, client.Pos);
    const HandheldTableLines parsed = ParseHandheldTableLines(list, identified);
    if (parsed.refused) throw HandheldFieldError(parsed.why.toStdString());
    const int tableId = HandheldRequireInt(tableField, "table");
    // The list is the waiter's edit of what this connection read: without that read there is
    // nothing it may replace.
    if (client.lastReadTable.tableId != tableId) {
        context.log(QStringLiteral("tableupdate: table %1 was not read on this connection (GETTABLE); nothing was changed").arg(tableId));
        return {};
    }

    Transaction tx(data.database());
    if (!LockTableRow(data, tableId)) {
        context.log(QStringLiteral("tableupdate: table %1 does not exist; nothing was changed").arg(tableId));
        return {};
    }
    // The lines read must still be on the table as they were read: a line paid, moved or
    // changed at a desk since would otherwise be charged or sent to the kitchen again.
    std::map<int, TableLine> onTable;
    for (const TableLine& l : ReadTableLines(data, tableId)) onTable.emplace(l.id, l);
    std::vector<TableLine> readLines;
    for (const HandheldLineRead& r : client.lastReadTable.lines) {
        const auto l = onTable.find(r.lineId);
        if (l == onTable.end() || l->second.stamp != r.stamp || std::abs(l->second.amount - r.amount) > 1e-9 ||
            l->second.priceInclVat != r.priceInclVat) {
            context.log(QStringLiteral("tableupdate: table %1 changed since it was read; nothing was changed").arg(tableId));
            return {};
        }
        readLines.push_back(l->second);
    }

    const std::map<int, HandheldProduct> products = ReadHandheldProducts(data, productIdsOf(parsed.lines));
    std::vector<HandheldUpdateLine> sent;
    for (const HandheldTableLineInput& in : parsed.lines) {
        const auto p = products.find(in.productId);
        HandheldUpdateLine s;
        s.productId = in.productId;
        s.quantity = in.quantity;
        s.amount = in.amount;
        s.clientId = identified ? in.memberIdent : 0;
        s.openPrice = p != products.end() && !p->second.priceInclVat;
        sent.push_back(s);
    }
    // At a point of sale without identification a line's member plays no part in the match.
    if (!identified)
        for (TableLine& l : readLines) l.clientId = 0;
    const TableUpdatePlan plan = PlanTableUpdate(readLines, sent);
    // The member of every new line, before anything is written: each pays his own. A line kept
    // as it was read needs none (a guest's line the desk put on the table is sent back with 0).
    std::map<int, HandheldMember> members;
    if (identified)
        for (const HandheldUpdateLine& a : plan.added) {
            if (members.count(a.clientId)) continue;
            const std::optional<HandheldMember> m = FindHandheldMember(data, a.clientId);
            if (!m) return QString::fromLatin1(kNoClientFound);
            members.emplace(a.clientId, *m);
        }

    // A member's round is paid on his card. Taking units of it back here would keep his money
    // for dishes he no longer gets (the ledger takes back whole sales only, at the desk), and a
    // retyped price would charge him a second time: such an update changes nothing.
    const auto paidOnCard = [&onTable](int lineId) { return onTable.at(lineId).clientId > 0; };
    for (const auto& [lineId, units] : plan.lower)
        if (paidOnCard(lineId)) {
            context.log(QStringLiteral("tableupdate: line %1 is paid on a member's card and can only be taken back at the desk; nothing was changed").arg(lineId));
            return {};
        }
    for (const int lineId : plan.removed)
        if (paidOnCard(lineId)) {
            context.log(QStringLiteral("tableupdate: line %1 is paid on a member's card and can only be taken back at the desk; nothing was changed").arg(lineId));
            return {};
        }

    // The new lines, priced: a guest's from the catalogue, a member's at his price.
    std::vector<OrderLineInput> added;
    for (const HandheldUpdateLine& a : plan.added) {
        const auto p = products.find(a.productId);
        if (p == products.end()) {
            context.log(QStringLiteral("tableupdate: product %1 is not in the catalogue; nothing was changed").arg(a.productId));
            return {};
        }
        const HandheldMember* member = identified ? &members.at(a.clientId) : nullptr;
        added.push_back(PriceHandheldLine(data, p->second, a.quantity, a.amount, member, stamp.date()));
    }
    placeAddOns(added, products);

    std::vector<int> newIds;
    if (identified) {
        // Each member pays his own new lines on his own card; one refused card refuses all.
        std::map<int, PaidRound> rounds;
        for (size_t i = 0; i < added.size(); ++i) {
            PaidRound& r = rounds[plan.added[i].clientId];
            r.member = &members.at(plan.added[i].clientId);
            r.lines.push_back(added[i]);
        }
        for (const auto& [ident, round] : rounds) {
            QString refused;
            if (!payRound(context, client, tableId, round, &refused, &newIds)) return refused;
        }
    } else if (!added.empty()) {
        TableHandOver handOver;
        handOver.tableId = tableId;
        handOver.waiterNo = client.UserNumber;
        handOver.waiterLevel = 3;
        handOver.lines = std::move(added);
        handOver.stamp = stamp;
        newIds = MoveSaleLinesToTable(data, handOver).lineIds;
    }
    // The new lines are on the table before the old ones go, so a guest table that keeps lines
    // is not taken for paid and deleted on the way.
    // Units struck off a line are logged as a deleted line is, so the deleted-lines list shows
    // every dish a waiter took back.
    const std::optional<UserRecord> user = findUserByNumber(data, client.UserNumber);
    const QString waiterName = user ? user->Name : client.UserName;
    for (const auto& [lineId, units] : plan.lower)
        if (!StrikeTableLineUnits(data, lineId, units, waiterName)) throw DbError(QStringLiteral("table line %1 could not be lowered").arg(lineId));
    for (const int lineId : plan.removed)
        if (!DeleteTableLine(data, lineId, waiterName)) throw DbError(QStringLiteral("table line %1 is gone").arg(lineId));
    if (!commitWhileConnected(context, tx, "tableupdate")) return {};

    // What the handheld now holds of the table: the lines it kept and the ones it added.
    HandheldTableRead read;
    read.tableId = tableId;
    std::vector<int> ids = plan.kept;
    ids.insert(ids.end(), newIds.begin(), newIds.end());
    for (const TableLine& l : ReadTableLinesById(data, ids)) read.lines.push_back({l.id, l.stamp, l.amount, l.priceInclVat});
    client.lastReadTable = std::move(read);
    printTableTickets(context, tableId, client.UserNumber, identified, 0);
    return QString::fromLatin1(kTableUpdated);
}

}  // namespace vd::online
