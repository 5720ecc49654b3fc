/*
 * Seats members at restaurant tables, books the rounds they order on their club cards and takes
 * them off the table again. Seats and table lines know a member by his IDMethod (the ClientID
 * column), while the card, the order and the booked payment go by his Number, so the two must not
 * be swapped. Each writer opens a Transaction, locks the table's row before it touches seats or
 * lines, and commits last. EmptyMemberTable builds on ReadSeatedMembers and RemoveMemberFromTable.
 */
#include "pos/member_tables.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "members/member_store.h"
#include "pos/register_sale.h"
#include "pos/restaurant_tables.h"

#include <QDateTime>
#include <map>

namespace vd {

namespace {
constexpr int kCaptionProducts = 177;  // the name of a product sale's booked payment
}  // namespace

// MIN over no rows still yields one row holding NULL, which toInt reads as 0. Should two members
// share an IDMethod, the lower Number is taken.
int MemberNumberOfIdMethod(const TData& data, int idMethod) {
    if (idMethod <= 0) return 0;
    return scalar(data.database(), QStringLiteral("SELECT MIN(Number) FROM Members WHERE IDMethod = ?"), {idMethod}).toInt();
}

int WaiterAccessLevel(const TData& data, int waiterNo) {
    return scalar(data.database(), QStringLiteral("SELECT AccessLevel FROM Users WHERE Number = ?"), {waiterNo}).toInt();
}

// The join drops seat rows whose table no longer exists. If he has seats at several tables of this
// point of sale, the one with the lowest table ID is returned.
std::optional<MemberSeat> FindMemberSeat(const TData& data, int pos, int clientIdMethod) {
    if (clientIdMethod <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT T.ID, TC.ID FROM tables T, TableClients TC "
                                         "WHERE T.POS = ? AND TC.ClientID = ? AND T.ID = TC.TableNo ORDER BY T.ID, TC.ID"),
                          {pos, clientIdMethod});
    if (!q.next()) return std::nullopt;
    return MemberSeat{q.value(0).toInt(), q.value(1).toInt()};
}

std::vector<SeatedMember> ReadSeatedMembers(const TData& data, int tableId) {
    std::vector<SeatedMember> out;
    // The LEFT JOIN keeps a seat whose member record is gone, so that it is still listed and
    // EmptyMemberTable can clear it.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT TC.ID, TC.ClientID, M.LastName, M.Name FROM TableClients TC "
                                         "LEFT JOIN Members M ON M.IDMethod = TC.ClientID WHERE TC.TableNo = ? ORDER BY TC.ID"),
                          {tableId});
    while (q.next()) {
        SeatedMember m;
        m.seatId = q.value(0).toInt();
        m.clientIdMethod = q.value(1).toInt();
        // Trimming removes the joining space when one name part is missing; with both missing the
        // list shows the IDMethod instead.
        m.name = (q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()).trimmed();
        if (m.name.isEmpty()) m.name = QString::number(m.clientIdMethod);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<MemberTableRow> ReadMemberTables(const TData& data, int pos) {
    std::vector<MemberTableRow> out;
    std::map<int, int> colors;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.TableNo, U.Color FROM TableList L JOIN Users U ON U.Number = L.WaiterID "
                                         "WHERE L.ID IN (SELECT MIN(F.ID) FROM TableList F JOIN tables T ON T.ID = F.TableNo "
                                         "WHERE T.POS = ? GROUP BY F.TableNo) AND U.Color IS NOT NULL"),
                          {pos});
    while (q.next()) colors[q.value(0).toInt()] = q.value(1).toInt();
    for (const TableListEntry& e : ReadTableList(data, pos)) {
        MemberTableRow r;
        r.id = e.table.id;
        r.number = e.table.number;
        r.name = e.table.name;
        r.lineCount = e.lineCount;
        // Colours and line counts come from separate reads, so a table emptied between them must
        // not keep a colour.
        if (const auto c = colors.find(r.id); c != colors.end() && e.lineCount > 0) r.waiterColor = c->second;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<MemberLine> ReadMemberLines(const TData& data, int tableId, int clientIdMethod) {
    std::vector<MemberLine> out;
    if (clientIdMethod <= 0) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ProductName, Amount, PriceInclVAT FROM TableList WHERE TableNo = ? AND ClientID = ? ORDER BY ID"),
                          {tableId, clientIdMethod});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), Money::fromVariant(q.value(3))});
    return out;
}

bool SeatMemberAtTable(TData& data, int tableId, int clientIdMethod) {
    if (tableId <= 0 || clientIdMethod <= 0) return false;
    Transaction tx(data.database());
    // The lock comes before the count: of two desks seating the same member here, the second waits
    // and then finds his seat. Only this table is checked, not his seats elsewhere.
    if (!LockTableRow(data, tableId)) return false;
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TableClients WHERE TableNo = ? AND ClientID = ?"), {tableId, clientIdMethod})
            .toInt() > 0)
        return false;
    AddTableClient(data, tableId, clientIdMethod);
    tx.commit();
    return true;
}

ClubRoundResult BookClientRound(TData& data, const ClubRound& round) {
    ClubRoundResult result;
    // A missing sale or member is a caller's mistake, so it throws before a transaction is opened,
    // unlike the refusals a waiter can meet, which come back in `message`.
    if (!round.sale || !round.sale->lines) throw DbError(QStringLiteral("the round to book has no sale"));
    if (round.memberNumber <= 0) throw DbError(QStringLiteral("the round to book has no member"));
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The waiter lock is read under the table's row lock: a waiter taking the table meanwhile
    // is seen.
    result.message = CheckTableWaiterLock(data, round.tableId, round.waiterNo, round.waiterLevel);
    if (result.message != 0) return result;
    // The round is charged as the register priced it: the order below writes these same lines.
    // The round is the card holder's sale, whoever the register had chosen.
    RegisterSale sale = *round.sale;
    sale.memberNo = round.memberNumber;
    sale.companyNo = 0;
    const std::vector<OrderLineInput> lines = PriceOrderLines(*sale.lines, RegisterOrderPricing(data, sale, false));
    // A sale without a line books nothing: no empty order, no payment of 0.00 on the card.
    if (lines.empty()) return result;
    // This one figure is claimed from the card, compared with the written order and used to work
    // out the earlier balance.
    const Money total = OrderTotalsOf(lines).incl;
    // The card is claimed in one statement: two desks charging it at once never take it below
    // its credit together.
    if (!MemberStore(data).claimClubCard(round.memberNumber, total, Money::fromUnits(ws().MaxCredit))) {
        result.message = kMsgClubCardCreditExceeded;
        return result;
    }
    // The balance is read after the claim, under the member's row the claim holds: a round of
    // another desk booked just before is in it, so the payment's balances are this round's own.
    const Money after = RoundToCents(
        Money::fromVariant(scalar(db, QStringLiteral("SELECT COALESCE(Amount, 0) FROM Members WHERE Number = ?"), {round.memberNumber})));
    // The claim has already lowered the balance, so the earlier one is found by adding the round
    // back: 12.50 left after a round of 7.50 gives 20.00 before.
    const Money before = RoundToCents(after + total);
    const int salesDay = round.salesDay > 0 ? round.salesDay : OpenSalesDay(data, CashSessionScope::ofWorkstation());
    const WrittenOrder order = sbCashClick(data, sale, pmCLUBCARD, salesDay, false);
    // sbCashClick arrives at its own totals from the sale. A difference from the claimed amount
    // throws before the commit, so a card charge never stands beside an order of another amount.
    if (order.totals.incl != total) throw DbError(QStringLiteral("the round's order differs from what the card was charged"));
    NewBookedPayment p;
    p.PersNo = round.memberNumber;
    p.Date = QDate::currentDate();
    p.Type = ptPRODUCT;
    p.SubsOrderNo = order.OrderNo;
    p.Name = GetCaption(kCaptionProducts);
    p.PaymentStatus = psCLOSED;
    p.PaymentMethod = pmCLUBCARD;
    p.AmountExclVat = order.totals.excl;
    p.AmountVAT = order.totals.vat;
    p.AmountInclVat = order.totals.incl;
    p.AmountPaid = order.totals.incl;
    p.Salesday = salesDay;
    p.UserID = round.sale->userNo;
    p.Pos = ws().Pos;
    p.BookTime = QTime::currentTime();
    p.Location = ws().CRLocation;
    result.bookedPaymentId = AppendBookedPayment(data, p);
    SetBookedPaymentClubCardBalances(data, result.bookedPaymentId, before, after);
    // The lines are marked with the IDMethod, by which ReadMemberLines and RemoveMemberFromTable
    // find them again.
    result.lineIds = AddPaidRoundLines(data, round.tableId, round.clientIdMethod, round.memberNumber, round.waiterNo, lines);
    tx.commit();
    result.orderNo = order.OrderNo;
    result.total = total;
    return result;
}

// The count covers lines only: 0 can mean that the table is gone, or that the member left without
// having ordered.
int RemoveMemberFromTable(TData& data, int tableId, int clientIdMethod, const QString& waiterName) {
    Transaction tx(data.database());
    if (!LockTableRow(data, tableId)) return 0;
    const int removed = DeleteClientTableLines(data, tableId, clientIdMethod, waiterName);
    RemoveTableClient(data, tableId, clientIdMethod);
    tx.commit();
    return removed;
}

int EmptyMemberTable(TData& data, int tableId, const QString& waiterName) {
    Transaction tx(data.database());
    if (!LockTableRow(data, tableId)) return 0;
    int removed = 0;
    // The seats are read into a list first, so deleting them does not disturb the loop. Members go
    // before EmptyTableLogged, which then meets only the lines left over: members with 3 and 2
    // lines plus 1 other line give 6.
    for (const SeatedMember& m : ReadSeatedMembers(data, tableId)) removed += RemoveMemberFromTable(data, tableId, m.clientIdMethod, waiterName);
    removed += EmptyTableLogged(data, tableId, waiterName);
    tx.commit();
    return removed;
}

}  // namespace vd
