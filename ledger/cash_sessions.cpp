/*
 * Keeps the cash sessions in the table cashreg, one row per session, numbered by SalesDay. A scope
 * decides whose session is meant: the point of sale's, or the opening user's when cashOpening is
 * not 0. The checked opening and closing both start a transaction, claim the scope, read the
 * current session again and only then write, so two workstations cannot act on the same stale
 * reading. Rows made by a move of sales share the table but carry their own mark in Moved, and the
 * lookup of the current session skips them.
 */
#include "ledger/cash_sessions.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/ledger_log.h"

#include <QTime>

namespace vd {

// The sum is added inside the statement instead of being read and written back, so two payments
// booked at once both count. An empty Registered starts from 0, and a negative amount lowers the
// takings. False for a sales day of 0 or less, or one without a row.
bool AddToRegistered(TData& data, int salesDay, Money amount) {
    namespace cr = tbl::cashreg;
    if (salesDay <= 0) return false;
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"),
                          {RoundToCents(amount).toVariant(), salesDay})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n > 0;
}

// The row is read through the locking read, so the answer is meant for the caller's running
// transaction: takings added afterwards go to a session that was still open when it was locked. A
// missing row counts as not open.
bool HoldOpenCashSession(TData& data, int salesDay) {
    namespace cr = tbl::cashreg;
    if (salesDay <= 0) return false;
    const auto row = lockStoredRow(data, cr::TABLE, data.dialect().ident(cr::SalesDay) + QStringLiteral(" = ?"), {salesDay});
    return row && valueOf(*row, cr::Status).toInt() != 0;
}

namespace {

namespace cr = tbl::cashreg;

// Has to choose by the same test as scopeKey, which supplies the value for this placeholder; a
// mismatch would compare a user number with a point of sale.
QString scopeWhere(const Dialect& d, const CashSessionScope& scope) {
    return d.ident(scope.cashOpening == 0 ? cr::Pos : cr::UserIDOpen) + QStringLiteral(" = ?");
}

QVariant scopeKey(const CashSessionScope& scope) { return scope.cashOpening == 0 ? scope.pos : scope.userNumber; }

// Openings and closings of one scope wait for each other (on SQLite the write lock does it).
void claimScope(const TData& data, const CashSessionScope& scope) {
    // AddMovedCashDay claims the same "cashreg pos" text, so it and the openings and closings of
    // that point of sale wait for each other. Change the wording in both places together.
    claimInTransaction(data, scope.cashOpening == 0 ? QStringLiteral("cashreg pos %1").arg(scope.pos)
                                                    : QStringLiteral("cashreg user %1").arg(scope.userNumber));
}

CashSession sessionOf(const QVariantMap& row) {
    CashSession s;
    s.salesDay = valueOf(row, cr::SalesDay).toInt();
    s.dateIn = valueOf(row, cr::DateIn).toDate();
    s.open = valueOf(row, cr::Status).toInt() != 0;
    s.pos = valueOf(row, cr::Pos).toInt();
    s.cashIn = Money::fromVariant(valueOf(row, cr::CashIn));
    s.registered = Money::fromVariant(valueOf(row, cr::Registered));
    s.zDay = valueOf(row, cr::ZDay).toInt();
    return s;
}

// Newest means the highest SalesDay, not the latest DateIn, so a session entered later for an
// earlier date still comes first.
QString newestFirst(const Dialect& d) { return d.ident(cr::SalesDay) + QStringLiteral(" DESC"); }

// Drops the milliseconds: 14:03:27.845 becomes 14:03:27.
QTime wholeSeconds(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }

// Only inserts: looking for a session already open and announcing the change are left to the
// callers. The key of the new row is the sales day.
int insertSession(TData& data, int pos, int userNumber, Money cashIn, const QDate& day, const QTime& time) {
    return insertRow(data, cr::TABLE,
                     {{cr::Pos, pos},
                      {cr::DateIn, day},
                      {cr::TimeIn, wholeSeconds(time)},
                      {cr::CashIn, RoundToCents(cashIn).toVariant()},
                      {cr::UserIDOpen, userNumber},
                      {cr::Status, 1}})
        .toInt();
}

}  // namespace

CashSessionScope CashSessionScope::ofWorkstation() { return {ws().Pos, ws().CashOpening, int(CurrentUser().Number)}; }

std::optional<CashSession> CurrentCashSession(const TData& data, const CashSessionScope& scope) {
    // The test for an empty Moved is needed because in SQL a comparison with NULL is never true;
    // without it, sessions that were never marked would drop out. A session marked 1 still counts
    // as current.
    const Dialect& d = data.dialect();
    // The newest row only: readers look at its Status and never search further back.
    const QString sql = d.limit(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND (%5 IS NULL OR %5 <> ?) ORDER BY %4")
                                    .arg(QStringList{d.ident(cr::SalesDay), d.ident(cr::DateIn), d.ident(cr::Status), d.ident(cr::Pos),
                                                     d.ident(cr::CashIn), d.ident(cr::Registered), d.ident(cr::ZDay)}
                                             .join(QStringLiteral(", ")),
                                         d.ident(cr::TABLE), scopeWhere(d, scope), newestFirst(d), d.ident(cr::Moved)),
                                1);
    // Bound in the order of the placeholders: the scope's key first, then the mark to leave out.
    QSqlQuery q = execSql(data.database(), sql, {scopeKey(scope), kCashSessionMadeByMove});
    if (!q.next()) return std::nullopt;
    const QVariantMap row{{cr::SalesDay, q.value(0)}, {cr::DateIn, q.value(1)}, {cr::Status, q.value(2)}, {cr::Pos, q.value(3)},
                          {cr::CashIn, q.value(4)}, {cr::Registered, q.value(5)}, {cr::ZDay, q.value(6)}};
    return sessionOf(row);
}

bool IsCashSessionClosed(const TData& data, const CashSessionScope& scope) {
    const std::optional<CashSession> current = CurrentCashSession(data, scope);
    return !current || !current->open;
}

// Gives 0 without an open session, a value AddToRegistered and HoldOpenCashSession turn down.
int OpenSalesDay(const TData& data, const CashSessionScope& scope) {
    const std::optional<CashSession> current = CurrentCashSession(data, scope);
    return current && current->open ? current->salesDay : 0;
}

std::optional<CashSession> CurrentCashSession(const TData& data, int pos, int cashOpening, int userNumber) {
    return CurrentCashSession(data, CashSessionScope{pos, cashOpening, userNumber});
}

// Unlike CurrentCashSession, this filters on the status first, so it can find an open session that
// lies below a newer closed one. It goes by point of sale alone, whoever opened the session.
std::optional<CashSession> LockOpenCashSession(TData& data, int pos) {
    const Dialect& d = data.dialect();
    const std::optional<QVariantMap> row =
        lockStoredRow(data, cr::TABLE, d.ident(cr::Pos) + QStringLiteral(" = ? AND ") + d.ident(cr::Status) + QStringLiteral(" <> ?"),
                      {pos, 0}, newestFirst(d));
    if (!row) return std::nullopt;
    return sessionOf(*row);
}

// False when the point of sale already has a row of that date, be it an ordinary session or one
// made by an earlier move. Needs the caller's transaction for its claim.
bool AddMovedCashDay(const QSqlDatabase& db, int pos, const QDate& day) {
    claimInTransaction(db, QStringLiteral("cashreg pos %1").arg(pos));
    // Read after the claim: a day another workstation added meanwhile is seen.
    QSqlQuery found = execSql(db, QStringLiteral("SELECT 1 FROM cashreg WHERE Pos = ? AND DateIn = ?"), {pos, day});
    if (found.next()) return false;
    // Written as closed from the start, with the same day in and out, so LockOpenCashSession never
    // picks it up.
    execSql(db, QStringLiteral("INSERT INTO cashreg (Pos, DateIn, DateOut, Status, Moved) VALUES (?, ?, ?, ?, ?)"),
            {pos, day, day, 0, kCashSessionMadeByMove});
    return true;
}

// The limit itself is excluded: with Z days 12, 15 and 18, a limit of 18 gives 15. A limit of 0 or
// less means no limit, and 0 comes back when there is no Z yet, since MAX is then NULL.
int LastZDayBefore(const TData& data, int pos, int upToSalesDay) {
    QString sql = QStringLiteral("SELECT MAX(ZDay) FROM cashreg WHERE Pos = ?");
    QVariantList params{pos};
    if (upToSalesDay > 0) {
        sql += QStringLiteral(" AND ZDay < ?");
        params << upToSalesDay;
    }
    return scalar(data.database(), sql, params).toInt();
}

OpenedCashSession OpenCashSessionChecked(TData& data, const CashSessionScope& scope, Money cashIn, const QDateTime& now) {
    Transaction tx(data.database());
    claimScope(data, scope);
    OpenedCashSession out;
    // Read again after the claim: what another workstation committed meanwhile is seen.
    const std::optional<CashSession> current = CurrentCashSession(data, scope);
    if (current && current->open) {
        out.outcome = CashSessionWrite::AlreadyOpen;
        out.salesDay = current->salesDay;
        return out;
    }
    // The row stores both the point of sale and the user, whichever of them the scope goes by.
    out.salesDay = insertSession(data, scope.pos, scope.userNumber, cashIn, now.date(), now.time());
    data.notifyChanged(QString(cr::TABLE));
    tx.commit();
    qCInfo(lcLedger).noquote() << QStringLiteral("cash session %1 opened at point of sale %2 by user %3 with %4")
                                   .arg(out.salesDay).arg(scope.pos).arg(scope.userNumber).arg(RoundToCents(cashIn).toString());
    return out;
}

ClosedCashSession CloseCashSessionChecked(TData& data, const CashSessionScope& scope, int salesDay, Money cashOut,
                                          int userNumber, const QDateTime& now) {
    Transaction tx(data.database());
    claimScope(data, scope);
    ClosedCashSession out;
    const Dialect& d = data.dialect();
    const std::optional<CashSession> current = CurrentCashSession(data, scope);
    if (!current) {
        out.outcome = CashSessionWrite::NotOpen;
        return out;
    }
    // A copy from before the closing: after a successful close its open flag is still true and its
    // zDay is the old one.
    out.session = *current;
    // The caller's sales day must still be the newest of the scope; a desk holding an outdated
    // number closes nothing.
    if (out.session.salesDay != salesDay || !out.session.open) {
        out.outcome = CashSessionWrite::NotOpen;
        return out;
    }
    // Rounded before the subtraction, so CashOut and Accumulated agree to the cent: 350.25 counted
    // with 100.00 put in gives 250.25.
    const Money counted = RoundToCents(cashOut);
    QVariantMap values{{cr::DateOut, now.date()},
                       {cr::TimeOut, wholeSeconds(now.time())},
                       {cr::CashOut, counted.toVariant()},
                       {cr::Accumulated, RoundToCents(counted - out.session.cashIn).toVariant()},
                       {cr::UserIDClose, userNumber},
                       {cr::Status, 0}};
    // The Z marker is set once: a session that had its Z keeps it.
    if (out.session.zDay == 0) values.insert(cr::ZDay, salesDay);
    const int zDay = out.session.zDay == 0 ? salesDay : out.session.zDay;
    // The period runs from the previous Z to this session: closing 18 for the first time after a Z
    // on 15 gives 15 and 18. It goes by the session's own point of sale, which may differ from the
    // scope's when sessions belong to users.
    out.zPeriod = {LastZDayBefore(data, out.session.pos, zDay), salesDay};
    updateRows(data, cr::TABLE, values, d.ident(cr::SalesDay) + QStringLiteral(" = ?"), {salesDay});
    data.notifyChanged(QString(cr::TABLE));
    tx.commit();
    qCInfo(lcLedger).noquote() << QStringLiteral("cash session %1 closed at point of sale %2 by user %3 with %4 counted")
                                   .arg(salesDay).arg(out.session.pos).arg(userNumber).arg(counted.toString());
    return out;
}

std::optional<CashSession> EnsureCashSessionOpen(TData& data, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession) {
    return EnsureCashSessionOpen(data, int(CurrentUser().Number), onlyIfOpen, openSession);
}

// The callback receives the newest session, closed or absent, and its true is not taken as proof:
// the session is read again, and an empty result comes back unless it is really open. With
// onlyIfOpen the callback is not called.
std::optional<CashSession> EnsureCashSessionOpen(TData& data, int user, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession) {
    const auto current = CurrentCashSession(data, ws().Pos, ws().CashOpening, user);
    if (current && current->open) return current;
    if (onlyIfOpen || !openSession || !openSession(current)) return std::nullopt;
    const auto opened = CurrentCashSession(data, ws().Pos, ws().CashOpening, user);
    if (!opened || !opened->open) return std::nullopt;
    return opened;
}

// Inserts without looking for an open session; OpenCashSessionChecked is the way in that does. The
// time is the present clock time even when `day` is another date.
int OpenCashSession(TData& data, int pos, int userNumber, Money cashIn, const QDate& day) {
    const int salesDay = insertSession(data, pos, userNumber, cashIn, day, QTime::currentTime());
    data.notifyChanged(QString(cr::TABLE));
    qCInfo(lcLedger).noquote() << QStringLiteral("cash session %1 opened at point of sale %2 by user %3").arg(salesDay).arg(pos).arg(userNumber);
    return salesDay;
}

// Only mark 1, a session whose sales were moved away, has a text; an unmarked session and a day
// made by a move give an empty string.
QString CashSessionMovedText(int moved) { return moved == 1 ? GetCaption(kCaptionSessionMoved) : QString(); }

}  // namespace vd

// --- the move of one cash session's sales (the points-of-sale screen)

namespace vd {

bool MarkCashSessionMoved(const QSqlDatabase& db, int salesDay) {
    // A day made by a move keeps its mark (2): it is never anybody's current session.
    return execSql(db, QStringLiteral("UPDATE cashreg SET Moved = ? WHERE SalesDay = ? AND (Moved IS NULL OR Moved <> ?)"),
                   {1, salesDay, kCashSessionMadeByMove})
               .numRowsAffected() > 0;
}

// With several sessions on one date the lowest sales day is taken; 0 when the date has none. A day
// added by AddMovedCashDay is found as well.
int CashDayOfDate(const QSqlDatabase& db, int pos, const QDate& day) {
    return scalar(db, QStringLiteral("SELECT MIN(SalesDay) FROM cashreg WHERE Pos = ? AND DateIn = ?"), {pos, day}).toInt();
}

}  // namespace vd
