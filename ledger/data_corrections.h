#pragma once
// Repairs of the money stored by older versions of the program, each run once per installation
// at a login: inscriptions and memberships that are paid but not marked so, memberships paid by
// direct debit whose paid amount was never raised, and the VAT split of the booked payments of
// inscriptions and memberships.
//
// Each runs inside the transaction the caller has open on data.database() (alone, it opens its
// own), returns the number of rows it changed and throws DbError on a failure, which leaves every
// row as it was once the caller rolls back. `step(done, total)` moves a gauge now and then (every
// few thousand rows, not per row) and `counted(changed)` shows the rows changed so far; either
// may be empty. Reads are set-based; the rows that change are written many a statement.
#include <functional>

namespace vd {

class TData;

using CorrectionStep = std::function<void(int done, int total)>;
using CorrectionCounted = std::function<void(int changed)>;

// An inscription whose total (PriceInclVat + AmountInclVat1 + AdvancedPayment +
// AdvancedPayment1 + StopPayment + Month1, to cents) exceeds what its closed booked payments
// paid by less than 0.50 (a negative gap included) and whose PaymentStatus is not 1 is marked
// paid (1).
int CorrectPaidInscriptions(TData& data, const CorrectionStep& step, const CorrectionCounted& counted);

// The same for memberships, their total being AmountInclVat2 (to cents).
int CorrectPaidMemberships(TData& data, const CorrectionStep& step, const CorrectionCounted& counted);

// A membership with a booked payment of it (Type 3) that is closed, was paid by direct debit
// (PaymentMethod 3) and paid in full (AmountPaid = AmountInclVat) takes its total
// (AmountInclVat2) as its paid amount.
int CorrectDirectDebitMemberships(TData& data, const CorrectionStep& step, const CorrectionCounted& counted);

// The booked payments of inscriptions (Type 1, an instalment: PeriodVisit above 0) and of
// memberships (Type 3) that carry a split (AmountExclvat not 0) split anew: the row's own
// AmountInclVat at its object's VAT. A membership's payment at the membership's VATPercent; an
// inscription's as an instalment of it is split, in proportion to its price part (PriceInclVat -
// Month1, at VATPercent) and its second part (AmountInclVat1, at VAT1). A row whose object is
// gone, and every other type, stays as it is.
int CorrectBookedPaymentVat(TData& data, const CorrectionStep& step, const CorrectionCounted& counted);

}  // namespace vd
