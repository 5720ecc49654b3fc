#pragma once
// The narrower sums beside what a client owes: what is paid and still open on one inscription or
// membership, the price of an inscription, what a company's open invoices still charge for an
// inscription, and the amounts due over a member's inscriptions. Each is computed by the
// database; nothing is written. The routines marked "gated" answer 0 while the workstation
// setting ShowDues is off.
#include "core/base/money.h"

#include <QDate>

namespace vd {

class TData;
struct InscriptionViewState;

// Closed booked payments of the inscription (Type 1) or membership (Type 3): what was paid on
// it, to cents.
Money GetInscriptionPaidAmount(const TData& data, int inscriptionId);
Money GetMembershipPaidAmount(const TData& data, int membershipId);
// Open booked payments of the inscription or membership: what is booked and not paid yet, to
// cents. Gated.
Money GetInscriptionOpenAmount(const TData& data, int inscriptionId);
Money GetMembershipOpenAmount(const TData& data, int membershipId);
// The price of the inscription: in a Swiss club (country code 13) the inscription's own
// AmountInclVat2 as stored, elsewhere the sum of its payment rows to cents. Gated.
Money GetInscriptionTotalPrice(const TData& data, int inscriptionId);
// What the open sales invoices of the company (its client number, 1000000 + Number) still charge
// for the inscription: the inscription lines on them, to cents. Gated.
Money GetCompanyInvoicedOpenAmount(const TData& data, int inscriptionId, int companyClientNumber);
// The amounts due of the client's inscriptions as the inscriptions grid computes them, added
// over every row the grid shows under `view`; counted as if ShowDues were on, whatever this
// workstation shows.
Money GetInscriptionsAmountDue(const TData& data, int clientNumber, const InscriptionViewState& view,
                               const QDate& today = QDate::currentDate());

}  // namespace vd
