#pragma once
// The bookings with a price in a date range (or of today), filtered by their payment state, as
// the list of bookings to pay shows them, and what its pay key does with one of them. The
// payment itself is the payment screen's (the point of sale's PayReservationLineDialog).
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// The payment-state box's items.
enum class ReservPayState {
    All = 0,     // every line with a price but those booked on an inscription (Status 1 and 4)
    ToPay = 1,   // reserved, came, replaced, or cancelled with its fee to pay
    Paid = 2,    // paid, or cancelled with its fee paid
};

// Client types a one-client list is kept to by number.
inline constexpr int kPayClientMember = 0;
inline constexpr int kPayClientCompany = 3;
inline constexpr int kPayClientProspect = 4;

struct ReservPayFilter {
    bool racketOnly = false;  // only resources of a racket group
    bool oneClient = false;   // only one client's lines
    int clientType = 0;       // with oneClient: the client type (0 member, 3 company, 4 prospect, ...)
    int clientNumber = 0;     // with oneClient and type 0, 3 or 4: his number
    bool todayOnly = true;
    QDate today;
    QDate from, until;        // without todayOnly: both days included
    ReservPayState state = ReservPayState::ToPay;
};

struct ReservPayRow {
    int id = 0;
    int cliType = 0;
    int cliNum = 0;
    QString cliName;
    QString phoneNo;
    QDate resDate;
    QTime startTime;
    QString resName;
    int qtyBooked = 0;
    int qtyCalc = 0;   // the places of a member, day visitor or prospect line; 1 for any other
    Money price;       // unit price
    Money priceTot;    // QtyBooked x Price for every line
    int status = 0;
    int topayAfterCancel = 0;
    QString statusStr;
};

// The lines with a price above 0 that the filter keeps, by day, start and client name.
std::vector<ReservPayRow> ReadReservationsToPay(const TData& data, const ReservPayFilter& filter);

// What the pay key does with a line, read again from the table: a paid line, a cancelled line
// whose fee is not to pay and a line that is gone are not paid; a day visitor's goes to the
// payment screen even when nothing is due.
struct ReservPayStep {
    bool pay = false;
    bool force = false;
};
ReservPayStep ReservPayStepFor(const TData& data, int lineId);

}  // namespace vd
