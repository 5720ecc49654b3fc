#pragma once
// Group linking of memberships: one chosen type sold, from one start date, to every member of a
// list, each in a transaction of its own, with a progress callback that can cancel between
// members.
#include <QDate>
#include <functional>
#include <vector>

namespace vd {

class TData;

enum class MembershipLinkCheck { Ok, NoSuchType, NoPaymentChoice };
// Only active types with a payment choice above 1 can be linked (NoPaymentChoice: message 222).
MembershipLinkCheck CheckLinkableType(const TData& data, int typeId);

struct MembershipLinkResult {
    int linked = 0;
    int skipped = 0;  // no longer a member
    int done = 0;
    bool cancelled = false;
};

MembershipLinkResult LinkMembershipType(TData& data, int typeId, const QDate& start, const std::vector<int>& members,
                                        double pointsPurchaseIns,
                                        const std::function<bool(int done, int total)>& progress = {});

}  // namespace vd
