#include "ledger/payment_corrections.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/client_numbers.h"
#include "ledger/invoice_payments.h"
#include "ledger/ledger_hooks.h"
#include "ledger/ledger_log.h"
#include "ledger/minute_credit.h"
#include "ledger/monthly_payments.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"
#include "ledger/take_back.h"
#include "ledger/unbooked_payments.h"

#include <QSqlQuery>
#include <cmath>

namespace vd {

namespace {

namespace bp = tbl::BookedPayments;

BookedPaymentRow rowOf(const QVariantMap& r) {
    BookedPaymentRow out;
    out.id = valueOf(r, bp::ID).toInt();
    out.type = valueOf(r, bp::Type).toInt();
    out.paymentStatus = valueOf(r, bp::PaymentStatus).toInt();
    out.paymentMethod = valueOf(r, bp::PaymentMethod).toInt();
    out.subsOrderNo = valueOf(r, bp::SubsOrderNo).toInt();
    out.persNo = valueOf(r, bp::PersNo).toInt();
    out.cnNo = valueOf(r, bp::CNNo).toInt();
    out.cnFrom = valueOf(r, bp::CNfrom).toInt();
    out.salesDay = valueOf(r, bp::Salesday).toInt();
    out.amountInclVat = Money::fromVariant(valueOf(r, bp::AmountInclVat));
    out.amountPaid = Money::fromVariant(valueOf(r, bp::AmountPaid));
    return out;
}

bool closedAndLive(const BookedPaymentRow& r) {
    return r.paymentStatus == psCLOSED && r.cnNo == 0 && r.cnFrom == 0 && r.amountPaid > Money();
}

bool isCorrected(const BookedPaymentRow& r) { return r.cnNo != 0 || r.cnFrom != 0; }

// The open cash session the corrections are booked in, held open until the commit: the one the
// caller holds already, else this workstation's. 0 when none is open.
int holdSession(TData& data, int wanted) {
    const int day = wanted > 0 ? wanted : OpenSalesDay(data, CashSessionScope::ofWorkstation());
    if (day <= 0 || !HoldOpenCashSession(data, day)) return 0;
    return day;
}

CorrectionRowStamp stampOf(int salesDay, const QDate& day, int userNumber) {
    CorrectionRowStamp s;
    s.salesDay = salesDay;
    s.day = day.isValid() ? day : QDate::currentDate();
    s.pos = ws().Pos;
    if (userNumber > 0) s.userId = userNumber;
    if (ws().CRLocation >= 0) s.location = ws().CRLocation;
    return s;
}

// A member's own club card: what goes back by the club card goes onto it.
bool paysMemberClubCard(const TData& data, int method, int persNo) {
    return method == pmCLUBCARD && persNo > 0 && !IsCompanyClient(persNo) && !IsClubOwnMethodNumber(data, method);
}
void chargeClubCard(TData& data, int member, Money amount) {
    if (!requireHook(ledgerHooks(data).chargeClubCard, "chargeClubCard")(data, member, amount))
        throw DbError(QStringLiteral("member %1 of the club card is not stored").arg(member));
}

// What paid an inscription or a membership, undone with a payment of `paid`: the inscription or
// membership open again, its instalment's or membership's paid part lowered.
// `instalmentPaid`: what the instalment counts paid by the row, when that is not what the row
// paid (a debit's booking not collected yet: its whole amount).
// A day ticket sold on a key (type 4) names the inscription type sold, not an inscription of its
// own: nothing of it is reopened.
void reopenPaidObject(TData& data, const BookedPaymentRow& row, Money paid, std::optional<Money> instalmentPaid = std::nullopt) {
    if (row.type != ptINSCRIPTION && row.type != ptMEMBERSHIP) return;
    if (row.subsOrderNo > 0)
        requireHook(ledgerHooks(data).reopenSubscriptionPayment, "reopenSubscriptionPayment")(data, row.type, row.subsOrderNo);
    if (row.type == ptMEMBERSHIP) {
        // A desk payment left to the monthly debit counted the membership paid when it was made:
        // its debit's own flow lowers it.
        if (!IsBookingOfPaidAheadRow(data, row.id)) MoveMembershipPaidOfBooking(data, row.subsOrderNo, -paid);
        return;
    }
    if (const int instalment = InstalmentOfBooking(data, row.id); instalment > 0)
        UnbookInstalment(data, instalment, instalmentPaid.value_or(paid), false);
}


// The rows of a sale's order, locked in ID order (two desks crediting two parts of one sale lock
// them alike and never wait for each other crosswise).
std::vector<QVariantMap> lockSaleParts(TData& data, int orderNo) {
    std::vector<int> ids;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM BookedPayments WHERE Type = ? AND SubsOrderNo = ? ORDER BY ID"),
                          {ptPRODUCT, orderNo});
    while (q.next()) ids.push_back(q.value(0).toInt());
    std::vector<QVariantMap> rows;
    for (int id : ids)
        if (const auto row = LockBookedPayment(data, id)) rows.push_back(*row);
    return rows;
}

// The credit order of a sale: every line negated with its quantity as it was, the units the sale
// took from a counted product's stock given back.
int writeCreditOrder(TData& data, int orderNo, int paymentMethod, const QDate& day, int salesDay, int userNumber) {
    namespace o = tbl::Orders;
    namespace ol = tbl::OrdersList;
    const auto orders = selectRows(data, o::TABLE, QStringLiteral("OrderNo = ?"), {orderNo});
    if (orders.empty()) return 0;
    const QVariantMap& order = orders.front();
    NewOrder credit;
    credit.PersNo = valueOf(order, o::PersNo).toInt();
    credit.SaleDate = day;
    credit.UserID = userNumber > 0 ? userNumber : int(CurrentUser().Number);
    credit.POS = ws().Pos;
    credit.PaymentMethod = paymentMethod;
    credit.SalesDay = salesDay;
    credit.TakeAway = valueOf(order, o::TakeAway).toInt();
    credit.Booked = true;
    for (const QVariantMap& line : selectRows(data, ol::TABLE, QStringLiteral("OrderNo = ?"), {orderNo}, QStringLiteral("IDN"))) {
        OrderLineInput l;
        const QVariant product = valueOf(line, ol::ProductsNo);
        l.ProductsNo = product.isNull() ? -1 : product.toInt();
        l.ProductName = valueOf(line, ol::ProductName).toString();
        const double amount = valueOf(line, ol::Amount).toDouble();
        l.Amount = -amount;
        l.PriceInclVAT = -Money::fromVariant(valueOf(line, ol::PriceInclVAT));
        l.PriceExclVAT = -Money::fromVariant(valueOf(line, ol::PriceExclVAT));
        l.Price = -Money::fromVariant(valueOf(line, ol::Price));
        l.VATproc = valueOf(line, ol::VATproc).toDouble();
        l.Dish = valueOf(line, ol::Dish).toBool();
        l.KitchenGroup = valueOf(line, ol::KitchenGroup).toInt();
        // What the sale did to the stock is undone: the units its line records (the register
        // truncates a part unit, a tab or table rounds it), or on a line written before the lines
        // kept it, the whole units of its quantity as the register took them.
        const QVariant taken = valueOf(line, ol::StockUnits);
        l.StockUnits = -(taken.isNull() ? int(std::trunc(amount)) : taken.toInt());
        l.StockExact = true;
        credit.lines.push_back(l);
    }
    return WriteOrder(data, credit).OrderNo;
}

CorrectionResult refusal(int message) {
    CorrectionResult out;
    out.message = message;
    return out;
}

// A refusal inside the correction's transaction: nothing was written, and the guard commits so
// that a caller's transaction goes on as it was.
auto refuser(Transaction& tx) {
    return [&tx](int message) {
        tx.commit();
        return refusal(message);
    };
}

// A payment method the club has (its row not deleted): cash and the other fixed ones included.
bool methodExists(const TData& data, int method) {
    return method > 0 &&
           scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM PaymentMethods WHERE ID = ? AND COALESCE(deleted, ?) = ?"),
                  {method, false, false})
                   .toInt() > 0;
}

// Whether a credit may be paid out by that method: one the club has (its row not deleted) whose
// books follow a payment out: cash, the club card or a method of the club's own, never the next
// debit, the basket, points or tokens. One look at the method's row.
bool payoutMethodAllowed(const TData& data, int method) {
    if (method <= 0 || method == pmMONTHLY || method == pmBASKET) return false;
    const QVariant type = scalar(data.database(), QStringLiteral("SELECT Type FROM PaymentMethods WHERE ID = ? AND COALESCE(deleted, ?) = ?"),
                                 {method, false, false});
    if (!type.isValid()) return false;
    return method == pmCLUBCARD || (type.toInt() != kLoyaltyPayMethodType && type.toInt() != kTokenPayMethodType);
}

void logCorrection(const QString& what) {
    qCInfo(lcLedger).noquote() << what + QStringLiteral(" by user %1").arg(CurrentUser().Number);
}

}  // namespace

std::optional<BookedPaymentRow> ReadBookedPaymentRow(const TData& data, int bookedPaymentId) {
    const auto rows = selectRows(data, bp::TABLE, QStringLiteral("ID = ?"), {bookedPaymentId});
    if (rows.empty()) return std::nullopt;
    return rowOf(rows.front());
}

bool CanCredit(const BookedPaymentRow& row) {
    const bool kind = row.type == ptPRODUCT || row.type == ptINSCRIPTION || row.type == ptMEMBERSHIP || row.type == 4 ||
                      row.type == ptRESERVATION;
    return kind && closedAndLive(row);
}

bool CanUnbook(const BookedPaymentRow& row) {
    const bool kind = row.type == ptINSCRIPTION || row.type == cCARD || row.type == ptMEMBERSHIP || row.type == cMINCARD;
    // A direct debit's booking stays open until the debit is collected, or was paid ahead at the
    // desk and closed; either may be unbooked while its debit is still to be sent (the write checks
    // the debit; once collected only the bank's return undoes it).
    if (row.paymentMethod == pmMONTHLY && row.paymentStatus == psOPENED)
        return kind && !isCorrected(row) && row.amountInclVat > Money();
    return kind && closedAndLive(row);
}

bool CanWriteOff(const BookedPaymentRow& row) {
    return row.paymentStatus == psOPENED && !isCorrected(row) && row.paymentMethod != pmMONTHLY;
}

Money CreditAmountOf(const TData& data, int bookedPaymentId) {
    const auto row = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!row || !CanCredit(*row)) return Money();
    if (row->type != ptPRODUCT || row->subsOrderNo <= 0) return RoundToCents(row->amountPaid);
    Money total;
    for (const QVariantMap& r : selectRows(data, bp::TABLE, QStringLiteral("Type = ? AND SubsOrderNo = ?"), {ptPRODUCT, row->subsOrderNo}))
        if (const BookedPaymentRow part = rowOf(r); closedAndLive(part)) total = RoundToCents(total + part.amountPaid);
    return total;
}

CorrectionResult CreditBookedPayment(TData& data, int bookedPaymentId, const CreditRequest& request) {
    CorrectionResult out;
    Transaction tx(data.database());
    const auto refuse = refuser(tx);
    const int pm = request.paymentMethod;
    if (!payoutMethodAllowed(data, pm)) return refuse(kMsgCannotCredit);
    const auto first = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!first) return refuse(kMsgCannotCredit);
    // A sale is credited whole: every paid part of it, locked before any is looked at.
    const bool sale = first->type == ptPRODUCT && first->subsOrderNo > 0;
    std::vector<QVariantMap> locked;
    if (sale) {
        locked = lockSaleParts(data, first->subsOrderNo);
    } else if (const auto row = LockBookedPayment(data, bookedPaymentId)) {
        locked.push_back(*row);
    }
    std::optional<BookedPaymentRow> clicked;
    std::vector<QVariantMap> parts;
    std::vector<BookedPaymentRow> openRests;  // a sale's rest still due on the basket
    for (const QVariantMap& r : locked) {
        const BookedPaymentRow row = rowOf(r);
        if (row.id == bookedPaymentId) clicked = row;
        if (closedAndLive(row)) parts.push_back(r);
        else if (sale && row.paymentStatus == psOPENED && !isCorrected(row)) openRests.push_back(row);
    }
    if (!clicked) return refuse(kMsgCannotCredit);
    if (!CanCredit(*clicked)) return refuse(isCorrected(*clicked) ? kMsgCorrectedMeanwhile : kMsgCannotCredit);
    const int salesDay = holdSession(data, request.salesDay);
    if (salesDay <= 0) return refuse(kMsgCorrectionNeedsSession);

    const QDate day = request.date.isValid() ? request.date : QDate::currentDate();
    CorrectionRowStamp stamp = stampOf(salesDay, day, request.userNumber);
    stamp.paymentMethod = request.paymentMethod;
    out.salesDay = salesDay;
    if (sale) {
        out.orderNo = writeCreditOrder(data, first->subsOrderNo, request.paymentMethod, day, salesDay, request.userNumber);
        if (out.orderNo > 0) stamp.subsOrderNo = out.orderNo;
    }
    for (const QVariantMap& r : parts) {
        const BookedPaymentRow part = rowOf(r);
        const Money paid = RoundToCents(part.amountPaid);
        out.writtenIds.push_back(AppendCreditRow(data, r, stamp));
        out.correctedIds.push_back(part.id);
        if (request.paymentMethod == pmCash) out.registeredChange = RoundToCents(out.registeredChange - paid);
        const int persNo = valueOf(r, bp::PersNo).toInt();
        if (paysMemberClubCard(data, request.paymentMethod, persNo)) chargeClubCard(data, persNo, -paid);
        reopenPaidObject(data, part, paid);
    }
    // The goods came back: what was still due of them is no longer owed.
    for (const BookedPaymentRow& rest : openRests) {
        LogUnbookedPayment(data, rest.id, QString(), RoundToCents(rest.amountInclVat - rest.amountPaid));
        if (!CloseOpenBookedPayment(data, rest.id)) throw DbError(QStringLiteral("booked payment %1 was closed meanwhile").arg(rest.id));
        out.correctedIds.push_back(rest.id);
    }
    tx.commit();
    logCorrection(QStringLiteral("booked payment %1 credited (rows %2, credit order %3) in cash session %4 by method %5")
                      .arg(bookedPaymentId)
                      .arg(out.writtenIds.size())
                      .arg(out.orderNo)
                      .arg(salesDay)
                      .arg(request.paymentMethod));
    return out;
}

CorrectionResult UnbookBookedPayment(TData& data, int bookedPaymentId, const QString& comment) {
    if (!MayCorrectPayments(CurrentUser().AccessLevel)) return refusal(kMsgCorrectionNotAllowed);
    CorrectionResult out;
    Transaction tx(data.database());
    const auto refuse = refuser(tx);
    const auto locked = LockBookedPayment(data, bookedPaymentId);
    if (!locked) return refuse(kMsgCannotUnbook);
    const BookedPaymentRow row = rowOf(*locked);
    if (!CanUnbook(row)) {
        if (isCorrected(row)) return refuse(kMsgCorrectedMeanwhile);
        return refuse(row.paymentMethod == pmMONTHLY ? kMsgUnbookedByBank : kMsgCannotUnbook);
    }
    const int salesDay = holdSession(data, 0);
    if (salesDay <= 0) return refuse(kMsgCorrectionNeedsSession);

    const Money paid = RoundToCents(row.amountPaid);
    const int persNo = valueOf(*locked, bp::PersNo).toInt();
    // A debit not collected yet leaves its batch (refused once its bank file was written or it was
    // settled: the bank collects it then), and its booking is owed no more: its instalment owes
    // the amount again.
    const bool debit = row.paymentMethod == pmMONTHLY;
    if (debit) {
        const bool open = row.paymentStatus == psOPENED;
        if (const int message =
                requireHook(ledgerHooks(data).removeDebitsOfUnbookedPayment, "removeDebitsOfUnbookedPayment")(data, row.id, !open))
            return refuse(message);
        if (open && !CloseOpenBookedPayment(data, row.id)) throw DbError(QStringLiteral("booked payment %1 was closed meanwhile").arg(row.id));
    }
    LogUnbookedPayment(data, bookedPaymentId, comment);
    // The reversal, paid back by the method the payment came in by.
    out.writtenIds.push_back(AppendCreditRow(data, *locked, stampOf(salesDay, QDate::currentDate(), 0)));
    out.correctedIds.push_back(row.id);
    out.salesDay = salesDay;
    if (row.paymentMethod == pmCash) out.registeredChange = -paid;
    if (paysMemberClubCard(data, row.paymentMethod, persNo)) chargeClubCard(data, persNo, -paid);
    switch (row.type) {
    case cCARD:
        // The credit bought leaves the card.
        if (persNo > 0) chargeClubCard(data, persNo, paid);
        break;
    case cMINCARD:
        if (persNo > 0) ChangeMinuteCredit(data, persNo, 0, GetCaption(kCaptionPaymentUnbooked), -paid);
        break;
    default:
        reopenPaidObject(data, row, paid,
                         debit && row.paymentStatus == psOPENED ? std::optional<Money>(RoundToCents(row.amountInclVat)) : std::nullopt);
        break;
    }
    if (const int invoice = valueOf(*locked, bp::Invoice).toInt(); invoice > 0) AddInvoicePayment(data, invoice, -paid);
    tx.commit();
    logCorrection(QStringLiteral("booked payment %1 (type %2, %3) unbooked by reversal %4 in cash session %5")
                      .arg(row.id)
                      .arg(row.type)
                      .arg(paid.toString())
                      .arg(out.writtenIds.front())
                      .arg(salesDay));
    return out;
}

CorrectionResult WriteOffBookedPayment(TData& data, int bookedPaymentId, const QString& comment) {
    if (!MayCorrectPayments(CurrentUser().AccessLevel)) return refusal(kMsgCorrectionNotAllowed);
    CorrectionResult out;
    Transaction tx(data.database());
    const auto refuse = refuser(tx);
    const auto locked = LockBookedPayment(data, bookedPaymentId);
    if (!locked) return refuse(kMsgCannotWriteOff);
    const BookedPaymentRow row = rowOf(*locked);
    if (!CanWriteOff(row)) return refuse(row.paymentStatus == psCLOSED ? kMsgCorrectedMeanwhile : kMsgCannotWriteOff);
    const Money rest = RoundToCents(row.amountInclVat - row.amountPaid);
    LogUnbookedPayment(data, bookedPaymentId, comment, rest);
    if (!CloseOpenBookedPayment(data, bookedPaymentId)) return refuse(kMsgCorrectedMeanwhile);  // unreachable under the lock
    out.correctedIds.push_back(row.id);
    tx.commit();
    logCorrection(QStringLiteral("booked payment %1 written off (%2 left unpaid)").arg(row.id).arg(rest.toString()));
    return out;
}

std::vector<ChangeableSale> ChangeableSalesOfDay(const TData& data, int salesDay) {
    std::vector<ChangeableSale> out;
    if (salesDay <= 0) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT b.ID, b.SubsOrderNo, b.PersNo, b.AmountPaid, b.PaymentMethod, m.LastName "
                                         "FROM BookedPayments b LEFT JOIN Members m ON m.Number = b.PersNo AND b.PersNo > 0 "
                                         "WHERE b.Salesday = ? AND b.Type = ? AND b.PaymentStatus = ? "
                                         "AND COALESCE(b.CNNo, 0) = 0 AND COALESCE(b.CNfrom, 0) = 0 "
                                         "AND COALESCE(b.PaymentMethod, 0) NOT IN (?, ?) ORDER BY b.ID"),
                          {salesDay, ptPRODUCT, psCLOSED, pmCLUBCARD, pmMONTHLY});
    while (q.next()) {
        ChangeableSale s;
        s.bookedPaymentId = q.value(0).toInt();
        s.orderNo = q.value(1).toInt();
        s.persNo = q.value(2).toInt();
        s.amountInclVat = Money::fromVariant(q.value(3));
        s.paymentMethod = q.value(4).toInt();
        s.client = q.value(5).toString();
        out.push_back(s);
    }
    for (ChangeableSale& s : out) s.paymentMethodName = GetPayMethodName(data, s.paymentMethod);
    return out;
}

std::vector<SaleLineShown> LinesOfOrder(const TData& data, int orderNo) {
    namespace ol = tbl::OrdersList;
    std::vector<SaleLineShown> out;
    for (const QVariantMap& line : selectRows(data, ol::TABLE, QStringLiteral("OrderNo = ?"), {orderNo}, QStringLiteral("IDN")))
        out.push_back({valueOf(line, ol::ProductName).toString(), valueOf(line, ol::Amount).toDouble(),
                       Money::fromVariant(valueOf(line, ol::PriceInclVAT))});
    return out;
}

CorrectionResult ChangeSalePaymentMethod(TData& data, int bookedPaymentId, int newMethod, int expectedMethod, const QDate& day) {
    if (!MayCorrectPayments(CurrentUser().AccessLevel)) return refusal(kMsgCorrectionNotAllowed);
    const auto ownBooks = [&](int method) {
        return method <= 0 || method == pmCLUBCARD || method == pmMONTHLY || PaymentMethodKeepsOwnBooks(data, method);
    };
    if (!methodExists(data, newMethod)) return refusal(kMsgMethodNotChangeable);
    CorrectionResult out;
    Transaction tx(data.database());
    const auto refuse = refuser(tx);
    const auto locked = LockBookedPayment(data, bookedPaymentId);
    if (!locked) return refuse(kMsgCorrectedMeanwhile);
    const BookedPaymentRow row = rowOf(*locked);
    if (isCorrected(row) || (expectedMethod > 0 && row.paymentMethod != expectedMethod)) return refuse(kMsgCorrectedMeanwhile);
    if (row.type != ptPRODUCT || row.paymentStatus != psCLOSED) return refuse(kMsgMethodNotChangeable);
    if (row.paymentMethod == newMethod) return refuse(kMsgSameMethod);
    if (ownBooks(row.paymentMethod) || ownBooks(newMethod)) return refuse(kMsgMethodNotChangeable);
    const int salesDay = holdSession(data, 0);
    if (salesDay <= 0) return refuse(kMsgCorrectionNeedsSession);

    // The part stays as booked: its method is undone and its amount booked again on the new one.
    CorrectionRowStamp stamp = stampOf(salesDay, day, 0);
    out.writtenIds.push_back(AppendCreditRow(data, *locked, stamp));
    stamp.paymentMethod = newMethod;
    out.writtenIds.push_back(AppendRebookedRow(data, *locked, stamp));
    out.correctedIds.push_back(row.id);
    out.salesDay = salesDay;
    const Money paid = RoundToCents(row.amountPaid);
    if (row.paymentMethod == pmCash) out.registeredChange = RoundToCents(out.registeredChange - paid);
    if (newMethod == pmCash) out.registeredChange = RoundToCents(out.registeredChange + paid);
    if (row.subsOrderNo > 0) SetOrderPaymentMethod(data, row.subsOrderNo, newMethod);
    tx.commit();
    logCorrection(QStringLiteral("sale %1: payment %2 of %3 moved from method %4 to %5 (rows %6, %7) in cash session %8")
                      .arg(row.subsOrderNo)
                      .arg(row.id)
                      .arg(paid.toString())
                      .arg(row.paymentMethod)
                      .arg(newMethod)
                      .arg(out.writtenIds[0])
                      .arg(out.writtenIds[1])
                      .arg(salesDay));
    return out;
}

}  // namespace vd
