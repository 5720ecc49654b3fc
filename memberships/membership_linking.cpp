/*
 * Checks the type once, then sells it to the listed members in turn, counting each one walked as
 * either linked or skipped.
 */
#include "memberships/membership_linking.h"

#include "memberships/membership_lookups.h"
#include "memberships/membership_sale.h"
#include "memberships/membership_store.h"

namespace vd {

MembershipLinkCheck CheckLinkableType(const TData& data, int typeId) {
    const auto type = readMembershipType(data, typeId);
    if (!type || !type->Active) return MembershipLinkCheck::NoSuchType;
    if (type->PaymentMethod <= 1) return MembershipLinkCheck::NoPaymentChoice;
    return MembershipLinkCheck::Ok;
}

MembershipLinkResult LinkMembershipType(TData& data, int typeId, const QDate& start, const std::vector<int>& members,
                                        double pointsPurchaseIns, const std::function<bool(int, int)>& progress) {
    MembershipLinkResult r;
    // A refused type gives the same all-zero result as an empty list; only CheckLinkableType tells
    // the reason.
    if (CheckLinkableType(data, typeId) != MembershipLinkCheck::Ok) return r;
    const int total = int(members.size());
    for (int number : members) {
        // A sale returning 0 or less also counts as skipped.
        if (memberExists(data, number) && SellMembership(data, number, typeId, start, pointsPurchaseIns) > 0) ++r.linked;
        else ++r.skipped;
        ++r.done;
        // With 3 members, false after the 2nd cancels; after the 3rd it is ignored, as nothing is
        // left to stop.
        if (progress && !progress(r.done, total) && r.done < total) {
            r.cancelled = true;
            break;
        }
    }
    return r;
}

}  // namespace vd
