#include "billing/billing_install.h"

#include "billing/balances.h"
#include "billing/bank_batches.h"
#include "billing/bookkeeping_numbers.h"
#include "billing/debit_settlement.h"
#include "billing/debit_unbooking.h"
#include "billing/direct_debit_hold.h"
#include "billing/document_lines.h"
#include "billing/payment_invoice.h"
#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"
#include "ledger/sales_documents.h"
#include "memberships/inscription_fields.h"
#include "memberships/memberships_hooks.h"
#include "reservations/reservation_tickets.h"
#include "resources/resource_lookups.h"

namespace vd {

void installBillingHooks(HookRegistry& hooks) {
    hooks.get<LedgerHooks>().closeBankExportOfPayment = [](TData& data, int bookedPaymentId, const QDate& today) {
        return CloseBankExportOfPayment(data, bookedPaymentId, today);
    };
    hooks.get<LedgerHooks>().settleDebitOfDeskPayment = SettleDebitOfDeskPayment;
    hooks.get<LedgerHooks>().removeDebitsOfUnbookedPayment = RemoveDebitsOfUnbookedPayment;
    hooks.get<PosHooks>().makeInvoice = MakeInvoiceOfPayment;
    // The resource editor's and wizard's list of the numbers reservation sales are booked to.
    hooks.get<ResourceLookupHooks>().bookkeepingNumbers = [](const TData& data, int prodType) {
        std::vector<LookupEntry> out;
        for (const BookkeepingNumber& n : ListBookkeepingNumbers(data))
            if (n.prodType == prodType) out.push_back({n.id, QString::number(n.id) + QLatin1Char(';') + n.description});
        return out;
    };
    MembershipsHooks& memberships = hooks.get<MembershipsHooks>();
    memberships.holdInscriptionDebits = [](TData& data, int id) { return HoldInscriptionDebits(data, id); };
    memberships.releaseInscriptionDebits = [](TData& data, int id) { return ReleaseInscriptionDebits(data, id); };
    // A renewed contract inscription is invoiced at once: a member's invoice of its payment rows
    // on no document yet, saved and queued for the member, inside the renewal's transaction.
    memberships.invoiceRenewedInscription = [](TData& data, int member, int inscriptionId, const QDate& today) {
        ClientDocumentRequest rq;
        rq.docType = 2;
        rq.isNew = true;
        rq.sourceKind = kSourceInscriptionPayments;
        rq.status = 1;
        rq.memberNumber = member;
        DocumentSession session = CreateForClient(data, rq, today);
        AddMonthlyPaymentLines(data, session, inscriptionId);
        SaveDocument(data, session);
        QueueCurrentDocument(data, session.documentId, 0);
        return session.documentId;
    };
    // The booking ticket's dues band: the inscriptions' dues as his inscriptions list sums them.
    hooks.get<ReservationTicketHooks>().inscriptionsDue = [](const TData& data, int member, const QDate& today) {
        return GetInscriptionsAmountDue(data, member, InscriptionViewState{}, today);
    };
}

}  // namespace vd
