#include "ledger/sales_move.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/ledger_log.h"
#include "ledger/orders.h"

#include <QSqlQuery>
#include <QVariantList>
#include <map>
#include <set>
#include <vector>
#include <QStringList>
#include <utility>

namespace vd {

namespace {

struct MoveSql {
    QString text;
    QVariantList params;
};

// A bookkeeping number, an inscription type: one not removed.
QString notDeleted(const QString& alias) {
    return QStringLiteral("(%1.Deleted IS NULL OR %1.Deleted = ?)").arg(alias);
}

// The order lines of the orders sold in the period whose product's bookkeeping number names
// another point of sale: id (IDN), target, saleday (the order's date), salesday (the order's, which
// the line takes), pos and fromday (where the line is now).
MoveSql lineCandidates(const SalesMoveRequest& r) {
    return {QStringLiteral("SELECT l.IDN AS id, k.Pos AS target, o.SaleDate AS saleday, o.SalesDay AS salesday, "
                           "l.Pos AS pos, l.SalesDay AS fromday "
                           "FROM Orders o JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                           "JOIN Products p ON p.ID = l.ProductsNo "
                           "JOIN BookedKeepNo k ON k.ID = p.BkNr AND ") +
                notDeleted(QStringLiteral("k")) +
                QStringLiteral(" WHERE o.SaleDate >= ? AND o.SaleDate <= ? AND k.Pos > 0 AND (l.Pos IS NULL OR l.Pos <> k.Pos)"),
            {false, r.from, r.to}};
}

// The booked payments with the bookkeeping number of what they paid for (alias k): an
// inscription's type, the inscription type a day visitor's key was sold on (its SubsOrderNo, as
// every sales statistic reads it), a membership's type, a resource (through its booking line
// with the fingerprint module). When that gives none (the row or its type is not there or
// removed, or has no number), and for every other kind of payment, the payment's own number.
MoveSql paymentsWithBookkeepingNumber(bool quikfit) {
    MoveSql s;
    s.text = QStringLiteral("FROM BookedPayments b "
                            "LEFT JOIN Inscriptions i ON b.Type = 1 AND i.ID = b.SubsOrderNo "
                            "LEFT JOIN InscrTypes t1 ON t1.ID = i.SubscrID AND ") +
             notDeleted(QStringLiteral("t1")) +
             QStringLiteral(" LEFT JOIN InscrTypes t4 ON b.Type = 4 AND t4.ID = b.SubsOrderNo AND ") +
             notDeleted(QStringLiteral("t4")) +
             QStringLiteral(" LEFT JOIN MemberShips m ON b.Type = 3 AND m.ID = b.SubsOrderNo "
                            "LEFT JOIN MShipsTypes mt ON mt.ID = m.MShipID ");
    s.text += quikfit ? QStringLiteral("LEFT JOIN ReservDetails rd ON b.Type = 5 AND rd.ID = b.SubsOrderNo "
                                       "LEFT JOIN Resourses rs ON rs.ID = rd.ResID ")
                      : QStringLiteral("LEFT JOIN Resourses rs ON b.Type = 5 AND rs.ID = b.SubsOrderNo ");
    // A row not found leaves its number NULL: the payment's own number then.
    s.text += QStringLiteral("JOIN BookedKeepNo k ON k.ID = CASE b.Type "
                             "WHEN 1 THEN COALESCE(NULLIF(t1.BkNr, 0), b.BkNr) "
                             "WHEN 4 THEN COALESCE(NULLIF(t4.BkNr, 0), b.BkNr) "
                             "WHEN 3 THEN COALESCE(NULLIF(mt.BkNr, 0), b.BkNr) "
                             "WHEN 5 THEN COALESCE(NULLIF(rs.BookKeepNo, 0), b.BkNr) "
                             "ELSE b.BkNr END AND ") +
              notDeleted(QStringLiteral("k"));
    s.params = {false, false, false};
    return s;
}

// The booked payments of the period but the product payments (their sales move through the
// order lines), by paymentsWithBookkeepingNumber. Columns as lineCandidates; a payment keeps
// its sales day.
MoveSql paymentCandidates(const SalesMoveRequest& r) {
    MoveSql s = paymentsWithBookkeepingNumber(r.quikfit);
    s.text = QStringLiteral("SELECT b.ID AS id, k.Pos AS target, b.\"date\" AS saleday, b.Salesday AS salesday, "
                            "b.Pos AS pos, b.Salesday AS fromday ") +
             s.text + QStringLiteral(" WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.Type <> 0");
    s.params << r.from << r.to;
    if (r.salesDay) {
        s.text += QStringLiteral(" AND b.Salesday = ?");
        s.params << *r.salesDay;
    }
    s.text += QStringLiteral(" AND k.ID <> 0 AND k.Pos > 0 AND (b.Pos IS NULL OR b.Pos <> k.Pos)");
    return s;
}

constexpr int kMoves = 0;
constexpr int kKeptInZ = 1;
constexpr int kKeptNoRegister = 2;

// The registers as the move sees them: the points of sale, and the last Z of each register
// (a Z covers every sales day of its register up to its own).
struct Registers {
    std::vector<int> pointsOfSale;       // ascending
    std::vector<std::pair<int, int>> lastZ;  // register, its highest ZDay
};

Registers readRegisters(const QSqlDatabase& db) {
    Registers r;
    QSqlQuery p = execSql(db, QStringLiteral("SELECT Pos FROM PointsOfSales ORDER BY Pos"));
    while (p.next()) r.pointsOfSale.push_back(p.value(0).toInt());
    QSqlQuery z = execSql(db, QStringLiteral("SELECT Pos, MAX(ZDay) FROM cashreg WHERE ZDay > ? GROUP BY Pos"), {0});
    while (z.next()) r.lastZ.push_back({z.value(0).toInt(), z.value(1).toInt()});
    return r;
}

// The last Z of register `pos` (0 when it never made one), with its values.
QString lastZOf(const Registers& r, const QString& pos, QVariantList& params) {
    if (r.lastZ.empty()) return QStringLiteral("0");
    QString sql = QStringLiteral("COALESCE(CASE ") + pos;
    for (const auto& [register_, z] : r.lastZ) {
        sql += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
        params << register_ << z;
    }
    return sql + QStringLiteral(" END, 0)");
}

QString isPointOfSale(const Registers& r, const QString& pos, QVariantList& params) {
    if (r.pointsOfSale.empty()) return QStringLiteral("1 = 0");
    QStringList marks;
    for (const int p : r.pointsOfSale) {
        marks << QStringLiteral("?");
        params << p;
    }
    return pos + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The candidates with what becomes of them (kept): 0 moved; 1 its sales day is in a Z of the
// register it is on, or the target already made a Z of that or a later sales day (the row would
// fall into a Z that is printed); 2 the target is no point of sale.
MoveSql classified(const MoveSql& candidates, const Registers& r) {
    MoveSql s;
    const QString fromZ = lastZOf(r, QStringLiteral("c.pos"), s.params);
    const QString targetZ = lastZOf(r, QStringLiteral("c.target"), s.params);
    const QString exists = isPointOfSale(r, QStringLiteral("c.target"), s.params);
    s.text = QStringLiteral("SELECT c.id, c.target, c.saleday, c.salesday, CASE "
                            "WHEN c.fromday > 0 AND c.fromday <= %1 THEN 1 "
                            "WHEN c.salesday > 0 AND c.salesday <= %2 THEN 1 "
                            "WHEN NOT (%3) THEN 2 ELSE 0 END AS kept FROM (")
                 .arg(fromZ, targetZ, exists) +
             candidates.text + QStringLiteral(") c");
    s.params << candidates.params;
    return s;
}

// The rows that move: id, target, salesday.
MoveSql moving(const MoveSql& candidates, const Registers& r) {
    const MoveSql c = classified(candidates, r);
    return {QStringLiteral("SELECT k.id, k.target, k.salesday FROM (") + c.text + QStringLiteral(") k WHERE k.kept = 0"), c.params};
}

using Day = std::pair<int, QDate>;  // target point of sale, date

struct Survey {
    int moves = 0, keptInZ = 0, keptNoRegister = 0;
    std::set<Day> days;  // the targets and dates of the rows that move
};

// One statement: how many rows of each outcome, and where the moving ones go on which date.
Survey survey(const QSqlDatabase& db, const MoveSql& candidates, const Registers& r) {
    const MoveSql c = classified(candidates, r);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT k.kept, k.target, k.saleday, COUNT(*) FROM (") + c.text +
                                  QStringLiteral(") k GROUP BY k.kept, k.target, k.saleday"),
                          c.params);
    Survey s;
    while (q.next()) {
        const int n = q.value(3).toInt();
        switch (q.value(0).toInt()) {
        case kMoves:
            s.moves += n;
            s.days.insert({q.value(1).toInt(), q.value(2).toDate()});
            break;
        case kKeptInZ: s.keptInZ += n; break;
        case kKeptNoRegister: s.keptNoRegister += n; break;
        default: break;
        }
    }
    return s;
}

// The lines and the payments surveyed, and the targets' dates that have no cash day yet.
struct Plan {
    Survey lines, payments;
    std::set<Day> missingDays;  // in the order of the points of sale
};

Plan plan(const QSqlDatabase& db, const SalesMoveRequest& request, const Registers& r) {
    Plan p;
    p.lines = survey(db, lineCandidates(request), r);
    p.payments = survey(db, paymentCandidates(request), r);
    p.missingDays = p.lines.days;
    p.missingDays.insert(p.payments.days.begin(), p.payments.days.end());
    if (p.missingDays.empty()) return p;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Pos, DateIn FROM cashreg WHERE DateIn >= ? AND DateIn <= ?"), {request.from, request.to});
    while (q.next()) p.missingDays.erase({q.value(0).toInt(), q.value(1).toDate()});
    return p;
}

void check(const std::function<bool()>& cancelled) {
    if (cancelled && cancelled()) throw SalesMoveCancelled{};
}

}  // namespace

SalesMoveCounts CountSalesMove(const QSqlDatabase& db, const SalesMoveRequest& request) {
    const Plan p = plan(db, request, readRegisters(db));
    SalesMoveCounts out;
    out.lines = p.lines.moves;
    out.payments = p.payments.moves;
    out.cashDays = int(p.missingDays.size());
    out.keptInZ = p.lines.keptInZ + p.payments.keptInZ;
    out.keptNoRegister = p.lines.keptNoRegister + p.payments.keptNoRegister;
    return out;
}

SalesMoveCounts MoveSalesToBookkeepingPos(const QSqlDatabase& db, const SalesMoveRequest& request,
                                          const std::function<bool()>& cancelled) {
    SalesMoveCounts out;
    Transaction tx(db);
    // Two workstations moving at once take turns: the second sees what the first moved.
    claimInTransaction(db, QStringLiteral("sales move"));
    // No register opens or closes (and so makes a Z) while the move decides what its Zs hold:
    // the claims its cash count takes, in the order of the points of sale.
    Registers registers = readRegisters(db);
    for (const int pos : registers.pointsOfSale) claimInTransaction(db, QStringLiteral("cashreg pos %1").arg(pos));
    registers = readRegisters(db);  // as the last close before the claims left them
    check(cancelled);
    const Plan p = plan(db, request, registers);
    out.keptInZ = p.lines.keptInZ + p.payments.keptInZ;
    out.keptNoRegister = p.lines.keptNoRegister + p.payments.keptNoRegister;
    for (const Day& d : p.missingDays) {
        check(cancelled);
        if (AddMovedCashDay(db, d.first, d.second)) ++out.cashDays;
    }
    check(cancelled);
    if (p.lines.moves > 0) {
        const MoveSql m = moving(lineCandidates(request), registers);
        out.lines = MoveOrderLinesToPos(db, m.text, m.params);
    }
    check(cancelled);
    if (p.payments.moves > 0) {
        const MoveSql m = moving(paymentCandidates(request), registers);
        out.payments = MoveBookedPaymentsToPos(db, m.text, m.params);
    }
    check(cancelled);
    tx.commit();
    qCInfo(lcLedger).noquote() << QStringLiteral(
                                      "sales of %1 to %2%3 moved to the points of sale of their bookkeeping numbers by user %4: "
                                      "%5 order lines, %6 booked payments, %7 cash days added; kept: %8 in a Z, %9 for no point of sale")
                                      .arg(request.from.toString(Qt::ISODate), request.to.toString(Qt::ISODate),
                                           request.salesDay ? QStringLiteral(" (sales day %1)").arg(*request.salesDay) : QString())
                                      .arg(request.user)
                                      .arg(out.lines)
                                      .arg(out.payments)
                                      .arg(out.cashDays)
                                      .arg(out.keptInZ)
                                      .arg(out.keptNoRegister);
    return out;
}

}  // namespace vd

// --- the move of one cash session's sales (the points-of-sale screen)

namespace vd {

namespace {

// The rows of one session whose bookkeeping number names another existing point of sale:
// columns id and target.
MoveSql sessionLineCandidates(int pos, int salesDay) {
    return {QStringLiteral("SELECT l.IDN AS id, k.Pos AS target FROM Orders o JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                           "JOIN Products p ON p.ID = l.ProductsNo JOIN BookedKeepNo k ON k.ID = p.BkNr AND ") +
                notDeleted(QStringLiteral("k")) +
                QStringLiteral(" WHERE o.POS = ? AND o.SalesDay = ? AND o.SalesDay > 0 AND k.Pos > 0 AND k.Pos <> ? "
                               "AND k.Pos IN (SELECT Pos FROM PointsOfSales) AND (l.MovedPos IS NULL OR l.MovedPos = 0)"),
            {false, pos, salesDay, pos}};
}

MoveSql sessionPaymentCandidates(int pos, int salesDay, bool quikfit) {
    MoveSql s = paymentsWithBookkeepingNumber(quikfit);
    s.text = QStringLiteral("SELECT b.ID AS id, k.Pos AS target ") + s.text +
             QStringLiteral(" WHERE b.Pos = ? AND b.Salesday = ? AND b.Salesday > 0 AND b.Type <> 0 AND k.ID <> 0 AND k.Pos > 0 "
                            "AND k.Pos <> ? AND k.Pos IN (SELECT Pos FROM PointsOfSales) AND (b.MovedPos IS NULL OR b.MovedPos = 0)");
    s.params << pos << salesDay << pos;
    return s;
}

// The candidates with the target's cash day: id, target, salesday.
MoveSql withTargetDays(const MoveSql& candidates, const std::map<int, int>& days) {
    MoveSql s;
    QString day = QStringLiteral("CASE c.target");
    for (const auto& [target, salesDay] : days) {
        day += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
        s.params << target << salesDay;
    }
    day += QStringLiteral(" END");
    s.text = QStringLiteral("SELECT c.id, c.target, ") + day + QStringLiteral(" AS salesday FROM (") + candidates.text + QStringLiteral(") c");
    s.params << candidates.params;
    return s;
}

std::set<int> targetsOf(const QSqlDatabase& db, const MoveSql& candidates) {
    std::set<int> out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT DISTINCT c.target FROM (") + candidates.text + QStringLiteral(") c"), candidates.params);
    while (q.next()) out.insert(q.value(0).toInt());
    return out;
}

}  // namespace

SessionMoveCounts MoveCashSessionSales(const QSqlDatabase& db, int salesDay, bool quikfit, int user,
                                       const std::function<bool()>& cancelled) {
    SessionMoveCounts out;
    Transaction tx(db);
    claimInTransaction(db, QStringLiteral("sales move"));
    QSqlQuery session = execSql(db, QStringLiteral("SELECT Pos, DateIn, Moved FROM cashreg WHERE SalesDay = ?"), {salesDay});
    if (!session.next()) {
        out.outcome = SessionMoveOutcome::NoSession;
        tx.commit();  // nothing written; a caller's transaction goes on
        return out;
    }
    const int pos = session.value(0).toInt();
    const QDate day = session.value(1).toDate();
    const int moved = session.value(2).toInt();
    session.finish();
    // A day a move made holds other registers' sales beside it and none of its own; marking it
    // would make it look like a session somebody worked in.
    if (moved == kCashSessionMadeByMove) {
        out.outcome = SessionMoveOutcome::MadeByMove;
        tx.commit();
        return out;
    }
    MarkCashSessionMoved(db, salesDay);
    const MoveSql lines = sessionLineCandidates(pos, salesDay);
    const MoveSql payments = sessionPaymentCandidates(pos, salesDay, quikfit);
    std::set<int> targets = targetsOf(db, lines);
    targets.merge(targetsOf(db, payments));
    std::map<int, int> days;  // target, its cash day of the session's date
    for (const int target : targets) {
        check(cancelled);
        if (AddMovedCashDay(db, target, day)) ++out.cashDays;
        days[target] = CashDayOfDate(db, target, day);
    }
    check(cancelled);
    if (!days.empty()) {
        const MoveSql l = withTargetDays(lines, days);
        out.lines = MarkOrderLinesMoved(db, l.text, l.params);
        check(cancelled);
        const MoveSql p = withTargetDays(payments, days);
        out.payments = MarkBookedPaymentsMoved(db, p.text, p.params);
    }
    check(cancelled);
    tx.commit();
    qCInfo(lcLedger).noquote() << QStringLiteral("sales of cash session %1 (point of sale %2, %3) moved by user %4: %5 order lines, "
                                                 "%6 booked payments to %7 points of sale, %8 cash days added")
                                      .arg(salesDay)
                                      .arg(pos)
                                      .arg(day.toString(Qt::ISODate))
                                      .arg(user)
                                      .arg(out.lines)
                                      .arg(out.payments)
                                      .arg(targets.size())
                                      .arg(out.cashDays);
    return out;
}

}  // namespace vd
