#pragma once
// Booking an instalment into a direct-debit batch: the open part of one monthly instalment
// becomes an open booked payment of the batch, and the instalment counts as paid, what is owed
// living on in that booking.
#include "core/base/money.h"

#include <QString>
#include <QVariant>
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

// An instalment as a batch read it, inside the transaction that holds it (its selection locked
// the rows on PostgreSQL; SQLite's write lock is the transaction's): the columns its booking
// needs.
struct InstalmentToBook {
    int id = 0;
    int clientId = 0;
    int type = 0;
    int orderNoSubscrId = 0;
    int bookingId = 0;  // BPID: the booking it was moved to already, 0 for none
    QString name;
    QVariant actDate, bkNr, periodVisit, invoice, clubTs, province;
    Money amountInclVat, amountPaid, amountExclVat;
};

// BookMonthlyPayment for a batch, from the row as read: the booked payment written as that
// books it, and the instalment claimed for the batch by the one statement that also records
// the booking (marked booked, BPID, its open part added to AmountPaid, only while it is not
// booked and on no booking; rows affected checked). Two statements, nothing read again. 0,
// writing nothing, when the row as read was on a booking already or has nothing open, or when
// the claim is lost.
int BookInstalmentIntoBatch(TData& data, const InstalmentToBook& instalment, int paymentMethod, int batchId);

}  // namespace vd
