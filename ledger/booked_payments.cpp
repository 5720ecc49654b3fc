#include "ledger/booked_payments.h"
#include "ledger/monthly_payments.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/invoice_payments.h"
#include "ledger/ledger_log.h"
#include "ledger/ledger_hooks.h"
#include "ledger/orders.h"
#include "ledger/sales_documents.h"
#include "ledger/unbooked_payments.h"
#include "ledger/vat_split.h"

#include <algorithm>

namespace vd {

int MoveBookedPaymentsToPos(const QSqlDatabase& db, const QString& moves, const QVariantList& params) {
    return execSql(db,
                   QStringLiteral("UPDATE BookedPayments SET Pos = m.target FROM (%1) m "
                                  "WHERE BookedPayments.ID = m.id AND (BookedPayments.Pos IS NULL OR BookedPayments.Pos <> m.target)")
                       .arg(moves),
                   params)
        .numRowsAffected();
}

int BookedPosition(int clientNumber) { return clientNumber % 21; }

namespace {
QVariantMap bookedPaymentValues(const NewBookedPayment& row) {
    namespace bp = tbl::BookedPayments;
    if (row.PersNo < 0)
        throw DbError(QStringLiteral("a booked payment for client number %1 is refused").arg(row.PersNo));
    QVariantMap values{
        {bp::PersNo, row.PersNo},
        {bp::Position, BookedPosition(row.PersNo)},
        {bp::Date, row.Date},
        {bp::Type, row.Type},
        {bp::SubsOrderNo, row.SubsOrderNo},
        {bp::Name, row.Name.left(32)},
        {bp::PaymentStatus, row.PaymentStatus},
    };
    if (row.Salesday) values.insert(bp::Salesday, *row.Salesday);
    if (row.PaymentMethod) values.insert(bp::PaymentMethod, *row.PaymentMethod);
    if (row.AmountExclVat) values.insert(bp::AmountExclVat, RoundToCents(*row.AmountExclVat).toVariant());
    if (row.AmountVAT) values.insert(bp::AmountVAT, RoundToCents(*row.AmountVAT).toVariant());
    if (row.AmountInclVat) values.insert(bp::AmountInclVat, RoundToCents(*row.AmountInclVat).toVariant());
    if (row.AmountPaid) values.insert(bp::AmountPaid, RoundToCents(*row.AmountPaid).toVariant());
    if (row.UserID) {
        values.insert(bp::UserID, *row.UserID);
        if (row.Pos) values.insert(bp::Pos, *row.Pos);
    } else {
        values.insert(bp::UserID, int(CurrentUser().Number));
        values.insert(bp::Pos, row.Pos.value_or(ws().Pos));
    }
    if (row.Location) values.insert(bp::Location, *row.Location);
    if (row.ClubTS) values.insert(bp::ClubTS, *row.ClubTS);
    if (row.Province) values.insert(bp::Province, *row.Province);
    const QTime now = QTime::currentTime();
    values.insert(bp::BookTime, row.BookTime.value_or(QTime(now.hour(), now.minute(), now.second())));
    return values;
}
}  // namespace

int AppendBookedPayment(TData& data, const NewBookedPayment& row) { return AppendBookedPaymentWith(data, row, {}); }

int AppendBookedPaymentWith(TData& data, const NewBookedPayment& row, const QVariantMap& more) {
    namespace bp = tbl::BookedPayments;
    QVariantMap values = bookedPaymentValues(row);
    for (auto it = more.cbegin(); it != more.cend(); ++it) values.insert(it.key(), it.value());
    const QVariant id = insertRow(data, bp::TABLE, values);
    data.notifyChanged(QString(bp::TABLE));
    return id.toInt();
}

void DiscardUnclaimedBookedPayment(TData& data, int bookedPaymentId) {
    namespace bp = tbl::BookedPayments;
    deleteRows(data, bp::TABLE, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
}

int SetBookedPaymentState(TData& data, int bookedPaymentId, Money amountPaid, int paymentStatus,
                          const QVariant& paymentMethod) {
    namespace bp = tbl::BookedPayments;
    const int n = updateRows(data, bp::TABLE,
                             {{bp::AmountPaid, RoundToCents(amountPaid).toVariant()},
                              {bp::PaymentStatus, paymentStatus},
                              {bp::PaymentMethod, paymentMethod}},
                             data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n;
}

int SetUnpaidBookedPaymentAmounts(TData& data, int bookedPaymentId, Money excl, Money vat, Money incl) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    const int n = updateRows(data, bp::TABLE,
                             {{bp::AmountExclVat, RoundToCents(excl).toVariant()},
                              {bp::AmountVAT, RoundToCents(vat).toVariant()},
                              {bp::AmountInclVat, RoundToCents(incl).toVariant()}},
                             QStringLiteral("%1 = ? AND COALESCE(%2, 0) = 0").arg(d.ident(bp::ID), d.ident(bp::AmountPaid)),
                             {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n;
}

int SetBookedPaymentSplits(TData& data, const std::vector<BookedPaymentSplit>& splits) {
    if (splits.empty()) return 0;
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    // Both amounts of a row in one joined update, many rows a statement.
    const QString sql = QStringLiteral("UPDATE BookedPayments SET %1 = v.a1, %2 = v.a2 FROM %3 v WHERE BookedPayments.ID = v.n")
                            .arg(d.ident(tbl::BookedPayments::AmountExclVat), d.ident(tbl::BookedPayments::AmountVAT), d.numberAmountPairList());
    constexpr size_t kBatch = 20000;
    Transaction tx(db);
    int n = 0;
    std::vector<std::pair<int, std::pair<Money, Money>>> rows;
    for (size_t from = 0; from < splits.size(); from += kBatch) {
        rows.clear();
        for (size_t i = from; i < std::min(splits.size(), from + kBatch); ++i)
            rows.push_back({splits[i].id, {RoundToCents(splits[i].excl), RoundToCents(splits[i].vat)}});
        n += execSql(db, sql, {Dialect::numberAmountPairListValue(rows)}).numRowsAffected();
    }
    tx.commit();
    if (n > 0) data.notifyChanged(QString(tbl::BookedPayments::TABLE));
    return n;
}

int SetBookedPaymentStatus(TData& data, int bookedPaymentId, int paymentStatus) {
    namespace bp = tbl::BookedPayments;
    const int n = updateRows(data, bp::TABLE, {{bp::PaymentStatus, paymentStatus}},
                             data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n;
}

bool CloseOpenBookedPayment(TData& data, int bookedPaymentId) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    const int n = updateRows(data, bp::TABLE, {{bp::PaymentStatus, psCLOSED}},
                             QStringLiteral("%1 = ? AND COALESCE(%2, 0) = ?").arg(d.ident(bp::ID), d.ident(bp::PaymentStatus)),
                             {bookedPaymentId, psOPENED});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n > 0;
}

namespace {

// The booked payment's state turned by one conditional update, after its row is locked and the
// few columns the caller follows are read. The statements' texts stay the same from call to call,
// so a return file of thousands of debits runs kept statements instead of building and preparing
// a read of the whole row and an update for each.
BookedPaymentTurn turnBookedPayment(TData& data, int bookedPaymentId, bool settle, const QVariantList& values,
                                    const QString& sets) {
    const QSqlDatabase db = data.database();
    BookedPaymentTurn turn;
    Transaction tx(db);
    QSqlQuery stored = execSql(db,
                               QStringLiteral("SELECT Type, SubsOrderNo, Invoice, AmountInclVat, AmountPaid FROM BookedPayments "
                                              "WHERE ID = ?") + data.dialect().lockRows(),
                               {bookedPaymentId});
    if (!stored.next()) {
        tx.commit();
        return turn;
    }
    const int type = stored.value(0).toInt();
    const int subsOrderNo = stored.value(1).toInt();
    const int invoice = stored.value(2).toInt();
    const Money amountInclVat = Money::fromVariant(stored.value(3));
    const Money amountPaid = Money::fromVariant(stored.value(4));
    stored = QSqlQuery();  // the kept read is free again for the next call
    QVariantList params = values;
    params << bookedPaymentId << psCLOSED;
    const QString where = settle ? QStringLiteral(" WHERE ID = ? AND COALESCE(PaymentStatus, 0) <> ?")
                                 : QStringLiteral(" WHERE ID = ? AND PaymentStatus = ?");
    turn.turned = execSql(db, QStringLiteral("UPDATE BookedPayments SET ") + sets + where, params).numRowsAffected() > 0;
    if (turn.turned) {
        turn.id = bookedPaymentId;
        turn.type = type;
        turn.subsOrderNo = subsOrderNo;
        turn.invoice = invoice;
        turn.amountInclVat = amountInclVat;
        turn.amountPaidBefore = amountPaid;
        data.notifyChanged(QString(tbl::BookedPayments::TABLE));
    }
    tx.commit();
    return turn;
}

}  // namespace

BookedPaymentTurn SettleUnpaidBookedPayment(TData& data, int bookedPaymentId, const std::optional<QDate>& payDate) {
    // Paid in full from the row's own amount, in the statement that closes it.
    if (payDate)
        return turnBookedPayment(data, bookedPaymentId, true, {psCLOSED, *payDate},
                                 QStringLiteral("PaymentStatus = ?, AmountPaid = AmountInclVat, Date = ?"));
    return turnBookedPayment(data, bookedPaymentId, true, {psCLOSED}, QStringLiteral("PaymentStatus = ?, AmountPaid = AmountInclVat"));
}

BookedPaymentTurn PayBookedPaymentAtDesk(TData& data, int bookedPaymentId, const BasketPaymentStamp& stamp) {
    // Paid in full at the desk, stamped with the open session's day, method, user and point of sale.
    QVariantList values{psCLOSED, stamp.date, stamp.paymentMethod, stamp.salesDay, stamp.userId, stamp.pos};
    QString sets = QStringLiteral("PaymentStatus = ?, AmountPaid = AmountInclVat, Date = ?, PaymentMethod = ?, Salesday = ?, UserID = ?, Pos = ?");
    if (stamp.trans > 0) {
        values << stamp.trans;
        sets += QStringLiteral(", Trans = ?");
    }
    return turnBookedPayment(data, bookedPaymentId, true, values, sets);
}

void MoveMembershipPaidOfBooking(TData& data, int membershipId, Money amount) {
    if (membershipId <= 0 || amount.isZero()) return;
    requireHook(ledgerHooks(data).addMembershipPaid, "addMembershipPaid")(data, membershipId, amount);
}

void FollowBookedPaymentTurn(TData& data, const BookedPaymentTurn& turn, bool settled) {
    if (!turn.turned) return;
    // A membership the desk already counted as paid when it left the amount to the monthly debit
    // is counted once: the debit's row carries what is owed from then on.
    const bool movesMembership = turn.type == kBookedMembership && !IsBookingOfPaidAheadRow(data, turn.id);
    if (settled) {
        if (movesMembership) MoveMembershipPaidOfBooking(data, turn.subsOrderNo, turn.amountInclVat);
        if (turn.invoice > 0 && !DeleteSettledPaymentSlip(data, turn.invoice)) AddInvoicePayment(data, turn.invoice, turn.amountInclVat);
        return;
    }
    if (movesMembership) MoveMembershipPaidOfBooking(data, turn.subsOrderNo, -turn.amountPaidBefore);
    // A payment slip went when the booking was settled and is not made again.
    if (turn.invoice > 0) AddInvoicePayment(data, turn.invoice, -turn.amountInclVat);
}

BookedPaymentTurn ReopenSettledBookedPayment(TData& data, int bookedPaymentId, bool clearPaid) {
    if (clearPaid)
        return turnBookedPayment(data, bookedPaymentId, false, {psOPENED}, QStringLiteral("PaymentStatus = ?, AmountPaid = NULL"));
    return turnBookedPayment(data, bookedPaymentId, false, {psOPENED, Money().toVariant()},
                             QStringLiteral("PaymentStatus = ?, AmountPaid = ?"));
}

bool UnbookDebitBookedPayment(TData& data, int bookedPaymentId, const QString& comment) {
    namespace bp = tbl::BookedPayments;
    Transaction tx(data.database());
    if (LogUnbookedPayment(data, bookedPaymentId, comment) == 0) {
        tx.commit();
        return false;
    }
    deleteRows(data, bp::TABLE, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    data.notifyChanged(QString(bp::TABLE));
    tx.commit();
    return true;
}

bool HasOpenInscriptionPayments(const TData& data, int inscriptionId) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM BookedPayments WHERE Type = ? AND SubsOrderNo = ? "
                                 "AND PaymentStatus <> ?"),
                  {kBookedInscription, inscriptionId, psCLOSED})
               .toInt() > 0;
}

BookedPaymentsOfObject bookedPaymentsOf(const TData& data, int type, int subsOrderNo) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ? "
                                         "AND COALESCE(%8, 0) = 0 AND COALESCE(%9, 0) = 0 ORDER BY %1")
                              .arg(d.ident(bp::ID), d.ident(bp::PaymentStatus), d.ident(bp::AmountInclVat),
                                   d.ident(bp::AmountPaid), d.ident(bp::TABLE), d.ident(bp::Type), d.ident(bp::SubsOrderNo),
                                   d.ident(bp::CNfrom), d.ident(bp::CNNo)),
                          {type, subsOrderNo});
    BookedPaymentsOfObject out;
    while (q.next()) {
        const Money incl = Money::fromVariant(q.value(2));
        const Money paid = Money::fromVariant(q.value(3));
        if (q.value(1).toInt() == 1) {
            out.paidClosed += paid;
            out.closedIds.push_back(q.value(0).toInt());
        } else {
            out.openAmount += incl - paid;
            ++out.openCount;
        }
    }
    out.paidClosed = RoundToCents(out.paidClosed);
    out.openAmount = RoundToCents(out.openAmount);
    return out;
}

// Club-card payments of bookings
int SetBookedPaymentClubCardBalances(TData& data, int bookedPaymentId, Money before, Money after) {
    namespace bp = tbl::BookedPayments;
    const int n = updateRows(data, bp::TABLE, {{bp::CCBefore, RoundToCents(before).toVariant()}, {bp::CCAfter, RoundToCents(after).toVariant()}},
                             data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n;
}

// Rows of the payment booking.
int PayOpenBookedPayment(TData& data, int bookedPaymentId, Money paidNow, const BasketPaymentStamp& stamp) {
    namespace bp = tbl::BookedPayments;
    const QString where = data.dialect().ident(bp::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, bp::TABLE, where, {bookedPaymentId});
    if (!stored) return 0;
    const Money incl = Money::fromVariant(valueOf(*stored, bp::AmountInclVat));
    const Money paidBefore = Money::fromVariant(valueOf(*stored, bp::AmountPaid));
    const Money paid = RoundToCents(paidBefore + paidNow);
    const QVariantMap stampValues{{bp::Date, stamp.date},     {bp::PaymentMethod, stamp.paymentMethod}, {bp::Salesday, stamp.salesDay},
                                  {bp::UserID, stamp.userId}, {bp::Pos, stamp.pos},                     {bp::Trans, stamp.trans}};
    int carrier = bookedPaymentId;
    if (paid >= incl - Money::fromRaw(10)) {
        QVariantMap values = stampValues;
        values.insert(bp::PaymentStatus, 1);
        values.insert(bp::AmountPaid, incl.toVariant());
        updateRows(data, bp::TABLE, values, where, {bookedPaymentId});
    } else {
        // A part payment: the part becomes a closed row of its own with the paying stamp (the
        // takings of the paying session, on the paying method), and the rest stays open on
        // the row as it was, so it stays due on the basket.
        const InclVatSplit whole{Money::fromVariant(valueOf(*stored, bp::AmountExclVat)), Money::fromVariant(valueOf(*stored, bp::AmountVAT)),
                                 RoundToCents(incl - paidBefore)};
        const InclVatSplit part = SplitInclVatLike(RoundToCents(paidNow), whole);
        QVariantMap partRow = *stored;
        partRow.remove(QString(bp::ID));
        for (auto it = stampValues.cbegin(); it != stampValues.cend(); ++it) partRow.insert(it.key(), it.value());
        const QTime now = QTime::currentTime();
        partRow.insert(bp::BookTime, QTime(now.hour(), now.minute(), now.second()));
        partRow.insert(bp::PaymentStatus, 1);
        partRow.insert(bp::AmountInclVat, part.incl.toVariant());
        partRow.insert(bp::AmountExclVat, part.excl.toVariant());
        partRow.insert(bp::AmountVAT, part.vat.toVariant());
        partRow.insert(bp::AmountPaid, part.incl.toVariant());
        carrier = insertRow(data, bp::TABLE, partRow).toInt();
        updateRows(data, bp::TABLE,
                   {{bp::AmountInclVat, RoundToCents(incl - part.incl).toVariant()},
                    {bp::AmountExclVat, RoundToCents(whole.excl - part.excl).toVariant()},
                    {bp::AmountVAT, RoundToCents(whole.vat - part.vat).toVariant()}},
                   where, {bookedPaymentId});
    }
    tx.commit();
    data.notifyChanged(QString(bp::TABLE));
    return carrier;
}

int CompleteBookedPayment(TData& data, int bookedPaymentId, const NewBookedPayment& row, const QVariantMap& more) {
    namespace bp = tbl::BookedPayments;
    QVariantMap values = bookedPaymentValues(row);
    for (auto it = more.cbegin(); it != more.cend(); ++it) values.insert(it.key(), it.value());
    const int n = updateRows(data, bp::TABLE, values, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(bp::TABLE));
    return n;
}

int AppendOrderBasketPayment(TData& data, int clientNumber, const QDate& date, int orderNo, Money excl, Money vat, Money incl,
                             int salesDay, int nameCaption, const QVariantMap& more) {
    NewBookedPayment p;
    p.PersNo = clientNumber;
    p.Date = date;
    p.Type = ptPRODUCT;
    p.SubsOrderNo = orderNo;
    p.Name = GetCaption(nameCaption);
    p.PaymentStatus = psOPENED;
    p.PaymentMethod = pmBASKET;
    p.AmountExclVat = excl;
    p.AmountVAT = vat;
    p.AmountInclVat = incl;
    p.AmountPaid = Money();
    p.Salesday = salesDay;
    p.Location = ws().CRLocation;
    QSqlQuery club = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT ID, Province FROM Registration ORDER BY ID"), 1));
    if (club.next()) {
        p.ClubTS = club.value(0).toInt();
        p.Province = club.value(1).toInt();
    }
    return AppendBookedPaymentWith(data, p, more);
}

// Selling one product to a member's basket (the no-show penalty of bookings).
int SellProductToBasket(TData& data, int clientNumber, int productId, int bookingLineId, int nameCaption, const QDate& saleDate) {
    namespace pr = tbl::Products;
    const Dialect& d = data.dialect();
    const std::vector<QVariantMap> products = selectRows(data, pr::TABLE, d.ident(pr::ID) + QStringLiteral(" = ?"), {productId});
    if (products.empty()) return 0;
    Transaction tx(data.database());
    const QVariantMap& product = products.front();
    const Money incl = Money::fromVariant(valueOf(product, pr::PriceInclVAT));
    const int pos = ws().Pos;
    const int salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    const QDate today = saleDate.isValid() ? saleDate : QDate::currentDate();
    NewOrder order;
    order.PersNo = clientNumber;
    order.SaleDate = today;
    order.UserID = int(CurrentUser().Number);
    order.POS = pos;
    order.PaymentMethod = pmBASKET;
    order.SalesDay = salesDay;
    order.Booked = false;
    OrderLineInput line;
    line.ProductsNo = productId;
    line.ProductName = valueOf(product, pr::Name).toString();
    line.Amount = 1;
    line.PriceInclVAT = incl;
    line.Price = incl;
    line.PriceExclVAT = Money::fromVariant(valueOf(product, pr::Price));
    line.VATproc = valueOf(product, pr::Vat).toDouble();
    line.Dish = valueOf(product, pr::Dish).toBool();
    line.KitchenGroup = valueOf(product, pr::KitchenGroup).toInt();
    order.lines.push_back(line);
    const WrittenOrder written = WriteOrder(data, order);
    const int id = AppendOrderBasketPayment(data, clientNumber, today, written.OrderNo, written.totals.excl, written.totals.vat,
                                            written.totals.incl, salesDay, nameCaption,
                                            {{QString(tbl::BookedPayments::ResID), bookingLineId}});
    tx.commit();
    return id;
}

}  // namespace vd

namespace vd {

void SetBookedPaymentInvoice(TData& data, int bookedPaymentId, int documentId) {
    namespace bp = tbl::BookedPayments;
    if (updateRows(data, bp::TABLE, {{bp::Invoice, documentId}}, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"),
                   {bookedPaymentId}) > 0)
        data.notifyChanged(QString(bp::TABLE));
}

int RenumberBookedPaymentsBkNr(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE BookedPayments SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo})
             .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::BookedPayments::TABLE));
    return n;
}

bool PaymentMethodKeepsOwnBooks(const TData& data, int method) {
    if (method == pmCLUBCARD || method == pmMONTHLY || method == pmBASKET) return true;
    // Loyalty points and tokens are found by the type of their method row.
    const int type = scalar(data.database(), QStringLiteral("SELECT Type FROM PaymentMethods WHERE ID = ?"), {method}).toInt();
    return type == kLoyaltyPayMethodType || type == kTokenPayMethodType;
}

BookedMethodChangeResult ChangeBookedPaymentMethod(TData& data, int bookedPaymentId, int expectedMethod, int newMethod) {
    namespace bp = tbl::BookedPayments;
    BookedMethodChangeResult out;
    if (newMethod == expectedMethod) {
        out.outcome = BookedMethodChange::SameMethod;
        return out;
    }
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    // A refusal wrote nothing: the guard commits so that a caller's transaction goes on as it was.
    const auto refuse = [&](BookedMethodChange why) {
        out.outcome = why;
        tx.commit();
        return out;
    };
    const std::optional<QVariantMap> row = lockStoredRow(data, bp::TABLE, d.ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (!row) return refuse(BookedMethodChange::Gone);
    const int oldMethod = valueOf(*row, bp::PaymentMethod).toInt();
    if (oldMethod != expectedMethod) return refuse(BookedMethodChange::ChangedMeanwhile);
    if (valueOf(*row, bp::CNfrom).toInt() > 0 || valueOf(*row, bp::CNNo).toInt() > 0) return refuse(BookedMethodChange::TakenBack);
    if (PaymentMethodKeepsOwnBooks(data, oldMethod) || PaymentMethodKeepsOwnBooks(data, newMethod))
        return refuse(BookedMethodChange::OwnBooks);
    out.salesDay = valueOf(*row, bp::Salesday).toInt();
    if (out.salesDay <= 0) return refuse(BookedMethodChange::NoCashSession);
    // Held until the commit: a close at another desk waits, or was committed first and is seen.
    if (!HoldOpenCashSession(data, out.salesDay)) return refuse(BookedMethodChange::SessionClosed);
    const int n = updateRows(data, bp::TABLE, {{bp::PaymentMethod, newMethod}},
                             QStringLiteral("%1 = ? AND COALESCE(%2, 0) = ?").arg(d.ident(bp::ID), d.ident(bp::PaymentMethod)),
                             {bookedPaymentId, expectedMethod});
    if (n != 1) return refuse(BookedMethodChange::ChangedMeanwhile);
    const Money paid = RoundToCents(Money::fromVariant(valueOf(*row, bp::AmountPaid)));
    if (oldMethod == pmCash && newMethod != pmCash) out.takingsMoved = -paid;
    else if (newMethod == pmCash && oldMethod != pmCash) out.takingsMoved = paid;
    if (!out.takingsMoved.isZero()) AddToRegistered(data, out.salesDay, out.takingsMoved);
    data.notifyChanged(QString(bp::TABLE));
    tx.commit();
    out.outcome = BookedMethodChange::Changed;
    qCInfo(lcLedger).noquote() << QStringLiteral("booked payment %1: payment method %2 changed to %3 by user %4 (cash session %5, takings %6)")
                                      .arg(bookedPaymentId)
                                      .arg(oldMethod)
                                      .arg(newMethod)
                                      .arg(CurrentUser().Number)
                                      .arg(out.salesDay)
                                      .arg(out.takingsMoved.toString());
    return out;
}

// --- claims of the desk's corrections

bool ClaimBookedPaymentCredit(TData& data, int creditedId, int creditId) {
    namespace bp = tbl::BookedPayments;
    const Dialect& d = data.dialect();
    const int n = updateRows(data, bp::TABLE, {{bp::CNNo, creditId}},
                             QStringLiteral("%1 = ? AND COALESCE(%2, 0) = 0").arg(d.ident(bp::ID), d.ident(bp::CNNo)), {creditedId});
    if (n != 1) return false;
    updateRows(data, bp::TABLE, {{bp::CNfrom, creditedId}}, d.ident(bp::ID) + QStringLiteral(" = ?"), {creditId});
    data.notifyChanged(QString(bp::TABLE));
    return true;
}

}  // namespace vd

// --- the move of a closed cash session's sales to the points of sale of their bookkeeping numbers

namespace vd {

int MarkBookedPaymentsMoved(const QSqlDatabase& db, const QString& moves, const QVariantList& params) {
    return execSql(db,
                   QStringLiteral("UPDATE BookedPayments SET MovedPos = m.target, MovedSalesDay = m.salesday FROM (%1) m "
                                  "WHERE BookedPayments.ID = m.id AND (BookedPayments.MovedPos IS NULL OR BookedPayments.MovedPos <> m.target "
                                  "OR BookedPayments.MovedSalesDay IS NULL OR BookedPayments.MovedSalesDay <> m.salesday)")
                       .arg(moves),
                   params)
        .numRowsAffected();
}

}  // namespace vd
