/*
 * Reverses booked payments by appending rows with negated amounts, and books rows again through
 * the same builder with the sign kept. Both take-back entry points differ only in their condition:
 * takeBackWhere locks and filters the matching rows, then takeBack finds the sessions and has
 * AppendCreditRow write and link each credit. The order is rows locked, sessions locked, then
 * writes, so a refusal can only come before the first write. What a correcting row has of its own
 * travels in the stamp; the rest is copied from the corrected row.
 */
#include "ledger/take_back.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/ledger_log.h"

#include <map>

namespace vd {

namespace {

namespace bp = tbl::BookedPayments;

// Keeps a NULL column empty, where a plain toInt() would turn it into 0 and store that in the new
// row.
std::optional<int> optInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// The rows are locked already. Every point of sale's open session is locked before anything is
// written, so that a refusal leaves nothing behind.
TakeBackResult takeBack(TData& data, const std::vector<QVariantMap>& rows, const QDate& day) {
    TakeBackResult out;
    // One session per point of sale, so two payments taken at the same desk share one lookup and
    // lock. With payments at desks 1 and 2 and no open session at 2, the loop returns with
    // refusedPos 2 and desk 1 gets no credit either.
    std::map<int, CashSession> sessions;
    for (const QVariantMap& row : rows) {
        const int pos = valueOf(row, bp::Pos).toInt();
        if (sessions.count(pos)) continue;
        const std::optional<CashSession> open = LockOpenCashSession(data, pos);
        if (!open) {
            out.message = kMsgTakeBackNeedsOpenSession;
            out.refusedPos = pos;
            return out;
        }
        sessions.emplace(pos, *open);
    }
    // Second pass: each row's desk is in the map by now, so at() cannot miss.
    for (const QVariantMap& row : rows) {
        const int pos = valueOf(row, bp::Pos).toInt();
        const CashSession& session = sessions.at(pos);
        const Money paid = Money::fromVariant(valueOf(row, bp::AmountPaid));
        // The stamp leaves pos and method empty, so the credit takes them from the row; its pos is
        // therefore the one whose session was looked up above.
        CorrectionRowStamp stamp;
        stamp.salesDay = session.salesDay;
        stamp.day = day;
        // Throws when the row's claim is lost; the exception leaves this loop and skips the commit
        // in takeBackWhere, so credits written for earlier rows do not stay behind.
        const int creditId = AppendCreditRow(data, row, stamp);
        const int creditedId = valueOf(row, bp::ID).toInt();
        const int method = valueOf(row, bp::PaymentMethod).toInt();
        // The amount comes from the original row, not the credit: a payment of 25.00 is reported
        // as 25.00 while its credit row holds -25.00.
        out.credits.push_back({creditedId, creditId, session.salesDay, method, RoundToCents(paid)});
        qCInfo(lcLedger).noquote() << QStringLiteral("booked payment %1 taken back by credit %2 in cash session %3 (%4)")
                                       .arg(creditedId)
                                       .arg(creditId)
                                       .arg(session.salesDay)
                                       .arg(RoundToCents(paid).toString());
    }
    return out;
}

TakeBackResult takeBackWhere(TData& data, const QString& where, const QVariantList& params, const QDate& day) {
    Transaction tx(data.database());
    const Dialect& d = data.dialect();
    // Each row locked and read again before it counts: of two desks taking the same sale back,
    // the second finds it credited.
    std::vector<QVariantMap> rows;
    for (const QVariantMap& found : selectRows(data, bp::TABLE, where, params, d.ident(bp::ID))) {
        // A first look without a lock, so that rows which cannot be credited are not locked at
        // all. The check after the lock is the one that decides.
        if (!IsCreditableBookedPayment(found)) continue;
        const std::optional<QVariantMap> row = LockBookedPayment(data, valueOf(found, bp::ID).toInt());
        if (row && IsCreditableBookedPayment(*row)) rows.push_back(*row);
    }
    const TakeBackResult out = takeBack(data, rows, day);
    // A refusal wrote nothing: the guard commits so that a caller's transaction goes on as it was.
    tx.commit();
    // When no row qualifies this is still ok(), with an empty credit list; a caller that must know
    // whether anything was credited has to look at the list.
    return out;
}

}  // namespace

TakeBackResult TakeBackSale(TData& data, int type, int subsOrderNo, const QDate& day) {
    const Dialect& d = data.dialect();
    return takeBackWhere(data, d.ident(bp::Type) + QStringLiteral(" = ? AND ") + d.ident(bp::SubsOrderNo) + QStringLiteral(" = ?"),
                         {type, subsOrderNo}, day);
}

TakeBackResult TakeBackBookedPayment(TData& data, int bookedPaymentId, const QDate& day) {
    return takeBackWhere(data, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId}, day);
}

// --- credit rows shared with the desk's corrections

namespace {

// The correcting row of `row` with its amounts times `sign`, stamped as given.
int appendCorrectingRow(TData& data, const QVariantMap& row, const CorrectionRowStamp& stamp, int sign) {
    // Negates only for a negative sign; the four amounts all go through here, so they keep adding
    // up as they did in the corrected row.
    const auto signed_ = [&](const auto& column) {
        const Money m = Money::fromVariant(valueOf(row, column));
        return sign < 0 ? -m : m;
    };
    NewBookedPayment out;
    out.PersNo = valueOf(row, bp::PersNo).toInt();
    out.Date = stamp.day.isValid() ? stamp.day : QDate::currentDate();
    out.Type = valueOf(row, bp::Type).toInt();
    out.SubsOrderNo = stamp.subsOrderNo.value_or(valueOf(row, bp::SubsOrderNo).toInt());
    out.Name = valueOf(row, bp::Name).toString();
    out.PaymentStatus = psCLOSED;
    out.Salesday = stamp.salesDay;
    // The stamp's method wins, then the row's own; a row without a method gives a correcting row
    // without one.
    out.PaymentMethod = stamp.paymentMethod ? stamp.paymentMethod : optInt(valueOf(row, bp::PaymentMethod));
    out.AmountExclVat = signed_(bp::AmountExclVat);
    out.AmountVAT = signed_(bp::AmountVAT);
    out.AmountInclVat = signed_(bp::AmountInclVat);
    out.AmountPaid = signed_(bp::AmountPaid);
    out.Pos = stamp.pos.value_or(valueOf(row, bp::Pos).toInt());
    out.UserID = stamp.userId;
    out.Location = stamp.location;
    out.ClubTS = optInt(valueOf(row, bp::ClubTS));
    out.Province = optInt(valueOf(row, bp::Province));
    // Columns handed over beside the NewBookedPayment fields, copied as raw values so that a NULL
    // remains NULL.
    QVariantMap more{{QString(bp::PeriodVisit), valueOf(row, bp::PeriodVisit)},
                     {QString(bp::BkNr), valueOf(row, bp::BkNr)},
                     {QString(bp::ClientID), valueOf(row, bp::ClientID)}};
    if (stamp.transactionNo != 0) more.insert(bp::Trans, stamp.transactionNo);
    const int id = AppendBookedPaymentWith(data, out, more);
    // The drawer of the open session pays cash out, or takes it in.
    const Money paid = RoundToCents(*out.AmountPaid);
    // Uses the new row's method, not the corrected one's. Crediting a cash payment of 25.00 adds
    // -25.00 to the session's takings; booking it again under a card method then adds nothing. A
    // missing method counts as 0, which is not cash.
    if (out.PaymentMethod.value_or(0) == pmCash && !paid.isZero()) AddToRegistered(data, stamp.salesDay, paid);
    return id;
}

}  // namespace

// A NULL in either credit column reads as 0 here, so it counts as not credited.
bool IsCreditableBookedPayment(const QVariantMap& row) {
    return valueOf(row, bp::PaymentStatus).toInt() == psCLOSED && valueOf(row, bp::CNNo).toInt() == 0 &&
           valueOf(row, bp::CNfrom).toInt() == 0;
}

std::optional<QVariantMap> LockBookedPayment(TData& data, int bookedPaymentId) {
    return lockStoredRow(data, bp::TABLE, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
}

int AppendCreditRow(TData& data, const QVariantMap& row, const CorrectionRowStamp& stamp) {
    // The credit is written before the claim because the claim needs its ID. If the claim fails,
    // the row and its cash movement already exist, and only the rollback caused by the throw
    // removes them.
    const int creditId = appendCorrectingRow(data, row, stamp, -1);
    const int creditedId = valueOf(row, bp::ID).toInt();
    if (!ClaimBookedPaymentCredit(data, creditedId, creditId))
        throw DbError(QStringLiteral("booked payment %1 was credited at another desk meanwhile").arg(creditedId));
    return creditId;
}

int AppendRebookedRow(TData& data, const QVariantMap& row, const CorrectionRowStamp& stamp) {
    // No claim is made, so the corrected row is not marked by this call.
    return appendCorrectingRow(data, row, stamp, 1);
}

}  // namespace vd
