/*
 * Selects the inactive members, has their count confirmed, then deletes them one at a time through
 * MemberStore, counting who moved and who stayed.
 */
#include "settings/inactive_members.h"

#include "members/member_store.h"

namespace vd {

InactiveMembersResult MoveInactiveMembersToProspects(TData& data, const QDate& lastEndDate,
                                                     const InactiveMembersHooks& hooks, const QDateTime& now) {
    InactiveMembersResult result;
    MemberStore store(data);
    const std::vector<int> numbers = store.inactiveMembers(lastEndDate);
    result.selected = int(numbers.size());
    if (numbers.empty()) return result;
    if (hooks.confirm && !hooks.confirm(result.selected)) return result;
    result.confirmed = true;
    MemberDeleteOptions options;
    options.onlyInactiveAfter = lastEndDate;
    options.now = now;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (store.deleteMember(numbers[i], options).deleted) ++result.moved;
        else ++result.stayed;
        // Called after the last member too, so a display can reach the total, but false there is
        // no cancel: with 3 selected, false at 2 sets cancelled, false at 3 doesn't.
        if (hooks.progress && !hooks.progress(int(i) + 1, result.selected) && i + 1 < numbers.size()) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

}  // namespace vd
