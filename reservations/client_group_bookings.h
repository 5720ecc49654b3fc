#pragma once
// A client group's coming bookings kept in step with its members: a member who joins gets his
// own line on every coming slot the group is booked on (while the slot has a place), one who
// leaves has his coming lines of the group cancelled with what they borrowed given back. Each
// change is one transaction with the member's row of the group (members/client_groups.h).
#include "reservations/cancel_giveback.h"

#include <QDateTime>
#include <vector>

namespace vd {

class TData;

// ResType of a line made for a member because his group is booked.
inline constexpr int kResTypeClientGroup = 4;

// What adding members did.
struct ClientGroupAdd {
    int membersAdded = 0;
    int membersSkipped = 0;  // in the group already (or listed twice)
    int linesMade = 0;       // member lines made on the group's coming slots
    int slotsFull = 0;       // coming slots of the group that had no place left for a member
    bool groupFound = false;
};

// Adds the member to the group and to the group's coming bookings: the group's lines (CliType
// 1, CliNum the group) dated after `now`'s day, or on it and starting after `now`. On each such
// slot whose resource exists and on which the member has no line yet that is not cancelled, one
// place is claimed for him (a full slot is left out), and his line is made: CliType 0, ResType
// kResTypeClientGroup, GroupID the group, one place, on the inscription FindInscriptionForBooking
// gives for the resource's booking group (Status reserved on it; reserved without one), booked
// `now`; the group line's QtyBooked rises by one. A member already in the group changes nothing.
// One transaction: on an error nothing of it stays.
ClientGroupAdd AddMemberToClientGroup(TData& data, int groupId, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());
// The same for every member of a list (a search result), in one transaction; members already in
// the group, or listed twice, are skipped. Their rows carry no time stamp.
ClientGroupAdd AddMembersToClientGroup(TData& data, int groupId, const std::vector<int>& members,
                                       const QDateTime& now = QDateTime::currentDateTime());

// What removing a member did.
struct ClientGroupRemove {
    bool removed = false;  // he was in the group
    int linesCancelled = 0;
};
// Takes the member out of the group: each of his lines of the group dated from `now`'s day on
// that is not booked (paid), cancelled or replaced is cancelled (cancel type 0, at `now`) with
// what it borrowed given back and the slot's places counted again, and the group line's
// QtyBooked lowered by the line's places; then his row of the group goes. One transaction.
ClientGroupRemove RemoveMemberFromClientGroup(TData& data, int groupId, int memberNumber,
                                              const QDateTime& now = QDateTime::currentDateTime(),
                                              const GiveBackHooks& hooks = standardGiveBackHooks());

}  // namespace vd
