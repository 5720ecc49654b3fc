#pragma once
// Deleting a membership: refused while one of its booked payments is open; otherwise its
// unbooked payment rows go, its paid sale stays as sales history and is taken back (TakeBackSale
// of ledger/take_back.h: credit rows in the open session of each payment's point of sale, refused
// with nothing written when that point of sale has none), a line goes to the owner's edit log and
// the membership row is deleted. Its hand-out rows stay. One transaction.
namespace vd {

class TData;

enum class MembershipDeleteStatus {
    Deleted,
    OpenBookedPayment,
    NoOpenCashSession,  // a paid booking's point of sale has no open session (kMsgTakeBackNeedsOpenSession)
    NotFound,
};

MembershipDeleteStatus DeleteMembership(TData& data, int membershipId);

}  // namespace vd
