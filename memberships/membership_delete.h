#pragma once
// Deleting a membership: refused while one of its booked payments is open; otherwise its
// unbooked payment rows go, its paid sale stays as sales history and is taken back (TakeBackSale
// of ledger/take_back.h: credit rows in the open session of each payment's point of sale, refused
// with nothing written when that point of sale has none), a line goes to the owner's edit log and
// the membership row is deleted. Its hand-out rows stay. One transaction.
//
// The membership row is locked before anything is checked: of two desks deleting it at once the
// second waits for the first and then finds it gone (NotFound, kMsgMembershipGone), with nothing
// written.
#include "core/users/current_user.h"

namespace vd {

class TData;

inline constexpr int kRightDeleteMembership = 36;
inline constexpr int kMsgMembershipGone = 3453;         // another workstation deleted it already
inline constexpr int kMsgNoRightDeleteMembership = 3456;  // the user lacks right 36

enum class MembershipDeleteStatus {
    Deleted,
    OpenBookedPayment,
    NoOpenCashSession,  // a paid booking's point of sale has no open session (kMsgTakeBackNeedsOpenSession)
    NotFound,           // deleted already (by another desk)
    NoRight,            // `user` lacks right 36 (kMsgNoRightDeleteMembership); nothing is read or written
};

// Whether `user` may delete memberships (right 36).
bool MayDeleteMembership(const TUser& user);

MembershipDeleteStatus DeleteMembership(TData& data, int membershipId, const TUser& user = CurrentUser());

}  // namespace vd
