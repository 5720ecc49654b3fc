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

// A booked payment that can be taken back: closed, no credit row and not credited.
bool creditable(const QVariantMap& row) {
    return valueOf(row, bp::PaymentStatus).toInt() == psCLOSED && valueOf(row, bp::CNNo).toInt() == 0 &&
           valueOf(row, bp::CNfrom).toInt() == 0;
}

std::optional<int> optInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// The rows are locked already. Every point of sale's open session is locked before anything is
// written, so that a refusal leaves nothing behind.
TakeBackResult takeBack(TData& data, const std::vector<QVariantMap>& rows, const QDate& day) {
    TakeBackResult out;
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
    for (const QVariantMap& row : rows) {
        const int pos = valueOf(row, bp::Pos).toInt();
        const CashSession& session = sessions.at(pos);
        const Money paid = Money::fromVariant(valueOf(row, bp::AmountPaid));
        NewBookedPayment credit;
        credit.PersNo = valueOf(row, bp::PersNo).toInt();
        credit.Date = day;
        credit.Type = valueOf(row, bp::Type).toInt();
        credit.SubsOrderNo = valueOf(row, bp::SubsOrderNo).toInt();
        credit.Name = valueOf(row, bp::Name).toString();
        credit.PaymentStatus = psCLOSED;
        credit.Salesday = session.salesDay;
        credit.PaymentMethod = optInt(valueOf(row, bp::PaymentMethod));
        credit.AmountExclVat = -Money::fromVariant(valueOf(row, bp::AmountExclVat));
        credit.AmountVAT = -Money::fromVariant(valueOf(row, bp::AmountVAT));
        credit.AmountInclVat = -Money::fromVariant(valueOf(row, bp::AmountInclVat));
        credit.AmountPaid = -paid;
        credit.Pos = pos;
        credit.ClubTS = optInt(valueOf(row, bp::ClubTS));
        credit.Province = optInt(valueOf(row, bp::Province));
        const int creditId = AppendBookedPaymentWith(
            data, credit,
            {{QString(bp::PeriodVisit), valueOf(row, bp::PeriodVisit)},
             {QString(bp::BkNr), valueOf(row, bp::BkNr)},
             {QString(bp::ClientID), valueOf(row, bp::ClientID)}});
        const int creditedId = valueOf(row, bp::ID).toInt();
        MarkBookedPaymentCredited(data, creditedId, creditId);
        // Cash is paid out of the drawer of the open session.
        const int method = valueOf(row, bp::PaymentMethod).toInt();
        if (method == pmCash && !RoundToCents(paid).isZero()) AddToRegistered(data, session.salesDay, -paid);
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
        if (!creditable(found)) continue;
        const std::optional<QVariantMap> row =
            lockStoredRow(data, bp::TABLE, d.ident(bp::ID) + QStringLiteral(" = ?"), {valueOf(found, bp::ID)});
        if (row && creditable(*row)) rows.push_back(*row);
    }
    const TakeBackResult out = takeBack(data, rows, day);
    // A refusal wrote nothing: the guard commits so that a caller's transaction goes on as it was.
    tx.commit();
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

}  // namespace vd
