#pragma once
// How a tanning session booked at the reservation kiosk is paid: the visits of the member's
// inscription first, as many as it takes to cover the price, then his club card (a club-card
// resource) or his minute card for the rest, within the credit the settings allow. Worked out on
// values, so the booking decides everything before it writes; BookClient (member_booking.h)
// writes what this takes, in its transaction.
#include "core/base/money.h"

namespace vd {

inline constexpr int kMsgTanningZeroPrice = 102;        // %1 the resource
inline constexpr int kMsgTanningNoCashSession = 111;    // a paying club-card booking without an open cash session

struct TanningPaymentInput {
    int places = 1;            // the resource's places when it is booked whole, else 1
    Money unitPrice;           // one place
    bool entitled = false;     // the member is entitled today (strict): his visits count
    int visitsLeft = 0;        // on his inscription
    Money visitPrice;          // the value of one visit (ActPrice of its type)
    bool clubCard = false;     // a club-card resource: the rest from the club card, else the minute card
    Money balance;             // the club card's Amount or the minute card's Minutes
    int maxCredit = 0;         // whole units below zero: MaxCredit (club card) or MinCardMaxCredit
    bool vip = false;          // the kiosk's ClientIsVIP
    bool nowMode = false;      // the kiosk books for now: a VIP pays nothing
    bool cashSessionOpen = false;  // the workstation has a point of sale with its cash session open
};

struct TanningPayment {
    int message = 0;     // 102, 103 or 111 when refused; 0 when it can be paid
    Money total;
    Money available;
    int visitsUsed = 0;
    Money rest;          // what the visits leave (negative: they cover more; nothing more is charged)
    bool paid() const { return message == 0; }
    // What the card is charged: the rest, never below zero.
    Money charged() const { return rest > Money() ? rest : Money(); }
};
TanningPayment ComputeTanningPayment(const TanningPaymentInput& in);

}  // namespace vd
