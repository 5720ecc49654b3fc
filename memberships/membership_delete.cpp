/*
 * Deletes a membership in one transaction under its row lock, with the checks that can refuse
 * (existence, open bookings, take-back) ahead of the deletes, so that each refusal can commit
 * without leaving a half-done deletion.
 */
#include "memberships/membership_delete.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/users/rights.h"
#include "members/edit_access_log.h"
#include "memberships/membership_store.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/take_back.h"

namespace vd {

bool MayDeleteMembership(const TUser& user) { return HasRight(user, kRightDeleteMembership); }

MembershipDeleteStatus DeleteMembership(TData& data, int membershipId, const TUser& user) {
    if (!MayDeleteMembership(user)) return MembershipDeleteStatus::NoRight;
    Transaction tx(data.database());
    const auto m = lockMembership(data, membershipId);
    // Refusals write nothing; the guard commits so that a caller's transaction goes on.
    if (!m) {
        tx.commit();
        return MembershipDeleteStatus::NotFound;
    }
    const BookedPaymentsOfObject booked = bookedPaymentsOf(data, ptMEMBERSHIP, membershipId);
    if (booked.openCount > 0) {
        tx.commit();
        return MembershipDeleteStatus::OpenBookedPayment;
    }
    // The last step that can refuse is also the first that writes, so it has to stay ahead of the
    // row deletes below.
    if (!TakeBackSale(data, ptMEMBERSHIP, membershipId).ok()) {
        tx.commit();
        return MembershipDeleteStatus::NoOpenCashSession;
    }
    DeleteUnbookedPaymentRows(data, ptMEMBERSHIP, membershipId);
    // Owner and type come from `m`, read at the lock; a type that cannot be read gives the log
    // line an empty name and does not stop the deletion.
    const auto type = readMembershipType(data, m->MShipID);
    LogEditAccess(data, m->ClientID, GetMessageText(210).arg(type ? type->Name : QString()));
    deleteMembershipRow(data, membershipId);  // under the lock: it is still there
    tx.commit();
    return MembershipDeleteStatus::Deleted;
}

}  // namespace vd
