/*
 * Answers money questions about one inscription, membership or member by querying the booked
 * payments, payment rows and invoice lines, and reads without writing. Paid and open amounts go
 * through objectSum, which fixes the paid object and the payment state, so the two differ just in
 * expression, status and the ShowDues gate. Prices and company invoices have queries of their own
 * behind the same gate. The amount due over a client's inscriptions is instead added up in C++,
 * from the texts the inscription field code produces for display.
 */
#include "billing/balances.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/member_fields.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscription_rules.h"
#include "memberships/inscriptions.h"
#include "ledger/client_numbers.h"
#include "ledger/sales_documents.h"

namespace vd {

namespace {

namespace bp = tbl::BookedPayments;

// Sum over the booked payments of one paid object in one state.
Money objectSum(const TData& data, const char* expression, int type, int id, int status) {
    // The expression goes into the SQL text as it stands, unquoted, so pass only constant column
    // expressions written for BookedPayments; type, id and status are bound as parameters.
    const Dialect& d = data.dialect();
    return RoundToCents(Money::fromVariant(
        scalar(data.database(),
               QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                   .arg(QLatin1String(expression), d.ident(bp::TABLE), d.ident(bp::Type), d.ident(bp::SubsOrderNo),
                        d.ident(bp::PaymentStatus)),
               {type, id, status})));
}

Money paidOn(const TData& data, int type, int id) {
    return objectSum(data, "COALESCE(AmountPaid, 0)", type, id, psCLOSED);
}

// The gate comes before the query, so with ShowDues off the result is zero without touching the
// database. A partly paid row counts for its rest: 50.00 with 20.00 paid adds 30.00.
Money openOn(const TData& data, int type, int id) {
    if (!ws().ShowDues) return Money();
    return objectSum(data, "AmountInclVat - COALESCE(AmountPaid, 0)", type, id, psOPENED);
}

}  // namespace

Money GetInscriptionPaidAmount(const TData& data, int inscriptionId) { return paidOn(data, ptINSCRIPTION, inscriptionId); }
Money GetMembershipPaidAmount(const TData& data, int membershipId) { return paidOn(data, ptMEMBERSHIP, membershipId); }
Money GetInscriptionOpenAmount(const TData& data, int inscriptionId) { return openOn(data, ptINSCRIPTION, inscriptionId); }
Money GetMembershipOpenAmount(const TData& data, int membershipId) { return openOn(data, ptMEMBERSHIP, membershipId); }

Money GetInscriptionTotalPrice(const TData& data, int inscriptionId) {
    if (!ws().ShowDues) return Money();
    const Dialect& d = data.dialect();
    if (ClubCountryCode(data) == 13) {
        namespace in = tbl::Inscriptions;
        // One stored column of one row, so nothing is summed or rounded here, unlike the sum
        // below.
        return Money::fromVariant(scalar(data.database(),
                                         QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                             .arg(d.ident(in::AmountInclVat2), d.ident(in::TABLE), d.ident(in::ID)),
                                         {inscriptionId}));
    }
    namespace mp = tbl::MonthlyPayments;
    return RoundToCents(Money::fromVariant(
        scalar(data.database(),
               QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                   .arg(d.ident(mp::AmountInclVAT), d.ident(mp::TABLE), d.ident(mp::Type), d.ident(mp::OrderNoSubscrID)),
               {ptINSCRIPTION, inscriptionId})));
}

Money GetCompanyInvoicedOpenAmount(const TData& data, int inscriptionId, int companyClientNumber) {
    if (!ws().ShowDues) return Money();
    namespace il = tbl::InvoiceList;
    namespace iv = tbl::Invoices;
    const Dialect& d = data.dialect();
    // The first arg call fills %1 to %9 with its nine names, and the second then fills %10 and
    // %11. Adding a name to the first call would shift the numbering, so renumber the placeholders
    // with it. The line condition is needed because ProdNo is compared with an inscription id.
    return RoundToCents(Money::fromVariant(scalar(
        data.database(),
        QStringLiteral("SELECT SUM(%2.%1) FROM %2 JOIN %3 ON %3.%4 = %2.%5 "
                       "WHERE %3.%6 = ? AND %3.%7 = ? AND %3.%8 = ? AND %3.%9 = ? AND %10 AND %2.%11 = ?")
            .arg(d.ident(il::PriceInclVatTot), d.ident(il::TABLE), d.ident(iv::TABLE), d.ident(iv::ID), d.ident(il::InvoiceNo),
                 d.ident(iv::InvType), d.ident(iv::CliType), d.ident(iv::ClientID), d.ident(iv::Status))
            .arg(InscriptionLineCondition(d.ident(il::TABLE)), d.ident(il::ProdNo)),
        {2, ctCOMPANY, CompanyOfClient(companyClientNumber), psOPENED, inscriptionId})));
}

Money GetInscriptionsAmountDue(const TData& data, int clientNumber, const InscriptionViewState& view, const QDate& today) {
    // Works on a copy, so the caller's view keeps its own summingDues while both the row selection
    // and the visibility test below see it switched on.
    InscriptionViewState summing = view;
    summing.summingDues = true;
    InscriptionFieldContext context = currentFieldContext(data);
    context.showDues = true;
    Money total;
    for (const InscriptionRecord& r : shownInscriptions(readClientInscriptions(data, clientNumber), summing, today)) {
        InscriptionFieldContext c = context;
        // Visibility is decided for each row from its validity on `today`. A row whose amounts are
        // hidden is skipped before its amounts are loaded, which saves that work.
        c.amountsShown = inscriptionAmountsShown(summing, isInscriptionValidOn(r, today));
        if (!c.amountsShown) continue;
        const InscriptionShownFields f = inscriptionShownFields(r, loadInscriptionAmounts(data, r), c);
        bool ok = false;
        // The amount is parsed back from the shown text, so the total follows what the grid
        // displays. A text that does not parse as money, such as an empty one, adds nothing.
        const Money due = Money::fromString(f.AmountDue.trimmed(), &ok);
        if (ok) total += due;
    }
    return total;
}

}  // namespace vd
