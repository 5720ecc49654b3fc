#pragma once
// The bulk removal of inactive members ("-> Prospectors" of the master settings): every member
// without club-card money, without minutes and without an inscription ending after a chosen day
// is copied into the prospects and removed. The count is asked first; then each member goes in
// a transaction of his own through the member's delete (MemberStore::deleteMember), which tests
// the condition again under his row lock, so a member who gained credit, minutes or an
// inscription since the selection stays, and so does one who still has something open. What
// members owe is judged as always (the amount-due switch is left alone).
#include <QDate>
#include <QDateTime>
#include <functional>

namespace vd {

class TData;

struct InactiveMembersHooks {
    // Asked with the number of members selected, before anything is removed; false: nothing is.
    // Not asked when there is none. Unset: yes.
    std::function<bool(int count)> confirm;
    // After each member: how many of `total` are done; false stops before the next one. Unset: on.
    std::function<bool(int done, int total)> progress;
};

struct InactiveMembersResult {
    int selected = 0;    // members the selection found
    int moved = 0;       // copied into the prospects and removed
    int stayed = 0;      // refused by the delete: active again or something still open
    bool confirmed = false;
    bool cancelled = false;  // stopped by the progress before the last member
};

// A database error ends the run where it stands: the members done before stay moved, the one
// being removed keeps every row (his transaction is rolled back), and the error reaches the caller.
InactiveMembersResult MoveInactiveMembersToProspects(TData& data, const QDate& lastEndDate,
                                                     const InactiveMembersHooks& hooks = {},
                                                     const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
