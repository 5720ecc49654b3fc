#pragma once
// Client groups: named lists of members that are booked as one client (tables ClientGroupNames
// and ClientGroups), the one write path of both tables. Keeping a group's coming bookings in
// step with its members is the booking side's (reservations/client_group_bookings.h), which
// writes the member rows through here inside its own transaction.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgClientGroupNameMissing = 8;          // a name of blanks only
inline constexpr int kMsgConfirmDeleteClientGroup = 9;        // asked before a group is deleted
inline constexpr int kMsgConfirmAddSearchResult = 80;   // %1: the number of members to add
inline constexpr int kMsgConfirmRemoveFromGroup = 5421; // asked before a member leaves a group
inline constexpr int kMsgClientGroupGone = 5422;             // renamed while another desk deleted it

struct ClientGroupName {
    int id = 0;
    QString name;
    QString memo;
};
// Every group, by name.
std::vector<ClientGroupName> ReadClientGroups(const TData& data);
std::optional<ClientGroupName> ReadClientGroup(const TData& data, int groupId);

// A member of a group as the group window lists him.
struct ClientGroupMember {
    int clientId = 0;   // member number
    QString name;       // first name
    QString lastname;
    int idMethod = 0;   // the identification number users see
    QDateTime stamp;    // when he was added (empty for one added with a batch)
};
// The group's members by last name, then first name and number.
std::vector<ClientGroupMember> ReadClientGroupMembers(const TData& data, int groupId);

// Saves a group's name and memo: a new group when `groupId` is 0. The name is trimmed; a name
// of blanks only is refused with kMsgClientGroupNameMissing and nothing is written.
struct ClientGroupSave {
    int groupId = 0;
    int message = 0;  // the refusal; 0 when saved
    bool saved() const { return message == 0; }
};
ClientGroupSave SaveClientGroupName(TData& data, int groupId, const QString& name, const QString& memo);

// Deletes the group with its member rows, in one transaction; its booking lines, coming ones
// too, are kept. The group's row is locked first, so a member added or removed by another desk
// meanwhile waits for it. Nothing when the group is gone already.
void DeleteClientGroup(TData& data, int groupId);

// The parts the booking side runs inside its transaction (one is required).
// The group's row, locked until the transaction ends; nothing when the group is gone. Every
// change of a group's members takes it first, so that two desks changing one group take turns.
std::optional<QVariantMap> LockClientGroup(TData& data, int groupId);
bool IsClientGroupMember(const TData& data, int groupId, int memberNumber);
// Adds the member's row (`stamp` may be empty); the caller checked that he is not in the group.
void InsertClientGroupMember(TData& data, int groupId, int memberNumber, const QDateTime& stamp);
// Removes the member's rows from the group. False when he was not in it.
bool DeleteClientGroupMember(TData& data, int groupId, int memberNumber);

}  // namespace vd
