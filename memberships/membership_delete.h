#pragma once
// Deleting a membership: refused while one of its booked payments is open; otherwise its
// unbooked payment rows go, its closed booked payments stay as sales history and are reversed by
// credit rows (a cash amount leaves the takings of the session it was taken in), a line goes to
// the owner's edit log and the membership row is deleted. Its hand-out rows stay. One
// transaction.
namespace vd {

class TData;

enum class MembershipDeleteStatus { Deleted, OpenBookedPayment, NotFound };

MembershipDeleteStatus DeleteMembership(TData& data, int membershipId);

}  // namespace vd
