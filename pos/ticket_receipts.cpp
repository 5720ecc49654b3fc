/*
 * Turns a payment into a printed receipt: a plan picks the kind and the number of copies, a
 * builder makes the layout from the stored rows, and a sink prints it. PrintPaymentReceipt runs
 * these steps in that order. An empty layout stands for "nothing to print" on the whole path, so
 * the builders need no separate error result. The counts returned are of tickets the sink took, so
 * 0 can mean an empty plan, an empty layout or a printer that refused. The payment has to be
 * booked first, since the builders look it up by its numbers.
 */
#include "pos/ticket_receipts.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/ticket_printer.h"
#include "pos/greek_receipts.h"
#include "pos/pos_log.h"
#include "core/letters/ticket_escpos.h"

#include <QSqlQuery>

namespace vd {

// The sink keeps a reference to the printer, so the printer must outlive it; `columns` is copied.
// A refused job is logged here and returned as false, which keeps it out of the callers' counts.
TicketSink EscPosTicketSink(TicketPrinter& printer, int columns) {
    return [&printer, columns](const TicketLayout& t) {
        if (printer.printJob(encodeEscPos(t, columns))) return true;
        qCWarning(lcPos) << "the ticket printer did not take the ticket:" << printer.lastError();
        return false;
    };
}

// The first matching test wins, so their order is the rule. A credit beats everything; country 15
// is tested before the copy count, so it plans one receipt even with numPrintTickets 0. With 3
// copies set, a basket still gets 1 and a plain sale gets 3.
ReceiptPlan PlanReceipt(const PaymentScreen& s, int countryCode, int numPrintTickets) {
    if (s.CreditMode) return {};
    if (countryCode == 15) return {ReceiptKind::Greek, 1};
    if (numPrintTickets <= 0) return {};
    // Only the first pay line counts, and blanks count as no amount. A card top-up without an
    // amount falls through to the tab, table, company and sale tests below.
    const bool amountGiven = !s.PayLineAmounts.isEmpty() && !s.PayLineAmounts.first().trimmed().isEmpty();
    if (s.BasketMode) return {ReceiptKind::Basket, 1};
    if ((s.Kind == pkInscription || s.Kind == pkMembership) && !s.Company)
        return {s.Kind == pkMembership ? ReceiptKind::Membership : ReceiptKind::Inscription, 1};
    if (s.Kind == pkKeyLinkInscriptions) return {ReceiptKind::DayVisit, 1};
    if (s.Kind == pkReservation) return {ReceiptKind::Reservation, 1};
    if (s.Kind == pkClubCardCredit && amountGiven) return {ReceiptKind::ClubCard, 1};
    if (s.Kind == pkMinuteCard && amountGiven) return {ReceiptKind::MinutesCard, 1};
    // Tab and table come before the company test, so a company's tab or table payment still gets
    // its plan. A tab payment that also has a table name is a tab.
    if (s.TabPayment) return {ReceiptKind::Tab, 1};
    if (!s.TableName.isEmpty()) return {ReceiptKind::Table, 1};
    // A company's sale prints no receipt.
    if (s.Company) return {};
    return {ReceiptKind::Sale, numPrintTickets};
}

int PrintSaleTicket(const TData& data, int orderNo, const TicketPayState& pay, const TicketContext& ctx,
                    const TicketSink& sink, int copies) {
    // The layout is built once and sent again for each copy. A refused copy does not stop the
    // next: with 3 copies and the second refused, the result is 2.
    const TicketLayout t = BuildSaleTicket(data, orderNo, pay, ctx);
    // A ticket that cannot be made prints nothing.
    if (t.isEmpty() || !sink) return 0;
    int printed = 0;
    for (int i = 0; i < copies; ++i)
        if (sink(t)) ++printed;
    return printed;
}

TicketLayout BuildGreekReceipt(const TData& data, const PaymentScreen& s, const ReceiptSources& src) {
    GreekReceiptContext ctx;
    ctx.memberNo = src.currentMember;
    // The screen's kind alone decides here, since the plan says no more than Greek. Kinds without
    // a case of their own are treated as product sales.
    switch (s.Kind) {
    case pkReservation:
        return BuildGreekReservationReceipt(data, s.ResID, FormatMoney(s.OrigAmount), s.BookingLineID, ctx);
    case pkInscription:
    case pkMembership:
        return BuildGreekInscriptionReceipt(data, s.Kind == pkMembership, src.inscriptionId, src.membershipId,
                                            FormatMoney(s.PaidTotal), src.bookedPaymentId, ctx);
    case pkClubCardCredit:
    case pkMinuteCard:
        if (s.PayLineAmounts.isEmpty()) return {};
        return BuildGreekClubReceipt(data, s.PayLineAmounts.first(), s.Kind == pkClubCardCredit, src.bookedPaymentId, ctx);
    default:
        break;
    }
    if (!s.OrderWritten || s.OrderNo <= 0) return {};
    // A sale names its client only when the screen knows one.
    if (!s.ClientKnown) ctx.memberNo = 0;
    return BuildGreekProductReceipt(data, s.OrderNo, ctx);
}

int PrintPaymentReceipt(const TData& data, PaymentScreen& s, const ReceiptSources& src, int countryCode,
                        int numPrintTickets, const TicketSink& sink) {
    const ReceiptPlan plan = PlanReceipt(s, countryCode, numPrintTickets);
    const TicketPayState pay = TicketPayStateOf(s);
    const TicketContext ctx = [&] {
        TicketContext c = StandardTicketContext(src.currentMember, src.registerUserName);
        c.tableText = s.TableName;
        return c;
    }();
    // Most kinds only fill `t` and share the single print at the end. The sale returns from its
    // own case because it alone can have several copies.
    TicketLayout t;
    switch (plan.kind) {
    case ReceiptKind::None:
        return 0;
    case ReceiptKind::Tab:
        // Printed by the tab screens' tickets.
        qCInfo(lcPos) << "receipt not printed here:" << int(plan.kind);
        return 0;
    case ReceiptKind::Greek:
        t = BuildGreekReceipt(data, s, src);
        break;
    case ReceiptKind::Table: {
        TableBillInput in;
        in.tableName = s.TableName;
        in.bookedPaymentId = src.bookedPaymentId;
        in.selection = src.tableSelection;
        in.selected = src.tableSelected;
        t = BuildTableCheck(data, src.tableLines.empty() ? ReadTableLines(data, src.tableId) : src.tableLines, in, pay, ctx);
        break;
    }
    case ReceiptKind::Basket:
        t = BuildBasketTicket(data, src.basketLines, src.bookedPaymentId, src.basketClientName, src.tablesScreenOpen, pay, ctx);
        break;
    case ReceiptKind::Inscription:
    case ReceiptKind::Membership: {
        InscriptionReceiptInput in;
        in.membership = plan.kind == ReceiptKind::Membership;
        in.inscriptionId = src.inscriptionId;
        in.membershipId = src.membershipId;
        // The screen's paid lines hold what each method paid of the amount due: the change given
        // back is not in them.
        in.amountText = FormatMoney(s.PaidTotal);
        in.paidParts = MonthlyPaidParts(data, src.monthlyPaymentIds);
        in.bookedPaymentId = src.bookedPaymentId;
        t = BuildInscriptionReceipt(data, in, pay, ctx);
        break;
    }
    case ReceiptKind::DayVisit:
        t = BuildDayVisitTicket(data, OpenKeyLinkQueries(data, src.keyLinkId), pay, ctx);
        break;
    case ReceiptKind::Reservation:
        t = BuildClientReservationTicket(data, s.ResID, FormatMoney(s.OrigAmount), s.BookingLineID, src.bookedPaymentId, pay,
                                         ctx);
        break;
    case ReceiptKind::ClubCard:
    case ReceiptKind::MinutesCard:
        // Taking the first pay line is valid here because PlanReceipt chooses the card kinds only
        // when that line holds an amount.
        t = BuildClubCardTicket(data, src.currentMember, s.PayLineAmounts.first(), plan.kind == ReceiptKind::ClubCard,
                                src.bookedPaymentId, pay, ctx);
        break;
    case ReceiptKind::Sale:
        if (!s.OrderWritten || s.OrderNo <= 0) {
            qCInfo(lcPos) << "no booked order: no sale receipt";
            return 0;
        }
        return PrintSaleTicket(data, s.OrderNo, pay, ctx, sink, plan.copies);
    }
    // Calling an empty std::function throws, so a missing sink is tested together with the empty
    // layout.
    if (t.isEmpty() || !sink) return 0;
    return sink(t) ? 1 : 0;
}

int InscriptionOfMonthlyPayment(const TData& data, int monthlyPaymentId) {
    if (monthlyPaymentId <= 0) return 0;
    return scalar(data.database(), QStringLiteral("SELECT OrderNoSubscrID FROM MonthlyPayments WHERE ID = ? AND Type = 1"),
                  {monthlyPaymentId})
        .toInt();
}

int KeyLinkOfRow(const TData& data, int trLinkRowId) {
    if (trLinkRowId <= 0) return 0;
    // Only one step is followed. Row 12 with LinkedTo 5 gives 5, whatever row 5 is linked to
    // itself; with LinkedTo 0 or NULL it gives 12.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT LinkedTo FROM TrLink WHERE IDLink = ?"), {trLinkRowId});
    if (!q.next()) return 0;
    // A key of its own is the link its visits are filed under.
    const int linked = q.value(0).toInt();
    return linked > 0 ? linked : trLinkRowId;
}

}  // namespace vd
