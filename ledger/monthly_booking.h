#pragma once
// Booking an instalment into a direct-debit batch: the open part of one monthly instalment
// becomes an open booked payment of the batch, and the instalment counts as paid, what is owed
// living on in that booking.
#include <QtGlobal>

namespace vd {

class TData;

// Books the open part of the instalment (MonthlyPayments.ID) as a booked payment of batch
// `batchId` paid by `paymentMethod`: its share without VAT in the instalment's own proportion,
// rounded to cents, the VAT the rest (no VAT when the instalment has no amount). The instalment
// gets the booking in BPID and its open part added to AmountPaid. One transaction; the ID of the
// new booked payment. 0, writing nothing, when the instalment is gone, was moved to a booking
// already or has nothing open (another desk may have just booked it).
int BookMonthlyPayment(TData& data, int instalmentId, int paymentMethod, int batchId);

}  // namespace vd
