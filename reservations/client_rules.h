#pragma once
// The client rules of a member booking: what one booking of a slot costs the member and how it
// is paid at once, from the visits left on his inscription, then from his minute card or, on a
// club-card resource, from his club card, within the credit the settings allow. The rules are
// worked out on values first (ComputeClientRules), so that a booking can decide everything
// before it takes anything; the booking then writes what they took in its own transaction.
#include "core/base/money.h"

namespace vd {

inline constexpr int kMsgCannotPayBooking = 103;  // %1 total, %2 resource, %3 available

struct ClientRulesInput {
    int places = 1;             // the resource's places when it is booked whole, else 1
    Money unitPrice;            // one place, as the rules price it (ClientRulesPriceKind)
    int inscriptionId = 0;      // the inscription booked on; 0 without one
    int visitsLeft = 0;         // visits left on it
    bool visitsAsMoney = true;  // the visits left count as money (a member not entitled today:
                                // they add nothing, though one of them may still pay the booking)
    Money visitPrice;           // value of one visit (the type's ActPrice)
    bool inscriptionVip = false;
    bool clubCard = false;      // the resource is paid from the club card
    Money balance;              // club-card balance (club card) or minute-card credit
    int maxCredit = 0;          // whole units the balance may go below zero (MaxCredit / MinCardMaxCredit)
    bool moneyRules = false;    // MoneyCliResRules: refuse silently what cannot be paid
    bool cashSessionOpen = false;  // a paying club-card booking needs this workstation's session
};

struct ClientRulesResult {
    bool allowed = false;
    int message = 0;     // kMsgCannotPayBooking when the member is told why he was refused
    Money total;         // places x unit price
    Money available;     // balance + the visits' value (not on the club card) + credit
    int visitsUsed = 0;  // visits taken from the inscription
    Money rest;          // what the visits leave to pay (negative: they cover more than the total)
};
// An amount counts as zero below 0.001.
ClientRulesResult ComputeClientRules(const ClientRulesInput& in);

// The price category and whether the resource's plain price applies, as the rules price a place:
// entitled, the VIP price for a VIP inscription, else the member price, plain when booked on an
// inscription outside the club card; not entitled, the non-member price on a minute-card tariff,
// else the member price.
struct ClientRulesPrice {
    int category = 0;  // kPrice...
    bool plain = false;
};
ClientRulesPrice ClientRulesPriceKind(bool entitled, bool inscriptionVip, int inscriptionId, bool clubCard, bool minCardTariff);

}  // namespace vd
