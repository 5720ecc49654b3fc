#pragma once
// The basket lines a payment takes, as the ledger's booking of a payment hands them on: what each
// line is and owes, the paying side, and what their booking came to. The basket itself (its
// collectors and the booking of its lines) is the point of sale's (pos/basket.h).
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vd {

struct BasketLine {
    int id = 0;
    int persNo = 0;
    int origin = 0;
    int type = 0;          // the booked-payment type the line is paid as
    int monthlyId = 0;     // the source row (per origin)
    int subsOrderNo = 0;
    int periodVisit = 0;   // reservations: the resource
    QString name;
    QDate date;
    int invoice = 0;
    int bkNr = 0;
    Money amountInclVat;   // still to pay
    Money amountExclVat;
    Money amountVat;
    bool taken = false;
};

// The paying side of a basket booking.
struct BasketPaying {
    int paymentMethod = 0;
    QDate date;
    Money received;         // what the payment gives the basket lines
    bool fromOverview = false;
    int memberNo = 0;       // the paying member (club-card debt)
    int salesDay = 0;
    int transactionNo = 0;
    int userId = 0;
    int pos = 0;
};
struct BasketBooking {
    bool paidAtAnotherDesk = false;  // a line was settled meanwhile: nothing may be kept
    Money paid;                      // what the lines took of `received`
    std::vector<int> bookedPaymentIds;
};

}  // namespace vd
