#pragma once
// The basket: everything a client still owes the club (instalments due, memberships due, sales
// put on the basket, an open restaurant table, unpaid reservations, a club-card debt) gathered
// as lines of this workstation's own scratch table `basket`, so that one payment can pay some or
// all of them; and the booking of the lines taken into a payment, each settled by what it is.
// The scratch table belongs to this running program alone: two desks never see each other's
// basket. The source rows are shared, so the booking claims each one before it pays it and a
// line another desk paid meanwhile stops the whole payment.
#include "core/base/money.h"
#include "core/texts/captions.h"  // GetWeekdayCaption
#include "ledger/basket_lines.h"
#include "pos/ticket_builders.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;

// What a basket line is (basket.Origin).
enum BasketOrigin : int {
    boBasketSale = 0,    // an open booked payment put on the basket (method 777)
    boInstalment = 1,    // a monthly payment due
    boReservation = 2,   // an unpaid booking line
    boTable = 3,         // an open restaurant table
    boMembership = 5,    // a membership due
    boClubCardDebt = 6,  // a negative club-card balance
};

// The number of the payment under way: drawn anew from the club's counter whenever a payment
// starts, so no two payments of the club ever share one. The items and bookings of the payment
// carry it (Trans).
int NewTransactionNumber(TData& data);
int CurrentTransactionNo();

// Which collectors run (the workstation's BaskInscr, BaskProd, BaskRes, BaskClubCard) and for whom.
struct BasketRequest {
    int memberNo = 0;
    int transactionNo = 0;          // rows stamped with it are being paid already: left out
    QDate today;                    // empty: the current date
    bool skipRestaurantTables = false;
    int excludedReservationId = 0;  // the booking line paid right now
    bool dayVisitorOnly = false;    // only the day visitor's reservations
    int dayVisitorNo = 0;
    bool instalmentsAndMemberships = true;
    bool sales = true;
    bool reservations = true;
    bool clubCard = true;
};
// The request with the workstation's basket settings.
BasketRequest StandardBasketRequest(int memberNo, int transactionNo);

// Empties this workstation's basket and fills it with the client's open items, in the order of
// the collectors: instalments, memberships, the restaurant table, basket sales, the member's
// reservations, the day visitor's reservations, the club-card debt. The number of lines.
int CollectOpenItemsIntoBasket(TData& data, const BasketRequest& request);

// The lines of the basket by ID (with `takenOnly` only those taken into the payment).
std::vector<BasketLine> ReadBasketLines(const TData& data, bool takenOnly = false);
// Takes every line the payment screen can settle into the payment; their amounts, in ID order.
// An open restaurant table is paid on the table screen and stays untaken.
std::vector<Money> TakeAllBasketLines(TData& data);

// Books the taken lines in turn, each taking the smaller of its open amount and what is still
// left of `received`: a sale on the basket is closed, an instalment gets a closed booked payment
// and its paid part, a reservation is paid (only in full), a membership gets its paid part, a
// club-card debt has the paid amount added to the balance. Every row written carries the
// transaction number. Runs inside the caller's transaction: with `paidAtAnotherDesk` the caller
// rolls back.
BasketBooking BookBasketItems(TData& data, const std::vector<BasketLine>& lines, const BasketPaying& paying);

// The receipt list of a basket payment: the items booked under the transaction (of the member,
// unless `fromOverview`), the lines of a sale's order one by one.
std::vector<BasketTicketLine> BasketReceiptLines(const TData& data, int transactionNo, int memberNo, bool fromOverview);

}  // namespace vd
