#pragma once
// What a VIP player or a joinee gets back at check-in of what his booking borrowed in advance
// (minutes-card credit, club-card credit, inscription visits): all of it or a player's share,
// to his own line and to the partner who booked the court with him. What came back is taken
// off the lines' borrow fields in the same transaction, so that a later cancel in time of either
// line gives back only what is still borrowed.
#include "core/base/money.h"
#include "reservations/cancel_giveback.h"

#include <optional>

namespace vd {

class TData;

// How much of what a line borrowed comes back.
enum class RefundShare { None = 0, PlayerShare = 1, All = 2 };

struct VipRefundModes {
    RefundShare own = RefundShare::None;
    RefundShare partner = RefundShare::None;
};
// The modes for a line (`vip`, `joinee`) on a resource (`resComplete`, `notRefundVIP`);
// nothing when no refund is made at all.
std::optional<VipRefundModes> ChooseVipRefundModes(bool resComplete, bool notRefundVIP, bool vip, bool joinee);

// What one line got back.
struct LineRefund {
    int lineId = 0;
    Money minutes;
    Money clubCard;
    int visits = 0;
};
struct VipRefundResult {
    bool done = false;  // a refund was made (the modes asked for one)
    LineRefund own;
    LineRefund partner;  // lineId 0: no partner line was handled
};

// Gives back to the line `lineId` and to the slot's first other line (the partner, by booking
// date, time and ID) what the modes ask: a share is 1 / MaxQTY of the resource (all when it is
// 0); money rounds to cents, visits to the nearest whole number (halves to even). The minutes
// credit goes through the member's minute credit, the club card through `hooks.refundClubCard`
// (not with NotRefundWithCC), visits back to the inscription unless its type is a VIP type (own
// line) or the partner is a VIP. A partner who is no stored member gets nothing. Both lines are
// locked first, the lower ID first, before any credit moves; one transaction (inside the
// caller's when there is one).
// Holds the line and its partner line (the one a refund of it reaches), the lower ID first,
// inside the caller's transaction; the partner's ID, nothing when the slot has no other line.
std::optional<int> LockRefundLines(TData& data, int lineId);

// The kiosk's rules add one for bookings made for immediate use (Now): a VIP's own line of that
// kind gets nothing back of its own, and a VIP partner's line of that kind gets all of it back.
// On a place (not a whole court) only a VIP gets his borrowing back, and nothing where the
// resource keeps VIP borrowing (NotRefundVIP); a share gives back whole visits only (3 of 2
// players: 1), and the own visits go back unless the line is a VIP's.
enum class VipRefundRules { Desk, Kiosk };
VipRefundResult RefundVIPBorrowing(TData& data, int lineId, const GiveBackHooks& hooks = standardGiveBackHooks(),
                                   VipRefundRules rules = VipRefundRules::Desk);

}  // namespace vd
