/*
 * Decides whether a client can pay for a booking and how much of it visits cover, and separately
 * picks the price kind. Both functions work from their arguments alone. Refusals return early, so
 * the total and available amounts are filled in before them.
 */
#include "reservations/client_rules.h"

#include "resources/slot_routines.h"

#include <cstdlib>

namespace vd {

namespace {
// Amounts under 0.001 either way count as zero.
bool isZero(Money m) { return std::llabs(m.raw()) < 10; }
}  // namespace

ClientRulesResult ComputeClientRules(const ClientRulesInput& in) {
    ClientRulesResult r;
    const bool onInscription = in.inscriptionId > 0;
    // A club-card resource is paid from the club card alone: the visits left neither add to what
    // is available nor cover a booking the card cannot.
    const Money visitsValue = onInscription && !in.clubCard && in.visitsAsMoney ? in.visitPrice * in.visitsLeft : Money();
    r.total = in.unitPrice * in.places;
    r.available = in.balance + visitsValue + Money::fromUnits(in.maxCredit);
    if (isZero(r.total)) {
        r.total = Money();
        r.allowed = true;
        return r;
    }
    const bool visitsCanPay = onInscription && !in.clubCard && in.visitsLeft > 0 && !in.inscriptionVip;
    if (r.total > r.available) {
        // Under money rules a shortfall ends here without a message; otherwise a usable visit lets
        // the booking go on.
        if (in.moneyRules) return r;
        if (!visitsCanPay) {
            r.message = kMsgCannotPayBooking;
            return r;
        }
    }
    if (in.clubCard && r.total > Money() && !in.cashSessionOpen) return r;
    Money covered;
    if (!in.clubCard) {
        // Whole visits are taken while their value lasts: total 12, visit price 5, two visits left
        // gives 5, then 10, rest 2.
        while (!isZero(visitsValue) && RoundToCents(covered + in.visitPrice) <= visitsValue) {
            ++r.visitsUsed;
            covered = RoundToCents(in.visitPrice * r.visitsUsed);
            if (covered >= r.total || isZero(in.visitPrice)) break;
        }
        // With no money value, one visit covers the whole total, whatever the places.
        if (r.visitsUsed == 0 && visitsCanPay) {
            r.visitsUsed = 1;
            covered = r.total;
        }
    }
    r.rest = RoundToCents(r.total - covered);
    if (isZero(r.rest)) r.rest = Money();
    r.allowed = true;
    return r;
}

// VIP outranks entitlement; with neither, the second field is false even on an inscription.
ClientRulesPrice ClientRulesPriceKind(bool entitled, bool inscriptionVip, int inscriptionId, bool clubCard, bool minCardTariff) {
    const bool plain = inscriptionId > 0 && !clubCard;
    if (inscriptionVip) return {kPriceVIP, plain};
    if (entitled) return {kPriceMember, plain};
    return {minCardTariff ? kPriceNonMember : kPriceMember, false};
}

}  // namespace vd
