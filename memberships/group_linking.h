#pragma once
// Giving every member of a search result an inscription of one type with one start date, through
// the same save as the inscription form. The loop runs here with a progress callback that may
// stop it between two members; a member deleted since the search is skipped and counted, and a
// member who already holds an inscription of the type starting that day (given by another desk
// running the same linking, or by an earlier run) is not given a second one.
#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace vd {

class TData;

// The save of a new inscription of the type for the member, starting on `start`, as the
// inscription form makes it (type choice, checks, payment rows). False with `error` set when it
// refused; it may throw on a database error.
using GroupInscriptionSave =
    std::function<bool(TData& data, int memberNumber, int typeId, QDate start, QString* error)>;

enum class GroupLinkTypeCheck {
    Linkable,
    NoType,         // no type chosen
    NotOffered,     // inactive, deleted, or of another club on a multi-club site: nothing happens
    PaidInCash,     // payment method 1 or less: message 222
};
// Whether a group may be given inscriptions of the type.
GroupLinkTypeCheck checkGroupLinkType(const TData& data, int typeId, bool multiClubSite);

struct GroupLinkResult {
    GroupLinkTypeCheck typeCheck = GroupLinkTypeCheck::Linkable;
    int found = 0;           // members in the search result
    int linked = 0;          // inscriptions made
    int gone = 0;            // members no longer stored
    int alreadyLinked = 0;   // members who hold such an inscription already
    std::vector<std::pair<int, QString>> refused;  // member and what the save said
    bool cancelled = false;
    bool failed = false;     // a database error ended the run at one member
    bool connectionLost = false;  // ... because the connection to the server was lost
    QString error;
};

// Called after each member with how many were walked and the total; false stops the run.
using GroupLinkProgress = std::function<bool(int done, int total)>;

// Links the members (their Numbers, in the order of the search) to the type. Each member is one
// transaction; what was done stays when the run is stopped or fails.
GroupLinkResult runGroupLinking(TData& data, const std::vector<int>& memberNumbers, int typeId, const QDate& start,
                                const GroupInscriptionSave& save, bool multiClubSite,
                                const GroupLinkProgress& progress = {});

inline constexpr int kMsgGroupLinkCash = 222;       // cash types cannot be given to a group
inline constexpr int kMsgGroupLinkConfirm = 293;    // confirmation before the run
inline constexpr int kMsgGroupLinkDone = 3560;      // %1 linked, %2 skipped, %3 had one already
inline constexpr int kMsgGroupLinkCancelled = 3561; // cancelled after %1 of %2 members
inline constexpr int kMsgGroupLinkFailed = 3562;    // stopped at member %1: %2
inline constexpr int kMsgGroupLinkRefused = 3563;   // member %1 was not linked: %2

}  // namespace vd
