/*
 * Finds and opens the cash sessions of the cashreg table and adjusts the takings registered on
 * them. A session is known by its SalesDay, the number both corrections select by and opening
 * returns. The newest session is looked up per point of sale or per user; when it isn't open, a
 * callback may open one and the lookup is repeated. Takings change either under a row lock, which
 * lets the old and new amounts be logged, or in one UPDATE where the database does the sum.
 */
#include "pos/cash_sessions.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/pos_log.h"

namespace vd {

bool CorrectCashSession(TData& data, int salesDay, int paymentMethod, Money amountPaid) {
    namespace cr = tbl::cashreg;
    if (paymentMethod != pmCash || salesDay <= 0) return false;
    // The sales day is the session's own number: one session, locked until the commit so that
    // two desks taking payments back at once both come off its takings.
    const QString where = data.dialect().ident(cr::SalesDay) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const std::optional<QVariantMap> session = lockStoredRow(data, cr::TABLE, where, {salesDay});
    if (!session) return false;
    const Money before = Money::fromVariant(valueOf(*session, cr::Registered));
    const Money after = RoundToCents(before - amountPaid);
    updateRows(data, cr::TABLE, {{cr::Registered, after.toVariant()}}, where, {salesDay});
    tx.commit();
    data.notifyChanged(QString(cr::TABLE));
    qCInfo(lcPos).noquote() << QStringLiteral("cash session %1: takings corrected from %2 to %3 (a cash payment of %4 taken back)")
                                   .arg(salesDay)
                                   .arg(before.toString(), after.toString(), amountPaid.toString());
    return true;
}

}  // namespace vd

#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"

#include <QTime>

namespace vd {

bool AddToRegistered(TData& data, int salesDay, Money amount) {
    namespace cr = tbl::cashreg;
    if (salesDay <= 0) return false;
    // COALESCE lets takings that are still NULL start from 0, since NULL plus an amount stays
    // NULL. With 10.00 registered, an amount of -2.50 leaves 7.50.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"),
                          {RoundToCents(amount).toVariant(), salesDay})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(cr::TABLE));
    return n > 0;
}

std::optional<CashSession> CurrentCashSession(const TData& data, int pos, int cashOpening, int userNumber) {
    namespace cr = tbl::cashreg;
    const Dialect& d = data.dialect();
    // CashOpening 0 searches by point of sale, any other value by the user who opened the session.
    // The value bound below repeats the same test and must stay in step with it.
    const QString where = d.ident(cashOpening == 0 ? cr::Pos : cr::UserIDOpen) + QStringLiteral(" = ?");
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 ORDER BY %1 DESC")
                              .arg(d.ident(cr::SalesDay), d.ident(cr::DateIn), d.ident(cr::Status), d.ident(cr::TABLE), where),
                          {cashOpening == 0 ? pos : userNumber});
    // The highest SalesDay wins even when that session is closed, so callers must look at `open`
    // themselves.
    if (!q.next()) return std::nullopt;
    CashSession s;
    s.salesDay = q.value(0).toInt();
    s.dateIn = q.value(1).toDate();
    s.open = q.value(2).toInt() != 0;
    return s;
}

std::optional<CashSession> EnsureCashSessionOpen(TData& data, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession) {
    const int user = int(CurrentUser().Number);
    const auto current = CurrentCashSession(data, ws().Pos, ws().CashOpening, user);
    if (current && current->open) return current;
    if (onlyIfOpen || !openSession || !openSession(current)) return std::nullopt;
    // A true from the callback isn't enough: the session is read again, which also brings its
    // sales day and opening date, and it must now be open.
    const auto opened = CurrentCashSession(data, ws().Pos, ws().CashOpening, user);
    if (!opened || !opened->open) return std::nullopt;
    return opened;
}

int OpenCashSession(TData& data, int pos, int userNumber, Money cashIn, const QDate& day) {
    namespace cr = tbl::cashreg;
    const QTime now = QTime::currentTime();
    // SalesDay is not among the values because the insert hands it back as the new key. The time
    // is cut to whole seconds.
    const int salesDay = insertRow(data, cr::TABLE,
                                   {{cr::Pos, pos},
                                    {cr::DateIn, day},
                                    {cr::TimeIn, QTime(now.hour(), now.minute(), now.second())},
                                    {cr::CashIn, RoundToCents(cashIn).toVariant()},
                                    {cr::UserIDOpen, userNumber},
                                    {cr::Status, 1}})
                             .toInt();
    data.notifyChanged(QString(cr::TABLE));
    qCInfo(lcPos).noquote() << QStringLiteral("cash session %1 opened at point of sale %2 by user %3").arg(salesDay).arg(pos).arg(userNumber);
    return salesDay;
}

}  // namespace vd
